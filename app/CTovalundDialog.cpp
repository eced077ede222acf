#include "app/CTovalundDialog.h"

#include "app/CustomWindowFrame.h"
#include "app/MessageBoxStyle.h"

#include <QApplication>
#include <QPushButton>

CTovalundDialog::CTovalundDialog(QWidget* parent) : QDialog(parent) {
    frame_ = new CustomWindowFrame(this);
}

CTovalundDialog::~CTovalundDialog() {
    // Focus moves while the window goes; this part of the dialog no longer follows it.
    if (followsFocus_) {
        disconnect(*followsFocus_);
    }
}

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
    // The default the dialog made, before the focus moves it.
    const bool first = visible && !followsFocus_.has_value();
    if (first) {
        ownDefault_ = DefaultButton();
    }
    QDialog::setVisible(visible);
    if (first) {
        // Without one of its own, the one Qt chose as it showed the dialog (an automatic default).
        if (ownDefault_ == nullptr) {
            ownDefault_ = DefaultButton();
        }
        followsFocus_ = connect(qApp, &QApplication::focusChanged, this,
                                [this](QWidget*, QWidget* now) { FollowFocus(now); });
        FollowFocus(focusWidget());
    }
}

QPushButton* CTovalundDialog::DefaultButton() const {
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->window() == this && button->isDefault()) {
            return button;
        }
    }
    return nullptr;
}

void CTovalundDialog::FollowFocus(QWidget* now) {
    if (now == nullptr || now->window() != this) {
        return;
    }
    auto* focused = qobject_cast<QPushButton*>(now);
    QPushButton* shown = focused != nullptr ? focused : ownDefault_.data();
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->window() == this && button != shown) {
            button->setDefault(false);
        }
    }
    if (shown != nullptr) {
        shown->setDefault(true);
    }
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
