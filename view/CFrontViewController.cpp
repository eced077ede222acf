/*
 * Implements the front-view pane, which binds to the active chart view through Refresh and draws
 * from its own view state. Refresh copies the cursor and play state into that state, and the
 * renderer paints from it. A press opens an undo group on the bound document and records the
 * document and chart it belongs to. Moves during a drag go through DragTo, which moves the grabbed
 * note in the document; the release commits the group and CancelDrag rolls it back. Client pixels
 * become DIPs through the dip factors before any hit test or drag, and wheel input gathers into
 * steps of 120 before the renderer's zoom changes.
 */
#include "view/CFrontViewController.h"

#include "base/SafeMath.h"
#include "chart/NoteKinds.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "resource/CommandIds.h"
#include "resource/ControlIds.h"
#include "view/CTovalundView.h"

#include <algorithm>

namespace {
// Drags and their cursors belong to the pen and the range selection.
bool ToolEditsFrontView() {
    const int32_t tool = GetAppState().Tool;
    return tool == CommandId::ToolPen || tool == CommandId::ToolRangeSelect;
}

// None and any part not listed here fall back to the arrow cursor.
int32_t CursorForPart(int32_t part) {
    switch (part) {
    case FrontDragPart::Move:
        return CursorId::SizeAll;
    case FrontDragPart::Height:
        return CursorId::SizeNS;
    case FrontDragPart::LeftEdge:
    case FrontDragPart::RightEdge:
        return CursorId::SizeWE;
    default:
        return CursorId::Arrow;
    }
}
} // namespace

// The pane's state points at the app-wide snap, control-point flag and timeline index, so it
// follows their changes without copying them; SetZoom gives the renderer the starting offset 0 and
// level 0.
CFrontViewController::CFrontViewController(IFrontViewHost& host)
    : host_(host), state_(std::make_shared<CTovalundViewState>()) {
    AppState& app = GetAppState();
    state_->snapTick = &app.SnapTick;
    state_->showControlPoints = &app.ShowControlPoints;
    state_->currentTimeline = &app.TimelineIndex;
    renderer_.SetZoom(heightOffset_, heightZoomLevel_);
}

CFrontViewController::~CFrontViewController() {
    renderer_.Detach();
}

// Scales, then truncates: 101 pixels at a factor of 1.5 gives 151.5, which becomes 151.
int32_t CFrontViewController::ToDips(int32_t pixels, float factor) {
    return TruncateToInt32(static_cast<double>(pixels) * factor);
}

void CFrontViewController::OnCreate() {
    renderer_.CreateDeviceResources();
    renderer_.SetAntialias(GetAppState().AppliedSettings.EnableAntialias);
}

void CFrontViewController::Refresh(CTovalundView* activeView) {
    CTovalundDoc* document = activeView != nullptr ? &activeView->GetDocument() : nullptr;
    const CTovalundViewStatePtr& viewState = activeView != nullptr ? activeView->GetState() : nullptr;
    // A view without a state counts as no view at all, so the pane binds to nothing.
    if (document != nullptr && !viewState) {
        document = nullptr;
    }
    // A press of this pane does not outlive its document, nor the start of playback.
    if (pressGroupOpen_ && (document != pressDocument_ || (viewState && viewState->playing))) {
        CancelDrag();
    }
    document_ = document;
    if (document_ == nullptr) {
        return;
    }
    // Only the cursor and play state are copied; the drag fields stay the pane's own, in its own
    // state object.
    state_->playing = viewState->playing;
    state_->cursorTick = viewState->cursorTick;
    // The renderer is attached again only when the view, document or state differs, so a repeated
    // refresh keeps the binding as it is.
    if (renderer_.GetView() != activeView || renderer_.GetDocument() != document_ ||
        renderer_.GetViewState() != state_) {
        renderer_.Attach(state_, activeView, document_);
    }
    if (host_.IsShown()) {
        host_.UpdateNow();
    }
}

void CFrontViewController::OnSize(int32_t cx, int32_t cy) {
    state_->width = ToDips(cx, dipFactorX);
    state_->height = ToDips(cy, dipFactorY);
}

void CFrontViewController::OnDraw(QPainter* painter) {
    if (document_ == nullptr || !host_.IsShown()) {
        return;
    }
    // The size is read from the host again at each paint, so a frame is right even without an
    // earlier OnSize.
    state_->width = ToDips(host_.ClientWidth(), dipFactorX);
    state_->height = ToDips(host_.ClientHeight(), dipFactorY);
    renderer_.SetRenderTarget(painter);
    renderer_.Draw();
    renderer_.SetRenderTarget(nullptr);
}

