/*
 * Drives the sync dialog's behaviour on the UI thread. Open asks for the simulator's folder and
 * starts the link through the client. The client's notifications come back through the poster
 * tagged with a link number and reach OnSyncNotify, which turns received messages into editor
 * calls. The document and the view call the senders, which turn the user's actions into queued
 * messages. Chart loads gate reloads and plays through chartLoaded_, pendingReload_ and heldPlay_.
 * applyingRemote_ keeps the editor calls made for an incoming command from being sent back.
 */
#include "sync/RivelkaSyncDialogController.h"

#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "platform/StringTable.h"
#include "sync/RivelkaGameOptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace RivelkaSyncMessage;

namespace {

// Message-box types of the dialog's boxes.
constexpr uint32_t kBoxChooseLauncher = MessageBoxType::SplitInstruction | MessageBoxType::IconInformation;
constexpr uint32_t kBoxStartFailed = MessageBoxType::IconError;
constexpr uint32_t kBoxConfirmClose = 0x80000124u; // split, question icon, yes/no, no the default
constexpr uint32_t kBoxConnectFailed = MessageBoxType::SplitInstruction | MessageBoxType::IconError;
constexpr uint32_t kBoxLinkStartFailed = MessageBoxType::SplitInstruction | MessageBoxType::IconError;

double ClampSeconds(double seconds) {
    return std::clamp(seconds, 0.0, RivelkaSyncDialogController::kMaxPeerSeconds);
}

} // namespace

RivelkaSyncDialogController::RivelkaSyncDialogController(std::unique_ptr<ISyncClient> client,
                                                         std::unique_ptr<ISyncEditor> editor,
                                                         IAppShell* shell, AppSettings& settings, Post post)
    : client_(std::move(client)), editor_(std::move(editor)), shell_(shell), settings_(settings),
      post_(std::move(post)) {}

// link_ is raised before Stop. Any notification the client posted earlier carries the old number,
// so OnSyncNotify drops it.
RivelkaSyncDialogController::~RivelkaSyncDialogController() {
    ++link_;
    client_->Stop();
}

// Example: "/opt/sim/RIVELKA.exe" gives "/opt/sim". The loop strips separators left at the end but
// stops at size 1, so a lone "/" is kept.
std::u16string RivelkaSyncDialogController::LauncherFolder(const std::u16string& file) {
    std::u16string folder = PathToWide(WideToPath(file).parent_path());
    while (folder.size() > 1 && folder.back() == u'/') {
        folder.pop_back();
    }
    return folder;
}

// ---- The window ----

bool RivelkaSyncDialogController::Open(const ChooseLauncher& chooseLauncher) {
    SetStatus(StringId::SyncStatusWaiting);
    for (;;) {
        // While no folder is stored, the user is asked for the launcher. If there is no chooser,
        // or the user cancels, Open returns false before any link is started.
        while (settings_.RivelkaAppDir.empty()) {
            ShowBox(StringId::SyncChooseLauncher, kBoxChooseLauncher);
            std::u16string file;
            if (!chooseLauncher || !chooseLauncher(file)) {
                return false;
            }
            settings_.RivelkaAppDir = LauncherFolder(file);
        }
        // Only an Executable failure forgets the folder and loops back to ask again. Every other
        // error keeps the folder and ends Open.
        const SyncStartResult started = StartLink();
        if (started) {
            break;
        }
        if (started.error != SyncStartError::Executable) {
            // Not the simulator's fault: the folder stays, and the message says what stood in the way.
            ShowLinkStartFailure(started);
            return false;
        }
        ShowBox(StringId::SyncStartFailed, kBoxStartFailed);
        settings_.RivelkaAppDir.clear();
    }
    // This is reached only with a started link. The option boxes are emptied because no choice has
    // come from this simulator yet.
    windowOpen_ = true;
    state_.selection.fill(-1);
    Changed();
    return true;
}

