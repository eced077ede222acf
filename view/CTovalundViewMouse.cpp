/*
 * Routes mouse input for the chart view through the active chain of gestures. A button-down offers
 * the hit under the pointer to each gesture in turn; the first that accepts gets the mouse
 * capture, a fresh undo group, the press and possibly a drag, and starts the view's timers. Later
 * moves feed it drags, and a button-up, a lost mouse or a cancel ends it by committing or
 * discarding that group and killing the timers. With no gesture running, a move only hit-tests to
 * choose the cursor shape, the hover highlight and the pen preview.
 */
#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "chart/NoteCodes.h"
#include "editor/AppState.h"
#include "view/GestureHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// ---- Mouse ----

int32_t CTovalundView::HitModeForNoteType() const {
    // Any note type not listed here hit-tests in mode 0.
    switch (GetAppState().NoteType) {
    case 32806:
        return 8;
    case 32807:
    case 32808:
        return 9;
    case 32809:
    case 32810:
        return 10;
    default:
        return 0;
    }
}

ChartHitInfo CTovalundView::GetHitAtCursor(int32_t hitMode, bool ignoreSelection) {
    int32_t px = 0;
    int32_t py = 0;
    // Without a known cursor position the hit is an empty ChartHitInfo.
    if (!host_.GetCursorPos(px, py)) {
        return ChartHitInfo();
    }
    return renderer_.HitTest(ToDips(px, dipFactorX), ToDips(py, dipFactorY), GetAppState().NoteKindFilter,
                             hitMode, ignoreSelection);
}

void CTovalundView::KillTimers() {
    // Each id is zeroed after killing it, so that OnTimer, which needs a matching nonzero id,
    // ignores any tick that still arrives.
    if (autoScrollTimerId != 0) {
        host_.KillTimer(autoScrollTimerId);
        autoScrollTimerId = 0;
    }
    if (state_ && state_->repeatTimerId != 0) {
        host_.KillTimer(state_->repeatTimerId);
        state_->repeatTimerId = 0;
    }
}

