// Proofreading in the running application on the offscreen platform: F4 opens the rule dialog (worked by
// a script through its real controls), the run fills the findings pane, a double click on a row leads to
// the note; the export gate and a load's fix-ups list their notes in the same pane.

#include "app/proofread/CDialogProofread.h"
#include "app/proofread/CPaneProofread.h"
#include "tests/app/AppFixture.h"

#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <functional>

namespace {

const QString kOverlap = QStringLiteral("ノーツが重なっています。");
const QString kLongOrder = QStringLiteral("ロングノーツの節のタイミングが不正です");
const QString kStraight =
    QStringLiteral("SLIDE に移動や幅変化がありません。代わりに HOLD を使用してください。");

// How often a note is held in the chart's note trees.
int Occurrences(const ChuniNoteList& list, const ChuniNote* note) {
    int count = 0;
    for (const ChuniNotePtr& each : list) {
        count += each.get() == note ? 1 : 0;
        count += Occurrences(each->children, note);
    }
    return count;
}

class ProofreadPaneTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start({}));
        QApplication::setActiveWindow(&Frame());
        Pump();
    }
    void TearDown() override {
        if (app) {
            EXPECT_EQ(app->dialogScriptTimeouts, 0);
            Quit();
        }
    }

    CPaneProofread& Pane() { return *Frame().ProofreadPane(); }
    QTreeView& List() { return *Pane().List(); }
    QDockWidget& Dock() { return *Frame().Pane(PaneId::Proofread); }
    int Rows() { return List().model()->rowCount(); }
    QStringList Row(int row) {
        QStringList cells;
        for (int column = 0; column < 5; ++column) {
            cells << Pane().CellText(row, column);
        }
        return cells;
    }

    ChuniNotePtr Root(int32_t kind, int32_t role, int32_t tick, int32_t x, int32_t width) {
        auto note = MakeNote(kind, role, tick, x, width);
        note->noteId = Doc().chart->DrawId();
        Doc().chart->AddNote(note);
        return note;
    }
    ChuniNotePtr Child(const ChuniNotePtr& parent, int32_t kind, int32_t role, int32_t tick, int32_t x,
                       int32_t width) {
        auto note = MakeNote(kind, role, tick, x, width);
        note->noteId = Doc().chart->DrawId();
        parent->AddChild(note);
        return note;
    }

    // Presses F4 in the chart view; the dialog that opens is worked by `script` (which ends it).
    void PressF4(std::function<void(CDialogProofread&)> script) {
        int scripted = 0;
        app->dialogScript = [&scripted, script](CTovalundDialog& dialog) {
            ++scripted;
            auto* proofread = dynamic_cast<CDialogProofread*>(&dialog);
            ASSERT_NE(proofread, nullptr);
            script(*proofread);
        };
        // Without a window manager nothing gives the frame back its activation after a dialog.
        QApplication::setActiveWindow(&Frame());
        ChartViewWidget* view = Frame().ActiveViewWidget();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F4);
        app->dialogScript = nullptr;
        EXPECT_EQ(scripted, 1) << "F4 opened no dialog";
        Pump();
    }
    static void Run(CDialogProofread& dialog) { QTest::mouseClick(dialog.RunButton(), Qt::LeftButton); }
    static void Close(CDialogProofread& dialog) { QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton); }

    // A double click as the window system delivers it: press and release, then the second press as a
    // double click, and its release.
    void DoubleClick(int row) {
        const QRect cell = List().visualRect(List().model()->index(row, 1));
        ASSERT_TRUE(cell.isValid()) << row;
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }

    // Ground notes overlapping at ticks 9600 and 0 (in this root order), a HOLD whose end lies on its
    // begin at 2400 and a straight SLIDE at 4800.
    void BuildChart() {
        late1 = Root(NoteKind::TAP, 0, 9600, 0, 4);
        late2 = Root(NoteKind::FLICK, 0, 9600, 2, 4);
        early1 = Root(NoteKind::TAP, 0, 0, 0, 4);
        early2 = Root(NoteKind::ExTAP, 0, 0, 3, 2);
        hold = Root(NoteKind::HOLD, LongAttribute::BG, 2400, 8, 4);
        holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 2400, 8, 4);
        slide = Root(NoteKind::SLIDE, LongAttribute::BG, 4800, 12, 3);
        Child(slide, NoteKind::SLIDE, LongAttribute::EN, 5280, 12, 3);
        Root(NoteKind::TAP, 0, 1000, 12, 4); // breaks no rule
    }

    ChuniNotePtr late1, late2, early1, early2, hold, holdEnd, slide;
};

