#include "proofread/ChuniChartProofreadFilterInvalidLong.h"

#include <vector>

namespace {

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
    // Explicit stack of lists being walked, each with its next index and its previous part's tick.
    struct Frame {
        const ChuniNoteList* list;
        size_t index;
        int32_t previous;
    };
    std::vector<Frame> stack{{&notes, 0, previousTick}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.index >= frame.list->size()) {
            stack.pop_back();
            continue;
        }
        const ChuniNotePtr& note = (*frame.list)[frame.index++];
        if (IsPart(*note)) {
            if (note->tick <= frame.previous) {
                findings.push_back({note, ProofreadFindingCode::InvalidLong});
            }
            frame.previous = note->tick;
        }
        if (!note->children.empty()) {
            stack.push_back({&note->children, 0, note->tick});
        }
    }
}
