// The editor started in a process of its own, as a test's first start that may not come back: on the
// program and configuration folders given, without showing a window or a box (each box's main text is
// printed instead and answered with Cancel). Prints "started" once start-up is over, then closes the
// editor as the user does. Ends itself after a minute whatever happens, so that a start that hangs
// cannot hold up the test that waits for it.

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "app/CTovalundMessageBox.h"
#include "app/MessageBoxStyle.h"
#include "audio/NullAudioOutput.h"
#include "base/TextHelpers.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <configuration base>\n", argv[0]);
        return 2;
    }
    alarm(60);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    CTovalundApp::Options options;
    options.programFolder = argv[1];
    options.configBase = argv[2];
    options.showMainWindow = false;
    options.audioOutput = std::make_unique<NullAudioOutput>();
    CTovalundApp app(std::move(options));
    app.messageBoxPresenter = [](CTovalundMessageBox& box) {
        std::printf("box: %s\n", WideToUtf8(box.Instruction()).c_str());
        std::fflush(stdout);
        return int32_t{DialogResult::Cancel};
    };
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1;
    }
    std::printf("started\n");
    std::fflush(stdout);
    if (app.MainFrame() != nullptr) {
        app.MainFrame()->close();
    }
    for (int pass = 0; pass < 100 && app.PumpMessagePass(false); ++pass) {
    }
    return app.ExitInstance();
}
