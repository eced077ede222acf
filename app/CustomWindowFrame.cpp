/*
 * Draws the program's own caption and borders on a frameless Qt top-level window. The frame
 * filters the window's events: showing, resizing, state, direction, title and icon changes feed
 * core_, which computes the metrics, layout, hit codes and hover state. The CaptionBar child is
 * placed and repainted from that state. Mouse events over the caption and borders are hit-tested
 * by core_ and turned into system commands. These start a window-system move or resize, a
 * hand-driven drag, the rebuilt system menu, or minimize, maximize, restore and close. All frames
 * share one caption sprite sheet, counted by AcquireSheet and ReleaseSheet.
 */
#include "app/CustomWindowFrame.h"

#include "app/CaptionBar.h"
#include "app/CaptionSpriteSheet.h"
#include "app/DarkTheme.h"
#include "app/QtText.h"
#include "app/UiText.h"
#include "resource/StringIds.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWhatsThis>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

// The sprite sheet, loaded when a frame is made and no frame holds it; freed with the last frame.
struct SheetHolder {
    QImage image;
    // The number of frames holding the sheet; the image is freed when it drops to zero.
    int live = 0;
};
SheetHolder& Sheet() {
    static SheetHolder holder;
    return holder;
}
void AcquireSheet() {
    SheetHolder& holder = Sheet();
    ++holder.live;
    // Loaded only while null, so a second frame reuses the first frame's image.
    if (holder.image.isNull()) {
        // A sheet that cannot be read leaves the buttons undrawn; the next frame tries again.
        holder.image.load(QStringLiteral(":/png/%1").arg(kCaptionSheetResourceId));
    }
}
void ReleaseSheet() {
    SheetHolder& holder = Sheet();
    if (--holder.live <= 0) {
        // Clamped back to 0, so an extra release cannot leave the count negative and the next
        // acquire still loads the image.
        holder.live = 0;
        holder.image = QImage();
    }
}

// Hit codes other than the eight edges and corners map to no edges.
Qt::Edges EdgesOf(int hit) {
    switch (hit) {
    case HitCode::Left:
        return Qt::LeftEdge;
    case HitCode::Right:
        return Qt::RightEdge;
    case HitCode::Top:
        return Qt::TopEdge;
    case HitCode::Bottom:
        return Qt::BottomEdge;
    case HitCode::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case HitCode::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case HitCode::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case HitCode::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    default:
        return {};
    }
}

bool InLayout(const QLayout* layout, const QWidget* widget) {
    if (layout == nullptr) {
        return false;
    }
    // Searches nested layouts depth-first, so a widget placed in a sub-layout still counts as laid
    // out.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || InLayout(item->layout(), widget)) {
            return true;
        }
    }
    return false;
}

uint32_t SystemMenuTextId(uint32_t command) {
    switch (command) {
    case SystemCommand::Restore:
        return StringId::SysMenuRestore;
    case SystemCommand::Move:
        return StringId::SysMenuMove;
    case SystemCommand::Size:
        return StringId::SysMenuSize;
    case SystemCommand::Minimize:
        return StringId::SysMenuMinimize;
    case SystemCommand::Maximize:
        return StringId::SysMenuMaximize;
    // Every command not listed here, including Close itself, takes the Close text.
    default:
        return StringId::SysMenuClose;
    }
}

// The size cursor shown over an edge stays only while the pointer is over the window's own area or its
// caption: children inherit their parent's cursor, so the first move over any other widget takes it away.
class EdgeCursorGuard : public QObject {
public:
    explicit EdgeCursorGuard(QObject* parent) : QObject(parent) {}
    ~EdgeCursorGuard() override { Disarm(); }

