#include "view/CTovalundView.h"

#include "editor/AppState.h"
#include "resource/StringIds.h"

#include <vector>

// ---- Playback commands ----

namespace {
// Where the answer to "do not show again" for the notice about playing a chart never saved is kept.
constexpr char16_t kUnsavedChartNoticeKey[] = u"{2C5E29DA-E20F-4E21-AC44-61FC29AEFB6A}";
// The tempo analysis's message is fixed in the program, in every interface language.
constexpr char16_t kNoMusicLoaded[] = u"音源が読み込まれていません";
} // namespace

bool CTovalundView::OnPlaybackCommand(int32_t id) {
    switch (id) {
    case CommandId::PlayFromCursor:
    case CommandId::PlayFromStart:
    case CommandId::PlayVariableRate:
        OnPlay(id);
        return true;
    case CommandId::AnalyzeBpm:
        OnAnalyzeBpm();
        return true;
    default:
        return false;
    }
}

bool CTovalundView::OnUpdatePlaybackCommand(int32_t id, CommandState& state) const {
    const EditorServices& services = document_.Services();
    const bool playing = services.playback != nullptr && services.playback->IsPlaying();
    // Nothing starts while a command holds the document (the document refuses it too); a chart that
    // plays can always be stopped.
    const bool canStart = services.playback != nullptr && !document_.IsHeld();
    switch (id) {
    case CommandId::PlayFromCursor:
    case CommandId::PlayVariableRate:
        // Also while playing, when they stop; the first is checked while the engine plays.
        state.enabled = playing || canStart;
        state.checked = id == CommandId::PlayFromCursor && playing;
        return true;
    case CommandId::PlayFromStart:
        state.enabled = canStart;
        return true;
    case CommandId::AnalyzeBpm:
        state.enabled = services.audio != nullptr && services.app != nullptr;
        return true;
    default:
        return false;
    }
}

void CTovalundView::OnPlay(int32_t id) {
    IPlaybackEngine* engine = document_.Services().playback;
    if (engine == nullptr) {
        return;
    }
    if ((id == CommandId::PlayFromCursor || id == CommandId::PlayVariableRate) && engine->IsPlaying()) {
        document_.StopPlayback();
        engine->Notify(PlaybackNotifyCode::StoppedByUser);
        return;
    }
    // Nothing plays while a plug-in's command holds the document (starting would be refused anyway).
    if (document_.IsHeld()) {
        return;
    }
    // A chart never saved has no folder to find its music in: it plays without, after a notice the user
    // may turn off.
    if (IAppShell* app = document_.Services().app; app != nullptr && document_.GetPathName().empty()) {
        app->ShowMessageBox(app->GetResString(StringId::SaveBeforePlaying),
                            app->GetResString(StringId::NewChartNotSaved),
                            MessageBoxType::Ok | MessageBoxType::IconInformation, 0, true,
                            MessageBoxButton::Ok, kUnsavedChartNoticeKey);
    }
    switch (id) {
    case CommandId::PlayFromStart:
        document_.StopPlayback();
        document_.StartPlayback(0, 1.0f);
        break;
    case CommandId::PlayVariableRate:
        document_.StartPlayback(state_->cursorTick, static_cast<float>(GetAppState().PlaybackRate) / 100.0f);
        break;
    default:
        document_.StartPlayback(state_->cursorTick, 1.0f);
        break;
    }
    RefreshFrontView();
}

void CTovalundView::OnAnalyzeBpm() {
    IAppShell* app = document_.Services().app;
    IAudioDecoder* audio = document_.Services().audio;
    if (app == nullptr || audio == nullptr) {
        return;
    }
    if (document_.waveform.Empty()) {
        app->DoMessageBox(kNoMusicLoaded, MessageBoxType::IconError);
        return;
    }
    // Music too short to compare two windows proposes nothing: the box then lists no tempo.
    std::vector<int32_t> bpms;
    app->SetWaitCursor(true);
    audio->AnalyzeBpm(document_.waveform, bpms);
    app->SetWaitCursor(false);
    app->DoMessageBox(FormatBpmAnalysis(bpms),
                      MessageBoxType::SplitInstruction | MessageBoxType::IconInformation);
}
