// The curved slide in the running application: the menu command places it, the program's "curve"
// script beside the program shapes it when the view paints, and a click in the view commits it.

#include "tests/app/AppFixture.h"
#include "tests/support/GuardedFifo.h"

#include "app/ChartViewWidget.h"
#include "render/FloatingObjectCurvedSlide.h"

#include <QMouseEvent>
#include <QTest>

#include <fstream>

namespace {

class CurvedSlideAppTest : public AppFixture {
protected:
    // The scripts as the build copies them beside the program.
    void InstallScripts() {
        const auto slide = programFolder / "scripts" / "slide";
        std::filesystem::create_directories(slide);
        for (const auto& entry : std::filesystem::directory_iterator(SourcePath("slide-scripts"))) {
            std::filesystem::copy_file(entry.path(), slide / entry.path().filename());
        }
    }
    void StartShown() {
        ASSERT_TRUE(Start());
        widget = ShowActiveView();
        ASSERT_NE(widget, nullptr);
        S().cursorTick = 960;
        GetAppState().Tool = CommandId::ToolPen;
        GetAppState().NoteType = CommandId::NoteTap;
    }
    void TearDown() override {
        if (app) {
            answers = {DialogResult::No}; // the edited chart is not saved
            Quit();
        }
    }
    FloatingObjectCurvedSlidePtr PlaceByMenu() {
        QAction* action = Frame().Action(CommandId::InsertCurvedSlide);
        EXPECT_NE(action, nullptr);
        if (action == nullptr) {
            return nullptr;
        }
        Frame().UpdateCommandUI();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        Pump();
        return Doc().floatingObjects.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<FloatingObjectCurvedSlide>(Doc().floatingObjects.back());
    }
    // R in the focused view: the curved slide it places, or null.
    FloatingObjectCurvedSlidePtr PlaceByKey() {
        QApplication::setActiveWindow(&Frame());
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_R);
        Pump();
        EXPECT_EQ(Doc().floatingObjects.size(), 1u);
        return Doc().floatingObjects.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<FloatingObjectCurvedSlide>(Doc().floatingObjects.back());
    }
    void ClickAt(double lane, int32_t tick) {
        ChartViewLayout layout;
        ASSERT_TRUE(View().ComputeLayout(layout));
        const QPointF at(layout.LaneToX(lane), layout.TickToY(tick));
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
        Pump();
    }

    ChartViewWidget* widget = nullptr;
};

TEST_F(CurvedSlideAppTest, TheShippedScriptShapesThePlacedSlideAndAClickCommitsIt) {
    InstallScripts();
    StartShown();
    const auto slide = PlaceByMenu();
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(slide->start, 960);
    EXPECT_TRUE(Doc().chart->notes.empty());

    widget->grab(); // a paint: the script runs
    EXPECT_TRUE(slide->upToDate);
    ASSERT_GE(slide->elements.size(), 2u);
    EXPECT_EQ(slide->elements.front().tick, 960);
    EXPECT_EQ(slide->elements.back().tick, 1440);

    const size_t before = Doc().undoBuffer->Groups().size();
    ClickAt(8.5, 4800);
    EXPECT_TRUE(Doc().floatingObjects.empty());
    EXPECT_EQ(Doc().undoBuffer->Groups().size(), before + 1);
    ASSERT_EQ(Doc().chart->notes.size(), 1u);
    const ChuniNotePtr begin = Doc().chart->notes.front();
    EXPECT_EQ(begin->kind, NoteKind::SLIDE);
    EXPECT_EQ(begin->tick, 960);
    EXPECT_EQ(begin->x, 0);
    EXPECT_EQ(begin->width, 4);
    ASSERT_FALSE(begin->children.empty());
    const ChuniNotePtr end = begin->children.back();
    EXPECT_EQ(end->longAttribute, LongAttribute::EN);
    EXPECT_EQ(end->tick, 1440);
    EXPECT_EQ(end->x, 12);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CurvedSlideAppTest, WithoutTheScriptTheSlideShowsNothingAndACommitInsertsNothing) {
    StartShown(); // no scripts beside the program
    const auto slide = PlaceByMenu();
    ASSERT_NE(slide, nullptr);
    widget->grab();
    EXPECT_TRUE(slide->upToDate);
    EXPECT_TRUE(slide->elements.empty());
    const size_t before = Doc().undoBuffer->Groups().size();
    ClickAt(8.5, 4800);
    EXPECT_TRUE(Doc().floatingObjects.empty());
    EXPECT_TRUE(Doc().chart->notes.empty());
    EXPECT_EQ(Doc().undoBuffer->Groups().size(), before);
    EXPECT_TRUE(boxes.empty()); // silent
}

// The "curve" script became a named pipe after start-up: R places a slide that shows nothing, at once,
// instead of waiting on the pipe for a writer.
TEST_F(CurvedSlideAppTest, ACurveScriptReplacedByAPipeLeavesTheSlideEmptyAtOnce) {
    InstallScripts();
    StartShown();
    const auto curve = programFolder / "scripts" / "slide" / "curve.lua";
    std::filesystem::remove(curve);
    GuardedFifo fifo(curve);

    const auto slide = PlaceByKey();
    ASSERT_NE(slide, nullptr);
    widget->grab(); // a paint: the script is loaded
    EXPECT_FALSE(fifo.Unblocked()) << "the script's file was opened as a pipe and waited on";
    EXPECT_TRUE(slide->upToDate);
    EXPECT_TRUE(slide->elements.empty());
    ClickAt(8.5, 4800);
    EXPECT_TRUE(Doc().floatingObjects.empty());
    EXPECT_TRUE(Doc().chart->notes.empty());
    EXPECT_TRUE(boxes.empty());
}

// Curve scripts that call the editor's own call of their top level or of "main" (the function at level 2),
// or leave the io library's default input no file: each ended the editor at the first paint after R. Now
// the slide shows nothing, a commit inserts nothing, and the editor goes on, silently.
TEST_F(CurvedSlideAppTest, CurveScriptsThatReachTheEditorsCallsOrTheIoLibrarysStateLeaveTheSlideEmpty) {
    InstallScripts();
    StartShown();
    const auto curve = programFolder / "scripts" / "slide" / "curve.lua";
    const char* const scripts[] = {
        "function main() debug.getinfo(2, 'f').func() end",
        "function main() debug.getinfo(2, 'f').func(io.stdout) end",
        "debug.getinfo(2, 'f').func()\nfunction main() end",
        "function main() debug.getregistry()._IO_input = {} io.read() end",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        std::ofstream(curve, std::ios::binary | std::ios::trunc) << script;
        const auto slide = PlaceByKey();
        ASSERT_NE(slide, nullptr);
        widget->grab(); // the first paint: the script is loaded and run
        EXPECT_TRUE(slide->upToDate);
        EXPECT_TRUE(slide->elements.empty());
        ClickAt(8.5, 4800);
        EXPECT_TRUE(Doc().floatingObjects.empty());
        EXPECT_TRUE(Doc().chart->notes.empty());
    }
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(boxes.empty());
}

} // namespace