    // Moving the cursor to another widget first clears it on the old one. The application-wide
    // filter is installed once, however often Arm runs.
    void Arm(QWidget* widget, Qt::CursorShape shape, const QWidget* window, const QWidget* caption) {
        if (widget_ != nullptr && widget_ != widget) {
            widget_->unsetCursor();
        }
        widget_ = widget;
        window_ = window;
        caption_ = caption;
        widget->setCursor(shape);
        if (!armed_) {
            qApp->installEventFilter(this);
            armed_ = true;
        }
    }
    void Disarm() {
        if (widget_ != nullptr) {
            widget_->unsetCursor();
        }
        widget_ = nullptr;
        if (armed_) {
            qApp->removeEventFilter(this);
            armed_ = false;
        }
    }

protected:
    // Never consumes an event; it only watches for the pointer reaching a widget other than the
    // window or the caption.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) &&
            watched->isWidgetType() && watched != window_ && watched != caption_) {
            Disarm();
        }
        return false;
    }

private:
    // A QPointer, so Disarm does not touch a widget that was deleted while the guard was armed.
    QPointer<QWidget> widget_;
    const QWidget* window_ = nullptr;
    const QWidget* caption_ = nullptr;
    bool armed_ = false;
};

} // namespace

const QImage& CustomWindowFrame::SpriteSheet() {
    return Sheet().image;
}

CustomWindowFrame::CustomWindowFrame(QWidget* window, CTovalundCustomWndFrame::Clock clock)
    : QObject(window), window_(window),
      core_(clock ? std::move(clock) : &CTovalundCustomWndFrame::SteadyClockMs) {
    // Acquired before the caption exists, so the caption's first paint can find the sheet.
    AcquireSheet();
    caption_ = new CaptionBar(*this, window);
    cursorGuard_ = new EdgeCursorGuard(this);
    // The timer runs only while core_ asks for it through setTimer; each tick calls core_.OnTimer.
    timer_.setInterval(CTovalundCustomWndFrame::kTimerMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { core_.OnTimer(); });
    core_.setTimer = [this](bool run) {
        if (run) {
            timer_.start();
        } else {
            timer_.stop();
        }
    };
    core_.invalidate = [this](const FrameRect& rect) {
        if (caption_ != nullptr) {
            // core_ works in frame coordinates. ToWindow maps them to the window, and subtracting
            // the caption's position makes them caption-local for update().
            caption_->update(ToWindow(rect).translated(-caption_->pos()));
        }
    };
    // Tracking lets moves without a held button reach the filter, for hover effects and edge
    // cursors.
    window->setMouseTracking(true);
    window->installEventFilter(this);
    // The keys of the system menu: Alt+Space opens it, Alt+F4 closes the window (when it may be closed).
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
    menuKey->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(menuKey, &QAction::triggered, this, [this] { ShowSystemMenu(SystemMenuPoint()); });
    window->addAction(menuKey);
    auto* closeKey = new QAction(this);
    closeKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    closeKey->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(closeKey, &QAction::triggered, this, [this] {
        UpdateStyleFlags();
        if (core_.HasSystemMenu() && !core_.CloseDisabled()) {
            ExecuteSystemCommand(SystemCommand::Close);
        }
    });
    window->addAction(closeKey);
    // In Qt, changing window flags hides a shown widget, so the frameless hint is set here only
    // for a window that is not yet visible.
    if (!window->isVisible()) {
        EnsureFrameless();
    }
    UpdateMetrics();
    UpdateStyleFlags();
    core_.SetHasSmallIcon(!window->windowIcon().isNull());
    // Metrics and style are set before geometry because the caption rectangle is computed from
    // them.
    UpdateGeometry();
}

CustomWindowFrame::~CustomWindowFrame() {
    // The guard is disarmed first, so its application-wide filter and any size cursor go before
    // the caption they may refer to.
    static_cast<EdgeCursorGuard*>(cursorGuard_)->Disarm();
    // The caption goes first: it must not outlive the frame it draws from.
    delete caption_;
    caption_ = nullptr;
    ReleaseSheet();
}

