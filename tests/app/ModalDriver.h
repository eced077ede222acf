#pragma once

// Drives the modal dialogs of the running application from inside their own event loops, the way a user
// does: a step runs once a dialog of the wanted type is the active modal window, and types and clicks
// into it with QTest. A watchdog ends every dialog still open after a bound, so a step that never comes
// (or a dialog a failed step left open) fails the test instead of hanging it.

#include "app/CTovalundDialog.h"
#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ModalWatchdog {
public:
    explicit ModalWatchdog(int milliseconds = 10000) {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            fired_ = true;
            // Innermost first: each ends its own loop.
            for (int round = 0; round < 8; ++round) {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr) {
                    break;
                }
                dialog->done(0);
            }
        });
        timer_.start(milliseconds);
    }
    ~ModalWatchdog() { EXPECT_FALSE(fired_) << "a modal dialog was still open at the end of the bound"; }
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

// Runs `step` as soon as a visible `Dialog` is the active modal window (polled every few milliseconds;
// the watchdog bounds the wait).
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> step) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        step(*dialog);
    });
    timer->start();
}

// Types a text into a widget key by key; characters beyond ASCII arrive as an input method gives them
// (a key event that carries the text).
inline void TypeText(QWidget* widget, const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, static_cast<char>(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// The ways a user leaves a dialog without accepting it.
enum class Dismissal { CancelButton, Escape, CloseBox };

inline const char* DismissalName(Dismissal way) {
    switch (way) {
    case Dismissal::CancelButton:
        return "cancel button";
    case Dismissal::Escape:
        return "Esc";
    default:
        return "close box";
    }
}

// A click on the close button of the program's own caption.
inline void ClickCloseBox(CTovalundDialog& dialog) {
    CustomWindowFrame& frame = *dialog.Frame();
    CaptionBar* caption = frame.Caption();
    const QPoint at = frame.ToWindow(frame.Core().ComputeLayout().close).center() - caption->pos();
    const QPoint global = caption->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(global), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(caption, &move);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(global), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(caption, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(global), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(caption, &release);
}

// Leaves the dialog the given way; `cancel` is its cancel button.
inline void Dismiss(CTovalundDialog& dialog, QAbstractButton* cancel, Dismissal way) {
    switch (way) {
    case Dismissal::CancelButton:
        QTest::mouseClick(cancel, Qt::LeftButton);
        break;
    case Dismissal::Escape:
        QTest::keyClick(&dialog, Qt::Key_Escape);
        break;
    case Dismissal::CloseBox:
        ClickCloseBox(dialog);
        break;
    }
}
