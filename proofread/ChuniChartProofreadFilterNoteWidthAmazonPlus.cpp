/*
 * Checks widths with two sets in one pre-order walk. A head or end is tested against kHeads and
 * reported with code NoteWidthAmazonPlus. Otherwise, a relay point is tested against kRelays and
 * reported with NoteWidthAmazonPlusRelay. Notes in neither selection are skipped.
 */
#include "proofread/ChuniChartProofreadFilterNoteWidthAmazonPlus.h"

#include "proofread/ProofreadFindingMessages.h"
#include "proofread/ProofreadNoteChecks.h"
#include "resource/StringIds.h"

namespace {
constexpr NoteWidthSet kHeads{1, 2, 3, 4, 6, 8, 16};
// Relay points also allow 5, 10, 12 and 14. For example, a SLIDE LC point 10 lanes wide passes,
// but a SLIDE end 10 lanes wide is tested against kHeads and reported.
constexpr NoteWidthSet kRelays{1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16};
} // namespace

std::u16string ChuniChartProofreadFilterNoteWidthAmazonPlus::GetName() const {
    return Text(StringId::RuleNameNoteWidthAmazonPlus);
}

int32_t ChuniChartProofreadFilterNoteWidthAmazonPlus::GetId() const {
    return ProofreadFilterId::NoteWidthAmazonPlus;
}

void ChuniChartProofreadFilterNoteWidthAmazonPlus::Check(ProofreadFindingList& findings) {
    // Without a chart, the walk is skipped and no findings are added.
    if (!chart_) {
        return;
    }
    ForEachNoteRecursive(chart_->notes, [&findings](const ChuniNotePtr& note) {
        if (IsInWidthSelection(*note, NoteWidthSelection::HeadsAndEnds)) {
            if (!kHeads.Contains(note->width)) {
                findings.push_back({note, ProofreadFindingCode::NoteWidthAmazonPlus});
            }
        } else if (IsInWidthSelection(*note, NoteWidthSelection::RelayPoints)) {
            if (!kRelays.Contains(note->width)) {
                findings.push_back({note, ProofreadFindingCode::NoteWidthAmazonPlusRelay});
            }
        }
    });
}
