// What the simulator chart text cannot carry: the writer leaves out every note that reading the text back
// would not give back in its own tree or on a note at the same tick and lanes, counts those notes, and
// counts apart the notes that come back with a value the format cannot keep or on a note that is not like
// their own.

#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/ChartTextDump.h"
#include "tests/chart/RvcExportLossSupport.h"

#include "chart/NoteKinds.h"
#include "chart/RvcRecordPlanner.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace chart_text_test;
using namespace rvc_loss_test;
namespace LA = LongAttribute;

// Hangs an AIR under `carrier` at the carrier's tick, x and width, so it lies on the carrier's
// lanes. It returns the AIR so that calls can nest: Air(Air(tap)) stands a second AIR on the
// first, and AirLong(Air(...)) stands a long note on it. Cases that want the AIR elsewhere change
// its x or timeline on the returned note afterwards.
ChuniNotePtr Air(const ChuniNotePtr& carrier, int32_t direction = NoteDirection::U) {
    auto air = Child(carrier, Note(NoteKind::AIR, LA::N, carrier->tick, carrier->x, carrier->width));
    // Set after construction because the Note call above passes no direction; every AIR gets U
    // unless the caller names another.
    air->direction = direction;
    return air;
}

// An AIR-HOLD (or AIR-SLIDE) standing on `air`, ending `length` ticks later.
ChuniNotePtr AirLong(const ChuniNotePtr& air, int32_t kind, int32_t length, int32_t height = 80) {
    // Begin and end both copy the AIR's x and width and share one `height`; only the end's tick
    // moves. For example, an AIR at tick 960 with length 480 gives AHOLD.BG@960 and AHOLD.EN@1440,
    // as one expected read-back shows.
    auto begin = Child(air, Note(kind, LA::BG, air->tick, air->x, air->width, height));
    // The end hangs under the begin, not under the AIR, so the AIR carries a single begin whose
    // only child is the end.
    Child(begin, Note(kind, LA::EN, air->tick + length, air->x, air->width, height));
    // Returning the begin lets a case hang more pieces on it, as the straight AIR-SLIDE case does
    // with an LC at tick 480.
    return begin;
}

// Adds a root note to the chart and returns it.
ChuniNotePtr Root(ChuniChart& chart, ChuniNotePtr note) {
    // Lets a build add a note and keep working on it in one expression, such as Air(Root(c,
    // Note(...))).
    chart.AddNote(note);
    // The same pointer that was added is returned, so changes made through it afterwards show in
    // the chart.
    return note;
}

// Builds a two-piece long note, a begin at `tick` and one end at `end` on the same lanes, and adds
// the begin as a root. The end is the begin's children[0], which the cases use to stand AIRs on
// it. Nothing checks that `end` comes after `tick`: the "piece before its begin" case passes 480
// and 0.
ChuniNotePtr Long(ChuniChart& chart, int32_t kind, int32_t tick, int32_t end, int32_t x = 0,
                  int32_t width = 4) {
    auto begin = Note(kind, LA::BG, tick, x, width);
    Child(begin, Note(kind, LA::EN, end, x, width));
    chart.AddNote(begin);
    return begin;
}

// Puts `note` and everything below it on `timeline`.
ChuniNotePtr OnTimeline(const ChuniNotePtr& note, int32_t timeline) {
    // Only the notes below `note` at the time of the call take the timeline. Cases therefore call
    // this after the whole tree is built, as the DAMAGE case does after AirLong so that its
    // AIR-HOLD also reads back on tl2.
    note->timeline = timeline;
    // Descendants are walked through `children` only, so a note added to the chart on its own is
    // untouched even when it sits at the same place.
    ForEachNoteRecursive(note->children, [timeline](const ChuniNotePtr& n) { n->timeline = timeline; });
    return note;
}