ChartHitInfo CFrontViewController::HitTest(ClientPoint point) {
    if (document_ == nullptr) {
        return ChartHitInfo();
    }
    return renderer_.HitTest(ToDips(point.x, dipFactorX), ToDips(point.y, dipFactorY));
}

int32_t CFrontViewController::GetDragPart(const ChartHitInfo& hit) {
    const auto note = std::dynamic_pointer_cast<ChuniNote>(hit.object);
    if (!hit.hit || hit.kind != CHART_HIT_FRONT_NOTE || !note) {
        return FrontDragPart::None;
    }
    // Air holds and air slide starts only change height, wherever they are grabbed.
    if (note->kind == NoteKind::AIRHOLD || IsBeginOf(*note, NoteKind::AIRSLIDE)) {
        return FrontDragPart::Height;
    }
    // relativeX is where the hit falls across the note: 0.2 grabs the left edge, 0.8 the right
    // edge, and 0.5 moves the whole note.
    if (hit.relativeX <= 0.25f) {
        return FrontDragPart::LeftEdge;
    }
    if (hit.relativeX >= 0.75f) {
        return FrontDragPart::RightEdge;
    }
    return FrontDragPart::Move;
}

void CFrontViewController::ClearDrag() {
    state_->frontDragActive = false;
    state_->frontDragPart = FrontDragPart::None;
    state_->frontDragNote.reset();
    state_->frontGrabX = 0;
    state_->frontGrabY = 0;
    state_->frontPressLane = 0;
    state_->frontPressTick = 0;
}

bool CFrontViewController::PressOutlived() const {
    // The press is over when no press document is recorded or the document's chart is no longer
    // the one locked at the press; this includes a chart that has since been freed.
    return pressDocument_ == nullptr || pressChart_.lock() != pressDocument_->chart;
}

void CFrontViewController::OnLButtonDown(uint32_t /*keyFlags*/, ClientPoint point) {
    if (pressGroupOpen_) {
        // The release of the last press never came: that press ends here.
        OnLButtonUp(0, point);
    }
    if (document_ == nullptr || state_->playing) {
        return;
    }
    // Capture comes first, so the release reaches this pane even when the pointer leaves it.
    host_.SetCapture();
    // The group opens even when the tool cannot edit or the press hits nothing; the release then
    // closes it with no changes.
    document_->undoBuffer->BeginGroup();
    pressGroupOpen_ = true;
    pressDocument_ = document_;
    pressChart_ = document_->chart;
    ClearDrag();
    if (!ToolEditsFrontView()) {
        return;
    }
    // The point of this press, not wherever the pointer may be by the time it is handled.
    const ChartHitInfo hit = HitTest(point);
    const int32_t part = GetDragPart(hit);
    state_->frontGrabX = hit.offsetX;
    state_->frontGrabY = hit.offsetY;
    state_->frontPressLane = hit.position.lane;
    state_->frontPressTick = hit.position.snappedTick;
    // Only a press on a note starts a drag; empty space moves nothing.
    if (part != FrontDragPart::None) {
        state_->frontDragActive = true;
        state_->frontDragPart = part;
        state_->frontDragNote = std::dynamic_pointer_cast<ChuniNote>(hit.object);
    }
}

