#include "editor/UndoActions.h"

#include "chart/NoteKinds.h"
#include "editor/CTovalundDoc.h"
#include "editor/UndoStepTrial.h"

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

ChuniChart* ChartOf(CTovalundDoc& doc) {
    return doc.chart.get();
}

void MarkParentForResort(const ChuniNote& note) {
    // Kind 12 counts too: a piece of that kind is kept in tick order as any other piece.
    if (!IsLongOrRawCrushKind(note.kind)) {
        return;
    }
    if (auto up = note.parent.lock()) {
        up->workFlags |= ChuniNote::kWorkFlagResortChildren;
    }
}

void UndoActionNoteInsert::SetNote(const ChuniNotePtr& target) {
    note = target;
    parent = target ? target->parent.lock() : nullptr;
}

void UndoActionNoteInsert::Detach(CTovalundDoc& doc) {
    if (!note) {
        return;
    }
    if (parent) {
        parent->DetachChild(note);
    } else if (doc.chart) {
        doc.chart->DetachNote(note);
    }
}

void UndoActionNoteInsert::Attach(CTovalundDoc& doc) {
    if (!note) {
        return;
    }
    if (parent) {
        parent->AddChild(note);
    } else if (doc.chart) {
        doc.chart->AddNote(note);
    }
}

bool UndoActionNoteInsert::Undo(CTovalundDoc& doc) {
    Detach(doc);
    return true;
}

bool UndoActionNoteInsert::Redo(CTovalundDoc& doc) {
    Attach(doc);
    return true;
}

bool UndoActionNoteInsert::ListChangedNotes(NoteChangeList& out) const {
    if (!note) {
        return true;
    }
    out.changed.push_back(note);
    if (parent) {
        out.changed.push_back(parent);
    } else {
        out.rootsInOrOut.push_back(note);
    }
    return true;
}

bool UndoActionNoteInsert::Try(UndoStepTrial& trial, bool undo) const {
    return undo ? trial.TakeOut(note, parent) : trial.PutIn(note, parent);
}

bool UndoActionNoteDelete::Try(UndoStepTrial& trial, bool undo) const {
    return undo ? trial.PutIn(note, parent) : trial.TakeOut(note, parent);
}

bool UndoActionNoteDelete::Undo(CTovalundDoc& doc) {
    Attach(doc);
    return true;
}

bool UndoActionNoteDelete::Redo(CTovalundDoc& doc) {
    Detach(doc);
    return true;
}

void UndoActionRootOrder::Arrange(ChuniNoteList& roots, const ChuniNoteList& order) {
    std::unordered_map<const ChuniNote*, size_t> rank;
    for (size_t i = 0; i < order.size(); ++i) {
        rank.emplace(order[i].get(), i);
    }
    std::vector<size_t> places;
    ChuniNoteList named;
    for (size_t i = 0; i < roots.size(); ++i) {
        if (rank.count(roots[i].get()) != 0) {
            places.push_back(i);
            named.push_back(roots[i]);
        }
    }
    std::stable_sort(named.begin(), named.end(), [&rank](const ChuniNotePtr& a, const ChuniNotePtr& b) {
        return rank.at(a.get()) < rank.at(b.get());
    });
    for (size_t i = 0; i < places.size(); ++i) {
        roots[places[i]] = std::move(named[i]);
    }
}

bool UndoActionRootOrder::Undo(CTovalundDoc& doc) {
    if (when_ == When::OnUndo && doc.chart) {
        Arrange(doc.chart->notes, order_);
    }
    return true;
}

bool UndoActionRootOrder::Redo(CTovalundDoc& doc) {
    if (when_ == When::OnRedo && doc.chart) {
        Arrange(doc.chart->notes, order_);
    }
    return true;
}

NoteSnapshot NoteSnapshot::Of(const ChuniNote& note) {
    NoteSnapshot s;
    s.kind = note.kind;
    s.longAttribute = note.longAttribute;
    s.direction = note.direction;
    s.extraFlag = note.extraFlag;
    s.crushColour = note.crushColour;
    s.x = note.x;
    s.width = note.width;
    s.height = note.height;
    s.tick = note.tick;
    s.timeline = note.timeline;
    s.crushInterval = note.crushInterval;
    return s;
}

void NoteSnapshot::ApplyTo(ChuniNote& note) const {
    note.kind = kind;
    note.longAttribute = longAttribute;
    note.direction = direction;
    note.extraFlag = extraFlag;
    note.crushColour = crushColour;
    note.x = x;
    note.width = width;
    note.height = height;
    note.tick = tick;
    note.timeline = timeline;
    note.crushInterval = crushInterval;
}

void UndoActionNoteProperty::CaptureBefore(const ChuniNotePtr& note) {
    if (captured || !note) {
        return;
    }
    target = note;
    before = NoteSnapshot::Of(*note);
    captured = true;
}

void UndoActionNoteProperty::CaptureAfter(const ChuniNote& note) {
    after = NoteSnapshot::Of(note);
    hasAfter = true;
}

bool UndoActionNoteProperty::Undo(CTovalundDoc&) {
    if (captured && target) {
        before.ApplyTo(*target);
        MarkParentForResort(*target);
    }
    return true;
}

bool UndoActionNoteProperty::Redo(CTovalundDoc&) {
    if (hasAfter && target) {
        after.ApplyTo(*target);
        MarkParentForResort(*target);
    }
    return true;
}

bool UndoActionNoteProperty::ListChangedNotes(NoteChangeList& out) const {
    if (target) {
        out.changed.push_back(target);
    }
    return true;
}

std::shared_ptr<UndoActionNoteProperty> FindOrCreateNotePropertyUndo(NotePropertyUndoMap& map,
                                                                     int32_t noteId) {
    auto& slot = map[noteId];
    if (!slot) {
        slot = std::make_shared<UndoActionNoteProperty>();
    }
    return slot;
}
