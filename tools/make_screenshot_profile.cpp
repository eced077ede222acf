// make_screenshot_profile <program folder> <configuration base> <pane width>: writes the editor's profile
// below the configuration base (Quorvel/Tovalund/Tovalund2_ja_JP.ini) with the waveform pane shown, docked
// at the right of the chart view with the width given, as the editor stores it when it closes. The
// screenshot script starts the editor on this profile for its picture of the pane. Runs on Qt's offscreen
// platform.

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "audio/NullAudioOutput.h"
#include "resource/ControlIds.h"

#include <QApplication>
#include <QDockWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_screenshot_profile <program folder> <configuration base> <pane width>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);

    CTovalundApp::Options options;
    options.programFolder = argv[1];
    options.configBase = argv[2];
    options.showMainWindow = false;
    options.audioOutput = std::make_unique<NullAudioOutput>();
    CTovalundApp app(std::move(options));
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the editor did not start\n");
        return 1;
    }
    CMainFrame* frame = app.MainFrame();
    QDockWidget* pane = frame != nullptr ? frame->Pane(PaneId::Waveform) : nullptr;
    if (pane == nullptr) {
        std::fprintf(stderr, "no waveform pane\n");
        return 1;
    }
    frame->resize(1000, 800);
    frame->show();
    pane->show();
    frame->resizeDocks({pane}, {std::atoi(argv[3])}, Qt::Horizontal);
    for (int i = 0; i < 5; ++i) {
        app.PumpMessagePass(false);
    }
    const bool saved = app.SaveState();
    app.ExitInstance();
    return saved ? 0 : 1;
}
