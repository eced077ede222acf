// The commands that ask for values, run in the application as the user runs them (command ids from the
// menus and keys, the snap box's custom item): the real dialog opens modally over the main window, a
// script types into it and clicks, and the chart, the undo history and the modified flag show the result.

#include "app/dialogs/CCanvasWnd.h"
#include "app/dialogs/CDialogCustomSnapTick.h"
#include "app/dialogs/CDialogEditBookmarks.h"
#include "app/dialogs/CDialogInsertBeatEvent.h"
#include "app/dialogs/CDialogInsertBookmark.h"
#include "app/dialogs/CDialogInsertCurvedTimelineSpeedEvent.h"
#include "app/dialogs/CDialogTransScale.h"
#include "app/dialogs/CFractionCombos.h"
#include "app/dialogs/CSpinEdit.h"
#include "app/dialogs/CValueEventDialog.h"
#include "base/Guid.h"
#include "base/NumberText.h"
#include "chart/NoteCodes.h"
#include "editor/AppState.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"
#include "tests/editor/ChartDump.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

class DialogCommandsTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Pump(1);
    }
    void TearDown() override {
        answers = {DialogResult::No}; // a changed chart is not saved
        Quit();
        GetAppState() = AppState{};
    }

    ChuniChart& C() { return *Doc().chart; }

    // A TAP four lanes wide, added to the chart with an id of the chart's.
    ChuniNotePtr AddTap(int32_t tick, int32_t x = 0) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = NoteKind::TAP;
        note->tick = tick;
        note->x = x;
        note->width = 4;
        note->noteId = C().DrawId();
        C().AddNote(note);
        return note;
    }
    size_t Groups() { return Doc().undoBuffer->Groups().size() - Doc().undoBuffer->UndoneCount(); }
    // Runs a command as the menus and keys do (only while it is enabled).
    bool Run(int32_t id) {
        if (!app->QueryCommandState(id).enabled) {
            return false;
        }
        app->OnCommand(id);
        return true;
    }
    static void Replace(QLineEdit* edit, const QString& text) {
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        TypeText(edit, text);
    }
};

TEST_F(DialogCommandsTest, TheCommandsThatAskForValuesAreEnabled) {
    for (int32_t id : {CommandId::InsertBpm, CommandId::InsertTimelineSpeed, CommandId::InsertNoteSpeed,
                       CommandId::InsertBeat, CommandId::InsertCurvedTimelineSpeed, CommandId::InsertBookmark,
                       CommandId::EditBookmarks}) {
        EXPECT_TRUE(app->QueryCommandState(id).enabled) << id;
    }
}

