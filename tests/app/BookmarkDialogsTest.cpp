// The bookmark form and the bookmark list, running modally in the application: the list edits the
// chart's bookmarks at once (not undoably), moves the view's cursor to the selected bookmark while it
// is open, and inserts nothing when no identifier can be made for a new bookmark.

#include "app/DarkPalette.h"
#include "app/dialogs/CColorButton.h"
#include "app/dialogs/CDialogEditBookmarks.h"
#include "app/dialogs/CDialogInsertBookmark.h"
#include "base/Guid.h"
#include "editor/NewBookmark.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"

#include <QColorDialog>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// GUIDs 01 00 .. 00, 02 00 .. 00, ... in turn; or none at all.
class CountingGuids {
public:
    explicit CountingGuids(bool fail = false)
        : scope_([this, fail](GuidBytes& out) {
              ++calls;
              if (fail) {
                  return false;
              }
              out = GuidBytes{};
              out[0] = static_cast<uint8_t>(calls);
              return true;
          }) {}
    int calls = 0;

private:
    ScopedGuidSource scope_;
};

ChuniChartBookmark Mark(uint8_t id, int32_t tick, std::u16string caption) {
    ChuniChartBookmark b;
    b.id[15] = id;
    b.tick = tick;
    b.caption = std::move(caption);
    b.colour = {10, 20, 30, 255};
    return b;
}

class BookmarkDialogsTest : public AppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override {
        answers = {DialogResult::No}; // a changed chart is not saved
        Quit();
    }

    ChuniChartBookmarkList& Bookmarks() { return Doc().chart->bookmarks; }
    // Three bookmarks straight into a saved-looking chart.
    void Seed() {
        Bookmarks() = {Mark(1, 0, u"イントロ"), Mark(2, 2400, u"Aメロ"), Mark(3, 7680, u"サビ")};
        Doc().SetModifiedFlag(false);
    }

    // Runs the list on the application's document and view.
    void RunList() {
        CDialogEditBookmarks list(*app, &Doc(), &View());
        list.DoModal();
    }

    static void ClickRow(CDialogEditBookmarks& list, int row) {
        QTreeView* view = list.List();
        const QRect rect = view->visualRect(list.Model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    static QStringList Rows(CDialogEditBookmarks& list) {
        QStringList rows;
        for (int r = 0; r < list.Model()->rowCount(); ++r) {
            rows << list.Model()->index(r, 0).data().toString() + " | " +
                        list.Model()->index(r, 1).data().toString();
        }
        return rows;
    }
    static void TypeName(CDialogInsertBookmark& form, const QString& name) {
        QTest::keyClick(form.NameEdit(), Qt::Key_A, Qt::ControlModifier);
        TypeText(form.NameEdit(), name);
    }
};

TEST_F(BookmarkDialogsTest, TheFormShowsThePositionAndTakesTheNameAndAPaletteColour) {
    Doc().chart->bpmEvents.front()->bpm = 150.0;
    ChuniChartBookmark record = MakeNewBookmark(*Doc().chart, 2400);
    const ChuniChartBookmark before = record;
    QString position;
    QString name;
    QString caption;
    QString okText;
    bool positionReadOnly = false;
    ModalScript script;
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        position = form.PositionEdit()->text();
        positionReadOnly = form.PositionEdit()->isReadOnly();
        name = form.NameEdit()->text();
        caption = form.windowTitle();
        okText = form.OkButton()->text();
        TypeName(form, QStringLiteral("間奏"));
        QTest::mouseClick(form.ColorButton(), Qt::LeftButton);
        ASSERT_NE(form.ColorButton()->Palette(), nullptr);
        QTest::mouseClick(form.ColorButton()->PaletteCell(5), Qt::LeftButton);
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(Doc().Services().valueDialogs->AskBookmark(record, *Doc().chart, false));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(position, QStringLiteral("2' 480"));
    EXPECT_TRUE(positionReadOnly);
    EXPECT_EQ(name, QStringLiteral("#1 | 2' 480 (2.000000 s)"));
    EXPECT_EQ(caption, QStringLiteral("栞の挿入"));
    EXPECT_EQ(okText, QStringLiteral("挿入"));
    EXPECT_EQ(record.caption, u"間奏");
    EXPECT_EQ(record.colour, (std::array<uint8_t, 4>{237, 28, 36, 255}));
    EXPECT_EQ(record.id, before.id);
    EXPECT_EQ(record.tick, before.tick);
}

TEST_F(BookmarkDialogsTest, TheEditFormTakesAnyColourFromTheColourDialog) {
    ChuniChartBookmark record = Mark(9, 960, u"旧名");
    QString caption;
    QString okText;
    QColor shownColour;
    ModalScript script;
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        caption = form.windowTitle();
        okText = form.OkButton()->text();
        shownColour = form.ColorButton()->Color();
        TypeName(form, QStringLiteral("新名"));
        QTest::mouseClick(form.ColorButton(), Qt::LeftButton);
        ASSERT_NE(form.ColorButton()->Palette(), nullptr);
        // The palette's last button opens the full colour dialog (answered by the next step).
        QTest::mouseClick(form.ColorButton()->OtherColorsButton(), Qt::LeftButton);
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    });
    script.Then<QColorDialog>([&](QColorDialog& colours) {
        colours.setCurrentColor(QColor(1, 2, 3));
        colours.accept();
    });
    ASSERT_TRUE(Doc().Services().valueDialogs->AskBookmark(record, *Doc().chart, true));
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(caption, QStringLiteral("栞の編集"));
    EXPECT_EQ(okText, QStringLiteral("確定"));
    EXPECT_EQ(shownColour, QColor(10, 20, 30));
    EXPECT_EQ(record.caption, u"新名");
    EXPECT_EQ(record.colour, (std::array<uint8_t, 4>{1, 2, 3, 255}));
    EXPECT_EQ(record.tick, 960);
    EXPECT_EQ(record.id[15], 9);
}

