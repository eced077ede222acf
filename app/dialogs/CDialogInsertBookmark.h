#pragma once

#include "app/CTovalundDialog.h"

class CColorButton;
class ChuniChart;
class IAppShell;
class QLineEdit;
class QPushButton;
struct ChuniChartBookmark;

// The form of one bookmark: its position (read only), its name and its tag colour. The caller sets the
// chart (for the position text), the record, and for an existing bookmark the edit mode, which changes
// the caption to "栞の編集" and the button to "確定". On OK the record takes the name and the colour (its
// fourth byte 255); its id and tick are never changed here.
class CDialogInsertBookmark : public CTovalundDialog {
public:
    CDialogInsertBookmark(IAppShell& shell, QWidget* parent);

    bool editMode = false;
    const ChuniChart* chart = nullptr;
    ChuniChartBookmark* bookmark = nullptr;

    QLineEdit* PositionEdit() const { return position_; }
    QLineEdit* NameEdit() const { return name_; }
    CColorButton* ColorButton() const { return colour_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    IAppShell& shell_;
    QLineEdit* position_ = nullptr;
    QLineEdit* name_ = nullptr;
    CColorButton* colour_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
