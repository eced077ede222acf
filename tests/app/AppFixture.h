#pragma once

// Runs the real application objects (application, frame, view widget, document) on Qt's offscreen
// platform. Message boxes and file dialogs are answered by the test and recorded; everything else is
// the program as it runs.

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "app/CTovalundMessageBox.h"
#include "app/ChartViewWidget.h"
#include "app/QtText.h"
#include "audio/NullAudioOutput.h"
#include "base/TextHelpers.h"
#include "tests/support/TempDir.h"
#include "view/CTovalundView.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <thread>

inline void EnsureApplication() {
    if (QApplication::instance() != nullptr) {
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

// One message box as the application asked for it.
struct ShownBox {
    std::u16string instruction;
    std::u16string content;
    std::vector<std::u16string> buttons; // captions in the order shown
    std::vector<int32_t> ids;
    MessageBoxIcon icon = MessageBoxIcon::None;
    std::u16string checkBoxText;
    bool canCancel = false;
};

class AppFixture : public ::testing::Test {
protected:
    AppFixture() {
        EnsureApplication();
        programFolder = dir / "program";
        configBase = dir / "config";
        std::filesystem::create_directories(programFolder / "i18n");
        std::filesystem::create_directories(configFolder());
    }
    ~AppFixture() override { app.reset(); }

    std::filesystem::path configFolder() const { return configBase / "Quorvel" / "Tovalund"; }
    std::filesystem::path SourcePath(const char* relative) const {
        return std::filesystem::path(TOV_SOURCE_DIR) / relative;
    }
    void InstallEnglishModule() {
        std::filesystem::copy_file(SourcePath("i18n/en_US.lang"), programFolder / "i18n" / "en_US.lang",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // A copy of the bundled sample chart to work on.
    std::filesystem::path CopySample(const char* name = "sample.tvxc") {
        const auto target = dir / name;
        std::filesystem::copy_file(SourcePath("data/sample.tvxc"), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }

    bool Start(std::vector<std::u16string> arguments = {}) {
        CTovalundApp::Options options;
        options.arguments = std::move(arguments);
        options.programFolder = programFolder;
        options.configBase = configBase;
        // Playback keeps time on a silent output unless a test asks for another one or for the device.
        if (!useSoundDevice) {
            options.audioOutput = makeAudioOutput ? makeAudioOutput() : std::make_unique<NullAudioOutput>();
        }
        options.playback = playback;
        options.scriptBudget = scriptBudget;
        app = std::make_unique<CTovalundApp>(std::move(options));
        app->messageBoxPresenter = [this](CTovalundMessageBox& box) {
            ShownBox shown;
            shown.instruction = box.Instruction();
            shown.content = box.Content();
            for (int32_t id : CommonButtonIds(box.CommonButtons())) {
                shown.ids.push_back(id);
                shown.buttons.push_back(app->GetResString(CommonButtonCaptionId(id)));
            }
            for (const auto& button : box.CustomButtons()) {
                shown.ids.push_back(button.id);
                shown.buttons.push_back(button.caption);
            }
            shown.icon = box.icon;
            shown.checkBoxText = box.checkBoxText;
            shown.canCancel = box.CanBeCancelled();
            boxes.push_back(shown);
            if (onBox) {
                onBox(box);
            }
            if (!answers.empty()) {
                const int32_t answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return shown.ids.empty() ? int32_t{DialogResult::Cancel} : shown.ids.front();
        };
        app->fileDialogPresenter = [this](FileDialogKind kind, const std::filesystem::path& suggested) {
            dialogs.push_back({kind, suggested});
            return fileAnswer;
        };
        return app->InitInstance();
    }

    // Closes the main window the way the user does and runs the loop until it ends.
    bool CloseAndRun(int maxPasses = 50) {
        app->MainFrame()->close();
        for (int i = 0; i < maxPasses; ++i) {
            if (!app->PumpMessagePass(false)) {
                return true;
            }
        }
        return false;
    }
    void Quit() {
        if (app->MainFrame() != nullptr) {
            EXPECT_TRUE(CloseAndRun());
        }
        app->ExitInstance();
        app.reset();
    }
    void Pump(int passes = 3) {
        for (int i = 0; i < passes; ++i) {
            app->PumpMessagePass(false);
        }
    }
    // Runs the loop until `done` answers true, at most `limit`; false when it never did.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            app->PumpMessagePass(false);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    CMainFrame& Frame() { return *app->MainFrame(); }
    CTovalundView& View() { return *Frame().ActiveView(); }
    CTovalundViewState& S() { return *View().GetState(); }
    CTovalundDoc& Doc() { return *app->Document(); }
    // The active view's widget, with the window shown at 1000 x 800 and the view at the chart's start;
    // null where there is no view.
    ChartViewWidget* ShowActiveView() {
        ChartViewWidget* widget = Frame().ActiveViewWidget();
        if (widget != nullptr) {
            Frame().resize(1000, 800);
            Frame().show();
            Pump();
            S().scrollTick = 0;
        }
        return widget;
    }

    TempDir dir;
    std::filesystem::path programFolder;
    std::filesystem::path configBase;
    std::unique_ptr<CTovalundApp> app;
    std::vector<ShownBox> boxes;
    std::deque<int32_t> answers;
    std::function<void(CTovalundMessageBox&)> onBox;
    std::vector<std::pair<FileDialogKind, std::filesystem::path>> dialogs;
    std::filesystem::path fileAnswer;
    // The sound output the application gets: empty for a silent one; with `useSoundDevice` the device
    // SDL opens (or the application's own silent fallback).
    std::function<std::unique_ptr<IAudioOutput>()> makeAudioOutput;
    bool useSoundDevice = false;
    IPlaybackEngine* playback = nullptr; // given to the application's document
    // What one run of a slide script may use in the application started.
    ScriptBudget scriptBudget;
};