TEST_F(BookmarkDialogsTest, CancellingTheFormLeavesTheRecordAsItWas) {
    for (auto how :
         {ModalScript::Dismiss::CancelButton, ModalScript::Dismiss::Escape, ModalScript::Dismiss::CloseBox}) {
        SCOPED_TRACE(ModalScript::Name(how));
        ChuniChartBookmark record = Mark(4, 480, u"そのまま");
        const ChuniChartBookmark before = record;
        ModalScript script;
        script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
            TypeName(form, QStringLiteral("変えた"));
            QTest::mouseClick(form.ColorButton(), Qt::LeftButton);
            QTest::mouseClick(form.ColorButton()->PaletteCell(0), Qt::LeftButton);
            ModalScript::DismissDialog(form, how, form.CancelButton());
        });
        EXPECT_FALSE(Doc().Services().valueDialogs->AskBookmark(record, *Doc().chart, false));
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(record, before);
    }
}

TEST_F(BookmarkDialogsTest, TheListShowsPositionsAndNamesAndMovesTheCursorToTheSelectedBookmark) {
    Seed();
    QStringList rows;
    QStringList headers;
    std::vector<int32_t> cursors;
    bool editEnabledAtFirst = true;
    bool editEnabledAfter = false;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        rows = Rows(list);
        headers << list.Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()
                << list.Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(list.List()->header()->sectionSize(0), 120);
        EXPECT_EQ(list.List()->header()->sectionSize(1), 300);
        editEnabledAtFirst = list.EditButton()->isEnabled() || list.DeleteButton()->isEnabled();
        for (int row : {2, 1, 0}) {
            ClickRow(list, row);
            // The view follows while the list is open.
            cursors.push_back(S().cursorTick);
        }
        editEnabledAfter = list.EditButton()->isEnabled() && list.DeleteButton()->isEnabled();
        QTest::keyClick(list.List(), Qt::Key_Down);
        cursors.push_back(S().cursorTick);
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(rows, (QStringList{"1' 0 | イントロ", "2' 480 | Aメロ", "5' 0 | サビ"}));
    EXPECT_EQ(headers, (QStringList{"位置", "名前"}));
    EXPECT_FALSE(editEnabledAtFirst);
    EXPECT_TRUE(editEnabledAfter);
    EXPECT_EQ(cursors, (std::vector<int32_t>{7680, 2400, 0, 2400}));
    // Looking changes nothing.
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Bookmarks().size(), 3u);
}

