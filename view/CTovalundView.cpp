/*
 * Implements the chart view, which ties a document and its hosting window to a renderer that draws
 * from the view's own state; OnInitialUpdate replaces that state each time the view is
 * initialized. The waveform pane, front view and sync dialog are reached only through the app
 * shell, and only while a main window exists. Mouse actions live in two chains: one used while
 * playing and one used otherwise. Document updates invalidate the view and the waveform, and
 * depending on the hint they refresh the front view, ask the sync dialog to reload or clear the
 * selection.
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

CTovalundView::CTovalundView(CTovalundDoc& document, IViewHost& host)
    : document_(document), host_(host), state_(std::make_shared<CTovalundViewState>()) {
    // A reference image read on its own thread is drawn by the next frame, or inserted.
    renderer_.SetReferenceImageReady([this] { OnReferenceImagesReady(); });
    BuildMouseActions();
    // Registered only after its mouse actions are built, so updates from the document reach a
    // complete view.
    document_.AddView(this);
}

CTovalundView::~CTovalundView() {
    // Timers and the renderer are released before the view leaves the document's list.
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

// Free means this view is neither playing nor in a front drag of its own state.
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
        // An action used while playing sits in both chains as the same shared object.
        playingChain_.push_back(action);
    }
    mainChain_.push_back(std::move(action));
}

void CTovalundView::InsertMouseAction(std::shared_ptr<TovalundViewMouseAction> action, int32_t beforeType) {
    if (!action) {
        return;
    }
    const auto at = std::find_if(mainChain_.begin(), mainChain_.end(),
                                 [beforeType](const auto& a) { return a->GetActionType() == beforeType; });
    // Inserted before the first action of that type, or at the end when none matches; the playing
    // chain is left as it is.
    mainChain_.insert(at, std::move(action));
}

void CTovalundView::ClearMouseActions() {
    // The running action is cancelled before its chain is cleared, so it does not outlive the
    // chain.
    if (state_->currentAction) {
        CancelMouseAction();
    }
    mainChain_.clear();
    playingChain_.clear();
}

ChartPointPosition CTovalundView::PositionAt(ClientPoint point) const {
    const ClientPoint dips = ToDipPoint(point);
    return renderer_.PointToChartPosition(dips.x, dips.y);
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
    // Images the frame found too large to show are named after it, outside the painting, by the
    // document's first view only (a split view finds the same ones).
    auto refused = renderer_.TakeRefusedReferenceImages();
    const auto& views = document_.GetViews();
    if (!refused.empty() && !views.empty() && views.front() == this) {
        host_.Post([this, refused = std::move(refused)] { ShowReferenceImagesTooLarge(refused); });
    }
}

void CTovalundView::OnActivate() {
    RefreshFrontView();
}

void CTovalundView::OnInitialUpdate() {
    KillTimers();
    renderer_.Detach();
    // A fresh state replaces the old one, which is why timers and the renderer are let go first; a
    // negative chart cursor such as −480 starts at 0.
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
    host_.Invalidate();
    RedrawWaveform();
    switch (hint) {
    case UPDATE_HINT_CHART_EDITING:
        RefreshFrontView();
        // Edits reach the sync dialog only when auto update is checked; a changed chart always
        // reaches it.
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