TEST_F(ProofreadPaneTest, F4RunsTheCheckedRulesThenTheLongNoteOrderAndListsTheFindingsByTick) {
    EXPECT_TRUE(Frame().Action(CommandId::Proofread)->isEnabled());
    EXPECT_EQ(Frame().Action(CommandId::Proofread)->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_FALSE(Dock().isVisible());
    EXPECT_EQ(Rows(), 0); // bound to nothing yet
    BuildChart();

    // First use: the first template (overlaps, Bezier curves, straight SLIDEs).
    PressF4(Run);
    const std::vector<QStringList> expected = {
        {QStringLiteral("1' 0"), QStringLiteral("TAP"), QStringLiteral("0"), QStringLiteral("4"), kOverlap},
        {QStringLiteral("1' 0"), QStringLiteral("ExTAP"), QStringLiteral("3"), QStringLiteral("2"), kOverlap},
        {QStringLiteral("2' 480"), QStringLiteral("HOLD END"), QStringLiteral("8"), QStringLiteral("4"),
         kLongOrder},
        {QStringLiteral("3' 960"), QStringLiteral("SLIDE BGN"), QStringLiteral("12"), QStringLiteral("3"),
         kStraight},
        {QStringLiteral("6' 0"), QStringLiteral("TAP"), QStringLiteral("0"), QStringLiteral("4"), kOverlap},
        {QStringLiteral("6' 0"), QStringLiteral("FLICK"), QStringLiteral("2"), QStringLiteral("4"), kOverlap},
    };
    ASSERT_EQ(Rows(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Row(static_cast<int>(i)), expected[i]) << i;
    }
    ASSERT_EQ(Doc().findings.size(), expected.size());
    EXPECT_EQ(Doc().findings[0].object, early1);
    EXPECT_EQ(Doc().findings[1].object, early2);
    EXPECT_EQ(Doc().findings[2].object, holdEnd);
    EXPECT_EQ(Pane().GetBoundDocument(), &Doc());
    EXPECT_TRUE(Dock().isVisible());
    EXPECT_TRUE(List().hasFocus());
    EXPECT_EQ(GetAppState().LastProofreadItems, (std::vector<uint8_t>{7, 8, 9}));
    EXPECT_EQ(GetAppState().LastProofreadTemplateIndex, -8);

    // Closing the dialog changes nothing: not the findings, not the rows.
    const ProofreadFindingList before = Doc().findings;
    PressF4(Close);
    ASSERT_EQ(Doc().findings.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(Doc().findings[i].object, before[i].object);
    }
    EXPECT_EQ(Rows(), static_cast<int>(expected.size()));
    EXPECT_EQ(GetAppState().LastProofreadItems, (std::vector<uint8_t>{7, 8, 9}));

    // Nothing checked: the long-note order still runs and reports. The restored checks are unchecked by
    // hand with the space key.
    PressF4([](CDialogProofread& dialog) {
        for (QListWidget* list : {dialog.RegulationList(), dialog.OtherList()}) {
            list->setFocus();
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->checkState() == Qt::Checked) {
                    list->setCurrentRow(row);
                    QTest::keyClick(list, Qt::Key_Space);
                }
            }
        }
        EXPECT_EQ(dialog.TemplateCombo()->currentIndex(), 7);
        Run(dialog);
    });
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0)[4], kLongOrder);
    EXPECT_TRUE(GetAppState().LastProofreadItems.empty());
}