// Each start takes a new link number, and the callback captures it so that late notifications of
// this link can be told apart. The callback runs on the client's reader thread, so it only posts.
// It uses its own copy of the poster and never reads a member of the controller off the UI thread.
SyncStartResult RivelkaSyncDialogController::StartLink() {
    const uint64_t link = ++link_;
    Post post = post_;
    const std::filesystem::path root = WideToPath(settings_.RivelkaAppDir);
    return client_->Start(
        root, [this, post, link](int32_t code) { post([this, link, code] { OnSyncNotify(link, code); }); });
}

// The checks run in order. An ended link closes at once. A link the simulator has not yet
// connected to refuses the close; OnLinkEnded later calls requestClose. A connected link without a
// handshake closes without asking. Only a handshaken link asks the user.
bool RivelkaSyncDialogController::OnClose() {
    if (linkEnded_) {
        return true;
    }
    if (!pipeConnected_) {
        return false; // still waiting: the link ends by itself and then closes the window
    }
    if (!handshakeDone_) {
        return true;
    }
    const bool yes =
        shell_ != nullptr && shell_->DoMessageBox(shell_->GetResString(StringId::SyncConfirmClose),
                                                  kBoxConfirmClose) == MessageBoxButton::Yes;
    // The link may have ended while the question was open (its own close came while this one ran and
    // was lost): a window whose link is gone goes, whatever the answer.
    return yes || linkEnded_;
}

// link_ is raised before Stop, so an Ended notification already posted is dropped rather than
// acted on. The flags go back to their starting values so that a later Open begins afresh.
void RivelkaSyncDialogController::OnDestroy() {
    ++link_;
    client_->Stop();
    handshakeDone_ = false;
    pipeConnected_ = false;
    linkEnded_ = false;
    windowOpen_ = false;
    ForgetLinkState();
}

void RivelkaSyncDialogController::OnGameSettingsClicked(bool checked) {
    state_.gameSettingsShown = checked;
    Changed();
}

void RivelkaSyncDialogController::SetAutoUpdate(bool checked) {
    state_.autoUpdate = checked;
    Changed();
}

void RivelkaSyncDialogController::OnOptionChanged(size_t box, int32_t selection) {
    if (box >= kOptionCount) {
        return;
    }
    const auto count = static_cast<int32_t>(RivelkaGameOptions()[box].items.size());
    // A selection outside the box's items is stored as -1. In the 11-item volume boxes, 5 is kept
    // as 5, while 11 becomes -1 and is sent as kNoOption.
    state_.selection[box] = selection >= 0 && selection < count ? selection : -1;
    Changed();
    if (!handshakeDone_) {
        return;
    }
    // The message carries every box's choice, not just the changed one, so the simulator receives
    // the whole set each time.
    auto message = std::make_shared<BodyOptionChanged>();
    for (size_t i = 0; i < kOptionCount; ++i) {
        message->options[i] = state_.selection[i] < 0 ? kNoOption : static_cast<uint8_t>(state_.selection[i]);
    }
    Send(message);
}

// ---- The client's notifications ----

void RivelkaSyncDialogController::OnSyncNotify(uint64_t link, int32_t code) {
    // The number was captured when the link started. After Stop, OnDestroy or a new start, link_
    // has moved on, so stale calls are dropped here.
    if (link != link_) {
        return; // from a link that was stopped since
    }
    switch (code) {
    case SyncNotifyCode::Connected:
        pipeConnected_ = true;
        SetStatus(StringId::SyncStatusPreparing);
        break;
    case SyncNotifyCode::Received:
        // The client posts one Received per queued message. TakeIncoming can still return null,
        // for example after the client was stopped.
        if (BodyPtr message = client_->TakeIncoming()) {
            OnMessage(*message);
        }
        break;
    case SyncNotifyCode::Ended:
        OnLinkEnded();
        break;
    default:
        break;
    }
}