void CTovalundView::DispatchMouseDown(uint32_t keyFlags, ClientPoint point, bool doubleClick) {
    // A double-click during playback is dropped entirely.
    if (doubleClick && state_->playing) {
        return;
    }
    // A gesture whose button-up never came (the window lost the mouse unnoticed) ends before the next
    // one starts, so that its undo group cannot swallow later edits.
    if (state_->currentAction) {
        EndMouseAction(keyFlags, point);
    }
    AppState& app = GetAppState();
    // Ctrl, or the attribute-edit tool, makes the hit test ignore the selection.
    const bool ignoreSelection =
        (keyFlags & MouseKeyFlags::Control) != 0 || app.Tool == CommandId::ToolAttributeEdit;
    const ChartHitInfo hit = GetHitAtCursor(HitModeForNoteType(), ignoreSelection);
    if (app.StoredSettings.GhostNote) {
        state_->penPreviewVisible = false;
    }
    // The previous gesture's state is reset before any gesture is offered the hit.
    state_->ResetMouseAction();
    bool changed = false;

    for (const auto& action : ActiveChain()) {
        // A double-click is treated as one only by gestures that handle it; all others see a plain
        // press.
        const bool useDouble = doubleClick && action->HandlesDoubleClick();
        const bool accepts = useDouble ? action->CanStartDoubleClick(*this, hit, keyFlags)
                                       : action->CanStart(*this, hit, keyFlags);
        if (!accepts) {
            continue;
        }
        // The hit and the view are given to the gesture before Press, which may need them.
        action->hit = hit;
        action->view = this;
        if (!state_->selection.empty() && action->ClearsSelectionOnStart()) {
            state_->selection.clear();
            changed = true;
        }
        // Capture and the undo group start before Press, so whatever Press edits lands in this
        // gesture's group.
        host_.SetCapture();
        document_.undoBuffer->BeginGroup();
        state_->SetMouseAction(action, action->GetActionType());
        state_->actionPressed =
            useDouble ? action->PressDoubleClick(keyFlags, point) : action->Press(keyFlags, point);
        // A gesture that sets noDrag never begins a drag, whatever BeginDrag would return.
        state_->actionDragging = action->noDrag ? false : action->BeginDrag(keyFlags, point);
        break;
    }

    // A click that no gesture accepted clears the selection, except with the attribute-edit tool.
    if (!state_->currentAction && !state_->selection.empty() && app.Tool != CommandId::ToolAttributeEdit) {
        state_->selection.clear();
        changed = true;
    }
    // With pending edits the views are updated as a whole; a selection change alone only repaints
    // this view.
    if (changed && !document_.undoBuffer->HasPendingChanges()) {
        host_.Invalidate();
        RedrawWaveform();
    } else if (document_.undoBuffer->HasPendingChanges()) {
        document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    if (const auto action = state_->currentAction) {
        autoScrollTimerId = kAutoScrollTimerId;
        host_.SetTimer(kAutoScrollTimerId, kAutoScrollMilliseconds);
        // The auto-scroll timer runs for every gesture; the repeat timer only for those that ask
        // for it.
        if (action->WantsRepeatTimer()) {
            state_->repeatTimerId = kRepeatTimerId;
            host_.SetTimer(kRepeatTimerId, kRepeatMilliseconds);
        }
        action->AfterStart();
    } else if (app.Tool == CommandId::ToolAttributeEdit) {
        ShowNotePropertyMenu();
    }
}

void CTovalundView::EndMouseAction(uint32_t keyFlags, ClientPoint point) {
    // Only a gesture's own group is committed: without one (the press started none, or the gesture was
    // cancelled) a group still open is someone else's, such as a plug-in's waiting in a nested event loop.
    const bool gestureGroup = state_->currentAction != nullptr;
    if (const auto action = state_->currentAction) {
        const bool pressed = state_->actionPressed;
        const bool dragging = state_->actionDragging;
        // Cleared first: whatever the gesture's last operations run (a dialog, a posted command) finds
        // no gesture in progress.
        state_->SetMouseAction(nullptr, MouseActionType::None);
        state_->actionPressed = false;
        state_->actionDragging = false;
        // Release runs only if Press returned true, and EndDrag only if a drag began.
        if (pressed) {
            action->Release(keyFlags, point);
        }
        if (dragging) {
            action->EndDrag(keyFlags, point);
        }
        // noDrag is cleared so the same gesture object starts its next use without it.
        action->noDrag = false;
        action->Reset();
    }
    if (gestureGroup) {
        document_.CommitUndoGroup();
    }
    // Capture is released and timers killed even when no gesture was running.
    host_.ReleaseCapture();
    KillTimers();
}

void CTovalundView::OnLButtonUp(uint32_t keyFlags, ClientPoint point) {
    EndMouseAction(keyFlags, point);
}

void CTovalundView::OnMouseLost() {
    const auto action = state_->currentAction;
    if (!action) {
        return;
    }
    // The user never let go on what a deleting gesture aims at: it deletes nothing. Any other gesture
    // keeps what it did so far, as at a button-up.
    if (action->DeletesOnly()) {
        CancelMouseAction();
        return;
    }
    ClientPoint point;
    host_.GetCursorPos(point.x, point.y);
    // No key flags are passed, as no button-up message brings them.
    EndMouseAction(0, point);
}

void CTovalundView::CancelMouseAction() {
    const auto action = state_->currentAction;
    if (!action) {
        return;
    }
    const bool dragging = state_->actionDragging;
    state_->SetMouseAction(nullptr, MouseActionType::None);
    state_->actionPressed = false;
    state_->actionDragging = false;
    // A cancel never calls Release; only a drag in progress is told, through CancelDrag.
    if (dragging) {
        action->CancelDrag();
    }
    action->noDrag = false;
    action->Reset();
    // The gesture's undo group is discarded, after which every view is redrawn and a sync dialog,
    // if any, is told to reload the chart.
    document_.CancelUndoGroup();
    host_.ReleaseCapture();
    host_.Invalidate();
    RedrawWaveform();
    RefreshFrontView();
    if (ISyncDialog* sync = SyncDialog()) {
        sync->SendReloadChart();
    }
    KillTimers();
}

void CTovalundView::OnMouseMove(uint32_t keyFlags, ClientPoint point) {
    host_.TrackMouseLeave();
    AppState& app = GetAppState();
    if (const auto action = state_->currentAction) {
        // While a gesture runs, a move drags only if BeginDrag returned true, and the cursor is
        // chosen from the gesture's original hit.
        if (state_->actionDragging) {
            action->Drag(keyFlags, point);
        }
        if (action->CanStart(*this, action->hit, keyFlags)) {
            if (const int32_t cursor = action->GetCursorId(*this, action->hit, keyFlags); cursor != 0) {
                host_.SetCursorShape(cursor);
            }
        }
        // Pending edits from the drag reach every view at each move; a running gesture skips the
        // hover logic below.
        if (document_.undoBuffer->HasPendingChanges()) {
            document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
        }
        return;
    }

    // Hover uses the hit mode of the current note type; gestures that ask for raw hit info get the
    // selected-range test instead.
    const ChartHitInfo hover = GetHitAtCursor(HitModeForNoteType(), (keyFlags & MouseKeyFlags::Control) != 0);
    ChartHitInfo range;
    if (int32_t px = 0, py = 0; host_.GetCursorPos(px, py)) {
        range = renderer_.HitTestSelectedRange(ToDips(px, dipFactorX), ToDips(py, dipFactorY));
    }
    int32_t cursor = 0;
    // The first gesture that accepts and names a nonzero cursor decides it; one that accepts with
    // 0 lets later ones try.
    for (const auto& candidate : ActiveChain()) {
        const ChartHitInfo& record = candidate->UsesRawHitInfo() ? range : hover;
        if (candidate->CanStart(*this, record, keyFlags)) {
            cursor = candidate->GetCursorId(*this, record, keyFlags);
            if (cursor != 0) {
                break;
            }
        }
    }
    // Playback outranks the tool when no gesture chose a cursor.
    if (cursor == 0) {
        if (state_->playing) {
            cursor = CursorId::No;
        } else if (app.Tool == CommandId::ToolRangeSelect) {
            cursor = CursorId::RangeSelect;
        } else if (app.Tool == CommandId::ToolEraser) {
            cursor = CursorId::Eraser;
        } else if (app.Tool == CommandId::ToolAttributeEdit) {
            cursor = CursorId::AttributeEdit;
        } else {
            cursor = CursorId::Arrow;
        }
    }
    host_.SetCursorShape(cursor);

    bool changed = false;
    ChartHitInfo& previous = renderer_.hoverHit;
    // The hover is stored only when hit, kind or object differs, so an unchanged hover causes no
    // repaint.
    if (previous.hit != hover.hit || previous.kind != hover.kind || previous.object != hover.object) {
        previous = hover;
        changed = true;
    }
    if (app.StoredSettings.GhostNote) {
        if (app.Tool == CommandId::ToolPen) {
            const float lane = hover.position.exactLane;
            // With the pen tool the preview is shown only while the exact lane lies between 0 and
            // 16.
            state_->penPreviewVisible = lane >= 0.0f && lane <= 16.0f;
            state_->penPreviewTick = hover.position.snappedTick;
            // The preview is centred on the pointer and kept inside the lanes: lane 7.3 with width
            // 4 gives round(5.3) = 5, and lane 15.8 gives round(13.8) = 14, clamped to 16 - 4 =
            // 12.
            state_->penPreviewLane =
                std::min(std::max(static_cast<int32_t>(std::roundf(lane - state_->penWidth * 0.5f)), 0),
                         16 - state_->penWidth);
            state_->penPreviewWidth = state_->penWidth;
            changed = true;
        } else if (state_->penPreviewVisible) {
            state_->penPreviewVisible = false;
            changed = true;
        }
    }
    if (changed) {
        host_.Invalidate();
        RedrawWaveform();
    }
}

void CTovalundView::OnMouseLeave() {
    // Leaving the window clears the hover so the highlight disappears.
    renderer_.hoverHit.hit = false;
    renderer_.hoverHit.kind = CHART_HIT_NONE;
    host_.Invalidate();
    RedrawWaveform();
}

void CTovalundView::OnRButtonDown(uint32_t keyFlags, ClientPoint /*point*/) {
    // Only Shift with the right button deletes, and only a note hit in mode 0 with the selection
    // considered.
    if ((keyFlags & MouseKeyFlags::Shift) == 0) {
        return;
    }
    const ChartHitInfo hit = GetHitAtCursor(0, false);
    const ChuniNotePtr note = HitNote(hit);
    if (hit.kind != CHART_HIT_NOTE || !note) {
        return;
    }
    // The deletion gets its own undo group, committed at once.
    document_.undoBuffer->BeginGroup();
    document_.DeleteObjects({EraseTargetOf(note)});
    if (document_.undoBuffer->HasPendingChanges()) {
        document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    document_.CommitUndoGroup();
}

void CTovalundView::OnTimer(uint32_t id) {
    const auto action = state_->currentAction;
    if (id == autoScrollTimerId && id != 0) {
        // A gesture that handles auto-scroll itself turns this timer tick into a no-op.
        if (action && action->HandlesAutoScroll()) {
            return;
        }
        int32_t px = 0;
        int32_t py = 0;
        if (!host_.GetCursorPos(px, py)) {
            return;
        }
        const int32_t y = ToDips(py, dipFactorY);
        const int64_t height = state_->height;
        // Above the top edge, more than 150 DIPs posts a page scroll up and more than 20 a line
        // scroll; below the bottom edge works the same way downward, and within 20 of either edge
        // nothing scrolls.
        if (y < -150) {
            host_.Post([this] { OnVScroll(ScrollCode::PageUp); });
        } else if (y < -20) {
            host_.Post([this] { OnVScroll(ScrollCode::LineUp); });
        } else if (y > height + 150) {
            host_.Post([this] { OnVScroll(ScrollCode::PageDown); });
        } else if (y > height + 20) {
            host_.Post([this] { OnVScroll(ScrollCode::LineDown); });
        }
        return;
    }
    if (id == state_->repeatTimerId && id != 0) {
        if (action && action->WantsRepeatTimer()) {
            // Ticks only count until more than five have passed; after that each tick presses the
            // gesture again at the cursor, with no key flags.
            if (state_->repeatCount > 5) {
                int32_t px = 0;
                int32_t py = 0;
                host_.GetCursorPos(px, py);
                action->Press(0, ClientPoint{px, py});
            }
            ++state_->repeatCount;
        }
    }
}