// The choice outlives the program: stored in the profile at exit, restored by the next opening.
TEST_F(ProofreadPaneTest, TheLastChoiceComesBackAfterARestart) {
    PressF4([](CDialogProofread& dialog) {
        dialog.TemplateCombo()->setFocus();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(dialog.TemplateCombo(), Qt::Key_Down);
        }
        Run(dialog);
    });
    EXPECT_EQ(GetAppState().LastProofreadTemplateIndex, 4 - 8);
    Quit();
    GetAppState().LastProofreadItems.clear();
    GetAppState().LastProofreadTemplateIndex = 0;

    ASSERT_TRUE(Start({}));
    std::vector<uint8_t> shown;
    int entry = -2;
    PressF4([&shown, &entry](CDialogProofread& dialog) {
        entry = dialog.TemplateCombo()->currentIndex();
        for (QListWidget* list : {dialog.RegulationList(), dialog.OtherList()}) {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->checkState() == Qt::Checked) {
                    shown.push_back(static_cast<uint8_t>(row));
                }
            }
        }
        Close(dialog);
    });
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(GetAppState().LastProofreadItems, (std::vector<uint8_t>{3, 7, 8, 9, 10, 11, 12, 15}));
    // Rows of the regulation list (1, 2, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15, 18), then of the other list
    // (8, 16).
    EXPECT_EQ(shown, (std::vector<uint8_t>{2, 4, 5, 6, 7, 8, 11, 0}));
}

TEST_F(ProofreadPaneTest, RowsShowPositionKindLaneWidthAndMessageInTheirColumns) {
    auto slideBegin = Root(NoteKind::SLIDE, LongAttribute::BG, 480, 1, 6);
    auto curve = Child(slideBegin, NoteKind::SLIDE, LongAttribute::CC, 960, 2, 6);
    auto airHold = Root(NoteKind::AIRHOLD, LongAttribute::BG, 1920, 4, 8);
    auto airEnd = Child(airHold, NoteKind::AIRHOLD, LongAttribute::EX, 2400, 4, 8);
    auto click = Root(NoteKind::CLICK, 0, 3840, 15, 1);
    auto bpm = Doc().chart->bpmEvents.front();
    Doc().findings = {{bpm, 7}, {curve, 17}, {airEnd, 22}, {click, 8}};
    Pane().BindDocument(&Doc());
    Pane().UpdateList();

    // The event gets no row.
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Row(0), (QStringList{QStringLiteral("1' 960"), QStringLiteral("SLIDE CRV"), QStringLiteral("2"),
                                   QStringLiteral("6"), QStringLiteral("始点ノーツが必要です。")}));
    EXPECT_EQ(Row(1),
              (QStringList{QStringLiteral("2' 480"), QStringLiteral("A-HOLD END"), QStringLiteral("4"),
                           QStringLiteral("8"), QStringLiteral("(Unregisterd)")}));
    EXPECT_EQ(Row(2), (QStringList{QStringLiteral("3' 0"), QStringLiteral("???"), QStringLiteral("15"),
                                   QStringLiteral("1"),
                                   QStringLiteral("ベジェ曲線制御点ノーツが使用されています。")}));

    // The headings, the widths in logical pixels and the alignment of the numbers.
    const QAbstractItemModel& model = *List().model();
    QStringList headings;
    for (int column = 0; column < 5; ++column) {
        headings << model.headerData(column, Qt::Horizontal).toString();
    }
    EXPECT_EQ(headings, (QStringList{QStringLiteral("拍"), QStringLiteral("種別"), QStringLiteral("X"),
                                     QStringLiteral("幅"), QStringLiteral("問題")}));
    EXPECT_EQ(List().columnWidth(0), 60);
    EXPECT_EQ(List().columnWidth(2), 40);
    EXPECT_EQ(List().columnWidth(3), 40);
    // The message column fits its longest message.
    int longest = 0;
    for (int row = 0; row < 3; ++row) {
        longest = std::max(longest, List().fontMetrics().horizontalAdvance(Row(row)[4]));
    }
    EXPECT_GE(List().columnWidth(4), longest);
    EXPECT_LE(List().columnWidth(4), longest + 40);
    for (int column : {0, 2, 3}) {
        EXPECT_TRUE(model.index(0, column).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight) << column;
    }
    EXPECT_TRUE(model.index(0, 4).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft);
}

