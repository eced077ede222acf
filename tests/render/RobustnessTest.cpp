// Charts of arbitrary values, as a damaged or hostile file could give them: every frame, hit test, band
// collection and chart image completes. The values are drawn from a fixed seed, so a failure repeats.

#include "render/ChuniChartBitmapExporter.h"
#include "tests/render/RenderFixture.h"

#include <cmath>
#include <limits>
#include <random>

namespace {

// Fills the fixture's document with random charts; every draw comes from the one seeded generator
// below, so the order of calls fixes each chart, and an added call changes every later value.
class Robustness : public RendererFixture {
protected:
    // Returns an entry of the edge table one time in four, otherwise a uniform value in
    // [typicalLow, typicalHigh]; the table holds zero, small numbers either side of it, some
    // larger ones, and the int32 extremes with their neighbours, so a field with a narrow typical
    // range still meets overflowing values now and then.
    int32_t Value(int32_t typicalLow, int32_t typicalHigh) {
        static constexpr int32_t kEdges[] = {0,
                                             1,
                                             -1,
                                             2,
                                             15,
                                             16,
                                             17,
                                             240,
                                             1920,
                                             std::numeric_limits<int32_t>::max(),
                                             std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max() - 1,
                                             -2000000000};
        std::uniform_int_distribution<int> pick(0, 3);
        if (pick(rng) == 0) {
            return kEdges[std::uniform_int_distribution<size_t>(0, std::size(kEdges) - 1)(rng)];
        }
        return std::uniform_int_distribution<int32_t>(typicalLow, typicalHigh)(rng);
    }

    // Seven equally likely outcomes: 0 to 4 pick a fixed edge (zero, a negative, a huge value of
    // either sign, a tiny one), 5 gives NaN and 6 a uniform value in [0.5, 400), so only one draw
    // in seven is an ordinary number.
    double Real() {
        static constexpr double kEdges[] = {0.0, -1.0, 1.0e300, -1.0e300, 1.0e-300};
        std::uniform_int_distribution<int> pick(0, 6);
        const int p = pick(rng);
        if (p < 5) {
            return kEdges[p];
        }
        if (p == 5) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return std::uniform_real_distribution<double>(0.5, 400.0)(rng);
    }

    // Every field comes from Value independently, so each is an edge value about a quarter of the
    // time, and the typical ranges already include negatives for x, width, height and interval.
    ChuniNotePtr RandomNote(int32_t maxTick) {
        auto n = ChuniChartObject::create<ChuniNote>();
        n->kind = Value(0, 12);
        n->longAttribute = Value(0, 7);
        n->direction = Value(0, 15);
        n->extraFlag = Value(0, 4);
        n->crushColour = Value(0, 36);
        n->x = Value(-2, 17);
        n->width = Value(-1, 17);
        n->height = Value(-10, 400);
        n->crushInterval = Value(-10, 500);
        n->tick = Value(0, maxTick);
        n->timeline = Value(0, 2);
        return n;
    }

    // Replaces the chart with 30 root notes, each with 0 to 5 children that hold 0 to 2 notes of
    // their own (count / 2 over 0..5), plus 0 to 5 events of every kind, none sorted or checked.
    void RandomChart(int32_t maxTick) {
        doc.chart = ChuniChart::Create();
        ChuniChart& c = *doc.chart;
        std::uniform_int_distribution<int> count(0, 5);
        for (int i = 0; i < 30; ++i) {
            auto root = RandomNote(maxTick);
            for (int k = count(rng); k > 0; --k) {
                auto child = RandomNote(maxTick);
                for (int j = count(rng) / 2; j > 0; --j) {
                    child->AddChild(RandomNote(maxTick));
                }
                root->AddChild(child);
            }
            c.AddNote(root);
        }
        // Each pass appends one item to each of the seven lists, so all of them end the same
        // length.
        for (int i = count(rng); i > 0; --i) {
            auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
            bpm->tick = Value(0, maxTick);
            bpm->bpm = Real();
            c.bpmEvents.push_back(bpm);
            auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
            beat->measure = Value(-2, 200);
            beat->numerator = Value(-2, 16);
            beat->denominator = Value(-2, 64);
            c.beatEvents.push_back(beat);
            auto timeline = ChuniChartObject::create<ChuniChartEventTimeline>();
            timeline->tick = Value(0, maxTick);
            timeline->timeline = Value(0, 1);
            timeline->speed = Real();
            c.timelineEvents.push_back(timeline);
            auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
            speed->tick = Value(0, maxTick);
            speed->speed = Real();
            c.noteSpeedEvents.push_back(speed);
            auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
            breaker->measure = Value(-2, 200);
            c.measBreakers.push_back(breaker);
            auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
            image->tick = Value(0, maxTick);
            image->length = Value(-100, 5000);
            // A path that names no file, so no reference image can be loaded from it.
            image->path = u"/nonexistent/reference.png";
            c.referenceImages.push_back(image);
            ChuniChartBookmark bookmark;
            bookmark.tick = Value(0, maxTick);
            bookmark.caption = u"mark";
            // Value can return -1 or the int32 extremes here; the cast to uint8_t keeps the value
            // modulo 256, so -1 becomes 255.
            bookmark.colour = {static_cast<uint8_t>(Value(0, 255)), 0, 255, 255};
            c.bookmarks.push_back(bookmark);
        }
        // Unsorted event lists and trees as a reader that skipped its clean-up would leave them.
        ChuniChart::UpdateCurveCache(c.notes);
        // The derived data is rebuilt once, after the whole random chart is in place, the same
        // refresh as the fixture's Changed.
        c.UpdateLastTick();
        renderer.InvalidateNoteIndex();
    }