// One row of the table below: `build` fills an empty chart, and the other fields hold what writing
// and reading back must give.
struct LossCase {
    // Given to SCOPED_TRACE, so a failure names its case.
    const char* name;
    std::function<void(ChuniChart&)> build;
    // The notes as the text reads back, one tree a line.
    const char* readBack;
    // Checked twice: against the exporter's own count and against how many fewer notes the
    // read-back chart holds than the built one.
    size_t leftOut;
    // Notes that read back, though with another value or on another carrier. They still exist
    // after reading, so they never enter the note-count difference.
    size_t changed;
    // Passed through to Write. Only the straight AIR-SLIDE case sets it.
    bool convertStraightAirSlide = false;
    // The note section of the text, where it matters: each record right after the one of the note it
    // stands on, as the simulator reads it.
    const char* notes = nullptr;
};

// Each odd tree: what reads back, how many notes do not come back, how many come back changed.
TEST(RvcExportLoss, OddTreesReadBackInTheirOwnTreeOrAreCounted) {
    // Each row's counts can be checked by hand. In the 62-AIR chain there are 63 notes and the
    // read-back keeps the TAP and one AIR, so 61 are left out.
    const LossCase cases[] = {
        {"a root AIR-HOLD without an AIR below it, after a HOLD (its end would join the HOLD)",
         [](ChuniChart& c) {
             // The AIR-HOLD stands on nothing, so its begin and end are the two notes left out and
             // the HOLD alone reads back.
             Long(c, NoteKind::HOLD, 0, 480);
             Long(c, NoteKind::AIRHOLD, 1920, 3840);
         },
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}", 2, 0},
        {"62 AIRs chained under one TAP (an AIR record after an AIR is dropped)",
         [](ChuniChart& c) {
             // `at` walks down the chain: each pass stands a new AIR on the one made before,
             // giving 62 nested AIRs under the TAP.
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
             // The AIR goes under the TAP before the TAP is in the chart; Air needs only the note,
             // not the chart.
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
             // Both the TAP at tick -100 and its D AIR are left out, which makes the 2. The TAP at
             // x 2, width 2 reads back unchanged.
             Air(Root(c, Note(NoteKind::TAP, LA::N, -100)), NoteDirection::D);
             c.AddNote(Note(NoteKind::TAP, LA::N, 0, 2, 2));
         },
         "TAP@0:2,2", 2, 0},
        {"two AIRs on one TAP (an AIR record after an AIR is dropped)",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             // The first AIR, D, is the one that reads back. The UL AIR after it is the single
             // note left out.
             Air(tap, NoteDirection::D);
             Air(tap, NoteDirection::UL);
         },
         "TAP@0:0,4 {AIR@0:0,4<D}", 1, 0},
        {"an AIR on other lanes than its TAP, then one on its lanes",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             // Moving x after Air copied the TAP's lanes takes this AIR off the TAP, so it is left
             // out, and the UL AIR on the TAP's lanes is kept.
             Air(tap, NoteDirection::D)->x = 8;
             Air(tap, NoteDirection::UL);
         },
         "TAP@0:0,4 {AIR@0:0,4<UL}", 1, 0},
        {"an AIR on the second of two TAPs at one place, on another timeline: it stands on the first",
         [](ChuniChart& c) {
             c.AddNote(Note(NoteKind::TAP, LA::N, 0));
             auto second = Note(NoteKind::TAP, LA::N, 0);
             second->timeline = 1;
             // The AIR shares its TAP's timeline, yet it reads back on the first TAP, tl0, which
             // is counted as one changed note.
             Air(second)->timeline = 1;
             c.AddNote(second);
         },
         "TAP@0:0,4 {AIR@0:0,4<U tl1}\nTAP@0:0,4 tl1", 0, 1, false,
         "#0'0:t04\n@USETIL\t1\n#0'0:t04\n#0'0:a04UCN\n"},
        {"an AIR on the end of a HOLD whose twin end stands on another timeline: it stands on the twin",
         [](ChuniChart& c) {
             // Both HOLDs end at tick 960 on x 4. The first lies wholly on timeline 1, so the AIR
             // on the second's end reads back on the first's end, giving one changed note.
             OnTimeline(Long(c, NoteKind::HOLD, 0, 960, 4), 1);
             Air(Long(c, NoteKind::HOLD, 480, 960, 4)->children[0]);
         },
         "HOLD.BG@0:4,4 tl1 {HOLD.EN@960:4,4 tl1 {AIR@960:4,4<U}}\nHOLD.BG@480:4,4 {HOLD.EN@960:4,4}", 0, 1,
         false, "@USETIL\t1\n#0'0:h44\n#960>s\n@USETIL\t0\n#0'480:h44\n#480>s\n#0'960:a44UCN\n"},
        {"the same with an AIR-HOLD on the AIR",
         [](ChuniChart& c) {
             OnTimeline(Long(c, NoteKind::HOLD, 0, 960, 4), 1);
             // The AIR-HOLD runs 480 ticks from the end at 960, so it ends at 1440.
             AirLong(Air(Long(c, NoteKind::HOLD, 480, 960, 4)->children[0]), NoteKind::AIRHOLD, 480);
         },
         "HOLD.BG@0:4,4 tl1 {HOLD.EN@960:4,4 tl1 {AIR@960:4,4<U {AHOLD.BG@960:4,4 {AHOLD.EN@1440:4,4}}}}\n"
         "HOLD.BG@480:4,4 {HOLD.EN@960:4,4}",
         0, 1, false, "@USETIL\t1\n#0'0:h44\n#960>s\n@USETIL\t0\n#0'480:h44\n#480>s\n#0'960:H44N\n#480>s\n"},
        {"the same with an AIR-SLIDE on the AIR, the SLIDE's twin end on another timeline too",
         [](ChuniChart& c) {
             // Three SLIDEs end at 960 on x 4: on timeline 2, 0 and 3. The AIR on the middle one's
             // end reads back on the timeline 2 SLIDE.
             OnTimeline(Long(c, NoteKind::SLIDE, 0, 960, 4), 2);
             auto slide = Long(c, NoteKind::SLIDE, 480, 960, 4);
             OnTimeline(Long(c, NoteKind::SLIDE, 0, 960, 4), 3);
             // Height 120 is passed explicitly; the AirLong default is 80.
             AirLong(Air(slide->children[0]), NoteKind::AIRSLIDE, 480, 120);
         },
         "SLIDE.BG@0:4,4 tl2 {SLIDE.EN@960:4,4 tl2 {AIR@960:4,4<U {ASLIDE.BG@960:4,4^120 "
         "{ASLIDE.EN@1440:4,4^120}}}}\nSLIDE.BG@480:4,4 {SLIDE.EN@960:4,4}\n"
         "SLIDE.BG@0:4,4 tl3 {SLIDE.EN@960:4,4 tl3}",
         0, 1, false,
         "@USETIL\t2\n#0'0:s44\n#960>s44\n@USETIL\t0\n#0'480:s44\n#480>s44\n#0'960:S443CN\n#480>s443C\n"
         "@USETIL\t3\n#0'0:s44\n#960>s44\n"},
        {"AIRs on the ends of three HOLD twins of three timelines, on the last two",
         [](ChuniChart& c) {
             OnTimeline(Long(c, NoteKind::HOLD, 0, 960, 4), 1);
             // The second HOLD and its D AIR share timeline 2. The third HOLD stays on 0 with its
             // UL AIR on 3. Both AIRs shift one HOLD earlier, giving two changed notes.
             auto second = OnTimeline(Long(c, NoteKind::HOLD, 480, 960, 4), 2);
             Air(second->children[0], NoteDirection::D)->timeline = 2;
             Air(Long(c, NoteKind::HOLD, 0, 960, 4)->children[0], NoteDirection::UL)->timeline = 3;
         },
         "HOLD.BG@0:4,4 tl1 {HOLD.EN@960:4,4 tl1 {AIR@960:4,4<D tl2}}\n"
         "HOLD.BG@480:4,4 tl2 {HOLD.EN@960:4,4 tl2 {AIR@960:4,4<UL tl3}}\nHOLD.BG@0:4,4 {HOLD.EN@960:4,4}",
         0, 2, false,
         "@USETIL\t1\n#0'0:h44\n#960>s\n@USETIL\t2\n#0'480:h44\n#480>s\n#0'960:a44DCN\n@USETIL\t0\n"
         "#0'0:h44\n#960>s\n@USETIL\t3\n#0'960:a44ULN\n"},
        {"AIRs on both of two TAPs at one place",
         [](ChuniChart& c) {
             for (int i = 0; i < 2; ++i) {
                 auto tap = Note(NoteKind::TAP, LA::N, 0);
                 // Each TAP gets its own AIR, so every TAP at the place carries one and nothing
                 // moves: 0 and 0.
                 Air(tap, i == 0 ? NoteDirection::D : NoteDirection::UL);
                 c.AddNote(tap);
             }
         },
         "TAP@0:0,4 {AIR@0:0,4<D}\nTAP@0:0,4 {AIR@0:0,4<UL}", 0, 0},
        {"two HOLDs ending at one place, the second with an AIR: it stands on the other HOLD",
         [](ChuniChart& c) {
             Long(c, NoteKind::HOLD, 0, 960);
             // The first HOLD's end at 960 takes the AIR, one changed note.
             Air(Long(c, NoteKind::HOLD, 480, 960)->children[0]);
         },
         "HOLD.BG@0:0,4 {HOLD.EN@960:0,4 {AIR@960:0,4<U}}\nHOLD.BG@480:0,4 {HOLD.EN@960:0,4}", 0, 1},
        {"an AIR on a HOLD's relay point, where another HOLD ends",
         [](ChuniChart& c) {
             Long(c, NoteKind::HOLD, 0, 480);
             auto hold = Long(c, NoteKind::HOLD, 0, 960);
             // The ST relay at 480 is hung after the end. Read back, the second HOLD keeps only
             // its begin and end, so the ST and its AIR are the two left out.
             Air(Child(hold, Note(NoteKind::HOLD, LA::ST, 480)));
         },
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}\nHOLD.BG@0:0,4 {HOLD.EN@960:0,4}", 2, 0},
        {"an AIR-HOLD after an AIR-SLIDE at one place: the two swap their AIRs",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
             // Read back, the DAMAGE's AIR carries the AIR-SLIDE and the TAP's the AIR-HOLD; both
             // long notes count as changed.
             AirLong(Air(Root(c, Note(NoteKind::DAMAGE, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\n"
         "DAMAGE@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}",
         0, 2},
        {"a TAP and an ExTAP at one place, an AIR-SLIDE on the TAP's AIR, an AIR-HOLD on the ExTAP's",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 480))), NoteKind::AIRSLIDE, 480, 120);
             AirLong(Air(Root(c, Note(NoteKind::ExTAP, LA::N, 480))), NoteKind::AIRHOLD, 960);
         },
         "TAP@480:0,4 {AIR@480:0,4<U {AHOLD.BG@480:0,4 {AHOLD.EN@1440:0,4}}}\n"
         "ExTAP@480:0,4<U {AIR@480:0,4<U {ASLIDE.BG@480:0,4^120 {ASLIDE.EN@960:0,4^120}}}",
         0, 2},
        {"the same on two equal TAPs, the first AIR inverted: the AIR-HOLD and the AIR-SLIDE change AIRs",
         [](ChuniChart& c) {
             auto inverted = Air(Root(c, Note(NoteKind::TAP, LA::N, 0)));
             // The flag is set before AirLong. Read back it shows on the first AIR and on the
             // moved AIR-SLIDE begin.
             inverted->extraFlag = NoteExtraFlag::IV;
             AirLong(inverted, NoteKind::AIRSLIDE, 480, 120);
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U!1 {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\n"
         "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120!1 {ASLIDE.EN@480:0,4^120}}}",
         0, 2},
        {"the same on two equal TAPs: nothing reads back otherwise",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
             // The long notes swap here too, but on two equal TAPs the trees read back equal, so
             // nothing counts as changed.
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\n"
         "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}",
         0, 0},
        {"an AIR-HOLD that moves an AIR-SLIDE onto an AIR of another timeline",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
             // The middle TAP's AIR alone is on timeline 1. Only the AIR-SLIDE moves, onto that
             // AIR, one changed note.
             Air(Root(c, Note(NoteKind::TAP, LA::N, 0)))->timeline = 1;
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\n"
         "TAP@0:0,4 {AIR@0:0,4<U tl1 {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}\nTAP@0:0,4 {AIR@0:0,4<U}",
         0, 1, false,
         "#0'0:t04\n#0'0:S043CN\n#480>s043C\n#0'0:t04\n@USETIL\t1\n#0'0:a04UCN\n@USETIL\t0\n#0'0:t04\n"
         "#0'0:H04N\n#960>s\n"},
        {"an AIR-HOLD on another timeline than the AIR-SLIDE's AIR it takes",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
             auto damage = Root(c, Note(NoteKind::DAMAGE, LA::N, 0));
             AirLong(Air(damage), NoteKind::AIRHOLD, 960);
             // Called after AirLong, so the DAMAGE, its AIR and the AIR-HOLD all take timeline 2.
             OnTimeline(damage, 2);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 tl2 {AHOLD.EN@960:0,4 tl2}}}\n"
         "DAMAGE@0:0,4 tl2 {AIR@0:0,4<U tl2 {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}",
         0, 2, false, "#0'0:t04\n#0'0:S043CN\n#480>s043C\n@USETIL\t2\n#0'0:d04\n#0'0:H04N\n#960>s\n"},
        {"two equal TAPs, an AIR on the second: it stands on the first",
         [](ChuniChart& c) {
             c.AddNote(Note(NoteKind::TAP, LA::N, 480));
             // The AIR moves to the first TAP, but the two TAPs are equal, so no note counts as
             // changed.
             Air(Root(c, Note(NoteKind::TAP, LA::N, 480)));
         },
         "TAP@480:0,4 {AIR@480:0,4<U}\nTAP@480:0,4", 0, 0},
        {"three equal TAPs, AIRs on the last two",
         [](ChuniChart& c) {
             c.AddNote(Note(NoteKind::TAP, LA::N, 0));
             Air(Root(c, Note(NoteKind::TAP, LA::N, 0)), NoteDirection::D);
             Air(Root(c, Note(NoteKind::TAP, LA::N, 0)), NoteDirection::UL);
         },
         "TAP@0:0,4 {AIR@0:0,4<D}\nTAP@0:0,4 {AIR@0:0,4<UL}\nTAP@0:0,4", 0, 0},
        {"two ExTAPs at one place with other directions, an AIR on the second",
         [](ChuniChart& c) {
             Root(c, Note(NoteKind::ExTAP, LA::N, 0))->direction = NoteDirection::D;
             // The second ExTAP keeps its default direction, unlike the first's D. The AIR reading
             // back on the first is therefore counted as changed.
             Air(Root(c, Note(NoteKind::ExTAP, LA::N, 0)));
         },
         "ExTAP@0:0,4<D {AIR@0:0,4<U}\nExTAP@0:0,4<U", 0, 1},
        {"an AIR-CRUSH and two equal HOLDs at one place, an AIR on the second HOLD",
         [](ChuniChart& c) {
             Long(c, NoteKind::AIRCRUSH, 0, 480);
             Long(c, NoteKind::HOLD, 0, 480);
             // The AIR moves from the second HOLD to the first. The HOLDs are equal, so the count
             // stays 0.
             Air(Long(c, NoteKind::HOLD, 0, 480)->children[0]);
         },
         "CRUSH.BG@0:0,4 {CRUSH.EN@480:0,4}\nHOLD.BG@0:0,4 {HOLD.EN@480:0,4 {AIR@480:0,4<U}}\n"
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}",
         0, 0},
        {"two SLIDEs from one place to one place by other ways, an AIR on the second",
         [](ChuniChart& c) {
             // The ST is hung after the end, yet the read-back lists it first. The two SLIDEs
             // differ in that ST, so the AIR moving to the first SLIDE is one changed note.
             Child(Long(c, NoteKind::SLIDE, 0, 960), Note(NoteKind::SLIDE, LA::ST, 480, 4));
             Air(Long(c, NoteKind::SLIDE, 0, 960)->children[0]);
         },
         "SLIDE.BG@0:0,4 {SLIDE.ST@480:4,4; SLIDE.EN@960:0,4 {AIR@960:0,4<U}}\n"
         "SLIDE.BG@0:0,4 {SLIDE.EN@960:0,4}",
         0, 1},
        {"an AIR-SLIDE after an AIR-HOLD at one place",
         [](ChuniChart& c) {
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRHOLD, 960);
             // In this order the long notes keep their own AIRs: 0 and 0.
             AirLong(Air(Root(c, Note(NoteKind::DAMAGE, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\n"
         "DAMAGE@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120 {ASLIDE.EN@480:0,4^120}}}",
         0, 0},
        {"an AIR-HOLD where an upward AIR of another tree stands: it stands on that AIR",
         [](ChuniChart& c) {
             Air(Root(c, Note(NoteKind::TAP, LA::N, 0)));
             // The AIR-HOLD moves from the FLICK's AIR to the TAP's upward AIR, one changed note.
             AirLong(Air(Root(c, Note(NoteKind::FLICK, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\nFLICK@0:0,4<A {AIR@0:0,4<U}", 0, 1},
        {"an AIR-HOLD where an upward AIR of another timeline stands: it stands on that AIR",
         [](ChuniChart& c) {
             Air(Root(c, Note(NoteKind::TAP, LA::N, 0)))->timeline = 1;
             AirLong(Air(Root(c, Note(NoteKind::FLICK, LA::N, 0))), NoteKind::AIRHOLD, 960);
         },
         "TAP@0:0,4 {AIR@0:0,4<U tl1 {AHOLD.BG@0:0,4 {AHOLD.EN@960:0,4}}}\nFLICK@0:0,4<A {AIR@0:0,4<U}", 0, 1,
         false, "#0'0:t04\n@USETIL\t1\n#0'0:a04UCN\n@USETIL\t0\n#0'0:f04A\n#0'0:H04N\n#960>s\n"},
        {"an AIR-HOLD straight on a TAP (its record would make an AIR)",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             // With no AIR between the TAP and the AIR-HOLD, both AIR-HOLD notes are left out.
             AirLong(tap, NoteKind::AIRHOLD, 480);
         },
         "TAP@0:0,4", 2, 0},
        {"AIR-SLIDE heights past the two digits",
         [](ChuniChart& c) {
             // Height 2000 reads back as 1280 on begin and end alike, two changed notes.
             AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 2000);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^1280 {ASLIDE.EN@480:0,4^1280}}}", 0, 2},
        {"lanes past the digit, on a TAP and its AIR",
         [](ChuniChart& c) { Air(Root(c, Note(NoteKind::TAP, LA::N, 0, 40, 2))); },
         "TAP@0:35,2 {AIR@0:35,2<U}", 0, 2},
        {"AIR-CRUSH colours: 9 has no character, nor has 40",
         [](ChuniChart& c) {
             Long(c, NoteKind::AIRCRUSH, 0, 480)->crushColour = 9;
             // Neither colour shows in the dump, and the expected count of changed notes is one.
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
             // The second end at 960, on x 8, is the one note left out.
             Child(Long(c, NoteKind::SLIDE, 0, 960), Note(NoteKind::SLIDE, LA::EN, 960, 8));
         },
         "SLIDE.BG@0:0,4 {SLIDE.EN@960:0,4}", 1, 0},
        {"a SLIDE whose only piece has no record",
         [](ChuniChart& c) { Long(c, NoteKind::SLIDE, 0, 960)->children[0]->longAttribute = LA::EX; }, "", 2,
         0},
        {"a piece before its begin", [](ChuniChart& c) { Long(c, NoteKind::HOLD, 480, 0); }, "", 2, 0},
        {"a TAP and an AIR below an AIR-CRUSH begin, an AIR on its end",
         [](ChuniChart& c) {
             // Below the crush begin hang its end, a TAP at 480 and an AIR, with one more AIR on
             // the last child. The TAP and both AIRs are the three left out.
             auto crush = Long(c, NoteKind::AIRCRUSH, 0, 960);
             Child(crush, Note(NoteKind::TAP, LA::N, 480));
             Air(crush);
             Air(crush->children.back());
         },
         "CRUSH.BG@0:0,4 {CRUSH.EN@960:0,4}", 3, 0},
        {"an AIR-CRUSH without a piece, and one of the older files' kind",
         [](ChuniChart& c) {
             // The pieceless begin is 1 left out; the older kind's begin, end and AIR are 3 more,
             // 4 in all, and nothing reads back.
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
             // The pieces are hung out of tick order, yet read back sorted. All three inner pieces
             // come back as LC, and one note counts as changed.
             Child(crush, Note(NoteKind::AIRCRUSH, LA::EN, 1440));
         },
         "CRUSH.BG@0:0,4 {CRUSH.LC@480:0,4; CRUSH.LC@960:0,4; CRUSH.LC@1440:0,4; CRUSH.EN@1920:0,4}", 0, 1},
        {"an AIR on another timeline than its AIR-HOLD",
         [](ChuniChart& c) {
             auto air = Air(Root(c, Note(NoteKind::TAP, LA::N, 0)));
             air->timeline = 2;
             // Read back, the AIR loses its timeline 2 and joins the AIR-HOLD's, one changed note.
             AirLong(air, NoteKind::AIRHOLD, 480);
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.EN@480:0,4}}}", 0, 1},
        {"an AIR whose AIR-HOLD stands elsewhere is written alone",
         [](ChuniChart& c) {
             auto air = Air(Root(c, Note(NoteKind::TAP, LA::N, 0)), NoteDirection::DL);
             auto begin = Child(air, Note(NoteKind::AIRHOLD, LA::BG, 0, 8, 4));
             // The AIR-HOLD lies on x 8 while its AIR lies on x 0; its begin and end are the two
             // left out.
             Child(begin, Note(NoteKind::AIRHOLD, LA::EN, 480, 8, 4));
         },
         "TAP@0:0,4 {AIR@0:0,4<DL}", 2, 0},
        {"a straight AIR-SLIDE written as an AIR-HOLD: its relay without a note gets one",
         [](ChuniChart& c) {
             auto begin = AirLong(Air(Root(c, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 960);
             // Read back, the LC at 480 becomes an AHOLD ST, counted as the one changed note.
             Child(begin, Note(NoteKind::AIRSLIDE, LA::LC, 480));
         },
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD.ST@480:0,4; AHOLD.EN@960:0,4}}}", 0, 1, true},
        {"CLICK and notes of no kind standing on a TAP",
         [](ChuniChart& c) {
             auto tap = Root(c, Note(NoteKind::TAP, LA::N, 0));
             Child(tap, Note(NoteKind::CLICK, LA::N, 0));
             Child(tap, Note(0, LA::N, 0));
             // The CLICK and the kind-0 note on the TAP are the two left out. The root CLICK at x
             // 3, width 3 reads back at 0,1.
             c.AddNote(Note(NoteKind::CLICK, LA::N, 480, 3, 3));
         },
         "TAP@0:0,4\nCLICK@480:0,1", 2, 0},
    };
    // Every case builds a fresh chart and is checked for both text styles, so the counts and the
    // read-back must not depend on `pretty`.
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = ChuniChart::Create();
        c.build(*chart);
        // Counted once and used for both writes.
        const size_t notes = CountNotes(chart->notes);
        for (const bool pretty : {false, true}) {
            const Written written = Write(chart, pretty, c.convertStraightAirSlide);
            auto back = ReadRvc(written.text);
            // The read-back chart must draw no report from FindNoteTreeViolation, whatever the
            // exporter dropped.
            EXPECT_EQ(FindNoteTreeViolation(*back), "");
            EXPECT_EQ(DumpNotes(*back), c.readBack) << written.text;
            EXPECT_EQ(written.leftOut, c.leftOut);
            // What the exporter reports as left out must equal what actually disappears. Changed
            // notes still read back, so they are not part of this difference.
            EXPECT_EQ(notes - CountNotes(back->notes), written.leftOut);
            EXPECT_EQ(written.changed, c.changed);
            // Only the compact text is compared, since the expected note sections are written
            // without the pretty layout.
            if (c.notes != nullptr && !pretty) {
                // "@ENDHEAD\n\n" is 10 characters, so the substring starts at the first record of
                // the note section.
                EXPECT_EQ(written.text.substr(written.text.find("@ENDHEAD\n\n") + 10), c.notes);
            }
        }
    }
}

// An AIR-HOLD moves every AIR-SLIDE of its place that stands on an AIR after it on to the next AIR, up to
// a bound that keeps the writing linear; past it the AIR-HOLD is left out and its AIR written alone.
TEST(RvcExportLoss, AnAirHoldMovesAtMostSoManyAirSlides) {
    // Both sides of the limit are tried: exactly the bound, and one past it.
    const uint32_t bound = RvcRecordPlanner::kMaxAirSlidesMoved;
    for (const uint32_t slides : {bound, bound + 1}) {
        SCOPED_TRACE(slides);
        auto chart = ChuniChart::Create();
        for (uint32_t i = 0; i < slides; ++i) {
            // Each AIR-SLIDE stands on the AIR of its own TAP at tick 0, all ahead of the
            // AIR-HOLD's TAP.
            AirLong(Air(Root(*chart, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRSLIDE, 480, 120);
        }
        // The AIR-HOLD comes last, so every AIR-SLIDE at the place stands on an AIR before it.
        AirLong(Air(Root(*chart, Note(NoteKind::TAP, LA::N, 0))), NoteKind::AIRHOLD, 960);
        const Written written = Write(chart);
        auto back = ReadRvc(written.text);
        EXPECT_EQ(FindNoteTreeViolation(*back), "");
        // Past the bound, the AIR-HOLD's begin and end are the two notes left out.
        EXPECT_EQ(written.leftOut, slides > bound ? 2u : 0u);
        EXPECT_EQ(CountNotes(chart->notes) - CountNotes(back->notes), written.leftOut);
        EXPECT_EQ(written.changed, 0u);
        // Read back, the first TAP's AIR carries the AIR-HOLD where it is written.
        ASSERT_FALSE(back->notes.empty());
        // Both expected prefixes are 45 characters long. At the bound, the first TAP's AIR carries
        // the AIR-HOLD; one past it, the AIR-HOLD is gone and that AIR keeps an AIR-SLIDE.
        EXPECT_EQ(DumpNotes(*back).substr(0, 45), slides > bound
                                                      ? "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4^120 {"
                                                      : "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4 {AHOLD");
    }
}

} // namespace
