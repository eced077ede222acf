// The value dialogs (BPM, timeline speed, note speed, time signature, time scale) run for real in the
// application on the offscreen platform: a script types into the open modal dialog and clicks as a user
// does, and the answer comes back through the editor's value-dialog interface.

#include "app/dialogs/CDialogInsertBPMEvent.h"
#include "app/dialogs/CDialogInsertBeatEvent.h"
#include "app/dialogs/CDialogInsertNoteSpeedEvent.h"
#include "app/dialogs/CDialogInsertTimelineSpeedEvent.h"
#include "app/dialogs/CDialogTransScale.h"
#include "app/dialogs/CFractionCombos.h"
#include "app/dialogs/CSpinEdit.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <functional>
#include <limits>
#include <optional>

namespace {

// The four kinds share the single-value dialog. The time signature has its own dialog and is
// tested separately.
enum class Kind { Bpm, TimelineSpeed, NoteSpeed, TimeScale };

// The name only labels the failure traces.
const char* Name(Kind kind) {
    switch (kind) {
    case Kind::Bpm:
        return "BPM";
    case Kind::TimelineSpeed:
        return "timeline speed";
    case Kind::NoteSpeed:
        return "note speed";
    default:
        return "time scale";
    }
}

class ValueDialogsTest : public AppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override { Quit(); }

    // All questions go through the document's value-dialog service, the same interface the editor
    // calls.
    IValueDialogs& Dialogs() { return *Doc().Services().valueDialogs; }

    // The time scale is asked with the dialog's own maximum factor as the caller's largest, so
    // only the dialog's bound applies.
    std::optional<float> Ask(Kind kind, float start) {
        switch (kind) {
        case Kind::Bpm:
            return Dialogs().AskBpm(start);
        case Kind::TimelineSpeed:
            return Dialogs().AskTimelineSpeed(start);
        case Kind::NoteSpeed:
            return Dialogs().AskNoteSpeed(start);
        default:
            return Dialogs().AskTimeScale(start, CDialogTransScale::kMaximumFactor);
        }
    }

    // Replaces the edit's text as a user does (select all, type) and clicks OK.
    static void TypeAndAccept(CValueEventDialog& dialog, const QString& text) {
        // Ctrl+A selects the whole text, so typing replaces it. Empty text is produced by Delete,
        // because typing nothing would leave the old value in place.
        QLineEdit* edit = dialog.ValueEdit()->Edit();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(edit, Qt::Key_Delete);
        } else {
            QTest::keyClicks(edit, text);
        }
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    }

    // Asks through `ask`, answering the dialog with `text` and OK; a dialog that stays open after OK is
    // noted in `stayedOpen` and cancelled. The boxes shown are those of this answer only.
    std::optional<float> AnswerTyping(const char* text, bool& stayedOpen,
                                      const std::function<std::optional<float>()>& ask) {
        // boxes collects the message boxes the fixture has recorded. Clearing it first leaves only
        // this answer's warning.
        boxes.clear();
        stayedOpen = false;
        // The script's step runs once the modal dialog is open, inside the modal loop of ask(), so
        // the step must close the dialog for ask() to return.
        ModalScript script;
        script.Then<CValueEventDialog>([&](CValueEventDialog& dialog) {
            TypeAndAccept(dialog, QString::fromUtf8(text));
            // A dialog still visible after OK means the text was refused. Cancel then closes it,
            // so the answer is empty.
            stayedOpen = dialog.isVisible();
            if (stayedOpen) {
                QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
            }
        });
        const std::optional<float> answer = ask();
        // An unfinished script means ask() returned without ever showing the dialog.
        EXPECT_TRUE(script.Finished()) << "the dialog did not come up";
        return answer;
    }

    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& box : boxes) {
            texts.push_back(box.content);
        }
        return texts;
    }
};

