#pragma once

class CTovalundDialog;
class DialogUnits;
class QHBoxLayout;
class QPushButton;
class QString;
class QWidget;

// The one gap between neighbouring buttons of every button row a layout makes (the editing dialogs, the
// sheets, the course and proofreading dialogs): the style's horizontal layout spacing. A row laid into a
// grid whose two spacings differ inherits none and would put its buttons edge to edge, so every row sets
// this gap itself.
int DialogButtonSpacing(const QWidget& dialog);

// The foot of the editing dialogs: an OK button (the default, object name "ok") and a Cancel button
// ("cancel", never the default), both 50 units wide and pushed to the right, `DialogButtonSpacing`
// apart. OK runs the dialog's `OnOK`, Cancel its `OnCancel`. The caller places `row` in its layout.
struct DialogButtonRow {
    QHBoxLayout* row = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

DialogButtonRow MakeDialogButtonRow(CTovalundDialog& dialog, const DialogUnits& du, const QString& okText,
                                    const QString& cancelText);
