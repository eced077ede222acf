// Rules 7, 16 and 18 find the notes that share a position through an index instead of a walk over all
// root notes per note. Here each is compared with the plain walk, written down step by step, on many
// small random charts whose notes crowd onto few positions: the findings must be the same, in the same
// order.

#include "proofread/ProofreadRuleFactory.h"
#include "tests/chart/ChartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using Position = std::tuple<int32_t, int32_t, int32_t>;

// Positions match only when tick, lane and width are all equal, so two notes that overlap in lanes
// but differ in width fall on different positions.
Position At(const ChuniNote& n) {
    return {n.tick, n.x, n.width};
}

// Looks at direct children only, so an AIR further down does not count.
bool HasAir(const ChuniNote& n) {
    return std::any_of(n.children.begin(), n.children.end(),
                       [](const ChuniNotePtr& c) { return c->kind == NoteKind::AIR; });
}

// Only HOLD and SLIDE count as long here; the AIR long kinds do not.
bool IsLong(const ChuniNote& n) {
    return n.kind == NoteKind::HOLD || n.kind == NoteKind::SLIDE;
}

bool IsGround(const ChuniNote& n) {
    return n.kind == NoteKind::TAP || n.kind == NoteKind::ExTAP || n.kind == NoteKind::FLICK ||
           n.kind == NoteKind::DAMAGE;
}

// Rule 7 as a plain walk: first gather the ground root notes that are not excused, then report
// each gathered note that shares a tick and at least one lane with another gathered note, once
// each, in root order.
void PlainOverlappedTap(const ChuniChart& chart, ProofreadFindingList& out) {
    std::vector<ChuniNotePtr> candidates;
    std::vector<int32_t> consumed;
    // With EXLONG, or with EXVER 1 or more, an ExTAP that sits exactly on an unclaimed long-note
    // begin is taken as that begin's mark and left out.
    const bool excuse = chart.header.exLong || chart.header.exVersion >= 1;
    for (const auto& n : chart.notes) {
        if (!IsGround(*n)) {
            continue;
        }
        if (excuse && n->kind == NoteKind::ExTAP) {
            bool added = false;
            // Every matching begin not yet claimed is claimed by id, so a second ExTAP on the same
            // begin finds it taken and stays a candidate. Two begins that share an id are claimed
            // together.
            for (const auto& b : chart.notes) {
                if (IsLong(*b) && b->longAttribute == LongAttribute::BG && At(*b) == At(*n) &&
                    std::find(consumed.begin(), consumed.end(), b->noteId) == consumed.end()) {
                    consumed.push_back(b->noteId);
                    added = true;
                }
            }
            if (added) {
                continue;
            }
        }
        candidates.push_back(n);
    }
    for (const auto& a : candidates) {
        for (const auto& b : candidates) {
            // Lanes are half-open: x=2 width 4 covers 2..5 and x=5 width 2 covers 5..6, so 2<7 and
            // 5<6 make them overlap, while x=6 would not. Notes are compared as pointers, so two
            // notes on one exact position overlap. The break keeps it to one finding per note.
            if (a != b && a->tick == b->tick && a->x < b->x + b->width && b->x < a->x + a->width) {
                out.push_back({a, 7});
                break;
            }
        }
    }
}

// Rule 16 as a plain walk: for each position where some long root's last piece carries an AIR,
// report the last piece of every other long root that ends there without one.
void PlainLongEndNoAir(const ChuniChart& chart, ProofreadFindingList& out) {
    std::vector<Position> handled;
    for (const auto& a : chart.notes) {
        if (!IsLong(*a) || a->children.empty()) {
            continue;
        }
        const ChuniNote& e = *a->children.back();
        // A position is handled by the first end with AIR that reaches it, so a second end with
        // AIR there adds no repeat findings.
        if (!HasAir(e) || std::find(handled.begin(), handled.end(), At(e)) != handled.end()) {
            continue;
        }
        for (const auto& b : chart.notes) {
            if (b == a || !IsLong(*b) || b->children.empty()) {
                continue;
            }
            const ChuniNotePtr& f = b->children.back();
            if (At(*f) == At(e) && !HasAir(*f)) {
                // The finding names the end piece, not its root.
                out.push_back({f, 16});
            }
        }
        handled.push_back(At(e));
    }
}

