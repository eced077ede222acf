// The caption without a screen: layout and hit tests for the window's DPI and style, the glyph sets, the
// fades against a clock of the test's own and the press/hover/release machine.

#include "app/CTovalundCustomWndFrame.h"
#include "app/CaptionSpriteSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Drives the custom caption frame with no window behind it: each Fixture builds a frame from a
// Window description, gives it a clock that reads the fixture's own now field, and records every
// repaint rectangle and every start or stop of the fade timer the frame asks for. The tests check
// the computed layout and hit codes against pixel values worked by hand, the glyph sheet cells
// chosen for a DPI, the fade values as now advances, and the commands that sequences of non-client
// mouse events return. The printer lets gtest show a FrameRect as {left, top, right, bottom} when
// a comparison fails.
std::ostream& operator<<(std::ostream& out, const FrameRect& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace {

// Short names for the style and extended-style bits, so the Window cases below can combine them in
// one brace list.
constexpr uint32_t kSys = FrameStyleBit::SysMenu;
constexpr uint32_t kMin = FrameStyleBit::MinimizeBox;
constexpr uint32_t kMax = FrameStyleBit::MaximizeBox;
constexpr uint32_t kThick = FrameStyleBit::ThickFrame;
constexpr uint32_t kHelp = FrameExStyleBit::ContextHelp;
constexpr uint32_t kRtl = FrameExStyleBit::LayoutRtl;

// A window description fed to the frame. The cases build it by aggregate order (dpi, width,
// height, style, exStyle, closeDisabled, maximized, icon), so a case that sets only the first
// fields keeps the defaults for the rest: a 400 by 300 window at 96 dpi with all three boxes, a
// thick frame and an icon.
struct Window {
    int dpi = 96;
    int width = 400;
    int height = 300;
    uint32_t style = kSys | kMin | kMax | kThick;
    uint32_t exStyle = 0;
    bool closeDisabled = false;
    bool maximized = false;
    bool icon = true;
};

// A frame on a clock the test moves.
struct Fixture {
    // The frame's clock returns the fixture's now, so a test moves time by changing that field.
    // now is declared before frame, so it is already set when the frame is built. The two hooks
    // are installed after the setup calls, so the vectors hold only what happens once a test
    // starts.
    explicit Fixture(const Window& w = {}) : frame([this] { return now; }) {
        frame.SetMetrics(FrameMetrics::ForDpi(w.dpi, w.dpi));
        frame.UpdateStyleFlags(w.style, w.exStyle, w.closeDisabled);
        frame.SetWindowSize(w.width, w.height);
        frame.SetMaximized(w.maximized);
        frame.SetHasSmallIcon(w.icon);
        frame.invalidate = [this](const FrameRect& r) { invalidated.push_back(r); };
        frame.setTimer = [this](bool run) { timerCalls.push_back(run); };
    }
    // Starts at 1000 ms rather than 0, so "now + 33" and the like stay clear of a zero time.
    double now = 1000;
    CTovalundCustomWndFrame frame;
    // Every rectangle the frame asked to repaint, in order.
    std::vector<FrameRect> invalidated;
    // One entry per timer request: true when the fade timer is started, false when it is stopped.
    std::vector<bool> timerCalls;
};

// The metrics scale by dpi / 96. For example the caption is 23 at 96 dpi and 23 × 168 / 96 =
// 40.25, which becomes 40 at 168 dpi.
TEST(CustomWndFrame, MetricsScaleWithTheDpi) {
    const FrameMetrics m96 = FrameMetrics::ForDpi(96, 96);
    EXPECT_EQ(m96.frameWidth, 4);
    EXPECT_EQ(m96.paddedBorder, 4);
    EXPECT_EQ(m96.captionHeight, 23);
    EXPECT_EQ(m96.smallIconWidth, 16);
    const FrameMetrics m168 = FrameMetrics::ForDpi(168, 168);
    EXPECT_EQ(m168.frameWidth, 7);
    EXPECT_EQ(m168.frameHeight, 7);
    EXPECT_EQ(m168.paddedBorder, 7);
    EXPECT_EQ(m168.captionHeight, 40);
    EXPECT_EQ(m168.smallIconHeight, 28);
}

// Each case gives every rectangle of the layout in client coordinates, and {} means the part is
// absent. At 96 dpi the side and bottom borders are 4 + 4 = 8, so the client is 400 − 16 = 384
// wide and 300 − 8 = 292 tall. The caption is 23 + 8 = 31 tall. The buttons are 48 wide from the
// right: close 336..384, maximize 288..336, minimize 240..288. The title starts 4 past the icon
// (24 + 4 = 28) and ends 12 before the buttons (240 − 12 = 228).
TEST(CustomWndFrame, LayoutFollowsDpiAndStyle) {
    const struct {
        const char* name;
        Window window;
        FrameRect client, caption, title, minimize, maximize, close, help, icon, buttons;
    } cases[] = {
        {"96 dpi, all boxes",
         {},
         {0, 0, 384, 292},
         {0, 0, 384, 31},
         {28, 0, 228, 31},
         {240, 0, 288, 31},
         {288, 0, 336, 31},
         {336, 0, 384, 31},
         {},
         {8, 7, 24, 23},
         {240, 0, 384, 31}},
        {"168 dpi, all boxes",
         {168, 800, 600},
         {0, 0, 772, 586},
         {0, 0, 772, 54},
         {49, 0, 499, 54},
         {520, 0, 604, 54},
         {604, 0, 688, 54},
         {688, 0, 772, 54},
         {},
         {14, 13, 42, 41},
         {520, 0, 772, 54}},
        {"96 dpi, close and help only",
         {96, 400, 300, kSys, kHelp},
         {0, 0, 384, 292},
         {0, 0, 384, 31},
         {28, 0, 272, 31},
         {},
         {},
         {336, 0, 384, 31},
         {284, 0, 332, 31},
         {8, 7, 24, 23},
         {284, 0, 384, 31}},
        {"96 dpi, no system menu, no icon",
         {96, 400, 300, kMin | kMax, 0, false, false, false},
         {0, 0, 384, 292},
         {0, 0, 384, 31},
         {8, 0, 372, 31},
         {},
         {},
         {},
         {},
         {},
         {384, 0, 384, 31}},
        {"96 dpi, maximized",
         {96, 1000, 700, kSys | kMin | kMax | kThick, 0, false, true},
         {0, 0, 1000, 704},
         {0, 0, 1000, 31},
         {28, 4, 844, 31},
         {856, 4, 904, 31},
         {904, 4, 952, 31},
         {952, 4, 1000, 31},
         {},
         {8, 9, 24, 25},
         {856, 4, 1000, 31}},
    };
    // Each case builds a fresh Fixture, so no hover or timer state carries over from one case to
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.window);
        const FrameLayout l = f.frame.ComputeLayout();
        EXPECT_EQ(l.client, c.client);
        EXPECT_EQ(l.caption, c.caption);
        EXPECT_EQ(l.title, c.title);
        EXPECT_EQ(l.minimize, c.minimize);
        EXPECT_EQ(l.maximize, c.maximize);
        EXPECT_EQ(l.close, c.close);
        EXPECT_EQ(l.help, c.help);
        EXPECT_EQ(l.icon, c.icon);
        EXPECT_EQ(l.buttonArea, c.buttons);
        // GetCaptionRect must agree with the caption of the computed layout.
        EXPECT_EQ(f.frame.GetCaptionRect(), c.caption);
    }
    // Border sizes: padded border + frame, and twice that.
    Fixture f168(Window{168, 800, 600});
    // At 168 dpi the border is 7 + 7 = 14, so left and top are 14 and right and bottom are 28. The
    // minimum tracking height is caption plus twice the border: 40 + 28 = 68, and at 96 dpi 23 +
    // 16 = 39.
    EXPECT_EQ(f168.frame.ComputeLayout().borders, (FrameRect{14, 14, 28, 28}));
    EXPECT_EQ(f168.frame.MinimumTrackingHeight(), 40 + 2 * 14);
    EXPECT_EQ(Fixture().frame.MinimumTrackingHeight(), 23 + 2 * 8);
}

