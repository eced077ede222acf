#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "chart/NoteCodes.h"
#include "editor/AppState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
constexpr int32_t kMargins[10] = {480, 240, 160, 120, 96, 48, 24, 12, 6, 3};
constexpr int32_t kLineSteps[10] = {240, 120, 80, 60, 48, 24, 12, 6, 3, 1};

// The note types the Tab+wheel steps through.
constexpr int32_t kWheelNoteTypes[] = {32793, 32794, 32795, 32797, 32798, 32796, 32799, 32800, 32801, 32802,
                                       32803, 32805, 32806, 32807, 32808, 32809, 32810, 32811, 33028};
// The snaps the Shift+wheel steps through, largest first.
constexpr int32_t kWheelSnaps[] = {480, 240, 160, 120, 80, 60, 40, 30, 20, 15, 10, 5, 4, 2, 1};

int32_t ZoomColumn(int32_t zoomLevel) {
    return std::clamp(zoomLevel, 0, 9);
}

int32_t Saturate(int64_t value) {
    return ClampToInt32(value);
}

// A point of a message in client pixels, in DIPs.
int32_t ToDips(int32_t pixels, float factor) {
    return TruncateToInt32(static_cast<double>(pixels) * factor);
}

bool ContainsObject(const std::vector<std::shared_ptr<ChuniChartObject>>& list,
                    const std::shared_ptr<ChuniChartObject>& object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}
} // namespace

CTovalundView::CTovalundView(CTovalundDoc& document, IViewHost& host)
    : document_(document), host_(host), state_(std::make_shared<CTovalundViewState>()) {
    document_.AddView(this);
}

CTovalundView::~CTovalundView() {
    KillTimers();
    renderer_.Detach();
    if (IAppShell* app = document_.Services().app; app != nullptr && app->HasMainWindow()) {
        if (IWaveformPane* pane = app->GetWaveformPane()) {
            pane->AttachActiveView(true);
        }
    }
    document_.RemoveView(this);
    playingChain_.clear();
    mainChain_.clear();
}

// ---- Surroundings ----

void CTovalundView::RedrawWaveform() {
    if (IAppShell* app = document_.Services().app; app != nullptr && app->HasMainWindow()) {
        if (IWaveformPane* pane = app->GetWaveformPane()) {
            pane->Redraw();
        }
    }
}

void CTovalundView::RefreshFrontView() {
    if (IAppShell* app = document_.Services().app; app != nullptr && app->HasMainWindow()) {
        app->RefreshFrontView();
    }
}

ISyncDialog* CTovalundView::SyncDialog() const {
    IAppShell* app = document_.Services().app;
    return app != nullptr && app->HasMainWindow() ? app->GetSyncDialog() : nullptr;
}

bool CTovalundView::Free() const {
    return !state_->playing && !state_->frontDragActive;
}

const std::vector<std::shared_ptr<TovalundViewMouseAction>>& CTovalundView::ActiveChain() const {
    return state_->playing ? playingChain_ : mainChain_;
}

void CTovalundView::AddMouseAction(std::shared_ptr<TovalundViewMouseAction> action, bool whilePlaying) {
    if (!action) {
        return;
    }
    if (whilePlaying) {
        playingChain_.push_back(action);
    }
    mainChain_.push_back(std::move(action));
}

// ---- Framework view ----

void CTovalundView::OnCreate() {
    renderer_.SetAntialias(GetAppState().AppliedSettings.EnableAntialias);
    renderer_.CreateDeviceResources();
}

void CTovalundView::OnSize(int32_t cx, int32_t cy) {
    state_->width = ToDips(cx, dipFactorX);
    state_->height = ToDips(cy, dipFactorY);
}

void CTovalundView::OnDraw(QPainter* painter) {
    state_->width = ToDips(host_.ClientWidth(), dipFactorX);
    state_->height = ToDips(host_.ClientHeight(), dipFactorY);
    renderer_.SetRenderTarget(painter);
    renderer_.Draw(GetAppState().NoteKindFilter);
    renderer_.SetRenderTarget(nullptr);
}

