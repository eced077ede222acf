// One table of note and event values judged three ways: by the chart's value rules themselves, written by
// a plug-in through the host objects, and pasted as clipboard text made by the editor's own writer. Each
// way must give the same answer: the value kept as it is, made the default where it means nothing, or
// refused; but for lanes, widths and heights, which a plug-in sets within the play field and into range
// as the editor's own tools do, and which a paste, like every reader of outside input, takes as the chart
// text gives them as far as the chart file keeps them (a lane or width outside 0..255: the note is left out
// with what stands on it; a height outside 0..65535 is held at the nearest of the two, as a plug-in's is).

#include "chart/ChartValueRules.h"
#include "chart/ChuniChartTvcf.h"
#include "editor/Clipboard.h"
#include "tests/plugin/PluginTestSupport.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

int32_t& ValueOf(PluginNoteProperties& p, int32_t field) {
    return reinterpret_cast<int32_t*>(&p)[field];
}

// Which note of a small tree the value is written to.
enum class Target { Tap, CrushBegin, CrushEnd };

class ValueRules : public PluginHostFixture {
public:
    // A TAP, or an AIR-CRUSH begin with its end, standing alone in `chart`; the note of the target.
    static ChuniNotePtr Build(ChuniChart& chart, Target target) {
        if (target == Target::Tap) {
            auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 480, 4, 4, 80);
            chart.AddNote(tap);
            return tap;
        }
        auto begin = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, 480, 4, 4, 80);
        begin->crushInterval = 240;
        begin->crushColour = CrushColour::Pink;
        auto end = MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, 960, 4, 4, 80);
        begin->AddChild(end);
        chart.AddNote(begin);
        return target == Target::CrushBegin ? begin : end;
    }

    // The value as the rules leave it; empty when they refuse the note.
    static std::optional<int32_t> ByTheRules(Target target, int32_t field, int32_t value) {
        auto chart = ChuniChart::Create();
        const ChuniNotePtr note = Build(*chart, target);
        PluginNoteProperties p = ReadNoteProperties(*note);
        ValueOf(p, field) = value;
        WriteNoteProperties(p, *note);
        if (!HasAcceptableCodes(*note)) {
            return std::nullopt;
        }
        KeepNoteInField(*note);
        PluginNoteProperties kept = ReadNoteProperties(*note);
        return ValueOf(kept, field);
    }

    // The value after a plug-in wrote it inside a group; empty when the call was refused (no change and
    // nothing recorded).
    std::optional<int32_t> ByAPlugin(Target target, int32_t field, int32_t value) {
        doc.chart->notes.clear();
        const ChuniNotePtr note = Build(*doc.chart, target);
        const PluginNoteProperties before = ReadNoteProperties(*note);
        Ref<ITovalundPluginNote> object(Wrap(note));
        PluginNoteProperties p{};
        object->GetProperties(&p);
        ValueOf(p, field) = value;
        undo->BeginGroup();
        object->SetProperties(&p);
        const bool recorded = doc.undoBuffer->PendingCount() != 0;
        PluginNoteProperties after = ReadNoteProperties(*note);
        undo->Cancel();
        if (!recorded) {
            EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "refused whole";
            return std::nullopt;
        }
        return ValueOf(after, field);
    }

    // The value after the note was copied as the editor writes it and pasted; empty when nothing came.
    std::optional<int32_t> ByPaste(Target target, int32_t field, int32_t value) {
        auto copied = ChuniChart::Create();
        const ChuniNotePtr note = Build(*copied, target);
        PluginNoteProperties p = ReadNoteProperties(*note);
        ValueOf(p, field) = value;
        WriteNoteProperties(p, *note);
        std::u16string text;
        EXPECT_TRUE(ChuniChartTvxcExporter(copied).Export(text));
        fakes.clipboard.SetChartText(text);
        doc.chart->notes.clear();
        doc.undoBuffer->BeginGroup();
        EXPECT_TRUE(doc.PasteFromClipboard(0, false));
        doc.CommitUndoGroup();
        if (doc.chart->notes.empty()) {
            return std::nullopt;
        }
        const ChuniNotePtr& root = doc.chart->notes.front();
        const ChuniNotePtr pasted = target == Target::CrushEnd ? root->children.at(0) : root;
        PluginNoteProperties kept = ReadNoteProperties(*pasted);
        return ValueOf(kept, field);
    }
};

