/*
 * Models a custom-drawn window frame without touching a window itself: it computes DPI-scaled
 * metrics, the caption and button layout, the hit code for a point and the system command for each
 * mouse action. Repaints and the fade timer are requested through the invalidate and setTimer
 * callbacks, each skipped when unset. Style flags, window size, the maximized state and the
 * metrics decide the layout, which ComputeLayout derives afresh on each call. The mouse handlers
 * keep hover and press state for one gesture and start CaptionAnimation fades on the four caption
 * buttons, timed against now_; BeginPaint runs the timer while any fade runs, and OnTimer repaints
 * the button area. Free helpers build the system menu's items and resize a rectangle from a
 * dragged edge within limits.
 */
#include "app/CTovalundCustomWndFrame.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {
// Scales a 96-dpi length to dpi, rounding to nearest: 4 at 144 dpi gives 6, and 23 at 120 dpi
// gives 28.75, rounded to 29.
int Scale(int value, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(value) * dpi / 96.0));
}

// The buttons that have a fade.
constexpr int kButtons[] = {HitCode::Minimize, HitCode::Maximize, HitCode::Close, HitCode::Help};
} // namespace

// ---- Metrics ----

FrameMetrics FrameMetrics::ForDpi(int dpi, int deviceDpi) {
    // A dpi or device dpi below 1 is raised to 1, so every scaled metric is at least 0.
    dpi = std::max(dpi, 1);
    FrameMetrics m;
    m.dpi = dpi;
    m.deviceDpi = std::max(deviceDpi, 1);
    m.frameWidth = Scale(4, dpi);
    m.frameHeight = Scale(4, dpi);
    m.paddedBorder = Scale(4, dpi);
    m.captionHeight = Scale(23, dpi);
    m.smallIconWidth = Scale(16, dpi);
    m.smallIconHeight = Scale(16, dpi);
    return m;
}

// ---- Fades ----

float CaptionAnimation::GetValue(double now) const {
    // Before any FadeTo the value is simply target. Otherwise t is elapsed time over duration
    // clamped to [0,1], passed through easing when one is set, and blends from into to: from 0 to
    // 1 over 100 ms, 25 ms in with no easing, gives 0.25. A zero or negative duration jumps
    // straight to to.
    if (!started) {
        return target;
    }
    double t = duration > 0 ? (now - start) / duration : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    const double e = easing != nullptr ? easing(t) : t;
    return static_cast<float>((1.0 - e) * from + e * to);
}

void CaptionAnimation::FadeTo(float newTarget, double newDuration, double now) {
    // A repeated fade to the current target keeps its start and origin, so it is not restarted;
    // any other fade starts from the value showing now, so a reversed fade carries on from where
    // it stood. The duration is replaced in both cases.
    if (!(started && target == newTarget)) {
        from = GetValue(now);
        target = newTarget;
        to = newTarget;
        start = now;
        started = true;
    }
    duration = newDuration;
}

// ---- The frame ----

double CTovalundCustomWndFrame::SteadyClockMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

CTovalundCustomWndFrame::CTovalundCustomWndFrame(Clock clock) : clock_(std::move(clock)) {
    // With no clock given the steady clock is used.
    if (!clock_) {
        clock_ = &SteadyClockMs;
    }
    // Each of the four fading buttons starts with a resting animation, so later lookups by these
    // codes always find one.
    for (int code : kButtons) {
        animations_.emplace(code, CaptionAnimation{});
    }
    RefreshNow();
}

void CTovalundCustomWndFrame::UpdateStyleFlags(uint32_t style, uint32_t exStyle, bool closeDisabled) {
    // Every flag is recomputed from the bits: a missing minimize or maximize bit removes that
    // button, and the other bits turn on help, resizing, the system menu and right-to-left layout.
    closeDisabled_ = closeDisabled;
    noMaximize_ = (style & FrameStyleBit::MaximizeBox) == 0;
    noMinimize_ = (style & FrameStyleBit::MinimizeBox) == 0;
    help_ = (exStyle & FrameExStyleBit::ContextHelp) != 0;
    resizable_ = (style & FrameStyleBit::ThickFrame) != 0;
    systemMenu_ = (style & FrameStyleBit::SysMenu) != 0;
    rightToLeft_ = (exStyle & FrameExStyleBit::LayoutRtl) != 0;
}

