#include "app/CTovalundDialog.h"

#include "app/CustomWindowFrame.h"
#include "app/MessageBoxStyle.h"
#include "app/WindowSystemWatch.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

CTovalundDialog::CTovalundDialog(QWidget* parent) : QDialog(parent) {
    frame_ = new CustomWindowFrame(this);
    // Only the place is watched: hiding a modal dialog to show it again would end it.
    watch_ = new WindowSystemWatch(this, [] { return false; });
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

void CTovalundDialog::showEvent(QShowEvent* event) {
    // The framework would centre a dialog given no place of its own as if it had a frame around it,
    // above and to the left of the middle; this one has none.
    const bool centred = !event->spontaneous() && !testAttribute(Qt::WA_Moved);
    if (centred) {
        CentreOnOwner();
    }
    QDialog::showEvent(event);
    if (centred) {
        setAttribute(Qt::WA_Moved, false); // not a place of its own: centred again when shown again
    }
    if (!event->spontaneous()) {
        watch_->Keep(geometry());
    }
}

void CTovalundDialog::CentreOnOwner() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QScreen* shown = owner != nullptr ? owner->screen() : screen();
    const QRect available = shown != nullptr ? shown->availableGeometry() : QRect();
    // A frameless owner (every window of the program) by its geometry: the frame Qt would measure around
    // it is read from the window system and can be as stale as a place reported while it was framed.
    const QRect around = owner == nullptr || !owner->isVisible()                  ? available
                         : owner->windowFlags().testFlag(Qt::FramelessWindowHint) ? owner->geometry()
                                                                                  : owner->frameGeometry();
    if (around.isEmpty()) {
        return;
    }
    QPoint topLeft(around.left() + (around.width() - width()) / 2,
                   around.top() + (around.height() - height()) / 2);
    if (!available.isEmpty()) {
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() + 1 - width())));
        topLeft.setY(std::clamp(topLeft.y(), available.top(),
                                std::max(available.top(), available.bottom() + 1 - height())));
    }
    move(topLeft);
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
