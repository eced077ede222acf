/*
 * Tests three proofread rules and their base filter: the note-width rule (code 6), the
 * overlapped-TAP rule (code 7) and the long-note order rule (code 19). Each test builds a small
 * chart or note tree with the `Note` and `Child` helpers, runs a rule's `Check` or its static
 * walk, and compares the reported notes, in order, with the expected ones. `Objects` turns a
 * finding list into note pointers and checks each finding's code on the way. The large cases check
 * that the overlap check scales and that the tree walks do not recurse through deep trees.
 */
#include "proofread/ChuniChartProofreadFilterInvalidLong.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"
#include "proofread/ChuniChartProofreadFilterOverlappedTap.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps the findings' order, so expected lists must follow it. A finding with the wrong code is
// flagged but still collected. Each finding's object is taken to be a `ChuniNote`.
std::vector<ChuniNote*> Objects(const ProofreadFindingList& findings, int32_t code) {
    std::vector<ChuniNote*> out;
    for (const auto& f : findings) {
        EXPECT_EQ(f.code, code);
        out.push_back(static_cast<ChuniNote*>(f.object.get()));
    }
    return out;
}

// Checks the base filter's defaults (placeholder name, regulation, id 0), then each rule's id and
// regulation flag; only the long-note rule is not a regulation.
TEST(ProofreadFilter, BaseAndRuleIdentity) {
    auto chart = ChuniChart::Create();
    ChuniChartProofreadFilter base(chart);
    EXPECT_EQ(base.GetName(), u"(Unknown filter)");
    EXPECT_TRUE(base.IsRegulation());
    EXPECT_EQ(base.GetId(), 0);

    std::vector<std::unique_ptr<ChuniChartProofreadFilter>> rules;
    rules.push_back(std::make_unique<ChuniChartProofreadFilterNoteWidthRivelka>(chart));
    rules.push_back(std::make_unique<ChuniChartProofreadFilterOverlappedTap>(chart));
    rules.push_back(std::make_unique<ChuniChartProofreadFilterInvalidLong>(chart));
    EXPECT_EQ(rules[0]->GetId(), 6);
    EXPECT_TRUE(rules[0]->IsRegulation());
    EXPECT_EQ(rules[1]->GetId(), 7);
    EXPECT_TRUE(rules[1]->IsRegulation());
    EXPECT_EQ(rules[2]->GetId(), 19);
    EXPECT_FALSE(rules[2]->IsRegulation());
    // An empty chart gives no findings; rules only append.
    ProofreadFindingList findings{{nullptr, 99}};
    for (auto& rule : rules) {
        rule->Check(findings);
    }
    EXPECT_EQ(findings.size(), 1u);
}

