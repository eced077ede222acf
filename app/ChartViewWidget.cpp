/*
 * Adapts the toolkit-free CTovalundView to a Qt widget that serves as its IViewHost. Qt events are
 * recorded (pointer position, modifier keys, Tab state) and passed to the view's handlers. The
 * view calls back through the host methods for repaints, timers, cursor, capture and popup menus.
 * Timers are kept in a map from the view's ids to Qt's ids. Every way the window can lose the
 * mouse (ungrab, deactivation, a modal dialog blocking the top-level window, focus loss during
 * capture) ends in MouseLost, so a gesture never waits for a button-up that will not come.
 */
#include "app/ChartViewWidget.h"

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "app/QtText.h"

#include <QActionGroup>
#include <QApplication>
#include <QMenu>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QWheelEvent>

namespace {
// Only Shift and Control reach the view's flags; Alt is read through IsKeyDown instead.
uint32_t KeyFlags(Qt::KeyboardModifiers modifiers) {
    uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier) {
        flags |= MouseKeyFlags::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= MouseKeyFlags::Control;
    }
    return flags;
}

// Fills a menu from its data; each command item carries its command id.
void FillMenu(QMenu& menu, const PopupMenu& items) {
    // Recurses into submenus. Only command items carry a result, so captions and separators can
    // never come back as a choice.
    for (const PopupMenuItem& item : items) {
        switch (item.kind) {
        case PopupMenuItem::Kind::Separator:
            menu.addSeparator();
            break;
        case PopupMenuItem::Kind::Caption: {
            QAction* caption = menu.addAction(ToQString(item.text));
            caption->setEnabled(false);
            break;
        }
        case PopupMenuItem::Kind::Submenu: {
            QMenu* sub = menu.addMenu(ToQString(item.text));
            sub->setEnabled(item.enabled);
            FillMenu(*sub, item.children);
            break;
        }
        case PopupMenuItem::Kind::Command: {
            QAction* action = menu.addAction(ToQString(item.text));
            action->setData(item.commandId);
            action->setEnabled(item.enabled);
            if (item.checked) {
                // Only checked items become checkable; an unchecked item shows no check box at
                // all.
                action->setCheckable(true);
                action->setChecked(true);
                if (item.radio) {
                    // A group of one shows the dot of a radio item.
                    auto* group = new QActionGroup(action);
                    group->addAction(action);
                }
            }
            break;
        }
        }
    }
}

ClientPoint ToClient(const QPointF& position) {
    // The casts truncate fractional positions toward zero, so 12.7 becomes 12.
    return ClientPoint{static_cast<int32_t>(position.x()), static_cast<int32_t>(position.y())};
}
} // namespace

ChartViewWidget::ChartViewWidget(CTovalundApp& app, CTovalundDoc& document, QWidget* parent)
    : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("chartView"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // With this attribute Qt does not clear the background first, so the view's OnDraw must fill
    // every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(100, 100);
    // The view is made last, once the widget is set up, because it takes this widget as its host.
    view_ = std::make_unique<CTovalundView>(document, *this);
    view_->OnCreate();
}

ChartViewWidget::~ChartViewWidget() {
    // The filter is removed by hand because the watched window can outlive this widget.
    if (watchedWindow_) {
        watchedWindow_->removeEventFilter(this);
    }
    // Whoever keeps this view lets go of it before it goes, and takes a remaining one after.
    CMainFrame* frame = app_.MainFrame();
    if (frame != nullptr) {
        frame->OnViewWidgetClosing(this);
    }
    view_.reset();
    // Closed is sent only when the main frame is still the one that was told of the closing.
    if (frame != nullptr && frame == app_.MainFrame()) {
        frame->OnViewWidgetClosed();
    }
    // Any timers still running are stopped, so no timer event arrives after the view is gone.
    for (const auto& [id, qtId] : timers_) {
        killTimer(qtId);
    }
}