void CTovalundView::OnActivate() {
    RefreshFrontView();
}

void CTovalundView::OnInitialUpdate() {
    KillTimers();
    renderer_.Detach();
    state_ = std::make_shared<CTovalundViewState>();
    state_->cursorTick = std::max(document_.chart->cursorTick, 0);
    state_->width = ToDips(host_.ClientWidth(), dipFactorX);
    state_->height = ToDips(host_.ClientHeight(), dipFactorY);
    renderer_.Attach(state_, this, &document_);
    state_->scrollExtent = std::max(document_.chart->lastTick, 0);
    if (IAppShell* app = document_.Services().app; app != nullptr && app->HasMainWindow()) {
        if (IWaveformPane* pane = app->GetWaveformPane()) {
            pane->AttachActiveView(false);
        }
    }
    if (ISyncDialog* sync = SyncDialog()) {
        sync->SetServedView(&document_, this);
    }
    KeepVisible(state_->cursorTick);
    host_.Invalidate();
    RedrawWaveform();
    RefreshFrontView();
}

void CTovalundView::OnUpdate(IDocumentView* /*sender*/, int32_t hint, ChuniChartObject* /*object*/) {
    renderer_.OnDocumentUpdated();
    host_.Invalidate();
    RedrawWaveform();
    switch (hint) {
    case UPDATE_HINT_CHART_EDITING:
        RefreshFrontView();
        if (ISyncDialog* sync = SyncDialog(); sync != nullptr && sync->AutoUpdateChecked()) {
            sync->SendReloadChart();
        }
        break;
    case UPDATE_HINT_CHART_CHANGED:
        RefreshFrontView();
        if (ISyncDialog* sync = SyncDialog()) {
            sync->SendReloadChart();
        }
        break;
    case UPDATE_HINT_CLEAR_SELECTION:
        state_->selection.clear();
        break;
    default:
        break;
    }
}

// ---- Scrolling, zoom, cursor ----

int32_t CTovalundView::BottomMargin() const {
    if (!renderer_.GetViewState() || renderer_.GetDocument() == nullptr) {
        return kMargins[0];
    }
    return kMargins[ZoomColumn(state_->zoomLevel)];
}

int32_t CTovalundView::LineStep() const {
    if (!renderer_.GetViewState() || renderer_.GetDocument() == nullptr) {
        return kLineSteps[0];
    }
    return kLineSteps[ZoomColumn(state_->zoomLevel)];
}

bool CTovalundView::ComputeLayout(ChartViewLayout& layout) const {
    if (renderer_.GetViewState() && renderer_.GetDocument() != nullptr &&
        renderer_.ComputeLayout(*state_, layout)) {
        return true;
    }
    layout = ChartViewLayout();
    layout.firstTick = 0;
    layout.lastTick = 0;
    layout.visibleTicks = 0;
    return false;
}

void CTovalundView::KeepVisible(int32_t tick) {
    ChartViewLayout layout;
    ComputeLayout(layout);
    const int64_t m = BottomMargin();
    const int64_t t = tick;
    if (layout.firstTick >= t - m || t + m >= layout.lastTick) {
        state_->scrollTick = Saturate(t - m);
    }
}

void CTovalundView::GrowScrollExtent() {
    ChartViewLayout layout;
    if (!ComputeLayout(layout)) {
        return;
    }
    if (int64_t{layout.firstTick} >= int64_t{state_->scrollExtent} - layout.visibleTicks / 2) {
        state_->scrollExtent = Saturate(int64_t{state_->scrollExtent} + kExtentGrowth);
    }
}

