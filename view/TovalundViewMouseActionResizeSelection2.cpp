#include "view/TovalundViewMouseActionResizeSelection2.h"

#include "base/SafeMath.h"
#include "chart/NoteRootFinder.h"
#include "editor/UndoActions.h"
#include "view/CTovalundView.h"

#include <map>
#include <unordered_set>
#include <utility>

namespace {

// The scaled tick, by the drag preview's formula (the offset taken to single precision).
int32_t ScaledTick(const CTovalundViewState& state, int32_t tick) {
    const float scaled =
        static_cast<float>(int64_t{tick} - state.dragPreviewPivotTick) * state.dragPreviewScale;
    return ClampToInt32(int64_t{TruncateToInt32(scaled)} + state.dragPreviewPivotTick +
                        state.dragPreviewTickOffset);
}

// Scales the selected events of one kind. All targets are known before anything moves: an event that is
// not selected and sits on a target is deleted; of selected events that meet on one target, the last in
// the selection keeps it and the others are deleted, so that no two events of the kind share a tick.
template <class T, class Key>
class EventScaler {
public:
    EventScaler(CTovalundDoc& doc, std::vector<std::shared_ptr<T>>& list, Key key)
        : doc_(doc), list_(list), key_(key) {}

    void Add(const std::shared_ptr<T>& event, int32_t target) { moves_.push_back({event, target}); }

    void Apply() {
        if (moves_.empty()) {
            return;
        }
        std::unordered_set<const T*> selected;
        std::map<decltype(key_(*moves_.front().event, 0)), const T*> keeper; // per target: the survivor
        for (const Move& m : moves_) {
            selected.insert(m.event.get());
            keeper[key_(*m.event, m.target)] = m.event.get();
        }
        std::vector<std::shared_ptr<T>> doomed;
        for (const auto& e : list_) {
            if (selected.count(e.get()) == 0 && keeper.count(key_(*e, e->tick)) != 0) {
                doomed.push_back(e);
            }
        }
        for (const Move& m : moves_) {
            if (keeper[key_(*m.event, m.target)] != m.event.get()) {
                doomed.push_back(m.event);
            }
        }
        for (const auto& e : doomed) {
            doc_.undoBuffer->Register(std::make_shared<UndoActionEventDelete<T>>(e));
            RemoveEventById(*doc_.chart, *e);
        }
        for (const Move& m : moves_) {
            if (keeper[key_(*m.event, m.target)] != m.event.get()) {
                continue;
            }
            const auto record = doc_.undoBuffer->EventPropertyRecord(m.event);
            record->CaptureBefore(m.event);
            m.event->tick = m.target;
            record->CaptureAfter(*m.event);
            doc_.undoBuffer->Register(record);
        }
    }

private:
    struct Move {
        std::shared_ptr<T> event;
        int32_t target;
    };
    CTovalundDoc& doc_;
    std::vector<std::shared_ptr<T>>& list_;
    Key key_;
    std::vector<Move> moves_;
};

template <class T, class Key>
EventScaler<T, Key> MakeScaler(CTovalundDoc& doc, std::vector<std::shared_ptr<T>>& list, Key key) {
    return EventScaler<T, Key>(doc, list, key);
}

} // namespace

bool TovalundViewMouseActionResizeSelection2::CanStart(CTovalundView& /*view*/, const ChartHitInfo& hit,
                                                       uint32_t /*keyFlags*/) {
    return hit.hit && (hit.kind == CHART_HIT_SELECTION_TOP || hit.kind == CHART_HIT_SELECTION_BOTTOM);
}

int32_t TovalundViewMouseActionResizeSelection2::GetCursorId(CTovalundView& /*view*/,
                                                             const ChartHitInfo& /*hit*/,
                                                             uint32_t /*keyFlags*/) {
    return CursorId::SizeNS;
}