void CustomWindowFrame::EnsureFrameless() {
    if (window_ == nullptr || window_->isVisible()) {
        return;
    }
    const Qt::WindowFlags flags = window_->windowFlags();
    if ((flags & Qt::FramelessWindowHint) == 0 || (flags & Qt::CustomizeWindowHint) != 0) {
        // Without the customising hint: beside it, a close, minimise, maximise or help hint makes Qt
        // drop the frameless one again, and the window manager then draws its own title bar above the
        // program's caption. With the frameless hint Qt adds no hint of its own.
        window_->setWindowFlags((flags & ~Qt::CustomizeWindowHint) | Qt::FramelessWindowHint);
    }
}

void CustomWindowFrame::UpdateStyleFlags() {
    if (window_ == nullptr) {
        return;
    }
    const Qt::WindowFlags f = window_->windowFlags();
    uint32_t style = 0;
    uint32_t exStyle = 0;
    if ((f & Qt::WindowSystemMenuHint) != 0) {
        style |= FrameStyleBit::SysMenu;
    }
    if ((f & Qt::WindowMinimizeButtonHint) != 0) {
        style |= FrameStyleBit::MinimizeBox;
    }
    if ((f & Qt::WindowMaximizeButtonHint) != 0) {
        style |= FrameStyleBit::MaximizeBox;
    }
    const QLayout* layout = window_->layout();
    // A window counts as fixed when its minimum equals its maximum, when it carries the fixed-size
    // dialog hint, or when its layout fixes the size. Only windows that are not fixed get
    // ThickFrame.
    const bool fixed = window_->minimumSize() == window_->maximumSize() ||
                       (f & Qt::MSWindowsFixedSizeDialogHint) != 0 ||
                       (layout != nullptr && layout->sizeConstraint() == QLayout::SetFixedSize);
    if (!fixed) {
        style |= FrameStyleBit::ThickFrame;
    }
    if ((f & Qt::WindowContextHelpButtonHint) != 0) {
        exStyle |= FrameExStyleBit::ContextHelp;
    }
    if (window_->layoutDirection() == Qt::RightToLeft) {
        exStyle |= FrameExStyleBit::LayoutRtl;
    }
    // Close is disabled only when there is a system menu but no close-button hint.
    const bool closeDisabled = (style & FrameStyleBit::SysMenu) != 0 && (f & Qt::WindowCloseButtonHint) == 0;
    core_.UpdateStyleFlags(style, exStyle, closeDisabled);
}

void CustomWindowFrame::UpdateMetrics() {
    if (window_ == nullptr) {
        return;
    }
    const QScreen* screen = window_->screen();
    const double logical = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    // Rounded and at least 1; with no screen, the window is treated as 96 DPI.
    const int dpi = std::max(1, static_cast<int>(std::lround(logical)));
    const FrameMetrics metrics = FrameMetrics::ForDpi(dpi, DeviceDpi(logical, window_->devicePixelRatio()));
    // Only a real change resets the metrics and lays the caption out again.
    if (!(metrics == core_.Metrics())) {
        core_.SetMetrics(metrics);
        UpdateGeometry();
    }
}

QMargins CustomWindowFrame::FrameMargins() const {
    const FrameMetrics& m = core_.Metrics();
    const int captionHeight = core_.GetCaptionRect().bottom;
    // When maximized there are no side or bottom borders, and the top margin is the caption height
    // minus the frame height.
    if (core_.Maximized()) {
        return QMargins(0, captionHeight - m.frameHeight, 0, 0);
    }
    // Example: paddedBorder 4 and frameWidth 4 give 8 on each side; with frameHeight 4 the bottom
    // is also 8.
    const int side = m.paddedBorder + m.frameWidth;
    return QMargins(side, captionHeight, side, m.paddedBorder + m.frameHeight);
}