void CTovalundView::OnVScroll(int32_t code) {
    ChartViewLayout layout;
    ComputeLayout(layout);
    const double v = layout.visibleTicks;
    const int64_t visible = layout.visibleTicks;
    const int64_t range =
        static_cast<int64_t>(std::trunc(v + std::max(static_cast<double>(state_->scrollExtent), 1.5 * v)));
    int64_t p = range - BottomMargin() - layout.firstTick - visible;
    const int64_t step = LineStep();
    switch (code) {
    case ScrollCode::LineUp:
        p = p - step <= 0 ? 0 : p - step;
        break;
    case ScrollCode::LineDown:
        p = p + step >= range ? range : p + step;
        break;
    case ScrollCode::PageUp:
        p = p - visible <= 0 ? 0 : p - visible;
        break;
    case ScrollCode::PageDown:
        p = p + visible >= range ? range : p + visible;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
    case ScrollCode::Top:
        p = 0;
        break;
    case ScrollCode::Bottom:
        p = range;
        break;
    default:
        break;
    }
    state_->scrollTick = Saturate(range - visible - p);
    if (code != ScrollCode::ThumbTrack) {
        GrowScrollExtent();
    }
    host_.Invalidate();
    RedrawWaveform();
}

void CTovalundView::OnZoomTimeAxis(int32_t commandId) {
    if (!renderer_.GetViewState() || renderer_.GetDocument() == nullptr) {
        return;
    }
    ChartViewLayout layout;
    ComputeLayout(layout);
    const double p = state_->playing ? state_->playbackTick : state_->cursorTick;
    const double r = (p - layout.firstTick) / (static_cast<double>(layout.lastTick) - layout.firstTick);
    const int32_t centre = TruncateToInt32(static_cast<double>(layout.firstTick) * 0.5 +
                                           static_cast<double>(layout.lastTick) * 0.5);
    const int32_t old = state_->zoomLevel;
    const int32_t step = commandId == CommandId::ZoomIn ? 1 : -1;
    state_->zoomLevel = std::clamp(old + step, 0, 9);
    if (state_->zoomLevel == old) {
        return;
    }
    ComputeLayout(layout);
    const double anchor = (r >= 0.0 && r <= 1.0) ? state_->cursorTick : centre;
    state_->scrollTick =
        TruncateToInt32(anchor - layout.visibleTicks * 0.5 + 480.0 / ZoomDivisor(state_->zoomLevel));
    host_.UpdateNow();
    RedrawWaveform();
}

void CTovalundView::SetCursorTick(int32_t tick) {
    state_->cursorTick = tick;
    KeepVisible(tick);
    if (ISyncDialog* sync = SyncDialog()) {
        sync->SendSetCursor(document_.chart->TickToSeconds(tick));
    }
    host_.Invalidate();
    RedrawWaveform();
}

void CTovalundView::ToggleNoteSelection(const std::shared_ptr<ChuniChartObject>& object, bool toggle) {
    if (!object) {
        return;
    }
    auto& selection = state_->selection;
    const bool present = ContainsObject(selection, object);
    if (present && !toggle) {
        return;
    }
    const bool add = !present;
    auto bring = [&selection, add](const std::shared_ptr<ChuniChartObject>& o) {
        const auto it = std::find(selection.begin(), selection.end(), o);
        if (add && it == selection.end()) {
            selection.push_back(o);
        } else if (!add && it != selection.end()) {
            selection.erase(it);
        }
    };
    bring(object);
    auto note = std::dynamic_pointer_cast<ChuniNote>(object);
    if (!note) {
        return;
    }
    const ChuniNotePtr root = note->GetRoot();
    if (!root) {
        return;
    }
    if (root->tick == note->tick) {
        bring(root);
    }
    ForEachNoteRecursive(root->children, [&](const ChuniNotePtr& n) {
        if (n->tick == note->tick) {
            bring(n);
        }
    });
}

