// Every proofreading rule against small charts built in memory: each case names its notes and lists the
// (note, code) findings one rule must give, in the order the rule meets them. Every run also checks that
// the rule left the chart as it was.

#include "chart/ChuniChartTvxc.h"
#include "proofread/ProofreadRuleFactory.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/ChartTextDump.h"
#include "tests/editor/ChartDump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A chart in memory with names for the notes a case talks about.
struct Scene {
    // Each Scene starts from a fresh empty chart, so cases never see each other's notes.
    ChuniChartPtr chart = ChuniChart::Create();
    std::map<std::string, ChuniNotePtr> named;

    // An empty name leaves the note unnamed, so a finding on it reads as "?". A reused name points
    // at the latest note.
    ChuniNotePtr Keep(const std::string& name, ChuniNotePtr note) {
        if (!name.empty()) {
            named[name] = note;
        }
        return note;
    }
    // A root note.
    ChuniNotePtr Root(const std::string& name, int32_t kind, int32_t role, int32_t tick, int32_t x = 0,
                      int32_t width = 4) {
        // Note takes kind, role, tick, lane and width in that order; x defaults to 0 and width to
        // 4.
        auto note = Note(kind, role, tick, x, width);
        chart->AddNote(note);
        return Keep(name, note);
    }
    // A note below a named note.
    ChuniNotePtr Under(const std::string& parent, const std::string& name, int32_t kind, int32_t role,
                       int32_t tick, int32_t x = 0, int32_t width = 4) {
        auto note = Note(kind, role, tick, x, width);
        // The parent must already be named, because std::map::at throws std::out_of_range
        // otherwise.
        named.at(parent)->AddChild(note);
        return Keep(name, note);
    }
    // Throws on an unknown name instead of adding an empty entry.
    ChuniNotePtr operator[](const std::string& name) const { return named.at(name); }
};

using Found = std::vector<std::pair<std::string, int32_t>>;

// Everything a rule could change: the notes with their ids, in root order and by id, and the header
// flags the rules read.
std::string Picture(const ChuniChart& chart) {
    // The picture is taken before the rule is made and again after Check, so a change made while
    // building or running the rule fails the case.
    return DumpChart(chart) + DescribeNotes(chart.notes) + std::to_string(chart.header.exLong) + "/" +
           std::to_string(chart.header.exVersion);
}

// Runs one rule and names what it found.
Found RunRule(const Scene& scene, int32_t rule) {
    const std::string before = Picture(*scene.chart);
    // An id with no rule gives nullptr. The test then fails, but the chart check still runs.
    auto filter = MakeProofreadRule(rule, scene.chart);
    EXPECT_NE(filter, nullptr) << "rule " << rule;
    ProofreadFindingList findings;
    if (filter) {
        filter->Check(findings);
    }
    EXPECT_EQ(Picture(*scene.chart), before) << "rule " << rule << " changed the chart";
    Found out;
    for (const auto& f : findings) {
        std::string name = "?";
        // Scans every name. When one note has two names, the one last in the map's sorted order
        // wins.
        for (const auto& [n, note] : scene.named) {
            if (note == f.object) {
                name = n;
            }
        }
        out.emplace_back(name, f.code);
    }
    return out;
}

// what labels the failure message; expected lists names and codes in the order the rule gives
// them.
struct RuleCase {
    std::string what;
    int32_t rule;
    std::function<void(Scene&)> build;
    Found expected;
};

// Each case builds its own Scene, so one build lambda can serve several rules.
void RunCases(const std::vector<RuleCase>& cases) {
    for (const auto& c : cases) {
        Scene scene;
        c.build(scene);
        // Found compares names and codes in order, so a finding out of order also fails the case.
        EXPECT_EQ(RunRule(scene, c.rule), c.expected) << c.what << " (rule " << c.rule << ")";
    }
}

// The widths each width rule reports on a TAP, and its code.
struct WidthRule {
    int32_t rule;
    int32_t code;
    std::vector<int32_t> reported;
};
// A listed width is reported and any other passes. Rule 1 passes only 1, 2, 4 and 8; rule 2 also
// passes 3 and 16; rules 3, 4 and 6 also pass 6.
const std::vector<WidthRule> kWidthRules = {
    {1, 1, {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}}, {2, 2, {5, 6, 7, 9, 10, 11, 12, 13, 14, 15}},
    {3, 3, {5, 7, 9, 10, 11, 12, 13, 14, 15}},           {4, 4, {5, 7, 9, 10, 11, 12, 13, 14, 15}},
    {6, 6, {5, 7, 9, 10, 11, 12, 13, 14, 15}},
};

