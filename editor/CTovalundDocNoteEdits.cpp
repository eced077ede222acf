// Note edits of the document: insert, insert a slide, move, delete, and the repair of long-note tick
// order. Every change is recorded in the open undo group; none opens or closes a group or sends a hint.

#include "editor/CTovalundDoc.h"

#include "base/SafeMath.h"
#include "chart/NoteKinds.h"
#include "chart/NoteRootFinder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

// The field limits: lanes inside the 16, width at least 1, air height 0..360.
bool FitsLimits(int32_t kind, int32_t x, int32_t width, int32_t height, int64_t laneDelta, int64_t widthDelta,
                int64_t heightDelta) {
    const int64_t nx = static_cast<int64_t>(x) + laneDelta;
    const int64_t nw = static_cast<int64_t>(width) + widthDelta;
    if (nx < 0 || nw < 1 || nx + nw > kLaneCount) {
        return false;
    }
    if (IsAirLongKind(kind)) {
        const int64_t nh = static_cast<int64_t>(height) + heightDelta;
        if (nh < 0 || nh > 360) {
            return false;
        }
    }
    return true;
}

// Depth of a note in its tree (a root is 1).
int DepthOf(const ChuniNote& note) {
    int depth = 1;
    for (auto up = note.parent.lock(); up; up = up->parent.lock()) {
        ++depth;
        if (depth > kMaxNoteDepth + 1) {
            break;
        }
    }
    return depth;
}

// Visits every descendant of the note in pre-order, without recursion.
template <class Visit>
void ForEachDescendant(const ChuniNote& note, Visit visit) {
    std::vector<std::pair<const ChuniNoteList*, size_t>> stack{{&note.children, 0}};
    while (!stack.empty()) {
        auto& [list, index] = stack.back();
        if (index >= list->size()) {
            stack.pop_back();
            continue;
        }
        const ChuniNotePtr child = (*list)[index++];
        if (!visit(child)) {
            return;
        }
        if (!child->children.empty()) {
            stack.emplace_back(&child->children, 0);
        }
    }
}

int64_t DeltaOf(int32_t requested, int32_t current) {
    if (requested == NOTE_VALUE_UNCHANGED) {
        return 0;
    }
    return static_cast<int64_t>(requested) - current;
}

bool FitsInt32(int64_t value) {
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

void RebuildTree(const ChuniNotePtr& note) {
    if (note) {
        ChuniChart::UpdateCurveCache(ChuniNoteList{note->GetRoot()});
    }
}

// The begin note of a long note (of the older AIR-CRUSH code too), which owns its later pieces.
bool BeginsLongNote(const ChuniNote& note) {
    return IsLongOrRawCrushKind(note.kind) && note.longAttribute == LongAttribute::BG;
}

// Puts the new end of an AIR-CRUSH that is an ST point on the straight line from the last point that is
// not an ST point to the next such point (the deleted end).
void PlaceCrushEndOnLine(const ChuniNote& begin, ChuniNote& newEnd) {
    const ChuniNote* anchor = &begin;
    bool inRun = false;
    for (const auto& child : begin.children) {
        if (!IsPieceOf(begin, *child)) {
            continue;
        }
        if (child->longAttribute == LongAttribute::ST) {
            if (child.get() == &newEnd) {
                inRun = true;
            }
            continue;
        }
        if (inRun) {
            const ChuniNote& a = *anchor;
            const ChuniNote& c = *child;
            const double span = static_cast<double>(c.tick) - a.tick;
            // Points on one tick have no line between them: the new end then takes the anchor's place.
            const float r =
                span != 0.0 ? static_cast<float>((static_cast<double>(newEnd.tick) - a.tick) / span) : 0.0f;
            const double rd = std::isfinite(r) ? static_cast<double>(r) : 0.0;
            const float x = static_cast<float>(c.x * rd + a.x * (1.0 - rd));
            const float width = static_cast<float>(a.width * (1.0 - rd) + c.width * rd);
            int32_t nx = TruncateToInt32(std::floor(x));
            int32_t nw = TruncateToInt32(std::floor(width));
            // Only a point outside its neighbours' span can land outside the lanes; keep it inside.
            nx = std::clamp(nx, 0, kLaneCount - 1);
            nw = std::clamp(nw, 1, kLaneCount - nx);
            newEnd.x = nx;
            newEnd.width = nw;
            return;
        }
        anchor = child.get();
    }
}

} // namespace

