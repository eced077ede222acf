#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <optional>

class CustomWindowFrame;
class QPushButton;
class WindowSystemWatch;

// The base of every dialog of the editor. A dialog derived from it is dark (the application's style does
// that for every window) and carries the program's own caption: a frameless window with a
// `CustomWindowFrame` whose caption strip shows the title, the close button (and the others its flags
// ask for) and moves the dialog when dragged.
//
// How to write a dialog:
//
//     class CDialogInsertBPMEvent : public CTovalundDialog {
//     public:
//         explicit CDialogInsertBPMEvent(QWidget* parent) : CTovalundDialog(parent) {
//             setWindowTitle(...);
//             auto* layout = new QVBoxLayout(this);   // lies below the caption by itself
//             layout->addWidget(edit_ = new QLineEdit);
//             ... OK and Cancel buttons connected to accept() and reject() ...
//         }
//         double bpm = 120;                           // the edited value, read back after IDOK
//     protected:
//         bool OnInitDialog() override {
//             CTovalundDialog::OnInitDialog();        // the base first
//             edit_->setText(...bpm...);              // load the controls
//             return true;
//         }
//         void OnOK() override {
//             if (!Valid()) { ...warning box...; return; }  // stays open
//             bpm = ...;
//             CTovalundDialog::OnOK();                // ends with IDOK
//         }
//     private:
//         QLineEdit* edit_;
//     };
//
//     CDialogInsertBPMEvent dialog(frame);
//     dialog.bpm = current;
//     if (dialog.DoModal() == DialogResult::Ok) { use dialog.bpm; }
//
// Controls placed by a layout need nothing more. A dialog that places its controls itself (setGeometry)
// in client coordinates either does so before it is shown (the base then moves them below the caption
// when it initialises the dialog) or clears the custom-frame flag and calls `Frame()->OnInitDialog()`
// once its own layout is done, as the message box does.
//
// The focus carries the default with it: a push button that takes the keyboard focus becomes the default
// button (it looks it, and Enter presses it), whichever button the dialog made its default; with the focus
// elsewhere (an edit, a list, a check box) the dialog's own default is the default again, and a dialog
// without one has none, so Enter there presses nothing. Escape cancels.
//
// Each time it is shown, a dialog that was given no place of its own stands centred on its owner's window
// (see `CentreOnOwner`), and the place it is shown at is kept from what a window manager may report while
// it takes the window on (see `WindowSystemWatch`), so that the dialog, and a dialog opened from it, goes
// by where it really stands.
class CTovalundDialog : public QDialog {
public:
    explicit CTovalundDialog(QWidget* parent = nullptr);
    ~CTovalundDialog() override;

    // Runs the dialog modally; the id it ended with (DialogResult::Ok, DialogResult::Cancel or what
    // `EndDialog` was given).
    int32_t DoModal();
    // Ends the dialog with a result id.
    void EndDialog(int32_t result);

    // Whether initialising the dialog also lays out its caption area (the default). Cleared by dialogs
    // that lay out their caption area themselves, before they are first shown.
    void SetCustomFrame(bool on) { customFrame_ = on; }
    bool CustomFrame() const { return customFrame_; }
    CustomWindowFrame* Frame() const { return frame_; }
    bool Initialised() const { return initialised_; }

    void setVisible(bool visible) override;
    // Enter and the default button: `OnOK`. Escape and the caption's close button: `OnCancel`.
    void accept() override;
    void reject() override;

protected:
    // Runs once, right before the dialog is first shown: the caption's initialisation (while the
    // custom-frame flag is set), then the derived dialog's own work. Derived dialogs call the base first.
    virtual bool OnInitDialog();
    // OK: a derived dialog checks and stores its values, then calls the base, which ends the dialog with
    // IDOK; returning without calling it keeps the dialog open.
    virtual void OnOK();
    // Cancel: ends the dialog with IDCANCEL.
    virtual void OnCancel();

    void showEvent(QShowEvent* event) override;
    // Centres the dialog on its owner's window (on the screen's work area when it has no owner on show),
    // kept inside the work area as far as it fits. The dialog is frameless: its geometry is all of it.
    void CentreOnOwner();

private:
    // The push button of this window marked as the default; null for none.
    QPushButton* DefaultButton() const;
    // Makes the push button that has the focus the default, else the dialog's own default button.
    void FollowFocus(QWidget* now);

    CustomWindowFrame* frame_ = nullptr;
    WindowSystemWatch* watch_ = nullptr; // a child of the dialog
    bool customFrame_ = true;
    bool initialised_ = false;
    // The button the dialog made its default (null for none), taken when it is first shown.
    QPointer<QPushButton> ownDefault_;
    // Set once the dialog was first shown.
    std::optional<QMetaObject::Connection> followsFocus_;
};
