#include "plugin/CTovalundPluginNoteImpl.h"

#include "editor/CTovalundDoc.h"
#include "plugin/PluginEditScope.h"
#include "plugin/PluginNoteTree.h"
#include "plugin/PluginUndoActions.h"
#include "plugin/PluginValueRules.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

int32_t CountOf(size_t size) {
    return size > static_cast<size_t>(std::numeric_limits<int32_t>::max())
               ? std::numeric_limits<int32_t>::max()
               : static_cast<int32_t>(size);
}

// The note and every note below it carry codes a note may come in with.
bool TreeHasAcceptableCodes(const ChuniNote& note) {
    bool acceptable = HasAcceptableCodes(note);
    ForEachNoteRecursive(note.children, [&acceptable](const ChuniNotePtr& n) {
        acceptable = acceptable && HasAcceptableCodes(*n);
    });
    return acceptable;
}

} // namespace

PluginNoteProperties ReadNoteProperties(const ChuniNote& note) {
    PluginNoteProperties p{};
    p.kind = note.kind;
    p.longAttribute = note.longAttribute;
    p.direction = note.direction;
    p.extra = note.extraFlag;
    p.airCrushColour = note.crushColour;
    p.x = note.x;
    p.width = note.width;
    p.height = note.height;
    p.tick = note.tick;
    p.timeline = note.timeline;
    p.airCrushInterval = note.crushInterval;
    return p;
}

void WriteNoteProperties(const PluginNoteProperties& p, ChuniNote& note) {
    note.kind = p.kind;
    note.longAttribute = p.longAttribute;
    note.direction = p.direction;
    note.extraFlag = p.extra;
    note.crushColour = p.airCrushColour;
    note.x = p.x;
    note.width = p.width;
    note.height = p.height;
    note.tick = p.tick;
    note.timeline = p.timeline;
    note.crushInterval = p.airCrushInterval;
}

CTovalundPluginNoteImpl::CTovalundPluginNoteImpl(ChuniNotePtr note, CTovalundDoc& doc)
    : note_(std::move(note)), doc_(&doc) {}

CTovalundPluginNoteImpl* CTovalundPluginNoteImpl::Create(ChuniNotePtr note, CTovalundDoc& doc) {
    return new CTovalundPluginNoteImpl(std::move(note), doc);
}

int32_t CTovalundPluginNoteImpl::HandOut(const ChuniNotePtr& note, CTovalundDoc& doc,
                                         ITovalundPluginNote** out) {
    if (out == nullptr || !note) {
        return 0;
    }
    *out = Create(note, doc);
    return 1;
}

ChuniNotePtr CTovalundPluginNoteImpl::NoteOf(ITovalundPluginNote* object) {
    CTovalundPluginNoteImpl* impl = FromPlugin(object);
    return impl != nullptr ? impl->note_ : nullptr;
}

int32_t CTovalundPluginNoteImpl::GetId() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return note_->noteId;
}

void CTovalundPluginNoteImpl::GetProperties(PluginNoteProperties* out) noexcept {
    if (!OnHostThread()) {
        return;
    }
    if (out != nullptr) {
        *out = ReadNoteProperties(*note_);
    }
}

void CTovalundPluginNoteImpl::SetProperties(const PluginNoteProperties* values) noexcept {
    if (!OnHostThread()) {
        return;
    }
    if (values == nullptr || !HasAcceptableCodes(*values) || IsKeptOutOfChart(*doc_, note_)) {
        return;
    }
    PluginEditScope edit(*doc_);
    auto record = std::make_shared<UndoActionNoteProperty>();
    record->CaptureBefore(note_);
    WriteNoteProperties(*values, *note_);
    KeepNoteInField(*note_);
    // The pieces are put back in tick order when the group closes (or the command ends).
    doc_->resortMarks.Mark(note_);
    doc_->resortMarks.MarkParentOf(*note_);
    record->CaptureAfter(*note_);
    edit.OfferChangeOf(record, *note_);
}

