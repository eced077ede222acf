// The editor under a real window manager: openbox on an Xvfb of the test's own, 1366 by 768 pixels, with
// margins that keep the work area off the screen's top and bottom edges (as a panel does). What the
// window manager is asked for and where it puts the windows is read back from the X server (xprop,
// xwininfo): every message box asks for no frame, as the main window does, and stands centred on its
// owner; floating panes the user placed come back exactly where they were left; a pane shown later is
// not hidden under one the program placed; a pane the window manager let go is shown again; a first
// start fits the work area. Skipped, with the reason, where Xvfb, xdotool, openbox or the X utilities are
// missing.

#include "tests/app/LayoutXvfbFixture.h"

#include "app/CTovalundMessageBox.h"
#include "app/dialogs/CColorButton.h"
#include "app/dialogs/CDialogEditBookmarks.h"
#include "app/dialogs/CDialogInsertBookmark.h"
#include "resource/CommandIds.h"
#include "tests/app/ModalDriver.h"

#include <QFrame>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kTopMargin = 24;
constexpr int kBottomMargin = 16;
const QRect kWorkArea(0, kTopMargin, kScreenWidth, kScreenHeight - kTopMargin - kBottomMargin);

constexpr char kOpenboxConfig[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>24</top><bottom>16</bottom><left>0</left><right>0</right></margins>
  <desktops><number>1</number></desktops>
</openbox_config>
)";

class WindowManagerXvfbTest : public LayoutXvfbFixture {
protected:
    static void SetUpTestSuite() {
        StartSession("app_wm_xvfb_tests", kScreenWidth, kScreenHeight, kOpenboxConfig);
    }

    // The window's rectangle as the X server has it, once it is mapped.
    static XvfbSession::ServerWindow OnServer(QWidget* window) {
        XvfbSession::ServerWindow found;
        WaitFor([&] {
            found = XvfbSession::Window(window->winId());
            return found.viewable;
        });
        return found;
    }
    void StartIn(const char* language) {
        InstallEnglishModule();
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << language << "\n";
        ASSERT_TRUE(StartShown());
    }
    // The window at a place wholly inside the work area.
    void PlaceWindow(const QRect& place) {
        Frame().setGeometry(place);
        ASSERT_TRUE(WaitFor([&] { return Frame().geometry() == place; })) << Frame().geometry().y();
        Settle();
    }
};

// With no place kept, the first window is 800 pixels wide and as high as the work area lets it be, all of
// it in the work area, its status bar too.
TEST_F(WindowManagerXvfbTest, AFirstStartFitsTheWorkArea) {
    ASSERT_TRUE(StartShown());
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kWorkArea)
        << "the work area is not known";
    const XvfbSession::ServerWindow window = OnServer(&Frame());
    EXPECT_TRUE(kWorkArea.contains(window.rect)) << window.rect.x() << "," << window.rect.y() << " "
                                                 << window.rect.width() << "x" << window.rect.height();
    EXPECT_EQ(window.rect.size(), QSize(800, kWorkArea.height()));
    EXPECT_TRUE(kWorkArea.contains(GlobalRect(Frame().statusBar())));
}

