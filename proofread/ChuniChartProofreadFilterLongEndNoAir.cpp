#include "proofread/ChuniChartProofreadFilterLongEndNoAir.h"

#include "chart/NoteKinds.h"
#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <vector>

std::u16string ChuniChartProofreadFilterLongEndNoAir::GetName() const {
    return Text(StringId::RuleNameLongEndNoAir);
}

bool ChuniChartProofreadFilterLongEndNoAir::IsRegulation() const {
    return false;
}

int32_t ChuniChartProofreadFilterLongEndNoAir::GetId() const {
    return ProofreadFilterId::LongEndNoAir;
}

void ChuniChartProofreadFilterLongEndNoAir::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    // The long notes with pieces, in root order, each with its last piece.
    struct LongNote {
        const ChuniNote* root;
        ChuniNotePtr end;
        NotePosition at;
        bool endHasAir;
        bool handled;
    };
    std::vector<LongNote> longs;
    for (const auto& root : chart_->notes) {
        if (IsGroundLongKind(root->kind) && !root->children.empty()) {
            const ChuniNotePtr& end = root->children.back();
            longs.push_back({root.get(), end, PositionOf(*end), HasAirChild(*end), false});
        }
    }
    // The same long notes ordered by end position, root order kept among equal positions: every long
    // note ending at one position is found by one search instead of a walk over all roots.
    std::vector<size_t> byEnd(longs.size());
    for (size_t i = 0; i < byEnd.size(); ++i) {
        byEnd[i] = i;
    }
    std::stable_sort(byEnd.begin(), byEnd.end(),
                     [&](size_t a, size_t b) { return longs[a].at < longs[b].at; });

    for (size_t i = 0; i < longs.size(); ++i) {
        const LongNote& a = longs[i];
        if (!a.endHasAir || a.handled) {
            continue;
        }
        const auto first = std::lower_bound(byEnd.begin(), byEnd.end(), a.at,
                                            [&](size_t k, const NotePosition& p) { return longs[k].at < p; });
        for (auto it = first; it != byEnd.end() && longs[*it].at == a.at; ++it) {
            LongNote& b = longs[*it];
            // Each end position is handled once: at the first long note in root order whose end there
            // carries an AIR.
            b.handled = true;
            if (b.root != a.root && !b.endHasAir) {
                findings.push_back({b.end, ProofreadFindingCode::LongEndNoAir});
            }
        }
    }
}