// The connect-failed box appears only when no handshake took place: the simulator never connected,
// or it left before its handshake. requestClose then makes the window close, and OnClose lets it
// go because linkEnded_ is set.
void RivelkaSyncDialogController::OnLinkEnded() {
    pipeConnected_ = false;
    linkEnded_ = true;
    SetStatus(StringId::SyncStatusDisconnected);
    if (!handshakeDone_) {
        ShowBox(StringId::SyncConnectFailed, kBoxConnectFailed);
    }
    handshakeDone_ = false;
    ForgetLinkState();
    if (hooks_.requestClose) {
        hooks_.requestClose();
    }
}

void RivelkaSyncDialogController::OnMessage(const Body& message) {
    switch (message.GetType()) {
    case TypeHandshake:
        // The flag must be set before SendLoadChart, which does nothing until the handshake is
        // done.
        handshakeDone_ = true;
        SetStatus(StringId::SyncStatusConnected);
        SendLoadChart(editor_->ChartFolder());
        break;
    case TypePlay: {
        const auto& play = static_cast<const BodyPlay&>(message);
        // A start time or rate that is not finite, or a rate of 0 or less, drops the message. A
        // rate of 20 is cut to 16.
        if (!std::isfinite(play.startTime) || !std::isfinite(play.rate) || play.rate <= 0.0) {
            break;
        }
        const double rate = std::min(play.rate, kMaxPeerRate);
        // The document's StartPlayback asks the dialog to send Play. While applyingRemote_ is set,
        // SendPlay returns true without sending, so the simulator's own Play is not echoed back.
        applyingRemote_ = true;
        editor_->StartPlayback(editor_->SecondsToTick(ClampSeconds(play.startTime)),
                               static_cast<float>(rate));
        applyingRemote_ = false;
        break;
    }
    case TypePause:
        applyingRemote_ = true;
        editor_->StopPlayback();
        applyingRemote_ = false;
        break;
    case TypeSetCursor: {
        const auto& cursor = static_cast<const BodySetCursor&>(message);
        if (!std::isfinite(cursor.time)) {
            break;
        }
        applyingRemote_ = true;
        editor_->SetCursorTick(editor_->SecondsToTick(ClampSeconds(cursor.time)));
        applyingRemote_ = false;
        break;
    }
    case TypeOptionChanged: {
        // Shown as chosen, without sending anything back. A byte beyond a box's items stands for none.
        const auto& options = static_cast<const BodyOptionChanged&>(message);
        for (size_t i = 0; i < kOptionCount; ++i) {
            // The cast to int8_t makes bytes 128 to 255 negative, so they become -1. A byte of 200
            // gives -56, which gives -1. A byte of 12 on an 11-item box also gives -1.
            const int32_t index = static_cast<int8_t>(options.options[i]);
            const auto count = static_cast<int32_t>(RivelkaGameOptions()[i].items.size());
            state_.selection[i] = index >= 0 && index < count ? index : -1;
        }
        Changed();
        break;
    }
    case TypeChartLoaded:
        OnChartLoaded();
        break;
    default:
        break; // Close, LoadChart, UnloadChart, LoadChart2: nothing to do
    }
}

// A pending reload is sent in place of marking the chart loaded, so chartLoaded_ stays false until
// the next ChartLoaded. Only when no reload is outstanding does a held play start.
void RivelkaSyncDialogController::OnChartLoaded() {
    chartLoaded_ = true;
    if (pendingReload_) {
        chartLoaded_ = false;
        Send(std::move(pendingReload_));
        pendingReload_.reset();
    }
    if (chartLoaded_ && heldPlay_.held) {
        // The held flag is cleared first because SendPlay refuses while a play is held. With
        // chartLoaded_ true, the Play that the document asks for is then sent.
        heldPlay_.held = false;
        // Through the document, which now sends the Play and starts the engine.
        editor_->StartPlayback(editor_->SecondsToTick(heldPlay_.start), static_cast<float>(heldPlay_.rate));
    }
}

// Setting chartLoaded_ to true means no load is outstanding, so the next link starts with no
// reload waiting and no play held.
void RivelkaSyncDialogController::ForgetLinkState() {
    heldPlay_.held = false;
    pendingReload_.reset();
    chartLoaded_ = true;
}

// ---- Senders ----

