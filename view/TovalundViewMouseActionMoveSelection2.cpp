#include "view/TovalundViewMouseActionMoveSelection2.h"

#include "base/SafeMath.h"
#include "chart/NoteKinds.h"
#include "chart/NoteRootFinder.h"
#include "editor/NoteWorkFlags.h"
#include "view/CTovalundView.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>
#include <utility>

namespace {

// Marks the pieces that must stay in the lane of the note they hang on, and puts every marked note that
// moved back into its parent's lane.
class LaneSync {
public:
    explicit LaneSync(CTovalundDoc& doc) : doc_(doc) {}

    void Visit(const ChuniNotePtr& note) {
        constexpr int32_t both = NoteWorkFlag::Moved | NoteWorkFlag::LaneSync;
        if ((note->workFlags & NoteWorkFlag::Moved) != 0) {
            const bool holdKind = note->kind == NoteKind::HOLD || note->kind == NoteKind::AIRHOLD;
            if (holdKind && note->longAttribute == LongAttribute::BG) {
                MarkFollowers(*note);
            } else if (holdKind) {
                note->workFlags |= NoteWorkFlag::LaneSync;
            }
        }
        if ((note->workFlags & both) == both) {
            if (const ChuniNotePtr parent = note->parent.lock(); parent && note->x != parent->x) {
                const auto record = doc_.NotePropertyRecord(note);
                record->CaptureBefore(note);
                note->x = parent->x;
                record->CaptureAfter(*note);
                doc_.undoBuffer->Register(record);
            }
        }
        if ((note->workFlags & NoteWorkFlag::Moved) != 0) {
            note->workFlags &= ~both;
        }
        for (const auto& child : note->children) {
            Visit(child);
        }
    }

private:
    // A HOLD or AIR-HOLD that moved takes along the HOLD, AIR and AIR-HOLD notes below it and the
    // AIR-SLIDEs that begin on them.
    static void MarkFollowers(const ChuniNote& note) {
        for (const auto& child : note.children) {
            const bool follows = child->kind == NoteKind::HOLD || child->kind == NoteKind::AIR ||
                                 child->kind == NoteKind::AIRHOLD || IsBeginOf(*child, NoteKind::AIRSLIDE);
            if (follows) {
                child->workFlags |= NoteWorkFlag::Moved | NoteWorkFlag::LaneSync;
            }
            MarkFollowers(*child);
        }
    }

    CTovalundDoc& doc_;
};

// Checks the families of every note from the first moved one on: a long note must keep its pieces
// after its begin and its end last, and a line may not pass one tick twice. Families that pass are put
// back in tick order.
class FamilyCheck {
public:
    bool Valid() const { return valid_; }

    void CheckTree(const ChuniNotePtr& root) {
        checking_ = false;
        Visit(root);
    }

private:
    void Visit(const ChuniNotePtr& note) {
        if ((note->workFlags & NoteWorkFlag::Check) != 0) {
            checking_ = true;
        }
        if (checking_) {
            if (valid_) {
                ChuniNotePtr family = note->parent.lock();
                if (!family) {
                    family = note;
                }
                const bool line = note->kind == NoteKind::SLIDE || IsStandingLongKind(note->kind);
                if (checked_.insert({family.get(), line}).second && !CheckFamily(*family, line)) {
                    valid_ = false;
                }
            }
            // Cleared after the family's check, which may have marked this very note as its last.
            note->workFlags &= ~NoteWorkFlag::Check;
        }
        const ChuniNoteList children = note->children; // the check may put them in a new order
        for (const auto& child : children) {
            Visit(child);
        }
    }

    static bool CheckFamily(ChuniNote& parent, bool line) {
        ChuniNoteList& children = parent.children;
        if (children.empty()) {
            return true;
        }
        const ChuniNote& last = *children.back();
        if (last.tick < parent.tick || (last.kind == parent.kind && last.tick == parent.tick)) {
            return false;
        }
        for (size_t i = 0; i + 1 < children.size(); ++i) {
            const int32_t tick = children[i]->tick;
            if (!(tick > parent.tick && tick < last.tick)) {
                return false;
            }
        }
        if (parent.kind != NoteKind::AIR) {
            ChuniNoteList sorted = children;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const ChuniNotePtr& a, const ChuniNotePtr& b) { return a->tick < b->tick; });
            if (line) {
                int32_t previous = parent.tick;
                for (const auto& child : sorted) {
                    if (child->tick == previous) {
                        return false;
                    }
                    previous = child->tick;
                }
            }
            children = std::move(sorted);
        }
        children.back()->workFlags |= NoteWorkFlag::Check;
        return true;
    }

    bool valid_ = true;
    bool checking_ = false;
    std::set<std::pair<const ChuniNote*, bool>> checked_;
};

// Whether a moved event now shares its tick with another event of its kind (and, for timeline speeds,
// of its timeline): the chart cannot hold both, and undoing would lose one of them.
template <class T, class Key>
bool SharesTick(const std::vector<std::shared_ptr<T>>& list, const std::vector<T*>& moved, Key key) {
    if (moved.empty()) {
        return false;
    }
    std::map<decltype(key(*list.front())), int> count;
    for (const auto& e : list) {
        ++count[key(*e)];
    }
    return std::any_of(moved.begin(), moved.end(), [&](const T* e) { return count[key(*e)] > 1; });
}

} // namespace

bool TovalundViewMouseActionMoveSelection2::CanStart(CTovalundView& view, const ChartHitInfo& hit,
                                                     uint32_t /*keyFlags*/) {
    return hit.hit && hit.kind == CHART_HIT_SELECTION && !view.GetState()->selection.empty();
}

