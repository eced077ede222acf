#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The program's own window caption, without any toolkit: the layout of the caption strip and its
// buttons, the hit test that makes the strip, the edges and the corners work, the style flags, the hover
// fades and the press/hover/release machine that turns button clicks into system commands. The owner
// (app/CustomWindowFrame.h for Qt windows) feeds it the window's DPI, metrics, size, style and mouse
// events and the time, and carries out what it answers; it paints from the state kept here.
//
// Coordinates are client coordinates of the owner: the window less its side and bottom borders, mirrored
// for right-to-left windows (x = 0 at the right), as the owner converts them.

// A rectangle in pixels; right and bottom are exclusive.
struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// What a point of the window is (the platform's hit codes).
namespace HitCode {
enum : int {
    Nowhere = 0,
    Client = 1,
    Caption = 2,
    SysMenu = 3,
    Minimize = 8,
    Maximize = 9,
    Left = 10,
    Right = 11,
    Top = 12,
    TopLeft = 13,
    TopRight = 14,
    Bottom = 15,
    BottomLeft = 16,
    BottomRight = 17,
    Close = 20,
    Help = 21,
};
inline bool IsEdge(int code) {
    return code >= Left && code <= BottomRight;
}
} // namespace HitCode

// The system commands the caption asks for (the platform's values). A size command carries the edge in
// its low bits: Size + 1 left, + 2 right, + 3 top, + 4 top-left, + 5 top-right, + 6 bottom, + 7
// bottom-left, + 8 bottom-right.
namespace SystemCommand {
enum : uint32_t {
    Size = 0xF000,
    Move = 0xF010,
    DragMove = 0xF012,
    Minimize = 0xF020,
    Maximize = 0xF030,
    Close = 0xF060,
    MouseMenu = 0xF093, // the system menu, opened by a click on the icon
    Restore = 0xF120,
    ContextHelp = 0xF180,
};
} // namespace SystemCommand

// The style bits the caption reads (the platform's values).
namespace FrameStyleBit {
enum : uint32_t { MaximizeBox = 0x10000, MinimizeBox = 0x20000, ThickFrame = 0x40000, SysMenu = 0x80000 };
}
namespace FrameExStyleBit {
enum : uint32_t { ContextHelp = 0x400, LayoutRtl = 0x400000 };
}

// The window's metrics for its DPI, in the pixels of `dpi`.
struct FrameMetrics {
    int dpi = 96;       // of the pixels the layout is made in
    int deviceDpi = 96; // of the device pixels the glyphs are drawn in (dpi times the pixel ratio)
    int frameWidth = 4; // sizing frame
    int frameHeight = 4;
    int paddedBorder = 4;
    int captionHeight = 23;
    int smallIconWidth = 16;
    int smallIconHeight = 16;

    // The standard metrics of a window at a DPI: the 96-DPI values scaled, rounded to nearest.
    static FrameMetrics ForDpi(int dpi, int deviceDpi);
    friend bool operator==(const FrameMetrics&, const FrameMetrics&) = default;
};

// Where everything of the caption lies, in client coordinates.
struct FrameLayout {
    FrameRect client;
    FrameRect caption;
    FrameRect title;
    FrameRect minimize;
    FrameRect maximize;
    FrameRect close;
    FrameRect help;
    FrameRect icon;
    FrameRect buttonArea;
    // left = padded border + frame width, top = padded border + frame height, right and bottom twice
    // those (the sizes of the edge zones; not a rectangle).
    FrameRect borders;
};

// One button's hover fade: linear from `from` to `to` over `duration` milliseconds from `start`.
class CaptionAnimation {
public:
    float target = 0;
    float from = 0;
    float to = 0;
    double start = -1e300; // at rest: finished long ago
    double duration = 66;
    double (*easing)(double) = &Linear;
    bool started = true;

    float GetValue(double now) const;
    bool IsRunning(double now) const { return started && duration > now - start; }
    // Fades to a target: a fade already heading there only gets the new duration; anything else starts
    // from the value it has now.
    void FadeTo(float newTarget, double newDuration, double now);

    static double Linear(double t) { return t; }
};

class CTovalundCustomWndFrame {
public:
    // Milliseconds on a steady clock; tests give their own.
    using Clock = std::function<double()>;
    static double SteadyClockMs();

    // Fade lengths and the period of the fade timer, in milliseconds.
    static constexpr double kFadeInMs = 66;
    static constexpr double kFadeOutMs = 250;
    static constexpr int kTimerMs = 33;

    explicit CTovalundCustomWndFrame(Clock clock = &SteadyClockMs);

    // ---- What the owner tells ----
    void SetMetrics(const FrameMetrics& metrics) { metrics_ = metrics; }
    const FrameMetrics& Metrics() const { return metrics_; }
    // Re-reads the seven flags from the window's style and extended style and the state of its system
    // menu's close item.
    void UpdateStyleFlags(uint32_t style, uint32_t exStyle, bool closeDisabled);
    // The size of the whole window and whether it is maximized.
    void SetWindowSize(int width, int height);
    void SetMaximized(bool maximized) { maximized_ = maximized; }
    void SetHasSmallIcon(bool hasIcon) { hasSmallIcon_ = hasIcon; }
    // The caption is drawn active or inactive.
    void SetActive(bool active);
    // False: the frame handles nothing (nothing in the program clears it).
    bool enabled = true;

