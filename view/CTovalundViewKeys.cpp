/*
 * Handles the arrow keys, Escape and the mouse wheel for the chart view. Wheel deltas build up in
 * wheelAccumulator: a plain wheel scrolls at once by a zoom-scaled share of it and keeps the
 * remainder, while a wheel with Tab, Shift or Ctrl waits for a full step of 120 and then steps the
 * note type, the snap, a note's width or the zoom. Ctrl with the up or down arrow moves the cursor
 * tick by 480 and keeps it in view.
 */
#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "chart/NoteCodes.h"
#include "editor/AppState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// ---- Keys and wheel ----

bool CTovalundView::OnKeyDown(ViewKey key) {
    const bool shift = host_.IsKeyDown(ViewKey::Shift);
    const bool ctrl = host_.IsKeyDown(ViewKey::Control);
    const bool alt = host_.IsKeyDown(ViewKey::Alt);
    switch (key) {
    case ViewKey::Up:
        if (!shift && !ctrl && !alt) {
            // A plain arrow key posts a line scroll to the host, so the scroll runs later rather
            // than inside this key handler.
            host_.Post([this] { OnVScroll(ScrollCode::LineUp); });
        } else if (ctrl && !shift && !alt) {
            // The sum is taken in 64 bits and clamped, so the cursor stops at the largest int32
            // tick instead of wrapping around; growing the scroll extent lets the view follow it
            // past the current end.
            state_->cursorTick = ClampToInt32(int64_t{state_->cursorTick} + 480);
            KeepVisible(state_->cursorTick);
            GrowScrollExtent();
            OnUpdate(nullptr, 0, nullptr);
            RefreshFrontView();
        }
        // Up counts as handled even with Shift or Alt, when neither branch above ran.
        return true;
    case ViewKey::Down:
        if (!shift && !ctrl && !alt) {
            host_.Post([this] { OnVScroll(ScrollCode::LineDown); });
        } else if (ctrl && !shift && !alt) {
            // Moving down stops at tick 0; the scroll extent is not grown here.
            state_->cursorTick = std::max(state_->cursorTick - 480, 0);
            KeepVisible(state_->cursorTick);
            OnUpdate(nullptr, 0, nullptr);
            RefreshFrontView();
        }
        return true;
    case ViewKey::Escape:
        // Escape ends any gesture without keeping it, yet returns false so the key still goes on
        // to other handlers.
        CancelMouseAction();
        return false;
    default:
        return false;
    }
}

bool CTovalundView::OnMouseWheel(uint32_t keyFlags, int32_t delta) {
    // Summed in 64 bits and clamped, so a long spin in one direction saturates instead of
    // overflowing.
    wheelAccumulator = ClampToInt32(int64_t{wheelAccumulator} + delta);
    const bool ctrl = (keyFlags & MouseKeyFlags::Control) != 0;
    const bool shift = (keyFlags & MouseKeyFlags::Shift) != 0;
    const bool tab = host_.IsKeyDown(ViewKey::Tab);

    if (!ctrl && !shift && !tab) {
        ChartViewLayout layout;
        if (!ComputeLayout(layout)) {
            return true;
        }
        const int32_t div = ZoomDivisor(state_->zoomLevel);
        // Only whole ticks are scrolled and what they did not use stays behind; with a divisor of
        // 3 and 100 built up, t is 133 and 133 * 3 / 4 = 99 is taken off, leaving 1.
        const int32_t t = wheelAccumulator * 4 / div;
        wheelAccumulator -= t * div / 4;
        const int64_t scroll = int64_t{state_->scrollTick} + t;
        // A negative result pins the scroll at tick 0.
        state_->scrollTick = scroll <= 0 ? 0 : ClampToInt32(scroll);
        host_.Invalidate();
        RedrawWaveform();
        GrowScrollExtent();
        return true;
    }

    // With a modifier held, less than one notch of 120 is left unhandled and kept for the next
    // wheel event.
    if (std::abs(int64_t{wheelAccumulator}) < 120) {
        return false;
    }
    const int32_t sign = wheelAccumulator > 0 ? 1 : -1;
    // The accumulator is emptied, so a single event of 240 still gives one step, not two.
    wheelAccumulator = 0;

    if (tab && !ctrl && !shift) {
        StepNoteType(sign);
        return true;
    }
    if (shift && !ctrl && !tab) {
        StepSnap(sign);
        return true;
    }
    // Ctrl widens the note the current gesture is moving or has just placed; when there is none,
    // it zooms about the pointer instead.
    if (ctrl && !shift && !tab) {
        ChuniNotePtr target;
        if (const auto& action = state_->currentAction) {
            const int32_t type = action->GetActionType();
            if (type == MouseActionType::MoveNote) {
                target = std::dynamic_pointer_cast<ChuniNote>(action->hit.object);
            } else if (type == MouseActionType::InsertNote || type == MouseActionType::InsertLongChild) {
                if (const auto* source = dynamic_cast<const IPlacedNoteSource*>(action.get())) {
                    target = source->PlacedNote();
                }
            }
        }
        if (target) {
            WheelWidth(target, sign);
        } else {
            ZoomAboutPointer(sign);
        }
        return true;
    }
    return false;
}