// A normal window puts the client 8 in from the left and right and at the top, with no top border
// because the caption is drawn inside the client. A maximized 1000 by 700 window has a client 704
// tall that starts 4 above the window. The caption content therefore starts at client y 4, which
// is window y 0, so window (10, 0) maps to client (10, 4).
TEST(CustomWndFrame, TheClientLiesInsideTheBordersUnlessMaximized) {
    Fixture normal;
    EXPECT_EQ(normal.frame.ClientInWindow(), (FrameRect{8, 0, 392, 292}));
    Fixture maximized(Window{96, 1000, 700, kSys | kMin | kMax | kThick, 0, false, true});
    EXPECT_EQ(maximized.frame.ClientInWindow(), (FrameRect{0, -4, 1000, 700}));
    int x = 0, y = 0;
    maximized.frame.WindowToClient(10, 0, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 4);
    Fixture rtl(Window{96, 400, 300, kSys | kMin | kMax | kThick, kRtl});
    rtl.frame.WindowToClient(0, 5, x, y); // the window's left pixel is the mirrored client's far right
    // The mirrored client runs from window x 399 − 8 back towards the left, so window x 0 maps to
    // client x 391.
    EXPECT_EQ(x, 399 - 8);
    EXPECT_EQ(y, 5);
}

// Points are in client coordinates, where the resize bands lie inside the client's border strip:
// at 96 dpi x 2 is Left, and at 168 dpi x 13 is Left while x 14 is already Nowhere. A corner
// reaches along both edges: (12, 3) and (3, 14) are TopLeft, but (3, 16) is only Left. Buttons win
// over edges, so (375, 3) hits Close, not the top-right corner.
TEST(CustomWndFrame, HitTestsAnswerButtonsCaptionEdgesAndCorners) {
    const Window all;
    const Window closeDisabled{96, 400, 300, kSys | kMin | kMax | kThick, 0, true};
    const Window onlyMinimize{96, 400, 300, kSys | kMin | kThick};
    const Window fixed{96, 400, 300, kSys | kMin | kMax};
    const Window noSysMenu{96, 400, 300, kMin | kMax | kThick};
    const Window help{96, 400, 300, kSys | kThick, kHelp};
    const Window maximized{96, 1000, 700, kSys | kMin | kMax | kThick, 0, false, true};
    const Window rtl{96, 400, 300, kSys | kMin | kMax | kThick, kRtl};
    const Window big{168, 800, 600};
    const struct {
        const char* name;
        Window window;
        int x, y; // client coordinates
        int code;
    } cases[] = {
        {"close", all, 360, 15, HitCode::Close},
        {"maximize", all, 300, 15, HitCode::Maximize},
        {"minimize", all, 250, 15, HitCode::Minimize},
        {"icon", all, 10, 10, HitCode::SysMenu},
        {"caption", all, 150, 15, HitCode::Caption},
        {"caption's last row", all, 150, 30, HitCode::Caption},
        {"client below the caption", all, 150, 31, HitCode::Nowhere},
        {"left edge", all, 2, 100, HitCode::Left},
        {"left border outside the client", all, -5, 100, HitCode::Left},
        {"right edge", all, 380, 100, HitCode::Right},
        {"bottom edge", all, 150, 290, HitCode::Bottom},
        {"top edge above the caption", all, 150, 3, HitCode::Top},
        {"top-left corner", all, 3, 3, HitCode::TopLeft},
        {"top-left along the top", all, 12, 3, HitCode::TopLeft},
        {"top-left along the side", all, 3, 14, HitCode::TopLeft},
        {"left side below the corner", all, 3, 16, HitCode::Left},
        {"top-right corner beats the top", all, 375, 3, HitCode::Close},
        {"bottom-right corner", all, 383, 291, HitCode::BottomRight},
        {"bottom-left corner", all, 10, 288, HitCode::BottomLeft},
        {"disabled close is caption", closeDisabled, 360, 15, HitCode::Caption},
        {"missing maximize box is caption", onlyMinimize, 300, 15, HitCode::Caption},
        {"minimize box still answers", onlyMinimize, 250, 15, HitCode::Minimize},
        {"fixed size has no edges", fixed, 2, 100, HitCode::Nowhere},
        {"fixed size top is caption", fixed, 150, 3, HitCode::Caption},
        {"no system menu: no close", noSysMenu, 360, 15, HitCode::Caption},
        {"no system menu: no icon", noSysMenu, 10, 12, HitCode::Caption},
        {"no system menu keeps the edges", noSysMenu, 2, 100, HitCode::Left},
        {"help", help, 300, 15, HitCode::Help},
        {"between help and close", help, 334, 15, HitCode::Caption},
        {"maximized: no edges", maximized, 2, 100, HitCode::Nowhere},
        {"maximized: close", maximized, 990, 10, HitCode::Close},
        {"maximized: above the buttons", maximized, 990, 2, HitCode::Caption},
        {"right-to-left: mirrored left edge", rtl, 380, 100, HitCode::Left},
        {"right-to-left: mirrored right edge", rtl, 2, 100, HitCode::Right},
        {"right-to-left: top row near x 0", rtl, 150 - 140, 3, HitCode::TopRight},
        {"right-to-left: top row far end", rtl, 375, 3, HitCode::Close},
        {"right-to-left: bottom near x 0", rtl, 10, 290, HitCode::BottomRight},
        {"right-to-left: bottom far end", rtl, 370, 290, HitCode::BottomLeft},
        {"168 dpi close", big, 700, 30, HitCode::Close},
        {"168 dpi minimize", big, 521, 53, HitCode::Minimize},
        {"168 dpi caption left of the buttons", big, 519, 30, HitCode::Caption},
        {"168 dpi left edge", big, 13, 300, HitCode::Left},
        {"168 dpi no edge inside", big, 14, 300, HitCode::Nowhere},
        {"168 dpi top-left along the top", big, 27, 5, HitCode::TopLeft},
        {"168 dpi top", big, 28, 5, HitCode::Top},
        {"168 dpi bottom-right", big, 771, 585, HitCode::BottomRight},
    };
    // The case name goes into the failure message in place of SCOPED_TRACE, so a failing point can
    // be traced to its row.
    for (const auto& c : cases) {
        Fixture f(c.window);
        EXPECT_EQ(f.frame.HitTest(c.x, c.y), c.code) << c.name;
    }
}