// Keys go to what has the focus, as the window system delivers them.
void Press(QWidget& window, Qt::Key key) {
    QTest::keyClick(window.focusWidget() != nullptr ? window.focusWidget() : &window, key);
}

// The push buttons of the window drawn as emphasised: with the default's rings, or with the lighter face
// of a button under the pointer.
std::vector<QPushButton*> Emphasised(QWidget& window) {
    std::vector<QPushButton*> found;
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->window() != &window || !button->isVisible()) {
            continue;
        }
        const QImage image = button->grab().toImage();
        const int middle = image.height() / 2;
        const bool ringed = image.pixelColor(0, middle) == DarkQColor(DarkColorFocus);
        const bool lighter = image.pixelColor(3, 3) == DarkQColor(DarkColorFaceHot);
        if (ringed || lighter) {
            found.push_back(button);
        }
    }
    return found;
}

// How many pixels of a row's second line from the top are drawn in the text colour: the focus mark's
// dots (the text itself stays below that line).
int FocusMarkDots(QTreeView& view, int row) {
    const QImage image = view.viewport()->grab().toImage();
    const QModelIndex index = view.model()->index(row, 0);
    const QRect rect = view.visualRect(index).united(view.visualRect(index.siblingAtColumn(1)));
    int dots = 0;
    for (int x = rect.left(); x <= rect.right() && x < image.width(); ++x) {
        dots += image.pixelColor(x, rect.top() + 1) == DarkQColor(DarkColorText) ? 1 : 0;
    }
    return dots;
}

// The list as a keyboard user meets it: it has the focus, its first row carries the focus mark, Down
// selects that row (Edit and Delete come on, the view's cursor goes there) and then the next ones; only
// Close, the default, looks emphasised; Enter on the list closes it.
TEST_F(BookmarkDialogsTest, DownSelectsTheFirstRowUnderTheFocusMarkAndOnlyCloseLooksLikeTheDefault) {
    Seed();
    S().cursorTick = 960;
    struct Step {
        int selected;
        bool buttons;
        int32_t cursor;
    };
    std::vector<Step> steps;
    bool closedByEnter = false;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list, 5000));
        QTreeView* view = list.List();
        ASSERT_EQ(list.focusWidget(), view);
        EXPECT_EQ(view->currentIndex().row(), 0);
        EXPECT_GT(FocusMarkDots(*view, 0), view->viewport()->width() / 4) << "no focus mark";
        EXPECT_EQ(FocusMarkDots(*view, 1), 0);
        EXPECT_EQ(Emphasised(list), std::vector<QPushButton*>{list.CloseButton()});
        auto note = [&] {
            steps.push_back({list.SelectedRow(),
                             list.EditButton()->isEnabled() && list.DeleteButton()->isEnabled(),
                             S().cursorTick});
        };
        note();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            Press(list, key);
            note();
        }
        EXPECT_GT(FocusMarkDots(*view, 1), view->viewport()->width() / 4);
        EXPECT_EQ(Emphasised(list), std::vector<QPushButton*>{list.CloseButton()});
        // Tab takes the focus, and the mark, to the buttons; Shift+Tab brings both back.
        Press(list, Qt::Key_Tab);
        EXPECT_NE(list.focusWidget(), view);
        EXPECT_EQ(FocusMarkDots(*view, 1), 0);
        QTest::keyClick(list.focusWidget(), Qt::Key_Backtab);
        ASSERT_EQ(list.focusWidget(), view);
        EXPECT_GT(FocusMarkDots(*view, 1), 0);
        Press(list, Qt::Key_Return);
        closedByEnter = !list.isVisible();
        if (!closedByEnter) {
            list.reject();
        }
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    ASSERT_EQ(steps.size(), 6u);
    const Step expected[] = {{-1, false, 960}, {0, true, 0},    {1, true, 2400},
                             {2, true, 7680},  {2, true, 7680}, {1, true, 2400}};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].selected, expected[i].selected);
        EXPECT_EQ(steps[i].buttons, expected[i].buttons);
        EXPECT_EQ(steps[i].cursor, expected[i].cursor);
    }
    EXPECT_TRUE(closedByEnter);
    EXPECT_FALSE(Doc().IsModified());
}

