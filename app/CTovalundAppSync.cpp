// The simulator link as the application offers it: its dialog, the start command and the choice of the
// simulator's folder. The folder is kept as wide text that keeps its bytes, whatever its name.

#include "app/CTovalundApp.h"

#include "app/CMainFrame.h"
#include "app/sync/CDialogRivelkaSync.h"
#include "base/TextHelpers.h"

ISyncDialog* CTovalundApp::GetSyncDialog() {
    return frame_ != nullptr ? frame_->GetSyncDialog() : nullptr;
}

std::u16string CTovalundApp::ChooseRivelkaLauncher(const std::u16string& suggested) {
    const std::filesystem::path chosen = AskForFile(FileDialogKind::RivelkaLauncher, WideToPath(suggested));
    return chosen.empty() ? std::u16string() : PathToWide(chosen);
}

void CTovalundApp::OnStartSync() {
    if (frame_ != nullptr) {
        frame_->GetSyncDialog()->StartSync();
    }
}

void CTovalundApp::OnSimulatorFolder() {
    AppSettings& settings = GetAppState().StoredSettings;
    const std::filesystem::path chosen =
        AskForFile(FileDialogKind::SimulatorFolder, WideToPath(settings.RivelkaAppDir));
    if (!chosen.empty()) {
        settings.RivelkaAppDir = PathToWide(chosen);
    }
}