// Every kind of box, in both languages: its window asks the window manager for what the main window asks
// (no title bar, no border), and it stands centred on its owner within a few pixels.
TEST_F(WindowManagerXvfbTest, EveryBoxAsksForNoFrameAndStandsCentredOnItsOwner) {
    for (const char* language : {"ja_JP", "en_US"}) {
        SCOPED_TRACE(language);
        StartIn(language);
        PlaceWindow(QRect(120, 70, 900, 620));
        const XvfbSession::ServerWindow owner = OnServer(&Frame());
        const QString ownerHints = XvfbSession::Property(Frame().winId(), "_MOTIF_WM_HINTS");
        ASSERT_FALSE(ownerHints.isEmpty());
        const struct {
            uint32_t type;
            const char* name;
        } cases[] = {
            {0x40, "OK, information"},
            {0x4, "Yes and No, no close button"},
            {0x80000031, "OK and Cancel, two parts, error"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QString hints;
            XvfbSession::ServerWindow box;
            QWidget* shownOver = nullptr;
            app->messageBoxPresenter = [&](CTovalundMessageBox& shown) {
                QTimer::singleShot(0, &shown, [&] {
                    box = OnServer(&shown);
                    Settle(); // where the window manager finally puts it
                    box = XvfbSession::Window(shown.winId());
                    hints = XvfbSession::Property(shown.winId(), "_MOTIF_WM_HINTS");
                    shownOver = shown.parentWidget();
                    shown.reject();
                });
                return shown.ShowModal(shown.parentWidget());
            };
            app->DoMessageBox(u"Tovalund\n本文 text", c.type);
            EXPECT_EQ(shownOver, &Frame());
            ASSERT_TRUE(box.viewable);
            EXPECT_EQ(hints.toStdString(), ownerHints.toStdString());
            EXPECT_LE(std::abs(box.rect.center().x() - owner.rect.center().x()), 3)
                << box.rect.x() << " " << box.rect.width() << " over " << owner.rect.x();
            EXPECT_LE(std::abs(box.rect.center().y() - owner.rect.center().y()), 3)
                << box.rect.y() << " " << box.rect.height() << " over " << owner.rect.y();
        }
        Quit();
    }
}

// A dialog stands centred on the window it was opened from, as the window manager has them: the bookmark
// list on the main window, and the bookmark form, opened from the list's Insert button, on the list. Each
// time, in two places of the main window: the window manager may let the program believe a window it
// frames stands at the screen's corner, and neither the form's place nor what opens from a dialog (the
// form's colour palette, under its button) may follow that word.
TEST_F(WindowManagerXvfbTest, ADialogOpenedFromADialogStandsCentredOnIt) {
    ASSERT_TRUE(StartShown());
    auto text = [](const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    };
    auto expectCentred = [&](const XvfbSession::ServerWindow& shown, const XvfbSession::ServerWindow& owner,
                             const char* name) {
        ASSERT_TRUE(shown.viewable) << name;
        EXPECT_LE(std::abs(shown.rect.center().x() - owner.rect.center().x()), 3)
            << name << " at " << text(shown.rect) << " over " << text(owner.rect);
        EXPECT_LE(std::abs(shown.rect.center().y() - owner.rect.center().y()), 3)
            << name << " at " << text(shown.rect) << " over " << text(owner.rect);
    };
    for (const QRect& place : {QRect(120, 70, 900, 620), QRect(400, 40, 900, 700)}) {
        PlaceWindow(place);
        const XvfbSession::ServerWindow frame = OnServer(&Frame());
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE("main window at " + text(place) + ", round " + std::to_string(round));
            ModalWatchdog watchdog(20000);
            XvfbSession::ServerWindow list;
            XvfbSession::ServerWindow form;
            QRect listMapped;
            QRect formMapped;
            XvfbSession::ServerWindow palette;
            QPoint underButton;
            WhenModal<CDialogEditBookmarks>([&](CDialogEditBookmarks& dialog) {
                OnServer(&dialog);
                Settle(); // where the window manager finally puts it
                list = XvfbSession::Window(dialog.winId());
                listMapped = GlobalRect(&dialog);
                WhenModal<CDialogInsertBookmark>([&](CDialogInsertBookmark& shown) {
                    OnServer(&shown);
                    Settle();
                    form = XvfbSession::Window(shown.winId());
                    formMapped = GlobalRect(&shown);
                    CColorButton* colour = shown.ColorButton();
                    QTest::mouseClick(colour, Qt::LeftButton);
                    if (QFrame* opened = colour->Palette()) {
                        palette = OnServer(opened);
                        underButton =
                            form.rect.topLeft() + colour->mapTo(&shown, QPoint(0, colour->height()));
                        opened->close();
                    }
                    shown.reject();
                });
                QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
                dialog.reject();
            });
            Frame().Action(CommandId::EditBookmarks)->trigger();
            expectCentred(list, frame, "the bookmark list");
            EXPECT_EQ(text(listMapped), text(list.rect)) << "where the program has the list";
            expectCentred(form, list, "the bookmark form");
            EXPECT_EQ(text(formMapped), text(form.rect)) << "where the program has the form";
            ASSERT_TRUE(palette.viewable) << "the colour palette";
            EXPECT_EQ(palette.rect.topLeft(), underButton)
                << "the colour palette at " << text(palette.rect) << " on the form at " << text(form.rect);
        }
    }
}