// An empty list has the focus too: the arrows change nothing, Edit and Delete stay off, Tab reaches
// Insert, whose Enter opens the form; Escape there and in the list closes each.
TEST_F(BookmarkDialogsTest, TheKeysOnAnEmptyListChangeNothingAndReachInsert) {
    bool formOpened = false;
    bool listClosed = false;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        list.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&list, 5000));
        ASSERT_EQ(list.focusWidget(), list.List());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Space, Qt::Key_Home}) {
            Press(list, key);
        }
        EXPECT_EQ(list.SelectedRow(), -1);
        EXPECT_FALSE(list.EditButton()->isEnabled());
        EXPECT_FALSE(list.DeleteButton()->isEnabled());
        EXPECT_EQ(Emphasised(list), std::vector<QPushButton*>{list.CloseButton()});
        Press(list, Qt::Key_Tab);
        ASSERT_EQ(list.focusWidget(), list.InsertButton());
        EXPECT_EQ(Emphasised(list), std::vector<QPushButton*>{list.InsertButton()});
        Press(list, Qt::Key_Return); // the form (next step), answered with Escape
        EXPECT_TRUE(list.isVisible());
        EXPECT_TRUE(Bookmarks().empty());
        Press(list, Qt::Key_Escape);
        listClosed = !list.isVisible();
    });
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        formOpened = true;
        Press(form, Qt::Key_Escape);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    EXPECT_TRUE(formOpened);
    EXPECT_TRUE(listClosed);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(BookmarkDialogsTest, InsertAddsABookmarkAtTheCursorWithANewIdentifierNotUndoably) {
    S().cursorTick = 4320; // 3' 480
    CountingGuids guids;
    QStringList rows;
    bool editEnabled = true;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        editEnabled = list.EditButton()->isEnabled();
        QTest::mouseClick(list.InsertButton(), Qt::LeftButton); // runs the form (next step)
        rows = Rows(list);
        QTest::keyClick(list.List(), Qt::Key_Escape);
    });
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        EXPECT_EQ(form.PositionEdit()->text(), QStringLiteral("3' 480"));
        EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("#1 | 3' 480 (4.500000 s)"));
        TypeName(form, QStringLiteral("ブレイク"));
        QTest::keyClick(form.NameEdit(), Qt::Key_Return);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(editEnabled); // an empty list: nothing to edit, Insert works
    EXPECT_EQ(rows, (QStringList{"3' 480 | ブレイク"}));
    ASSERT_EQ(Bookmarks().size(), 1u);
    EXPECT_EQ(Bookmarks()[0].tick, 4320);
    EXPECT_EQ(Bookmarks()[0].caption, u"ブレイク");
    EXPECT_EQ(GuidToHexString(Bookmarks()[0].id), u"01000000000000000000000000000000");
    EXPECT_EQ(guids.calls, 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());
}

TEST_F(BookmarkDialogsTest, WithoutAnIdentifierNothingIsInsertedAndTheUserIsTold) {
    CountingGuids failing(true);
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        QTest::mouseClick(list.InsertButton(), Qt::LeftButton);
        QTest::mouseClick(list.InsertButton(), Qt::LeftButton);
        EXPECT_EQ(list.Model()->rowCount(), 0);
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    for (int i = 0; i < 2; ++i) {
        script.Then<CDialogInsertBookmark>(
            [&](CDialogInsertBookmark& form) { QTest::mouseClick(form.OkButton(), Qt::LeftButton); });
    }
    RunList();
    ASSERT_TRUE(script.Finished());
    EXPECT_TRUE(Bookmarks().empty());
    EXPECT_EQ(failing.calls, 2);
    EXPECT_FALSE(Doc().IsModified());
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].content, app->GetResString(StringId::BookmarkIdFailed));
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
}