// HitTestWindowPoint takes window pixels and mirrors them for a right-to-left window before the
// client test. On screen, the close box sits at the left, the icon at the right, and the left and
// right edges keep their on-screen names.
TEST(CustomWndFrame, WindowPointsAreMirroredForRightToLeft) {
    Fixture rtl(Window{96, 400, 300, kSys | kMin | kMax | kThick, kRtl});
    // On screen the close button of a right-to-left window is at the left.
    EXPECT_EQ(rtl.frame.HitTestWindowPoint(30, 15), HitCode::Close);
    EXPECT_EQ(rtl.frame.HitTestWindowPoint(200, 15), HitCode::Caption);
    EXPECT_EQ(rtl.frame.HitTestWindowPoint(399 - 20, 15), HitCode::SysMenu); // the icon is at the right
    EXPECT_EQ(rtl.frame.HitTestWindowPoint(2, 150), HitCode::Left);
    EXPECT_EQ(rtl.frame.HitTestWindowPoint(397, 150), HitCode::Right);
    Fixture ltr;
    EXPECT_EQ(ltr.frame.HitTestWindowPoint(399 - 30, 15), HitCode::Close);
    EXPECT_EQ(ltr.frame.HitTestWindowPoint(2, 150), HitCode::Left);
    EXPECT_EQ(ltr.frame.HitTestWindowPoint(200, 297), HitCode::Bottom);
}