void CustomWindowFrame::UpdateGeometry() {
    if (window_ == nullptr || caption_ == nullptr) {
        return;
    }
    // Size and state go to core_ before the caption rectangle is read, because the rectangle is
    // computed from them.
    core_.SetWindowSize(window_->width(), window_->height());
    core_.SetMaximized(window_->isMaximized());
    caption_->setGeometry(ToWindow(core_.GetCaptionRect()));
    // Raised so that children added later do not cover the caption.
    caption_->raise();
    // Margins are set only after ReserveFrameArea or OnInitDialog has reserved them, and only when
    // they differ.
    if (marginsReserved_ && window_->contentsMargins() != FrameMargins()) {
        window_->setContentsMargins(FrameMargins());
    }
    caption_->update();
}

void CustomWindowFrame::ApplyMinimumHeight() {
    // A layout keeps the caption and borders in its minimum; without one the frame sets the minimum.
    const int minimum = core_.MinimumTrackingHeight();
    // Only ever raises the minimum, and never above a maximum that could not hold it.
    if (window_ != nullptr && (window_->layout() == nullptr || !marginsReserved_) &&
        window_->minimumHeight() < minimum && window_->maximumHeight() >= minimum) {
        window_->setMinimumHeight(minimum);
    }
}

int CustomWindowFrame::TitleFittingWidth() const {
    if (window_ == nullptr) {
        return 0;
    }
    // The caption draws the title in the window's font on one line; the rest of the caption (borders,
    // icon, buttons) does not depend on the width.
    const QFontMetricsF metrics(window_->font(), caption_);
    // Rounded up, with one pixel added, so the measured advance is never cut short.
    const int text = static_cast<int>(std::ceil(metrics.horizontalAdvance(window_->windowTitle()))) + 1;
    const FrameLayout layout = core_.ComputeLayout();
    // The window width is rebuilt as the client width plus twice the client's left offset. For
    // example, a client of 384 with offset 8 gives 400; with a 200-wide title area and a 250-pixel
    // text, the result is 400 - 200 + 250 = 450.
    const int windowWidth = layout.client.Width() + core_.ClientInWindow().left * 2;
    return windowWidth - layout.title.Width() + text;
}

void CustomWindowFrame::ApplyTitleWidth() {
    // Does nothing before OnInitDialog sets fitsTitle_, and nothing while the window is maximized.
    if (!fitsTitle_ || window_ == nullptr || core_.Maximized()) {
        return;
    }
    int needed = TitleFittingWidth();
    // A title wider than the screen (a language module's text is outside input) is cut instead.
    if (const QScreen* screen = window_->screen()) {
        needed = std::min(needed, screen->availableGeometry().width());
    }
    if (window_->minimumWidth() >= needed) {
        return;
    }
    // An explicit minimum takes the place of the layout's: keep what the controls need too.
    if (const QLayout* layout = window_->layout()) {
        needed = std::max(needed, layout->totalMinimumSize().width());
    }
    // A window whose width was fixed stays fixed at the new width. Otherwise the maximum is raised
    // only when it falls below the new minimum.
    const bool fixed = window_->minimumWidth() == window_->maximumWidth();
    window_->setMinimumWidth(needed);
    if (fixed || window_->maximumWidth() < needed) {
        window_->setMaximumWidth(fixed ? needed : std::max(needed, window_->maximumWidth()));
    }
    if (window_->width() < needed) {
        window_->resize(needed, window_->height());
    }
    // A hidden window hears of its new size only when it is shown; the caption's layout follows now.
    UpdateGeometry();
}

void CustomWindowFrame::ReserveFrameArea() {
    // Set before UpdateGeometry, which from then on keeps the margins in step on every resize.
    marginsReserved_ = true;
    UpdateGeometry();
    window_->setContentsMargins(FrameMargins());
}

