#include "app/WindowSystemWatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

WindowSystemWatch::WindowSystemWatch(QWidget* window, std::function<bool()> mayBeOnScreen)
    : QObject(window), window_(window), mayBeOnScreen_(std::move(mayBeOnScreen)) {
    keepEnd_.setSingleShot(true);
    keepEnd_.setInterval(kGraceMs);
    connect(&keepEnd_, &QTimer::timeout, this, [this] { keeping_ = false; });
    showCheck_.setSingleShot(true);
    showCheck_.setInterval(kGraceMs);
    connect(&showCheck_, &QTimer::timeout, this, [this] { CheckShown(); });
    window->installEventFilter(this);
    WatchWindowHandle();
}

void WindowSystemWatch::Keep(const QRect& place) {
    place_ = place;
    keeping_ = true;
    placeTries_ = 0;
    WatchWindowHandle();
    if (handle_ != nullptr && handle_->isExposed()) {
        keepEnd_.start(); // already on the screen: kept for a moment, while the window system answers
    } else {
        keepEnd_.stop(); // until it is on the screen
    }
}

QRect WindowSystemWatch::Place() const {
    if (keeping_ || window_ == nullptr) {
        return place_;
    }
    return window_->geometry();
}

void WindowSystemWatch::CheckShownLater() {
    showCheck_.start();
}

void WindowSystemWatch::WatchWindowHandle() {
    if (window_ == nullptr || window_->windowHandle() == handle_) {
        return;
    }
    handle_ = window_->windowHandle();
    if (handle_ != nullptr) {
        handle_->installEventFilter(this);
    }
}

bool WindowSystemWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == handle_) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::NonClientAreaMouseButtonPress) {
            // A press anywhere in the window, its caption and controls included: the user takes it (and may
            // be moving it by its caption, a move the window system reports).
            keeping_ = false;
            keepEnd_.stop();
            return false;
        }
        if (event->type() == QEvent::Expose) {
            if (handle_->isExposed()) {
                showTries_ = 0;
                if (keeping_) {
                    keepEnd_.start();
                    CheckPlaceLater();
                }
                if (onScreen) {
                    onScreen();
                }
            } else {
                CheckShownLater();
            }
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        WatchWindowHandle();
        CheckShownLater();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (!keeping_) {
            break;
        }
        if (event->spontaneous()) {
            CheckPlaceLater(); // the window system's word
        } else if (window_->isWindow()) {
            place_ = window_->geometry(); // the program moved it again: that place is kept
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        keeping_ = false;
        keepEnd_.stop();
        break;
    default:
        break;
    }
    return false;
}

void WindowSystemWatch::CheckPlaceLater() {
    // Not inside the event that reported the place.
    QTimer::singleShot(0, this, [this] { CheckPlace(); });
}

void WindowSystemWatch::CheckPlace() {
    if (!keeping_ || window_ == nullptr || !window_->isWindow() || !window_->isVisible() ||
        window_->isMaximized() || window_->isFullScreen()) {
        return;
    }
    // The widget and its window are told apart: a stale place that happens to be where the window was
    // made (the screen's corner) changes nothing for Qt's window, so the widget hears of no move and
    // keeps the place it was given, while the window, and with it every place mapped to the screen from
    // the widget (a list that pops up, a menu), stands at the corner.
    const bool widgetThere = window_->geometry() == place_;
    const bool windowThere = handle_ == nullptr || handle_->geometry() == place_;
    if (widgetThere && windowThere) {
        return;
    }
    if (++placeTries_ > kTries) {
        keeping_ = false;
        return;
    }
    if (widgetThere) {
        handle_->setGeometry(place_); // asked for again; the window system's answer moves Qt's window
    } else {
        window_->setGeometry(place_);
    }
}

void WindowSystemWatch::CheckShown() {
    if (window_ == nullptr || !window_->isWindow() || !window_->isVisible() || window_->isMinimized() ||
        handle_ == nullptr || handle_->isExposed() || (mayBeOnScreen_ && !mayBeOnScreen_())) {
        return;
    }
    if (++showTries_ > kTries) {
        return;
    }
    const QRect place = Place();
    window_->hide();
    window_->show();
    if (!window_->isMaximized() && !window_->isFullScreen()) {
        Keep(place);
    }
}
