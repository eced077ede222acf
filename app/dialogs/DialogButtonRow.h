#pragma once

class CTovalundDialog;
class DialogUnits;
class QHBoxLayout;
class QPushButton;
class QString;

// The foot of the editing dialogs: an OK button (the default, object name "ok") and a Cancel button
// ("cancel", never the default), both 50 units wide and pushed to the right. OK runs the dialog's
// `OnOK`, Cancel its `OnCancel`. The caller places `row` in its layout.
struct DialogButtonRow {
    QHBoxLayout* row = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

DialogButtonRow MakeDialogButtonRow(CTovalundDialog& dialog, const DialogUnits& du, const QString& okText,
                                    const QString& cancelText);
