// The application's plug-in commands: the manager dialog and running a plug-in's command from the
// extensions menu.

#include "app/CTovalundApp.h"

#include "app/CMainFrame.h"
#include "app/ChartViewWidget.h"
#include "app/MessageBoxStyle.h"
#include "app/plugins/CDialogManagePlugins.h"
#include "app/plugins/ChartViewPluginHost.h"
#include "resource/StringIds.h"
#include "view/CTovalundView.h"

void CTovalundApp::OnManagePlugins() {
    CDialogManagePlugins dialog(frame_, plugins_->Records(),
                                [this](uint32_t id) { return GetResString(id); });
    if (RunDialog(dialog) != DialogResult::Ok) {
        return;
    }
    // Loads what was newly switched on; a failure is shown and switches its record off again.
    plugins_->ApplyChecks(dialog.Checks());
    if (frame_ != nullptr) {
        frame_->FillPluginMenu();
    }
}

bool CTovalundApp::CanRunPluginCommand(int32_t id) {
    if (frame_ == nullptr || document_ == nullptr || !plugins_->CanRun(id)) {
        return false;
    }
    // Not while playing: the playback clock reads the tempo lists without a lock.
    const CTovalundView* view = frame_->ActiveView();
    return view != nullptr && view->GetState() != nullptr && !view->GetState()->playing;
}

bool CTovalundApp::RefusedWhileCommandRuns() {
    // Refused rather than carried out once the command returns: the command's window or progress is still
    // up, and the user finishes or cancels it there; a close or an open that came by itself later could
    // come long after the user asked for it, or not be wanted any more.
    if (document_ == nullptr || !document_->IsHeld()) {
        return false;
    }
    DoMessageBox(GetResString(StringId::PluginCommandRunning),
                 kMessageBoxSplitText | MessageBoxType::IconWarning);
    return true;
}

void CTovalundApp::OnPluginCommand(int32_t id) {
    if (!CanRunPluginCommand(id)) {
        return;
    }
    ChartViewPluginHost host(frame_->ActiveViewWidget());
    if (!plugins_->RunCommand(id, *document_, &host)) {
        // The command failed half way (it was reported, and whatever group it left open was closed):
        // the views show the chart as it is now.
        document_->UpdateAllViews(nullptr, 0);
    }
    UpdateFrameTitle();
}