void CTovalundView::OnPlaybackNotify(int32_t code) {
    IPlaybackEngine* engine = document_.Services().playback;
    switch (code) {
    case PlaybackNotifyCode::Started:
        CancelMouseAction();
        state_->playing = true;
        break;
    case PlaybackNotifyCode::Stopped:
        state_->playing = false;
        break;
    case PlaybackNotifyCode::PositionChanged:
        if (!state_->playing) {
            break;
        }
        state_->playbackTick = engine != nullptr ? engine->GetPosition().tick : state_->playbackTick;
        if (GetAppState().CursorAtBottom) {
            state_->scrollTick = Saturate(int64_t{state_->playbackTick} -
                                          static_cast<int64_t>(static_cast<uint32_t>(BottomMargin()) / 2));
        } else {
            KeepVisible(state_->playbackTick);
        }
        OnUpdate(nullptr, 0, nullptr);
        break;
    case PlaybackNotifyCode::StatusChanged: {
        IAppShell* app = document_.Services().app;
        if (engine == nullptr || app == nullptr || !app->HasMainWindow()) {
            break;
        }
        const IPlaybackEngine::Position pos = engine->GetPosition();
        app->SetStatusPaneText(StatusPaneId::Combo, u"COMBO " + FormatIntW(pos.combo));
        app->SetStatusPaneText(StatusPaneId::Bpm, u"BPM " + FormatFixedW(pos.bpm, 2));
        app->SetStatusPaneText(StatusPaneId::MeasureBeat, FormatIntW(int64_t{pos.measure} + 1) + u" : " +
                                                              FormatIntW(int64_t{pos.beat} + 1));
        break;
    }
    case PlaybackNotifyCode::StoppedByUser:
    case PlaybackNotifyCode::EndReached:
        KeepVisible(state_->cursorTick);
        if (ISyncDialog* sync = SyncDialog()) {
            if (code == PlaybackNotifyCode::EndReached) {
                sync->SendPause();
            }
            sync->SendSetCursor(document_.chart->TickToSeconds(state_->cursorTick));
        }
        OnUpdate(nullptr, 0, nullptr);
        break;
    default:
        break;
    }
}

// ---- Keys and wheel ----

bool CTovalundView::OnKeyDown(ViewKey key) {
    const bool shift = host_.IsKeyDown(ViewKey::Shift);
    const bool ctrl = host_.IsKeyDown(ViewKey::Control);
    const bool alt = host_.IsKeyDown(ViewKey::Alt);
    switch (key) {
    case ViewKey::Up:
        if (!shift && !ctrl && !alt) {
            host_.Post([this] { OnVScroll(ScrollCode::LineUp); });
        } else if (ctrl && !shift && !alt) {
            state_->cursorTick = Saturate(int64_t{state_->cursorTick} + 480);
            KeepVisible(state_->cursorTick);
            GrowScrollExtent();
            OnUpdate(nullptr, 0, nullptr);
        }
        return true;
    case ViewKey::Down:
        if (!shift && !ctrl && !alt) {
            host_.Post([this] { OnVScroll(ScrollCode::LineDown); });
        } else if (ctrl && !shift && !alt) {
            state_->cursorTick = std::max(state_->cursorTick - 480, 0);
            KeepVisible(state_->cursorTick);
            OnUpdate(nullptr, 0, nullptr);
        }
        return true;
    case ViewKey::Escape:
        CancelMouseAction();
        return false;
    default:
        return false;
    }
}

bool CTovalundView::OnMouseWheel(uint32_t keyFlags, int32_t delta) {
    wheelAccumulator = Saturate(int64_t{wheelAccumulator} + delta);
    const bool ctrl = (keyFlags & MouseKeyFlags::Control) != 0;
    const bool shift = (keyFlags & MouseKeyFlags::Shift) != 0;
    const bool tab = host_.IsKeyDown(ViewKey::Tab);

    if (!ctrl && !shift && !tab) {
        ChartViewLayout layout;
        if (!ComputeLayout(layout)) {
            return true;
        }
        const int32_t div = ZoomDivisor(state_->zoomLevel);
        const int32_t t = wheelAccumulator * 4 / div;
        wheelAccumulator -= t * div / 4;
        const int64_t scroll = int64_t{state_->scrollTick} + t;
        state_->scrollTick = scroll <= 0 ? 0 : Saturate(scroll);
        host_.Invalidate();
        RedrawWaveform();
        GrowScrollExtent();
        return true;
    }

    if (std::abs(int64_t{wheelAccumulator}) < 120) {
        return false;
    }
    const int32_t sign = wheelAccumulator > 0 ? 1 : -1;
    wheelAccumulator = 0;

    if (tab && !ctrl && !shift) {
        StepNoteType(sign);
        return true;
    }
    if (shift && !ctrl && !tab) {
        StepSnap(sign);
        return true;
    }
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
    constexpr int32_t count = static_cast<int32_t>(std::size(kWheelNoteTypes));
    int32_t position = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (kWheelNoteTypes[i] == GetAppState().NoteType) {
            position = i;
            break;
        }
    }
    // Turning away from the user goes to the previous entry, toward the user to the next.
    position = (position - sign + count) % count;
    GetAppState().NoteType = kWheelNoteTypes[position];
}

