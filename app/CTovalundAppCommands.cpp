/*
 * Routes each command to the active view, the document commands, the main frame and the
 * application, in that order, and answers what a command's menu item shows by asking the same
 * parties in nearly the same order. OnCommand first asks QueryCommandState, so a command whose
 * state comes back disabled never reaches any handler. Save and Save As are decided by the
 * application before the frame can claim them. Plug-in and recent-file commands are recognised by
 * id ranges rather than fixed ids. OnDocumentCommand and OnAppCommand return true when they took
 * the command.
 */
#include "app/CTovalundApp.h"

#include "app/AppProfile.h"
#include "app/CMainFrame.h"
#include "app/CTovalundMessageBox.h"
#include "app/ChartViewWidget.h"
#include "app/DarkPalette.h"
#include "app/MessageBoxStyle.h"
#include "app/QtText.h"
#include "audio/CPlaybackEngine.h"
#include "base/TextHelpers.h"
#include "platform/IniFile.h"
#include "platform/QtSettingsStore.h"
#include "view/CTovalundView.h"

#include <QApplication>
#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLayout>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <climits>

// ---- Commands ----

CommandState CTovalundApp::QueryCommandState(int32_t id) {
    // The state starts from CommandState's defaults. The active view gets the first say, and once
    // it answers true its state is final.
    CommandState state;
    if (frame_ != nullptr) {
        if (CTovalundView* view = frame_->ActiveView(); view != nullptr && view->OnUpdateCommand(id, state)) {
            return state;
        }
    }
    // Save and Save As depend only on there being a document. They are settled here, before the
    // frame could answer for them.
    if (id == CommandId::FileSave || id == CommandId::FileSaveAs) {
        state.enabled = document_ != nullptr;
        return state;
    }
    if (frame_ != nullptr && frame_->OnUpdateFrameCommand(id, state)) {
        return state;
    }
    switch (id) {
    case CommandId::FileNew:
    case CommandId::FileOpen:
    case CommandId::Import:
    case CommandId::AppExit:
    case CommandId::NewWindow:
        state.enabled = true;
        break;
    case CommandId::Settings:
    case CommandId::AppAbout:
    case CommandId::CreateCourse:
    case CommandId::StartSync:
    case CommandId::SimulatorFolder:
    case CommandId::ManagePlugins:
        state.enabled = true;
        break;
    default:
        // An id between PluginFirst and PluginLast is enabled only when CanRunPluginCommand
        // agrees.
        if (id >= CommandId::PluginFirst && id <= CommandId::PluginLast) {
            state.enabled = CanRunPluginCommand(id);
            break;
        }
        // A recent-file id is enabled only when its offset from FileMruFirst indexes an existing
        // entry. With three files, FileMruFirst+0 to +2 are enabled, while +3 keeps the state as
        // it came.
        if (id >= CommandId::FileMruFirst && id <= CommandId::FileMruLast) {
            state.enabled = static_cast<size_t>(id - CommandId::FileMruFirst) < recentFiles_->Files().size();
        }
        break;
    }
    return state;
}

void CTovalundApp::OnCommand(int32_t id) {
    // Commands run only while they are enabled.
    if (!QueryCommandState(id).enabled) {
        return;
    }
    // The command goes to the view, then the document commands, then the frame, then the
    // application. The first one that takes the id ends the search.
    if (frame_ != nullptr) {
        if (CTovalundView* view = frame_->ActiveView(); view != nullptr && view->OnCommand(id)) {
            return;
        }
    }
    if (OnDocumentCommand(id)) {
        return;
    }
    if (frame_ != nullptr && frame_->OnFrameCommand(id)) {
        // A metronome switched on or off during playback clicks (or stops clicking) from the next beat.
        if (id == CommandId::Metronome) {
            engine_->RefreshSettings();
        }
        return;
    }
    OnAppCommand(id);
}