TEST_F(ValueRules, NoteValuesAreJudgedAlikeByTheRulesAPluginAndAPaste) {
    const std::optional<int32_t> refused;
    const struct {
        const char* name;
        Target target;
        int32_t field;
        int32_t value;
        std::optional<int32_t> kept;
        bool pasteKeepsTheValue = false; // a paste takes it as it is
        bool pasteRefuses = false;       // a paste leaves the note out
    } cases[] = {
        {"colour above a byte", Target::CrushBegin, Colour, 300, refused},
        {"negative colour", Target::CrushEnd, Colour, -1, refused},
        {"colour 255", Target::CrushBegin, Colour, 255, 255},
        {"transparent", Target::CrushBegin, Colour, CrushColour::Transparent, CrushColour::Transparent},
        {"negative height", Target::Tap, Height, -1, 0},
        {"height above 16 bits", Target::CrushEnd, Height, 70000, 65535},
        {"height 0", Target::CrushEnd, Height, 0, 0},
        {"highest height", Target::CrushBegin, Height, 65535, 65535},
        {"lane below the field", Target::Tap, X, -3, 0, false, true},
        {"lane past a byte", Target::Tap, X, 300, 15, false, true},
        {"width past a byte", Target::CrushEnd, Width, 256, 12, false, true},
        {"lane beyond the field", Target::Tap, X, 20, 15, true},
        {"lane 200", Target::CrushEnd, X, 200, 15, true},
        {"width beyond the field", Target::Tap, Width, 40, 12, true},
        {"width 200", Target::CrushBegin, Width, 200, 12, true},
        {"width 0", Target::Tap, Width, 0, 1, true},
        {"lane and width within the field", Target::Tap, Width, 12, 12},
        {"interval -1 of a crush begin", Target::CrushBegin, Interval, -1, -1},
        {"lowest interval of a crush begin", Target::CrushBegin, Interval, kMin, kMin},
        {"head-only interval", Target::CrushBegin, Interval, kMax, kMax},
        {"interval of a crush end", Target::CrushEnd, Interval, 480, 0},
        {"interval of a TAP", Target::Tap, Interval, -1, 0},
        {"far timeline", Target::Tap, Timeline, 70000, 70000},
        {"negative timeline", Target::CrushEnd, Timeline, -5, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ByTheRules(c.target, c.field, c.value), c.kept) << "the rules";
        EXPECT_EQ(ByAPlugin(c.target, c.field, c.value), c.kept) << "a plug-in";
        EXPECT_EQ(ByPaste(c.target, c.field, c.value), c.pasteRefuses         ? refused
                                                       : c.pasteKeepsTheValue ? c.value
                                                                              : c.kept)
            << "a paste";
    }
}

