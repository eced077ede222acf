#pragma once

// Answers the modal dialogs a test opens the way a user would: each step waits for the active modal
// dialog it expects and then acts on it (types into it, clicks in it). A step that opens a further
// dialog runs it inside its own action; the next step then finds that one. Every wait is bounded: when
// the time is up, whatever modal dialog is open is ended (the innermost first) and the script reports
// that it timed out, so a test fails instead of hanging.

#include "app/CTovalundDialog.h"
#include "app/CaptionBar.h"
#include "app/CustomWindowFrame.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Texts in test failures, readable.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
    *out << '{';
    for (const QString& text : texts) {
        *out << ' ';
        PrintTo(text, out);
    }
    *out << " }";
}

// Types text into a widget as a user does: plain ASCII key by key, other text (Japanese) committed by
// the input method, as it arrives from one.
inline void TypeText(QWidget* widget, const QString& text) {
    bool ascii = true;
    for (QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        QTest::keyClicks(widget, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(widget, &commit);
}

class ModalScript {
public:
    explicit ModalScript(int limitMs = 10000) : limitMs_(limitMs) {
        clock_.start();
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(5);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { Poll(); });
        timer_->start();
    }
    ~ModalScript() { timer_->stop(); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Waits for a modal dialog of the type (the innermost open one) and acts on it.
    template <class Dialog>
    ModalScript& Then(std::function<void(Dialog&)> act) {
        steps_.push_back({[](QWidget* w) { return dynamic_cast<Dialog*>(w) != nullptr; },
                          [act](QWidget* w) { act(*dynamic_cast<Dialog*>(w)); }});
        return *this;
    }
    // Every step ran, in time.
    bool Finished() const { return next_ == steps_.size() && !timedOut_; }
    bool TimedOut() const { return timedOut_; }
    size_t StepsRun() const { return next_; }

    // The ways a user closes a dialog without accepting it.
    enum class Dismiss { CancelButton, Escape, CloseBox };
    // Closes the dialog as a user does: a click on the button (given), Escape, or the caption's close box.
    static void DismissDialog(CTovalundDialog& dialog, Dismiss how, QWidget* cancelButton);
    static const char* Name(Dismiss how) {
        switch (how) {
        case Dismiss::CancelButton:
            return "cancel button";
        case Dismiss::Escape:
            return "escape";
        default:
            return "close box";
        }
    }

private:
    struct Step {
        std::function<bool(QWidget*)> matches;
        std::function<void(QWidget*)> act;
    };

    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (clock_.elapsed() > limitMs_) {
            timedOut_ = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->done(-99);
            }
            return;
        }
        if (next_ >= steps_.size() || modal == nullptr || !modal->isVisible() || modal == busy_ ||
            !steps_[next_].matches(modal)) {
            return;
        }
        // The action runs from a timer of its own, so that a dialog it opens runs its loop while this
        // timer goes on polling.
        const Step& step = steps_[next_++];
        QPointer<QWidget> target(modal);
        busy_ = modal;
        auto act = step.act;
        QTimer::singleShot(0, modal, [this, target, act] {
            if (target) {
                act(target.data());
            }
            if (busy_ == target.data()) {
                busy_ = nullptr;
            }
        });
    }

    int limitMs_;
    QElapsedTimer clock_;
    std::unique_ptr<QTimer> timer_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    bool timedOut_ = false;
    QWidget* busy_ = nullptr;
};

inline void ModalScript::DismissDialog(CTovalundDialog& dialog, Dismiss how, QWidget* cancelButton) {
    switch (how) {
    case Dismiss::CancelButton: {
        const QPoint centre = cancelButton->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, cancelButton->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(cancelButton, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, cancelButton->mapToGlobal(centre),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(cancelButton, &release);
        break;
    }
    case Dismiss::Escape: {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QWidget* focus = dialog.focusWidget() != nullptr ? dialog.focusWidget() : &dialog;
        QApplication::sendEvent(focus, &key);
        break;
    }
    case Dismiss::CloseBox: {
        CustomWindowFrame& frame = *dialog.Frame();
        const QPoint at =
            frame.ToWindow(frame.Core().ComputeLayout().close).center() - frame.Caption()->pos();
        QWidget* caption = frame.Caption();
        QMouseEvent press(QEvent::MouseButtonPress, at, caption->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(caption, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, caption->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(caption, &release);
        break;
    }
    }
}
