// The chart-property sheet in the running application, opened by its command as the user opens it: the
// test types into the grid of the modal sheet and presses OK or leaves it, then checks the chart, the
// undo history and the modified flag.

#include "app/sheets/CDialogChartProperty.h"
#include "app/sheets/CDialogChartProperty_General.h"
#include "app/sheets/PropertyGrid.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeView>

#include <fstream>

namespace {

namespace R = ChartPropertyRow;

class ChartPropertySheetTest : public AppFixture {
protected:
    void StartWithSample() {
        chartPath = CopySample();
        ASSERT_TRUE(Start({Utf8ToWide(chartPath.string())}));
        Pump();
    }

    // Runs the command and, inside the sheet, `step`; the sheet must have ended when the command returns.
    void RunSheet(std::function<void(CDialogChartProperty&)> step) {
        ModalWatchdog watchdog;
        bool ran = false;
        WhenModal<CDialogChartProperty>([&](CDialogChartProperty& sheet) {
            ran = true;
            step(sheet);
        });
        app->OnCommand(CommandId::ChartProperties);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    static PropertyGrid& Grid(CDialogChartProperty& sheet) { return *sheet.GeneralPage()->Grid(); }

    // Types a text into a row as the user does: a click on the value, the keys, Enter.
    static void Type(PropertyGrid& grid, int row, const QString& text) {
        grid.EditValue(row);
        QWidget* editor = grid.Tree()->indexWidget(grid.ValueIndex(row));
        ASSERT_NE(editor, nullptr) << "row " << row << " has no editor";
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo != nullptr && combo->isEditable()) {
            QLineEdit* line = combo->lineEdit();
            line->selectAll();
            TypeText(line, text);
            QTest::keyClick(line, Qt::Key_Return);
        } else {
            ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr) << "row " << row;
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            TypeText(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // The view commits and closes the editor once the key has been handled.
        QCoreApplication::processEvents();
        EXPECT_TRUE(grid.window()->isVisible()) << "Enter in row " << row << " ended the sheet";
        EXPECT_EQ(grid.Tree()->indexWidget(grid.ValueIndex(row)), nullptr)
            << "row " << row << " still edited";
    }

    // Picks an option of a drop-down row with a key (Home, End, Up, Down) on the closed box, which leaves
    // the edit open, and takes it with Enter.
    static void Pick(PropertyGrid& grid, int row, Qt::Key key) {
        grid.EditValue(row);
        auto* combo = qobject_cast<QComboBox*>(grid.Tree()->indexWidget(grid.ValueIndex(row)));
        ASSERT_NE(combo, nullptr) << "row " << row;
        QTest::keyClick(combo, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(grid.Tree()->indexWidget(grid.ValueIndex(row)), combo)
            << "a key ended the edit of row " << row;
        QTest::keyClick(combo, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(grid.window()->isVisible()) << "Enter in row " << row << " ended the sheet";
        EXPECT_EQ(grid.Tree()->indexWidget(grid.ValueIndex(row)), nullptr)
            << "row " << row << " still edited";
    }

    ChuniChartHeader& Header() { return Doc().chart->header; }

    std::filesystem::path chartPath;
};

TEST_F(ChartPropertySheetTest, TypedValuesReachTheChartOnOkAndMarkItModifiedWithoutAnUndoStep) {
    StartWithSample();
    ASSERT_TRUE(Frame().Action(CommandId::ChartProperties)->isEnabled());
    Header().difficulty = 3;
    Header().clickSound = true;
    const ChuniChartHeader before = Header();
    const size_t groups = Doc().undoBuffer->Groups().size();
    ASSERT_FALSE(Doc().IsModified());

    RunSheet([&](CDialogChartProperty& sheet) {
        PropertyGrid& grid = Grid(sheet);
        EXPECT_EQ(grid.ValueText(R::Difficulty), QStringLiteral("MASTER"));
        Type(grid, R::Title, QStringLiteral("新しい曲名"));
        Type(grid, R::MusicOffset, QStringLiteral("-0.25"));
        Type(grid, R::MainTimeline, QStringLiteral("3"));
        // Texts that are no number leave the value as it was, whatever the locale.
        Type(grid, R::MainBpm, QStringLiteral("fast"));
        Type(grid, R::ChartConstant, QStringLiteral("1,5"));
        Type(grid, R::PlayLevel, QStringLiteral("13+"));
        EXPECT_EQ(grid.ValueText(R::MusicOffset), QStringLiteral("-0.25"));
        Pick(grid, R::ClickSound, Qt::Key_Down); // "無効"
        EXPECT_EQ(grid.ValueText(R::ClickSound), QStringLiteral("無効"));
        // World's End: its attribute row appears, the chart constant goes.
        EXPECT_FALSE(grid.IsRowVisible(R::WeAttribute));
        Pick(grid, R::Difficulty, Qt::Key_End);
        EXPECT_EQ(grid.ValueText(R::Difficulty), QStringLiteral("WORLD'S END"));
        EXPECT_TRUE(grid.IsRowVisible(R::WeAttribute));
        EXPECT_FALSE(grid.IsRowVisible(R::ChartConstant));
        Type(grid, R::WeAttribute, QStringLiteral("嘘"));
        // Nothing reaches the chart before OK.
        EXPECT_EQ(Header(), before);
        EXPECT_TRUE(sheet.isVisible()); // Enter ends an edit, not the sheet
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });

    ChuniChartHeader expected = before;
    expected.title = u"新しい曲名";
    expected.musicOffset = -0.25;
    expected.mainTimeline = 3;
    expected.playLevel = u"13+";
    expected.clickSound = false;
    expected.difficulty = 4;
    expected.weAttribute = u"嘘";
    EXPECT_EQ(Header(), expected);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(Doc().undoBuffer->Groups().size(), groups);
    EXPECT_TRUE(Frame().windowTitle().contains(QStringLiteral(" * - ")))
        << Frame().windowTitle().toStdString();
}

TEST_F(ChartPropertySheetTest, CancelEscAndTheCloseBoxChangeNothing) {
    StartWithSample();
    const ChuniChartHeader before = Header();
    for (Dismissal way : {Dismissal::CancelButton, Dismissal::Escape, Dismissal::CloseBox}) {
        SCOPED_TRACE(DismissalName(way));
        RunSheet([&](CDialogChartProperty& sheet) {
            Type(Grid(sheet), R::Title, QStringLiteral("changed"));
            Pick(Grid(sheet), R::Difficulty, Qt::Key_Home);
            ASSERT_TRUE(sheet.SetActivePage(1));
            TypeText(sheet.CommentPage()->Edit(), QStringLiteral("a comment"));
            Dismiss(sheet, sheet.CancelButton(), way);
        });
        EXPECT_EQ(Header(), before);
        EXPECT_FALSE(Doc().IsModified());
    }
}

// Only the pages the user opened write; OK without any change still counts as a change of the chart.
TEST_F(ChartPropertySheetTest, TheCommentIsWrittenOnlyWhenItsPageWasOpened) {
    StartWithSample();
    Header().comment = u"line 1\r\nline 2\r\n";
    RunSheet([&](CDialogChartProperty& sheet) {
        EXPECT_FALSE(sheet.CommentPage()->Initialised());
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Header().comment, u"line 1\r\nline 2\r\n");
    EXPECT_TRUE(Doc().IsModified());

    RunSheet([&](CDialogChartProperty& sheet) {
        // The user clicks the page's tab.
        QTabBar* tabs = sheet.Tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
        ASSERT_EQ(sheet.GetActiveIndex(), 1);
        QPlainTextEdit* edit = sheet.CommentPage()->Edit();
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("line 1\nline 2\n"));
        QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
        TypeText(edit, QStringLiteral("line 3"));
        QTest::keyClick(edit, Qt::Key_Return);
        TypeText(edit, QStringLiteral("コメント"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Header().comment, u"line 1\r\nline 2\r\nline 3\r\nコメント");
}

TEST_F(ChartPropertySheetTest, RowsComeAndGoAsTheUserTypes) {
    StartWithSample();
    Header().exVersion = 1;
    Header().difficulty = 7; // no name of its own
    Header().designer = u"abc";
    Header().exLong = false;
    RunSheet([&](CDialogChartProperty& sheet) {
        PropertyGrid& grid = Grid(sheet);
        EXPECT_EQ(grid.ValueText(R::Difficulty), QString());
        EXPECT_FALSE(grid.IsRowVisible(R::WeAttribute));
        EXPECT_TRUE(grid.IsRowVisible(R::ChartConstant));
        EXPECT_FALSE(grid.IsRowVisible(R::ExLong));
        Type(grid, R::ExVersion, QStringLiteral("0"));
        EXPECT_TRUE(grid.IsRowVisible(R::ExLong));
        Type(grid, R::ExVersion, QStringLiteral("2"));
        EXPECT_FALSE(grid.IsRowVisible(R::ExLong));
        Type(grid, R::ExVersion, QStringLiteral("0"));
        // Merging ExTAPs marks the designer; unmerging takes the mark away again.
        Pick(grid, R::ExLong, Qt::Key_Up); // "有効"
        EXPECT_EQ(grid.ValueText(R::Designer), QStringLiteral("【Ex】abc"));
        Pick(grid, R::ExLong, Qt::Key_Down);
        EXPECT_EQ(grid.ValueText(R::Designer), QStringLiteral("abc"));
        Type(grid, R::Designer, QStringLiteral("【Ex】xyz"));
        Pick(grid, R::ExLong, Qt::Key_Up);
        EXPECT_EQ(grid.ValueText(R::Designer), QStringLiteral("【Ex】xyz"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Header().difficulty, 7);
    EXPECT_EQ(Header().exVersion, 0);
    EXPECT_TRUE(Header().exLong);
    EXPECT_EQ(Header().designer, u"【Ex】xyz");
}

// The music and picture rows suggest the files of the chart's folder, by their exact extension; what the
// user types is taken too.
TEST_F(ChartPropertySheetTest, TheChartsFolderIsSuggested) {
    TempDir folder;
    const auto chart = folder / "chart.tvxc";
    std::filesystem::copy_file(SourcePath("data/sample.tvxc"), chart);
    for (const char* name : {"cover.PNG", "jacket.png", "song.wav", "notes.txt"}) {
        folder.Write(name, "x");
    }
    std::filesystem::create_directory(folder / "clips.mp4");
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    Pump();
    RunSheet([&](CDialogChartProperty& sheet) {
        PropertyGrid& grid = Grid(sheet);
        const QStringList pictures = {QStringLiteral("clips.mp4"), QStringLiteral("jacket.png")};
        for (int row : {R::Jacket, R::Background, R::FieldBackground}) {
            EXPECT_EQ(grid.ValueIndex(row).data(PropertyGrid::OptionsRole).toStringList(), pictures) << row;
        }
        EXPECT_EQ(grid.ValueIndex(R::MusicFile).data(PropertyGrid::OptionsRole).toStringList(),
                  QStringList{QStringLiteral("song.wav")});
        grid.SetValue(R::MusicFile, QString());
        Pick(grid, R::MusicFile, Qt::Key_Down);
        EXPECT_EQ(grid.ValueText(R::MusicFile), QStringLiteral("song.wav"));
        Type(grid, R::Jacket, QStringLiteral("typed.png"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Header().musicFile, u"song.wav");
    EXPECT_EQ(Header().jacketFile, u"typed.png");
}

// Help opens the guide installed beside the program; without it the button is disabled.
TEST_F(ChartPropertySheetTest, HelpOpensTheGuideBesideTheProgram) {
    StartWithSample();
    RunSheet([&](CDialogChartProperty& sheet) {
        ASSERT_TRUE(sheet.HelpButton()->isVisible());
        EXPECT_FALSE(sheet.HelpButton()->isEnabled());
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    });
    const auto guide = programFolder / "README.md";
    std::ofstream(guide) << "# Tovalund\n";
    QTextBrowser opened; // stands in for the desktop's viewer
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "setSource");
    RunSheet([&](CDialogChartProperty& sheet) {
        EXPECT_TRUE(sheet.HelpButton()->isEnabled());
        QTest::mouseClick(sheet.HelpButton(), Qt::LeftButton);
        QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton);
    });
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(opened.source(), QUrl::fromLocalFile(PathToQString(guide)));
    EXPECT_FALSE(Doc().IsModified());
}

// Keys go to what has the focus, as the window system delivers them.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, key, modifiers);
    QCoreApplication::processEvents(); // the grid commits and closes an edit once the key is handled
}

void TypeAtFocus(QWidget& window, const QString& text) {
    for (QChar c : text) {
        TypeText(window.focusWidget() != nullptr ? window.focusWidget() : &window, QString(c));
    }
}

// The grid's row of the current index, by its row number (0 for a group or none).
int CurrentRow(PropertyGrid& grid) {
    return grid.Tree()->currentIndex().siblingAtColumn(1).data(PropertyGrid::KeyRole).toInt();
}

// The sheet as a keyboard user meets it: the grid has the focus with its first value row selected, the
// arrows walk the rows, typing or F2 edits the current row, Enter takes the typed value and stays,
// Escape drops it and stays, and Enter outside an edit is OK.
TEST_F(ChartPropertySheetTest, TheKeyboardWalksTheGridEditsItsRowsAndEndsTheSheet) {
    StartWithSample();
    Header().difficulty = 3;
    Header().mainBpm = 120.0;
    RunSheet([&](CDialogChartProperty& sheet) {
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, 5000));
        PropertyGrid& grid = Grid(sheet);
        QTreeView* tree = grid.Tree();
        EXPECT_EQ(sheet.focusWidget(), tree);
        EXPECT_EQ(CurrentRow(grid), R::SongId);
        EXPECT_TRUE(tree->selectionModel()->isSelected(grid.NameIndex(R::SongId)));

        // Down twice: the title's reading. Typing replaces its value; Enter takes it and stays.
        Press(sheet, Qt::Key_Down);
        Press(sheet, Qt::Key_Down);
        EXPECT_EQ(CurrentRow(grid), R::Sort);
        EXPECT_TRUE(tree->selectionModel()->isSelected(grid.NameIndex(R::Sort)));
        TypeAtFocus(sheet, QStringLiteral("yomi"));
        EXPECT_NE(tree->indexWidget(grid.ValueIndex(R::Sort)), nullptr) << "typing started no edit";
        Press(sheet, Qt::Key_Return);
        ASSERT_TRUE(sheet.isVisible()) << "Enter in an edit ended the sheet";
        EXPECT_EQ(grid.ValueText(R::Sort), QStringLiteral("yomi"));
        EXPECT_EQ(tree->indexWidget(grid.ValueIndex(R::Sort)), nullptr);
        EXPECT_EQ(sheet.focusWidget(), tree);

        // F2 edits too; Escape leaves the value as it was and the sheet open.
        Press(sheet, Qt::Key_F2);
        EXPECT_NE(tree->indexWidget(grid.ValueIndex(R::Sort)), nullptr) << "F2 started no edit";
        TypeAtFocus(sheet, QStringLiteral("dropped"));
        Press(sheet, Qt::Key_Escape);
        ASSERT_TRUE(sheet.isVisible()) << "Escape in an edit ended the sheet";
        EXPECT_EQ(grid.ValueText(R::Sort), QStringLiteral("yomi"));
        EXPECT_EQ(sheet.focusWidget(), tree);

        // Down to a number (past the group's row and the hidden WE attribute), F2 and a new one.
        while (CurrentRow(grid) != R::MainBpm && CurrentRow(grid) != R::ExVersion) {
            Press(sheet, Qt::Key_Down);
        }
        EXPECT_EQ(CurrentRow(grid), R::MainBpm);
        Press(sheet, Qt::Key_F2);
        TypeAtFocus(sheet, QStringLiteral("150.5"));
        Press(sheet, Qt::Key_Return);
        ASSERT_TRUE(sheet.isVisible());
        EXPECT_EQ(grid.ValueText(R::MainBpm), QStringLiteral("150.5"));

        // Up to the difficulty, a list of fixed names: a letter picks the name it begins with.
        while (CurrentRow(grid) != R::Difficulty && CurrentRow(grid) != R::SongId) {
            Press(sheet, Qt::Key_Up);
        }
        EXPECT_EQ(CurrentRow(grid), R::Difficulty);
        TypeAtFocus(sheet, QStringLiteral("E"));
        Press(sheet, Qt::Key_Return);
        ASSERT_TRUE(sheet.isVisible());
        EXPECT_EQ(grid.ValueText(R::Difficulty), QStringLiteral("EXPERT"));
        EXPECT_EQ(sheet.focusWidget(), tree);

        // Alt+Down opens its list; a choice there ends the edit at once.
        Press(sheet, Qt::Key_F2);
        auto* combo = qobject_cast<QComboBox*>(tree->indexWidget(grid.ValueIndex(R::Difficulty)));
        ASSERT_NE(combo, nullptr);
        Press(sheet, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(combo->view()->isVisible()) << "the list did not open";
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_TRUE(sheet.isVisible());
        EXPECT_EQ(grid.ValueText(R::Difficulty), QStringLiteral("MASTER"));
        EXPECT_EQ(tree->indexWidget(grid.ValueIndex(R::Difficulty)), nullptr)
            << "the choice left the edit open";

        // Enter outside an edit: OK.
        Press(sheet, Qt::Key_Return);
        EXPECT_FALSE(sheet.isVisible()) << "Enter on the grid did not end the sheet";
    });
    EXPECT_EQ(Header().sortName, u"yomi");
    EXPECT_EQ(Header().mainBpm, 150.5);
    EXPECT_EQ(Header().difficulty, 3);
    EXPECT_TRUE(Doc().IsModified());
}

// Tab and Shift+Tab go from control to control, also out of an edit, which takes its value; Escape
// outside an edit cancels. The sheet opened again starts as the first time did.
TEST_F(ChartPropertySheetTest, TabLeavesAnEditWithItsValueAndEscapeCancelsTheSheet) {
    StartWithSample();
    const ChuniChartHeader before = Header();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        RunSheet([&](CDialogChartProperty& sheet) {
            sheet.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, 5000));
            PropertyGrid& grid = Grid(sheet);
            QTreeView* tree = grid.Tree();
            ASSERT_EQ(sheet.focusWidget(), tree);
            EXPECT_EQ(CurrentRow(grid), R::SongId);
            TypeAtFocus(sheet, QStringLiteral("id"));
            Press(sheet, Qt::Key_Tab);
            EXPECT_EQ(grid.ValueText(R::SongId), QStringLiteral("id"));
            EXPECT_EQ(tree->indexWidget(grid.ValueIndex(R::SongId)), nullptr) << "Tab left the edit open";
            EXPECT_NE(sheet.focusWidget(), tree);
            EXPECT_NE(sheet.focusWidget(), nullptr);
            EXPECT_FALSE(tree->isAncestorOf(sheet.focusWidget())) << "Tab stayed in the grid";
            Press(sheet, Qt::Key_Backtab);
            EXPECT_EQ(sheet.focusWidget(), tree);
            TypeAtFocus(sheet, QStringLiteral("x"));
            Press(sheet, Qt::Key_Backtab);
            EXPECT_EQ(grid.ValueText(R::SongId), QStringLiteral("x"));
            EXPECT_FALSE(tree->isAncestorOf(sheet.focusWidget()));
            EXPECT_NE(sheet.focusWidget(), tree);
            Press(sheet, Qt::Key_Escape);
            EXPECT_FALSE(sheet.isVisible()) << "Escape did not cancel the sheet";
        });
        EXPECT_EQ(Header(), before);
        EXPECT_FALSE(Doc().IsModified());
    }
}

// At the sheet's first size the name column shows every name whole, the hidden rows' too, in either
// language, and the values keep room beside it.
TEST_F(ChartPropertySheetTest, TheNameColumnFitsTheLongestNameInBothLanguages) {
    for (const char* language : {"ja_JP", "en_US"}) {
        SCOPED_TRACE(language);
        InstallEnglishModule();
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << language << "\n";
        StartWithSample();
        ASSERT_EQ(WideToUtf8(app->LanguageCode()), language);
        RunSheet([&](CDialogChartProperty& sheet) {
            PropertyGrid& grid = Grid(sheet);
            QTreeView* tree = grid.Tree();
            const QFontMetrics metrics(tree->font());
            const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
            int longest = 0;
            QString longestName;
            for (int row = R::SongId; row <= R::ExVersion; ++row) {
                const QModelIndex name = grid.NameIndex(row);
                int depth = 1;
                for (QModelIndex parent = name.parent(); parent.isValid(); parent = parent.parent()) {
                    ++depth;
                }
                const QString text = name.data().toString();
                const int needed = tree->indentation() * depth + metrics.horizontalAdvance(text) + 2 * margin;
                EXPECT_LE(needed, tree->columnWidth(0)) << text.toStdString() << " is cut";
                if (needed > longest) {
                    longest = needed;
                    longestName = text;
                }
            }
            EXPECT_GE(tree->viewport()->width() - tree->columnWidth(0), tree->viewport()->width() / 3)
                << "the values lost their room to " << longestName.toStdString();
            QTest::keyClick(&sheet, Qt::Key_Escape);
        });
        Quit();
    }
}

// The grid's description area tells what the current row is.
TEST_F(ChartPropertySheetTest, TheDescriptionFollowsTheCurrentRow) {
    StartWithSample();
    RunSheet([&](CDialogChartProperty& sheet) {
        PropertyGrid& grid = Grid(sheet);
        grid.Tree()->setCurrentIndex(grid.NameIndex(R::SongId));
        EXPECT_TRUE(grid.Description()->text().contains(QStringLiteral("楽曲を識別する為の ID。")));
        grid.Tree()->setCurrentIndex(grid.NameIndex(R::ExVersion));
        EXPECT_TRUE(grid.Description()->text().contains(QStringLiteral("EXVER")));
        QTest::keyClick(&sheet, Qt::Key_Escape);
    });
}

TEST_F(ChartPropertySheetTest, TheCommandWaitsWhilePlaying) {
    StartWithSample();
    S().playing = true;
    EXPECT_FALSE(app->QueryCommandState(CommandId::ChartProperties).enabled);
    S().playing = false;
    EXPECT_TRUE(app->QueryCommandState(CommandId::ChartProperties).enabled);
}

} // namespace