// Each event insert opens its dialog at the value in effect, inserts what was typed at the cursor as one
// undo step, marks the chart changed, and undo takes it back.
TEST_F(DialogCommandsTest, EachEventInsertIsOneUndoStepAtTheCursor) {
    Doc().undoBuffer->BeginGroup();
    Doc().SetBpmChange(0, 150.0);
    Doc().CommitUndoGroup();
    Doc().undoBuffer->MarkSavedPosition();
    S().cursorTick = 2400;
    struct Case {
        int32_t command;
        const char* typed;
        QString shown;
        std::function<std::string()> inserted;
        std::string expected;
    } cases[] = {
        {CommandId::InsertBpm, "175.5", "150.00",
         [&] {
             const auto& e = C().bpmEvents.back();
             return FormatInt(e->tick) + " " + FormatShortest(e->bpm);
         },
         "2400 175.5"},
        {CommandId::InsertTimelineSpeed, "-1.5", "1.00",
         [&] {
             const auto& e = C().timelineEvents.back();
             return FormatInt(e->tick) + " " + FormatShortest(e->speed);
         },
         "2400 -1.5"},
        {CommandId::InsertNoteSpeed, "2", "1.00",
         [&] {
             const auto& e = C().noteSpeedEvents.back();
             return FormatInt(e->tick) + " " + FormatShortest(e->speed);
         },
         "2400 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string before = DumpChart(C());
        const size_t groups = Groups();
        QString shown;
        ModalScript script;
        script.Then<CValueEventDialog>([&](CValueEventDialog& dialog) {
            shown = dialog.ValueEdit()->Text();
            EXPECT_EQ(dialog.parentWidget(), &Frame());
            Replace(dialog.ValueEdit()->Edit(), QString::fromLatin1(c.typed));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(Run(c.command));
        ASSERT_TRUE(script.Finished());
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(c.inserted(), c.expected);
        EXPECT_EQ(Groups(), groups + 1);
        EXPECT_TRUE(Doc().IsModified());
        Run(CommandId::EditUndo);
        EXPECT_EQ(DumpChart(C()), before);
        EXPECT_FALSE(Doc().IsModified());
    }
}

TEST_F(DialogCommandsTest, TheTimeSignatureGoesToTheMeasureOfTheCursor) {
    S().cursorTick = 1920 * 2 + 100;
    ModalScript script;
    script.Then<CDialogInsertBeatEvent>([&](CDialogInsertBeatEvent& dialog) {
        Replace(dialog.Fraction()->Numerator()->lineEdit(), QStringLiteral("7"));
        Replace(dialog.Fraction()->Denominator()->lineEdit(), QStringLiteral("8"));
        QTest::keyClick(dialog.Fraction()->Denominator(), Qt::Key_Return);
    });
    const size_t groups = Groups();
    ASSERT_TRUE(Run(CommandId::InsertBeat));
    ASSERT_TRUE(script.Finished());
    ASSERT_FALSE(C().beatEvents.empty());
    const auto& e = C().beatEvents.back();
    EXPECT_EQ(e->measure, 2);
    EXPECT_EQ(e->numerator, 7);
    EXPECT_EQ(e->denominator, 8);
    EXPECT_EQ(Groups(), groups + 1);
}

// A control point dragged left of the frame near tick 0 would put the first events before the chart's
// start: they are left out, the rest is one undo step and becomes the selection.
TEST_F(DialogCommandsTest, CurvedSpeedEventsStayAtTickZeroOrLater) {
    S().cursorTick = 0;
    const size_t before = C().timelineEvents.size();
    ModalScript script;
    script.Then<CDialogInsertCurvedTimelineSpeedEvent>([&](CDialogInsertCurvedTimelineSpeedEvent& dialog) {
        CCanvasWnd* canvas = dialog.Canvas();
        const QPoint a = dialog.CanvasPoint({0.42, 0.0}).toPoint();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(canvas, QPoint(2, a.y()));
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(2, a.y()));
        EXPECT_TRUE(dialog.AxEdit()->text().startsWith(QLatin1Char('-')));
        QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    });
    const size_t groups = Groups();
    ASSERT_TRUE(Run(CommandId::InsertCurvedTimelineSpeed));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(Groups(), groups + 1);
    ASSERT_GT(C().timelineEvents.size(), before);
    for (const auto& e : C().timelineEvents) {
        EXPECT_GE(e->tick, 0);
    }
    EXPECT_EQ(C().timelineEvents.back()->tick, 1920);
    // The dialog made 12 samples; those before tick 0 are not among the selected events.
    EXPECT_LT(S().selection.size(), 12u);
    EXPECT_GE(S().selection.size(), 2u);
}

TEST_F(DialogCommandsTest, ScalingTheTimeAxisStretchesTheSelectedNotes) {
    auto a = AddTap(1920, 4);
    auto b = AddTap(2400, 4);
    S().selection = {a, b};
    QString shown;
    ModalScript script;
    script.Then<CDialogTransScale>([&](CDialogTransScale& dialog) {
        shown = dialog.ValueEdit()->Text();
        Replace(dialog.ValueEdit()->Edit(), QStringLiteral("2"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Run(CommandId::ScaleTime));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(shown, QStringLiteral("1.00"));
    EXPECT_EQ(a->tick, 1920);
    EXPECT_EQ(b->tick, 2880);
}

// The dialog refuses a factor that would carry the selection past the last tick, naming the largest one
// that fits (960 ticks above the pivot may grow to 2147483520, the last float below 2^31); the chart
// stays as it was. That largest factor itself is taken and lands the last note just inside the range.
TEST_F(DialogCommandsTest, ScalingPastTheTickRangeIsRefusedInTheDialog) {
    auto a = AddTap(1920);
    auto b = AddTap(2880);
    S().selection = {a, b};
    const std::string before = DumpChart(C());
    const size_t groups = Groups();
    for (const char* typed : {"2236961", "99999999999999999999999999999999999999999999"}) {
        SCOPED_TRACE(typed);
        boxes.clear();
        bool stayedOpen = false;
        ModalScript script;
        script.Then<CDialogTransScale>([&](CDialogTransScale& dialog) {
            Replace(dialog.ValueEdit()->Edit(), QString::fromLatin1(typed));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            stayedOpen = dialog.isVisible();
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(Run(CommandId::ScaleTime));
        ASSERT_TRUE(script.Finished());
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].content, u"2236960 以下の値を入力してください。");
        EXPECT_EQ(DumpChart(C()), before);
        EXPECT_EQ(Groups(), groups);
    }
    ModalScript script;
    script.Then<CDialogTransScale>([&](CDialogTransScale& dialog) {
        Replace(dialog.ValueEdit()->Edit(), QStringLiteral("2236960"));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Run(CommandId::ScaleTime));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(a->tick, 1920);
    EXPECT_EQ(b->tick, 2147483520);
}

TEST_F(DialogCommandsTest, TheBookmarkCommandInsertsAtTheCursorOrNothingWithoutAGuid) {
    S().cursorTick = 960;
    {
        ScopedGuidSource fixed([](GuidBytes& out) {
            out = GuidBytes{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                            0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
            return true;
        });
        ModalScript script;
        script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
            EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("#1 | 1' 960 (1.000000 s)"));
            Replace(form.NameEdit(), QStringLiteral("サビ前"));
            QTest::mouseClick(form.OkButton(), Qt::LeftButton);
        });
        ASSERT_TRUE(Run(CommandId::InsertBookmark));
        ASSERT_TRUE(script.Finished());
    }
    ASSERT_EQ(C().bookmarks.size(), 1u);
    EXPECT_EQ(GuidToHexString(C().bookmarks[0].id), u"ABCDEF0123456789ABCDEF0123456789");
    EXPECT_EQ(C().bookmarks[0].caption, u"サビ前");
    EXPECT_EQ(C().bookmarks[0].tick, 960);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Groups(), 0u);

    ScopedGuidSource failing([](GuidBytes&) { return false; });
    ModalScript script;
    script.Then<CDialogInsertBookmark>(
        [&](CDialogInsertBookmark& form) { QTest::mouseClick(form.OkButton(), Qt::LeftButton); });
    ASSERT_TRUE(Run(CommandId::InsertBookmark));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(C().bookmarks.size(), 1u);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().content, app->GetResString(StringId::BookmarkIdFailed));
}

// The list stands over the main window (centred on it, with the program's icon) and moves the view's
// cursor.
TEST_F(DialogCommandsTest, TheBookmarkListOpensOnTheViewAndMovesItsCursor) {
    ChuniChartBookmark b;
    b.id[0] = 1;
    b.tick = 5760;
    b.caption = std::u16string(u"ラスト"); // g++ 12 sees a false overread in assigning the bare literal
    C().bookmarks.push_back(b);
    int32_t cursor = -1;
    QWidget* owner = nullptr;
    bool icon = false;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        owner = list.parentWidget();
        icon = !list.windowIcon().isNull() && !list.Frame()->Core().ComputeLayout().icon.IsEmpty();
        const QRect row = list.List()->visualRect(list.Model()->index(0, 0));
        QTest::mouseClick(list.List()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
        cursor = S().cursorTick;
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Run(CommandId::EditBookmarks));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(owner, &Frame());
    EXPECT_TRUE(icon);
    EXPECT_EQ(cursor, 5760);
}

TEST_F(DialogCommandsTest, TheSnapBoxsCustomItemAsksForALength) {
    QComboBox* snap = Frame().SnapCombo();
    ASSERT_NE(snap, nullptr);
    ModalScript script;
    script.Then<CDialogCustomSnapTick>([&](CDialogCustomSnapTick& dialog) {
        Replace(dialog.Fraction()->Numerator()->lineEdit(), QStringLiteral("3"));
        QTest::keyClick(dialog.Fraction()->Denominator(), Qt::Key_End); // "1920 *"
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    });
    QTest::keyClick(snap, Qt::Key_End); // the last item: a length of one's own
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(GetAppState().SnapTick, 3);
}

// Cancel, Escape and the close box leave the chart, the history and the modified flag alone.
TEST_F(DialogCommandsTest, DismissingADialogChangesNothing) {
    S().cursorTick = 480;
    const std::string before = DumpChart(C());
    for (auto how :
         {ModalScript::Dismiss::CancelButton, ModalScript::Dismiss::Escape, ModalScript::Dismiss::CloseBox}) {
        SCOPED_TRACE(ModalScript::Name(how));
        ModalScript script;
        script.Then<CValueEventDialog>([&](CValueEventDialog& d) {
            Replace(d.ValueEdit()->Edit(), QStringLiteral("200"));
            ModalScript::DismissDialog(d, how, d.CancelButton());
        });
        script.Then<CDialogInsertBeatEvent>(
            [&](CDialogInsertBeatEvent& d) { ModalScript::DismissDialog(d, how, d.CancelButton()); });
        script.Then<CDialogInsertCurvedTimelineSpeedEvent>([&](CDialogInsertCurvedTimelineSpeedEvent& d) {
            ModalScript::DismissDialog(d, how, d.CancelButton());
        });
        script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& d) {
            Replace(d.NameEdit(), QStringLiteral("x"));
            ModalScript::DismissDialog(d, how, d.CancelButton());
        });
        for (int32_t id : {CommandId::InsertBpm, CommandId::InsertBeat, CommandId::InsertCurvedTimelineSpeed,
                           CommandId::InsertBookmark}) {
            ASSERT_TRUE(Run(id)) << id;
        }
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(DumpChart(C()), before);
        EXPECT_EQ(Groups(), 0u);
        EXPECT_FALSE(Doc().IsModified());
    }
}

} // namespace