void ChartViewWidget::SetTimer(uint32_t id, uint32_t milliseconds) {
    // Setting an id again replaces its timer instead of running two.
    KillTimer(id);
    const int qtId = startTimer(static_cast<int>(milliseconds));
    // startTimer returns 0 when no timer could be started; the id is then not recorded, and
    // TimerRunning reports false.
    if (qtId != 0) {
        timers_[id] = qtId;
    }
}

void ChartViewWidget::KillTimer(uint32_t id) {
    const auto it = timers_.find(id);
    if (it != timers_.end()) {
        killTimer(it->second);
        timers_.erase(it);
    }
}

void ChartViewWidget::SetCursorShape(int32_t cursorId) {
    if (const auto cursor = app_.GetCachedCursor(cursorId)) {
        setCursor(*cursor);
    }
}

bool ChartViewWidget::IsKeyDown(ViewKey key) const {
    // The keyboard as the message being handled found it.
    const Qt::KeyboardModifiers modifiers = modifiers_;
    switch (key) {
    case ViewKey::Shift:
        return (modifiers & Qt::ShiftModifier) != 0;
    case ViewKey::Control:
        return (modifiers & Qt::ControlModifier) != 0;
    case ViewKey::Alt:
        return (modifiers & Qt::AltModifier) != 0;
    case ViewKey::Tab:
        return tabDown_;
    default:
        return false;
    }
}

bool ChartViewWidget::GetCursorPos(int32_t& x, int32_t& y) const {
    // The pointer as the last mouse or wheel event left it; while the button is held the view keeps
    // receiving moves, also outside the window. Before any event the system's cursor position.
    const QPoint position = pointerKnown_ ? pointer_ : mapFromGlobal(QCursor::pos());
    x = position.x();
    y = position.y();
    return true;
}

void ChartViewWidget::Post(std::function<void()> work) {
    // Queued, so the work runs from the event loop after the current handler returns, never inside
    // it.
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ChartViewWidget::Beep() {
    QApplication::beep();
}

int32_t ChartViewWidget::TrackPopupMenu(const PopupMenu& menu, int32_t x, int32_t y) {
    // The menu takes the mouse: no gesture may wait for a button-up meanwhile.
    MouseLost();
    // When the app supplies a presenter, it answers in place of a real menu and returns the chosen
    // command id.
    if (app_.popupMenuPresenter) {
        return app_.popupMenuPresenter(menu);
    }
    QMenu popup(this);
    FillMenu(popup, menu);
    const QAction* chosen = popup.exec(mapToGlobal(QPoint(x, y)));
    // Closing the menu without a choice returns 0; otherwise the result is the command id that
    // FillMenu stored.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

void ChartViewWidget::MouseLost() {
    // Tolerates an empty view_, which is its state after the destructor resets it.
    if (view_) {
        view_->OnMouseLost();
    }
}

bool ChartViewWidget::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::WindowBlocked:
        MouseLost();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool ChartViewWidget::eventFilter(QObject* watched, QEvent* event) {
    // A modal dialog blocks the top-level window, not its children.
    if (watched == watchedWindow_ && event->type() == QEvent::WindowBlocked) {
        MouseLost();
    }
    return QWidget::eventFilter(watched, event);
}

void ChartViewWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Re-hooks when the widget is shown under a different top-level window. A widget that is
    // itself a window never filters itself.
    if (QWidget* top = window(); top != watchedWindow_ && top != this) {
        if (watchedWindow_) {
            watchedWindow_->removeEventFilter(this);
        }
        watchedWindow_ = top;
        watchedWindow_->installEventFilter(this);
    }
}

void ChartViewWidget::NotePointer(const QPointF& position) {
    // Rounded to whole pixels. From the first event on, GetCursorPos answers from here.
    pointer_ = position.toPoint();
    pointerKnown_ = true;
}

void ChartViewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    view_->OnDraw(&painter);
}

void ChartViewWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->OnSize(width(), height());
}