void CustomWindowFrame::OnInitDialog() {
    if (window_ == nullptr) {
        return;
    }
    UpdateMetrics();
    UpdateStyleFlags();
    core_.SetHasSmallIcon(!window_->windowIcon().isNull());
    UpdateGeometry();
    // On the first call only, children outside the layout are moved right and down by the frame
    // margins, and the window grows by them, so existing content ends up inside the borders.
    if (!marginsReserved_) {
        const QMargins m = FrameMargins();
        for (QObject* child : window_->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            // Skips the caption, separate windows and laid-out widgets; the contents margins
            // already move laid-out widgets.
            if (widget != nullptr && widget != caption_ && !widget->isWindow() &&
                !InLayout(window_->layout(), widget)) {
                widget->move(widget->pos() + QPoint(m.left(), m.top()));
            }
        }
        const QSize grown = window_->size() + QSize(m.left() + m.right(), m.top() + m.bottom());
        // Set before setContentsMargins so the Resize events that follow keep the margins in step
        // through UpdateGeometry.
        marginsReserved_ = true;
        window_->setContentsMargins(m);
        if (window_->layout() == nullptr) {
            // A fixed-size window without a layout stays fixed at the grown size. With a layout,
            // the window is resized only if it had been sized explicitly; otherwise the layout
            // sizes it.
            if (window_->minimumSize() == window_->maximumSize()) {
                window_->setFixedSize(grown);
            } else {
                window_->resize(grown);
            }
        } else if (window_->testAttribute(Qt::WA_Resized)) {
            window_->resize(grown);
        }
        UpdateGeometry();
    }
    ApplyMinimumHeight();
    // From here on, title changes may widen the window.
    fitsTitle_ = true;
    ApplyTitleWidth();
}

QRect CustomWindowFrame::ToWindow(const FrameRect& rect) const {
    const FrameRect client = core_.ClientInWindow();
    QRect r(client.left + rect.left, client.top + rect.top, rect.Width(), rect.Height());
    if (core_.RightToLeft() && window_ != nullptr) {
        // Right-to-left mirrors horizontally: in a 400-wide window, a rectangle at x 10 that is 30
        // wide moves to x 360.
        r.moveLeft(window_->width() - (r.x() + r.width()));
    }
    return r;
}

int CustomWindowFrame::HitTest(const QPoint& windowPoint) const {
    if (window_ == nullptr || !window_->rect().contains(windowPoint)) {
        return HitCode::Nowhere;
    }
    const int hit = core_.HitTestWindowPoint(windowPoint.x(), windowPoint.y());
    // Inside the window, a point that core_ does not place in the frame counts as client area; a
    // point outside the window is Nowhere.
    return hit == HitCode::Nowhere ? int{HitCode::Client} : hit;
}

// ---- Mouse ----

