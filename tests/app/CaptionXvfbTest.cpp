// The caption under a real X server without a window manager (an Xvfb of the test's own): dragging the
// caption moves the window and dragging an edge sizes it, with real pointer events from xdotool. The
// window system refuses to move and size frameless windows without a window manager, so this is the
// frame's own moving and sizing, end to end. The same real pointer shows how the dark style draws a
// combo box once its list has closed (a list takes the pointer while it is open, which Qt's offscreen
// platform does not do). Skipped, with the reason, where Xvfb or xdotool is missing.

#include "app/CTovalundDialog.h"
#include "app/CustomWindowFrame.h"
#include "tests/app/XvfbSession.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

class CaptionXvfbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { skipReason_ = XvfbSession::Start("app_xvfb_tests", 1024, 768); }
    static void TearDownTestSuite() { XvfbSession::Stop(); }

    void SetUp() override {
        if (!skipReason_.empty()) {
            GTEST_SKIP() << skipReason_;
        }
    }

    static bool Tool(const QStringList& arguments) { return XvfbSession::Tool(arguments); }
    // Moves the real pointer to a screen point and clicks the left button there.
    static bool ClickAt(const QPoint& at) {
        return Tool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
                     QStringLiteral("1")});
    }
    static bool Drag(const QPoint& from, const QPoint& to) { return XvfbSession::Drag(from, to); }

    struct Dialog : CTovalundDialog {
        Dialog() {
            setWindowTitle(QStringLiteral("Xvfb"));
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(new QLineEdit(this));
        }
    };

    static inline std::string skipReason_;
};

TEST_F(CaptionXvfbTest, DraggingTheCaptionMovesTheWindow) {
    Dialog dialog;
    dialog.resize(320, 200);
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    ASSERT_TRUE(WaitFor([&] { return dialog.pos() == QPoint(100, 100); }));
    CustomWindowFrame& frame = *dialog.Frame();
    const QPoint title = frame.ToWindow(frame.Core().ComputeLayout().title).center();
    ASSERT_EQ(frame.HitTest(title), HitCode::Caption);
    const QPoint from = dialog.mapToGlobal(title);
    const QSize size = dialog.size();
    ASSERT_TRUE(Drag(from, from + QPoint(60, 40)));
    EXPECT_TRUE(WaitFor([&] { return dialog.pos() == QPoint(160, 140); }))
        << dialog.pos().x() << "," << dialog.pos().y();
    EXPECT_EQ(dialog.size(), size);
}

TEST_F(CaptionXvfbTest, DraggingAnEdgeOrCornerSizesTheWindow) {
    Dialog dialog;
    dialog.resize(320, 200);
    dialog.move(100, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 5000));
    ASSERT_TRUE(WaitFor([&] { return dialog.pos() == QPoint(100, 100); }));
    CustomWindowFrame& frame = *dialog.Frame();
    const QSize size = dialog.size(); // the frame's borders and caption came on top of 320 x 200

    const QPoint right(dialog.width() - 3, dialog.height() / 2);
    ASSERT_EQ(frame.HitTest(right), HitCode::Right);
    ASSERT_TRUE(Drag(dialog.mapToGlobal(right), dialog.mapToGlobal(right) + QPoint(50, 30)));
    EXPECT_TRUE(WaitFor([&] { return dialog.size() == size + QSize(50, 0); }))
        << dialog.width() << "x" << dialog.height();
    EXPECT_EQ(dialog.pos(), QPoint(100, 100));

    const QPoint corner(dialog.width() - 3, dialog.height() - 3);
    ASSERT_EQ(frame.HitTest(corner), HitCode::BottomRight);
    ASSERT_TRUE(Drag(dialog.mapToGlobal(corner), dialog.mapToGlobal(corner) + QPoint(-40, 25)));
    EXPECT_TRUE(WaitFor([&] { return dialog.size() == size + QSize(10, 25); }))
        << dialog.width() << "x" << dialog.height();

    // The left edge moves the window's left side and keeps its right side.
    const QPoint left(2, dialog.height() / 2);
    ASSERT_EQ(frame.HitTest(left), HitCode::Left);
    const int rightSide = dialog.geometry().right();
    ASSERT_TRUE(Drag(dialog.mapToGlobal(left), dialog.mapToGlobal(left) + QPoint(-30, 0)));
    EXPECT_TRUE(WaitFor([&] { return dialog.width() == size.width() + 40; })) << dialog.width();
    EXPECT_EQ(dialog.geometry().right(), rightSide);
    EXPECT_EQ(dialog.pos(), QPoint(70, 100));
}

// A combo box chosen from with the pointer: while the pointer rests on it the box is drawn hot; once an
// item of its list below it is clicked the list closes and the box, no longer under the pointer, is drawn
// at rest at once, without the pointer passing over it again; it is hot again when the pointer comes back.
TEST_F(CaptionXvfbTest, AComboBoxIsAtRestOnceItsListClosesAwayFromIt) {
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(300, 300);
    window.move(100, 100);
    auto* combo = new QComboBox(&window);
    combo->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    combo->setGeometry(20, 20, 160, combo->sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    const auto face = [&] {
        // A point of the box clear of its text and arrow.
        return combo->grab().toImage().pixelColor(combo->width() / 2, 3).rgb() & 0xFFFFFFu;
    };
    const QRgb atRest = face();

    ASSERT_TRUE(ClickAt(combo->mapToGlobal(combo->rect().center())));
    ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); }));
    EXPECT_TRUE(combo->underMouse());
    QAbstractItemView* list = combo->view();
    const QPoint item = list->viewport()->mapToGlobal(list->visualRect(list->model()->index(3, 0)).center());
    ASSERT_FALSE(combo->rect().contains(combo->mapFromGlobal(item)));
    ASSERT_TRUE(ClickAt(item));
    ASSERT_TRUE(WaitFor([&] { return !list->isVisible(); }));
    EXPECT_EQ(combo->currentIndex(), 3);
    WaitFor([] { return false; }, 200); // whatever the window system still sends
    EXPECT_FALSE(combo->underMouse());
    EXPECT_EQ(face(), atRest);
    // The pointer coming back makes it hot again.
    const QPoint back = combo->mapToGlobal(combo->rect().center());
    ASSERT_TRUE(Tool({QStringLiteral("mousemove"), QString::number(back.x()), QString::number(back.y())}));
    EXPECT_TRUE(WaitFor([&] { return combo->underMouse() && face() != atRest; }));
}

} // namespace