// Each flag reads one bit. NoMaximize and NoMinimize are true when that box's bit is absent,
// Resizable follows the thick-frame bit, and CloseDisabled comes from the third argument.
TEST(CustomWndFrame, StyleFlagsComeFromTheStyleBits) {
    Fixture f;
    f.frame.UpdateStyleFlags(kSys | kMax | kThick, kHelp | kRtl, true);
    EXPECT_TRUE(f.frame.HasSystemMenu());
    EXPECT_FALSE(f.frame.NoMaximize());
    EXPECT_TRUE(f.frame.NoMinimize());
    EXPECT_TRUE(f.frame.Resizable());
    EXPECT_TRUE(f.frame.HasHelp());
    EXPECT_TRUE(f.frame.RightToLeft());
    EXPECT_TRUE(f.frame.CloseDisabled());
    f.frame.UpdateStyleFlags(kMin, 0, false);
    EXPECT_FALSE(f.frame.HasSystemMenu());
    EXPECT_TRUE(f.frame.NoMaximize());
    EXPECT_FALSE(f.frame.NoMinimize());
    EXPECT_FALSE(f.frame.Resizable());
    EXPECT_FALSE(f.frame.HasHelp());
    EXPECT_FALSE(f.frame.RightToLeft());
    EXPECT_FALSE(f.frame.CloseDisabled());
}

// A close box is drawn whenever the system menu is present. A missing maximize box beside a
// minimize box is still drawn but in state 3, the same state a disabled close gets. Without the
// system menu, none of the four buttons is drawn, even with both box bits set.
TEST(CustomWndFrame, ButtonsDrawnAndTheirStates) {
    Fixture onlyMinimize(Window{96, 400, 300, kSys | kMin});
    EXPECT_TRUE(onlyMinimize.frame.DrawsButton(HitCode::Close));
    EXPECT_TRUE(onlyMinimize.frame.DrawsButton(HitCode::Maximize)); // drawn disabled
    EXPECT_EQ(onlyMinimize.frame.ButtonState(HitCode::Maximize), 3);
    EXPECT_EQ(onlyMinimize.frame.ButtonState(HitCode::Minimize), 0);
    EXPECT_FALSE(onlyMinimize.frame.DrawsButton(HitCode::Help));
    Fixture closeOnly(Window{96, 400, 300, kSys, kHelp, true});
    EXPECT_FALSE(closeOnly.frame.DrawsButton(HitCode::Maximize));
    EXPECT_TRUE(closeOnly.frame.DrawsButton(HitCode::Help));
    EXPECT_EQ(closeOnly.frame.ButtonState(HitCode::Close), 3);
    EXPECT_EQ(closeOnly.frame.ButtonState(HitCode::Help), 0);
    Fixture none(Window{96, 400, 300, kMin | kMax});
    for (int code : {HitCode::Close, HitCode::Minimize, HitCode::Maximize, HitCode::Help}) {
        EXPECT_FALSE(none.frame.DrawsButton(code)) << code;
    }
}