ChuniNotePtr CTovalundDoc::InsertNote(int32_t kind, int32_t longAttribute, int32_t direction,
                                      int32_t /*unused*/, int32_t lane, int32_t width, int32_t tick,
                                      int32_t timeline, int32_t endTickOffset, const ChuniNotePtr& parent,
                                      int32_t height, int32_t crushInterval) {
    // Ends are made only together with their begin.
    if (IsEndAttribute(longAttribute)) {
        return nullptr;
    }
    auto note = ChuniChartObject::create<ChuniNote>();
    note->kind = kind;
    note->longAttribute = longAttribute;
    note->direction = direction;
    note->extraFlag = 0;
    note->width = std::clamp(width, 1, kLaneCount);
    note->x = std::clamp(lane, 0, kLaneCount - note->width);
    note->tick = tick;
    note->height = height == NOTE_VALUE_UNCHANGED ? 80 : height;
    note->timeline = timeline;
    note->crushInterval = crushInterval;

    bool asChild = false;
    switch (kind) {
    case NoteKind::TAP:
    case NoteKind::ExTAP:
    case NoteKind::FLICK:
    case NoteKind::DAMAGE:
    case NoteKind::HOLD:
    case NoteKind::CLICK:
        break;
    case NoteKind::AIR: {
        if (!parent) {
            return nullptr;
        }
        if (HasAirChild(*parent) || !CanCarryAir(*parent)) {
            return nullptr;
        }
        note->x = parent->x;
        note->width = parent->width;
        note->tick = parent->tick;
        note->timeline = parent->timeline;
        asChild = true;
        break;
    }
    case NoteKind::SLIDE:
    case NoteKind::AIRHOLD:
    case NoteKind::AIRSLIDE:
    case NoteKind::AIRCRUSH: {
        if (longAttribute == LongAttribute::BG) {
            if (kind == NoteKind::SLIDE || kind == NoteKind::AIRCRUSH) {
                break; // a root note
            }
            // An AIR-HOLD or AIR-SLIDE stands on its carrier note.
            if (!parent || HasStandingBeginChild(*parent)) {
                return nullptr;
            }
            note->x = parent->x;
            note->width = parent->width;
            note->tick = parent->tick;
            note->timeline = parent->timeline;
            asChild = true;
            break;
        }
        // A later point of a long note.
        if (!parent) {
            return nullptr;
        }
        if (IsStandingLongKind(kind) && HasStandingBeginChild(*parent)) {
            return nullptr;
        }
        if (parent->kind != kind || parent->children.empty()) {
            return nullptr;
        }
        if (!(note->tick > parent->tick && note->tick < parent->children.back()->tick)) {
            return nullptr;
        }
        const int32_t at = note->tick;
        if (std::any_of(parent->children.begin(), parent->children.end(),
                        [at](const ChuniNotePtr& c) { return c->tick == at; })) {
            return nullptr;
        }
        if (kind == NoteKind::AIRHOLD) {
            note->x = parent->x;
            note->width = parent->width;
            note->height = parent->height;
        }
        asChild = true;
        break;
    }
    default:
        // Not a note kind of the editor.
        return nullptr;
    }

    const bool makesEnd = IsLongKind(kind) && longAttribute == LongAttribute::BG;
    // Trees stay within the depth that the chart files can hold.
    const int depth = (asChild ? DepthOf(*parent) + 1 : 1) + (makesEnd ? 1 : 0);
    if (depth > kMaxNoteDepth) {
        return nullptr;
    }

    note->noteId = chart->DrawId();
    ChuniNotePtr end;
    if (makesEnd) {
        end = ChuniChartObject::create<ChuniNote>();
        end->kind = note->kind;
        end->direction = note->direction;
        end->extraFlag = note->extraFlag;
        end->crushColour = note->crushColour;
        end->x = note->x;
        end->width = note->width;
        end->height = note->height;
        end->crushInterval = note->crushInterval;
        end->longAttribute = LongAttribute::EN;
        end->tick = SaturatingAdd(note->tick, endTickOffset);
        end->timeline = timeline;
        end->noteId = chart->DrawId();
        note->AddChild(end);
    }
    if (asChild) {
        parent->AddChild(note);
    } else {
        chart->AddNote(note);
    }
    auto record = std::make_shared<UndoActionNoteInsert>();
    record->SetNote(note);
    undoBuffer->Register(record);
    RebuildTree(note);
    return end ? end : note;
}