// Every kind label shows whole in the kind column, as the rows draw it (one line, cut with an ellipsis two
// pixels inside the cell): the air pieces' labels were cut to "A-CRUSH ..." alike.
TEST_F(ProofreadPaneTest, NoKindLabelIsCutInTheKindColumn) {
    using LA = decltype(LongAttribute::N);
    const struct {
        int32_t kind;
        LA role;
    } notes[] = {
        {NoteKind::TAP, LongAttribute::N},       {NoteKind::ExTAP, LongAttribute::N},
        {NoteKind::FLICK, LongAttribute::N},     {NoteKind::DAMAGE, LongAttribute::N},
        {NoteKind::HOLD, LongAttribute::BG},     {NoteKind::HOLD, LongAttribute::EN},
        {NoteKind::HOLD, LongAttribute::N},      {NoteKind::SLIDE, LongAttribute::BG},
        {NoteKind::SLIDE, LongAttribute::ST},    {NoteKind::SLIDE, LongAttribute::LC},
        {NoteKind::SLIDE, LongAttribute::CC},    {NoteKind::SLIDE, LongAttribute::EN},
        {NoteKind::SLIDE, LongAttribute::N},     {NoteKind::AIR, LongAttribute::N},
        {NoteKind::AIRHOLD, LongAttribute::BG},  {NoteKind::AIRHOLD, LongAttribute::ST},
        {NoteKind::AIRHOLD, LongAttribute::EX},  {NoteKind::AIRHOLD, LongAttribute::N},
        {NoteKind::AIRSLIDE, LongAttribute::BG}, {NoteKind::AIRSLIDE, LongAttribute::ST},
        {NoteKind::AIRSLIDE, LongAttribute::LC}, {NoteKind::AIRSLIDE, LongAttribute::EN},
        {NoteKind::AIRSLIDE, LongAttribute::N},  {NoteKind::AIRCRUSH, LongAttribute::BG},
        {NoteKind::AIRCRUSH, LongAttribute::ST}, {NoteKind::AIRCRUSH, LongAttribute::LC},
        {NoteKind::AIRCRUSH, LongAttribute::EN}, {NoteKind::AIRCRUSH, LongAttribute::N},
        {NoteKind::CLICK, LongAttribute::N},
    };
    Doc().findings.clear();
    int32_t tick = 0;
    for (const auto& n : notes) {
        Doc().findings.push_back({Root(n.kind, n.role, tick += 480, 0, 4), 8});
    }
    Pane().BindDocument(&Doc());
    Pane().UpdateList();
    ASSERT_EQ(Rows(), static_cast<int>(std::size(notes)));
    const QFontMetricsF metrics(List().font());
    for (int row = 0; row < Rows(); ++row) {
        const QString label = Row(row)[1];
        SCOPED_TRACE(label.toStdString());
        const QRect cell = List().visualRect(List().model()->index(row, 1));
        EXPECT_EQ(metrics.elidedText(label, Qt::ElideRight, cell.width() - 4).toStdString(),
                  label.toStdString());
    }
}

