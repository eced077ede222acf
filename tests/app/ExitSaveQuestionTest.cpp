// The question to save a changed chart as the editor ends, answered from the keyboard in the real box: the
// running application on the offscreen platform, the box run modally and the keys delivered to what has
// the focus in it, as the window system delivers them.

#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"
#include "audio/CPlaybackEngine.h"
#include "tests/app/AppFixture.h"

#include <QAction>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

namespace {

class ExitSaveQuestionTest : public AppFixture {
protected:
    // The window's close button in the program's own caption, clicked.
    void ClickCloseButton() {
        CustomWindowFrame* frame = Frame().CustomFrame();
        CaptionBar* bar = frame->Caption();
        const QPoint at = frame->ToWindow(frame->Core().ComputeLayout().close).center() - bar->pos();
        const QPoint global = bar->mapToGlobal(at);
        for (const auto& [type, button, buttons] :
             {std::tuple{QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(Qt::NoButton)},
              std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, QPointF(at), QPointF(global), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(bar, &event);
        }
    }
    // Runs the loop until the editor ended (true) or a few passes went by without it.
    bool Ended() {
        for (int pass = 0; pass < 50; ++pass) {
            if (!app->PumpMessagePass(false)) {
                return true;
            }
        }
        return false;
    }
};

// A changed chart, File > Exit or the window's close button, and the keys: Enter saves and ends the editor,
// also while the music plays; Tab, then Enter does not save and ends it; Escape, and Tab twice then Enter
// (Cancel), keep it running with the edits.
TEST_F(ExitSaveQuestionTest, EnterOnTheQuestionPressesTheButtonThatHasTheFocus) {
    enum class Way { ExitCommand, CloseButton };
    const struct {
        const char* name;
        Way way;
        bool playing;
        std::vector<Qt::Key> keys;
        bool saved;
        bool ended;
    } cases[] = {
        {"Exit, Enter", Way::ExitCommand, false, {Qt::Key_Return}, true, true},
        {"Exit while playing, Enter", Way::ExitCommand, true, {Qt::Key_Return}, true, true},
        {"Exit, Tab, Enter", Way::ExitCommand, false, {Qt::Key_Tab, Qt::Key_Return}, false, true},
        {"Exit, Escape", Way::ExitCommand, false, {Qt::Key_Escape}, false, false},
        {"Exit, Tab twice, Enter",
         Way::ExitCommand,
         false,
         {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return},
         false,
         false},
        {"close button, Enter", Way::CloseButton, false, {Qt::Key_Return}, true, true},
        {"close button while playing, Tab, Enter",
         Way::CloseButton,
         true,
         {Qt::Key_Tab, Qt::Key_Return},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto chart = CopySample();
        const std::string original = TempDir::Read(chart);
        ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
        Frame().show();
        Doc().undoBuffer->BeginGroup();
        Doc().DeleteObjects({Doc().chart->notes.front()});
        Doc().CommitUndoGroup();
        const size_t notesLeft = Doc().chart->notes.size();
        ASSERT_TRUE(Doc().IsModified());
        if (c.playing) {
            Frame().Action(CommandId::PlayFromStart)->trigger();
            ASSERT_TRUE(app->PlaybackEngine().IsPlaying());
        }

        int shown = 0;
        std::u16string question;
        app->messageBoxPresenter = [&](CTovalundMessageBox& box) {
            ++shown;
            question = box.Instruction();
            QTimer::singleShot(0, &box, [&box, &c] {
                box.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
                for (Qt::Key key : c.keys) {
                    QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, key);
                }
                if (box.isVisible()) {
                    ADD_FAILURE() << "the keys did not answer the question";
                    box.done(0);
                }
            });
            return box.ShowModal(box.parentWidget());
        };
        if (c.way == Way::ExitCommand) {
            app->OnCommand(CommandId::AppExit);
        } else {
            ClickCloseButton();
        }
        const bool ended = Ended(); // the caption's button asks the window to close by a message
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(question, u"sample.tvxc への変更を保存しますか?");
        EXPECT_EQ(ended, c.ended);
        if (ended) {
            EXPECT_EQ(app->MainFrame(), nullptr);
        } else {
            ASSERT_NE(app->MainFrame(), nullptr);
            EXPECT_TRUE(Frame().isVisible());
            EXPECT_TRUE(Doc().IsModified());
            EXPECT_EQ(Doc().chart->notes.size(), notesLeft) << "the edits are gone";
            app->messageBoxPresenter = [](CTovalundMessageBox&) { return int32_t{DialogResult::No}; };
        }
        Quit();
        const std::string onDisk = TempDir::Read(chart);
        if (c.saved) {
            EXPECT_NE(onDisk, original);
            CTovalundDoc reread;
            ASSERT_TRUE(reread.OpenDocumentFile(chart));
            EXPECT_EQ(reread.chart->notes.size(), notesLeft);
        } else {
            EXPECT_EQ(onDisk, original);
        }
    }
}

} // namespace