bool TovalundViewMouseActionResizeSelection2::BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    CTovalundViewState& state = *view->GetState();
    bottomHandle = hit.kind == CHART_HIT_SELECTION_BOTTOM;
    bounds = view->GetRenderer().GetObjectsBounds(state.selection);
    if (bounds.tickHigh == bounds.tickLow) {
        return false; // nothing to scale
    }
    state.dragPreviewActive = true;
    state.dragPreviewLaneOffset = 0;
    state.dragPreviewTickOffset = 0;
    state.dragPreviewPivotTick = bottomHandle ? bounds.tickHigh : bounds.tickLow;
    state.dragPreviewScale = 1.0f;
    return true;
}

void TovalundViewMouseActionResizeSelection2::Drag(uint32_t /*keyFlags*/, ClientPoint point) {
    CTovalundViewState& state = *view->GetState();
    const int64_t b = view->PositionAt(point).snappedTick;
    const int64_t low = bounds.tickLow;
    const int64_t high = bounds.tickHigh;
    // The scale never turns the selection over: the handle stays on its side of the opposite edge.
    if (bottomHandle && b < high) {
        state.dragPreviewScale =
            static_cast<float>(static_cast<double>(b - high) / static_cast<double>(low - high));
    } else if (!bottomHandle && b > low) {
        state.dragPreviewScale =
            static_cast<float>(static_cast<double>(b - low) / static_cast<double>(high - low));
    }
    view->Host().Invalidate();
}

void TovalundViewMouseActionResizeSelection2::EndDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    ScaleSelection();
    view->GetState()->dragPreviewActive = false;
    view->Host().Invalidate();
}

void TovalundViewMouseActionResizeSelection2::CancelDrag() {
    view->GetState()->dragPreviewActive = false;
    view->Host().Invalidate();
}

void TovalundViewMouseActionResizeSelection2::ScaleSelection() {
    const CTovalundViewState& state = *view->GetState();
    if (state.dragPreviewScale == 1.0f) {
        return; // dropped unscaled: nothing is recorded
    }
    CTovalundDoc& doc = view->GetDocument();
    ChuniChart& chart = *doc.chart;
    std::vector<ChuniNotePtr> roots;
    std::unordered_set<const ChuniNote*> rootSeen;
    NoteRootFinder rootFinder; // one walk up for the notes of a deep tree
    auto bpms =
        MakeScaler(doc, chart.bpmEvents, [](const ChuniChartEventBPMChange&, int32_t t) { return t; });
    auto speeds = MakeScaler(doc, chart.noteSpeedEvents,
                             [](const ChuniChartEventNoteSpeedModifier&, int32_t t) { return t; });
    auto lines = MakeScaler(doc, chart.timelineEvents, [](const ChuniChartEventTimeline& e, int32_t t) {
        return std::make_pair(t, e.timeline);
    });
    for (const auto& object : state.selection) {
        if (auto note = std::dynamic_pointer_cast<ChuniNote>(object)) {
            // A record of its own: the long notes' clean-up below records its changes apart.
            auto record = std::make_shared<UndoActionNoteProperty>();
            record->CaptureBefore(note);
            note->tick = ScaledTick(state, note->tick);
            record->CaptureAfter(*note);
            doc.undoBuffer->Register(record);
            if (ChuniNotePtr root = rootFinder.RootOf(note); root && rootSeen.insert(root.get()).second) {
                roots.push_back(std::move(root));
            }
        } else if (auto bpm = std::dynamic_pointer_cast<ChuniChartEventBPMChange>(object)) {
            bpms.Add(bpm, ScaledTick(state, bpm->tick));
        } else if (auto speed = std::dynamic_pointer_cast<ChuniChartEventNoteSpeedModifier>(object)) {
            speeds.Add(speed, ScaledTick(state, speed->tick));
        } else if (auto line = std::dynamic_pointer_cast<ChuniChartEventTimeline>(object)) {
            lines.Add(line, ScaledTick(state, line->tick));
        }
        // Time signatures and reference images stay where they are.
    }
    bpms.Apply();
    speeds.Apply();
    lines.Apply();
    NormalizeLongNoteChildTicks(doc, roots);
    ChuniChart::UpdateCurveCache(roots);
}