TEST_F(ProofreadPaneTest, AnEmptyListShowsItsOneRowAndADoubleClickOnItDoesNothing) {
    Root(NoteKind::TAP, 0, 480, 0, 4);
    S().cursorTick = 960;
    PressF4(Run);
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0), (QStringList{QString(), QString(), QString(), QString(),
                                   QStringLiteral("問題は見つかりませんでした。")}));
    EXPECT_TRUE(Dock().isVisible());
    DoubleClick(0);
    EXPECT_TRUE(S().selection.empty());
    EXPECT_EQ(S().cursorTick, 960);
    EXPECT_TRUE(List().hasFocus());
    EXPECT_EQ(Pane().JumpToFinding(0), 1);
    EXPECT_TRUE(S().selection.empty());
}

TEST_F(ProofreadPaneTest, ADoubleClickSelectsTheNotesFamilyInTheFocusedViewElseTheFirst) {
    BuildChart();
    PressF4(Run);
    ASSERT_EQ(Row(2)[1], QStringLiteral("HOLD END"));
    S().selection = {early1};
    S().cursorTick = 0;
    DoubleClick(2);
    // The end the row names with the HOLD's begin at its tick, the cursor there, the keyboard back in the
    // view.
    EXPECT_EQ(S().selection.size(), 2u);
    EXPECT_NE(std::find(S().selection.begin(), S().selection.end(), hold), S().selection.end());
    EXPECT_NE(std::find(S().selection.begin(), S().selection.end(), holdEnd), S().selection.end());
    EXPECT_EQ(S().cursorTick, 2400);
    EXPECT_TRUE(Frame().ActiveViewWidget()->hasFocus());

    // A second view of the document with the focus gets the next jump; the first keeps its selection.
    ChartViewWidget second(*app, Doc());
    second.resize(300, 400);
    second.show();
    QApplication::setActiveWindow(&second);
    second.setFocus();
    ASSERT_TRUE(second.hasFocus());
    Pane().JumpToFinding(3);
    // The SLIDE's begin; its end lies at another tick, so it is no part of the note's family there.
    EXPECT_EQ(second.View().GetState()->selection, (std::vector<std::shared_ptr<ChuniChartObject>>{slide}));
    EXPECT_EQ(second.View().GetState()->cursorTick, 4800);
    EXPECT_EQ(S().cursorTick, 2400);
    EXPECT_EQ(S().selection.size(), 2u);
    // Without a focused view the first one takes it.
    second.clearFocus();
    QApplication::setActiveWindow(&Frame());
    Pane().JumpToFinding(4);
    EXPECT_EQ(S().selection, (std::vector<std::shared_ptr<ChuniChartObject>>{late1}));
    EXPECT_EQ(S().cursorTick, 9600);
}

TEST_F(ProofreadPaneTest, ARowOfADeletedNoteLeadsNowhereAndUndoRedoKeepTheChartWhole) {
    BuildChart();
    PressF4(Run);
    ASSERT_EQ(Row(2)[1], QStringLiteral("HOLD END"));
    S().cursorTick = 100;

    Doc().undoBuffer->BeginGroup();
    ASSERT_TRUE(Doc().DeleteObjects({hold}));
    Doc().CommitUndoGroup();
    ASSERT_EQ(Occurrences(Doc().chart->notes, holdEnd.get()), 0);
    // The row still shows the note as it was; a double click on it selects and moves nothing.
    EXPECT_EQ(Row(2)[1], QStringLiteral("HOLD END"));
    DoubleClick(2);
    EXPECT_TRUE(S().selection.empty());
    EXPECT_EQ(S().cursorTick, 100);

    ASSERT_TRUE(Doc().UndoAndRefresh());
    EXPECT_EQ(Occurrences(Doc().chart->notes, hold.get()), 1);
    EXPECT_EQ(Occurrences(Doc().chart->notes, holdEnd.get()), 1);
    // Back in the chart, the row leads to it again.
    DoubleClick(2);
    EXPECT_EQ(S().selection.size(), 2u);
    EXPECT_EQ(S().cursorTick, 2400);
    S().selection.clear();
    ASSERT_TRUE(Doc().RedoAndRefresh());
    EXPECT_EQ(Occurrences(Doc().chart->notes, hold.get()), 0);
    ASSERT_TRUE(Doc().UndoAndRefresh());
    EXPECT_EQ(Occurrences(Doc().chart->notes, hold.get()), 1);
    EXPECT_EQ(Occurrences(Doc().chart->notes, holdEnd.get()), 1);
}

