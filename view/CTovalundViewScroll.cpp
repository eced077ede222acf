/*
 * Handles the chart view's vertical scrolling, time-axis zoom, cursor placement, selection
 * toggling and playback notifications. The zoom level indexes two tables, a bottom margin and a
 * line-scroll step, both in ticks. Layouts come from the renderer, with an empty layout when there
 * is no view state or document. The scroll bar runs opposite to ticks, with position 0 (Top)
 * showing the highest ticks, so OnVScroll turns scrollTick into a bar position, moves it and turns
 * it back. scrollExtent grows as the view nears it, so there is always more room to scroll.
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

namespace {
// Indexed by zoom level 0..9: the margin in ticks used when scrolling a tick into view, e.g. 480
// at level 0.
constexpr int32_t kMargins[10] = {480, 240, 160, 120, 96, 48, 24, 12, 6, 3};
// Ticks one line-scroll moves at each zoom level; each is half the margin at levels 0..8, and 1 at
// level 9.
constexpr int32_t kLineSteps[10] = {240, 120, 80, 60, 48, 24, 12, 6, 3, 1};

// Both tables have 10 entries, so clamping to 0..9 keeps every read in bounds.
int32_t ZoomColumn(int32_t zoomLevel) {
    return std::clamp(zoomLevel, 0, 9);
}

bool ContainsObject(const std::vector<std::shared_ptr<ChuniChartObject>>& list,
                    const std::shared_ptr<ChuniChartObject>& object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}
} // namespace

// ---- Scrolling, zoom, cursor ----

int32_t CTovalundView::BottomMargin() const {
    // Without a view state or document, the level-0 margin is used.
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

// On failure the layout is emptied with zero ticks, so callers that ignore the result still read
// defined values.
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
    // Scrolls only when the tick lies within a margin of either edge. Example: margin 480 and view
    // 1000..3000. Tick 1400 scrolls, since 1000 >= 920 gives scrollTick 920. Tick 2000 stays. The
    // 64-bit sums cannot overflow.
    if (layout.firstTick >= t - m || t + m >= layout.lastTick) {
        state_->scrollTick = ClampToInt32(t - m);
    }
}

void CTovalundView::GrowScrollExtent() {
    ChartViewLayout layout;
    if (!ComputeLayout(layout)) {
        return;
    }
    // Once the first visible tick comes within half a screen of the extent, the extent grows by
    // kExtentGrowth; the 64-bit sum and ClampToInt32 keep it from overflowing.
    if (int64_t{layout.firstTick} >= int64_t{state_->scrollExtent} - layout.visibleTicks / 2) {
        state_->scrollExtent = ClampToInt32(int64_t{state_->scrollExtent} + kExtentGrowth);
    }
}

void CTovalundView::OnVScroll(int32_t code) {
    ChartViewLayout layout;
    ComputeLayout(layout);
    const double v = layout.visibleTicks;
    const int64_t visible = layout.visibleTicks;
    // The bar's range is the visible span plus the larger of the extent and 1.5 screens, so even a
    // short chart can scroll. Example: 1920 visible ticks and extent 3000 give range 1920 + 3000 =
    // 4920.
    const int64_t range =
        static_cast<int64_t>(std::trunc(v + std::max(static_cast<double>(state_->scrollExtent), 1.5 * v)));
    // The bar position counts down from the highest ticks: the larger firstTick, the smaller p.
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
    // Turns the bar position back into a tick; p = 0 gives range - visible, the highest scroll
    // tick.
    state_->scrollTick = ClampToInt32(range - visible - p);
    // While the thumb is being dragged, the extent is left as it is.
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
    // The play position while playing, otherwise the cursor, decides the anchor. r is its fraction
    // of the old visible span, from 0 at firstTick to 1 at lastTick.
    const double p = state_->playing ? state_->playbackTick : state_->cursorTick;
    const double r = (p - layout.firstTick) / (static_cast<double>(layout.lastTick) - layout.firstTick);
    // The midpoint of the old view, summed in double so that two large ticks cannot overflow
    // int32.
    const int32_t centre = TruncateToInt32(static_cast<double>(layout.firstTick) * 0.5 +
                                           static_cast<double>(layout.lastTick) * 0.5);
    const int32_t old = state_->zoomLevel;
    const int32_t step = commandId == CommandId::ZoomIn ? 1 : -1;
    state_->zoomLevel = std::clamp(old + step, 0, 9);
    // At either end of 0..9 the zoom is unchanged, and nothing scrolls or repaints.
    if (state_->zoomLevel == old) {
        return;
    }
    ComputeLayout(layout);
    // If that position was on screen, the new view centres on the cursor tick; otherwise it
    // centres on the old view's middle.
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
    RefreshFrontView();
}

// Adds or removes an object, together with the pieces of its long note at the same tick. An object
// already selected is kept unless toggle is set; then it and its same-tick relatives are removed.
// An unselected object is added with them. Every step checks membership first, so nothing is added
// twice or erased when absent.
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
    // The root and every descendant sharing the note's tick follow the same direction, so pieces
    // stacked at one tick of one long note are selected together.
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
        // Any gesture in progress is cancelled before playback is marked as running.
        CancelMouseAction();
        state_->playing = true;
        // The front view refuses drags and hides control points while playing.
        RefreshFrontView();
        break;
    case PlaybackNotifyCode::Stopped:
        state_->playing = false;
        RefreshFrontView();
        break;
    case PlaybackNotifyCode::PositionChanged:
        if (!state_->playing) {
            break;
        }
        // Without a playback engine the last known play position is kept.
        state_->playbackTick = engine != nullptr ? engine->GetPosition().tick : state_->playbackTick;
        // With CursorAtBottom the view follows the play position closely, placing scrollTick half
        // a bottom margin below it (margin 480 gives playbackTick - 240). Otherwise it scrolls
        // only near the edges.
        if (GetAppState().CursorAtBottom) {
            state_->scrollTick =
                ClampToInt32(int64_t{state_->playbackTick} -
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
        // A "+" says the run counts only part of the chart's combo points.
        app->SetStatusPaneText(StatusPaneId::Combo,
                               u"COMBO " + FormatIntW(pos.combo) + (pos.comboComplete ? u"" : u"+"));
        app->SetStatusPaneText(StatusPaneId::Bpm, u"BPM " + FormatFixedW(pos.bpm, 2));
        app->SetStatusPaneText(StatusPaneId::MeasureBeat, FormatIntW(int64_t{pos.measure} + 1) + u" : " +
                                                              FormatIntW(int64_t{pos.beat} + 1));
        break;
    }
    // When playback ends, the view returns to the cursor. The sync dialog is paused only when the
    // end was reached, and it is always told the cursor's time.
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
