#include "app/CTovalundDialog.h"

#include "app/CustomWindowFrame.h"
#include "app/MessageBoxStyle.h"

CTovalundDialog::CTovalundDialog(QWidget* parent) : QDialog(parent) {
    frame_ = new CustomWindowFrame(this);
}

CTovalundDialog::~CTovalundDialog() = default;

int32_t CTovalundDialog::DoModal() {
    return exec();
}

void CTovalundDialog::EndDialog(int32_t result) {
    done(result);
}

void CTovalundDialog::setVisible(bool visible) {
    if (visible && !initialised_) {
        initialised_ = true;
        frame_->EnsureFrameless();
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

bool CTovalundDialog::OnInitDialog() {
    if (customFrame_) {
        frame_->OnInitDialog();
    }
    return true;
}

void CTovalundDialog::accept() {
    OnOK();
}

void CTovalundDialog::reject() {
    OnCancel();
}

void CTovalundDialog::OnOK() {
    EndDialog(DialogResult::Ok);
}

void CTovalundDialog::OnCancel() {
    EndDialog(DialogResult::Cancel);
}
