// The program's caption on real dialogs on the offscreen platform: clicks on its buttons and icon, the
// minimum height, moving and sizing by hand, the fade timer, and the property sheet's pages.

#include "app/CTovalundDialog.h"
#include "app/CTovalundMessageBox.h"
#include "app/CTovalundPropertyPage.h"
#include "app/CTovalundPropertySheet.h"
#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "app/DarkPalette.h"
#include "app/ToolbarIcons.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Creates the one QApplication that every test in this file shares, only on first use; later calls
// return at once because QApplication::instance() is already set, and the application is never
// deleted, so it lasts until the process ends.
void EnsureApplication() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    // The platform has to be chosen before the QApplication is constructed, or it has no effect;
    // the last argument 1 overwrites any value already in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // argc and argv are static because QApplication keeps references to them for its whole life;
    // locals of this function would no longer exist once it returns.
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    // Applied once here, so that every dialog in every test is drawn with the same palette the
    // pixel checks below compare against.
    ApplyDarkPalette(*app);
}

// Runs the event loop until the condition holds, for at most about two seconds.
template <typename Condition>
bool WaitFor(Condition condition) {
    // At most 200 rounds of at most 10 ms each, hence about two seconds. The loop stops as soon as
    // the condition holds, and the last check still counts a condition that became true during the
    // final round.
    for (int i = 0; i < 200 && !condition(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// Delivers the event at once with sendEvent, without the window system, so the target has handled
// it by the time this returns. Local and global points are passed separately because drags in
// these tests keep the local point fixed and move only the global one, for example start + (20,
// 10) while local stays on the title.
void Send(QWidget* target, QEvent::Type type, const QPoint& local, const QPoint& global,
          Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A dialog with a layout, counting its initialisations.
class TestDialog : public CTovalundDialog {
public:
    // Has a line edit and an OK button in a vertical layout, with the title set before the frame
    // is shown.
    explicit TestDialog(QWidget* parent = nullptr) : CTovalundDialog(parent) {
        setWindowTitle(QStringLiteral("テスト"));
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        layout->addWidget(ok);
        // OK accepts, which ends a modal run with the accept result rather than Cancel.
        QObject::connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    }
    QLineEdit* edit = nullptr;
    // Counts OnInitDialog calls so a test can check that one DoModal initialises the dialog
    // exactly once.
    int initCalls = 0;

protected:
    bool OnInitDialog() override {
        // The base runs first, so the frame's own setup still happens before the call is counted.
        CTovalundDialog::OnInitDialog();
        ++initCalls;
        return true;
    }
};

class CaptionDialogTest : public ::testing::Test {
protected:
    // Runs before the test body, so the application exists before any widget is created.
    CaptionDialogTest() { EnsureApplication(); }
    ~CaptionDialogTest() override {
        // A popup left open, such as a system menu, would still be the active popup in the next
        // test and upset its activePopupWidget checks.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    }

    // The centre of a part of the caption's layout, in the caption bar's coordinates.
    static QPoint CaptionPoint(CustomWindowFrame& frame, const FrameRect& part) {
        // ToWindow gives the part's rectangle in window coordinates; subtracting the caption bar's
        // position turns its centre into the caption bar's own coordinates, which the events sent
        // to that widget need.
        return frame.ToWindow(part).center() - frame.Caption()->pos();
    }
    // The press holds the button in both fields; the release reports no buttons held, as a real
    // mouse does.
    static void Click(QWidget* widget, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint global = widget->mapToGlobal(at);
        Send(widget, QEvent::MouseButtonPress, at, global, button, button);
        Send(widget, QEvent::MouseButtonRelease, at, global, button, Qt::NoButton);
    }
};

TEST_F(CaptionDialogTest, AClickOnCloseEndsTheModalDialogWithCancel) {
    TestDialog dialog;
    // A zero-delay timer fires only once DoModal's event loop runs, so the click reaches a shown,
    // modal dialog.
    QTimer::singleShot(0, &dialog, [&dialog] {
        CustomWindowFrame& frame = *dialog.Frame();
        Click(frame.Caption(), CaptionPoint(frame, frame.Core().ComputeLayout().close));
    });
    // If the click does nothing, the dialog ends with 99 after five seconds, which fails the
    // expectation instead of blocking the test run.
    QTimer::singleShot(5000, &dialog, [&dialog] { dialog.EndDialog(99); }); // never hang
    EXPECT_EQ(dialog.DoModal(), DialogResult::Cancel);
    // One DoModal, one initialisation.
    EXPECT_EQ(dialog.initCalls, 1);
}

TEST_F(CaptionDialogTest, OnlyAPressAndReleaseOnCloseInOneGestureCloses) {
    TestDialog dialog;
    dialog.show();
    CustomWindowFrame& frame = *dialog.Frame();
    CaptionBar* caption = frame.Caption();
    const FrameLayout layout = frame.Core().ComputeLayout();
    const QPoint close = CaptionPoint(frame, layout.close);
    const QPoint title = CaptionPoint(frame, layout.title);
    // Confirms the aim first, so a failure below is about the gesture and not about the point
    // clicked.
    ASSERT_EQ(frame.HitTest(close + caption->pos()), HitCode::Close);

    // Pressed on close, dragged off and released on the title: nothing.
    Send(caption, QEvent::MouseMove, close, caption->mapToGlobal(close), Qt::NoButton, Qt::NoButton);
    Send(caption, QEvent::MouseButtonPress, close, caption->mapToGlobal(close), Qt::LeftButton,
         Qt::LeftButton);
    EXPECT_EQ(frame.Core().ButtonState(HitCode::Close), 2);
    Send(caption, QEvent::MouseMove, title, caption->mapToGlobal(title), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(frame.Core().ButtonState(HitCode::Close), 0);
    Send(caption, QEvent::MouseButtonRelease, title, caption->mapToGlobal(title), Qt::LeftButton,
         Qt::NoButton);
    // Lets any close queued by the release run before visibility is checked; without it a deferred
    // close would be missed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    // A release on close that follows no press on it in this gesture: nothing either.
    Send(caption, QEvent::MouseButtonRelease, close, caption->mapToGlobal(close), Qt::LeftButton,
         Qt::NoButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    // Pressed, dragged off and back, released on close: closed.
    Send(caption, QEvent::MouseButtonPress, close, caption->mapToGlobal(close), Qt::LeftButton,
         Qt::LeftButton);
    Send(caption, QEvent::MouseMove, title, caption->mapToGlobal(title), Qt::NoButton, Qt::LeftButton);
    Send(caption, QEvent::MouseMove, close, caption->mapToGlobal(close), Qt::NoButton, Qt::LeftButton);
    Send(caption, QEvent::MouseButtonRelease, close, caption->mapToGlobal(close), Qt::LeftButton,
         Qt::NoButton);
    // The close may arrive through the event loop, so the test waits for it instead of checking at
    // once.
    EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), DialogResult::Cancel);
}

TEST_F(CaptionDialogTest, ARightClickOnTheCaptionOpensNoMenu) {
    TestDialog dialog;
    dialog.setWindowIcon(ProgramIcon());
    dialog.show();
    CustomWindowFrame& frame = *dialog.Frame();
    const FrameLayout layout = frame.Core().ComputeLayout();
    // Both the title and the icon are tried, each by a right click and by an explicit context-menu
    // event.
    for (const FrameRect& part : {layout.title, layout.icon}) {
        const QPoint at = CaptionPoint(frame, part);
        Click(frame.Caption(), at, Qt::RightButton);
        // Sent separately because the synthetic right press does not produce a context-menu event
        // by itself; this covers that route too.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, frame.Caption()->mapToGlobal(at));
        QApplication::sendEvent(frame.Caption(), &menuEvent);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(CaptionDialogTest, ALeftClickOnTheIconOpensTheSystemMenu) {
    TestDialog dialog;
    dialog.setWindowIcon(ProgramIcon());
    // A fixed size leaves no sizing or maximising, so the menu checked below holds only move and
    // close.
    dialog.setFixedSize(300, 150);
    dialog.show();
    CustomWindowFrame& frame = *dialog.Frame();
    const FrameRect icon = frame.Core().ComputeLayout().icon;
    // An icon area exists only because an icon was set above; without it the click would land on
    // the title.
    ASSERT_FALSE(icon.IsEmpty());
    Click(frame.Caption(), CaptionPoint(frame, icon));
    // The menu opens through the event loop, so the test waits for the popup to appear.
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    QMenu* menu = frame.SystemMenu();
    EXPECT_EQ(QApplication::activePopupWidget(), menu);
    // A dialog of fixed size without boxes: move and close.
    std::vector<std::pair<QString, bool>> items;
    for (QAction* action : menu->actions()) {
        items.emplace_back(action->text(), action->isEnabled());
    }
    // The expected texts are looked up by id in the Japanese string table.
    const auto text = [](uint32_t id) {
        return QString::fromStdU16String(tov::JapaneseStringTable().Get(id));
    };
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0], std::make_pair(text(901), true));
    EXPECT_TRUE(menu->actions()[1]->isSeparator());
    // The close item carries its shortcut after a tab, the separator QMenu uses between an item's
    // text and its shortcut.
    EXPECT_EQ(items[2], std::make_pair(text(905) + QStringLiteral("\tAlt+F4"), true));
    // Close from the menu closes.
    menu->actions()[2]->trigger();
    // The popup is closed explicitly so it does not stay active after the dialog has gone.
    menu->close();
    EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
}

TEST_F(CaptionDialogTest, AltSpaceOpensTheSystemMenuAndAltF4Closes) {
    TestDialog dialog;
    dialog.move(300, 300);
    dialog.show();
    // Key presses reach the dialog's shortcuts only while it is the active window.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, 2000));
    // Sent to the line edit, so the shortcut has to work from a focused child and not only from
    // the frame.
    QTest::keyClick(dialog.edit, Qt::Key_Space, Qt::AltModifier);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(QApplication::activePopupWidget(), dialog.Frame()->SystemMenu());
    // Closed first, or the open popup would take the Alt+F4 press.
    QApplication::activePopupWidget()->close();
    QTest::keyClick(dialog.edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), DialogResult::Cancel);
}

TEST_F(CaptionDialogTest, TheMinimumHeightHolds) {
    TestDialog withLayout;
    withLayout.show();
    const int minimum = withLayout.Frame()->Core().MinimumTrackingHeight();
    // 23 + 2 * 8 = 39 pixels.
    EXPECT_EQ(minimum, 23 + 2 * 8); // at 96 DPI
    // A height of 1 is raised back to at least the minimum.
    withLayout.resize(300, 1);
    EXPECT_GE(withLayout.height(), minimum);

    // A dialog without a layout, whose child is placed by hand.
    CTovalundDialog bare;
    auto* child = new QPushButton(QStringLiteral("x"), &bare);
    child->setGeometry(10, 10, 40, 20);
    bare.resize(200, 60);
    bare.show();
    // The control placed by hand moved below the caption and inside the border.
    const QMargins margins = bare.Frame()->FrameMargins();
    // The frame moves the child by its margins: placed at (10, 10), it ends at (10 + left, 10 +
    // top).
    EXPECT_EQ(child->pos(), QPoint(10 + margins.left(), 10 + margins.top()));
    bare.resize(200, 1);
    EXPECT_GE(bare.height(), minimum);

    // Sizing by hand from the bottom edge stops there too.
    bare.resize(200, 200);
    // Two pixels above the bottom edge lies in the sizing border and tests as Bottom.
    const QPoint edge(100, bare.height() - 2);
    ASSERT_EQ(bare.Frame()->HitTest(edge), HitCode::Bottom);
    const QPoint global = bare.mapToGlobal(edge);
    Send(&bare, QEvent::MouseButtonPress, edge, global, Qt::LeftButton, Qt::LeftButton);
    // Dragging 500 pixels up from a height of 200 would leave a negative height, so the frame
    // stops at the minimum.
    Send(&bare, QEvent::MouseMove, edge, global - QPoint(0, 500), Qt::NoButton, Qt::LeftButton);
    Send(&bare, QEvent::MouseButtonRelease, edge, global - QPoint(0, 500), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bare.height(), minimum);
}

TEST_F(CaptionDialogTest, TheCaptionMovesTheWindowAndTheEdgesSizeIt) {
    TestDialog dialog;
    dialog.resize(320, 200);
    dialog.move(100, 100);
    dialog.show();
    CustomWindowFrame& frame = *dialog.Frame();
    CaptionBar* caption = frame.Caption();
    const QPoint title = CaptionPoint(frame, frame.Core().ComputeLayout().title);
    const QPoint start = caption->mapToGlobal(title);
    const QPoint before = dialog.pos();
    Send(caption, QEvent::MouseButtonPress, title, start, Qt::LeftButton, Qt::LeftButton);
    // The frame runs the drag itself, since the offscreen platform moves nothing.
    EXPECT_TRUE(frame.Dragging()); // the offscreen platform moves nothing itself
    Send(caption, QEvent::MouseMove, title, start + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    Send(caption, QEvent::MouseMove, title, start + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    Send(caption, QEvent::MouseButtonRelease, title, start + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(frame.Dragging());
    // Offsets are measured from the press and not added per move: after (20, 10) and then (40, 30)
    // the window has moved (40, 30), not (60, 40).
    EXPECT_EQ(dialog.pos(), before + QPoint(40, 30));

    // The right border sizes the window; the left edge stays.
    const QRect geometry = dialog.geometry();
    // Two pixels inside the right edge at half height tests as Right.
    const QPoint edge(dialog.width() - 2, dialog.height() / 2);
    ASSERT_EQ(frame.HitTest(edge), HitCode::Right);
    const QPoint global = dialog.mapToGlobal(edge);
    Send(&dialog, QEvent::MouseButtonPress, edge, global, Qt::LeftButton, Qt::LeftButton);
    Send(&dialog, QEvent::MouseMove, edge, global + QPoint(25, 0), Qt::NoButton, Qt::LeftButton);
    Send(&dialog, QEvent::MouseButtonRelease, edge, global + QPoint(25, 0), Qt::LeftButton, Qt::NoButton);
    // Only the right edge moves, by 25; left, top and bottom stay.
    EXPECT_EQ(dialog.geometry(), geometry.adjusted(0, 0, 25, 0));
    // Inside the client area the window's own events go on to the window.
    EXPECT_EQ(frame.HitTest(QPoint(dialog.width() / 2, dialog.height() / 2)), HitCode::Client);
}

TEST_F(CaptionDialogTest, TheFadeTimerRunsOnlyWhileAButtonFades) {
    // A fake clock handed to the frame, so fade progress depends only on the amounts added to now
    // and not on real time.
    double now = 1000;
    QWidget window;
    // These flags give the frame its minimize, maximize and close buttons and a system menu.
    window.setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint);
    auto* frame = new CustomWindowFrame(&window, [&now] { return now; });
    frame->ReserveFrameArea();
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 2000));
    CaptionBar* caption = frame->Caption();
    // repaint draws at once, so the fade state and the timer are checked right after a paint has
    // read the clock.
    caption->repaint();
    EXPECT_FALSE(frame->FadeTimerActive());
    const QPoint close = CaptionPoint(*frame, frame->Core().ComputeLayout().close);
    Send(caption, QEvent::MouseMove, close, caption->mapToGlobal(close), Qt::NoButton, Qt::NoButton);
    now += 10;
    caption->repaint();
    EXPECT_TRUE(frame->FadeTimerActive());
    // Ten units after the pointer arrived over close, the expected value is 10 / 66, about 0.15.
    EXPECT_NEAR(frame->Core().AnimationValue(HitCode::Close), 10.0 / 66.0, 1e-6);
    now += 100;
    caption->repaint();
    // At 110 units, more than 66, the value has reached 1 and the timer has stopped.
    EXPECT_FALSE(frame->FadeTimerActive());
    EXPECT_FLOAT_EQ(frame->Core().AnimationValue(HitCode::Close), 1.0f);
    // The faded-in close button shows the sprite sheet's hover red (the program's resource 578).
    ASSERT_TRUE(CaptionBar::HasSpriteSheet());
    const QImage image = caption->grab().toImage();
    const QRect button = frame->ToWindow(frame->Core().ComputeLayout().close).translated(-caption->pos());
    // Masking with 0xFFFFFF drops the alpha byte so only the colour is compared; the hovered close
    // button differs from the minimize button, which is not hovered.
    EXPECT_EQ(image.pixel(button.topLeft() + QPoint(2, 2)) & 0xFFFFFFu, 0xE81123u);
    const QRect minimize =
        frame->ToWindow(frame->Core().ComputeLayout().minimize).translated(-caption->pos());
    EXPECT_EQ(image.pixel(minimize.topLeft() + QPoint(2, 2)) & 0xFFFFFFu, 0x1F1F1Fu);
}

TEST_F(CaptionDialogTest, TheMaximizeButtonMaximizesAndRestores) {
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint);
    auto* frame = new CustomWindowFrame(&window);
    frame->ReserveFrameArea();
    window.resize(400, 300);
    window.show();
    Click(frame->Caption(), CaptionPoint(*frame, frame->Core().ComputeLayout().maximize));
    // Maximising goes through the event loop, so the test waits for the window state.
    ASSERT_TRUE(WaitFor([&] { return window.isMaximized(); }));
    EXPECT_TRUE(frame->Core().Maximized());
    // Maximized: no side borders, the buttons meet the top edge.
    const QMargins margins = frame->FrameMargins();
    // When maximized, the frame has no left border and the buttons start at the window's top.
    EXPECT_EQ(margins.left(), 0);
    EXPECT_EQ(frame->ToWindow(frame->Core().ComputeLayout().close).top(), 0);
    // The same button in the maximized layout restores the window.
    Click(frame->Caption(), CaptionPoint(*frame, frame->Core().ComputeLayout().maximize));
    EXPECT_TRUE(WaitFor([&] { return !window.isMaximized(); }));
}

TEST_F(CaptionDialogTest, TheMessageBoxCaptionClosesOnlyBoxesThatCanBeCancelled) {
    // With CanCancel, a click on the caption's close ends the box with Cancel.
    CTovalundMessageBox box(u"本文", u"", u"Tovalund", CommonButton::Ok | CommonButton::Cancel,
                            CTovalundMessageBox::CanCancel);
    QTimer::singleShot(0, &box, [&box] {
        CustomWindowFrame& frame = *box.Frame();
        Click(frame.Caption(), CaptionPoint(frame, frame.Core().ComputeLayout().close));
    });
    QTimer::singleShot(5000, &box, [&box] { box.EndDialog(99); });
    EXPECT_EQ(box.ShowModal(nullptr), DialogResult::Cancel);

    // Flags 0: the box cannot be cancelled.
    CTovalundMessageBox plain(u"本文", u"", u"Tovalund", CommonButton::Yes | CommonButton::No, 0);
    // Lays out the box without showing it, so its width is known for the point below.
    plain.BuildLayout();
    EXPECT_FALSE(plain.Frame()->Core().HasSystemMenu());
    // A point near the top-right corner tests as plain caption, so there is no close button to
    // click there.
    const QPoint topRight(plain.width() - 20, 12);
    EXPECT_EQ(plain.Frame()->HitTest(topRight), HitCode::Caption);
}

// A page that counts what the sheet asks of it.
class CountingPage : public CTovalundPropertyPage {
public:
    explicit CountingPage(const QString& caption) : CTovalundPropertyPage(caption) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
    }
    int inits = 0;
    int applies = 0;
    int cancels = 0;
    // Returned by OnKillActive, so a test can make the page refuse to be left.
    bool mayLeave = true;

protected:
    bool OnInitDialog() override {
        CTovalundPropertyPage::OnInitDialog();
        ++inits;
        return true;
    }
    bool OnKillActive() override { return mayLeave; }
    void OnOK() override { ++applies; }
    void OnCancel() override { ++cancels; }
};

TEST_F(CaptionDialogTest, APageNeverOpenedIsNeitherInitialisedNorApplied) {
    CTovalundPropertySheet sheet(QStringLiteral("設定"));
    auto* general = new CountingPage(QStringLiteral("全般"));
    auto* play = new CountingPage(QStringLiteral("再生"));
    auto* never = new CountingPage(QStringLiteral("その他"));
    sheet.AddPage(general);
    sheet.AddPage(play);
    sheet.AddPage(never);
    sheet.SetHelpButton(true);
    // Pages are initialised only when the sheet shows them, not when added.
    EXPECT_EQ(general->inits, 0); // nothing before the sheet is shown
    // Runs inside the sheet's modal loop, once the first page is shown and initialised.
    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_EQ(general->inits, 1);
        EXPECT_EQ(play->inits, 0);
        // The second page refuses to be left: OK keeps the sheet open.
        ASSERT_TRUE(sheet.SetActivePage(1));
        play->mayLeave = false;
        // The current page refuses to be left, so the switch fails.
        EXPECT_FALSE(sheet.SetActivePage(2));
        // Nor does a click on the third tab take the user there.
        QTabBar* bar = sheet.Tabs()->tabBar();
        const QPoint tab = bar->tabRect(2).center();
        Send(bar, QEvent::MouseButtonPress, tab, bar->mapToGlobal(tab), Qt::LeftButton, Qt::LeftButton);
        Send(bar, QEvent::MouseButtonRelease, tab, bar->mapToGlobal(tab), Qt::LeftButton, Qt::NoButton);
        // A click on a tab is refused the same way, and the second page stays active.
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        // OK also asks the active page to be left; refused, the sheet stays open.
        sheet.OkButton()->click();
        EXPECT_TRUE(sheet.isVisible());
        play->mayLeave = true;
        // Now OK ends the sheet with Ok, applying only the two pages that were initialised.
        sheet.OkButton()->click();
    });
    QTimer::singleShot(5000, &sheet, [&sheet] { sheet.EndDialog(99); });
    EXPECT_EQ(sheet.DoModal(), DialogResult::Ok);
    EXPECT_EQ(general->inits, 1);
    EXPECT_EQ(play->inits, 1);
    EXPECT_EQ(general->applies, 1);
    EXPECT_EQ(play->applies, 1);
    EXPECT_EQ(never->inits, 0);
    EXPECT_EQ(never->applies, 0);
    // SetHelpButton(true) made the help button visible; the second sheet never calls it, and its
    // help button stays hidden.
    EXPECT_TRUE(sheet.HelpButton()->isVisibleTo(&sheet));
    EXPECT_EQ(sheet.OkButton()->text(), QStringLiteral("OK"));

    // Cancel stores nothing.
    CTovalundPropertySheet second(QStringLiteral("設定"));
    auto* page = new CountingPage(QStringLiteral("全般"));
    second.AddPage(page);
    // Cancel calls OnCancel on the page and not OnOK.
    QTimer::singleShot(0, &second, [&second] { second.CancelButton()->click(); });
    QTimer::singleShot(5000, &second, [&second] { second.EndDialog(99); });
    EXPECT_EQ(second.DoModal(), DialogResult::Cancel);
    // The first page is initialised as the sheet is shown, even though Cancel follows at once.
    EXPECT_EQ(page->inits, 1);
    EXPECT_EQ(page->applies, 0);
    EXPECT_EQ(page->cancels, 1);
    EXPECT_FALSE(second.HelpButton()->isVisibleTo(&second));
}

} // namespace