TEST(ProofreadRules, TapWidthsOneToSixteen) {
    std::vector<RuleCase> cases;
    for (const auto& w : kWidthRules) {
        // Eighty cases: each of the five width rules on a lone TAP at tick 0, lane 0, for every
        // width from 1 to 16.
        for (int32_t width = 1; width <= 16; ++width) {
            Found expected;
            if (std::find(w.reported.begin(), w.reported.end(), width) != w.reported.end()) {
                expected.emplace_back("tap", w.code);
            }
            cases.push_back({"TAP of width " + std::to_string(width), w.rule,
                             [width](Scene& s) { s.Root("tap", NoteKind::TAP, 0, 0, 0, width); }, expected});
        }
    }
    RunCases(cases);
}

// Every piece of a long note at one width: which pieces each width rule tests.
TEST(ProofreadRules, WidthsOfLongNotePieces) {
    // Pieces move one lane per 100 ticks, all at the width asked for, so only the width decides
    // what is reported.
    const auto slide = [](int32_t width) {
        return [width](Scene& s) {
            s.Root("BG", NoteKind::SLIDE, LongAttribute::BG, 0, 0, width);
            s.Under("BG", "ST", NoteKind::SLIDE, LongAttribute::ST, 100, 1, width);
            s.Under("BG", "LC", NoteKind::SLIDE, LongAttribute::LC, 200, 2, width);
            s.Under("BG", "CC", NoteKind::SLIDE, LongAttribute::CC, 300, 3, width);
            s.Under("BG", "EN", NoteKind::SLIDE, LongAttribute::EN, 400, 4, width);
        };
    };
    // An AIR-SLIDE and an AIR-CRUSH on a TAP of a good width, all pieces 7 lanes wide.
    const auto airShapes = [](Scene& s) {
        s.Root("tap", NoteKind::TAP, 0, 0, 0, 4);
        // No case expects the AIR-SLIDE begin under the TAP, or either CC piece, while the
        // AIR-CRUSH begin, a root, is expected for every rule.
        s.Under("tap", "aBG", NoteKind::AIRSLIDE, LongAttribute::BG, 0, 0, 7);
        s.Under("aBG", "aST", NoteKind::AIRSLIDE, LongAttribute::ST, 100, 0, 7);
        s.Under("aBG", "aLC", NoteKind::AIRSLIDE, LongAttribute::LC, 200, 0, 7);
        s.Under("aBG", "aCC", NoteKind::AIRSLIDE, LongAttribute::CC, 300, 0, 7);
        s.Under("aBG", "aEN", NoteKind::AIRSLIDE, LongAttribute::EN, 400, 0, 7);
        s.Root("cBG", NoteKind::AIRCRUSH, LongAttribute::BG, 500, 0, 7);
        s.Under("cBG", "cST", NoteKind::AIRCRUSH, LongAttribute::ST, 600, 0, 7);
        s.Under("cBG", "cLC", NoteKind::AIRCRUSH, LongAttribute::LC, 700, 0, 7);
        s.Under("cBG", "cCC", NoteKind::AIRCRUSH, LongAttribute::CC, 800, 0, 7);
        s.Under("cBG", "cEN", NoteKind::AIRCRUSH, LongAttribute::EN, 900, 0, 7);
    };
    // A HOLD of width 5: its begin is tested, its end and an AIR-HOLD never.
    const auto hold = [](Scene& s) {
        // Only hBG is expected from any width rule; the AIR and the CLICK are width 5 as well, and
        // neither is reported.
        s.Root("hBG", NoteKind::HOLD, LongAttribute::BG, 0, 0, 5);
        s.Under("hBG", "hEN", NoteKind::HOLD, LongAttribute::EN, 480, 0, 5);
        s.Under("hEN", "air", NoteKind::AIR, 0, 480, 0, 5);
        s.Under("hEN", "ahBG", NoteKind::AIRHOLD, LongAttribute::BG, 480, 0, 5);
        s.Under("ahBG", "ahEN", NoteKind::AIRHOLD, LongAttribute::EN, 960, 0, 5);
        s.Root("click", NoteKind::CLICK, 0, 960, 0, 5);
    };
    const Found allFive = {{"BG", 0}, {"ST", 0}, {"LC", 0}, {"CC", 0}, {"EN", 0}};
    // Copies the list and puts one code on every entry.
    auto withCode = [](Found found, int32_t code) {
        for (auto& f : found) {
            f.second = code;
        }
        return found;
    };
    // At width 5 rule 4 lets the relay pieces ST, LC and CC pass, but at width 7 it gives ST and
    // LC a second code, 5. Rule 6 looks only at the BG and EN of a SLIDE.
    RunCases({
        {"SLIDE width 5", 1, slide(5), withCode(allFive, 1)},
        {"SLIDE width 5", 2, slide(5), withCode(allFive, 2)},
        {"SLIDE width 5", 3, slide(5), withCode(allFive, 3)},
        {"SLIDE width 5: relay points pass", 4, slide(5), {{"BG", 4}, {"EN", 4}}},
        {"SLIDE width 5", 6, slide(5), {{"BG", 6}, {"EN", 6}}},
        {"SLIDE width 7", 1, slide(7), withCode(allFive, 1)},
        {"SLIDE width 7", 2, slide(7), withCode(allFive, 2)},
        {"SLIDE width 7", 3, slide(7), withCode(allFive, 3)},
        {"SLIDE width 7: relay set for ST and LC", 4, slide(7), {{"BG", 4}, {"ST", 5}, {"LC", 5}, {"EN", 4}}},
        {"SLIDE width 7", 6, slide(7), {{"BG", 6}, {"EN", 6}}},
        {"SLIDE width 6 passes", 3, slide(6), {}},
        {"SLIDE width 16 passes", 2, slide(16), {}},
        {"air shapes",
         1,
         airShapes,
         {{"aST", 1}, {"aLC", 1}, {"aEN", 1}, {"cBG", 1}, {"cLC", 1}, {"cEN", 1}}},
        {"air shapes",
         2,
         airShapes,
         {{"aST", 2}, {"aLC", 2}, {"aEN", 2}, {"cBG", 2}, {"cLC", 2}, {"cEN", 2}}},
        {"air shapes",
         3,
         airShapes,
         {{"aST", 3}, {"aLC", 3}, {"aEN", 3}, {"cBG", 3}, {"cLC", 3}, {"cEN", 3}}},
        {"air shapes",
         4,
         airShapes,
         {{"aST", 4}, {"aLC", 5}, {"aEN", 4}, {"cBG", 4}, {"cLC", 5}, {"cEN", 4}}},
        {"air shapes", 6, airShapes, {{"aST", 6}, {"aEN", 6}, {"cBG", 6}, {"cEN", 6}}},
        {"HOLD width 5", 1, hold, {{"hBG", 1}}},
        {"HOLD width 5", 2, hold, {{"hBG", 2}}},
        {"HOLD width 5", 3, hold, {{"hBG", 3}}},
        {"HOLD width 5", 4, hold, {{"hBG", 4}}},
        {"HOLD width 5", 6, hold, {{"hBG", 6}}},
    });
}

