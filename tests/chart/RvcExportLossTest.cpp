// What the simulator chart text cannot carry: the writer leaves out every note that reading the text back
// would not give back in its own tree, counts those notes, and counts apart the notes that come back with
// a value the format cannot keep.

#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/ChartTextDump.h"

#include "chart/NoteKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

namespace {

using namespace chart_text_test;
namespace LA = LongAttribute;

size_t CountNotes(const ChuniNoteList& notes) {
    size_t count = 0;
    ForEachNoteRecursive(notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

struct Written {
    std::string text;
    size_t leftOut = 0;
    size_t changed = 0;
};

Written Write(const ChuniChartPtr& chart, bool pretty = false, bool convertStraightAirSlide = false,
              bool crushPieceTimelines = true) {
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    EXPECT_TRUE(exporter.Export(text, pretty, convertStraightAirSlide,
                                ChuniChartRvcExporter::kEditorCreatorLine, crushPieceTimelines));
    return {WideToUtf8(text), exporter.NotesLeftOut(), exporter.NotesWithChangedValues()};
}

ChuniNotePtr Air(const ChuniNotePtr& carrier, int32_t direction = NoteDirection::U) {
    auto air = Child(carrier, Note(NoteKind::AIR, LA::N, carrier->tick, carrier->x, carrier->width));
    air->direction = direction;
    return air;
}

// An AIR-HOLD (or AIR-SLIDE) standing on `air`, ending `length` ticks later.
ChuniNotePtr AirLong(const ChuniNotePtr& air, int32_t kind, int32_t length, int32_t height = 80) {
    auto begin = Child(air, Note(kind, LA::BG, air->tick, air->x, air->width, height));
    Child(begin, Note(kind, LA::EN, air->tick + length, air->x, air->width, height));
    return begin;
}

// Adds a root note to the chart and returns it.
ChuniNotePtr Root(ChuniChart& chart, ChuniNotePtr note) {
    chart.AddNote(note);
    return note;
}

ChuniNotePtr Long(ChuniChart& chart, int32_t kind, int32_t tick, int32_t end, int32_t x = 0,
                  int32_t width = 4) {
    auto begin = Note(kind, LA::BG, tick, x, width);
    Child(begin, Note(kind, LA::EN, end, x, width));
    chart.AddNote(begin);
    return begin;
}

struct LossCase {
    const char* name;
    std::function<void(ChuniChart&)> build;
    // The notes as the text reads back, one tree a line.
    const char* readBack;
    size_t leftOut;
    size_t changed;
    bool convertStraightAirSlide = false;
};

// Each odd tree: what reads back, how many notes do not come back, how many come back changed.
TEST(RvcExportLoss, OddTreesReadBackInTheirOwnTreeOrAreCounted) {
    const LossCase cases[] = {
        {"a root AIR-HOLD without an AIR below it, after a HOLD (its end would join the HOLD)",
         [](ChuniChart& c) {
             Long(c, NoteKind::HOLD, 0, 480);
             Long(c, NoteKind::AIRHOLD, 1920, 3840);
         },
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}", 2, 0},
        {"62 AIRs chained under one TAP (an AIR record after an AIR is dropped)",
         [](ChuniChart& c) {
             ChuniNotePtr at = Note(NoteKind::TAP, LA::N, 0);
             c.AddNote(at);
             for (int i = 0; i < 62; ++i) {
                 at = Air(at);
             }
         },
         "TAP@0:0,4 {AIR@0:0,4<U}", 61, 0},
        {"a root AIR after a TAP's AIR",
         [](ChuniChart& c) {
             auto tap = Note(NoteKind::TAP, LA::N, 0);
             Air(tap);
             c.AddNote(tap);
             c.AddNote(Note(NoteKind::AIR, LA::N, 0));
         },
         "TAP@0:0,4 {AIR@0:0,4<U}", 1, 0},
        {"a root AIR right after a TAP (it would stand on the TAP)",
         [](ChuniChart& c) {
             c.AddNote(Note(NoteKind::TAP, LA::N, 0));
             c.AddNote(Note(NoteKind::AIR, LA::N, 0));
         },
         "TAP@0:0,4", 1, 0},
        {"a TAP before the chart's start, with its AIR",
         [](ChuniChart& c) {
             Air(Root(c, Note(NoteKind::TAP, LA::N, -100)), NoteDirection::D);
             c.AddNote(Note(NoteKind::TAP, LA::N, 0, 2, 2));
         },
         "TAP@0:2,2", 2, 0},
        {"two AIRs on one TAP (an AIR record after an AIR is dropped)",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             Air(tap, NoteDirection::D);
             Air(tap, NoteDirection::UL);
         },
         "TAP@0:0,4 {AIR@0:0,4<D}", 1, 0},
        {"an AIR on other lanes than its TAP, then one on its lanes",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             Air(tap, NoteDirection::D)->x = 8;
             Air(tap, NoteDirection::UL);
         },
         "TAP@0:0,4 {AIR@0:0,4<UL}", 1, 0},
        {"an AIR on the second of two TAPs at one place (it would stand on the first)",
         [](ChuniChart& c) {
             c.AddNote(Note(NoteKind::TAP, LA::N, 0));
             auto second = Note(NoteKind::TAP, LA::N, 0);
             second->timeline = 1;
             Air(second)->timeline = 1;
             c.AddNote(second);
         },
         "TAP@0:0,4\nTAP@0:0,4 tl1", 1, 0},
        {"AIRs on both of two TAPs at one place",
         [](ChuniChart& c) {
             for (int i = 0; i < 2; ++i) {
                 auto tap = Note(NoteKind::TAP, LA::N, 0);
                 Air(tap, i == 0 ? NoteDirection::D : NoteDirection::UL);
                 c.AddNote(tap);
             }
         },
         "TAP@0:0,4 {AIR@0:0,4<D}\nTAP@0:0,4 {AIR@0:0,4<UL}", 0, 0},
        {"two HOLDs ending at one place, the second with an AIR",
         [](ChuniChart& c) {
             Long(c, NoteKind::HOLD, 0, 960);
             Air(Long(c, NoteKind::HOLD, 480, 960)->children[0]);
         },
         "HOLD.BG@0:0,4 {HOLD.EN@960:0,4}\nHOLD.BG@480:0,4 {HOLD.EN@960:0,4}", 1, 0},
        {"an AIR on a HOLD's relay point, where another HOLD ends",
         [](ChuniChart& c) {
             Long(c, NoteKind::HOLD, 0, 480);
             auto hold = Long(c, NoteKind::HOLD, 0, 960);
             Air(Child(hold, Note(NoteKind::HOLD, LA::ST, 480)));
         },
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}\nHOLD.BG@0:0,4 {HOLD.EN@960:0,4}", 2, 0},
        {"an AIR-HOLD after an AIR-SLIDE at one place (the AIR-HOLD would take the AIR-SLIDE's AIR)",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
             AirLong(Air(Root(c, Note(NoteKind::DAMAGE, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}\n"
         "DAMAGE@0:0,4 {AIR@0:0,4<U}",
         2, 0},
        {"an AIR-SLIDE after an AIR-HOLD at one place",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRHOLD, 960);
             AirLong(Air(Root(c, Note(NoteKind::DAMAGE, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\n"
         "DAMAGE@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}",
         0, 0},
        {"an AIR-HOLD where an upward AIR of another tree stands",
         [](ChuniChart& c) {
             Air(Root(c, Note(NoteKind::TAP, LA::N, 0)));
             AirLong(Air(Root(c, Note(NoteKind::FLICK, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U}\nFLICK@0:0,4<A {AIR@0:0,4<U}", 2, 0},
        {"an AIR-HOLD straight on a TAP (its record would make an AIR)",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             AirLong(tap, NoteKind::AIRHOLD, 480);
         },
         "TAP@0:0,4", 2, 0},
        {"AIR-SLIDE heights past the two digits",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 2000);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^1280 {ASLIDE.EN@480:0,4^1280}}}", 0, 2},
        {"lanes past the digit, on a TAP and its AIR",
         [](ChuniChart& c) { Air(Root(c, Note(NoteKind::TAP, LA::N, 0, 40, 2))); },
         "TAP@0:35,2 {AIR@0:35,2<U}", 0, 2},
        {"AIR-CRUSH colours: 9 has no character, nor has 40",
         [](ChuniChart& c) {
             Long(c, NoteKind::AIRCRUSH, 0, 480)->crushColour = 9;
             Long(c, NoteKind::AIRCRUSH, 0, 480)->crushColour = 40;
         },
         "CRUSH.BG@0:0,4 {CRUSH.EN@480:0,4}\nCRUSH.BG@0:0,4 {CRUSH.EN@480:0,4}", 0, 1},
        {"a HOLD with an end in its middle",
         [](ChuniChart& c) { Child(Long(c, NoteKind::HOLD, 0, 960), Note(NoteKind::HOLD, LA::EN, 480)); },
         "HOLD.BG@0:0,4 {HOLD.ST@480:0,4; HOLD.EN@960:0,4}", 0, 1},
        {"a HOLD whose end lies on other lanes",
         [](ChuniChart& c) { Long(c, NoteKind::HOLD, 0, 960)->children[0]->x = 6; },
         "HOLD.BG@0:0,4 {HOLD.EN@960:0,4}", 0, 1},
        {"two ends of a SLIDE at one tick",
         [](ChuniChart& c) {
             Child(Long(c, NoteKind::SLIDE, 0, 960), Note(NoteKind::SLIDE, LA::EN, 960, 8));
         },
         "SLIDE.BG@0:0,4 {SLIDE.EN@960:0,4}", 1, 0},
        {"a SLIDE whose only piece has no record",
         [](ChuniChart& c) { Long(c, NoteKind::SLIDE, 0, 960)->children[0]->longAttribute = LA::EX; }, "", 2,
         0},
        {"a piece before its begin", [](ChuniChart& c) { Long(c, NoteKind::HOLD, 480, 0); }, "", 2, 0},
        {"a TAP and an AIR below an AIR-CRUSH begin, an AIR on its end",
         [](ChuniChart& c) {
             auto crush = Long(c, NoteKind::AIRCRUSH, 0, 960);
             Child(crush, Note(NoteKind::TAP, LA::N, 480));
             Air(crush);
             Air(crush->children.back());
         },
         "CRUSH.BG@0:0,4 {CRUSH.EN@960:0,4}", 3, 0},
        {"an AIR-CRUSH without a piece, and one of the older files' kind",
         [](ChuniChart& c) {
             c.AddNote(Note(NoteKind::AIRCRUSH, LA::BG, 0));
             auto old = Long(c, NoteKind::AIRCRUSH_WITHOUT_AT, 0, 960);
             Air(old->children[0]);
         },
         "", 4, 0},
        {"AIR-CRUSH relays: ST and LC read back as LC, an end in the middle does not",
         [](ChuniChart& c) {
             auto crush = Long(c, NoteKind::AIRCRUSH, 0, 1920);
             Child(crush, Note(NoteKind::AIRCRUSH, LA::ST, 480));
             Child(crush, Note(NoteKind::AIRCRUSH, LA::LC, 960));
             Child(crush, Note(NoteKind::AIRCRUSH, LA::EN, 1440));
         },
         "CRUSH.BG@0:0,4 {CRUSH.LC@480:0,4; CRUSH.LC@960:0,4; CRUSH.LC@1440:0,4; CRUSH.EN@1920:0,4}", 0, 1},
        {"an AIR on another timeline than its AIR-HOLD",
         [](ChuniChart& c) {
             auto air = Air(Root(c, Note(NoteKind::TAP, LA::N, 0)));
             air->timeline = 2;
             AirLong(air, NoteKind::AIRHOLD, 480);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@480:0,4}}}", 0, 1},
        {"an AIR whose AIR-HOLD stands elsewhere is written alone",
         [](ChuniChart& c) {
             auto air = Air(Root(c, Note(NoteKind::TAP, LA::N, 0)), NoteDirection::DL);
             auto begin = Child(air, Note(NoteKind::AIRHOLD, LA::BG, 0, 8, 4));
             Child(begin, Note(NoteKind::AIRHOLD, LA::EN, 480, 8, 4));
         },
         "TAP@0:0,4 {AIR@0:0,4<DL}", 2, 0},
        {"a straight AIR-SLIDE written as an AIR-HOLD: its relay without a note gets one",
         [](ChuniChart& c) {
             auto begin = AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 960);
             Child(begin, Note(NoteKind::AIRSLIDE, LA::LC, 480));
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.ST@480:0,4; AHOLD.EN@960:0,4}}}", 0, 1, true},
        {"CLICK and notes of no kind standing on a TAP",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             Child(tap, Note(NoteKind::CLICK, LA::N, 0));
             Child(tap, Note(0, LA::N, 0));
             c.AddNote(Note(NoteKind::CLICK, LA::N, 480, 3, 3));
         },
         "TAP@0:0,4\nCLICK@480:0,1", 2, 0},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = ChuniChart::Create();
        c.build(*chart);
        const size_t notes = CountNotes(chart->notes);
        for (const bool pretty : {false, true}) {
            const Written written = Write(chart, pretty, c.convertStraightAirSlide);
            auto back = ReadRvc(written.text);
            EXPECT_EQ(FindNoteTreeViolation(*back), "");
            EXPECT_EQ(DumpNotes(*back), c.readBack) << written.text;
            EXPECT_EQ(written.leftOut, c.leftOut);
            EXPECT_EQ(notes - CountNotes(back->notes), written.leftOut);
            EXPECT_EQ(written.changed, c.changed);
        }
    }
}

// Random trees of every shape a chart may hold: any kind anywhere, chains, pieces out of order or before
// their begin, several AIRs on a note, notes of several trees at one place, values past the digits. Every
// note has a timeline of its own, which the text keeps, so each note read back names the note it came
// from.
class OddTreeGenerator {
public:
    explicit OddTreeGenerator(uint32_t seed) : random_(seed) {}

    ChuniChartPtr Make() {
        auto chart = ChuniChart::Create();
        nextTimeline_ = 1;
        for (int i = Int(1, 10); i > 0; --i) {
            static const int32_t kRootKinds[] = {NoteKind::TAP,
                                                 NoteKind::ExTAP,
                                                 NoteKind::FLICK,
                                                 NoteKind::DAMAGE,
                                                 NoteKind::HOLD,
                                                 NoteKind::SLIDE,
                                                 NoteKind::AIRCRUSH,
                                                 NoteKind::CLICK,
                                                 NoteKind::AIR,
                                                 NoteKind::AIRHOLD,
                                                 NoteKind::HOLD,
                                                 NoteKind::TAP,
                                                 0,
                                                 NoteKind::AIRCRUSH_WITHOUT_AT};
            const int32_t kind = kRootKinds[Int(0, std::size(kRootKinds) - 1)];
            auto root = Make(kind, IsLongOrRawCrushKind(kind) && Int(0, 9) > 0 ? LA::BG : Role(), Tick());
            chart->AddNote(root);
            Grow(root, 1);
        }
        return chart;
    }

private:
    int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random_); }
    int32_t Int(int32_t lo, size_t hi) { return Int(lo, static_cast<int32_t>(hi)); }
    template <size_t N>
    int32_t Pick(const int32_t (&values)[N]) {
        return values[Int(0, N - 1)];
    }
    int32_t Tick() {
        static const int32_t kTicks[] = {-100, 0, 0, 0, 480, 960};
        return Pick(kTicks);
    }
    int32_t Role() { return Int(0, 6); }

    ChuniNotePtr Make(int32_t kind, int32_t role, int32_t tick) {
        static const int32_t kLanes[] = {0, 0, 4, 12, 40, -2};
        static const int32_t kWidths[] = {4, 4, 1, 36};
        static const int32_t kHeights[] = {80, 80, 120, 1295, 2000, -5};
        static const int32_t kColours[] = {0, 9, 10, 35, 40};
        static const int32_t kIntervals[] = {0, 0, 240, -1, 2147483647};
        static const int32_t kFlags[] = {0, 0, 1, 2};
        auto n = Note(kind, role, tick, Pick(kLanes), Pick(kWidths), Pick(kHeights));
        n->direction = Int(0, 14);
        n->extraFlag = Pick(kFlags);
        n->crushColour = Pick(kColours);
        n->crushInterval = Pick(kIntervals);
        n->timeline = nextTimeline_++;
        return n;
    }

    // A note like `like` at its place: most AIRs and air long notes stand where their note is.
    ChuniNotePtr Standing(const ChuniNote& like, int32_t kind, int32_t role) {
        auto n = Make(kind, role, like.tick);
        if (Int(0, 4) > 0) {
            n->x = like.x;
            n->width = like.width;
        } else if (Int(0, 1) == 0) {
            n->tick = Tick();
        }
        return n;
    }

    void Grow(const ChuniNotePtr& note, int depth) {
        if (depth >= 5) {
            return;
        }
        if (IsLongOrRawCrushKind(note->kind) && note->longAttribute == LA::BG) {
            static const int32_t kRoles[] = {LA::ST, LA::LC, LA::CC, LA::EN, LA::EN, LA::EN, LA::EX, LA::BG};
            static const int32_t kSteps[] = {-240, 0, 240, 480, 480, 960};
            int32_t tick = note->tick;
            const int pieces = Int(0, 4);
            for (int i = 0; i < pieces; ++i) {
                tick += Pick(kSteps);
                const int32_t kind = Int(0, 9) > 0 ? note->kind : Pick({NoteKind::TAP, NoteKind::AIR, 0});
                auto piece = Make(kind, i + 1 == pieces ? Pick(kRoles) : Pick(kRoles), tick);
                if (Int(0, 2) > 0) {
                    piece->x = note->x;
                    piece->width = note->width;
                }
                note->AddChild(piece);
                if (i + 1 == pieces) {
                    GrowAirs(piece, depth + 1);
                }
            }
            return;
        }
        if (IsGroundKind(note->kind) || note->kind == NoteKind::CLICK) {
            GrowAirs(note, depth);
            return;
        }
        if (note->kind == NoteKind::AIR) {
            for (int i = Int(0, 2); i > 0; --i) {
                const int shape = Int(0, 4);
                const int32_t kind =
                    shape < 2 ? NoteKind::AIRHOLD : (shape < 4 ? NoteKind::AIRSLIDE : NoteKind::AIR);
                auto child = Standing(*note, kind, kind == NoteKind::AIR ? LA::N : LA::BG);
                note->AddChild(child);
                Grow(child, depth + 1);
            }
        }
    }

    void GrowAirs(const ChuniNotePtr& note, int depth) {
        for (int i = Int(-1, 2); i > 0; --i) {
            auto air = Standing(*note, Int(0, 9) > 0 ? NoteKind::AIR : NoteKind::AIRHOLD, LA::N);
            if (air->kind == NoteKind::AIRHOLD) {
                air->longAttribute = LA::BG;
            }
            if (Int(0, 3) > 0) {
                air->direction = NoteDirection::U;
            }
            note->AddChild(air);
            Grow(air, depth + 1);
        }
    }

    std::mt19937 random_;
    int32_t nextTimeline_ = 1;
};

// The note read back that each written note became, found by its timeline, and the notes read back whose
// values differ from the note they came from beyond what the format is known to change.
class ReadBackJudge {
public:
    ReadBackJudge(const ChuniChart& original, bool crushPieceTimelines)
        : crushPieceTimelines_(crushPieceTimelines) {
        ForEachNoteRecursive(original.notes,
                             [this](const ChuniNotePtr& n) { byTimeline_[n->timeline] = n.get(); });
        for (const auto& root : original.notes) {
            roots_.insert(root.get());
        }
    }

    // Checks every tree read back; returns the number of notes read back with a value changed.
    size_t Judge(const ChuniChart& back) {
        size_t changed = 0;
        for (const auto& root : back.notes) {
            Walk(*root, nullptr, nullptr, changed);
        }
        return changed;
    }

private:
    void Walk(const ChuniNote& b, const ChuniNote* parentBack, const ChuniNote* parentOrigin,
              size_t& changed) {
        const ChuniNote* o = OriginOf(b, parentOrigin);
        ASSERT_NE(o, nullptr) << "a note read back that no note was written for";
        ASSERT_TRUE(used_.insert(o).second) << "two notes read back from one";
        // The note stands where it stood: below the note its parent came from, or a root as before.
        const ChuniNotePtr parent = o->parent.lock();
        ASSERT_EQ(parent.get(), parentOrigin) << "a note read back in another tree or place";
        if (parentOrigin == nullptr) {
            ASSERT_TRUE(roots_.count(o));
        }
        changed += Changed(b, parentBack, *o) ? 1 : 0;
        for (const auto& child : b.children) {
            Walk(*child, &b, o, changed);
        }
    }

    const ChuniNote* OriginOf(const ChuniNote& b, const ChuniNote* parentOrigin) const {
        auto it = byTimeline_.find(b.timeline);
        if (it == byTimeline_.end()) {
            return nullptr;
        }
        const ChuniNote* o = it->second;
        // The AIR written by its AIR-HOLD's or AIR-SLIDE's record reads back on that note's timeline.
        if (b.kind == NoteKind::AIR && IsStandingBegin(*o)) {
            return o->parent.lock().get();
        }
        // The pieces of an AIR-CRUSH may read back on their begin's timeline: the first at their tick.
        if (b.kind == NoteKind::AIRCRUSH && b.longAttribute != LA::BG && o == parentOrigin) {
            for (const auto& piece : o->children) {
                if (piece->kind == NoteKind::AIRCRUSH && piece->tick == b.tick) {
                    return piece.get();
                }
            }
            return nullptr;
        }
        return o;
    }

    // Whether `b` differs from `o` beyond what the format is known to change.
    bool Changed(const ChuniNote& b, const ChuniNote* parentBack, const ChuniNote& o) const {
        const ChuniNotePtr parent = o.parent.lock();
        const bool crushPiece = o.kind == NoteKind::AIRCRUSH && o.longAttribute != LA::BG && parent;
        int32_t role = o.longAttribute;
        if (crushPiece && parentBack && parentBack->children.back().get() != &b &&
            (role == LA::ST || role == LA::LC)) {
            role = LA::LC;
        }
        int32_t timeline = o.timeline;
        if (crushPiece && (parent->crushInterval != 0 || !crushPieceTimelines_)) {
            timeline = parent->timeline;
        }
        const bool click = o.kind == NoteKind::CLICK;
        bool same = b.kind == o.kind && b.longAttribute == role && b.tick == o.tick &&
                    b.x == (click ? 0 : o.x) && b.width == (click ? 1 : o.width) && b.timeline == timeline;
        // Directions and flags as the format changes them.
        const int32_t d = o.direction;
        switch (o.kind) {
        case NoteKind::ExTAP: {
            const bool lettered = d == NoteDirection::D || d == NoteDirection::C || d == NoteDirection::L ||
                                  d == NoteDirection::R || d == NoteDirection::RL || d == NoteDirection::RR ||
                                  d == NoteDirection::IO || d == NoteDirection::OI;
            same = same && b.direction == (lettered ? d : NoteDirection::U);
            break;
        }
        case NoteKind::FLICK:
            same = same &&
                   b.direction == (d == NoteDirection::L || d == NoteDirection::R ? d : NoteDirection::A);
            break;
        case NoteKind::AIR: {
            const bool lettered = d == NoteDirection::D || d == NoteDirection::UL || d == NoteDirection::UR ||
                                  d == NoteDirection::DL || d == NoteDirection::DR;
            same = same && b.direction == (lettered && !HasStandingBeginChild(b) ? d : NoteDirection::U);
            break;
        }
        default:
            break;
        }
        int32_t flag = 0;
        if (o.kind == NoteKind::AIR) {
            flag = o.extraFlag == NoteExtraFlag::IV ? NoteExtraFlag::IV : 0;
        } else if (IsStandingBegin(o) && parent) {
            flag = parent->extraFlag == NoteExtraFlag::IV ? NoteExtraFlag::IV : 0;
        }
        same = same && b.extraFlag == flag;
        // Heights: AIRs and AIR-HOLDs at the standard height; AIR-SLIDEs and AIR-CRUSHes keep theirs.
        if (o.kind == NoteKind::AIR || o.kind == NoteKind::AIRHOLD) {
            same = same && b.height == 80;
        } else if (o.kind == NoteKind::AIRSLIDE || o.kind == NoteKind::AIRCRUSH) {
            same = same && b.height == o.height;
        }
        if (o.kind == NoteKind::AIRCRUSH && o.longAttribute == LA::BG) {
            same = same && b.crushColour == (o.crushColour == 9 ? 0 : o.crushColour) &&
                   b.crushInterval == o.crushInterval;
        }
        return !same;
    }

    const bool crushPieceTimelines_;
    std::map<int32_t, const ChuniNote*> byTimeline_;
    std::set<const ChuniNote*> roots_;
    std::set<const ChuniNote*> used_;
};

// Whatever the trees, every note read back stands in the tree and place it came from, the notes that do
// not come back are the ones counted, and so are the notes that come back changed.
TEST(RvcExportLoss, RandomTreesReadBackInPlaceAndTheCountsAreExact) {
    OddTreeGenerator generator(20260043);
    size_t leftOut = 0;
    size_t changed = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto chart = generator.Make();
        const bool crushPieceTimelines = round % 3 != 0;
        const Written written = Write(chart, round % 2 == 1, false, crushPieceTimelines);
        auto back = ReadRvc(written.text);
        ASSERT_EQ(FindNoteTreeViolation(*back), "");
        ASSERT_EQ(CountNotes(chart->notes) - CountNotes(back->notes), written.leftOut) << written.text;
        ReadBackJudge judge(*chart, crushPieceTimelines);
        const size_t changedBack = judge.Judge(*back);
        ASSERT_FALSE(HasFatalFailure()) << written.text << DumpNotes(*chart) << "\nread back:\n"
                                        << DumpNotes(*back);
        ASSERT_EQ(changedBack, written.changed) << written.text << DumpNotes(*chart);
        leftOut += written.leftOut;
        changed += written.changed;
    }
    // The generator makes both often.
    EXPECT_GT(leftOut, 3000u);
    EXPECT_GT(changed, 3000u);
}

} // namespace