int32_t CTovalundPluginNoteImpl::GetChildCount() noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    return CountOf(note_->children.size());
}

int32_t CTovalundPluginNoteImpl::GetChild(int32_t position, ITovalundPluginNote** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr || position < 0 || static_cast<size_t>(position) >= note_->children.size()) {
        return 0;
    }
    return HandOut(note_->children[static_cast<size_t>(position)], *doc_, out);
}

int32_t CTovalundPluginNoteImpl::GetParent(ITovalundPluginNote** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    return HandOut(note_->parent.lock(), *doc_, out);
}

int32_t CTovalundPluginNoteImpl::AddChild(ITovalundPluginNote* child) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    const ChuniNotePtr note = NoteOf(child);
    // A note never becomes its own descendant or ancestor: the tree would turn into a loop that every walk
    // over the chart, or up to a root, follows for ever. Nor does it take a second place.
    if (!note || WouldMakeLoop(note_, note) || HasPlace(*doc_->chart, note) ||
        IsKeptOutOfChart(*doc_, note_) || IsKeptOutOfChart(*doc_, note)) {
        return 0;
    }
    PluginEditScope edit(*doc_);
    const std::weak_ptr<ChuniNote> link = note->parent;
    NoteTreeTakes(note_, *note);
    // The child joins the end of the list, which is then put in tick order: the records say so in two
    // steps, so that undo gives the other children back their order too (one whose tick was set in the
    // open group may stand out of order until then).
    ChuniNoteList appended = note_->children;
    appended.push_back(note);
    note_->AddChild(note);
    NotePlaced(*note);
    NoteTookChild(*note_);
    auto record = std::make_shared<UndoActionNoteInsert>();
    record->SetNote(note);
    record->place = appended.size() - 1;
    record->KeepLinkBefore(link);
    edit.Offer(record);
    if (note_->children != appended) {
        edit.Offer(std::make_shared<UndoActionChildOrder>(note_, std::move(appended), note_->children));
    }
    return 1;
}

int32_t CTovalundPluginNoteImpl::RemoveChild(ITovalundPluginNote* child) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    const ChuniNotePtr note = NoteOf(child);
    if (!note || IsKeptOutOfChart(*doc_, note_)) {
        return 0;
    }
    auto& children = note_->children;
    if (std::find(children.begin(), children.end(), note) == children.end()) {
        // Not a child of this note: nothing is removed, and nothing recorded that undo could put back
        // somewhere else.
        return 0;
    }
    PluginEditScope edit(*doc_);
    auto record = std::make_shared<UndoActionNoteDelete>();
    // The record undoes into this note, whatever the child's own parent link says.
    record->SetNoteIn(note, note_);
    edit.Offer(record);
    note_->RemoveChild(note);
    return 1;
}

int32_t CTovalundPluginNoteImpl::Clone(ITovalundPluginNote** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    const ChuniNotePtr copy = note_->Clone();
    NoteMadeForPlugin(copy, copy->children.empty());
    return HandOut(copy, *doc_, out);
}