// The value read from the text, or a warning that keeps the dialog open (then cancelled).
TEST_F(ValueDialogsTest, TheTextIsCheckedReadAndKeptWithinTheBounds) {
    const std::u16string enterNumber = app->GetResString(StringId::EnterNumber);
    const std::u16string fixedNumber = u"実数値を入力してください。";
    const std::u16string fixedMinimum = u"0.125 以上の値を入力してください。";
    // A factor beyond the span of the tick range (a number beyond the float range reads as infinite)
    // is refused, naming the largest one taken.
    const std::u16string belowLargest = u"4294967296 以下の値を入力してください。";
    // In the cases, BPM refuses negative values while both speeds accept them. All three refuse
    // "1e5", yet digits alone beyond the limit are clamped to ±10000000. Only the leading number
    // is read: empty text or "-" gives 0, "1.2.3" gives 1.2 and "1-2" gives 1. A leading space is
    // refused. Time scales below 0.125, empty or with trailing text are refused, each with its own
    // message.
    struct Case {
        Kind kind;
        const char* text;
        std::optional<float> value; // nothing: refused with `warning`
        std::u16string warning;
    } cases[] = {
        {Kind::Bpm, "-1.5", std::nullopt, enterNumber},
        {Kind::TimelineSpeed, "-1.5", -1.5f, {}},
        {Kind::NoteSpeed, "-1.5", -1.5f, {}},
        {Kind::Bpm, "1e5", std::nullopt, enterNumber},
        {Kind::TimelineSpeed, "1e5", std::nullopt, enterNumber},
        {Kind::NoteSpeed, "1e5", std::nullopt, enterNumber},
        {Kind::Bpm, "20000000", 10000000.0f, {}},
        {Kind::TimelineSpeed, "-20000000", -10000000.0f, {}},
        {Kind::NoteSpeed, "20000000", 10000000.0f, {}},
        {Kind::Bpm, "", 0.0f, {}},
        {Kind::Bpm, "1.2.3", 1.2f, {}},
        {Kind::TimelineSpeed, "1-2", 1.0f, {}},
        {Kind::NoteSpeed, "-", 0.0f, {}},
        {Kind::Bpm, "175.5", 175.5f, {}},
        {Kind::Bpm, "99999999999999999999999999999999999999999999999999", 10000000.0f, {}},
        {Kind::Bpm, " 120", std::nullopt, enterNumber},
        {Kind::TimeScale, "0.1", std::nullopt, fixedMinimum},
        {Kind::TimeScale, "-2", std::nullopt, fixedMinimum},
        {Kind::TimeScale, "", std::nullopt, fixedMinimum},
        {Kind::TimeScale, "2x", std::nullopt, fixedNumber},
        {Kind::TimeScale, "0.125", 0.125f, {}},
        {Kind::TimeScale, "1000", 1000.0f, {}},
        {Kind::TimeScale, "4294967296", 4294967296.0f, {}},
        {Kind::TimeScale, "4294968000", std::nullopt, belowLargest},
        {Kind::TimeScale, "340282346638528859811704183484516925440", std::nullopt, belowLargest},
        {Kind::TimeScale, "99999999999999999999999999999999999999999999999999", std::nullopt, belowLargest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) + " \"" + c.text + "\"");
        bool stayedOpen = false;
        const std::optional<float> answer =
            AnswerTyping(c.text, stayedOpen, [&] { return Ask(c.kind, 1.0f); });
        // An accepted text closes the dialog on the first OK and shows no box.
        if (c.value) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_FLOAT_EQ(*answer, *c.value);
            EXPECT_FALSE(stayedOpen);
            EXPECT_TRUE(boxes.empty());
        } else {
            // A refused text shows a single warning with only an OK button, and the dialog stays
            // open until the script cancels it.
            EXPECT_FALSE(answer.has_value());
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].content, c.warning);
            EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
            EXPECT_EQ(boxes[0].ids, std::vector<int32_t>{DialogResult::Ok});
        }
    }
}