ChuniNotePtr CTovalundDoc::InsertSlide(const std::vector<SlideElement>& elements, int32_t timeline,
                                       int32_t baseTick) {
    if (elements.size() < 2) {
        return nullptr;
    }
    // Points come from scripts and plug-ins: put them in tick order before the begin, relay and end
    // attributes are given, and keep every piece inside the 16 lanes.
    std::vector<SlideElement> points(elements);
    std::stable_sort(points.begin(), points.end(),
                     [](const SlideElement& a, const SlideElement& b) { return a.tick < b.tick; });
    ChuniNotePtr begin;
    ChuniNoteList later;
    later.reserve(points.size() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
        auto note = ChuniChartObject::create<ChuniNote>();
        note->kind = NoteKind::SLIDE;
        note->longAttribute = i == 0                   ? LongAttribute::BG
                              : i + 1 == points.size() ? LongAttribute::EN
                                                       : LongAttribute::LC;
        note->x = std::clamp(points[i].lane, 0, kLaneCount - 1);
        note->width = std::clamp(points[i].width, 1, kLaneCount - note->x);
        note->tick = SaturatingAdd(baseTick, points[i].tick);
        note->timeline = timeline;
        note->noteId = chart->DrawId();
        if (i == 0) {
            begin = note;
        } else {
            later.push_back(note);
        }
    }
    chart->AddNote(begin);
    begin->AddChildren(later);
    auto record = std::make_shared<UndoActionNoteInsert>();
    record->SetNote(begin);
    undoBuffer->Register(record);
    ChuniChart::UpdateCurveCache(ChuniNoteList{begin});
    return begin;
}

bool CheckChildrenFit(const ChuniNote& note, int32_t laneDelta, int32_t widthDelta, int32_t heightDelta) {
    bool fits = true;
    ForEachDescendant(note, [&](const ChuniNotePtr& child) {
        fits = FitsLimits(child->kind, child->x, child->width, child->height, laneDelta, widthDelta,
                          heightDelta);
        return fits;
    });
    return fits;
}

bool CheckChildrenAfter(const ChuniNote& note, int32_t tick) {
    bool after = true;
    ForEachDescendant(note, [&](const ChuniNotePtr& child) {
        after = child->tick > tick;
        return after;
    });
    return after;
}

void MoveChildren(CTovalundDoc& doc, const ChuniNote& note, int32_t laneDelta, int32_t tickDelta,
                  int32_t widthDelta, int32_t heightDelta) {
    ForEachDescendant(note, [&](const ChuniNotePtr& child) {
        auto record = doc.NotePropertyRecord(child);
        record->CaptureBefore(child);
        child->x = SaturatingAdd(child->x, laneDelta);
        child->tick = SaturatingAdd(child->tick, tickDelta);
        child->width = SaturatingAdd(child->width, widthDelta);
        child->height = SaturatingAdd(child->height, heightDelta);
        record->CaptureAfter(*child);
        doc.undoBuffer->Register(record);
        return true;
    });
}