    // A fixed seed: each test object starts the same stream, so a failing round repeats on the
    // next run.
    std::mt19937 rng{20240611};
};

// Sixty rounds, alternating a tick range of 20000 with one up to the int32 maximum; each round
// draws a selection and view state, then at three zoom levels draws a frame, hit-tests a grid,
// collects notes in the band and tests the selected range.
TEST_F(Robustness, ArbitraryChartsDrawAndHitTest) {
    for (int round = 0; round < 60; ++round) {
        RandomChart(round % 2 == 0 ? 20000 : std::numeric_limits<int32_t>::max());
        state->selection.clear();
        for (const auto& note : doc.chart->notes) {
            if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
                state->selection.push_back(note);
            }
        }
        // The selection always ends with an entry that is no note: the first BPM event, or a null
        // pointer when there is none.
        state->selection.push_back(doc.chart->bpmEvents.empty() ? nullptr : doc.chart->bpmEvents.front());
        state->cursorTick = Value(0, 20000);
        state->scrollExtent = Value(0, 100000);
        state->dragPreviewActive = round % 3 == 0;
        // The scale may be zero, negative, NaN or far beyond float's range.
        state->dragPreviewScale = static_cast<float>(Real());
        state->dragPreviewTickOffset = Value(-1000, 1000);
        state->dragPreviewLaneOffset = Value(-4, 4);
        state->bandVisible = true;
        state->bandStartLane = static_cast<float>(Value(-4, 20));
        state->bandEndLane = static_cast<float>(Value(-4, 20));
        state->bandStartTick = Value(0, 20000);
        state->bandEndTick = Value(0, 20000);
        state->rangeVisible = true;
        state->rangeLaneA = Value(0, 16);
        state->rangeTickA = Value(0, 20000);
        // Editor-wide switches change by round; the fixture's AppStateGuard restores them when the
        // test ends.
        GetAppState().ShowSlideJudgeArea = round % 2 == 1;
        GetAppState().StoredSettings.EnableDeprecatedObjects = round % 4 == 0;
        for (int32_t zoom : {0, 4, 9}) {
            state->zoomLevel = zoom;
            // Every third round scrolls to the int32 maximum at all three zoom levels.
            state->scrollTick = round % 3 == 0 ? std::numeric_limits<int32_t>::max() : Value(0, 20000);
            // Only zoom 4 draws antialiased, so both settings meet the random charts.
            antialias = zoom == 4;
            Frame(); // must finish without a sanitizer report
            // A grid of 17 rows (y 0 to 592 by 37) and 35 columns (x 0 to 782 by 23), each point
            // in four modes: 2380 hit tests per zoom level.
            for (int32_t y = 0; y < 600; y += 37) {
                for (int32_t x = 0; x < 800; x += 23) {
                    for (int32_t mode : {0, 8, 9, 10}) {
                        const ChartHitInfo hit = renderer.HitTest(x, y, NoteKindFilter(), mode, false);
                        // A hit names what it found; a miss names nothing.
                        EXPECT_EQ(hit.hit, hit.kind != CHART_HIT_NONE) << hit.kind;
                        // These four kinds must carry a ChuniNote, which dynamic_pointer_cast
                        // checks at run time.
                        if (hit.kind == CHART_HIT_NOTE || hit.kind == CHART_HIT_LONG_BODY ||
                            hit.kind == CHART_HIT_SIDE_NOTE || hit.kind == CHART_HIT_SIDE_BODY) {
                            EXPECT_NE(std::dynamic_pointer_cast<ChuniNote>(hit.object), nullptr) << hit.kind;
                        }
                    }
                }
            }
            // Neither the collected list nor the range test's result is checked; both need only
            // finish.
            std::vector<std::shared_ptr<ChuniChartObject>> list;
            renderer.CollectNotesInRect(list, nullptr, NoteKindFilter(), round % 2 == 0);
            renderer.HitTestSelectedRange(400, 300);
        }
        // Bounds of a selection holding notes together with a BPM event or a null pointer.
        renderer.GetObjectsBounds(state->selection);
    }
}

// Thirty exports, every third with ticks up to the int32 maximum and the rest up to 400000: a
// failed render must report TooLarge, and after a successful one the info header must either give
// a result or report TooLarge.
TEST_F(Robustness, ArbitraryChartsMakeImagesOrAreRefused) {
    EnsureGuiApplication();
    for (int round = 0; round < 30; ++round) {
        RandomChart(round % 3 == 0 ? std::numeric_limits<int32_t>::max() : 400000);
        ChuniChartBitmapExporter exporter;
        exporter.chart = doc.chart;
        exporter.resourceDir = u"" TOV_SOURCE_DIR_U;
        // Difficulty comes from -1 to 6 or the edge table, and the play level text is the int32
        // maximum in digits.
        doc.chart->header.difficulty = Value(-1, 6);
        doc.chart->header.playLevel = u"2147483647";
        if (exporter.Render()) {
            EXPECT_TRUE(exporter.AddInfoHeader(true) != nullptr ||
                        exporter.LastStatus() == ChuniChartBitmapExporter::Status::TooLarge);
        } else {
            EXPECT_EQ(exporter.LastStatus(), ChuniChartBitmapExporter::Status::TooLarge);
        }
    }
}

} // namespace
