#pragma once

// The chart view with its real gestures, driven by synthetic mouse messages through a fake host: points
// come from the renderer's layout and object rectangles, never from numbers written into a test.

#include "base/NumberText.h"
#include "chart/NoteCodes.h"
#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/FakeServices.h"
#include "tests/render/RenderFixture.h"
#include "tests/view/FakeCurvedSlides.h"
#include "tests/view/FakeViewHost.h"
#include "view/CTovalundView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The simulator link as far as the gestures talk to it.
class GestureSync : public ISyncDialog {
public:
    void SendLoadChart(const std::u16string&) override {}
    bool IsHandshakeDone() const override { return false; }
    bool SendPlay(double, double) override { return false; }
    void SendPause() override {}
    void SendReloadChart() override { ++reloads; }
    void SendSetCursor(double seconds) override { cursorSeconds.push_back(seconds); }
    int reloads = 0;
    std::vector<double> cursorSeconds;
};

// The shell: every text is "#" and its id, so that a test sees which string an item shows.
class GestureShell : public FakeAppShell {
public:
    std::u16string GetResString(uint32_t id) override { return std::u16string(u"#").append(FormatIntW(id)); }
    ISyncDialog* GetSyncDialog() override { return &gestureSync; }
    GestureSync gestureSync;
};

// The value dialogs, answering what the test scripts and recording what they were asked and whether an
// undo group was open meanwhile.
class ScriptedValueDialogs : public IValueDialogs {
public:
    std::optional<float> AskBpm(float start) override { return Ask("bpm", start, bpm); }
    std::optional<float> AskTimelineSpeed(float start) override {
        return Ask("timeline", start, timelineSpeed);
    }
    std::optional<float> AskNoteSpeed(float start) override { return Ask("speed", start, noteSpeed); }
    std::optional<Beat> AskBeat(Beat start) override {
        beatStarts.push_back(start);
        // OK without touching the combos answers what the dialog showed.
        return Ask("beat", 0.0, beatOkAsShown ? std::optional<Beat>(start) : beat);
    }
    std::optional<std::vector<CurvedSpeedPoint>> AskCurvedTimelineSpeed() override { return std::nullopt; }
    std::optional<int32_t> AskAirCrushInterval(int32_t interval) override {
        return Ask("interval", interval, crushInterval);
    }
    std::optional<Fraction> AskCustomSnap() override { return std::nullopt; }
    std::optional<float> AskTimeScale(float, float) override { return std::nullopt; }
    bool AskBookmark(ChuniChartBookmark&, const ChuniChart&, bool) override { return false; }

    std::optional<float> bpm;
    std::optional<float> timelineSpeed;
    std::optional<float> noteSpeed;
    std::optional<Beat> beat;
    bool beatOkAsShown = false;
    std::vector<Beat> beatStarts;
    std::optional<int32_t> crushInterval;
    std::vector<std::string> asked;
    std::vector<double> starts;
    // Undo group depth while each dialog was open.
    std::vector<int32_t> depths;
    const CTovalundDoc* doc = nullptr;

private:
    template <class T>
    std::optional<T> Ask(const char* what, double start, const std::optional<T>& answer) {
        asked.push_back(what);
        starts.push_back(start);
        depths.push_back(doc != nullptr ? doc->undoBuffer->GroupDepth() : -1);
        return answer;
    }
};

class GestureTest : public ::testing::Test {
protected:
    GestureTest() : doc(EditorServices{&shell, nullptr, nullptr, nullptr, &dialogs, nullptr, &curvedSlides}) {
        GetAppState() = AppState{};
        // Wide enough that the side view lies inside the view: lanes 496..768, side view 168..408, event
        // markers up to 918, the scroll bar from 982.
        host.width = 1000;
        host.height = 800;
        view = std::make_unique<CTovalundView>(doc, host);
        doc.NewDocument();
        dialogs.doc = &doc;
        S().scrollTick = 0; // ticks -480 .. 7520 in view
    }
    ~GestureTest() override {
        view.reset();
        GetAppState() = AppState{};
    }

    CTovalundViewState& S() { return *view->GetState(); }
    CChartRenderer& R() { return view->GetRenderer(); }
    ChuniChart& Chart() { return *doc.chart; }