void CFrontViewController::DragTo(int32_t x, int32_t y) {
    const ChuniNotePtr note = state_->frontDragNote;
    if (!note || !ToolEditsFrontView() || PressOutlived()) {
        return;
    }
    // cur is the raw pointer position. anchor subtracts the grab offset and so follows the grabbed
    // note's own reference point rather than the pointer.
    const ChartPointPosition cur = renderer_.PointToChartPosition(x, y);
    const ChartPointPosition anchor = renderer_.PointToChartPosition(
        ClampToInt32(int64_t{x} - state_->frontGrabX), ClampToInt32(int64_t{y} - state_->frontGrabY));
    int32_t lane = note->x;
    int32_t width = note->width;
    int32_t height = note->height;
    switch (state_->frontDragPart) {
    case FrontDragPart::Move:
        // Capped so the note ends by lane 16: with width 4, an anchor lane of 14 gives lane 12.
        lane = std::min(anchor.lane, 16 - note->width);
        height = anchor.height;
        break;
    case FrontDragPart::Height:
        height = anchor.height;
        break;
    case FrontDragPart::LeftEdge:
        // The right edge stays put: for a note at x 3 with width 5 (right edge at 8), a laneCeil
        // of 5 gives lane 5 and width 3.
        lane = anchor.laneCeil;
        width = ClampToInt32(int64_t{note->x} + note->width - anchor.laneCeil);
        break;
    case FrontDragPart::RightEdge:
        // Uses the pointer itself, floored, with the left edge fixed: x 3 and laneFloor 9 give
        // width 7.
        width = ClampToInt32(int64_t{cur.laneFloor} - note->x + 1);
        break;
    default:
        return;
    }
    // A move that lands where the note already is records nothing, so a click is no undo step.
    if (lane == note->x && width == note->width && height == note->height) {
        return;
    }
    document_->MoveNote(note, lane, NOTE_VALUE_UNCHANGED, width, height, !GetAppState().UnlinkSlideStart);
    // Other views are told about the edit only when the undo buffer holds pending changes after
    // the move.
    if (document_->undoBuffer->HasPendingChanges()) {
        document_->UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    host_.Invalidate();
}

void CFrontViewController::OnMouseMove(uint32_t /*keyFlags*/, ClientPoint point) {
    if (document_ == nullptr) {
        return;
    }
    // A running drag is served before the playing check; Refresh cancels drags once playback
    // starts.
    if (state_->frontDragActive) {
        DragTo(ToDips(point.x, dipFactorX), ToDips(point.y, dipFactorY));
        return;
    }
    if (state_->playing) {
        host_.SetCursorShape(CursorId::No);
        return;
    }
    if (!ToolEditsFrontView()) {
        host_.SetCursorShape(CursorId::Arrow);
        return;
    }
    host_.SetCursorShape(CursorForPart(GetDragPart(HitTest(point))));
}

void CFrontViewController::OnLButtonUp(uint32_t /*keyFlags*/, ClientPoint /*point*/) {
    // The flag is read and cleared first, because OnLButtonDown also calls this to end a press
    // whose release never arrived.
    const bool open = pressGroupOpen_;
    pressGroupOpen_ = false;
    ClearDrag();
    host_.ReleaseCapture();
    // Commits only when a group was open and its chart is still the document's chart; an outlived
    // press commits nothing.
    if (open && !PressOutlived()) {
        // One undo step for the whole drag (none when nothing changed).
        pressDocument_->CommitUndoGroup();
    }
    pressDocument_ = nullptr;
    pressChart_.reset();
}

void CFrontViewController::CancelDrag() {
    if (!pressGroupOpen_) {
        return;
    }
    // The document is taken before the press fields are cleared, because PressOutlived reads them.
    CTovalundDoc* document = PressOutlived() ? nullptr : pressDocument_;
    pressGroupOpen_ = false;
    pressDocument_ = nullptr;
    pressChart_.reset();
    ClearDrag();
    host_.ReleaseCapture();
    if (document == nullptr) {
        return;
    }
    // Checked before the cancel, which rolls back the pending changes; views are told only when
    // something was actually undone.
    const bool changed = document->undoBuffer->HasPendingChanges();
    document->CancelUndoGroup();
    if (changed) {
        document->UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    }
    host_.Invalidate();
}

void CFrontViewController::OnMouseWheel(uint32_t keyFlags, int32_t delta) {
    if (document_ == nullptr) {
        return;
    }
    // Deltas add up until they reach a full step of ±120. Two deltas of 60 make one step, and a
    // Shift step is used up and thrown away.
    wheelAccumulator_ = ClampToInt32(int64_t{wheelAccumulator_} + delta);
    if (wheelAccumulator_ > -120 && wheelAccumulator_ < 120) {
        return;
    }
    const int32_t a = wheelAccumulator_;
    wheelAccumulator_ = 0;
    if ((keyFlags & MouseKeyFlags::Shift) != 0) {
        return;
    }
    if ((keyFlags & MouseKeyFlags::Control) != 0) {
        // One level per step, whatever the size: an accumulated 240 still moves only one level.
        const int32_t level =
            std::clamp(heightZoomLevel_ + (a > 0 ? 1 : -1), 0, CChartRendererFrontView::kMaxZoomLevel);
        heightZoomLevel_ = level;
    } else {
        // Turning the wheel away from the user shows greater heights.
        heightOffset_ = std::clamp(heightOffset_ - a / 4, -360, 0);
    }
    renderer_.SetZoom(heightOffset_, heightZoomLevel_);
    host_.UpdateNow();
}