// A dialog dragged by its caption the moment it is on the screen, while the program still keeps the place
// it gave it from what the window manager reports: it goes where the pointer takes it, and stays there.
TEST_F(WindowManagerXvfbTest, ADialogDraggedAsSoonAsItIsShownGoesWhereItIsDragged) {
    ASSERT_TRUE(StartShown());
    PlaceWindow(QRect(120, 70, 900, 620));
    const QPoint by(150, 100);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ModalWatchdog watchdog(20000);
        XvfbSession::ServerWindow shown;
        XvfbSession::ServerWindow dragged;
        WhenModal<CDialogEditBookmarks>([&](CDialogEditBookmarks& dialog) {
            shown = OnServer(&dialog);
            CustomWindowFrame& frame = *dialog.Frame();
            const QPoint title = frame.ToWindow(frame.Core().ComputeLayout().title).center();
            EXPECT_EQ(frame.HitTest(title), HitCode::Caption);
            // The pointer goes by the server's place, whatever the program believes.
            EXPECT_TRUE(XvfbSession::Drag(shown.rect.topLeft() + title, shown.rect.topLeft() + title + by));
            Settle();
            Settle(); // past the time the place is kept
            dragged = XvfbSession::Window(dialog.winId());
            dialog.reject();
        });
        Frame().Action(CommandId::EditBookmarks)->trigger();
        ASSERT_TRUE(shown.viewable);
        EXPECT_EQ(dragged.rect.topLeft(), shown.rect.topLeft() + by)
            << "shown at " << shown.rect.x() << "," << shown.rect.y() << ", after the drag at "
            << dragged.rect.x() << "," << dragged.rect.y();
    }
}

// Two floating panes the user left overlapping, one inside the other's rectangle below its caption, come
// back at the same rectangles at every start, on the screen and where the window manager has them.
TEST_F(WindowManagerXvfbTest, OverlappingFloatingPanesComeBackWhereTheyWereLeft) {
    ASSERT_TRUE(StartShown());
    PlaceWindow(QRect(40, 40, 1000, 680));
    ASSERT_TRUE(ShowPane(PaneId::FrontView));
    ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
    QDockWidget* front = Pane(PaneId::FrontView);
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    front->setFloating(true);
    ASSERT_TRUE(WaitFor([&] { return front->isFloating() && front->isVisible(); }));
    const QRect frontPlace(700, 200, 420, 260);
    const QRect noteKindsPlace(QPoint(850, 250), noteKinds->size());
    front->setGeometry(frontPlace);
    noteKinds->setGeometry(noteKindsPlace);
    ASSERT_TRUE(
        WaitFor([&] { return front->geometry() == frontPlace && noteKinds->geometry() == noteKindsPlace; }));
    Settle();
    ASSERT_TRUE(frontPlace.contains(noteKindsPlace.topLeft()));
    ASSERT_GT(noteKindsPlace.top(), PaneCaption(front).bottom()) << "not below the front view's caption";
    Quit();

    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(StartShown());
        front = Pane(PaneId::FrontView);
        noteKinds = Pane(PaneId::NoteFilter);
        ASSERT_TRUE(front->isVisible() && front->isFloating());
        ASSERT_TRUE(noteKinds->isVisible() && noteKinds->isFloating());
        EXPECT_EQ(front->geometry(), frontPlace);
        EXPECT_EQ(noteKinds->geometry(), noteKindsPlace);
        EXPECT_EQ(OnServer(front).rect, frontPlace);
        EXPECT_EQ(OnServer(noteKinds).rect, noteKindsPlace);
        Quit();
    }
}