// Handles the save, export and reference-image commands. False lets the frame and the application
// see the id.
bool CTovalundApp::OnDocumentCommand(int32_t id) {
    switch (id) {
    case CommandId::FileSave:
        OnFileSave();
        return true;
    case CommandId::FileSaveAs:
        OnFileSaveAs();
        return true;
    case CommandId::Export:
    case CommandId::ExportAs:
        // Export As always asks for a file, while Export asks only when OnExportRvc finds it must.
        OnExportRvc(id == CommandId::ExportAs);
        return true;
    case CommandId::InsertReferenceImage:
        OnInsertReferenceImage();
        return true;
    default:
        return false;
    }
}

void CTovalundApp::OnExportRvc(bool askAlways) {
    // The stored export path is wide text. Empty means the chart has no export target yet, which
    // forces the question below.
    std::filesystem::path path = WideToPath(document_->exportPath);
    if (path.empty() || askAlways || document_->exportAskAgain) {
        // The dialog is given a place it can show, so the file goes where the dialog shows it going.
        path = AskForFile(FileDialogKind::ExportRvc, document_->ProposedExportPath());
        if (path.empty()) {
            return; // cancelled
        }
        // A name typed without an extension gets ".rvc": "chart" becomes "chart.rvc", while
        // "chart.txt" is kept as typed.
        if (!path.has_extension()) {
            path += ".rvc";
        }
    }
    // The document checks the chart, writes the file atomically and reports either way; the path is
    // kept only after a successful export.
    document_->ExportRvcFile(path);
}

void CTovalundApp::OnInsertReferenceImage() {
    // Without a main frame or an active view there is nowhere to put the image, so no dialog is
    // shown.
    CTovalundView* view = frame_ != nullptr ? frame_->ActiveView() : nullptr;
    if (view == nullptr) {
        return;
    }
    const std::filesystem::path path = AskForFile(FileDialogKind::ReferenceImage, {});
    if (!path.empty()) {
        view->InsertReferenceImage(Utf8ToWide(path.string()));
    }
}

bool CTovalundApp::OnAppCommand(int32_t id) {
    switch (id) {
    case CommandId::FileNew:
        OnFileNew();
        return true;
    case CommandId::FileOpen:
        OnFileOpen();
        return true;
    case CommandId::Import: {
        // Importing replaces the chart, so it is refused before any dialog while a plug-in command
        // holds the document.
        if (RefusedWhileCommandRuns()) {
            return true;
        }
        const std::filesystem::path path = AskForFile(FileDialogKind::ImportChart, {});
        if (!path.empty()) {
            ImportChartFile(path);
        }
        return true;
    }
    case CommandId::AppExit:
        // Exit only asks the main frame to close. Without a frame it does nothing.
        if (frame_ != nullptr) {
            frame_->close();
        }
        return true;
    case CommandId::NewWindow:
        OnNewWindow();
        return true;
    case CommandId::Settings:
        OnSettings();
        return true;
    case CommandId::AppAbout:
        OnAbout();
        return true;
    case CommandId::CreateCourse:
        OnCreateCourse();
        return true;
    case CommandId::StartSync:
        OnStartSync();
        return true;
    case CommandId::SimulatorFolder:
        OnSimulatorFolder();
        return true;
    case CommandId::ManagePlugins:
        OnManagePlugins();
        return true;
    default:
        break;
    }
    if (id >= CommandId::PluginFirst && id <= CommandId::PluginLast) {
        OnPluginCommand(id);
        return true;
    }
    if (id >= CommandId::FileMruFirst && id <= CommandId::FileMruLast) {
        // The id's offset from FileMruFirst is the index into the recent-file list.
        const size_t index = static_cast<size_t>(id - CommandId::FileMruFirst);
        if (index < recentFiles_->Files().size()) {
            const std::filesystem::path path = recentFiles_->Files()[index];
            // An entry is removed only when opening failed and the file no longer exists. A file
            // that exists but could not be opened, or whose opening stopped at the save question,
            // stays in the list.
            if (!OpenDocumentFile(path) && !std::filesystem::exists(path)) {
                // A file that is gone leaves the list.
                recentFiles_->Remove(index);
                if (frame_ != nullptr) {
                    frame_->RebuildRecentFileMenu();
                }
            }
        }
        return true;
    }
    // False means no handler took the id. OnCommand does not look at this result.
    return false;
}