// The time-scale dialog takes factors up to the largest the caller found for the selection; above it, a
// message names that bound cut to two decimals, and the number as shown is taken.
TEST_F(ValueDialogsTest, TheTimeScaleStaysWithinTheCallersLargestFactor) {
    // The largest factor 123456.7890625 is shown as 123456.78, cut rather than rounded. The typed
    // 123456.78 becomes the float 123456.78125, which lies under the bound and is taken, while
    // 123456.8 lies above it.
    const struct {
        float largest;
        const char* text;
        std::optional<float> value;
        std::u16string warning;
    } cases[] = {
        {123456.7890625f, "123456.78", 123456.78125f, {}},
        {123456.7890625f, "123456.8", std::nullopt, u"123456.78 以下の値を入力してください。"},
        {123456.7890625f, "99999999999", std::nullopt, u"123456.78 以下の値を入力してください。"},
        {2.5f, "2.5", 2.5f, {}},
        {2.5f, "2.51", std::nullopt, u"2.5 以下の値を入力してください。"},
        // The caller's largest never lifts the dialog's own bound.
        {std::numeric_limits<float>::max(), "1e39", std::nullopt, u"実数値を入力してください。"},
        {std::numeric_limits<float>::max(), "5000000000", std::nullopt,
         u"4294967296 以下の値を入力してください。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool stayedOpen = false;
        const std::optional<float> answer =
            AnswerTyping(c.text, stayedOpen, [&] { return Dialogs().AskTimeScale(1.0f, c.largest); });
        // The optional is compared exactly, so an accepted answer must be the very float the text
        // converts to.
        EXPECT_EQ(answer, c.value);
        // A value that is refused must leave the dialog open, and only then.
        EXPECT_EQ(stayedOpen, !c.value.has_value());
        ASSERT_EQ(boxes.size(), c.value ? 0u : 1u);
        if (!c.value) {
            EXPECT_EQ(boxes[0].content, c.warning);
        }
    }
}

// Each dialog starts from the caller's value to two decimals with the arrows at its whole part; the
// arrows write the whole number they step to.
TEST_F(ValueDialogsTest, TheEditStartsWithTheValueAndTheArrowsStepFromIt) {
    // The spin edit shows the start to two decimals, and its position is the whole part cut toward
    // zero: -2.5 gives -2 and 0.75 gives 0. Each arrow click moves the position by one and writes
    // it as a whole number. At BPM 1000 the up arrow does nothing and the text stays "1000.00".
    struct Case {
        Kind kind;
        float start;
        const char* shown;
        int32_t position;
        int steps; // up (+) or down (-) clicks on the arrows
        const char* after;
        float accepted;
    } cases[] = {
        {Kind::Bpm, 150.0f, "150.00", 150, 1, "151", 151.0f},
        {Kind::Bpm, 1000.0f, "1000.00", 1000, 1, "1000.00", 1000.0f}, // at the top: no step
        {Kind::TimelineSpeed, -2.5f, "-2.50", -2, -1, "-3", -3.0f},
        {Kind::NoteSpeed, 0.75f, "0.75", 0, 2, "2", 2.0f},
        {Kind::TimeScale, 1.0f, "1.00", 1, 1, "2", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.kind));
        QString shown;
        int32_t position = 0;
        QString after;
        ModalScript script;
        script.Then<CValueEventDialog>([&](CValueEventDialog& dialog) {
            CSpinEdit* spin = dialog.ValueEdit();
            shown = spin->Text();
            position = spin->Position();
            // The style option describes a framed spin box with up and down arrows, so the style
            // can give the rectangle of the arrow in the spin edit's own coordinates.
            QStyleOptionSpinBox option;
            option.initFrom(spin);
            option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
            option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
            option.frame = true;
            const auto control = c.steps > 0 ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown;
            const QPoint arrow =
                spin->style()->subControlRect(QStyle::CC_SpinBox, &option, control, spin).center();
            // Each click at the arrow's centre is one step, repeated |steps| times in the
            // direction chosen above.
            for (int i = 0; i < std::abs(c.steps); ++i) {
                QTest::mouseClick(spin, Qt::LeftButton, Qt::NoModifier, arrow);
            }
            // The text is read before OK, so the check sees what the arrows wrote.
            after = spin->Text();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const std::optional<float> answer = Ask(c.kind, c.start);
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(after, QString::fromLatin1(c.after));
        ASSERT_TRUE(answer.has_value());
        EXPECT_FLOAT_EQ(*answer, c.accepted);
    }
}

TEST_F(ValueDialogsTest, TheUpAndDownKeysStepTooAndEnterAccepts) {
    ModalScript script;
    script.Then<CValueEventDialog>([&](CValueEventDialog& dialog) {
        QLineEdit* edit = dialog.ValueEdit()->Edit();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("88.8"));
        // The keys go to the spin edit. Each Up moves one step from the position the typed text
        // gives, and Return accepts as OK does.
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_Up);
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_Up);
        QTest::keyClick(dialog.ValueEdit(), Qt::Key_Return);
    });
    const std::optional<float> answer = Dialogs().AskBpm(120.0f);
    ASSERT_TRUE(script.Finished());
    ASSERT_TRUE(answer.has_value());
    EXPECT_FLOAT_EQ(*answer, 90.0f); // from the typed 88.8, cut to 88
}

