#pragma once

#include "app/CTovalundDialog.h"
#include "editor/EditorServices.h"
#include "sync/RivelkaSyncDialogController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;

// The modeless window of the simulator link ("RIVELKA SYNC"): the link's status, the automatic-update
// check box and the game options, over `RivelkaSyncDialogController`, which holds the logic. The main
// frame owns the one object; the window is opened by `StartSync` and closed by the user or by the link's
// end, and the object stays for the next start. The client's notifications reach the controller on the
// UI thread as queued calls on this object, one per notification.
class CDialogRivelkaSync : public CTovalundDialog, public ISyncDialog {
public:
    struct Services {
        IAppShell* shell = nullptr;
        AppSettings* settings = nullptr; // holds `RivelkaAppDir`
        // Asks for the simulator's launcher file (the suggested name given); empty when cancelled.
        std::function<std::u16string(const std::u16string& suggested)> chooseLauncher;
        // The link's client; a `CRivelkaSyncClient` when not given.
        std::unique_ptr<ISyncClient> client;
    };

    CDialogRivelkaSync(Services services, QWidget* parent);
    ~CDialogRivelkaSync() override;

    // The start command: opens the window (asking for the simulator's folder first while none is stored,
    // then starting the link) when it is not open, else brings it up. False when the window is not open
    // afterwards (the user cancelled the file choice).
    bool StartSync();
    bool IsWindowOpen() const { return controller_->IsWindowOpen(); }
    RivelkaSyncDialogController& Controller() { return *controller_; }

    // ISyncDialog
    void SendLoadChart(const std::u16string& chartFolder) override {
        controller_->SendLoadChart(chartFolder);
    }
    bool IsHandshakeDone() const override { return controller_->IsHandshakeDone(); }
    bool SendPlay(double startSeconds, double rate) override {
        return controller_->SendPlay(startSeconds, rate);
    }
    void SendPause() override { controller_->SendPause(); }
    void SendReloadChart() override { controller_->SendReloadChart(); }
    void SendSetCursor(double seconds) override { controller_->SendSetCursor(seconds); }
    bool AutoUpdateChecked() const override { return controller_->AutoUpdateChecked(); }
    // The view that the simulator's cursor moves (the last view's initial update names itself). Once that
    // view has left its document, a remaining view of the document is moved instead, never one gone.
    void SetServedView(CTovalundDoc* doc, CTovalundView* view) override;
    CTovalundView* ServedView() const { return servedView_; }

    // The controls, for tests and the screenshot.
    QLabel* StatusLabel() const { return status_; }
    QCheckBox* AutoUpdateBox() const { return autoUpdate_; }
    QCheckBox* GameSettingsBox() const { return gameSettings_; }
    QComboBox* OptionBox(size_t index) const { return options_[index]; }
    QLabel* OptionLabel(size_t index) const { return labels_[index]; }
    QFrame* Divider() const { return divider_; }

protected:
    bool OnInitDialog() override;
    // Enter does nothing; Escape and the caption's close button ask to close, as closing the window does.
    void OnOK() override {}
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A text of the language's string table (empty without a shell).
    QString Text(uint32_t id) const;
    void ApplyState();
    // Shows the option rows or cuts them off: the window ends at the divider's bottom or at its top.
    void ApplyGameSettingsHeight();
    void DestroyWindow();

    IAppShell* shell_;
    std::function<std::u16string(const std::u16string&)> chooseLauncher_;
    CTovalundDoc* servedDocument_ = nullptr;
    CTovalundView* servedView_ = nullptr; // compared only: the view may be gone
    std::unique_ptr<RivelkaSyncDialogController> controller_;
    QLabel* status_ = nullptr;
    QCheckBox* autoUpdate_ = nullptr;
    QCheckBox* gameSettings_ = nullptr;
    QFrame* divider_ = nullptr;
    std::array<QLabel*, RivelkaSyncMessage::kOptionCount> labels_{};
    std::array<QComboBox*, RivelkaSyncMessage::kOptionCount> options_{};
};