// Each kind and role pair is tried at widths 0 to 17. For example, SLIDE role 5 at width 5 gives
// one finding with code 6, and HOLD role 5 at width 5 gives none.
TEST(NoteWidthRivelka, HeadsAndEndsAtEveryDepth) {
    struct Case {
        int32_t kind;
        int32_t role;
        bool tested;
    };
    const Case cases[] = {
        {NoteKind::TAP, 0, true},       {NoteKind::ExTAP, 0, true},     {NoteKind::FLICK, 0, true},
        {NoteKind::DAMAGE, 0, true},    {NoteKind::HOLD, 1, true},      {NoteKind::HOLD, 5, false},
        {NoteKind::SLIDE, 1, true},     {NoteKind::SLIDE, 5, true},     {NoteKind::SLIDE, 2, false},
        {NoteKind::SLIDE, 3, false},    {NoteKind::SLIDE, 4, false},    {NoteKind::AIR, 0, false},
        {NoteKind::AIRHOLD, 1, false},  {NoteKind::AIRHOLD, 5, false},  {NoteKind::AIRSLIDE, 1, false},
        {NoteKind::AIRSLIDE, 2, true},  {NoteKind::AIRSLIDE, 3, false}, {NoteKind::AIRSLIDE, 5, true},
        {NoteKind::AIRSLIDE, 6, true},  {NoteKind::AIRCRUSH, 1, true},  {NoteKind::AIRCRUSH, 5, true},
        {NoteKind::AIRCRUSH, 3, false}, {NoteKind::CLICK, 0, false},
    };
    for (const auto& c : cases) {
        for (int32_t width = 0; width <= 17; ++width) {
            // Put the note two levels down to show the walk reaches every depth.
            auto root = Note(NoteKind::TAP, 0, 0, 0, 4);
            auto middle = Child(root, Note(NoteKind::AIR, 0, 0, 0, 5));
            auto note = Child(middle, Note(c.kind, c.role, 0, 0, width));
            ProofreadFindingList findings;
            ChuniChartProofreadFilterNoteWidthRivelka::CheckNotes({root}, findings);
            // These widths never give a finding, for any kind; 0, 5, 7 and 9 to 15 do, and so does
            // 17.
            const bool allowed = width == 1 || width == 2 || width == 3 || width == 4 || width == 6 ||
                                 width == 8 || width == 16;
            const bool expected = c.tested && !allowed;
            // Asserts rather than expects, so the first mismatch stops the loop with the kind,
            // role and width in the message.
            ASSERT_EQ(findings.size(), expected ? 1u : 0u) << c.kind << "/" << c.role << " width " << width;
            if (expected) {
                EXPECT_EQ(findings[0].object, note);
                EXPECT_EQ(findings[0].code, 6);
            }
        }
    }
}

// The kinds are raw codes. Each case lists which notes, by their index in add order, must be
// reported; pairs whose lanes only touch, such as 0..3 and 4..7, give nothing.
TEST(OverlappedTap, LanesOverlapOnlyWhenTheyShareALane) {
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 4>> notes; // kind, tick, x, width
        std::vector<size_t> reported;              // indices, in root order
    };
    const std::vector<Case> cases = {
        {"side by side", {{1, 0, 0, 4}, {1, 0, 4, 4}}, {}},
        {"overlapping", {{1, 0, 0, 4}, {3, 0, 3, 2}}, {0, 1}},
        {"three mutually", {{1, 0, 0, 8}, {2, 0, 2, 8}, {4, 0, 4, 8}}, {0, 1, 2}},
        {"different ticks", {{1, 0, 0, 4}, {1, 1, 0, 4}}, {}},
        {"a chain: the middle one overlaps both", {{1, 0, 0, 4}, {1, 0, 3, 4}, {1, 0, 6, 4}}, {0, 1, 2}},
        {"only some of a tick", {{1, 0, 0, 2}, {1, 0, 8, 4}, {1, 0, 10, 1}, {1, 0, 14, 2}}, {1, 2}},
        {"a wide note covering a narrow one", {{1, 0, 0, 16}, {1, 0, 7, 1}}, {0, 1}},
        {"not tap-like", {{5, 0, 0, 4}, {11, 0, 0, 4}, {1, 0, 4, 4}}, {}},
        {"zero width inside another", {{1, 0, 5, 0}, {1, 0, 3, 5}}, {0, 1}},
        {"zero width at an edge", {{1, 0, 3, 0}, {1, 0, 3, 5}}, {}},
        {"huge values", {{1, 0, 2147483647, 2147483647}, {1, 0, 2147483640, 100}}, {0, 1}},
        {"same note values twice", {{1, 5, 1, 1}, {1, 5, 1, 1}}, {0, 1}},
    };
    for (const auto& c : cases) {
        auto chart = ChuniChart::Create();
        std::vector<ChuniNote*> notes;
        for (const auto& [kind, tick, x, width] : c.notes) {
            // A HOLD is given a begin role and an end 480 ticks later on the same lanes, so it is
            // a whole long note rather than a lone part.
            auto n = Note(kind, kind == NoteKind::HOLD ? 1 : 0, tick, x, width);
            if (kind == NoteKind::HOLD) {
                Child(n, Note(kind, 5, tick + 480, x, width));
            }
            chart->AddNote(n);
            notes.push_back(n.get());
        }
        ProofreadFindingList findings;
        ChuniChartProofreadFilterOverlappedTap(chart).Check(findings);
        std::vector<ChuniNote*> expected;
        for (size_t i : c.reported) {
            expected.push_back(notes[i]);
        }
        EXPECT_EQ(Objects(findings, 7), expected) << c.what;
    }
}