bool CTovalundDoc::MoveNote(const ChuniNotePtr& note, int32_t lane, int32_t tick, int32_t width,
                            int32_t height, bool withChildren) {
    if (!note || note->kind == NoteKind::AIR) {
        return false;
    }
    const ChuniNotePtr parent = note->parent.lock();
    int64_t tickDelta = DeltaOf(tick, note->tick);
    int64_t laneDelta = DeltaOf(lane, note->x);
    int64_t widthDelta = DeltaOf(width, note->width);
    int64_t heightDelta = DeltaOf(height, note->height);

    const int32_t kind = note->kind;
    if (kind >= NoteKind::TAP && kind <= NoteKind::AIR) {
        heightDelta = 0;
    }
    if ((kind == NoteKind::HOLD || kind == NoteKind::AIRHOLD) && note->longAttribute != LongAttribute::BG) {
        laneDelta = widthDelta = heightDelta = 0;
    }
    if (IsStandingBegin(*note)) {
        tickDelta = laneDelta = widthDelta = 0;
    }
    // A change that does not fit the value range is no change at all.
    for (int64_t* delta : {&tickDelta, &laneDelta, &widthDelta, &heightDelta}) {
        if (!FitsInt32(*delta)) {
            *delta = 0;
        }
    }

    if (parent && IsLongKind(kind) && tickDelta != 0) {
        const int64_t newTick = note->tick + tickDelta;
        const auto& siblings = parent->children;
        if (IsEndAttribute(note->longAttribute)) {
            const int32_t previous =
                siblings.size() >= 2 ? siblings[siblings.size() - 2]->tick : parent->tick;
            if (!(newTick > parent->tick && newTick > previous)) {
                tickDelta = 0;
            }
        } else {
            const bool inside =
                !siblings.empty() && newTick > parent->tick && newTick < siblings.back()->tick;
            if (!inside || std::any_of(siblings.begin(), siblings.end(),
                                       [newTick](const ChuniNotePtr& c) { return c->tick == newTick; })) {
                tickDelta = 0;
            }
        }
    }

    if (!FitsLimits(kind, note->x, note->width, note->height, laneDelta, widthDelta, heightDelta)) {
        laneDelta = widthDelta = heightDelta = 0;
    }

    if (withChildren) {
        if (!CheckChildrenFit(*note, static_cast<int32_t>(laneDelta), static_cast<int32_t>(widthDelta),
                              static_cast<int32_t>(heightDelta))) {
            laneDelta = widthDelta = heightDelta = 0;
        }
    } else {
        const int32_t newTick = static_cast<int32_t>(note->tick + tickDelta);
        for (const auto& child : note->children) {
            if (!(child->tick > newTick) || !CheckChildrenAfter(*child, newTick)) {
                tickDelta = 0;
                break;
            }
        }
    }

    auto record = NotePropertyRecord(note);
    record->CaptureBefore(note);
    note->x = static_cast<int32_t>(note->x + laneDelta);
    note->tick = static_cast<int32_t>(note->tick + tickDelta);
    note->width = static_cast<int32_t>(note->width + widthDelta);
    note->height = static_cast<int32_t>(note->height + heightDelta);
    record->CaptureAfter(*note);
    undoBuffer->Register(record);

    if (withChildren) {
        MoveChildren(*this, *note, static_cast<int32_t>(laneDelta), static_cast<int32_t>(tickDelta),
                     static_cast<int32_t>(widthDelta), static_cast<int32_t>(heightDelta));
    }
    if (parent) {
        SortChildrenRecorded(*this, parent);
    }
    RebuildTree(note);
    return true;
}

