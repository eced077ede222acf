// Slide scripts whose xpcall message handler never ends, in the running editor with the editor's own
// budget: each ends with the time-limit box, having cost the editor's thread no more than half the limit
// more of the processor's time (which a busy machine does not stretch), and the editor goes on with the
// chart as the user left it. Lua calls a message handler for the time-limit error inside the budget's
// hook, where no hook runs, so such a script held the editor for good. The limit itself is real time:
// these run one at a time (label `realtime`).

#include "app/scripts/CDialogInsertScriptSlide.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"
#include "tests/script/ScriptTestSupport.h"

#include <QComboBox>
#include <QPushButton>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

class ScriptTimeLimitApp : public AppFixture {
protected:
    void TearDown() override {
        if (app) {
            Doc().SetModifiedFlag(false);
            Quit();
        }
    }
    void WriteScript(const std::string& name, const std::string& text) {
        const auto folder = programFolder / "scripts" / "slide";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    static std::string BoxText(const ShownBox& box) { return WideToUtf8(box.instruction + box.content); }
};

TEST_F(ScriptTimeLimitApp, AHandlerThatNeverEndsEndsWithTheTimeLimitBox) {
    // The first runs out of time in "main" (in its protected function, then in its handler), the second
    // at its top level, as the dialog loads it.
    WriteScript("a_main.lua", "function main()\n"
                              "  xpcall(function() while true do end end, function() while true do end end)\n"
                              "end\n");
    WriteScript("b_top.lua", "xpcall(error, function() while true do end end)\nfunction main() end\n");
    const ScriptBudget budget; // the editor's
    ASSERT_EQ(budget.time, scriptBudget.time);
    // Ends the program, naming the test, should a script hold the editor.
    Watchdog watchdog(WatchdogLimit(budget));
    ASSERT_TRUE(Start());
    Pump();
    // The processor time of the editor's thread, which runs the scripts and shows the boxes.
    std::vector<std::chrono::nanoseconds> shownAt;
    onBox = [&](CTovalundMessageBox&) { shownAt.push_back(ThreadCpuTime()); };

    ModalWatchdog modalWatchdog(static_cast<int>(WatchdogLimit(budget).count()));
    bool shown = false;
    std::chrono::nanoseconds chosen{};
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        chosen = ThreadCpuTime();
        dialog.ScriptList()->setCurrentIndex(1);
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    const std::chrono::nanoseconds opened = ThreadCpuTime();
    app->OnCommand(CommandId::InsertScriptSlide);
    ASSERT_TRUE(shown);
    ASSERT_EQ(boxes.size(), 2U);
    ASSERT_EQ(shownAt.size(), 2U);
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string text = BoxText(boxes[i]);
        EXPECT_EQ(text.rfind("Runtime error.\r\n", 0), 0U) << text;
        EXPECT_NE(text.find("the script ran past its time limit of 2000 ms"), std::string::npos) << text;
        EXPECT_EQ(boxes[i].icon, MessageBoxIcon::Error);
        const auto took = shownAt[i] - (i == 0 ? opened : chosen);
        EXPECT_LE(took, budget.time * 3 / 2)
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms of the processor";
    }
    EXPECT_TRUE(Doc().chart->notes.empty());

    // The editor goes on.
    Pump();
    ASSERT_NE(app->MainFrame(), nullptr);
    EXPECT_TRUE(Frame().isVisible());
}

} // namespace