    ChartViewLayout Layout() {
        ChartViewLayout layout;
        view->ComputeLayout(layout);
        return layout;
    }
    // The point at a lane coordinate and tick (the fake host counts in DIPs).
    ClientPoint At(double lane, int32_t tick) {
        const ChartViewLayout l = Layout();
        return {l.LaneToX(lane), l.TickToY(tick)};
    }
    ClientPoint Offset(ClientPoint p, int32_t dx, int32_t dy) { return {p.x + dx, p.y + dy}; }
    // The middle of an object's rectangle, or a point at a fraction of its width.
    ClientPoint On(const std::shared_ptr<ChuniChartObject>& object, double across = 0.5) {
        const ChartViewLayout l = Layout();
        const ChartRect r = R().GetObjectRect(object, &l, false);
        EXPECT_FALSE(r.IsEmpty());
        return {static_cast<int32_t>(r.left + (r.right - r.left) * across), (r.top + r.bottom) / 2};
    }
    // A note at its air height in the side view.
    ClientPoint Side(int32_t height, int32_t tick) {
        const ChartViewLayout l = Layout();
        return {l.HeightToSideX(height), l.TickToY(tick)};
    }
    // An AIR's arrow, `above` DIPs above the note's line (its line is its carrier's).
    ClientPoint Arrow(const ChuniNotePtr& air, int32_t above = 20) {
        const ChartViewLayout l = Layout();
        return {l.LaneToX(air->x + air->width / 2.0), l.TickToY(air->tick) - above};
    }
    ChartScrollBarGeometry ScrollBar() {
        const ChartViewLayout l = Layout();
        return R().GetScrollBarGeometry(l);
    }
    static ClientPoint Middle(const ChartRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    // Adds a root note (with its tree) and lets the renderer see it.
    ChuniNotePtr Add(ChuniNotePtr root) {
        Chart().AddNote(root);
        Refresh();
        return root;
    }
    // Call after changing a tree in place.
    void Refresh() {
        ChuniChart::UpdateCurveCache(Chart().notes);
        Chart().UpdateLastTick();
        Chart().MarkEdited();
    }
    // A TAP with an AIR on it, and the AIR.
    ChuniNotePtr AddTapWithAir(int32_t tick, int32_t x, int32_t width, int32_t direction = NoteDirection::U) {
        auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, tick, x, width);
        auto air = MakeNote(NoteKind::AIR, LongAttribute::N, tick, x, width);
        air->direction = direction;
        tap->AddChild(air);
        Add(tap);
        return air;
    }

    // ---- Mouse ----
    void Press(ClientPoint p, uint32_t flags = 0) {
        Point(p);
        view->DispatchMouseDown(flags, p, false);
    }
    void DoubleClick(ClientPoint p, uint32_t flags = 0) {
        Press(p, flags);
        Release(p, flags);
        Point(p);
        view->DispatchMouseDown(flags, p, true);
        Release(p, flags);
    }
    void Move(ClientPoint p, uint32_t flags = 0) {
        Point(p);
        view->OnMouseMove(flags, p);
    }
    void Release(ClientPoint p, uint32_t flags = 0) {
        Point(p);
        view->OnLButtonUp(flags, p);
    }
    void Click(ClientPoint p, uint32_t flags = 0) {
        Press(p, flags);
        Release(p, flags);
    }
    // Press, move through the points, release at the last.
    void Drag(ClientPoint from, std::initializer_list<ClientPoint> through, uint32_t flags = 0) {
        Press(from, flags);
        ClientPoint last = from;
        for (ClientPoint p : through) {
            Move(p, flags);
            last = p;
        }
        Release(last, flags);
    }
    void Point(ClientPoint p) {
        host.pointerX = p.x;
        host.pointerY = p.y;
    }
    // The type of the gesture a press at the point starts (0 for none); the gesture is cancelled again.
    int32_t GestureAt(ClientPoint p, uint32_t flags = 0) {
        Press(p, flags);
        const int32_t type = S().currentActionType;
        view->CancelMouseAction();
        return type;
    }

    // ---- Undo ----
    size_t Steps() const { return doc.undoBuffer->Groups().size(); }
    // Exactly one step more than `before`, and no group left open.
    void ExpectOneStep(size_t before) {
        EXPECT_EQ(Steps(), before + 1);
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0);
        EXPECT_EQ(S().currentAction, nullptr);
    }
    void ExpectNoStep(size_t before) {
        EXPECT_EQ(Steps(), before);
        EXPECT_EQ(doc.undoBuffer->GroupDepth(), 0);
        EXPECT_EQ(S().currentAction, nullptr);
    }

    GestureShell shell;
    ScriptedValueDialogs dialogs;
    FakeCurvedSlides curvedSlides;
    FakeViewHost host;
    CTovalundDoc doc;
    std::unique_ptr<CTovalundView> view;
};