// A HOLD begin sits at tick 0, lanes 2 to 5. An ExTAP with exactly that tick, lane and width is
// excused when the header has EXLONG or a nonzero EXVER. Only the first such ExTAP is excused; a
// second stays a candidate for overlap.
TEST(OverlappedTap, ExTapOnALongNoteBeginIsExcusedWithExLong) {
    struct Case {
        const char* what;
        bool exLong;
        int32_t exVersion;
        std::vector<std::array<int32_t, 4>> notes; // kind, tick, x, width
        std::vector<size_t> reported;
    };
    constexpr int32_t Ex = NoteKind::ExTAP;
    constexpr int32_t Tap = NoteKind::TAP;
    // A HOLD begin at tick 0, lane 2, width 4 in every case. A TAP across the ExTAP's right half is
    // reported with it unless the ExTAP is excused.
    const std::vector<Case> cases = {
        {"exactly on the begin", true, 0, {{Ex, 0, 2, 4}, {Tap, 0, 4, 4}}, {}},
        {"by EXVER", false, 1, {{Ex, 0, 2, 4}, {Tap, 0, 4, 4}}, {}},
        {"neither EXLONG nor EXVER", false, 0, {{Ex, 0, 2, 4}, {Tap, 0, 4, 4}}, {0, 1}},
        {"one lane off", true, 0, {{Ex, 0, 3, 4}, {Tap, 0, 5, 4}}, {0, 1}},
        {"one lane narrower", true, 0, {{Ex, 0, 2, 3}, {Tap, 0, 4, 4}}, {0, 1}},
        {"two on one begin: the second stays a candidate",
         true,
         0,
         {{Ex, 0, 2, 4}, {Ex, 0, 2, 4}, {Ex, 0, 3, 4}},
         {1, 2}},
        {"without EXLONG both report each other", false, 0, {{Ex, 0, 2, 4}, {Ex, 0, 2, 4}}, {0, 1}},
        {"one tick off overlaps the other", true, 0, {{Ex, 0, 2, 4}, {Ex, 1, 2, 4}, {Ex, 1, 2, 4}}, {1, 2}},
    };
    for (const auto& c : cases) {
        auto chart = ChuniChart::Create();
        // Both header flags are set per case, since either one alone turns on the excuse.
        chart->header.exLong = c.exLong;
        chart->header.exVersion = c.exVersion;
        auto hold = Note(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        Child(hold, Note(NoteKind::HOLD, LongAttribute::EN, 480, 2, 4));
        chart->AddNote(hold);
        std::vector<ChuniNote*> notes;
        for (const auto& [kind, tick, x, width] : c.notes) {
            auto n = Note(kind, 0, tick, x, width);
            chart->AddNote(n);
            notes.push_back(n.get());
        }
        // Ids are renumbered after all notes are added and before the check runs.
        chart->RenumberIds();
        ProofreadFindingList findings;
        ChuniChartProofreadFilterOverlappedTap(chart).Check(findings);
        std::vector<ChuniNote*> expected;
        for (size_t i : c.reported) {
            expected.push_back(notes[i]);
        }
        EXPECT_EQ(Objects(findings, 7), expected) << c.what;
    }
}

TEST(OverlappedTap, ManyNotesAtOneTick) {
    // 20000 notes at one tick side by side, then one across all: only a near-linear check finishes
    // quickly, and exactly the wide note and the notes it covers are reported.
    auto chart = ChuniChart::Create();
    for (int32_t i = 0; i < 20000; ++i) {
        chart->AddNote(Note(NoteKind::TAP, 0, 0, i, 1));
    }
    chart->AddNote(Note(NoteKind::TAP, 0, 0, 100, 50));
    ProofreadFindingList findings;
    ChuniChartProofreadFilterOverlappedTap(chart).Check(findings);
    // 51 is the wide note plus the fifty width-1 notes at lanes 100 to 149 that it covers.
    // Neighbouring width-1 notes only touch, so they report nothing.
    EXPECT_EQ(findings.size(), 51u);
}

// Expected reports, in tree order: the HOLD end on its begin's tick, the AIR-SLIDE point on its
// begin's tick, the SLIDE point sharing 240 with the one before, and the code-12 child on its
// parent TAP's tick 100.
TEST(InvalidLong, PartsMustFollowEachOther) {
    auto chart = ChuniChart::Create();
    // A HOLD whose end lies on its begin's tick.
    auto hold = Note(NoteKind::HOLD, LongAttribute::BG, 960);
    auto holdEnd = Child(hold, Note(NoteKind::HOLD, LongAttribute::EN, 960));
    // An AIR on that end is never tested; an AIR-SLIDE on it whose first point has the begin's tick is.
    auto air = Child(holdEnd, Note(NoteKind::AIR, 0, 0));
    auto airSlide = Child(air, Note(NoteKind::AIRSLIDE, LongAttribute::BG, 0));
    auto point = Child(airSlide, Note(NoteKind::AIRSLIDE, LongAttribute::ST, 0));
    Child(airSlide, Note(NoteKind::AIRSLIDE, LongAttribute::EX, 480));
    chart->AddNote(hold);
    // A well-formed SLIDE, and a SLIDE whose second and third points share a tick.
    auto slide = Note(NoteKind::SLIDE, LongAttribute::BG, 0);
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::ST, 240));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::EN, 480));
    chart->AddNote(slide);
    auto twin = Note(NoteKind::SLIDE, LongAttribute::BG, 0);
    Child(twin, Note(NoteKind::SLIDE, LongAttribute::ST, 240));
    auto second = Child(twin, Note(NoteKind::SLIDE, LongAttribute::LC, 240));
    Child(twin, Note(NoteKind::SLIDE, LongAttribute::EN, 480));
    chart->AddNote(twin);
    // The legacy kind code 12 counts as a part; an AIR-CRUSH begin below a note does not.
    auto tap = Note(NoteKind::TAP, 0, 100);
    auto legacy = Child(tap, Note(12, 0, 100));
    // This child is at tick 50, before its parent's 100, and gives no finding, because an
    // AIR-CRUSH begin is not treated as a part.
    Child(tap, Note(NoteKind::AIRCRUSH, LongAttribute::BG, 50));
    chart->AddNote(tap);

    ProofreadFindingList findings;
    ChuniChartProofreadFilterInvalidLong(chart).Check(findings);
    const std::vector<ChuniNote*> expected = {holdEnd.get(), point.get(), second.get(), legacy.get()};
    EXPECT_EQ(Objects(findings, 19), expected);

    // The step on its own, with a given start tick.
    ProofreadFindingList direct;
    // With a start tick of 240, the first child at 240 no longer follows it and is reported; the
    // end at 480 does follow it.
    ChuniChartProofreadFilterInvalidLong::CheckChildren(slide->children, 240, direct);
    EXPECT_EQ(Objects(direct, 19), std::vector<ChuniNote*>{slide->children[0].get()});
}

// A chain of 200000 nested AIR-HOLD points, each at tick 1, below a root at tick 0. Both walks
// must get through this depth.
TEST(InvalidLong, DeepTreesDoNotExhaustTheStack) {
    auto root = Note(NoteKind::TAP, 0, 0);
    auto current = root;
    for (int i = 0; i < 200000; ++i) {
        current = Child(current, Note(NoteKind::AIRHOLD, LongAttribute::ST, 1));
    }
    ProofreadFindingList findings;
    ChuniChartProofreadFilterInvalidLong::CheckChildren(root->children, 0, findings);
    ChuniChartProofreadFilterNoteWidthRivelka::CheckNotes({root}, findings);
    // Each part's previous tick is its parent's, 1 after the first: all but the first are reported.
    EXPECT_EQ(findings.size(), 199999u);
}

} // namespace