TEST_F(ValueDialogsTest, TheTimeSignatureStartsAtFourFourAndNeedsWholeNumbersFromOne) {
    const std::u16string atLeastOne = u"1 以上の値を入力してください。";
    // Typing "3/4" into the numerator alone gives 3/4, because the numerator is read from its
    // leading number and the denominator stays at 4. A zero, a non-number or a negative
    // denominator is refused with the at-least-one warning.
    struct Case {
        const char* numerator; // typed over the combo's text; empty: left as shown
        const char* denominator;
        std::optional<IValueDialogs::Beat> beat;
    } cases[] = {
        {"", "", IValueDialogs::Beat{4, 4}},
        {"7", "5", IValueDialogs::Beat{7, 5}},
        {"3/4", "", IValueDialogs::Beat{3, 4}},
        {"12", "1000", IValueDialogs::Beat{12, 1000}},
        {"0", "", std::nullopt},
        {"abc", "", std::nullopt},
        {"", "-8", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.numerator) + " / " + c.denominator);
        boxes.clear();
        QString shownNumerator;
        QString shownDenominator;
        bool stayedOpen = false;
        ModalScript script;
        script.Then<CDialogInsertBeatEvent>([&](CDialogInsertBeatEvent& dialog) {
            QComboBox* numerator = dialog.Fraction()->Numerator();
            QComboBox* denominator = dialog.Fraction()->Denominator();
            shownNumerator = numerator->currentText();
            shownDenominator = denominator->currentText();
            // Each combo gets its text typed over the shown one. An empty case string leaves that
            // combo as shown.
            for (auto [combo, text] :
                 {std::pair{numerator, c.numerator}, std::pair{denominator, c.denominator}}) {
                if (*text != '\0') {
                    QTest::keyClick(combo->lineEdit(), Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(combo->lineEdit(), QString::fromLatin1(text));
                }
            }
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            // A dialog still open after OK means the fraction was refused, and Escape then closes
            // it without an answer.
            stayedOpen = dialog.isVisible();
            if (stayedOpen) {
                ModalScript::DismissDialog(dialog, ModalScript::Dismiss::Escape, nullptr);
            }
        });
        // Asked with a default Beat, the combos still show 4 and 4, as the checks below require
        // for every case.
        const auto answer = Dialogs().AskBeat(IValueDialogs::Beat{});
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shownNumerator, QStringLiteral("4"));
        EXPECT_EQ(shownDenominator, QStringLiteral("4"));
        if (c.beat) {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->numerator, c.beat->numerator);
            EXPECT_EQ(answer->denominator, c.beat->denominator);
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_FALSE(answer.has_value());
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].content, atLeastOne);
            EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
        }
    }
}

// Asked with an event's own signature, the dialog shows it (a denominator beyond the list as typed
// text), and OK without a change answers it.
TEST_F(ValueDialogsTest, TheTimeSignatureStartsAtTheSignatureAskedWith) {
    // 12/5 has a denominator that comes from the signature asked with; the test expects it shown
    // as the combo's text.
    for (const IValueDialogs::Beat start :
         {IValueDialogs::Beat{3, 4}, IValueDialogs::Beat{7, 8}, IValueDialogs::Beat{12, 5}}) {
        const std::string numerator = std::to_string(start.numerator);
        const std::string denominator = std::to_string(start.denominator);
        SCOPED_TRACE(numerator + "/" + denominator);
        QString shownNumerator;
        QString shownDenominator;
        ModalScript script;
        script.Then<CDialogInsertBeatEvent>([&](CDialogInsertBeatEvent& dialog) {
            shownNumerator = dialog.Fraction()->Numerator()->currentText();
            shownDenominator = dialog.Fraction()->Denominator()->currentText();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const auto answer = Dialogs().AskBeat(start);
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shownNumerator, QString::fromStdString(numerator));
        EXPECT_EQ(shownDenominator, QString::fromStdString(denominator));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->numerator, start.numerator);
        EXPECT_EQ(answer->denominator, start.denominator);
    }
    // boxes is not cleared inside the loop, so this one check covers all three signatures.
    EXPECT_TRUE(boxes.empty());
}

// Typing and then cancelling, pressing Escape or clicking the caption's close box answers nothing.
TEST_F(ValueDialogsTest, CancelEscapeAndTheCloseBoxAnswerNothing) {
    // Every dismissal is tried on every kind, with 42 typed first, so a typed value is never taken
    // as an answer.
    for (auto how :
         {ModalScript::Dismiss::CancelButton, ModalScript::Dismiss::Escape, ModalScript::Dismiss::CloseBox}) {
        for (Kind kind : {Kind::Bpm, Kind::TimelineSpeed, Kind::NoteSpeed, Kind::TimeScale}) {
            SCOPED_TRACE(std::string(Name(kind)) + ", " + ModalScript::Name(how));
            ModalScript script;
            script.Then<CValueEventDialog>([&](CValueEventDialog& dialog) {
                QTest::keyClick(dialog.ValueEdit()->Edit(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dialog.ValueEdit()->Edit(), QStringLiteral("42"));
                // The Cancel button is passed for the way that clicks it; the other ways close the
                // dialog by key or caption.
                ModalScript::DismissDialog(dialog, how, dialog.CancelButton());
            });
            EXPECT_FALSE(Ask(kind, 3.0f).has_value());
            EXPECT_TRUE(script.Finished());
        }
        SCOPED_TRACE(std::string("time signature, ") + ModalScript::Name(how));
        ModalScript script;
        // The time-signature dialog is dismissed with nothing typed, in the same three ways.
        script.Then<CDialogInsertBeatEvent>([&](CDialogInsertBeatEvent& dialog) {
            ModalScript::DismissDialog(dialog, how, dialog.CancelButton());
        });
        EXPECT_FALSE(Dialogs().AskBeat(IValueDialogs::Beat{}).has_value());
        EXPECT_TRUE(script.Finished());
    }
    // boxes is not cleared between the fifteen dialogs, so no dismissal may show any message.
    EXPECT_TRUE(boxes.empty());
}

} // namespace
