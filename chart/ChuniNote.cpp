#include "chart/ChuniNote.h"

#include "base/SafeMath.h"
#include "chart/ChuniNoteCurveCache.h"

#include <algorithm>
#include <utility>

ChuniNote::ChuniNote(CreateKey key) : ChuniChartObject(key) {}

ChuniNote::~ChuniNote() {
    // Release the subtree without recursion: a deep chain of notes would otherwise destroy itself one
    // stack frame per level. Children still held elsewhere are only released, not taken apart.
    ChuniNoteList pending = std::move(children);
    while (!pending.empty()) {
        ChuniNotePtr note = std::move(pending.back());
        pending.pop_back();
        if (note && note.use_count() == 1) {
            for (auto& child : note->children) {
                pending.push_back(std::move(child));
            }
            note->children.clear();
        }
    }
}

ChuniNotePtr ChuniNote::CreateFrom(const ChuniNote& other) {
    auto note = create<ChuniNote>();
    note->CopyFrom(other, true);
    return note;
}

ChuniNotePtr MakeNote(int32_t kind, int32_t longAttribute, int32_t tick, int32_t x, int32_t width,
                      int32_t height) {
    auto note = ChuniChartObject::create<ChuniNote>();
    note->kind = kind;
    note->longAttribute = longAttribute;
    note->tick = tick;
    note->x = x;
    note->width = width;
    note->height = height;
    return note;
}

ChuniNotePtr ChuniNote::SharedSelf() {
    auto self = weak_from_this().lock();
    return std::static_pointer_cast<ChuniNote>(self);
}

void SortNotesByTick(ChuniNoteList& list) {
    const auto earlier = [](const ChuniNotePtr& a, const ChuniNotePtr& b) { return a->tick < b->tick; };
    // Mostly in order already: then nothing is moved, nor a buffer taken for the sort.
    if (!std::is_sorted(list.begin(), list.end(), earlier)) {
        std::stable_sort(list.begin(), list.end(), earlier);
    }
}

void ChuniNote::SortChildren() {
    SortNotesByTick(children);
}

bool ChuniNote::AddChild(const ChuniNotePtr& child) {
    child->parent = SharedSelf();
    children.push_back(child);
    SortChildren();
    return true;
}

void ChuniNote::AddChildren(const ChuniNoteList& list) {
    if (list.empty()) {
        return;
    }
    auto self = SharedSelf();
    for (const auto& child : list) {
        child->parent = self;
        children.push_back(child);
    }
    SortChildren();
}

ChuniNotePtr ChuniNote::DetachChild(const ChuniNotePtr& child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end()) {
        return nullptr;
    }
    ChuniNotePtr removed = std::move(*it);
    children.erase(it);
    return removed;
}

bool ChuniNote::RemoveChild(const ChuniNotePtr& child) {
    return DetachChild(child) != nullptr;
}

ChuniNotePtr ChuniNote::GetRoot() {
    ChuniNotePtr current = SharedSelf();
    ChuniNote* raw = this;
    // A note not held by a shared pointer can still walk up through its parents.
    for (;;) {
        ChuniNotePtr up = raw->parent.lock();
        if (!up) {
            return current;
        }
        current = up;
        raw = up.get();
    }
}

void ChuniNote::CopyValuesFrom(const ChuniNote& other) {
    kind = other.kind;
    longAttribute = other.longAttribute;
    direction = other.direction;
    extraFlag = other.extraFlag;
    crushColour = other.crushColour;
    x = other.x;
    width = other.width;
    height = other.height;
    tick = other.tick;
    timeline = other.timeline;
    crushInterval = other.crushInterval;
}

ChuniNotePtr ChuniNote::Clone() const {
    auto copy = create<ChuniNote>();
    copy->noteId = noteId;
    copy->CopyValuesFrom(*this);
    // Depth-first over the source tree with an explicit stack; children are appended in order.
    std::vector<std::pair<const ChuniNote*, ChuniNote*>> stack{{this, copy.get()}};
    while (!stack.empty()) {
        auto [source, target] = stack.back();
        stack.pop_back();
        auto targetPtr = target->SharedSelf();
        target->children.reserve(source->children.size());
        for (const auto& child : source->children) {
            auto childCopy = create<ChuniNote>();
            childCopy->noteId = child->noteId;
            childCopy->CopyValuesFrom(*child);
            childCopy->parent = targetPtr;
            target->children.push_back(childCopy);
            stack.emplace_back(child.get(), childCopy.get());
        }
    }
    return copy;
}

void ChuniNote::CopyFrom(const ChuniNote& other, bool resortParent) {
    if (other.noteId != noteId) {
        return;
    }
    // Pairs of notes of the same id, from the top down, with an explicit stack: trees of any depth. The
    // children lists are sorted only once every value is copied, each by its pieces' new ticks.
    std::vector<std::pair<ChuniNote*, const ChuniNote*>> stack{{this, &other}};
    std::vector<ChuniNote*> copied;
    while (!stack.empty()) {
        const auto [target, source] = stack.back();
        stack.pop_back();
        target->CopyValuesFrom(*source);
        copied.push_back(target);
        // Pushed last to first, so that the pieces are taken in their order.
        for (auto it = target->children.rbegin(); it != target->children.rend(); ++it) {
            const ChuniNotePtr& child = *it;
            for (const auto& partner : source->children) {
                if (partner->noteId == child->noteId) {
                    stack.emplace_back(child.get(), partner.get());
                    break;
                }
            }
        }
    }
    for (ChuniNote* note : copied) {
        note->SortChildren();
    }
    if (resortParent) {
        if (auto up = parent.lock()) {
            up->SortChildren();
        }
    }
}

void ChuniNote::ShiftChildrenTick(int32_t delta) {
    std::vector<ChuniNote*> stack{this};
    while (!stack.empty()) {
        ChuniNote* note = stack.back();
        stack.pop_back();
        for (const auto& child : note->children) {
            child->tick = WrapAdd(child->tick, delta);
            stack.push_back(child.get());
        }
    }
}

namespace {
void MirrorOne(ChuniNote& note) {
    note.x = WrapSub(WrapSub(kLaneCount, note.width), note.x);
    if (note.direction >= NoteDirection::L && note.direction <= NoteDirection::RR) {
        note.direction += (note.direction % 2 == 1) ? 1 : -1;
    }
}
} // namespace

void ChuniNote::Mirror(bool recursive) {
    MirrorOne(*this);
    if (!recursive) {
        return;
    }
    std::vector<ChuniNote*> stack{this};
    while (!stack.empty()) {
        ChuniNote* note = stack.back();
        stack.pop_back();
        for (const auto& child : note->children) {
            MirrorOne(*child);
            stack.push_back(child.get());
        }
    }
}
