/*
 * Flags root HOLD and SLIDE notes that form an incomplete Ex long note, reading each shared
 * position once and reporting in root order.
 */
#include "proofread/ChuniChartProofreadFilterDefectiveExLong.h"

#include "chart/NoteKinds.h"
#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <vector>

std::u16string ChuniChartProofreadFilterDefectiveExLong::GetName() const {
    return Text(StringId::RuleNameDefectiveExLong);
}

int32_t ChuniChartProofreadFilterDefectiveExLong::GetId() const {
    return ProofreadFilterId::DefectiveExLong;
}

void ChuniChartProofreadFilterDefectiveExLong::Check(ProofreadFindingList& findings) {
    // Applies only when the header sets EXLONG and EXVER is below 1; any other chart adds nothing.
    if (!chart_ || !chart_->header.exLong || chart_->header.exVersion >= 1) {
        return;
    }
    const ChuniNoteList& roots = chart_->notes;
    // The verdict depends only on the position, so the root notes are grouped by position (root order
    // kept within a group) and each group is read once.
    std::vector<size_t> byPosition(roots.size());
    for (size_t i = 0; i < byPosition.size(); ++i) {
        byPosition[i] = i;
    }
    // stable_sort keeps root order within each position, which the reading loop relies on because
    // a later FLICK or TAP overrides what earlier ExTAPs set.
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [&](size_t a, size_t b) { return PositionOf(*roots[a]) < PositionOf(*roots[b]); });
    std::vector<bool> defective(roots.size(), false);
    for (size_t begin = 0; begin < byPosition.size();) {
        const NotePosition at = PositionOf(*roots[byPosition[begin]]);
        size_t end = begin;
        bool hasLong = false;
        while (end < byPosition.size() && PositionOf(*roots[byPosition[end]]) == at) {
            const int32_t kind = roots[byPosition[end]]->kind;
            hasLong = hasLong || IsGroundLongKind(kind);
            ++end;
        }
        // Without a HOLD or SLIDE there is nothing to mark, so the position is skipped.
        if (hasLong) {
            bool seen = false;
            bool bare = false;
            for (size_t k = begin; k < end; ++k) {
                const ChuniNote& p = *roots[byPosition[k]];
                if (p.kind == NoteKind::ExTAP) {
                    seen = true;
                    bare = bare || !HasAirChild(p);
                } else if (p.kind == NoteKind::FLICK) {
                    seen = false;
                } else if (p.kind == NoteKind::TAP) {
                    bare = false;
                    break;
                }
            }
            // Example: ExTAP with AIR, then FLICK, then ExTAP with AIR leaves seen true and bare
            // false, so the long notes there are marked; with the FLICK last, seen ends false and
            // nothing is marked.
            if (seen && !bare) {
                for (size_t k = begin; k < end; ++k) {
                    const int32_t kind = roots[byPosition[k]]->kind;
                    if (IsGroundLongKind(kind)) {
                        defective[byPosition[k]] = true;
                    }
                }
            }
        }
        begin = end;
    }
    // Findings go out by original root index, not by position, so their order matches the chart's
    // root list.
    for (size_t i = 0; i < roots.size(); ++i) {
        if (defective[i]) {
            findings.push_back({roots[i], ProofreadFindingCode::DefectiveExLong});
        }
    }
}