// The set is the smallest one whose DPI is at least the device DPI, capped at 192, so the sets are
// 96, 120, 144 and 192. The drawn size is the set size scaled by dpi / setDpi and cut toward zero:
// 72 dpi gives 14 × 72 / 96 = 10.5, drawn as 10, and 288 dpi gives 25 × 288 / 192 = 37.5, drawn as
// 37.
TEST(CustomWndFrame, GlyphSetAndSizeFollowTheDeviceDpi) {
    const struct {
        int dpi;
        int set;
        int size;
        int drawn;
    } cases[] = {{96, 96, 14, 14},   {72, 96, 14, 10},   {97, 120, 17, 13},
                 {120, 120, 17, 17}, {144, 144, 21, 21}, {145, 192, 25, 18},
                 {168, 192, 25, 21}, {192, 192, 25, 25}, {288, 192, 25, 37}};
    for (const auto& c : cases) {
        const CaptionGlyphSet& set = GlyphSetForDpi(c.dpi);
        EXPECT_EQ(set.setDpi, c.set) << c.dpi;
        EXPECT_EQ(set.size, c.size) << c.dpi;
        EXPECT_EQ(GlyphDrawnSize(set, c.dpi), c.drawn) << c.dpi;
    }
    // The cells of the sheet: rows stacked downwards, all inside the 280 x 280 sheet.
    EXPECT_EQ(GlyphCell(GlyphSetForDpi(96), CaptionGlyph::Close, 2), (SheetCell{42, 28, 14, 14}));
    EXPECT_EQ(GlyphCell(GlyphSetForDpi(192), CaptionGlyph::Help, 3), (SheetCell{228, 175, 25, 25}));
    EXPECT_EQ(CloseBackgroundCell(1), (SheetCell{51, 110, 47, 18}));
    EXPECT_EQ(OtherBackgroundCell(3), (SheetCell{51, 254, 47, 18}));
    // Every glyph of every set, in its last row, must end inside the sheet. The loop covers glyph
    // values 0 to 4 by casting the index.
    int count = 0;
    const CaptionGlyphSet* sets = AllGlyphSets(count);
    for (int i = 0; i < count; ++i) {
        for (int g = 0; g < 5; ++g) {
            const SheetCell last = GlyphCell(sets[i], static_cast<CaptionGlyph>(g), 3);
            EXPECT_LE(last.x + last.width, kCaptionSheetSize);
            EXPECT_LE(last.y + last.height, kCaptionSheetSize);
        }
    }
    // The last background row ends at 254 + 18 = 272, inside the 280-pixel sheet.
    EXPECT_LE(OtherBackgroundCell(3).y + 18, kCaptionSheetSize);
}

// Hovering starts a 66 ms linear fade-in from 0, so 33 ms in it is at 0.5 and from 66 ms on it
// stays at 1.
TEST(CustomWndFrame, FadesRunLinearlyOnTheInjectedClock) {
    Fixture f;
    f.frame.OnNcMouseMove(HitCode::Close);
    EXPECT_FLOAT_EQ(f.frame.Animation(HitCode::Close)->GetValue(f.now), 0.0f);
    EXPECT_FLOAT_EQ(f.frame.Animation(HitCode::Close)->GetValue(f.now + 33), 0.5f);
    EXPECT_FLOAT_EQ(f.frame.Animation(HitCode::Close)->GetValue(f.now + 66), 1.0f);
    EXPECT_FLOAT_EQ(f.frame.Animation(HitCode::Close)->GetValue(f.now + 500), 1.0f);

    // Half-way into the fade-in the pointer moves on to maximize: close fades out from 0.5 over 250 ms
    // while maximize fades in over 66 ms.
    f.now += 33;
    // The fade-out starts from the current value, 0.5, and still takes the full 250 ms, so 125 ms
    // later it is at 0.25.
    f.frame.OnNcMouseMove(HitCode::Maximize);
    const CaptionAnimation* close = f.frame.Animation(HitCode::Close);
    const CaptionAnimation* maximize = f.frame.Animation(HitCode::Maximize);
    EXPECT_FLOAT_EQ(close->GetValue(f.now), 0.5f);
    EXPECT_FLOAT_EQ(close->GetValue(f.now + 125), 0.25f);
    EXPECT_FLOAT_EQ(close->GetValue(f.now + 250), 0.0f);
    EXPECT_DOUBLE_EQ(close->duration, 250);
    EXPECT_FLOAT_EQ(maximize->GetValue(f.now + 66), 1.0f);
    EXPECT_DOUBLE_EQ(maximize->duration, 66);
    // The minimize button never moved.
    EXPECT_FLOAT_EQ(f.frame.Animation(HitCode::Minimize)->GetValue(f.now), 0.0f);
}

