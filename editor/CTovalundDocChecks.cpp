// The chart properties, the checks before an export, the proofreading command, and the start and stop
// of playback (the local engine and a linked simulator).

#include "editor/CTovalundDoc.h"

#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "editor/ProofreadGate.h"
#include "resource/StringIds.h"

#include <algorithm>

namespace {

std::u16string SplitBoxText(IAppShell& app, uint32_t instruction, uint32_t content) {
    return app.GetResString(instruction) + u"\r\n" + app.GetResString(content);
}

} // namespace

void CTovalundDoc::ShowFailure(uint32_t instruction, uint32_t content, uint32_t icon) {
    if (services_.app != nullptr) {
        services_.app->DoMessageBox(SplitBoxText(*services_.app, instruction, content),
                                    MessageBoxType::SplitInstruction | icon);
    }
}

std::filesystem::path CTovalundDoc::MusicPath() const {
    if (GetPathName().empty() || chart->header.musicFile.empty()) {
        return {};
    }
    // Charts name their files relative to the chart's folder, often with the other system's separator.
    std::u16string name = chart->header.musicFile;
    std::replace(name.begin(), name.end(), u'\\', u'/');
    return GetPathName().parent_path() / std::filesystem::path(WideToUtf8(name));
}

bool CTovalundDoc::EditChartProperties() {
    if (services_.app == nullptr || !services_.app->RunChartPropertySheet(*chart, GetChartFolder())) {
        return false;
    }
    // Property edits keep no undo record: the chart counts as modified until the next save.
    undoBuffer->ForceModified();
    SetModifiedFlag(true);
    // The sheet may have named other music.
    if (services_.audio != nullptr) {
        services_.audio->DecodeAudioFile(MusicPath(), waveform);
    } else {
        waveform.Clear();
    }
    if (services_.app->HasMainWindow()) {
        if (IWaveformPane* pane = services_.app->GetWaveformPane()) {
            pane->Redraw();
        }
    }
    return true;
}

bool CTovalundDoc::CheckBeforeExport() {
    findings.clear();
    RunExportGate(chart, findings);
    if (!findings.empty()) {
        ShowLoadFindings();
        ShowFailure(StringId::ExportFailed, StringId::ExportRuleViolation, MessageBoxType::IconWarning);
        return false;
    }
    if (chart->header.songId.empty()) {
        ShowFailure(StringId::ExportFailed, StringId::SongIdRequired, MessageBoxType::IconWarning);
        // The user may enter it now; this export does not go on either way.
        EditChartProperties();
        return false;
    }
    return true;
}

bool CTovalundDoc::RunProofreading() {
    if (services_.app == nullptr) {
        return true;
    }
    IAppShell* app = services_.app;
    const ProofreadRuleList rules =
        MakeOfferedProofreadRules(chart, [app](uint32_t id) { return app->GetResString(id); });
    std::vector<ChuniChartProofreadFilter*> offered;
    offered.reserve(rules.size());
    for (const auto& rule : rules) {
        offered.push_back(rule.get());
    }
    std::vector<uint8_t> checked(rules.size(), 0);
    if (!services_.app->RunProofreadDialog(offered, checked)) {
        return true;
    }
    findings.clear();
    for (size_t i = 0; i < rules.size(); ++i) {
        if (i < checked.size() && checked[i] != 0) {
            rules[i]->Check(findings);
        }
    }
    CheckLongNoteOrder(*chart, findings);
    // Shown also when empty, so that the pane says there is nothing to report.
    ShowLoadFindings();
    return findings.empty();
}

void CTovalundDoc::StartPlayback(int32_t startTick, float rate) {
    if (IsHeld()) {
        return;
    }
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        ISyncDialog* sync = services_.app->GetSyncDialog();
        // With the simulator linked, it plays; the engine here only follows. When the simulator cannot
        // play yet (its chart is not loaded), nothing plays here either.
        if (sync != nullptr && sync->IsHandshakeDone() &&
            !sync->SendPlay(chart->TickToSeconds(startTick), static_cast<double>(rate))) {
            return;
        }
    }
    if (services_.playback == nullptr) {
        return;
    }
    services_.playback->BindDocument(this);
    services_.playback->Play(startTick, rate);
}

void CTovalundDoc::StopPlayback() {
    if (services_.playback != nullptr) {
        services_.playback->Stop();
    }
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        if (ISyncDialog* sync = services_.app->GetSyncDialog()) {
            sync->SendPause();
        }
    }
}