TEST_F(ValueRules, EventValuesAreJudgedAlikeByTheRulesAPluginAndAPaste) {
    enum Kind { Bpm, NoteSpeed, TimelineSpeed };
    const struct {
        const char* name;
        Kind kind;
        double value;
        bool taken;
    } cases[] = {
        {"BPM 0", Bpm, 0.0, true},
        {"BPM below 0", Bpm, -150.0, true},
        {"BPM of 1e300", Bpm, 1e300, true},
        {"BPM NaN", Bpm, kNaN, false},
        {"BPM infinite", Bpm, kInfinity, false},
        {"note speed -1e9", NoteSpeed, -1e9, true},
        {"note speed NaN", NoteSpeed, kNaN, false},
        {"note speed infinite", NoteSpeed, -kInfinity, false},
        {"timeline speed 20000000", TimelineSpeed, 20000000.0, true},
        {"timeline speed NaN", TimelineSpeed, kNaN, false},
        {"timeline speed infinite", TimelineSpeed, kInfinity, false},
    };
    // The value of the chart's event of the kind at tick 480, when there is one.
    auto at480 = [&](Kind kind) -> std::optional<double> {
        const ChuniChart& c = *doc.chart;
        if (kind == Bpm) {
            for (const auto& e : c.bpmEvents) {
                if (e->tick == 480) {
                    return e->bpm;
                }
            }
        } else if (kind == NoteSpeed) {
            for (const auto& e : c.noteSpeedEvents) {
                if (e->tick == 480) {
                    return e->speed;
                }
            }
        } else {
            for (const auto& e : c.timelineEvents) {
                if (e->tick == 480) {
                    return e->speed;
                }
            }
        }
        return std::nullopt;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules.
        const bool byRules = c.kind == Bpm ? IsAcceptableBpm(c.value) : IsAcceptableSpeed(c.value);
        EXPECT_EQ(byRules, c.taken) << "the rules";

        // A plug-in makes the event at tick 480 and adds it.
        const std::string before = Dump();
        static const TovalundGuid* const kKinds[] = {&IID_ITovalundPluginEventBpm,
                                                     &IID_ITovalundPluginEventNoteSpeedModifier,
                                                     &IID_ITovalundPluginEventTimelineSpeed};
        void* made = nullptr;
        ASSERT_EQ(chart->CreateEvent(kKinds[c.kind], &made), 1);
        auto* event = static_cast<ITovalundPluginEvent*>(made);
        if (c.kind == Bpm) {
            const PluginBpmValues v{480, {}, c.value};
            event->SetValues(&v);
        } else if (c.kind == NoteSpeed) {
            const PluginNoteSpeedModifierValues v{480, {}, c.value};
            event->SetValues(&v);
        } else {
            const PluginTimelineSpeedValues v{0, 480, c.value};
            event->SetValues(&v);
        }
        chart->AddEvent(event);
        event->Release();
        const std::optional<double> byPlugin = at480(c.kind);
        EXPECT_EQ(byPlugin.has_value(), c.taken) << "a plug-in";
        if (byPlugin && c.taken) {
            EXPECT_EQ(*byPlugin, c.value) << "a plug-in";
        }
        doc.chart->bpmEvents.erase(std::remove_if(doc.chart->bpmEvents.begin(), doc.chart->bpmEvents.end(),
                                                  [](const auto& e) { return e->tick == 480; }),
                                   doc.chart->bpmEvents.end());
        doc.chart->noteSpeedEvents.clear();
        doc.chart->timelineEvents.erase(std::remove_if(doc.chart->timelineEvents.begin(),
                                                       doc.chart->timelineEvents.end(),
                                                       [](const auto& e) { return e->tick == 480; }),
                                        doc.chart->timelineEvents.end());
        ASSERT_EQ(Dump(), before);

        // A paste of the editor's own text with the event at tick 480.
        auto copied = ChuniChart::Create();
        if (c.kind == Bpm) {
            auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
            e->tick = 480;
            e->bpm = c.value;
            copied->bpmEvents.push_back(e);
        } else if (c.kind == NoteSpeed) {
            auto e = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
            e->tick = 480;
            e->speed = c.value;
            copied->noteSpeedEvents.push_back(e);
        } else {
            auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
            e->tick = 480;
            e->speed = c.value;
            copied->timelineEvents.push_back(e);
        }
        std::u16string text;
        ASSERT_TRUE(ChuniChartTvxcExporter(copied).Export(text));
        fakes.clipboard.SetChartText(text);
        doc.undoBuffer->BeginGroup();
        EXPECT_TRUE(doc.PasteFromClipboard(0, false));
        doc.CommitUndoGroup();
        const std::optional<double> byPaste = at480(c.kind);
        EXPECT_EQ(byPaste.has_value(), c.taken) << "a paste";
        if (byPaste && c.taken) {
            EXPECT_EQ(*byPaste, c.value) << "a paste";
        }
        if (doc.undoBuffer->CanUndo()) {
            ASSERT_TRUE(doc.UndoAndRefresh());
        }
        ASSERT_EQ(Dump(), before);
    }
}

} // namespace