TEST_F(BookmarkDialogsTest, CancellingTheInsertFormMakesNoBookmarkAndUsesNoIdentifier) {
    CountingGuids guids;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        QTest::mouseClick(list.InsertButton(), Qt::LeftButton);
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        TypeName(form, QStringLiteral("やめる"));
        ModalScript::DismissDialog(form, ModalScript::Dismiss::CloseBox, nullptr);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    EXPECT_TRUE(Bookmarks().empty());
    EXPECT_EQ(guids.calls, 0);
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(BookmarkDialogsTest, EditChangesOnlyTheNameAndColour) {
    Seed();
    QStringList rows;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        ClickRow(list, 1);
        QTest::mouseClick(list.EditButton(), Qt::LeftButton);
        rows = Rows(list);
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("栞の編集"));
        EXPECT_EQ(form.NameEdit()->text(), QStringLiteral("Aメロ"));
        TypeName(form, QStringLiteral("Bメロ"));
        QTest::mouseClick(form.ColorButton(), Qt::LeftButton);
        QTest::mouseClick(form.ColorButton()->PaletteCell(9), Qt::LeftButton);
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(rows, (QStringList{"1' 0 | イントロ", "2' 480 | Bメロ", "5' 0 | サビ"}));
    ASSERT_EQ(Bookmarks().size(), 3u);
    EXPECT_EQ(Bookmarks()[1].caption, u"Bメロ");
    EXPECT_EQ(Bookmarks()[1].colour, (std::array<uint8_t, 4>{0, 162, 232, 255}));
    EXPECT_EQ(Bookmarks()[1].tick, 2400);
    EXPECT_EQ(Bookmarks()[1].id[15], 2);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());
}

TEST_F(BookmarkDialogsTest, DeleteAsksFirstAndSelectsWhatComesInstead) {
    Seed();
    answers = {DialogResult::No, DialogResult::Yes, DialogResult::Yes, DialogResult::Yes};
    struct Seen {
        QStringList rows;
        int selected = -1;
        bool buttons = false;
        int32_t cursor = 0;
    };
    std::vector<Seen> seen;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        auto note = [&] {
            seen.push_back({Rows(list), list.SelectedRow(),
                            list.EditButton()->isEnabled() && list.DeleteButton()->isEnabled(),
                            S().cursorTick});
        };
        ClickRow(list, 2);
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton); // No
        note();
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton); // Yes: the last row goes
        note();
        ClickRow(list, 0);
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton); // Yes: the first row goes
        note();
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton); // Yes: the only one goes
        note();
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].rows.size(), 3);
    // The deleted row was the last: the new last row is selected and the cursor goes to it.
    EXPECT_EQ(seen[1].rows, (QStringList{"1' 0 | イントロ", "2' 480 | Aメロ"}));
    EXPECT_EQ(seen[1].selected, 1);
    EXPECT_EQ(seen[1].cursor, 2400);
    EXPECT_TRUE(seen[1].buttons);
    // The first row went: the row that took its place is selected.
    EXPECT_EQ(seen[2].rows, (QStringList{"2' 480 | Aメロ"}));
    EXPECT_EQ(seen[2].selected, 0);
    EXPECT_TRUE(seen[2].buttons);
    // None left: Edit and Delete are disabled again.
    EXPECT_TRUE(seen[3].rows.isEmpty());
    EXPECT_FALSE(seen[3].buttons);
    EXPECT_TRUE(Bookmarks().empty());
    // The question: the name as main instruction, then whether to delete, Yes and No, warning icon.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].instruction, u"サビ");
    EXPECT_EQ(boxes[0].content, u"削除しますか?");
    EXPECT_EQ(boxes[0].ids, (std::vector<int32_t>{DialogResult::Yes, DialogResult::No}));
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(boxes[2].instruction, u"イントロ");
    EXPECT_TRUE(Doc().IsModified());
}