// The visible-note-kinds pane shown first floats where the program puts it; the waveform pane shown next
// docks at the right, and the floating pane makes way, so the waveform pane's caption (its title and its
// float and close buttons) is seen. Where the user put the floating pane, it stays.
TEST_F(WindowManagerXvfbTest, APaneShownAfterTheFirstFloatingOneKeepsItsCaptionClear) {
    ASSERT_TRUE(StartShown());
    PlaceWindow(QRect(40, 40, 1000, 680));
    ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
    Settle();
    ASSERT_TRUE(ShowPane(PaneId::Waveform));
    Settle();
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    QDockWidget* waveform = Pane(PaneId::Waveform);
    ASSERT_TRUE(noteKinds->isFloating());
    ASSERT_FALSE(waveform->isFloating());
    ASSERT_EQ(Frame().dockWidgetArea(waveform), Qt::RightDockWidgetArea);
    EXPECT_TRUE(WaitFor([&] { return !OnServer(noteKinds).rect.intersects(PaneCaption(waveform)); }))
        << "the waveform pane's caption is under the floating pane";
    EXPECT_FALSE(noteKinds->frameGeometry().intersects(GlobalRect(waveform)));
    ExpectClearOfCaptions(noteKinds);
    EXPECT_TRUE(Seen(noteKinds));

    // The user's place: the waveform pane closed, the floating pane moved onto the right side, the
    // waveform pane shown again: the floating pane stays where the user put it.
    waveform->close();
    ASSERT_TRUE(WaitFor([&] { return !waveform->isVisible(); }));
    const QRect userPlace(QPoint(Frame().geometry().right() - noteKinds->width(), 300), noteKinds->size());
    noteKinds->setGeometry(userPlace);
    ASSERT_TRUE(WaitFor([&] { return noteKinds->geometry() == userPlace; }));
    ASSERT_TRUE(ShowPane(PaneId::Waveform));
    Settle();
    EXPECT_EQ(noteKinds->geometry(), userPlace);
}

// A window the window manager lets go (unmapped behind the program's back, as happens when the window
// manager starts while the editor maps its windows): a floating pane the menus tick, or the main window
// with it, is on the screen again shortly, where it was.
TEST_F(WindowManagerXvfbTest, AWindowTheWindowManagerLetGoIsShownAgain) {
    for (const char* lost : {"the floating pane", "the main window"}) {
        SCOPED_TRACE(lost);
        ASSERT_TRUE(StartShown());
        PlaceWindow(QRect(40, 40, 1000, 680));
        QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
        if (!noteKinds->isVisible()) { // not brought back shown by the start before
            ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
        }
        ASSERT_TRUE(OnServer(noteKinds).viewable);
        const QRect pane = noteKinds->geometry();
        QWidget* window =
            lost == std::string("the main window") ? static_cast<QWidget*>(&Frame()) : noteKinds;
        const QRect place = window->geometry();
        ASSERT_TRUE(XvfbSession::Tool({QStringLiteral("windowunmap"), QString::number(window->winId())}));
        ASSERT_TRUE(WaitFor([&] { return !XvfbSession::Window(window->winId()).viewable; }));
        EXPECT_TRUE(noteKinds->toggleViewAction()->isChecked());
        EXPECT_TRUE(WaitFor([&] { return XvfbSession::Window(window->winId()).viewable; }, 8000))
            << "shown by the program, but not on the screen";
        EXPECT_EQ(window->geometry(), place);
        EXPECT_EQ(OnServer(window).rect, place);
        EXPECT_TRUE(noteKinds->isVisible());
        EXPECT_TRUE(WaitFor([&] { return XvfbSession::Window(noteKinds->winId()).viewable; }, 8000));
        EXPECT_EQ(noteKinds->geometry(), pane);
        Quit();
    }
}

// A floating pane kept at a place no screen shows any more (a 1920 by 1080 screen's corner, the screen now
// 1366 by 768) comes back on the screen, in the work area, and clear of every caption, as where the
// program chooses.
TEST_F(WindowManagerXvfbTest, AFloatingPaneKeptOffTheScreenComesBackOnIt) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(ShowPane(PaneId::NoteFilter));
    Settle();
    Quit();
    {
        QSettings profile(QString::fromStdString((configFolder() / "Tovalund2_ja_JP.ini").string()),
                          QSettings::IniFormat);
        profile.setValue(QStringLiteral("Workspace/Pane549FloatLeft"), 1700);
        profile.setValue(QStringLiteral("Workspace/Pane549FloatTop"), 900);
        profile.setValue(QStringLiteral("Workspace/Pane549FloatByProgram"), 0);
    }
    ASSERT_TRUE(StartShown());
    QDockWidget* noteKinds = Pane(PaneId::NoteFilter);
    ASSERT_TRUE(noteKinds->isVisible());
    const XvfbSession::ServerWindow shown = OnServer(noteKinds);
    EXPECT_TRUE(kWorkArea.contains(shown.rect)) << shown.rect.x() << "," << shown.rect.y();
    ExpectClearOfCaptions(noteKinds);
    EXPECT_TRUE(Seen(noteKinds));
}

} // namespace
