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

#include <fstream>
#include <string>
#include <vector>

namespace {

enum class Way { ExitCommand, CloseButton };

struct Press {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

struct Case {
    const char* name;
    const char* language;
    Way way;
    bool playing;
    std::vector<Press> keys;
    bool saved;
    bool ended;
};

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

    // The editor in the case's language on a copy of the sample, the chart changed (and playing where the
    // case says), ended the case's way; the keys go to what has the focus in the question as the window
    // system delivers them. Then: whether the chart was saved and the editor ended.
    void Answer(const Case& c) {
        SCOPED_TRACE(std::string(c.name) + " in " + c.language);
        const bool english = std::string(c.language) == "en_US";
        if (english) {
            InstallEnglishModule();
        }
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << c.language << "\n";
        const auto chart = CopySample();
        const std::string original = TempDir::Read(chart);
        ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
        ASSERT_EQ(app->LanguageCode(), Utf8ToWide(c.language));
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
        std::vector<std::u16string> buttons;
        app->messageBoxPresenter = [&](CTovalundMessageBox& box) {
            ++shown;
            question = box.Instruction();
            QTimer::singleShot(0, &box, [&box, &c, &buttons] {
                box.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&box, 5000));
                for (QPushButton* button : box.Buttons()) {
                    buttons.push_back(FromQString(button->text()));
                }
                for (const Press& press : c.keys) {
                    QTest::keyClick(box.focusWidget() != nullptr ? box.focusWidget() : &box, press.key,
                                    press.modifiers);
                }
                // Alt with a letter presses its button the way a click looks, a moment later.
                if (!QTest::qWaitFor([&box] { return !box.isVisible(); }, 2000)) {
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
        EXPECT_EQ(question,
                  english ? u"Save changes to sample.tvxc?" : u"sample.tvxc への変更を保存しますか?");
        const std::vector<std::u16string> captions =
            english ? std::vector<std::u16string>{u"&Save", u"Do&n't Save", u"Cancel"}
                    : std::vector<std::u16string>{u"上書き保存(&S)", u"保存しない(&N)", u"キャンセル"};
        EXPECT_EQ(buttons, captions);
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
};

// A changed chart, File > Exit or the window's close button, and the keys: Enter saves and ends the editor,
// also while the music plays; Tab, then Enter does not save and ends it; Escape, and Tab twice then Enter
// (Cancel), keep it running with the edits.
TEST_F(ExitSaveQuestionTest, EnterOnTheQuestionPressesTheButtonThatHasTheFocus) {
    const Case cases[] = {
        {"Exit, Enter", "ja_JP", Way::ExitCommand, false, {{Qt::Key_Return}}, true, true},
        {"Exit while playing, Enter", "ja_JP", Way::ExitCommand, true, {{Qt::Key_Return}}, true, true},
        {"Exit, Tab, Enter",
         "ja_JP",
         Way::ExitCommand,
         false,
         {{Qt::Key_Tab}, {Qt::Key_Return}},
         false,
         true},
        {"Exit, Escape", "ja_JP", Way::ExitCommand, false, {{Qt::Key_Escape}}, false, false},
        {"Exit, Tab twice, Enter",
         "ja_JP",
         Way::ExitCommand,
         false,
         {{Qt::Key_Tab}, {Qt::Key_Tab}, {Qt::Key_Return}},
         false,
         false},
        {"close button, Enter", "ja_JP", Way::CloseButton, false, {{Qt::Key_Return}}, true, true},
        {"close button while playing, Tab, Enter",
         "ja_JP",
         Way::CloseButton,
         true,
         {{Qt::Key_Tab}, {Qt::Key_Return}},
         false,
         true},
    };
    for (const auto& c : cases) {
        Answer(c);
    }
}

// A button's access letter answers the question alone as with Alt, in both languages: "n" does not save and
// ends the editor, "s" saves and ends it, also as capitals; a letter of no button changes nothing; Enter
// and Escape still do what they did.
TEST_F(ExitSaveQuestionTest, AButtonsAccessLetterAloneAnswersTheQuestion) {
    std::vector<Case> cases;
    for (const char* language : {"ja_JP", "en_US"}) {
        const std::vector<Case> each = {
            {"n", language, Way::ExitCommand, false, {{Qt::Key_N}}, false, true},
            {"s", language, Way::ExitCommand, false, {{Qt::Key_S}}, true, true},
            {"Shift+N", language, Way::CloseButton, false, {{Qt::Key_N, Qt::ShiftModifier}}, false, true},
            {"n while playing", language, Way::CloseButton, true, {{Qt::Key_N}}, false, true},
            {"Alt+N", language, Way::ExitCommand, false, {{Qt::Key_N, Qt::AltModifier}}, false, true},
            {"Alt+S", language, Way::ExitCommand, false, {{Qt::Key_S, Qt::AltModifier}}, true, true},
            {"Ctrl+N",
             language,
             Way::ExitCommand,
             false,
             {{Qt::Key_N, Qt::ControlModifier}, {Qt::Key_Escape}},
             false,
             false},
            {"x, then Escape",
             language,
             Way::ExitCommand,
             false,
             {{Qt::Key_X}, {Qt::Key_Escape}},
             false,
             false},
            {"Enter", language, Way::ExitCommand, false, {{Qt::Key_Return}}, true, true},
            {"Escape", language, Way::ExitCommand, false, {{Qt::Key_Escape}}, false, false},
        };
        cases.insert(cases.end(), each.begin(), each.end());
    }
    for (const auto& c : cases) {
        Answer(c);
    }
}

} // namespace