void RivelkaSyncDialogController::SendLoadChart(const std::u16string& chartFolder) {
    if (!handshakeDone_ || applyingRemote_) {
        return;
    }
    std::u16string text;
    if (!editor_->WriteChartText(text)) {
        return;
    }
    // The chart stays not loaded until the simulator reports ChartLoaded. Until then, reloads wait
    // in pendingReload_ and plays are held.
    chartLoaded_ = false;
    Send(std::make_shared<BodyLoadChart2>(chartFolder, std::move(text)));
}

void RivelkaSyncDialogController::SendReloadChart() {
    if (!handshakeDone_ || applyingRemote_) {
        return;
    }
    std::u16string text;
    if (!editor_->WriteChartText(text)) {
        return;
    }
    // Reloads are merged into one pending message that keeps only the latest text. Example: two
    // edits during a load overwrite the same text, and one ReloadChart goes out when ChartLoaded
    // arrives.
    if (!pendingReload_) {
        pendingReload_ = std::make_shared<BodyReloadChart>();
    }
    pendingReload_->text = std::move(text);
    // The reload is sent at once only when no load or reload is outstanding. Otherwise it waits
    // for OnChartLoaded.
    if (chartLoaded_) {
        chartLoaded_ = false;
        Send(std::move(pendingReload_));
        pendingReload_.reset();
    }
}

bool RivelkaSyncDialogController::SendPlay(double startSeconds, double rate) {
    // SendPlay returns false before the handshake, or while a play is already held. A second play
    // in that state does not replace the held one.
    if (!handshakeDone_ || heldPlay_.held) {
        return false;
    }
    if (applyingRemote_) {
        return true;
    }
    // While a chart load is outstanding, the play is kept rather than sent, and false is returned.
    // OnChartLoaded starts it once the chart is in.
    if (!chartLoaded_) {
        heldPlay_ = {true, startSeconds, rate};
        return false;
    }
    Send(std::make_shared<BodyPlay>(startSeconds, rate));
    return true;
}

void RivelkaSyncDialogController::SendPause() {
    // A pause cancels any held play, so playback that was stopped does not start when the chart
    // finishes loading.
    heldPlay_.held = false;
    if (handshakeDone_ && !applyingRemote_) {
        Send(std::make_shared<BodyPause>());
    }
}

void RivelkaSyncDialogController::SendSetCursor(double seconds) {
    // Moving the cursor also drops a held play, which would otherwise start from the old position
    // once the chart loads.
    heldPlay_.held = false;
    if (handshakeDone_ && !applyingRemote_) {
        Send(std::make_shared<BodySetCursor>(seconds));
    }
}

void RivelkaSyncDialogController::SetServedView(CTovalundDoc* doc, CTovalundView* view) {
    editor_->Serve(doc, view);
}

// ---- Helpers ----

void RivelkaSyncDialogController::SetStatus(uint32_t id) {
    state_.statusId = id;
    Changed();
}

void RivelkaSyncDialogController::Changed() {
    if (hooks_.changed) {
        hooks_.changed();
    }
}

void RivelkaSyncDialogController::ShowBox(uint32_t id, uint32_t type) {
    if (shell_ != nullptr) {
        shell_->DoMessageBox(shell_->GetResString(id), type);
    }
}

void RivelkaSyncDialogController::ShowLinkStartFailure(const SyncStartResult& result) {
    if (shell_ == nullptr) {
        return;
    }
    // The folder and the cause fill the string's arguments in this order: the socket folder first,
    // then the system's text.
    const std::u16string arguments[] = {PathLineText(std::filesystem::path(result.socketFolder)),
                                        Utf8ToWide(result.cause)};
    shell_->DoMessageBox(
        tov::FormatMessageText(shell_->GetResString(StringId::SyncLinkStartFailed), arguments),
        kBoxLinkStartFailed);
}

void RivelkaSyncDialogController::Send(BodyPtr body) {
    // The client queue replaces a queued message of the same type, so a fast series of cursor
    // moves reaches the simulator as its latest one.
    client_->Send(std::move(body));
}