void CTovalundPluginNoteImpl::CopyFrom(ITovalundPluginNote* other, int32_t resortParent) noexcept {
    if (!OnHostThread()) {
        return;
    }
    const ChuniNotePtr source = NoteOf(other);
    if (!source || !TreeHasAcceptableCodes(*source) || IsKeptOutOfChart(*doc_, note_, true)) {
        return;
    }
    PluginEditScope edit(*doc_);
    // The copy reaches the children of the same ids too: each of them gets a record of its own, so
    // that undo gives back the whole tree. It puts the children lists it reaches in tick order, and the
    // parent's with `resortParent`: their order before is kept too.
    std::vector<std::shared_ptr<UndoActionNoteProperty>> records;
    std::vector<std::pair<ChuniNotePtr, ChuniNoteList>> orders;
    auto capture = [&records, &orders](const ChuniNotePtr& n) {
        auto record = std::make_shared<UndoActionNoteProperty>();
        record->CaptureBefore(n);
        records.push_back(std::move(record));
        if (n->children.size() > 1) {
            orders.emplace_back(n, n->children);
        }
    };
    capture(note_);
    ForEachNoteRecursive(note_->children, capture);
    const size_t ownOrders = orders.size();
    if (const ChuniNotePtr up = note_->parent.lock(); up && resortParent != 0 && up->children.size() > 1) {
        orders.emplace_back(up, up->children);
    }
    note_->CopyFrom(*source, resortParent != 0);
    for (size_t i = 0; i < records.size(); ++i) {
        UndoActionNoteProperty& record = *records[i];
        KeepNoteInField(*record.target);
        record.CaptureAfter(*record.target);
        // This note's record is always left; a child's only when the child changed.
        if (i == 0 || !(record.after == record.before)) {
            if (i == 0) {
                edit.OfferChangeOf(records[i], *note_);
            } else {
                edit.OfferChangeBelow(records[i], *note_);
            }
        }
    }
    // After the values: undo puts the order back first.
    for (size_t i = 0; i < orders.size(); ++i) {
        auto& [n, before] = orders[i];
        if (n->children == before) {
            continue;
        }
        auto record = std::make_shared<UndoActionChildOrder>(n, std::move(before), n->children);
        if (i < ownOrders) {
            edit.OfferChangeBelow(record, *note_);
        } else {
            edit.Offer(record);
        }
    }
}

void CTovalundPluginNoteImpl::CopyTo(ITovalundPluginNote* other) noexcept {
    if (!OnHostThread()) {
        return;
    }
    const ChuniNotePtr target = NoteOf(other);
    if (!target || !HasAcceptableCodes(*note_) || IsKeptOutOfChart(*doc_, target)) {
        return;
    }
    PluginEditScope edit(*doc_);
    auto record = std::make_shared<UndoActionNoteProperty>();
    record->CaptureBefore(target);
    target->CopyValuesFrom(*note_);
    KeepNoteInField(*target);
    doc_->resortMarks.MarkParentOf(*target);
    record->CaptureAfter(*target);
    edit.OfferChangeOf(record, *target);
}

int32_t CTovalundPluginNoteImpl::GetRoot(ITovalundPluginNote** out) noexcept {
    if (!OnHostThread()) {
        return 0;
    }
    if (out == nullptr) {
        return 0;
    }
    return HandOut(note_->GetRoot(), *doc_, out);
}

void CTovalundPluginNoteImpl::ShiftChildrenTick(int32_t delta) noexcept {
    if (!OnHostThread()) {
        return;
    }
    if (delta == 0 || note_->children.empty() || IsKeptOutOfChart(*doc_, note_, true)) {
        return;
    }
    PluginEditScope edit(*doc_);
    auto record = std::make_shared<UndoActionTickShift>();
    ForEachNoteRecursive(note_->children,
                         [&record, delta](const ChuniNotePtr& n) { record->Shift(n, n->tick, delta); });
    edit.OfferChangeBelow(record, *note_);
}

void CTovalundPluginNoteImpl::Mirror(int32_t recursive) noexcept {
    if (!OnHostThread()) {
        return;
    }
    if (IsKeptOutOfChart(*doc_, note_, recursive != 0)) {
        return;
    }
    PluginEditScope edit(*doc_);
    auto mirror = [this, &edit](const ChuniNotePtr& n) {
        auto record = std::make_shared<UndoActionNoteProperty>();
        record->CaptureBefore(n);
        n->Mirror(false);
        KeepNoteInField(*n);
        record->CaptureAfter(*n);
        if (n == note_) {
            edit.OfferChangeOf(record, *n);
        } else {
            edit.OfferChangeBelow(record, *note_);
        }
    };
    mirror(note_);
    if (recursive != 0) {
        ForEachNoteRecursive(note_->children, mirror);
    }
}

const void* CTovalundPluginNoteImpl::GetInternal() noexcept {
    if (!OnHostThread()) {
        return nullptr;
    }
    return note_.get();
}
