/*
 * Adds an AIR-SLIDE or AIR-CRUSH point with the pen in the side view. CanStart accepts a pen press
 * on a side-view body. Press reuses the lane view's PieceFor without shift and keeps only the two
 * air kinds. It then inserts the point with lane, width and height interpolated at the snapped
 * tick. The new note goes into heldNote for the inherited side-view move, and any failure sets
 * noDrag and returns false.
 */
#include "view/TovalundViewMouseActionInsertLongChildSideView.h"

#include "editor/AppState.h"
#include "view/CTovalundView.h"
#include "view/GestureHelpers.h"
#include "view/TovalundViewMouseActionInsertLongChild.h"

#include <cmath>

bool TovalundViewMouseActionInsertLongChildSideView::CanStart(CTovalundView& /*view*/,
                                                              const ChartHitInfo& hit,
                                                              uint32_t /*keyFlags*/) {
    return GetAppState().Tool == CommandId::ToolPen && hit.hit && hit.kind == CHART_HIT_SIDE_BODY &&
           HitNote(hit);
}

bool TovalundViewMouseActionInsertLongChildSideView::Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    // The side view takes only the air pieces: AIR-SLIDE and AIR-CRUSH points.
    int32_t kind = 0;
    int32_t attribute = LongAttribute::N;
    TovalundViewMouseActionInsertLongChild::PieceFor(GetAppState().NoteType, false, kind, attribute);
    if (kind != NoteKind::AIRSLIDE && kind != NoteKind::AIRCRUSH) {
        kind = 0;
    }
    const ChuniNotePtr begin = HitNote(hit);
    if (kind == 0 || !begin) {
        noDrag = true;
        return false;
    }
    // Lane, width and height on the straight line between the pieces before and after the tick.
    const int32_t tick = hit.position.snappedTick;
    int32_t lane = begin->x;
    int32_t width = begin->width;
    int32_t height = begin->height;
    const ChuniNote* previous = begin.get();
    // previous starts at the begin note and follows each child at or before the tick, so the first
    // later child closes the segment. A tick past the last child keeps the begin's values, not the
    // last child's.
    for (const auto& child : begin->children) {
        if (child->tick > tick) {
            if (child->tick <= previous->tick) {
                break; // pieces out of order: the begin's values
            }
            // Example: previous at tick 0 with lane 2, the next child at tick 480 with lane 10,
            // and a click at tick 120 give u = 0.25. The lane is then lround(0.75*2 + 0.25*10) =
            // 4.
            const float u = static_cast<float>(static_cast<double>(tick - previous->tick) /
                                               static_cast<double>(child->tick - previous->tick));
            auto mix = [u](int32_t a, int32_t b) {
                return static_cast<int32_t>(
                    std::lround((1.0f - u) * static_cast<float>(a) + u * static_cast<float>(b)));
            };
            lane = mix(previous->x, child->x);
            width = mix(previous->width, child->width);
            height = mix(previous->height, child->height);
            break;
        }
        previous = child.get();
    }
    heldNote = view->GetDocument().InsertNote(kind, attribute, NoteDirection::N, 0, lane, width, tick,
                                              CurrentTimeline(), CurrentSnap(), begin, height, 0);
    if (!heldNote) {
        noDrag = true;
        return false;
    }
    return true;
}