int32_t TovalundViewMouseActionMoveSelection2::GetCursorId(CTovalundView& /*view*/,
                                                           const ChartHitInfo& /*hit*/,
                                                           uint32_t /*keyFlags*/) {
    return CursorId::SizeAll;
}

void TovalundViewMouseActionMoveSelection2::Reset() {
    laneDelta = 0.0f;
    tickDelta = 0;
}

bool TovalundViewMouseActionMoveSelection2::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    CTovalundViewState& state = *view->GetState();
    bounds = view->GetRenderer().GetObjectsBounds(state.selection);
    state.dragPreviewActive = true;
    state.dragPreviewLaneOffset = 0;
    state.dragPreviewTickOffset = 0;
    state.dragPreviewPivotTick = bounds.tickLow;
    state.dragPreviewScale = 1.0f;
    return true;
}

void TovalundViewMouseActionMoveSelection2::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    CTovalundViewState& state = *view->GetState();
    const ChartPointPosition position = view->PositionAt(point);
    // The selection never leaves the 16 lanes nor goes below tick 0.
    laneDelta = std::min(16.0f - bounds.laneHigh,
                         std::max(-bounds.laneLow, position.exactLane - hit.position.exactLane));
    state.dragPreviewLaneOffset = static_cast<int32_t>(laneDelta);
    tickDelta = ClampToInt32(std::max<int64_t>(-int64_t{bounds.tickLow},
                                               int64_t{position.snappedTick} - hit.position.snappedTick));
    state.dragPreviewTickOffset = tickDelta;
    view->Host().Invalidate();
}

void TovalundViewMouseActionMoveSelection2::EndDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    const bool valid = MoveSelection();
    view->GetState()->dragPreviewActive = false;
    view->Host().Invalidate();
    if (!valid) {
        // The gesture's level stays open for the view's commit at the button-up, which then adds nothing.
        view->GetDocument().RollBackUndoGroup();
        view->Host().Beep();
    }
}

void TovalundViewMouseActionMoveSelection2::CancelDrag() {
    view->GetState()->dragPreviewActive = false;
    view->Host().Invalidate();
}

bool TovalundViewMouseActionMoveSelection2::MoveSelection() {
    const int32_t lanes = static_cast<int32_t>(laneDelta);
    if (lanes == 0 && tickDelta == 0) {
        return true; // dropped where it was picked up: nothing moves, nothing is recorded
    }
    CTovalundDoc& doc = view->GetDocument();
    UndoBuffer& undo = *doc.undoBuffer;
    auto shifted = [this](int32_t tick) { return ClampToInt32(int64_t{tick} + tickDelta); };

    std::vector<ChuniNotePtr> roots;
    std::unordered_set<const ChuniNote*> rootSeen;
    NoteRootFinder rootFinder; // one walk up for the notes of a deep tree
    std::vector<ChuniChartEventBPMChange*> bpms;
    std::vector<ChuniChartEventTimeline*> lines;
    std::vector<ChuniChartEventNoteSpeedModifier*> speeds;
    for (const auto& object : view->GetState()->selection) {
        if (auto note = std::dynamic_pointer_cast<ChuniNote>(object)) {
            const auto record = doc.NotePropertyRecord(note);
            record->CaptureBefore(note);
            note->x = ClampToInt32(int64_t{note->x} + lanes);
            note->tick = shifted(note->tick);
            note->workFlags |= NoteWorkFlag::Moved | NoteWorkFlag::Check;
            record->CaptureAfter(*note);
            undo.Register(record);
            if (ChuniNotePtr root = rootFinder.RootOf(note); root && rootSeen.insert(root.get()).second) {
                roots.push_back(std::move(root));
            }
        } else if (auto bpm = std::dynamic_pointer_cast<ChuniChartEventBPMChange>(object)) {
            const auto record = undo.EventPropertyRecord(bpm);
            record->CaptureBefore(bpm);
            bpm->tick = shifted(bpm->tick);
            record->CaptureAfter(*bpm);
            undo.Register(record);
            bpms.push_back(bpm.get());
        } else if (auto line = std::dynamic_pointer_cast<ChuniChartEventTimeline>(object)) {
            const auto record = undo.EventPropertyRecord(line);
            record->CaptureBefore(line);
            line->tick = shifted(line->tick);
            record->CaptureAfter(*line);
            undo.Register(record);
            lines.push_back(line.get());
        } else if (auto speed = std::dynamic_pointer_cast<ChuniChartEventNoteSpeedModifier>(object)) {
            const auto record = undo.EventPropertyRecord(speed);
            record->CaptureBefore(speed);
            speed->tick = shifted(speed->tick);
            record->CaptureAfter(*speed);
            undo.Register(record);
            speeds.push_back(speed.get());
        }
        // Time signatures and reference images stay where they are.
    }

    // Only the trees that hold a moved note carry marks.
    LaneSync sync(doc);
    for (const auto& root : roots) {
        sync.Visit(root);
    }
    FamilyCheck check;
    for (const auto& root : roots) {
        check.CheckTree(root);
    }
    if (!check.Valid()) {
        return false;
    }
    const ChuniChart& chart = *doc.chart;
    if (SharesTick(chart.bpmEvents, bpms, [](const ChuniChartEventBPMChange& e) { return e.tick; }) ||
        SharesTick(chart.noteSpeedEvents, speeds,
                   [](const ChuniChartEventNoteSpeedModifier& e) { return e.tick; }) ||
        SharesTick(chart.timelineEvents, lines,
                   [](const ChuniChartEventTimeline& e) { return std::make_pair(e.tick, e.timeline); })) {
        return false;
    }
    ChuniChart::UpdateCurveCache(roots);
    return true;
}