// BeginPaint starts or stops the timer through the setTimer hook. It starts the timer only when a
// fade is running and it is not already running, and stops it once every fade has ended.
TEST(CustomWndFrame, TheFadeTimerRunsOnlyWhileAFadeRuns) {
    Fixture f;
    f.frame.BeginPaint();
    EXPECT_TRUE(f.timerCalls.empty()); // at rest: no timer
    f.frame.OnNcMouseMove(HitCode::Close);
    // 10 ms into the fade-in the paint starts the timer; 33 ms later the value is 43 / 66.
    f.now += 10;
    f.frame.BeginPaint();
    EXPECT_EQ(f.timerCalls, (std::vector<bool>{true}));
    EXPECT_TRUE(f.frame.TimerRunning());
    f.now += 33;
    f.frame.BeginPaint(); // still fading: no second start
    EXPECT_EQ(f.timerCalls.size(), 1u);
    EXPECT_NEAR(f.frame.AnimationValue(HitCode::Close), 43.0 / 66.0, 1e-6);
    // At 83 ms the 66 ms fade-in is past its end, so this paint stops the timer.
    f.now += 40;
    f.frame.BeginPaint(); // the fade-in is over
    EXPECT_EQ(f.timerCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(f.frame.TimerRunning());
    EXPECT_FLOAT_EQ(f.frame.AnimationValue(HitCode::Close), 1.0f);
    // Leaving starts the 250 ms fade-out: the timer runs again until it ends.
    f.frame.OnNcMouseLeave();
    f.now += 1;
    f.frame.BeginPaint();
    // 249 ms into the fade-out it still runs and no new request is made; the next millisecond
    // reaches 250 and stops the timer.
    f.now += 248;
    f.frame.BeginPaint();
    EXPECT_EQ(f.timerCalls, (std::vector<bool>{true, false, true}));
    f.now += 1;
    f.frame.BeginPaint();
    EXPECT_EQ(f.timerCalls, (std::vector<bool>{true, false, true, false}));
    // A tick repaints the button area.
    f.invalidated.clear();
    // Each timer tick repaints only the button area, not the whole caption.
    f.frame.OnTimer();
    ASSERT_EQ(f.invalidated.size(), 1u);
    EXPECT_EQ(f.invalidated[0], f.frame.ComputeLayout().buttonArea);
}

// One step of a gesture: an event in, the command out.
enum class Ev { Move, Down, Up, Leave };
// One row of a gesture: the event, the hit code it happens at, and the command the call must
// return. Move and Leave return nothing, so their rows expect 0.
struct Step {
    Ev event;
    int hit;
    uint32_t command;
};

// A click completes only when the release lands on the same button as the press in the same
// gesture; moving out and back in before the release still counts. A release elsewhere, a leave,
// or a completed click disarms the press, so a later release on the button returns 0. A press on
// the caption, the icon or an edge returns its command at once, on the press itself.
TEST(CustomWndFrame, ThePressHoverReleaseMachinePostsOnlyCompletedClicks) {
    using SC = uint32_t;
    const struct {
        const char* name;
        Window window;
        std::vector<Step> steps;
    } cases[] = {
        {"click on close", {}, {{Ev::Move, 20, 0}, {Ev::Down, 20, 0}, {Ev::Up, 20, SystemCommand::Close}}},
        {"click on minimize", {}, {{Ev::Down, 8, 0}, {Ev::Up, 8, SystemCommand::Minimize}}},
        {"click on maximize", {}, {{Ev::Down, 9, 0}, {Ev::Up, 9, SystemCommand::Maximize}}},
        {"click on maximize of a maximized window",
         {96, 1000, 700, kSys | kMin | kMax | kThick, 0, false, true},
         {{Ev::Down, 9, 0}, {Ev::Up, 9, SystemCommand::Restore}}},
        {"click on help",
         {96, 400, 300, kSys, kHelp},
         {{Ev::Down, 21, 0}, {Ev::Up, 21, SystemCommand::ContextHelp}}},
        {"press on close, release elsewhere", {}, {{Ev::Down, 20, 0}, {Ev::Move, 2, 0}, {Ev::Up, 2, 0}}},
        {"press on close, release on minimize", {}, {{Ev::Down, 20, 0}, {Ev::Up, 8, 0}}},
        {"press on close, out and back in",
         {},
         {{Ev::Down, 20, 0}, {Ev::Move, 2, 0}, {Ev::Move, 20, 0}, {Ev::Up, 20, SystemCommand::Close}}},
        // The mended fault: an older press on close must not arm a release in a later gesture.
        {"release without a press after an earlier press",
         {},
         {{Ev::Down, 20, 0}, {Ev::Up, 2, 0}, {Ev::Up, 20, 0}}},
        {"release after leaving", {}, {{Ev::Down, 20, 0}, {Ev::Leave, 0, 0}, {Ev::Up, 20, 0}}},
        {"release after a completed click",
         {},
         {{Ev::Down, 8, 0}, {Ev::Up, 8, SystemCommand::Minimize}, {Ev::Up, 8, 0}}},
        {"caption press moves", {}, {{Ev::Down, 2, SystemCommand::DragMove}, {Ev::Up, 2, 0}}},
        {"icon press opens the menu", {}, {{Ev::Down, 3, SystemCommand::MouseMenu}}},
        {"edges size",
         {},
         {{Ev::Down, 10, SC{0xF001}},
          {Ev::Down, 11, SC{0xF002}},
          {Ev::Down, 12, SC{0xF003}},
          {Ev::Down, 13, SC{0xF004}},
          {Ev::Down, 14, SC{0xF005}},
          {Ev::Down, 15, SC{0xF006}},
          {Ev::Down, 16, SC{0xF007}},
          {Ev::Down, 17, SC{0xF008}}}},
    };
    // Each case runs on a new Fixture, so a press left armed in one case cannot affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.window);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            uint32_t command = 0;
            switch (s.event) {
            case Ev::Move:
                f.frame.OnNcMouseMove(s.hit);
                break;
            case Ev::Down:
                command = f.frame.OnNcLButtonDown(s.hit);
                break;
            case Ev::Up:
                command = f.frame.OnNcLButtonUp(s.hit);
                break;
            case Ev::Leave:
                f.frame.OnNcMouseLeave();
                break;
            }
            EXPECT_EQ(command, s.command) << "step " << i;
        }
    }
}