bool CustomWindowFrame::HandleMouse(QMouseEvent* event, QWidget* source) {
    // Returns true to swallow the event. While core_ is disabled, every event passes through.
    if (window_ == nullptr || !core_.enabled) {
        return false;
    }
    const QPoint global = event->globalPosition().toPoint();
    // During a drag, every button and move event belongs to the drag, wherever it lands.
    if (drag_.active) {
        switch (event->type()) {
        case QEvent::MouseMove:
            DragTo(global);
            return true;
        case QEvent::MouseButtonRelease:
            // A drag begun from the menu ignores the button-up and ends with a press, Enter or
            // Escape. A pointer drag ends when the left button goes up.
            if (!drag_.fromMenu && event->button() == Qt::LeftButton) {
                EndDrag(false);
            }
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            EndDrag(false);
            return true;
        default:
            return false;
        }
    }
    const QPoint local = event->position().toPoint();
    // Events from the caption are mapped to window coordinates so one hit test serves both
    // sources.
    const QPoint at = source == window_ ? local : source->mapTo(window_, local);
    const int hit = HitTest(at);
    const bool nonClient = hit != HitCode::Client && hit != HitCode::Nowhere;
    switch (event->type()) {
    case QEvent::MouseMove:
        if (nonClient) {
            core_.OnNcMouseMove(hit);
        } else if (core_.Tracking() || core_.Pressed()) {
            // Out of the caption and borders: the non-client area was left.
            core_.OnNcMouseLeave();
        }
        SetEdgeCursor(source, hit);
        // Client-area moves are left to the window's children, except when they come from the
        // caption.
        return nonClient || source == caption_;
    case QEvent::MouseButtonPress:
        if (!nonClient) {
            return source == caption_;
        }
        if (event->button() == Qt::LeftButton) {
            UpdateStyleFlags();
            // A caption click does not activate windows that refuse focus or that show without
            // activating.
            if ((window_->windowFlags() & Qt::WindowDoesNotAcceptFocus) == 0 &&
                !window_->testAttribute(Qt::WA_ShowWithoutActivating)) {
                window_->activateWindow();
            }
            const uint32_t command = core_.OnNcLButtonDown(hit);
            // Repainted at once so the pressed state shows before a move or resize takes the
            // pointer.
            caption_->repaint();
            if (command == SystemCommand::DragMove) {
                StartSystemMoveOrDrag(0, global, source);
            } else if (command == SystemCommand::MouseMenu) {
                ShowSystemMenu(SystemMenuPoint());
            } else if ((command & 0xFFF0) == SystemCommand::Size && (command & 0xF) != 0) {
                StartSystemMoveOrDrag(hit, global, source);
            }
        }
        return true; // a right press in the caption opens no menu
    case QEvent::MouseButtonRelease:
        if (!nonClient) {
            if (core_.Pressed()) {
                core_.OnNcMouseLeave();
            }
            return source == caption_;
        }
        if (event->button() == Qt::LeftButton) {
            if (const uint32_t command = core_.OnNcLButtonUp(hit); command != 0) {
                // Posted, so the command runs after the mouse event finishes, rather than, for
                // example, closing the window inside its own handler.
                Post(command);
            }
        }
        return true;
    case QEvent::MouseButtonDblClick:
        if (!nonClient) {
            return source == caption_;
        }
        if (event->button() == Qt::LeftButton) {
            if (const uint32_t command = core_.OnNcLButtonDblClk(hit); command != 0) {
                Post(command);
            }
        }
        return true;
    default:
        return false;
    }
}

void CustomWindowFrame::HandleLeave() {
    // Ignored during a drag; ending the drag clears the hover state instead.
    if (drag_.active) {
        return;
    }
    if (core_.Tracking() || core_.Pressed()) {
        core_.OnNcMouseLeave();
    }
}

bool CustomWindowFrame::HandleDragKey(int key) {
    if (!drag_.active) {
        return false;
    }
    if (key == Qt::Key_Escape) {
        EndDrag(true);
        return true;
    }
    // Escape restores the starting geometry, Return or Enter keeps the new one, and other keys
    // pass on.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EndDrag(false);
        return true;
    }
    return false;
}

void CustomWindowFrame::SetEdgeCursor(QWidget* widget, int hit) {
    auto* guard = static_cast<EdgeCursorGuard*>(cursorGuard_);
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (hit) {
    case HitCode::Left:
    case HitCode::Right:
        shape = Qt::SizeHorCursor;
        break;
    case HitCode::Top:
    case HitCode::Bottom:
        shape = Qt::SizeVerCursor;
        break;
    case HitCode::TopLeft:
    case HitCode::BottomRight:
        shape = Qt::SizeFDiagCursor;
        break;
    case HitCode::TopRight:
    case HitCode::BottomLeft:
        shape = Qt::SizeBDiagCursor;
        break;
    default:
        guard->Disarm();
        return;
    }
    guard->Arm(widget, shape, window_, caption_);
}

// ---- Moving and sizing ----

void CustomWindowFrame::StartSystemMoveOrDrag(int edge, const QPoint& global, QWidget* grabber) {
    QWindow* handle = window_->windowHandle();
    bool started = false;
    if (handle != nullptr) {
        // Edge 0 means a move.
        started = edge == 0 ? handle->startSystemMove() : handle->startSystemResize(EdgesOf(edge));
    }
    if (started) {
        core_.OnNcMouseLeave(); // the window system has the pointer now
        return;
    }
    // The window system refuses (no window manager, or no window system at all): by hand.
    StartDrag(edge, global, grabber, false);
}