    // ---- Geometry ----
    FrameLayout ComputeLayout() const;
    FrameRect GetCaptionRect() const;
    // The hit code of a client point (client coordinates may be negative or beyond the client: the
    // borders).
    int HitTest(int x, int y) const;
    // The client area in window coordinates. A normal window keeps borders of padded border + frame
    // width at the sides and of padded border + frame height at the bottom; a maximized one has none and
    // its client starts the frame height above the window, so that its caption items meet the top edge.
    FrameRect ClientInWindow() const;
    // A window point in client coordinates (mirrored for right-to-left windows).
    void WindowToClient(int x, int y, int& clientX, int& clientY) const;
    // The hit code of a window point.
    int HitTestWindowPoint(int x, int y) const {
        int cx = 0, cy = 0;
        WindowToClient(x, y, cx, cy);
        return HitTest(cx, cy);
    }
    // The smallest height the window may be sized to: caption + 2 * (padded border + frame height).
    int MinimumTrackingHeight() const;

    // ---- Mouse, as the non-client events of the owner ----
    // A left press at a hit code. Answers the system command to carry out at once (move, the system
    // menu, sizing from an edge) or 0; a press on a button arms it.
    uint32_t OnNcLButtonDown(int hit);
    // A left release at a hit code. Answers the command to post (minimize, maximize or restore, close,
    // context help) when the release ends a press on the same button in this gesture, else 0; then resets.
    uint32_t OnNcLButtonUp(int hit);
    // A double click: the caption maximizes or restores, the icon closes; else 0.
    uint32_t OnNcLButtonDblClk(int hit) const;
    void OnNcMouseMove(int hit);
    void OnNcMouseLeave();

    // ---- Painting ----
    // At the start of every paint: refreshes the time and starts the fade timer while a fade runs (stops
    // it when none does).
    void BeginPaint();
    // The fade timer fired: the button area wants repainting.
    void OnTimer();
    bool TimerRunning() const { return timerRunning_; }
    // The drawing state of a button (HitCode::Minimize, Maximize, Close or Help): 3 unavailable, 2 pressed
    // under the pointer, else 0.
    int ButtonState(int code) const;
    // The hover fade of a button, 0..1, at the time of the last refresh.
    float AnimationValue(int code) const;
    // Glyph opacity: 1 when the caption is active or the button is under the pointer, else 0.625.
    float GlyphOpacity(int code) const;
    // Whether a button is drawn at all.
    bool DrawsButton(int code) const;

    // ---- What the owner is asked to do ----
    std::function<void(const FrameRect&)> invalidate;
    std::function<void(bool run)> setTimer;

    // ---- State, for the owner's drawing and for tests ----
    bool Active() const { return active_; }
    bool Maximized() const { return maximized_; }
    bool CloseDisabled() const { return closeDisabled_; }
    bool NoMaximize() const { return noMaximize_; }
    bool NoMinimize() const { return noMinimize_; }
    bool HasHelp() const { return help_; }
    bool Resizable() const { return resizable_; }
    bool HasSystemMenu() const { return systemMenu_; }
    bool RightToLeft() const { return rightToLeft_; }
    int CurrentHover() const { return currentHover_; }
    int PreviousHover() const { return previousHover_; }
    int PressedCode() const { return pressedCode_; }
    bool Pressed() const { return pressed_; }
    bool Tracking() const { return tracking_; }
    const FrameRect& HotRect() const { return hotRect_; }
    double Now() const { return now_; }
    const CaptionAnimation* Animation(int code) const;

private:
    void Invalidate(const FrameRect& rect) const;
    void RefreshNow() { now_ = clock_(); }
    void Reset();
    FrameRect ButtonRect(const FrameLayout& layout, int code) const;

    Clock clock_;
    FrameMetrics metrics_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool maximized_ = false;
    bool hasSmallIcon_ = false;

    FrameRect hotRect_;
    int previousHover_ = 0;
    int pressedCode_ = 0;
    int currentHover_ = 0;
    bool pressed_ = false;
    bool tracking_ = false;
    bool closeDisabled_ = false;
    bool noMaximize_ = false;
    bool noMinimize_ = false;
    bool help_ = false;
    bool resizable_ = false;
    bool systemMenu_ = false;
    bool rightToLeft_ = false;
    bool active_ = false;
    bool firstMove_ = true;
    std::map<int, CaptionAnimation> animations_;
    bool timerRunning_ = false;
    double now_ = 0;
};

// The system menu of a window: which items it has and which are enabled, in order (a separator before
// Close).
struct SystemMenuItem {
    uint32_t command = 0; // 0: separator
    bool enabled = false;
};
struct SystemMenuState {
    bool maximized = false;
    bool minimized = false;
};
std::vector<SystemMenuItem> SystemMenuItems(const CTovalundCustomWndFrame& frame, SystemMenuState state);

// The geometry of a window sized by hand from one edge or corner (HitCode::Left..BottomRight) by a
// pointer movement, kept within the minimum and maximum sizes, the opposite edges staying in place.
FrameRect ResizeFromEdge(const FrameRect& start, int edge, int dx, int dy, int minWidth, int minHeight,
                         int maxWidth, int maxHeight);