// Where the list selects a row itself (after a delete, an insert, an edit that sorts the list again), that
// row is also the current one: the focus mark stands on it and the arrows step from it. The row is the one
// the list selected before: the new last row after the last went, else the same row number. Two
// bookmarks of one identifier (a file may hold them) make an edit sort the list again.
TEST_F(BookmarkDialogsTest, TheRowTheListSelectsIsTheOneTheArrowsStepFrom) {
    Bookmarks() = {Mark(1, 0, u"A"), Mark(2, 1920, u"B"), Mark(3, 3840, u"C"), Mark(1, 5760, u"D"),
                   Mark(5, 7680, u"E")};
    Doc().SetModifiedFlag(false);
    answers = {DialogResult::Yes, DialogResult::Yes};
    CountingGuids guids;
    struct Seen {
        const char* after;
        QStringList rows;
        int selected;
        int current;
        int afterUp;
        int afterDown;
        int32_t cursor;
    };
    std::vector<Seen> seen;
    ModalScript script;
    script.Then<CDialogEditBookmarks>([&](CDialogEditBookmarks& list) {
        auto note = [&](const char* after) {
            Seen s{after, Rows(list), list.SelectedRow(), list.List()->currentIndex().row(),
                   -1,    -1,         S().cursorTick};
            QTest::keyClick(list.List(), Qt::Key_Up);
            s.afterUp = list.SelectedRow();
            QTest::keyClick(list.List(), Qt::Key_Down);
            s.afterDown = list.SelectedRow();
            seen.push_back(s);
        };
        ClickRow(list, 4);
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton); // the last row goes
        note("the last row deleted");
        ClickRow(list, 1);
        QTest::mouseClick(list.DeleteButton(), Qt::LeftButton); // a middle row goes
        note("a middle row deleted");
        S().cursorTick = 960;
        QTest::mouseClick(list.InsertButton(), Qt::LeftButton); // a new row before the selected one
        note("a bookmark inserted");
        ClickRow(list, 3);
        QTest::mouseClick(list.EditButton(), Qt::LeftButton); // sorts the list again
        note("an edit that sorts again");
        QTest::mouseClick(list.CloseButton(), Qt::LeftButton);
    });
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        TypeName(form, QStringLiteral("N"));
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    });
    script.Then<CDialogInsertBookmark>([&](CDialogInsertBookmark& form) {
        TypeName(form, QStringLiteral("D2"));
        QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    });
    RunList();
    ASSERT_TRUE(script.Finished());
    const Seen expected[] = {
        {"the last row deleted", {"1' 0 | A", "2' 0 | B", "3' 0 | C", "4' 0 | D"}, 3, 3, 2, 3, 5760},
        {"a middle row deleted", {"1' 0 | A", "3' 0 | C", "4' 0 | D"}, 1, 1, 0, 1, 1920},
        {"a bookmark inserted", {"1' 0 | A", "1' 960 | N", "3' 0 | C", "4' 0 | D"}, 1, 1, 0, 1, 960},
        {"an edit that sorts again", {"1' 960 | N", "3' 0 | C", "4' 0 | D2", "4' 0 | D"}, 3, 3, 2, 3, 5760},
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(expected[i].after);
        EXPECT_EQ(seen[i].rows, expected[i].rows);
        EXPECT_EQ(seen[i].selected, expected[i].selected);
        EXPECT_EQ(seen[i].current, expected[i].current);
        EXPECT_EQ(seen[i].afterUp, expected[i].afterUp);
        EXPECT_EQ(seen[i].afterDown, expected[i].afterDown);
        EXPECT_EQ(seen[i].cursor, expected[i].cursor);
    }
}

} // namespace
