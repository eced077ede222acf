// The AIR-CRUSH interval and custom snap dialogs: lengths as fractions of a whole note (1920 ticks),
// read back from the two combo boxes as a user leaves or changes them.

#include "app/dialogs/CDialogAirCrushInterval.h"
#include "app/dialogs/CDialogCustomSnapTick.h"
#include "app/dialogs/CFractionCombos.h"
#include "editor/AppState.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <optional>

namespace {

// Fixture that starts the editor for each test. The modal dialogs it opens are driven by a
// ModalScript step queued before each Ask call.
class IntervalDialogsTest : public AppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override {
        // One test sets the snap to 120. Putting it back to 240 before quitting keeps the
        // start-at-0 cases of later tests, which show the snap, at 1/8.
        GetAppState().SnapTick = 240;
        Quit();
    }

    // Each Ask call blocks in a modal loop until the dialog closes. The script's queued step runs
    // while the dialog is open.
    IValueDialogs& Dialogs() { return *Doc().Services().valueDialogs; }

    // Types over the numerator's text.
    static void TypeNumerator(CFractionCombos& fraction, const QString& text) {
        QLineEdit* edit = fraction.Numerator()->lineEdit();
        // Ctrl+A selects the whole numerator text first, so the typed text replaces it instead of
        // being added to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    // Chooses a denominator with the keyboard on the closed list: Home, then the start of the item.
    static void ChooseDenominator(CFractionCombos& fraction, const QString& item) {
        QComboBox* combo = fraction.Denominator();
        // Typing on the closed combo picks the first item that begins with the typed text. Typing
        // "6" alone lands on "64": 1920 / 64 gives 30 ticks, as one case expects.
        QTest::keyClick(combo, Qt::Key_Home);
        QTest::keyClicks(combo, item);
    }
};

// What the dialog showed, copied inside the script step, because the dialog is gone once Ask
// returns.
struct Shown {
    QString numerator;
    QString denominator;
    bool custom = false;
    bool headOnly = false;
    bool none = false;
    bool combosEnabled = false;
};

Shown Read(CDialogAirCrushInterval& dialog) {
    Shown shown;
    shown.numerator = dialog.FractionControl()->Numerator()->currentText();
    shown.denominator = dialog.FractionControl()->Denominator()->currentText();
    shown.custom = dialog.CustomRadio()->isChecked();
    shown.headOnly = dialog.HeadOnlyRadio()->isChecked();
    shown.none = dialog.NoneRadio()->isChecked();
    // True only when both combos are enabled.
    shown.combosEnabled = dialog.FractionControl()->Numerator()->isEnabled() &&
                          dialog.FractionControl()->Denominator()->isEnabled();
    return shown;
}

// Every length shows as a fraction whose denominator is an item, and OK without a change gives the
// length back as it was. 320 ticks, a sixth of a whole note, once showed the item "64" (the first that
// begins with "6") and came back as 30 ticks.
TEST_F(IntervalDialogsTest, AnIntervalShowsAsAFractionAndComesBackUnchanged) {
    // Each case's fraction times 1920 gives its ticks. For example, 320 is 2/12 (3840 / 12), and
    // 2147483646 is 715827882/640 (715827882 × 3). A denominator is compared exactly as its item
    // reads, suffix included.
    struct Case {
        int32_t ticks;
        const char* numerator;
        const char* denominator;
    } cases[] = {
        {240, "1", "8"},   {720, "3", "8"},    {960, "2", "4"},    {1920, "4", "4"},
        {2880, "6", "4"},  {480, "1", "4"},    {320, "2", "12"},   {384, "48", "240 *"},
        {6, "2", "640 *"}, {3, "1", "640 *"},  {7, "7", "1920 *"}, {40, "1", "48"},
        {5760, "12", "4"}, {12, "3", "480 *"}, {1000, "25", "48"}, {2147483646, "715827882", "640 *"},
        {-480, "-1", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ticks);
        Shown shown;
        ModalScript script;
        // The step reads the dialog, then presses OK without touching anything, so the answer must
        // equal the ticks passed in.
        script.Then<CDialogAirCrushInterval>([&](CDialogAirCrushInterval& dialog) {
            shown = Read(dialog);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const std::optional<int32_t> answer = Dialogs().AskAirCrushInterval(c.ticks);
        // The queued step ran; otherwise the dialog never showed and the compared values are
        // empty.
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shown.numerator, QString::fromLatin1(c.numerator));
        EXPECT_EQ(shown.denominator, QString::fromLatin1(c.denominator));
        EXPECT_TRUE(shown.custom);
        EXPECT_TRUE(shown.combosEnabled);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.ticks);
        // The fraction shown is the length.
        EXPECT_EQ(int64_t{std::atoi(c.numerator)} * 1920 / std::atoi(c.denominator), c.ticks);
    }
}

TEST_F(IntervalDialogsTest, HeadOnlyAndNoneShowTheSnapAndKeepTheirChoice) {
    // A snap of 120 ticks is 1920 / 16, which is why the unused fraction reads 1/16.
    GetAppState().SnapTick = 120;
    struct Case {
        int32_t interval;
        bool headOnly;
    } cases[] = {{CDialogAirCrushInterval::kHeadOnly, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        Shown shown;
        ModalScript script;
        script.Then<CDialogAirCrushInterval>([&](CDialogAirCrushInterval& dialog) {
            shown = Read(dialog);
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        // OK with a non-custom choice hands back the value passed in, not the fraction.
        EXPECT_EQ(Dialogs().AskAirCrushInterval(c.interval), std::optional<int32_t>(c.interval));
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shown.headOnly, c.headOnly);
        EXPECT_EQ(shown.none, !c.headOnly);
        EXPECT_FALSE(shown.custom);
        EXPECT_EQ(shown.numerator, QStringLiteral("1"));
        EXPECT_EQ(shown.denominator, QStringLiteral("16"));
        // The combos stay enabled until a choice is clicked.
        EXPECT_TRUE(shown.combosEnabled);
    }
}

TEST_F(IntervalDialogsTest, TheChoicesEnableTheFractionAndGiveTheirValues) {
    struct Case {
        int32_t start;
        // Member pointer to the radio the step clicks, so one loop covers all three choices.
        QRadioButton* (CDialogAirCrushInterval::*radio)() const;
        const char* numerator; // typed; null: left
        const char* denominator;
        int32_t expected;
        bool combosEnabled;
    } cases[] = {
        {480, &CDialogAirCrushInterval::CustomRadio, "3", "1920", 3, true},
        {480, &CDialogAirCrushInterval::CustomRadio, "16", "3", 10240, true},
        {480, &CDialogAirCrushInterval::CustomRadio, "1", "6", 30, true}, // 1 / 64, typed: the user's choice
        {480, &CDialogAirCrushInterval::CustomRadio, "0", nullptr, 0, true},
        {480, &CDialogAirCrushInterval::CustomRadio, "abc", nullptr, 0, true},
        {480, &CDialogAirCrushInterval::CustomRadio, "2000000000", "1", 2147483646, true},
        {480, &CDialogAirCrushInterval::HeadOnlyRadio, nullptr, nullptr, CDialogAirCrushInterval::kHeadOnly,
         false},
        {480, &CDialogAirCrushInterval::NoneRadio, nullptr, nullptr, 0, false},
        {0, &CDialogAirCrushInterval::CustomRadio, nullptr, nullptr, 240, true}, // the snap shown
        {0, &CDialogAirCrushInterval::CustomRadio, "5", nullptr, 1200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + (c.numerator ? c.numerator : "-") + " / " +
                     (c.denominator ? c.denominator : "-"));
        bool enabled = false;
        ModalScript script;
        script.Then<CDialogAirCrushInterval>([&](CDialogAirCrushInterval& dialog) {
            // The radio is clicked before the combos' state is read. The head-only and none
            // choices leave them disabled, and custom leaves them enabled.
            QTest::mouseClick((dialog.*c.radio)(), Qt::LeftButton);
            CFractionCombos& fraction = *dialog.FractionControl();
            enabled = fraction.Numerator()->isEnabled() && fraction.Denominator()->isEnabled();
            if (c.numerator != nullptr) {
                TypeNumerator(fraction, QString::fromLatin1(c.numerator));
            }
            if (c.denominator != nullptr) {
                ChooseDenominator(fraction, QString::fromLatin1(c.denominator));
            }
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        EXPECT_EQ(Dialogs().AskAirCrushInterval(c.start), std::optional<int32_t>(c.expected));
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(enabled, c.combosEnabled);
    }
}

// The custom snap answers with the numerator and denominator as read, not ticks. Text that does
// not read as a count, such as "abc", or a negative one such as "-2", comes back as 0.
TEST_F(IntervalDialogsTest, TheCustomSnapStartsAtAQuarterAndReadsBothTexts) {
    struct Case {
        const char* numerator;
        const char* denominator;
        int32_t n;
        int32_t d;
    } cases[] = {
        {nullptr, nullptr, 1, 4}, {"3", "1920", 3, 1920}, {"16", "3", 16, 3},     {"0", nullptr, 0, 4},
        {"abc", nullptr, 0, 4},   {"-2", "640", 0, 640},  {"24", "240", 24, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.numerator ? c.numerator : "-") + " / " +
                     (c.denominator ? c.denominator : "-"));
        QString shownN;
        QString shownD;
        ModalScript script;
        // Both texts are captured before any typing, so every case checks that the dialog opens at
        // 1/4.
        script.Then<CDialogCustomSnapTick>([&](CDialogCustomSnapTick& dialog) {
            shownN = dialog.Fraction()->Numerator()->currentText();
            shownD = dialog.Fraction()->Denominator()->currentText();
            if (c.numerator != nullptr) {
                TypeNumerator(*dialog.Fraction(), QString::fromLatin1(c.numerator));
            }
            if (c.denominator != nullptr) {
                ChooseDenominator(*dialog.Fraction(), QString::fromLatin1(c.denominator));
            }
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        const auto answer = Dialogs().AskCustomSnap();
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shownN, QStringLiteral("1"));
        EXPECT_EQ(shownD, QStringLiteral("4"));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->numerator, c.n);
        EXPECT_EQ(answer->denominator, c.d);
    }
    EXPECT_TRUE(boxes.empty());
}

// Each way of closing discards what was changed in the dialog. Clicking none or typing 9 still
// answers nothing.
TEST_F(IntervalDialogsTest, CancelEscapeAndTheCloseBoxAnswerNothing) {
    for (auto how :
         {ModalScript::Dismiss::CancelButton, ModalScript::Dismiss::Escape, ModalScript::Dismiss::CloseBox}) {
        SCOPED_TRACE(ModalScript::Name(how));
        ModalScript script;
        // The two steps run in the order the two Ask calls below open their dialogs.
        script.Then<CDialogAirCrushInterval>([&](CDialogAirCrushInterval& dialog) {
            QTest::mouseClick(dialog.NoneRadio(), Qt::LeftButton);
            ModalScript::DismissDialog(dialog, how, dialog.CancelButton());
        });
        script.Then<CDialogCustomSnapTick>([&](CDialogCustomSnapTick& dialog) {
            TypeNumerator(*dialog.Fraction(), QStringLiteral("9"));
            ModalScript::DismissDialog(dialog, how, dialog.CancelButton());
        });
        EXPECT_FALSE(Dialogs().AskAirCrushInterval(480).has_value());
        EXPECT_FALSE(Dialogs().AskCustomSnap().has_value());
        // Both queued steps ran, so both dialogs were actually shown and dismissed.
        EXPECT_TRUE(script.Finished());
    }
}

} // namespace