void ChartViewWidget::mousePressEvent(QMouseEvent* event) {
    NotePointer(event->position());
    NoteModifiers(event->modifiers());
    // Left presses go through DispatchMouseDown with false for a single click; the double-click
    // handler passes true. Middle and other buttons are dropped.
    if (event->button() == Qt::LeftButton) {
        view_->DispatchMouseDown(KeyFlags(event->modifiers()), ToClient(event->position()), false);
    } else if (event->button() == Qt::RightButton) {
        view_->OnRButtonDown(KeyFlags(event->modifiers()), ToClient(event->position()));
    }
}

void ChartViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    NotePointer(event->position());
    NoteModifiers(event->modifiers());
    if (event->button() == Qt::LeftButton) {
        view_->DispatchMouseDown(KeyFlags(event->modifiers()), ToClient(event->position()), true);
    }
}

void ChartViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    NotePointer(event->position());
    NoteModifiers(event->modifiers());
    // Only the left button's release is forwarded; a right-button gesture has no button-up in the
    // view.
    if (event->button() == Qt::LeftButton) {
        view_->OnLButtonUp(KeyFlags(event->modifiers()), ToClient(event->position()));
    }
}

void ChartViewWidget::mouseMoveEvent(QMouseEvent* event) {
    NotePointer(event->position());
    NoteModifiers(event->modifiers());
    view_->OnMouseMove(KeyFlags(event->modifiers()), ToClient(event->position()));
}

void ChartViewWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    view_->OnMouseLeave();
}

void ChartViewWidget::wheelEvent(QWheelEvent* event) {
    NotePointer(event->position());
    NoteModifiers(event->modifiers());
    const int delta = event->angleDelta().y();
    // A wheel turned only sideways gives 0. Ignored events propagate to the parent, as do those
    // the view declines.
    if (delta == 0 || !view_->OnMouseWheel(KeyFlags(event->modifiers()), delta)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ChartViewWidget::keyPressEvent(QKeyEvent* event) {
    NoteModifiers(event->modifiers());
    ViewKey key = ViewKey::Other;
    switch (event->key()) {
    case Qt::Key_Tab:
        // Tab never reaches the view as a key. It only sets the state that IsKeyDown reports,
        // acting as a modifier of the wheel.
        tabDown_ = true;
        event->accept();
        return;
    case Qt::Key_Up:
        key = ViewKey::Up;
        break;
    case Qt::Key_Down:
        key = ViewKey::Down;
        break;
    case Qt::Key_Escape:
        key = ViewKey::Escape;
        break;
    default:
        break;
    }
    // Keys the view does not take go to QWidget, which ignores them, so they propagate to the
    // parent.
    if (!view_->OnKeyDown(key)) {
        QWidget::keyPressEvent(event);
    }
}

void ChartViewWidget::keyReleaseEvent(QKeyEvent* event) {
    NoteModifiers(event->modifiers());
    // While Tab is held, auto-repeat sends release and press pairs. Skipping the repeated releases
    // keeps tabDown_ set until the real release.
    if (event->key() == Qt::Key_Tab && !event->isAutoRepeat()) {
        tabDown_ = false;
        event->accept();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void ChartViewWidget::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    view_->OnActivate();
}

void ChartViewWidget::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // The release of a held Tab would go to the new focus widget, so the state is dropped here.
    tabDown_ = false;
    // The focus goes while a button is held only when something else takes the mouse too.
    if (captured_) {
        MouseLost();
    }
}

void ChartViewWidget::timerEvent(QTimerEvent* event) {
    // Maps Qt's timer id back to the view's id by a linear search over the running timers.
    for (const auto& [id, qtId] : timers_) {
        if (qtId == event->timerId()) {
            view_->OnTimer(id);
            return;
        }
    }
    QWidget::timerEvent(event);
}

bool ChartViewWidget::focusNextPrevChild(bool) {
    // Tab is a modifier of the wheel here, not a focus key.
    return false;
}