void CTovalundCustomWndFrame::SetWindowSize(int width, int height) {
    // Negative sizes are clamped to zero.
    windowWidth_ = std::max(width, 0);
    windowHeight_ = std::max(height, 0);
}

void CTovalundCustomWndFrame::SetActive(bool active) {
    active_ = active;
    // Repaints the caption so its active or inactive look changes.
    Invalidate(GetCaptionRect());
}

FrameRect CTovalundCustomWndFrame::ClientInWindow() const {
    const FrameMetrics& m = metrics_;
    // Maximized, the client covers the whole window width and begins frameHeight above the
    // window's top.
    if (maximized_) {
        return {0, -m.frameHeight, windowWidth_, windowHeight_};
    }
    // Otherwise the side and bottom borders are cut off and the client starts at the top: at 96
    // dpi an 800x600 window gives {8, 0, 792, 592}. The max calls keep a tiny window from giving a
    // negative width or height.
    const int side = m.paddedBorder + m.frameWidth;
    const int bottom = m.paddedBorder + m.frameHeight;
    FrameRect client{side, 0, windowWidth_ - side, windowHeight_ - bottom};
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

void CTovalundCustomWndFrame::WindowToClient(int x, int y, int& clientX, int& clientY) const {
    if (rightToLeft_) {
        // Right-to-left, x is mirrored before the shift: in an 800-wide window x 10 becomes 789.
        x = windowWidth_ - 1 - x;
    }
    const FrameRect client = ClientInWindow();
    clientX = x - client.left;
    clientY = y - client.top;
}

FrameRect CTovalundCustomWndFrame::GetCaptionRect() const {
    const FrameMetrics& m = metrics_;
    // Spans the client's width, with height for the top border plus the caption: 4 + 4 + 23 = 31
    // at 96 dpi.
    return {0, 0, ClientInWindow().Width(), m.paddedBorder + m.frameHeight + m.captionHeight};
}

FrameLayout CTovalundCustomWndFrame::ComputeLayout() const {
    const FrameMetrics& m = metrics_;
    const FrameRect clientInWindow = ClientInWindow();
    FrameLayout layout;
    layout.client = {0, 0, clientInWindow.Width(), clientInWindow.Height()};
    layout.caption = GetCaptionRect();
    const int right = layout.caption.right;
    // Maximized, the buttons start frameHeight down, matching the client's shift above the
    // window's top.
    const int top = maximized_ ? m.frameHeight : 0;
    const int bottom = layout.caption.bottom;
    // Each button is 48 units wide at 96 dpi, in integer arithmetic: 72 at 144 dpi.
    const int w = m.dpi * 48 / 96;

    // Buttons fill from the right: close, then maximize and minimize as a pair when either box
    // exists, then help after a paddedBorder gap. At 96 dpi and width 800: close 752–800, maximize
    // 704–752, minimize 656–704. Without a system menu there are no buttons and the button area is
    // empty at the right edge.
    int left = right;
    if (systemMenu_) {
        layout.close = {right - w, top, right, bottom};
        left = right - w;
        if (!noMinimize_ || !noMaximize_) {
            layout.maximize = {right - 2 * w, top, right - w, bottom};
            layout.minimize = {right - 3 * w, top, right - 2 * w, bottom};
            left = right - 3 * w;
        }
        if (help_) {
            layout.help = {left - w - m.paddedBorder, top, left - m.paddedBorder, bottom};
            left = layout.help.left;
        }
    }
    layout.buttonArea = {left, top, right, bottom};

    if (hasSmallIcon_) {
        const int x = m.paddedBorder + m.frameWidth;
        // The icon is centred vertically: with top 0, bottom 31 and height 16, y is 7.
        const int y = top + (bottom - top - m.smallIconHeight) / 2;
        layout.icon = {x, y, x + m.smallIconWidth, y + m.smallIconHeight};
    }
    // The title runs from past the icon (or one padding in) to two paddings and one frame width
    // before the leftmost button.
    layout.title = {m.frameWidth + (hasSmallIcon_ ? m.smallIconWidth + 2 * m.paddedBorder : m.paddedBorder),
                    top, left - 2 * m.paddedBorder - m.frameWidth, bottom};

    const int bx = m.paddedBorder + m.frameWidth;
    const int by = m.paddedBorder + m.frameHeight;
    // HitTest reads only left and top, the side and top border thicknesses.
    layout.borders = {bx, by, 2 * bx, 2 * by};
    return layout;
}

int CTovalundCustomWndFrame::HitTest(int x, int y) const {
    const FrameLayout layout = ComputeLayout();
    // The first match wins: the caption buttons (unless disabled or absent), the icon when there
    // is a system menu, the resize edges, then the caption.
    if (!closeDisabled_ && layout.close.Contains(x, y)) {
        return HitCode::Close;
    }
    if (!noMaximize_ && layout.maximize.Contains(x, y)) {
        return HitCode::Maximize;
    }
    if (!noMinimize_ && layout.minimize.Contains(x, y)) {
        return HitCode::Minimize;
    }
    if (help_ && layout.help.Contains(x, y)) {
        return HitCode::Help;
    }
    if (systemMenu_ && layout.icon.Contains(x, y)) {
        return HitCode::SysMenu;
    }
    // Edges are tested only on a resizable window that is not maximized. Side strips are bx wide;
    // within them the top and bottom 2*by rows count as corners. Right-to-left, the sides swap, so
    // x near 0 is the right edge.
    if (resizable_ && !maximized_) {
        const int bx = layout.borders.left;
        const int by = layout.borders.top;
        const int W = layout.client.Width();
        const int H = layout.client.Height();
        const bool rtl = rightToLeft_;
        const bool onLeft = rtl ? x >= W - bx : x < bx;
        const bool onRight = rtl ? x < bx : x >= W - bx;
        if (onLeft || onRight) {
            if (y < 2 * by) {
                return onLeft ? HitCode::TopLeft : HitCode::TopRight;
            }
            if (y < H - 2 * by) {
                return onLeft ? HitCode::Left : HitCode::Right;
            }
            return onLeft ? HitCode::BottomLeft : HitCode::BottomRight;
        }
        // Top and bottom strips are by high, with corner zones 2*bx wide at each end, mirrored the
        // same way right-to-left.
        if (y < by || y >= H - by) {
            const bool top = y < by;
            if (x < 2 * bx) {
                return top ? (rtl ? HitCode::TopRight : HitCode::TopLeft)
                           : (rtl ? HitCode::BottomRight : HitCode::BottomLeft);
            }
            if (x < W - 2 * bx) {
                return top ? HitCode::Top : HitCode::Bottom;
            }
            return top ? (rtl ? HitCode::TopLeft : HitCode::TopRight)
                       : (rtl ? HitCode::BottomLeft : HitCode::BottomRight);
        }
    }
    // Any other point inside the caption drags the window; everything else is Nowhere.
    if (layout.caption.Contains(x, y)) {
        return HitCode::Caption;
    }
    return HitCode::Nowhere;
}

int CTovalundCustomWndFrame::MinimumTrackingHeight() const {
    const FrameMetrics& m = metrics_;
    // Caption plus top and bottom border: 23 + 2 * (4 + 4) = 39 at 96 dpi.
    return m.captionHeight + 2 * (m.paddedBorder + m.frameHeight);
}

// ---- Mouse ----

uint32_t CTovalundCustomWndFrame::OnNcLButtonDown(int hit) {
    // Any press shows the active look. Caption and icon presses return a move or menu command at
    // once and edges a sizing command taken from the hit code; other hits arm pressed_ for the
    // release and return 0, meaning nothing to run yet.
    active_ = true;
    Invalidate(GetCaptionRect());
    switch (hit) {
    case HitCode::Caption:
        return SystemCommand::DragMove;
    case HitCode::SysMenu:
        return SystemCommand::MouseMenu;
    default:
        break;
    }
    if (HitCode::IsEdge(hit)) {
        return SystemCommand::Size + static_cast<uint32_t>(hit - 9);
    }
    pressed_ = true;
    pressedCode_ = hit;
    Invalidate(hotRect_);
    return 0;
}

uint32_t CTovalundCustomWndFrame::OnNcLButtonUp(int hit) {
    // Only a release that ends a press on the same button in this gesture counts: the reset clears the
    // pressed code together with the pressed flag, so an older press cannot arm a later release.
    uint32_t command = 0;
    if (pressed_ && hit == pressedCode_) {
        // Maximize turns into Restore on a maximized window; a matching release on a code with no
        // button gives 0.
        switch (hit) {
        case HitCode::Minimize:
            command = SystemCommand::Minimize;
            break;
        case HitCode::Maximize:
            command = maximized_ ? SystemCommand::Restore : SystemCommand::Maximize;
            break;
        case HitCode::Close:
            command = SystemCommand::Close;
            break;
        case HitCode::Help:
            command = SystemCommand::ContextHelp;
            break;
        default:
            break;
        }
    }
    // Reset runs on every release, so each release ends the hover, the press and the fades.
    Reset();
    return command;
}

uint32_t CTovalundCustomWndFrame::OnNcLButtonDblClk(int hit) const {
    // Double-clicking the caption toggles maximize when the box is allowed; double-clicking the
    // icon closes unless close is disabled.
    if (hit == HitCode::Caption && !noMaximize_) {
        return maximized_ ? SystemCommand::Restore : SystemCommand::Maximize;
    }
    if (hit == HitCode::SysMenu && !closeDisabled_) {
        return SystemCommand::Close;
    }
    return 0;
}

void CTovalundCustomWndFrame::OnNcMouseMove(int hit) {
    tracking_ = true;
    // Compared with the hover before the last change, as the caption always did: a second move over a
    // new button restarts its fade-in from where it stands, which is not visible.
    if (hit != previousHover_) {
        const FrameLayout layout = ComputeLayout();
        previousHover_ = currentHover_;
        currentHover_ = hit;
        RefreshNow();
        // Codes with no animation, such as the caption or an edge, simply skip the fade.
        if (auto it = animations_.find(previousHover_); it != animations_.end()) {
            it->second.FadeTo(0, kFadeOutMs, now_);
        }
        if (auto it = animations_.find(currentHover_); it != animations_.end()) {
            it->second.FadeTo(1, kFadeInMs, now_);
        }
        // The old hot rect and the new one are both repainted; a non-button hover gives an empty
        // rect, which Invalidate ignores.
        Invalidate(hotRect_);
        hotRect_ = ButtonRect(layout, currentHover_);
        Invalidate(hotRect_);
    }
    // The first tracked move also repaints the whole caption; Reset does not clear firstMove_.
    if (firstMove_) {
        firstMove_ = false;
        Invalidate(GetCaptionRect());
    }
}

void CTovalundCustomWndFrame::OnNcMouseLeave() {
    Reset();
}

void CTovalundCustomWndFrame::Reset() {
    // Clears hover, press and tracking, fades every button out from its current value, and
    // repaints the last hot button before forgetting its rect.
    previousHover_ = 0;
    currentHover_ = 0;
    pressed_ = false;
    pressedCode_ = 0;
    tracking_ = false;
    RefreshNow();
    for (auto& [code, animation] : animations_) {
        animation.FadeTo(0, kFadeOutMs, now_);
    }
    Invalidate(hotRect_);
    hotRect_ = {};
}

FrameRect CTovalundCustomWndFrame::ButtonRect(const FrameLayout& layout, int code) const {
    switch (code) {
    case HitCode::Minimize:
        return layout.minimize;
    case HitCode::Maximize:
        return layout.maximize;
    case HitCode::Close:
        return layout.close;
    case HitCode::Help:
        return layout.help;
    // Non-button codes give an empty rect, so nothing is repainted or hit for them.
    default:
        return {};
    }
}

// ---- Painting ----

void CTovalundCustomWndFrame::BeginPaint() {
    RefreshNow();
    bool running = false;
    for (const auto& [code, animation] : animations_) {
        running = running || animation.IsRunning(now_);
    }
    // setTimer is called only when running changes, once as fading begins and once when it ends;
    // without the callback only the flag changes.
    if (running != timerRunning_) {
        timerRunning_ = running;
        if (setTimer) {
            setTimer(running);
        }
    }
}

void CTovalundCustomWndFrame::OnTimer() {
    // Repaints the whole button area, so every fading button redraws on each tick.
    Invalidate(ComputeLayout().buttonArea);
}

int CTovalundCustomWndFrame::ButtonState(int code) const {
    // Returns 3 for a disabled button, 2 while it is pressed and the pointer is still over it,
    // otherwise 0; hover alone leaves it at 0.
    const bool unavailable = (code == HitCode::Close && closeDisabled_) ||
                             (code == HitCode::Maximize && noMaximize_) ||
                             (code == HitCode::Minimize && noMinimize_);
    if (unavailable) {
        return 3;
    }
    if (currentHover_ == code && pressed_ && pressedCode_ == code) {
        return 2;
    }
    return 0;
}

float CTovalundCustomWndFrame::AnimationValue(int code) const {
    const auto it = animations_.find(code);
    // Codes without an animation read as 0, fully faded out.
    return it != animations_.end() ? it->second.GetValue(now_) : 0.0f;
}

float CTovalundCustomWndFrame::GlyphOpacity(int code) const {
    // Glyphs are full opacity in an active window or on the hovered button while tracking,
    // otherwise dimmed to 0.625.
    return active_ || (currentHover_ == code && tracking_) ? 1.0f : 0.625f;
}

bool CTovalundCustomWndFrame::DrawsButton(int code) const {
    // Matches ComputeLayout: no system menu means no buttons, and minimize and maximize are drawn
    // as a pair when either box exists, even though HitTest never returns the missing one.
    if (!systemMenu_) {
        return false;
    }
    switch (code) {
    case HitCode::Close:
        return true;
    case HitCode::Minimize:
    case HitCode::Maximize:
        return !noMinimize_ || !noMaximize_;
    case HitCode::Help:
        return help_;
    default:
        return false;
    }
}

const CaptionAnimation* CTovalundCustomWndFrame::Animation(int code) const {
    const auto it = animations_.find(code);
    return it != animations_.end() ? &it->second : nullptr;
}

void CTovalundCustomWndFrame::Invalidate(const FrameRect& rect) const {
    // Empty rects and a missing invalidate callback are ignored.
    if (invalidate && !rect.IsEmpty()) {
        invalidate(rect);
    }
}

// ---- The system menu and sizing by hand ----

std::vector<SystemMenuItem> SystemMenuItems(const CTovalundCustomWndFrame& frame, SystemMenuState state) {
    // Items come in a fixed order: Restore, Move, Size, Minimize, Maximize, a separator with
    // command 0, then Close; each flag is true when the item applies. A maximized resizable window
    // with both boxes gives Restore true, Move false, Size false, Minimize true, Maximize false.
    std::vector<SystemMenuItem> items;
    const bool hasBoxes = !frame.NoMinimize() || !frame.NoMaximize();
    const bool normal = !state.maximized && !state.minimized;
    if (hasBoxes) {
        items.push_back({SystemCommand::Restore, !normal});
    }
    items.push_back({SystemCommand::Move, !state.maximized});
    if (frame.Resizable()) {
        items.push_back({SystemCommand::Size, normal});
    }
    if (hasBoxes) {
        items.push_back({SystemCommand::Minimize, !frame.NoMinimize() && !state.minimized});
        items.push_back({SystemCommand::Maximize, !frame.NoMaximize() && !state.maximized});
    }
    items.push_back({0, false});
    items.push_back({SystemCommand::Close, !frame.CloseDisabled()});
    return items;
}

FrameRect ResizeFromEdge(const FrameRect& start, int edge, int dx, int dy, int minWidth, int minHeight,
                         int maxWidth, int maxHeight) {
    // Only the dragged sides move; the opposite side stays put. Dragging the left edge right by dx
    // shrinks the width: width 300, dx 100 and minWidth 250 gives width 250, so left becomes right
    // minus 250.
    const bool left = edge == HitCode::Left || edge == HitCode::TopLeft || edge == HitCode::BottomLeft;
    const bool right = edge == HitCode::Right || edge == HitCode::TopRight || edge == HitCode::BottomRight;
    const bool top = edge == HitCode::Top || edge == HitCode::TopLeft || edge == HitCode::TopRight;
    const bool bottom =
        edge == HitCode::Bottom || edge == HitCode::BottomLeft || edge == HitCode::BottomRight;
    // Limits are made consistent first: negative minimums become 0 and a maximum below its minimum
    // is raised to it, so std::clamp always gets an ordered range.
    minWidth = std::max(minWidth, 0);
    minHeight = std::max(minHeight, 0);
    maxWidth = std::max(maxWidth, minWidth);
    maxHeight = std::max(maxHeight, minHeight);
    FrameRect r = start;
    if (left) {
        const int width = std::clamp(start.Width() - dx, minWidth, maxWidth);
        r.left = start.right - width;
    } else if (right) {
        r.right = start.left + std::clamp(start.Width() + dx, minWidth, maxWidth);
    }
    if (top) {
        const int height = std::clamp(start.Height() - dy, minHeight, maxHeight);
        r.top = start.bottom - height;
    } else if (bottom) {
        r.bottom = start.top + std::clamp(start.Height() + dy, minHeight, maxHeight);
    }
    return r;
}
