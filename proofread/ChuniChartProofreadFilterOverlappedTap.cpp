#include "proofread/ChuniChartProofreadFilterOverlappedTap.h"

#include "chart/NoteKinds.h"
#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

namespace {

// The tap-like root notes that take part in the overlap test, in root order.
std::vector<ChuniNote*> CollectCandidates(const ChuniChart& chart) {
    const bool excuseExTap = chart.header.exLong || chart.header.exVersion >= 1;
    // Begin notes of HOLD and SLIDE by position, in root order, for the ExTAP excuse.
    std::map<NotePosition, std::vector<int32_t>> beginIds;
    if (excuseExTap) {
        for (const auto& note : chart.notes) {
            if (IsGroundLongKind(note->kind) && note->longAttribute == LongAttribute::BG) {
                beginIds[PositionOf(*note)].push_back(note->noteId);
            }
        }
    }
    // An ExTAP takes every begin note at its position whose id is not taken yet; after that scan every id
    // at that position is taken, so a later ExTAP there can take nothing and each position is scanned
    // once.
    std::unordered_set<int32_t> taken;
    std::set<NotePosition> scanned;
    std::vector<ChuniNote*> candidates;
    for (const auto& note : chart.notes) {
        if (!IsGroundKind(note->kind)) {
            continue;
        }
        if (excuseExTap && note->kind == NoteKind::ExTAP) {
            const NotePosition at = PositionOf(*note);
            bool took = false;
            if (scanned.insert(at).second) {
                if (auto it = beginIds.find(at); it != beginIds.end()) {
                    for (int32_t id : it->second) {
                        took = taken.insert(id).second || took;
                    }
                }
            }
            if (took) {
                continue;
            }
        }
        candidates.push_back(note.get());
    }
    return candidates;
}

} // namespace

std::u16string ChuniChartProofreadFilterOverlappedTap::GetName() const {
    return Text(StringId::RuleNameOverlappedTap);
}

int32_t ChuniChartProofreadFilterOverlappedTap::GetId() const {
    return ProofreadFilterId::OverlappedTap;
}

void ChuniChartProofreadFilterOverlappedTap::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    const std::vector<ChuniNote*> candidates = CollectCandidates(*chart_);

    // Two notes overlap when a.x < b.x + b.width and b.x < a.x + a.width. Per tick, with the candidates
    // ordered by left edge, the notes that start before a note's right edge form a prefix; the note
    // overlaps another exactly when the largest right edge in that prefix, itself left out, lies beyond
    // its left edge. That keeps the check near linear for any number of notes at one tick.
    struct Span {
        int64_t left;
        int64_t right;
        size_t candidate;
    };
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return candidates[a]->tick < candidates[b]->tick; });

    std::vector<bool> overlapping(candidates.size(), false);
    std::vector<Span> spans;
    std::vector<size_t> best;   // index into spans of the largest right edge of the prefix
    std::vector<size_t> second; // the same, leaving out `best` (spans.size() when none)
    for (size_t begin = 0; begin < order.size();) {
        size_t end = begin;
        while (end < order.size() && candidates[order[end]]->tick == candidates[order[begin]]->tick) {
            ++end;
        }
        spans.clear();
        for (size_t k = begin; k < end; ++k) {
            const ChuniNote& n = *candidates[order[k]];
            spans.push_back({n.x, static_cast<int64_t>(n.x) + n.width, order[k]});
        }
        std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.left < b.left; });
        const size_t none = spans.size();
        best.assign(spans.size(), none);
        second.assign(spans.size(), none);
        for (size_t i = 0; i < spans.size(); ++i) {
            size_t b = i > 0 ? best[i - 1] : none;
            size_t s = i > 0 ? second[i - 1] : none;
            if (b == none || spans[i].right > spans[b].right) {
                s = b;
                b = i;
            } else if (s == none || spans[i].right > spans[s].right) {
                s = i;
            }
            best[i] = b;
            second[i] = s;
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            // Spans whose left edge lies before this span's right edge.
            const auto limit = std::lower_bound(spans.begin(), spans.end(), spans[i].right,
                                                [](const Span& s, int64_t right) { return s.left < right; });
            const size_t count = static_cast<size_t>(limit - spans.begin());
            if (count == 0) {
                continue;
            }
            size_t other = best[count - 1];
            if (other == i) {
                other = second[count - 1];
            }
            if (other != none && spans[other].right > spans[i].left) {
                overlapping[spans[i].candidate] = true;
            }
        }
        begin = end;
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (overlapping[i]) {
            findings.push_back({candidates[i]->SharedSelf(), ProofreadFindingCode::OverlappedTap});
        }
    }
}