void CTovalundView::StepNoteType(int32_t sign) {
    constexpr int32_t count = static_cast<int32_t>(std::size(kNoteTypeCommands));
    int32_t position = 0;
    // A note type missing from the list is treated as position 0.
    for (int32_t i = 0; i < count; ++i) {
        if (kNoteTypeCommands[i] == GetAppState().NoteType) {
            position = i;
            break;
        }
    }
    // Turning away from the user goes to the previous entry, toward the user to the next.
    position = (position - sign + count) % count;
    // With five entries at position 0, a sign of 1 gives (0 - 1 + 5) % 5 = 4, wrapping to the last
    // entry.
    GetAppState().NoteType = kNoteTypeCommands[position];
}

void CTovalundView::StepSnap(int32_t sign) {
    AppState& app = GetAppState();
    int32_t snap = app.SnapTick;
    if (sign > 0) {
        // Stepping up picks the smallest entry larger than the snap; a snap already at or above
        // the first entry stays at the first.
        int32_t next = kSnapChoices[0];
        for (int32_t entry : kSnapChoices) {
            if (entry > snap) {
                next = entry; // the list runs from large to small: the last larger one is the smallest
            }
        }
        snap = snap >= kSnapChoices[0] ? kSnapChoices[0] : next;
    } else {
        // Stepping down picks the first, that is the largest, entry smaller than the snap, and 1
        // when no entry is smaller.
        int32_t next = 1;
        for (int32_t entry : kSnapChoices) {
            if (entry < snap) {
                next = entry;
                break;
            }
        }
        snap = next;
    }
    app.SnapTick = snap;
    // Both combo boxes in the main window are set again, so they show the new snap.
    if (IAppShell* shell = document_.Services().app; shell != nullptr && shell->HasMainWindow()) {
        shell->SelectComboBoxItem(CommandId::SnapCombo, app.SnapTick);
        shell->SelectComboBoxItem(CommandId::TimelineCombo, app.TimelineIndex);
    }
}

void CTovalundView::WheelWidth(const ChuniNotePtr& note, int32_t sign) {
    const int32_t width = note->width + sign;
    const bool unlinked = GetAppState().UnlinkSlideStart && note->longAttribute == LongAttribute::BG &&
                          (note->kind == NoteKind::SLIDE || note->kind == NoteKind::AIRCRUSH);
    // The lane is pulled left so that lane plus width stays within 16: x 14 widened from 2 to 3
    // becomes min(14, 13) = 13. The last argument is false only for a slide or air-crush note with
    // the BG long attribute while UnlinkSlideStart is set.
    document_.MoveNote(note, std::min(note->x, 16 - width), NOTE_VALUE_UNCHANGED, width, NOTE_VALUE_UNCHANGED,
                       !unlinked);
    // The views are told only when the move left pending changes in the undo buffer.
    if (document_.undoBuffer->HasPendingChanges()) {
        document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
}

void CTovalundView::ZoomAboutPointer(int32_t sign) {
    ChartViewLayout layout;
    if (!ComputeLayout(layout)) {
        return;
    }
    int32_t px = 0;
    int32_t py = 0;
    const bool havePointer = host_.GetCursorPos(px, py);
    const int32_t x = ToDips(px, dipFactorX);
    const int32_t y = ToDips(py, dipFactorY);
    // The chart position under the pointer is taken before the zoom changes, so that it can be
    // kept in place afterwards.
    const ChartPointPosition position = renderer_.PointToChartPosition(x, y);
    const double height = state_->height;
    // r is the pointer's share of the height measured from the bottom: y 0 gives 1, y equal to the
    // height gives 0, and y 150 in a height of 600 gives 0.75.
    const double r = height != 0.0 ? (y - height) / (0.0 - height) : -1.0;
    const int32_t old = state_->zoomLevel;
    // Zoom levels run from 0 to 9; a wheel past either end changes and redraws nothing.
    state_->zoomLevel = std::clamp(old + sign, 0, 9);
    if (state_->zoomLevel == old) {
        return;
    }
    // Recomputed for the new zoom so that visibleTicks below describes the new scale.
    ComputeLayout(layout);
    // Only with a known pointer inside the view's height is the scroll moved, so that the same
    // tick stays at the same fraction of the height.
    if (havePointer && r >= 0.0 && r <= 1.0) {
        state_->scrollTick =
            TruncateToInt32(position.tick - layout.visibleTicks * r + 480.0 / ZoomDivisor(state_->zoomLevel));
    }
    host_.Invalidate();
    RedrawWaveform();
}
