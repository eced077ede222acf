#pragma once

#include "editor/EditorServices.h"
#include "resource/ControlIds.h"
#include "resource/StringIds.h"
#include "sync/ISyncClient.h"
#include "sync/ISyncEditor.h"
#include "sync/RivelkaSyncMessage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AppSettings;

// The sync dialog's window: resource, controls, the string ids of its texts and its fixed texts.
namespace SyncDialogResource {
constexpr int32_t kDialogId = DialogId::RivelkaSync;
constexpr std::u16string_view kCaption = u"RIVELKA SYNC";
constexpr int32_t kStatus = 1092;
constexpr int32_t kAutoUpdate = 1088;
constexpr uint32_t kAutoUpdateText = StringId::DlgSyncAutoUpdate;
constexpr int32_t kGameSettings = 1105;
constexpr uint32_t kGameSettingsText = StringId::DlgSyncGameSettings;
constexpr int32_t kDivider = 1119; // marks the top and bottom of the option rows
// The open-file dialog that asks for the simulator's launcher.
constexpr std::u16string_view kLauncherFileName = u"RIVELKA.exe";
constexpr std::u16string_view kLauncherFilter = u"RIVELKA Launucher|RIVELKA.exe|Executable files|*.exe|||";
} // namespace SyncDialogResource

// What the dialog's window shows; the window reads it after every change.
struct SyncDialogState {
    uint32_t statusId = StringId::SyncStatusWaiting;
    // The chosen item of each game-option box; -1 for none.
    std::array<int32_t, RivelkaSyncMessage::kOptionCount> selection;
    bool autoUpdate = false;
    bool gameSettingsShown = false;

    SyncDialogState() { selection.fill(-1); }
};

// The logic of the modeless sync dialog, without any toolkit. It owns the link's client, starts it when
// the window opens, turns the simulator's messages into editor actions, and offers the senders through
// which the document and the view tell the simulator what the user does. A window of the toolkit sits on
// it: it calls Open, OnClose, OnDestroy and the control handlers, shows `State()`, and acts on the two
// hooks. Everything runs on the UI thread; the client's threads reach it only through `post`.
class RivelkaSyncDialogController : public ISyncDialog {
public:
    // Runs a function on the UI thread later, once per call, in order. Called from the client's reader
    // thread. Calls still queued when the controller goes must be dropped by the poster.
    using Post = std::function<void(std::function<void()>)>;
    // Asks the user for the launcher's file (`SyncDialogResource::kLauncherFileName`); false on Cancel.
    using ChooseLauncher = std::function<bool(std::u16string& file)>;

    struct Hooks {
        std::function<void()> changed;      // `State()` changed
        std::function<void()> requestClose; // the link ended: the window closes itself (as if posted)
    };

    // `shell` shows the message boxes and gives their texts; `settings` holds `RivelkaAppDir` (the
    // stored copy).
    RivelkaSyncDialogController(std::unique_ptr<ISyncClient> client, std::unique_ptr<ISyncEditor> editor,
                                IAppShell* shell, AppSettings& settings, Post post);
    // Stops a running link.
    ~RivelkaSyncDialogController() override;
    RivelkaSyncDialogController(const RivelkaSyncDialogController&) = delete;
    RivelkaSyncDialogController& operator=(const RivelkaSyncDialogController&) = delete;

    void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }
    const SyncDialogState& State() const { return state_; }
    bool IsWindowOpen() const { return windowOpen_; }

    // The window was made: asks for the simulator's folder while none is stored (box 558, then the
    // file), starts the link and empties the option boxes. When the simulator cannot be started, box 559
    // says so, the folder is forgotten and asked for again. When the link cannot be made for another
    // reason (the socket folder or the socket), a box names the socket folder and the cause, the folder
    // is kept, and the window goes away. False when the window goes away (also when the user cancelled
    // the file choice).
    bool Open(const ChooseLauncher& chooseLauncher);
    // The window is asked to close: true when it is to be destroyed now. While the simulator has not
    // connected yet nothing happens (the link ends by itself); with a live link box 560 asks first, and
    // when the link ends while it asks, the window goes whatever the answer.
    bool OnClose();
    // The window is being destroyed: ends the link (Stop returns at once) and forgets its state.
    void OnDestroy();
    void OnGameSettingsClicked(bool checked);
    void SetAutoUpdate(bool checked);
    // The user chose an item (-1 for none) in option box `box`: with the handshake done, all 14 choices
    // go to the simulator.
    void OnOptionChanged(size_t box, int32_t selection);

    // The folder of the launcher's file: its path without the file name and without trailing separators.
    // File names are wide text that keeps their bytes (PathBytesToWide).
    static std::u16string LauncherFolder(const std::u16string& file);

    // The senders (ISyncDialog). Each does nothing before the handshake, and the command senders nothing
    // while an incoming command is carried out, so that it is not echoed.
    void SendLoadChart(const std::u16string& chartFolder) override;
    bool IsHandshakeDone() const override { return handshakeDone_; }
    bool SendPlay(double startSeconds, double rate) override;
    void SendPause() override;
    void SendReloadChart() override;
    void SendSetCursor(double seconds) override;
    bool AutoUpdateChecked() const override { return windowOpen_ && state_.autoUpdate; }
    void SetServedView(CTovalundDoc* doc, CTovalundView* view) override;

    // Limits put on the simulator's numbers before they reach the chart: times are clamped to
    // [0, kMaxPeerSeconds], rates to at most kMaxPeerRate; a time or rate that is not finite, and a rate
    // of 0 or less, makes the message be ignored.
    static constexpr double kMaxPeerSeconds = 24.0 * 60.0 * 60.0;
    static constexpr double kMaxPeerRate = 16.0;

private:
    SyncStartResult StartLink();
    void ShowLinkStartFailure(const SyncStartResult& result);
    void OnSyncNotify(uint64_t link, int32_t code);
    void OnMessage(const RivelkaSyncMessage::Body& message);
    void OnChartLoaded();
    void OnLinkEnded();
    // Held play and pending reload belong to one link.
    void ForgetLinkState();
    void SetStatus(uint32_t id);
    void Changed();
    void ShowBox(uint32_t id, uint32_t type);
    void Send(RivelkaSyncMessage::BodyPtr body);

    std::unique_ptr<ISyncClient> client_;
    std::unique_ptr<ISyncEditor> editor_;
    IAppShell* shell_;
    AppSettings& settings_;
    Post post_;
    Hooks hooks_;
    SyncDialogState state_;

    uint64_t link_ = 0; // counts links; notifications of an earlier one are dropped
    bool windowOpen_ = false;
    bool handshakeDone_ = false;
    bool applyingRemote_ = false;
    bool pipeConnected_ = false;
    bool linkEnded_ = false;
    bool chartLoaded_ = true;
    struct HeldPlay {
        bool held = false;
        double start = 0.0;
        double rate = 1.0;
    } heldPlay_;
    std::shared_ptr<RivelkaSyncMessage::BodyReloadChart> pendingReload_;
};