// Rule 18 as a plain walk, active only with EXLONG and an EXVER below 1: a long root is reported
// when the root notes on its begin position, read in root order, leave an ExTAP seen and none
// marked bare.
void PlainDefectiveExLong(const ChuniChart& chart, ProofreadFindingList& out) {
    if (!chart.header.exLong || chart.header.exVersion >= 1) {
        return;
    }
    for (const auto& s : chart.notes) {
        if (!IsLong(*s)) {
            continue;
        }
        bool seen = false;
        bool bare = false;
        // s is on its own position too, but being long it matches no branch. Example: an ExTAP
        // with AIR and then a TAP give seen and not bare, so s is reported; a bare ExTAP and then
        // a FLICK leave bare set, so s is not.
        for (const auto& p : chart.notes) {
            if (At(*p) != At(*s)) {
                continue;
            }
            if (p->kind == NoteKind::ExTAP) {
                seen = true;
                if (!HasAir(*p)) {
                    bare = true;
                }
            } else if (p->kind == NoteKind::FLICK) {
                // A FLICK forgets earlier ExTAPs but not the bare mark; a TAP clears the bare mark
                // and ends the reading.
                seen = false;
            } else if (p->kind == NoteKind::TAP) {
                bare = false;
                break;
            }
        }
        if (seen && !bare) {
            out.push_back({s, 18});
        }
    }
}

// Root notes on two ticks, two lanes and two widths, so that many share a position.
ChuniChartPtr RandomChart(std::mt19937& random) {
    // Both bounds are inclusive.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto chart = ChuniChart::Create();
    // EXLONG is on three times in four and EXVER is 1 once in five, so the excuse in rules 7 and
    // 18 is tested both ways.
    chart->header.exLong = pick(0, 3) != 0;
    chart->header.exVersion = pick(0, 4) == 0 ? 1 : 0;
    const int32_t kinds[] = {NoteKind::TAP,  NoteKind::ExTAP, NoteKind::FLICK, NoteKind::DAMAGE,
                             NoteKind::HOLD, NoteKind::SLIDE, NoteKind::AIR};
    const int count = pick(0, 24);
    for (int i = 0; i < count; ++i) {
        const int32_t kind = kinds[pick(0, 6)];
        const bool isLong = kind == NoteKind::HOLD || kind == NoteKind::SLIDE;
        // Two ticks, two lanes and widths 1 or 2 give eight root positions. Long roots are BG.
        auto note = Note(kind, isLong ? LongAttribute::BG : 0, pick(0, 1) * 480, pick(0, 1), pick(1, 2));
        if (isLong) {
            // Up to two pieces 240 ticks apart, the last one an EN, so a piece can land on tick
            // 480 beside root notes. A long root with no pieces has no end for rule 16.
            const int pieces = pick(0, 2);
            for (int k = 0; k < pieces; ++k) {
                auto piece = Note(kind, k + 1 == pieces ? LongAttribute::EN : LongAttribute::ST,
                                  note->tick + 240 * (k + 1), pick(0, 1), pick(1, 2));
                // About one piece in three carries an AIR on its own position.
                if (pick(0, 2) == 0) {
                    piece->AddChild(Note(NoteKind::AIR, 0, piece->tick, piece->x, piece->width));
                }
                note->AddChild(piece);
            }
        } else if (kind == NoteKind::ExTAP && pick(0, 1) == 0) {
            note->AddChild(Note(NoteKind::AIR, 0, note->tick, note->x, note->width));
        }
        chart->AddNote(note);
    }
    chart->RenumberIds();
    // Now and then two notes share an id, as hand-made charts in memory can.
    if (chart->notes.size() >= 2 && pick(0, 5) == 0) {
        chart->notes[1]->noteId = chart->notes[0]->noteId;
    }
    return chart;
}

// Compares note pointers and codes pair by pair, so the same findings in another order count as
// different.
bool Same(const ProofreadFindingList& a, const ProofreadFindingList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].object != b[i].object || a[i].code != b[i].code) {
            return false;
        }
    }
    return true;
}

TEST(ProofreadIndexedRules, FindWhatThePlainWalkFinds) {
    // A fixed seed keeps the 3000 charts the same on every run.
    std::mt19937 random(16);
    struct Rule {
        int32_t id;
        void (*plain)(const ChuniChart&, ProofreadFindingList&);
    };
    const Rule rules[] = {{7, PlainOverlappedTap}, {16, PlainLongEndNoAir}, {18, PlainDefectiveExLong}};
    size_t found[3] = {0, 0, 0};
    for (int round = 0; round < 3000; ++round) {
        const auto chart = RandomChart(random);
        for (size_t r = 0; r < 3; ++r) {
            ProofreadFindingList expected;
            rules[r].plain(*chart, expected);
            ProofreadFindingList actual;
            MakeProofreadRule(rules[r].id, chart)->Check(actual);
            // ASSERT stops at the first difference and prints the chart's notes so the case can be
            // replayed.
            ASSERT_TRUE(Same(actual, expected))
                << "rule " << rules[r].id << " in round " << round << ": " << actual.size() << " findings, "
                << expected.size() << " expected\n"
                << DescribeNotes(chart->notes);
            // Counts the expected findings per rule, so the end check can tell that the charts
            // really exercised each rule.
            found[r] += expected.size();
        }
    }
    // The charts are crowded enough for every rule to find plenty.
    for (size_t n : found) {
        EXPECT_GT(n, 200u);
    }
}

} // namespace