void CTovalundView::StepSnap(int32_t sign) {
    AppState& app = GetAppState();
    int32_t snap = app.SnapTick;
    if (sign > 0) {
        int32_t next = kWheelSnaps[0];
        for (int32_t entry : kWheelSnaps) {
            if (entry > snap) {
                next = entry; // the list runs from large to small: the last larger one is the smallest
            }
        }
        snap = snap >= kWheelSnaps[0] ? kWheelSnaps[0] : next;
    } else {
        int32_t next = 1;
        for (int32_t entry : kWheelSnaps) {
            if (entry < snap) {
                next = entry;
                break;
            }
        }
        snap = next;
    }
    app.SnapTick = snap;
    if (IAppShell* shell = document_.Services().app; shell != nullptr && shell->HasMainWindow()) {
        shell->SelectComboBoxItem(CommandId::SnapCombo, app.SnapTick);
        shell->SelectComboBoxItem(CommandId::TimelineCombo, app.TimelineIndex);
    }
}

void CTovalundView::WheelWidth(const ChuniNotePtr& note, int32_t sign) {
    const int32_t width = note->width + sign;
    const bool unlinked = GetAppState().UnlinkSlideStart && note->longAttribute == LongAttribute::BG &&
                          (note->kind == NoteKind::SLIDE || note->kind == NoteKind::AIRCRUSH);
    document_.MoveNote(note, std::min(note->x, 16 - width), NOTE_VALUE_UNCHANGED, width, NOTE_VALUE_UNCHANGED,
                       !unlinked);
    if (!document_.undoBuffer->pending.empty()) {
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
    const ChartPointPosition position = renderer_.PointToChartPosition(x, y);
    const double height = state_->height;
    const double r = height != 0.0 ? (y - height) / (0.0 - height) : -1.0;
    const int32_t old = state_->zoomLevel;
    state_->zoomLevel = std::clamp(old + sign, 0, 9);
    if (state_->zoomLevel == old) {
        return;
    }
    ComputeLayout(layout);
    if (havePointer && r >= 0.0 && r <= 1.0) {
        state_->scrollTick =
            TruncateToInt32(position.tick - layout.visibleTicks * r + 480.0 / ZoomDivisor(state_->zoomLevel));
    }
    host_.Invalidate();
    RedrawWaveform();
}

// ---- Mouse ----

int32_t CTovalundView::HitModeForNoteType() const {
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
    if (!host_.GetCursorPos(px, py)) {
        return ChartHitInfo();
    }
    return renderer_.HitTest(ToDips(px, dipFactorX), ToDips(py, dipFactorY), GetAppState().NoteKindFilter,
                             hitMode, ignoreSelection);
}

void CTovalundView::KillTimers() {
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
    if (doubleClick && state_->playing) {
        return;
    }
    AppState& app = GetAppState();
    const bool ignoreSelection =
        (keyFlags & MouseKeyFlags::Control) != 0 || app.Tool == EditToolId::AttributeEdit;
    const ChartHitInfo hit = GetHitAtCursor(HitModeForNoteType(), ignoreSelection);
    if (app.StoredSettings.GhostNote) {
        state_->penPreviewVisible = false;
    }
    state_->ResetMouseAction();
    bool changed = false;

    for (const auto& action : ActiveChain()) {
        const bool useDouble = doubleClick && action->HandlesDoubleClick();
        const bool accepts = useDouble ? action->CanStartDoubleClick(*this, hit, keyFlags)
                                       : action->CanStart(*this, hit, keyFlags);
        if (!accepts) {
            continue;
        }
        action->hit = hit;
        action->view = this;
        if (!state_->selection.empty() && action->ClearsSelectionOnStart()) {
            state_->selection.clear();
            changed = true;
        }
        host_.SetCapture();
        document_.undoBuffer->BeginGroup();
        state_->SetMouseAction(action, action->GetActionType());
        state_->actionPressed =
            useDouble ? action->PressDoubleClick(keyFlags, point) : action->Press(keyFlags, point);
        state_->actionDragging = action->noDrag ? false : action->BeginDrag(keyFlags, point);
        break;
    }

    if (!state_->currentAction && !state_->selection.empty() && app.Tool != EditToolId::AttributeEdit) {
        state_->selection.clear();
        changed = true;
    }
    if (changed && document_.undoBuffer->pending.empty()) {
        host_.Invalidate();
        RedrawWaveform();
    } else if (!document_.undoBuffer->pending.empty()) {
        document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    if (const auto action = state_->currentAction) {
        autoScrollTimerId = kAutoScrollTimerId;
        host_.SetTimer(kAutoScrollTimerId, kAutoScrollMilliseconds);
        if (action->WantsRepeatTimer()) {
            state_->repeatTimerId = kRepeatTimerId;
            host_.SetTimer(kRepeatTimerId, kRepeatMilliseconds);
        }
        action->AfterStart();
    }
}

void CTovalundView::OnLButtonUp(uint32_t keyFlags, ClientPoint point) {
    if (const auto action = state_->currentAction) {
        if (state_->actionPressed) {
            action->Release(keyFlags, point);
        }
        if (state_->actionDragging) {
            action->EndDrag(keyFlags, point);
        }
        action->noDrag = false;
        action->Reset();
        state_->SetMouseAction(nullptr, MouseActionType::None);
    }
    document_.CommitUndoGroup();
    host_.ReleaseCapture();
    KillTimers();
}

void CTovalundView::CancelMouseAction() {
    const auto action = state_->currentAction;
    if (!action) {
        return;
    }
    if (state_->actionDragging) {
        action->CancelDrag();
    }
    action->noDrag = false;
    action->Reset();
    state_->SetMouseAction(nullptr, MouseActionType::None);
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
        if (state_->actionDragging) {
            action->Drag(keyFlags, point);
        }
        if (action->CanStart(*this, action->hit, keyFlags)) {
            if (const int32_t cursor = action->GetCursorId(*this, action->hit, keyFlags); cursor != 0) {
                host_.SetCursorShape(cursor);
            }
        }
        if (!document_.undoBuffer->pending.empty()) {
            document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
        }
        return;
    }

    const ChartHitInfo hover = GetHitAtCursor(HitModeForNoteType(), (keyFlags & MouseKeyFlags::Control) != 0);
    ChartHitInfo range;
    if (int32_t px = 0, py = 0; host_.GetCursorPos(px, py)) {
        range = renderer_.HitTestSelectedRange(ToDips(px, dipFactorX), ToDips(py, dipFactorY));
    }
    int32_t cursor = 0;
    for (const auto& candidate : ActiveChain()) {
        const ChartHitInfo& record = candidate->UsesRawHitInfo() ? range : hover;
        if (candidate->CanStart(*this, record, keyFlags)) {
            cursor = candidate->GetCursorId(*this, record, keyFlags);
            if (cursor != 0) {
                break;
            }
        }
    }
    if (cursor == 0) {
        if (state_->playing) {
            cursor = CursorId::No;
        } else if (app.Tool == EditToolId::RangeSelect) {
            cursor = CursorId::RangeSelect;
        } else if (app.Tool == EditToolId::Eraser) {
            cursor = CursorId::Eraser;
        } else if (app.Tool == EditToolId::AttributeEdit) {
            cursor = CursorId::AttributeEdit;
        } else {
            cursor = CursorId::Arrow;
        }
    }
    host_.SetCursorShape(cursor);

    bool changed = false;
    ChartHitInfo& previous = renderer_.hoverHit;
    if (previous.hit != hover.hit || previous.kind != hover.kind || previous.object != hover.object) {
        previous = hover;
        changed = true;
    }
    if (app.StoredSettings.GhostNote) {
        if (app.Tool == EditToolId::Pen) {
            const float lane = hover.position.exactLane;
            state_->penPreviewVisible = lane >= 0.0f && lane <= 16.0f;
            state_->penPreviewTick = hover.position.snappedTick;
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
    renderer_.hoverHit.hit = false;
    renderer_.hoverHit.kind = CHART_HIT_NONE;
    host_.Invalidate();
    RedrawWaveform();
}

void CTovalundView::OnRButtonDown(uint32_t keyFlags, ClientPoint /*point*/) {
    if ((keyFlags & MouseKeyFlags::Shift) == 0) {
        return;
    }
    const ChartHitInfo hit = GetHitAtCursor(0, false);
    auto note = std::dynamic_pointer_cast<ChuniNote>(hit.object);
    if (hit.kind != CHART_HIT_NOTE || !note) {
        return;
    }
    std::shared_ptr<ChuniChartObject> target = note;
    if (note->longAttribute == LongAttribute::EN || note->longAttribute == LongAttribute::EX) {
        const ChuniNotePtr parent = note->parent.lock();
        if (parent && (parent->kind == NoteKind::AIRHOLD || parent->kind == NoteKind::AIRSLIDE) &&
            parent->children.size() == 1 &&
            (note->kind == NoteKind::AIRHOLD || note->kind == NoteKind::AIRSLIDE)) {
            target = parent;
        }
    }
    document_.undoBuffer->BeginGroup();
    document_.DeleteObjects({target});
    if (!document_.undoBuffer->pending.empty()) {
        document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    document_.CommitUndoGroup();
}

void CTovalundView::OnTimer(uint32_t id) {
    const auto action = state_->currentAction;
    if (id == autoScrollTimerId && id != 0) {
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

// ---- Commands ----

void CTovalundView::OnUndoRedo(bool undo) {
    state_->selection.clear();
    if (undo) {
        document_.UndoAndRefresh();
    } else {
        document_.RedoAndRefresh();
    }
    host_.Invalidate();
}

bool CTovalundView::OnCommand(int32_t id) {
    switch (id) {
    case CommandId::ZoomIn:
    case CommandId::ZoomOut:
        OnZoomTimeAxis(id);
        return true;
    case CommandId::EditUndo:
        OnUndoRedo(true);
        return true;
    case CommandId::EditRedo:
        OnUndoRedo(false);
        return true;
    default:
        return false;
    }
}

bool CTovalundView::OnUpdateCommand(int32_t id, CommandState& state) const {
    const bool free = Free();
    switch (id) {
    case CommandId::TimelineCombo:
        state.enabled = true;
        return true;
    case CommandId::FileNew:
    case CommandId::FileOpen:
    case CommandId::FileSave:
    case CommandId::FileSaveAs:
    case CommandId::Import:
    case CommandId::ChartProperties:
        state.enabled = free;
        return true;
    case CommandId::ZoomIn:
        state.enabled = state_->zoomLevel < 9;
        return true;
    case CommandId::ZoomOut:
        state.enabled = state_->zoomLevel > 0;
        return true;
    case CommandId::EditUndo:
        state.enabled = free && document_.undoBuffer->CanUndo();
        return true;
    case CommandId::EditRedo:
        state.enabled = free && document_.undoBuffer->CanRedo();
        return true;
    default:
        if (id >= CommandId::FileMruFirst && id <= CommandId::FileMruLast) {
            state.enabled = free;
            return true;
        }
        return false;
    }
}

bool CTovalundView::StatusPaneText(int32_t paneId, std::u16string& text) const {
    if (paneId != StatusPaneId::Combo && paneId != StatusPaneId::Bpm && paneId != StatusPaneId::MeasureBeat) {
        return false;
    }
    if (state_->playing) {
        return false; // the status notifications write the texts while playing
    }
    text.clear();
    return true;
}