// Hovering makes the hovered glyph fully opaque while the others stay at 0.625 in an inactive
// frame. A press makes the frame active, which raises every glyph to 1, and draws the pressed
// button in state 2. After a drag away the button is drawn normal and no hot rectangle is left,
// but the press stays armed until the pointer leaves.
TEST(CustomWndFrame, HoverAndPressDecideTheButtonDrawing) {
    Fixture f;
    f.frame.OnNcMouseMove(HitCode::Close);
    EXPECT_EQ(f.frame.CurrentHover(), HitCode::Close);
    EXPECT_TRUE(f.frame.Tracking());
    EXPECT_EQ(f.frame.HotRect(), f.frame.ComputeLayout().close);
    EXPECT_EQ(f.frame.GlyphOpacity(HitCode::Close), 1.0f); // under the pointer, though inactive
    EXPECT_EQ(f.frame.GlyphOpacity(HitCode::Minimize), 0.625f);
    EXPECT_EQ(f.frame.ButtonState(HitCode::Close), 0);
    f.frame.OnNcLButtonDown(HitCode::Close);
    EXPECT_TRUE(f.frame.Active());
    EXPECT_EQ(f.frame.ButtonState(HitCode::Close), 2);
    EXPECT_EQ(f.frame.GlyphOpacity(HitCode::Minimize), 1.0f); // active now
    // Dragged off: no longer drawn pressed, still armed.
    f.frame.OnNcMouseMove(HitCode::Caption);
    EXPECT_EQ(f.frame.ButtonState(HitCode::Close), 0);
    EXPECT_TRUE(f.frame.Pressed());
    EXPECT_TRUE(f.frame.HotRect().IsEmpty());
    f.frame.OnNcMouseLeave();
    EXPECT_FALSE(f.frame.Pressed());
    EXPECT_EQ(f.frame.PressedCode(), 0);
    EXPECT_EQ(f.frame.CurrentHover(), 0);
    EXPECT_FALSE(f.frame.Tracking());
    // Every change repainted what changed; the first move repainted the whole caption.
    EXPECT_NE(std::find(f.invalidated.begin(), f.invalidated.end(), f.frame.GetCaptionRect()),
              f.invalidated.end());
    EXPECT_NE(std::find(f.invalidated.begin(), f.invalidated.end(), f.frame.ComputeLayout().close),
              f.invalidated.end());
}