TEST_F(ProofreadPaneTest, ClearingTheDocumentEmptiesAndHidesThePane) {
    BuildChart();
    PressF4(Run);
    ASSERT_GT(Rows(), 0);
    Doc().SetModifiedFlag(false);
    Frame().Action(CommandId::FileNew)->trigger();
    EXPECT_EQ(Pane().GetBoundDocument(), nullptr);
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(Dock().isVisible());
}

TEST_F(ProofreadPaneTest, TheExportGateListsItsFindingsInThePane) {
    Root(NoteKind::TAP, 0, 480, 0, 5);
    Doc().chart->header.exVersion = 0;
    EXPECT_FALSE(Doc().CheckBeforeExport());
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Row(0),
              (QStringList{
                  QStringLiteral("1' 480"), QStringLiteral("TAP"), QStringLiteral("0"), QStringLiteral("5"),
                  QStringLiteral("ノーツ幅は [1, 2, 3, 4, 6, 8, 16] のいずれかである必要があります。")}));
    EXPECT_TRUE(Dock().isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, u"出力に失敗しました。");

    // Under the current rules the width is free: nothing refuses, and the pane says so.
    Doc().chart->header.exVersion = 1;
    EXPECT_TRUE(Doc().CheckBeforeExport());
    EXPECT_TRUE(Doc().findings.empty());
    EXPECT_EQ(boxes.size(), 1u);
}

// A chart of the old encodings on the command line: its fix-up notices fill the pane at start-up.
class ProofreadLoadTest : public AppFixture {};

TEST_F(ProofreadLoadTest, ALoadsFixUpNoticesAreListedInThePane) {
    const auto path = dir / "old.tvxc";
    {
        std::ofstream out(path, std::ios::binary);
        out << "TVCF0\nVERSION\t3\nBEGIN\tHEADER\nBEAT\t0\t4\t4\nBPM\t0\t120.00000\nBEGIN\tNOTES\n"
               "e\tN\tOI\tN\t960\t0\t4\t8.00000\t0\t0\t0\n"
               "t\tN\tN\tN\t0\t0\t4\t8.00000\t0\t0\t0\n"
               "e\tN\tOI\tN\t480\t4\t4\t8.00000\t0\t0\t0\n";
    }
    answers = {DialogResult::Ok, DialogResult::No};
    ASSERT_TRUE(Start({Utf8ToWide(path.string())}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].content, u"廃止されたノーツ形式が譜面に含まれていたため、修正しました。");
    CPaneProofread& pane = *Frame().ProofreadPane();
    EXPECT_EQ(pane.GetBoundDocument(), &Doc());
    ASSERT_EQ(pane.List()->model()->rowCount(), 2);
    const QString notice =
        QStringLiteral("ExTAPの削除された外内エフェクトは中央エフェクトに置き換わりました");
    EXPECT_EQ(pane.CellText(0, 0), QStringLiteral("1' 480"));
    EXPECT_EQ(pane.CellText(0, 1), QStringLiteral("ExTAP"));
    EXPECT_EQ(pane.CellText(0, 4), notice);
    EXPECT_EQ(pane.CellText(1, 0), QStringLiteral("1' 960"));
    EXPECT_EQ(pane.CellText(1, 4), notice);
    EXPECT_TRUE(Frame().Pane(PaneId::Proofread)->isVisible());
    Quit();
}

} // namespace
