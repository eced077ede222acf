/*
 * Flags long-note pieces whose tick is not after the previous piece's in the same list, walking
 * each root's children with the root's tick as the starting point; it is not a regulation rule and
 * its name is fixed English text.
 */
#include "proofread/ChuniChartProofreadFilterInvalidLong.h"

#include <vector>

namespace {

// HOLD, SLIDE and AIRCRUSH_WITHOUT_AT always count as pieces, while the three air long kinds count
// only when they are not a begin.
bool IsPart(const ChuniNote& note) {
    switch (note.kind) {
    case NoteKind::HOLD:
    case NoteKind::SLIDE:
    case NoteKind::AIRCRUSH_WITHOUT_AT:
        return true;
    case NoteKind::AIRHOLD:
    case NoteKind::AIRSLIDE:
    case NoteKind::AIRCRUSH:
        return note.longAttribute != LongAttribute::BG;
    default:
        return false;
    }
}

} // namespace

std::u16string ChuniChartProofreadFilterInvalidLong::GetName() const {
    return u"Check valid segmentation position";
}

bool ChuniChartProofreadFilterInvalidLong::IsRegulation() const {
    return false;
}

int32_t ChuniChartProofreadFilterInvalidLong::GetId() const {
    return ProofreadFilterId::InvalidLong;
}

void ChuniChartProofreadFilterInvalidLong::Check(ProofreadFindingList& findings) {
    if (!chart_) {
        return;
    }
    for (const auto& root : chart_->notes) {
        CheckChildren(root->children, root->tick, findings);
    }
}

void ChuniChartProofreadFilterInvalidLong::CheckChildren(const ChuniNoteList& notes, int32_t previousTick,
                                                         ProofreadFindingList& findings) {
    // Each list being walked keeps its previous part's tick.
    WalkNotes(notes, previousTick,
              [&findings](const ChuniNotePtr& note, int32_t& previous, int32_t& childPrevious) {
                  if (IsPart(*note)) {
                      // Equal ticks are flagged too: after a piece at tick 480, another at 480 or
                      // 240 gets a finding, and either way it becomes the new previous.
                      if (note->tick <= previous) {
                          findings.push_back({note, ProofreadFindingCode::InvalidLong});
                      }
                      previous = note->tick;
                  }
                  childPrevious = note->tick;
                  return NoteWalk::Descend;
              });
}