// A double click on the caption asks to maximize only when the window can be; the fixed window
// with only a system menu gets 0. A double click on the icon asks to close, and one on an edge
// gets 0.
TEST(CustomWndFrame, DoubleClicksMaximizeAndClose) {
    Fixture f;
    EXPECT_EQ(f.frame.OnNcLButtonDblClk(HitCode::Caption), SystemCommand::Maximize);
    EXPECT_EQ(f.frame.OnNcLButtonDblClk(HitCode::SysMenu), SystemCommand::Close);
    EXPECT_EQ(f.frame.OnNcLButtonDblClk(HitCode::Left), 0u);
    Fixture fixed(Window{96, 400, 300, kSys});
    EXPECT_EQ(fixed.frame.OnNcLButtonDblClk(HitCode::Caption), 0u);
}

// Reduces each menu item to its command and enabled flag, so the cases compare plain pairs.
TEST(CustomWndFrame, TheSystemMenuOffersWhatTheWindowCanDo) {
    auto commands = [](const std::vector<SystemMenuItem>& items) {
        std::vector<std::pair<uint32_t, bool>> out;
        for (const auto& item : items) {
            out.emplace_back(item.command, item.enabled);
        }
        return out;
    };
    using V = std::vector<std::pair<uint32_t, bool>>;
    Fixture full;
    // For a normal window Restore is disabled and the rest enabled, with a disabled entry of
    // command 0 before Close.
    EXPECT_EQ(commands(SystemMenuItems(full.frame, {})), (V{{SystemCommand::Restore, false},
                                                            {SystemCommand::Move, true},
                                                            {SystemCommand::Size, true},
                                                            {SystemCommand::Minimize, true},
                                                            {SystemCommand::Maximize, true},
                                                            {0, false},
                                                            {SystemCommand::Close, true}}));
    // With {true, false} as the second argument, Restore is enabled while Move, Size and Maximize
    // are disabled; Minimize and Close stay enabled.
    EXPECT_EQ(commands(SystemMenuItems(full.frame, {true, false})), (V{{SystemCommand::Restore, true},
                                                                       {SystemCommand::Move, false},
                                                                       {SystemCommand::Size, false},
                                                                       {SystemCommand::Minimize, true},
                                                                       {SystemCommand::Maximize, false},
                                                                       {0, false},
                                                                       {SystemCommand::Close, true}}));
    // A window with only the system menu and a disabled close offers Move, the 0 entry, and Close
    // disabled.
    Fixture dialog(Window{96, 400, 300, kSys, 0, true});
    EXPECT_EQ(commands(SystemMenuItems(dialog.frame, {})),
              (V{{SystemCommand::Move, true}, {0, false}, {SystemCommand::Close, false}}));
}

// ResizeFromEdge moves only the dragged edges and ignores the other axis: dragging Left by (50,
// 30) changes only left. The size is kept within 200..800 by 150..600 by moving the dragged edge
// back. Left by 390 would leave a width of 10, so left stops at 500 − 200 = 300; Right by 1000
// stops at 100 + 800 = 900.
TEST(CustomWndFrame, SizingByHandKeepsTheOppositeEdgesAndTheLimits) {
    const FrameRect start{100, 100, 500, 400};
    const struct {
        int edge, dx, dy;
        FrameRect result;
    } cases[] = {
        {HitCode::Right, 50, 30, {100, 100, 550, 400}},
        {HitCode::Left, 50, 30, {150, 100, 500, 400}},
        {HitCode::Bottom, 50, 30, {100, 100, 500, 430}},
        {HitCode::Top, 50, -30, {100, 70, 500, 400}},
        {HitCode::TopLeft, -10, -10, {90, 90, 500, 400}},
        {HitCode::BottomRight, 10, 10, {100, 100, 510, 410}},
        {HitCode::Left, 390, 0, {300, 100, 500, 400}},   // at the minimum width 200
        {HitCode::Top, 0, 290, {100, 250, 500, 400}},    // at the minimum height 150
        {HitCode::Right, 1000, 0, {100, 100, 900, 400}}, // at the maximum width 800
        {HitCode::BottomLeft, -10, 5, {90, 100, 500, 405}},
    };
    // The limits passed here (minimum 200 by 150, maximum 800 by 600) are the ones the case
    // comments refer to.
    for (const auto& c : cases) {
        EXPECT_EQ(ResizeFromEdge(start, c.edge, c.dx, c.dy, 200, 150, 800, 600), c.result) << c.edge;
    }
}

} // namespace