bool CTovalundDoc::DeleteObjects(const std::vector<std::shared_ptr<ChuniChartObject>>& objects) {
    // Root notes leave the root list in one pass at the end (the list may be long); the sets keep the
    // lookups cheap and make a note listed twice count once.
    std::unordered_set<const ChuniNote*> roots;
    bool rootsKnown = false;
    // The roots that leave, each with its entry in `rootPlaces`.
    std::unordered_map<const ChuniNote*, size_t> leavingRoots;
    // The notes that lost a child, in order.
    ChuniNoteList lostChildren;
    // Where the roots that leave stand.
    std::shared_ptr<UndoActionRootPlaces> rootPlaces;
    auto isRoot = [&](const ChuniNote* note) {
        if (!rootsKnown) {
            roots.reserve(chart->notes.size());
            for (const auto& n : chart->notes) {
                roots.insert(n.get());
            }
            rootsKnown = true;
        }
        return roots.count(note) != 0 && leavingRoots.count(note) == 0;
    };

    for (const auto& object : objects) {
        if (auto note = std::dynamic_pointer_cast<ChuniNote>(object)) {
            const ChuniNotePtr parent = note->parent.lock();
            if (parent) {
                // Only a note that is still in its place is deleted (and recorded).
                if (std::find(parent->children.begin(), parent->children.end(), note) ==
                    parent->children.end()) {
                    continue;
                }
                // A long note never loses its last piece, nor its begin the last note below it (an AIR that
                // a file stands on the begin): no chart file keeps a begin without a note below it, so
                // saving and opening the chart would drop the whole long note.
                const bool longNote = BeginsLongNote(*parent);
                const bool piece = longNote && IsPieceOf(*parent, *note);
                const ChuniNotePtr pieceBefore = piece ? LastPieceOf(*parent, note.get()) : nullptr;
                if (longNote && (piece ? !pieceBefore : parent->children.size() < 2)) {
                    continue;
                }
                if (piece && IsEndAttribute(note->longAttribute)) {
                    // The piece before the end becomes the end.
                    const ChuniNotePtr& newEnd = pieceBefore;
                    auto record = NotePropertyRecord(newEnd);
                    record->CaptureBefore(newEnd);
                    if (parent->kind == NoteKind::AIRCRUSH && newEnd->longAttribute == LongAttribute::ST) {
                        PlaceCrushEndOnLine(*parent, *newEnd);
                    }
                    newEnd->longAttribute = LongAttribute::EN;
                    record->CaptureAfter(*newEnd);
                    undoBuffer->Register(record);
                }
                auto record = std::make_shared<UndoActionNoteDelete>();
                record->SetNote(note);
                undoBuffer->Register(record);
                parent->DetachChild(note);
                lostChildren.push_back(parent);
            } else {
                // A root is deleted whatever its kind and role: an end that stands as a root (a chart may
                // hold one) has no long note to keep a piece for.
                if (!isRoot(note.get())) {
                    continue;
                }
                if (!rootPlaces) {
                    // Before the roots' own records, so that undo puts them back in their places.
                    rootPlaces = std::make_shared<UndoActionRootPlaces>();
                    undoBuffer->Register(rootPlaces);
                }
                auto record = std::make_shared<UndoActionNoteDelete>();
                record->SetNote(note);
                undoBuffer->Register(record);
                leavingRoots.emplace(note.get(), rootPlaces->Add(note));
            }
            continue;
        }
        auto deleteEvent = [&](const auto& event) {
            using T = typename std::decay_t<decltype(*event)>;
            if (RemoveEventById(*chart, *event)) {
                undoBuffer->Register(std::make_shared<UndoActionEventDelete<T>>(event));
            }
        };
        if (auto bpm = std::dynamic_pointer_cast<ChuniChartEventBPMChange>(object)) {
            deleteEvent(bpm);
        } else if (auto line = std::dynamic_pointer_cast<ChuniChartEventTimeline>(object)) {
            deleteEvent(line);
        } else if (auto speed = std::dynamic_pointer_cast<ChuniChartEventNoteSpeedModifier>(object)) {
            deleteEvent(speed);
        } else if (auto beat = std::dynamic_pointer_cast<ChuniChartEventBeatChange>(object)) {
            deleteEvent(beat);
        }
        // Measure breakers and reference images are not deleted here.
    }
    if (!leavingRoots.empty()) {
        // One pass: each leaving root's place is noted as it goes.
        size_t place = 0;
        std::erase_if(chart->notes, [&](const ChuniNotePtr& n) {
            const auto it = leavingRoots.find(n.get());
            if (it != leavingRoots.end()) {
                rootPlaces->SetPlace(it->second, place);
            }
            ++place;
            return it != leavingRoots.end();
        });
    }
    // The trees that lost a piece get their curves again, each tree once. A deleted note keeps its link to
    // the note it was taken from, so the notes of a deleted chain lead up to its top: one walk up in all,
    // not one for each note (which made deleting a deep chain take minutes).
    NoteRootFinder rootFinder;
    std::unordered_set<const ChuniNote*> rebuilt;
    for (const ChuniNotePtr& parent : lostChildren) {
        if (ChuniNotePtr root = rootFinder.RootOf(parent); root && rebuilt.insert(root.get()).second) {
            ChuniChart::UpdateCurveCache(ChuniNoteList{std::move(root)});
        }
    }
    return true;
}

void NormalizeLongNoteChildTicks(CTovalundDoc& doc, const std::vector<ChuniNotePtr>& notes) {
    for (const auto& root : notes) {
        if (!root) {
            continue;
        }
        int32_t running = root->tick;
        ForEachDescendant(*root, [&](const ChuniNotePtr& d) {
            int32_t wanted = d->tick;
            if (d->kind == NoteKind::AIR || IsStandingBegin(*d)) {
                wanted = std::max(d->tick, running);
            } else if (d->tick <= running) {
                wanted = SaturatingAdd(running, 1);
            }
            if (wanted != d->tick) {
                auto record = doc.NotePropertyRecord(d);
                record->CaptureBefore(d);
                d->tick = wanted;
                record->CaptureAfter(*d);
                doc.undoBuffer->Register(record);
            }
            running = d->tick;
            return true;
        });
    }
}