TEST(ProofreadRules, AirSlideEndWithoutNoteIsTestedLikeAnEnd) {
    const auto build = [](Scene& s) {
        // The AIR-SLIDE ends in an EX piece, and rules 1, 4 and 6 report that piece like an EN,
        // while its begin at the same width is not reported.
        s.Root("aBG", NoteKind::AIRSLIDE, LongAttribute::BG, 0, 0, 5);
        s.Under("aBG", "aEX", NoteKind::AIRSLIDE, LongAttribute::EX, 480, 0, 5);
    };
    RunCases({
        {"EX end", 1, build, {{"aEX", 1}}},
        {"EX end", 4, build, {{"aEX", 4}}},
        {"EX end", 6, build, {{"aEX", 6}}},
    });
}

TEST(ProofreadRules, OverlappingGroundNotesWithExTapsOnAHoldBegin) {
    // A HOLD from tick 0 to 480 on lanes 2..5 with two ExTAPs on its begin; the optional TAP on
    // lanes 5..6 overlaps both in lane 5.
    const auto twoExTaps = [](bool exLong, bool withTap) {
        return [exLong, withTap](Scene& s) {
            s.chart->header.exLong = exLong;
            s.Root("hold", NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
            s.Under("hold", "end", NoteKind::HOLD, LongAttribute::EN, 480, 2, 4);
            s.Root("ex1", NoteKind::ExTAP, 0, 0, 2, 4);
            s.Root("ex2", NoteKind::ExTAP, 0, 0, 2, 4);
            if (withTap) {
                s.Root("tap", NoteKind::TAP, 0, 0, 5, 2);
            }
            // Distinct ids, so the first ExTAP claims the HOLD and the second finds it taken.
            s.chart->RenumberIds();
        };
    };
    // With EXLONG the TAP and ex2 overlap and each is reported once; without it, ex1 and ex2
    // already overlap each other. The HOLD is no ground note and is never reported.
    RunCases({
        {"two ExTAPs with EXLONG: the first is excused, the second overlaps nothing",
         7,
         twoExTaps(true, false),
         {}},
        {"two ExTAPs and a TAP over them with EXLONG", 7, twoExTaps(true, true), {{"ex2", 7}, {"tap", 7}}},
        {"two ExTAPs without EXLONG", 7, twoExTaps(false, false), {{"ex1", 7}, {"ex2", 7}}},
        {"two ExTAPs and a TAP without EXLONG",
         7,
         twoExTaps(false, true),
         {{"ex1", 7}, {"ex2", 7}, {"tap", 7}}},
        {"ground notes below other notes are not compared",
         7,
         [](Scene& s) {
             s.Root("a", NoteKind::TAP, 0, 0, 0, 4);
             s.Root("hold", NoteKind::HOLD, LongAttribute::BG, 0, 8, 4);
             // This child TAP sits on a's exact position, but it is no root and so is never
             // gathered.
             s.Under("hold", "child", NoteKind::TAP, 0, 0, 0, 4);
         },
         {}},
    });
}

TEST(ProofreadRules, SlideShapes) {
    const auto slides = [](Scene& s) {
        // Rule 9 expects roots that keep lane and width throughout, including one with no pieces;
        // moving changes lane and widening changes width.
        s.Root("bare", NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
        s.Root("straight", NoteKind::SLIDE, LongAttribute::BG, 0, 4, 4);
        s.Under("straight", "", NoteKind::SLIDE, LongAttribute::ST, 240, 4, 4);
        s.Under("straight", "", NoteKind::SLIDE, LongAttribute::EN, 480, 4, 4);
        s.Root("moving", NoteKind::SLIDE, LongAttribute::BG, 0, 8, 4);
        s.Under("moving", "", NoteKind::SLIDE, LongAttribute::EN, 480, 9, 4);
        // widening shares moving's begin position, and only its change of width matters to rule
        // 10. inner also narrows but is no root.
        s.Root("widening", NoteKind::SLIDE, LongAttribute::BG, 0, 8, 4);
        s.Under("widening", "", NoteKind::SLIDE, LongAttribute::ST, 240, 8, 4);
        s.Under("widening", "", NoteKind::SLIDE, LongAttribute::EN, 480, 8, 6);
        // A straight SLIDE that is no root, and a HOLD: neither is looked at.
        s.Root("tap", NoteKind::TAP, 0, 0, 12, 4);
        s.Under("tap", "inner", NoteKind::SLIDE, LongAttribute::BG, 0, 12, 4);
        s.Under("inner", "", NoteKind::SLIDE, LongAttribute::EN, 480, 12, 2);
        s.Root("hold", NoteKind::HOLD, LongAttribute::BG, 960, 0, 4);
        s.Under("hold", "", NoteKind::HOLD, LongAttribute::EN, 1440, 0, 4);
    };
    const auto curves = [](Scene& s) {
        // Rule 8 expects only direct, whose two CC pieces are direct children of a root SLIDE.
        s.Root("direct", NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
        s.Under("direct", "", NoteKind::SLIDE, LongAttribute::ST, 100, 1, 4);
        s.Under("direct", "cc1", NoteKind::SLIDE, LongAttribute::CC, 200, 2, 4);
        s.Under("direct", "cc2", NoteKind::SLIDE, LongAttribute::CC, 300, 3, 4);
        s.Under("direct", "", NoteKind::SLIDE, LongAttribute::EN, 400, 4, 4);
        // A control point one level further down is not a direct child.
        s.Root("deep", NoteKind::SLIDE, LongAttribute::BG, 0, 8, 4);
        s.Under("deep", "st", NoteKind::SLIDE, LongAttribute::ST, 100, 9, 4);
        s.Under("st", "", NoteKind::SLIDE, LongAttribute::CC, 200, 10, 4);
        s.Under("deep", "", NoteKind::SLIDE, LongAttribute::EN, 400, 8, 4);
        // A SLIDE below a TAP is no root.
        s.Root("tap", NoteKind::TAP, 0, 960, 0, 4);
        s.Under("tap", "inner", NoteKind::SLIDE, LongAttribute::BG, 960, 0, 4);
        s.Under("inner", "", NoteKind::SLIDE, LongAttribute::CC, 1000, 2, 4);
        s.Under("inner", "", NoteKind::SLIDE, LongAttribute::EN, 1100, 2, 4);
        // An AIR-SLIDE with a control point is no SLIDE.
        s.Root("air", NoteKind::AIRSLIDE, LongAttribute::BG, 0, 0, 4);
        s.Under("air", "", NoteKind::AIRSLIDE, LongAttribute::CC, 100, 2, 4);
        s.Under("air", "", NoteKind::AIRSLIDE, LongAttribute::EN, 200, 2, 4);
    };
    RunCases({
        {"straight slides", 9, slides, {{"bare", 9}, {"straight", 9}}},
        {"width changes", 10, slides, {{"widening", 10}}},
        {"Bezier control points, direct children only", 8, curves, {{"direct", 8}}},
    });
}

TEST(ProofreadRules, AirNotesAtEveryDepth) {
    const auto build = [](Scene& s) {
        // Depth 0: an AIR-CRUSH begin.
        s.Root("crush", NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
        s.Under("crush", "", NoteKind::AIRCRUSH, LongAttribute::EN, 480, 0, 4);
        // Depth 1 and 2 below a TAP: an AIR-HOLD that ends without an end note.
        s.Root("tap", NoteKind::TAP, 0, 960, 0, 4);
        s.Under("tap", "ahBG", NoteKind::AIRHOLD, LongAttribute::BG, 960, 0, 4);
        s.Under("ahBG", "ahST", NoteKind::AIRHOLD, LongAttribute::ST, 1200, 0, 4);
        s.Under("ahBG", "ahEX", NoteKind::AIRHOLD, LongAttribute::EX, 1440, 0, 4);
        // An AIR-HOLD with its end note is fine.
        s.Root("tap2", NoteKind::TAP, 0, 1920, 4, 4);
        s.Under("tap2", "ah2", NoteKind::AIRHOLD, LongAttribute::BG, 1920, 4, 4);
        s.Under("ah2", "", NoteKind::AIRHOLD, LongAttribute::EN, 2400, 4, 4);
        // A HOLD's end carrying AIRs at depth 2, one of them with an AIR-SLIDE.
        s.Root("hold", NoteKind::HOLD, LongAttribute::BG, 2880, 8, 4);
        s.Under("hold", "holdEnd", NoteKind::HOLD, LongAttribute::EN, 3360, 8, 4);
        // Rule 14 expects every AIR whose direction is not U, including the one left at the
        // default and the inverted UL one; up alone passes.
        s.Under("holdEnd", "up", NoteKind::AIR, 0, 3360, 8, 4)->direction = NoteDirection::U;
        s.Under("holdEnd", "down", NoteKind::AIR, 0, 3360, 8, 4)->direction = NoteDirection::D;
        s.Under("holdEnd", "none", NoteKind::AIR, 0, 3360, 8, 4);
        auto inverted = s.Under("holdEnd", "inverted", NoteKind::AIR, 0, 3360, 8, 4);
        inverted->direction = NoteDirection::UL;
        // The IV flag on this AIR is what rule 15 reports. The TAP carrying IV below is no AIR and
        // passes.
        inverted->extraFlag = NoteExtraFlag::IV;
        s.Under("up", "aBG", NoteKind::AIRSLIDE, LongAttribute::BG, 3360, 8, 4);
        s.Under("aBG", "", NoteKind::AIRSLIDE, LongAttribute::EN, 3840, 8, 4);
        // Not AIRs: a colour-inverted TAP and an ExTAP pointing down.
        s.Root("ivTap", NoteKind::TAP, 0, 4000, 0, 4)->extraFlag = NoteExtraFlag::IV;
        s.Root("downEx", NoteKind::ExTAP, 0, 4000, 4, 4)->direction = NoteDirection::D;
    };
    RunCases({
        {"air shapes and bare AIR-HOLDs", 11, build, {{"crush", 11}, {"ahEX", 11}, {"aBG", 11}}},
        {"AIRs not pointing up", 14, build, {{"down", 14}, {"none", 14}, {"inverted", 14}}},
        {"colour-inverted AIRs", 15, build, {{"inverted", 15}}},
    });
}

TEST(ProofreadRules, ExTapDirections) {
    const auto build = [](Scene& s) {
        // One root ExTAP per direction value, each on its own tick. Rule 12 passes 0, 1 and 2,
        // rule 13 passes 2, 3 and 4, and both report 5 and 14.
        for (int32_t d : {0, 1, 2, 3, 4, 5, 14}) {
            s.Root(std::string("d").append(std::to_string(d)), NoteKind::ExTAP, 0, d * 480, 0, 4)->direction =
                d;
        }
        // Not tested: an ExTAP that is no root, and a TAP with a direction.
        s.Root("tap", NoteKind::TAP, 0, 0, 8, 4)->direction = NoteDirection::D;
        // This ExTAP under a TAP has a direction, but neither rule reports it.
        s.Under("tap", "inner", NoteKind::ExTAP, 0, 0, 8, 4)->direction = NoteDirection::D;
    };
    RunCases({
        {"none, A and up only", 12, build, {{"d3", 12}, {"d4", 12}, {"d5", 12}, {"d14", 12}}},
        {"up, down and centre only", 13, build, {{"d0", 13}, {"d1", 13}, {"d5", 13}, {"d14", 13}}},
    });
}

TEST(ProofreadRules, LongEndsWithoutTheirTwinsAir) {
    // A long note ending at tick 480 in lanes x..x+3, with an AIR on its end when asked.
    const auto longNote = [](Scene& s, const std::string& name, int32_t kind, int32_t x, bool air) {
        s.Root(name, kind, LongAttribute::BG, 0, x, 4);
        if (kind == NoteKind::SLIDE) {
            s.Under(name, "", NoteKind::SLIDE, LongAttribute::ST, 240, 6, 4);
        }
        s.Under(name, name + "End", kind, LongAttribute::EN, 480, x, 4);
        if (air) {
            s.Under(name + "End", "", NoteKind::AIR, 0, 480, x, 4);
        }
    };
    RunCases({
        {"one end with AIR, one without",
         16,
         [&](Scene& s) {
             longNote(s, "a", NoteKind::HOLD, 0, true);
             longNote(s, "b", NoteKind::HOLD, 0, false);
         },
         {{"bEnd", 16}}},
        {"the one without comes first in root order",
         16,
         [&](Scene& s) {
             // b's bare end comes first, but it is only reported once a's end with AIR reaches its
             // position. The findings then follow root order, b before c.
             longNote(s, "b", NoteKind::SLIDE, 0, false);
             longNote(s, "a", NoteKind::HOLD, 0, true);
             longNote(s, "c", NoteKind::HOLD, 0, false);
         },
         {{"bEnd", 16}, {"cEnd", 16}}},
        {"two with AIR and one without: one finding",
         16,
         [&](Scene& s) {
             longNote(s, "a", NoteKind::HOLD, 0, true);
             longNote(s, "b", NoteKind::HOLD, 0, false);
             // c's end with AIR finds the position already handled, so bEnd is reported once.
             longNote(s, "c", NoteKind::SLIDE, 0, true);
         },
         {{"bEnd", 16}}},
        {"ends in other lanes or at other widths are not twins",
         16,
         [&](Scene& s) {
             longNote(s, "a", NoteKind::HOLD, 0, true);
             longNote(s, "b", NoteKind::HOLD, 1, false);
             // c ends on lanes 0..2 at width 3, so it is no twin of a's end, though both share a
             // tick and a first lane.
             s.Root("c", NoteKind::HOLD, LongAttribute::BG, 0, 0, 3);
             s.Under("c", "", NoteKind::HOLD, LongAttribute::EN, 480, 0, 3);
         },
         {}},
        {"the last piece counts whatever its role; a TAP's AIR does not",
         16,
         [&](Scene& s) {
             // The TAP's AIR is on the same position, but a TAP is not long. s's last piece is an
             // ST on bEnd's position with an AIR, and that is enough to report bEnd.
             s.Root("tap", NoteKind::TAP, 0, 480, 0, 4);
             s.Under("tap", "", NoteKind::AIR, 0, 480, 0, 4);
             longNote(s, "b", NoteKind::HOLD, 0, false);
             s.Root("s", NoteKind::SLIDE, LongAttribute::BG, 0, 8, 4);
             s.Under("s", "sLast", NoteKind::SLIDE, LongAttribute::ST, 480, 0, 4);
             s.Under("sLast", "", NoteKind::AIR, 0, 480, 0, 4);
         },
         {{"bEnd", 16}}},
        {"positions handled one after the other",
         16,
         [&](Scene& s) {
             // a's position is handled first and reports bEnd, then p's reports qEnd, so bEnd
             // leads even though b is the last root.
             longNote(s, "a", NoteKind::HOLD, 0, true);
             longNote(s, "p", NoteKind::HOLD, 8, true);
             longNote(s, "q", NoteKind::HOLD, 8, false);
             longNote(s, "b", NoteKind::HOLD, 0, false);
         },
         {{"bEnd", 16}, {"qEnd", 16}}},
    });
}

TEST(ProofreadRules, ExLongBeginsJudgedAsExTaps) {
    // A HOLD begin and the ground notes on its position, in root order.
    struct Piece {
        int32_t kind;
        bool air;
    };
    // The HOLD begins at tick 480 on lanes 2..5, and the pieces follow it in root order on the
    // same position, each with an AIR child when asked.
    const auto onBegin = [](std::vector<Piece> pieces, bool exLong = true, int32_t exVersion = 0) {
        return [=](Scene& s) {
            s.chart->header.exLong = exLong;
            s.chart->header.exVersion = exVersion;
            s.Root("hold", NoteKind::HOLD, LongAttribute::BG, 480, 2, 4);
            s.Under("hold", "", NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
            for (const auto& p : pieces) {
                auto note = s.Root("", p.kind, 0, 480, 2, 4);
                if (p.air) {
                    note->AddChild(Note(NoteKind::AIR, 0, 480, 2, 4));
                }
            }
            // Off its position by a lane: never read.
            s.Root("", NoteKind::ExTAP, 0, 480, 3, 4)->AddChild(Note(NoteKind::AIR, 0, 480, 3, 4));
        };
    };
    const Piece exAir{NoteKind::ExTAP, true};
    const Piece exBare{NoteKind::ExTAP, false};
    const Piece flick{NoteKind::FLICK, false};
    const Piece tap{NoteKind::TAP, false};
    // The cases follow the reading order: a TAP clears any bare mark and stops the reading, and a
    // FLICK forgets only the ExTAPs met before it.
    RunCases({
        {"an ExTAP with AIR", 18, onBegin({exAir}), {{"hold", 18}}},
        {"an ExTAP without AIR", 18, onBegin({exBare}), {}},
        {"one of two ExTAPs without AIR", 18, onBegin({exAir, exBare}), {}},
        {"a TAP after a bare ExTAP", 18, onBegin({exBare, tap}), {{"hold", 18}}},
        {"a TAP ends the reading", 18, onBegin({exAir, tap, exBare}), {{"hold", 18}}},
        {"a later FLICK cancels the ExTAP", 18, onBegin({exAir, flick}), {}},
        {"an earlier FLICK does not", 18, onBegin({flick, exAir}), {{"hold", 18}}},
        {"nothing on the begin", 18, onBegin({}), {}},
        {"EXVER 1", 18, onBegin({exAir}, true, 1), {}},
        {"without EXLONG", 18, onBegin({exAir}, false, 0), {}},
    });
}

TEST(ProofreadRules, AnEmptyChartGivesNothing) {
    // Every rule id, with EXLONG off and on, must find nothing in a chart with no notes.
    for (int32_t id : kProofreadRuleIds) {
        for (const bool exLong : {false, true}) {
            Scene scene;
            scene.chart->header.exLong = exLong;
            EXPECT_TRUE(RunRule(scene, id).empty()) << "rule " << id;
        }
    }
    // Ids with no rule, including the gaps 5 and 17, give no rule object at all.
    for (int32_t id : {0, 5, 17, 20, -1}) {
        EXPECT_EQ(MakeProofreadRule(id, ChuniChart::Create()), nullptr) << id;
    }
}

// Runs every rule twice over a chart under both EXLONG settings: no rule changes the chart and both runs
// find the same. Returns the count of findings.
size_t ExpectRulesLeaveTheChartAsItWas(const std::string& name, const ChuniChartPtr& chart) {
    size_t total = 0;
    for (const bool exLong : {false, true}) {
        // Sets the flag on the caller's chart, which is left with EXLONG on afterwards.
        chart->header.exLong = exLong;
        const std::string before = Picture(*chart);
        for (int32_t id : kProofreadRuleIds) {
            ProofreadFindingList first;
            ProofreadFindingList second;
            // Two rule objects made one after the other must report the same notes with the same
            // codes, in the same order.
            MakeProofreadRule(id, chart)->Check(first);
            MakeProofreadRule(id, chart)->Check(second);
            EXPECT_EQ(Picture(*chart), before) << name << ": rule " << id << " changed the chart";
            EXPECT_EQ(first.size(), second.size()) << name << " rule " << id;
            // Reads only up to the shorter list, so a size mismatch is reported once and neither
            // list is read past its end.
            for (size_t i = 0; i < std::min(first.size(), second.size()); ++i) {
                EXPECT_EQ(first[i].object, second[i].object);
                EXPECT_EQ(first[i].code, second[i].code);
            }
            // Only the first run is counted.
            total += first.size();
        }
    }
    return total;
}

// Real charts: the sample chart and charts written by other editors.
TEST(ProofreadRules, TheSampleChartIsLeftAsItWas) {
    // The sample chart is read from the source tree, not from the test data folder.
    const std::string bytes = TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc");
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(bytes);
    // ASSERT stops here if the chart cannot be parsed, before any rule runs.
    ASSERT_TRUE(parser.Parse(chart, false));
    ExpectRulesLeaveTheChartAsItWas("sample.tvxc", chart);
}

TEST(ProofreadRules, RealChartsAreLeftAsTheyWere) {
    const std::filesystem::path folder = TestDataPath("sus-realworld");
    TOV_NEED_TESTDATA(folder);
    size_t charts = 0;
    size_t total = 0;
    // Only .sus files directly in the folder are read; subfolders are not searched.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".sus") {
            ++charts;
            total += ExpectRulesLeaveTheChartAsItWas(entry.path().filename().string(),
                                                     chart_text_test::ReadSus(TempDir::Read(entry.path())));
        }
    }
    // At least three charts must have been read, so an emptied folder cannot pass quietly.
    ASSERT_GE(charts, 3u);
    // The other editors' charts break some of the stricter rules.
    EXPECT_GT(total, 0u);
}

TEST(ProofreadRules, IdsListsAndNames) {
    std::vector<uint32_t> asked;
    // The lookup records each id it is asked for and names it "#" plus that id, so each name shows
    // which text its rule asked for.
    const ProofreadTextLookup texts = [&asked](uint32_t id) {
        asked.push_back(id);
        return u"#" + Utf8ToWide(std::to_string(id));
    };
    struct Expect {
        int32_t id;
        const char16_t* name;
        bool regulation;
    };
    // Every rule except 19 takes its name from the lookup. Rules 8, 16 and 19 are the only ones
    // here that are no regulation.
    const Expect expected[] = {
        {1, u"#413", true},
        {2, u"#501", true},
        {3, u"#502", true},
        {4, u"#503", true},
        {6, u"#412", true},
        {7, u"#414", true},
        {8, u"#415", false},
        {9, u"#416", true},
        {10, u"#417", true},
        {11, u"#418", true},
        {12, u"#419", true},
        {13, u"#420", true},
        {14, u"#421", true},
        {15, u"#422", true},
        {16, u"#423", false},
        {18, u"#522", true},
        {19, u"Check valid segmentation position", false},
    };
    const auto chart = ChuniChart::Create();
    for (const auto& e : expected) {
        auto rule = MakeProofreadRule(e.id, chart, texts);
        ASSERT_NE(rule, nullptr) << e.id;
        EXPECT_EQ(rule->GetId(), e.id);
        EXPECT_EQ(rule->GetName(), e.name) << e.id;
        EXPECT_EQ(rule->IsRegulation(), e.regulation) << e.id;
        // Without a lookup a rule has no name but the fixed one.
        const auto bare = MakeProofreadRule(e.id, chart);
        // Without a lookup only rule 19 keeps a name; every other rule's name is empty.
        EXPECT_EQ(bare->GetName(), e.id == 19 ? std::u16string(e.name) : std::u16string()) << e.id;
    }
    // The lookup was called sixteen times in all, as many times as there are names of the form #n
    // above.
    EXPECT_EQ(asked.size(), 16u);
}

} // namespace