void CustomWindowFrame::StartDrag(int edge, const QPoint& global, QWidget* grabber, bool fromMenu) {
    drag_.active = true;
    drag_.fromMenu = fromMenu;
    drag_.edge = edge;
    drag_.pressGlobal = global;
    drag_.startGeometry = window_->geometry();
    drag_.grabber = grabber;
    // Only a menu drag grabs mouse and keyboard through the caption, because no button is held to
    // route moves to the grabber.
    if (fromMenu && caption_ != nullptr) {
        caption_->setCursor(edge == 0 ? Qt::SizeAllCursor : Qt::SizeFDiagCursor);
        caption_->grabMouse();
        caption_->grabKeyboard();
    }
}

void CustomWindowFrame::DragTo(const QPoint& global) {
    const QPoint delta = global - drag_.pressGlobal;
    // A move adds the pointer's travel to the starting top-left. Pressed at (100,100) and now at
    // (130,90), a window that began at (50,40) goes to (80,30).
    if (drag_.edge == 0) {
        window_->move(drag_.startGeometry.topLeft() + delta);
        return;
    }
    QSize minimum = window_->minimumSize();
    if (const QLayout* layout = window_->layout()) {
        minimum = minimum.expandedTo(layout->totalMinimumSize());
    }
    // The minimum height is at least what core_ reports as its minimum tracking height.
    minimum.setHeight(std::max(minimum.height(), core_.MinimumTrackingHeight()));
    const QSize maximum = window_->maximumSize();
    const QRect& g = drag_.startGeometry;
    // FrameRect is built from the starting geometry, with exclusive right and bottom edges.
    const FrameRect start{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    const FrameRect r = ResizeFromEdge(start, drag_.edge, delta.x(), delta.y(), minimum.width(),
                                       minimum.height(), maximum.width(), maximum.height());
    window_->setGeometry(QRect(r.left, r.top, r.Width(), r.Height()));
}

void CustomWindowFrame::EndDrag(bool cancel) {
    if (!drag_.active) {
        return;
    }
    if (cancel) {
        window_->setGeometry(drag_.startGeometry);
    }
    if (drag_.fromMenu && caption_ != nullptr) {
        caption_->releaseMouse();
        caption_->releaseKeyboard();
        caption_->unsetCursor();
    }
    // Resetting drag_ also drops the grabber and origin, so a stale drag cannot resume.
    drag_ = Drag{};
    core_.OnNcMouseLeave();
}

// ---- Commands and the system menu ----

void CustomWindowFrame::Post(uint32_t command) {
    // A zero-delay single shot tied to this frame runs the command from the event loop, and not at
    // all if the frame is destroyed first.
    QTimer::singleShot(0, this, [this, command] { ExecuteSystemCommand(command); });
}

void CustomWindowFrame::ExecuteSystemCommand(uint32_t command) {
    if (window_ == nullptr) {
        return;
    }
    // The low four bits are masked off to find the command; for Size they name the edge.
    switch (command & 0xFFF0) {
    case SystemCommand::Size:
        if ((command & 0xF) == 0) {
            // A plain Size from the menu starts at the bottom-right corner, from the current
            // pointer position.
            StartDrag(HitCode::BottomRight, QCursor::pos(), caption_, true);
        } else {
            StartDrag(static_cast<int>(command & 0xF) + 9, QCursor::pos(), caption_, true);
        }
        return;
    case SystemCommand::Move:
        StartDrag(0, QCursor::pos(), caption_, true);
        return;
    case SystemCommand::Minimize:
        window_->showMinimized();
        return;
    case SystemCommand::Maximize:
        window_->showMaximized();
        return;
    case SystemCommand::Close:
        window_->close();
        return;
    // MouseMenu carries low bits too, so it is matched on its masked value.
    case SystemCommand::MouseMenu & 0xFFF0:
        ShowSystemMenu(SystemMenuPoint());
        return;
    case SystemCommand::Restore:
        window_->showNormal();
        return;
    case SystemCommand::ContextHelp:
        QWhatsThis::enterWhatsThisMode();
        return;
    // Unknown commands are ignored.
    default:
        return;
    }
}

QPoint CustomWindowFrame::SystemMenuPoint() const {
    const FrameLayout layout = core_.ComputeLayout();
    // The menu drops below the icon, or below the title when there is no icon.
    const QRect anchor = ToWindow(layout.icon.IsEmpty() ? layout.title : layout.icon);
    return window_->mapToGlobal(QPoint(anchor.left(), anchor.top() + anchor.height()));
}

void CustomWindowFrame::ShowSystemMenu(const QPoint& globalPos) {
    if (window_ == nullptr || caption_ == nullptr) {
        return;
    }
    UpdateStyleFlags();
    // One menu is kept and rebuilt at each opening, so its enabled states follow the window's
    // current state.
    if (menu_ == nullptr) {
        menu_ = new QMenu(caption_);
        menu_->setObjectName(QStringLiteral("systemMenu"));
    }
    menu_->clear();
    const SystemMenuState state{window_->isMaximized(), window_->isMinimized()};
    for (const SystemMenuItem& item : SystemMenuItems(core_, state)) {
        if (item.command == 0) {
            menu_->addSeparator();
            continue;
        }
        QString text = ToQString(UiText(SystemMenuTextId(item.command)));
        if (item.command == SystemCommand::Close) {
            // The tab separates the shortcut text, which QMenu shows right-aligned.
            text += QStringLiteral("\tAlt+F4");
        }
        QAction* action = menu_->addAction(text);
        action->setData(item.command);
        action->setEnabled(item.enabled);
        const uint32_t command = item.command;
        QObject::connect(action, &QAction::triggered, this,
                         [this, command] { ExecuteSystemCommand(command); });
        if (command == SystemCommand::Close) {
            menu_->setDefaultAction(action);
        }
    }
    // popup returns at once; a chosen action runs through its triggered connection.
    menu_->popup(globalPos);
}

// ---- The window's events ----

bool CustomWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only the window's own events are handled, and the frame never consumes any others.
    if (watched != window_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        UpdateMetrics();
        UpdateStyleFlags();
        core_.SetHasSmallIcon(!window_->windowIcon().isNull());
        UpdateGeometry();
        ApplyMinimumHeight();
        ApplyTitleWidth();
        // The window handle exists only once the window is shown, so screen changes are hooked on
        // the first Show that has a handle, and only once.
        if (!screenHooked_ && window_->windowHandle() != nullptr) {
            screenHooked_ = true;
            QObject::connect(window_->windowHandle(), &QWindow::screenChanged, this,
                             [this] { UpdateMetrics(); });
        }
        break;
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        UpdateGeometry();
        break;
    case QEvent::LayoutDirectionChange:
        UpdateStyleFlags();
        UpdateGeometry();
        break;
    case QEvent::ActivationChange:
        core_.SetActive(window_->isActiveWindow());
        break;
    case QEvent::WindowIconChange:
        core_.SetHasSmallIcon(!window_->windowIcon().isNull());
        caption_->update();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::FontChange:
        ApplyTitleWidth();
        caption_->update();
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Mouse events are swallowed when HandleMouse claims them, so the window's own handlers do
        // not see frame clicks.
        return HandleMouse(static_cast<QMouseEvent*>(event), window_);
    case QEvent::Leave:
        HandleLeave();
        break;
    case QEvent::KeyPress:
        if (drag_.active) {
            // Without an active drag, key presses pass on untouched.
            return HandleDragKey(static_cast<QKeyEvent*>(event)->key());
        }
        break;
    default:
        break;
    }
    return false;
}
