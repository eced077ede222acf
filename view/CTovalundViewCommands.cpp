// The view's commands: which of them are enabled, where each goes, and the view's context menu.

#include "view/CTovalundView.h"

#include "editor/AppState.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

// Commands that ask for a value in a dialog first.
bool NeedsValueDialog(int32_t id) {
    // Each id listed here is turned off in OnUpdateCommand when the document offers no value
    // dialogs, before its own case is reached. InsertMeasureBreaker is not listed, so it stays
    // enabled without them.
    switch (id) {
    case CommandId::InsertBpm:
    case CommandId::InsertTimelineSpeed:
    case CommandId::InsertCurvedTimelineSpeed:
    case CommandId::InsertNoteSpeed:
    case CommandId::InsertBeat:
    case CommandId::InsertBookmark:
    case CommandId::ScaleTime:
        return true;
    default:
        return false;
    }
}

// The items of the view's context menu, in order (0: a separator).
constexpr int32_t kContextMenuItems[] = {CommandId::EditCut,
                                         CommandId::EditCopy,
                                         CommandId::EditPaste,
                                         CommandId::PasteMirrored,
                                         0,
                                         CommandId::EditClear,
                                         0,
                                         CommandId::EditSelectAll,
                                         CommandId::Deselect,
                                         0,
                                         CommandId::MoveToTimeline};

} // namespace

// Playback ids are tried first, so an id that OnPlaybackCommand takes never reaches this switch.
// Every case below returns true; only an id with no case falls through to false and is left for
// the host to route.
bool CTovalundView::OnCommand(int32_t id) {
    if (OnPlaybackCommand(id)) {
        return true;
    }
    switch (id) {
    case CommandId::Proofread:
        // The rule dialog, the run and the findings pane (the answer, whether anything was found, is the
        // pane's to show).
        document_.RunProofreading();
        return true;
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
    case CommandId::ChartProperties:
        // The sheet marks the chart modified on OK (its edits keep no undo record).
        document_.EditChartProperties();
        // Once the sheet has closed, the host's UpdateNow runs and the waveform pane is redrawn as
        // well.
        host_.UpdateNow();
        RedrawWaveform();
        return true;
    case CommandId::EditCopy:
    case CommandId::CopyEvents:
    case CommandId::EditCut:
        OnCopy(id);
        return true;
    case CommandId::EditPaste:
    case CommandId::PasteMirrored:
        OnPaste(id == CommandId::PasteMirrored);
        return true;
    case CommandId::EditSelectAll:
    case CommandId::Deselect:
    case CommandId::SelectToCursor:
    case CommandId::SelectFromCursor:
        OnSelect(id);
        return true;
    case CommandId::EditClear:
    case CommandId::DeleteChildNotes:
    case CommandId::DeleteEvents:
        OnDelete(id);
        return true;
    case CommandId::MoveToTimeline:
        OnMoveToCurrentTimeline();
        return true;
    case CommandId::InsertBpm:
    case CommandId::InsertTimelineSpeed:
    case CommandId::InsertCurvedTimelineSpeed:
    case CommandId::InsertNoteSpeed:
    case CommandId::InsertBeat:
    case CommandId::InsertMeasureBreaker:
        OnInsertEvent(id);
        return true;
    case CommandId::InsertBookmark:
        OnInsertBookmark();
        return true;
    case CommandId::InsertZigzagSlide:
    case CommandId::InsertScriptSlide:
        OnInsertScriptSlide(id);
        return true;
    case CommandId::InsertCurvedSlide:
        OnInsertCurvedSlide();
        return true;
    case CommandId::EditBookmarks:
        OnEditBookmarks();
        return true;
    case CommandId::MirrorNotes:
    case CommandId::FlipInTime:
    case CommandId::JoinSlidesRelay:
    case CommandId::JoinSlidesControl:
    case CommandId::SplitSlide:
    case CommandId::SlideToAirSlide:
    case CommandId::AirSlideToSlide:
    case CommandId::JoinAirCrush:
    case CommandId::SplitAirCrush:
    case CommandId::ScaleTime:
        OnTransform(id);
        return true;
    case CommandId::CountCombos:
        OnCountCombos();
        return true;
    case CommandId::ToolPen:
    case CommandId::ToolRangeSelect:
    case CommandId::ToolEraser:
    case CommandId::ToolAttributeEdit:
        OnSelectTool(id);
        return true;
    case CommandId::ConvertToImage:
        // OnConvertToImage checks CanConvertToImage again itself, so a call that arrives while no
        // main window exists does nothing.
        OnConvertToImage();
        return true;
    default:
        return false;
    }
}

// Playback commands are decided first. For the rest, `selected` needs both Free() and a non-empty
// selection, so a command enabled by `selected` is off whenever one enabled by `free` is.
bool CTovalundView::OnUpdateCommand(int32_t id, CommandState& state) const {
    if (OnUpdatePlaybackCommand(id, state)) {
        return true;
    }
    const bool free = Free();
    const bool selected = free && !state_->selection.empty();
    // This check runs before the switch, so the cases below for ScaleTime, InsertBookmark and the
    // other listed inserts apply only when the value dialogs exist.
    if (NeedsValueDialog(id) && ValueDialogs() == nullptr) {
        state = {false, false}; // the dialogs that ask for the values are not there
        return true;
    }
    switch (id) {
    case CommandId::InsertZigzagSlide:
    case CommandId::InsertScriptSlide:
        // Without the dialog there is nothing to insert.
        state.enabled = free && document_.Services().scriptSlides != nullptr;
        return true;
    case CommandId::TimelineCombo:
    case CommandId::Proofread:
        // These two stay enabled even when Free() is false.
        state.enabled = true;
        return true;
    case CommandId::FileNew:
    case CommandId::FileOpen:
    case CommandId::FileSave:
    case CommandId::FileSaveAs:
    case CommandId::Import:
    case CommandId::ChartProperties:
    case CommandId::EditSelectAll:
    case CommandId::Deselect:
    case CommandId::InsertBpm:
    case CommandId::InsertTimelineSpeed:
    case CommandId::InsertCurvedTimelineSpeed:
    case CommandId::InsertNoteSpeed:
    case CommandId::InsertBeat:
    case CommandId::InsertMeasureBreaker:
    case CommandId::InsertReferenceImage:
    case CommandId::InsertBookmark:
    case CommandId::InsertCurvedSlide:
    case CommandId::SplitSlide:
    case CommandId::AirSlideToSlide:
    case CommandId::SplitAirCrush:
    case CommandId::Export:
    case CommandId::ExportAs:
    case CommandId::CountCombos:
        state.enabled = free;
        return true;
    case CommandId::EditBookmarks: {
        const IAppShell* app = document_.Services().app;
        // Besides Free(), this needs an app shell that reports a bookmark list.
        state.enabled = free && app != nullptr && app->HasBookmarkList();
        return true;
    }
    case CommandId::EditClear:
    case CommandId::MoveToTimeline:
    case CommandId::EditCopy:
    case CommandId::CopyEvents:
    case CommandId::EditCut:
    case CommandId::MirrorNotes:
    case CommandId::FlipInTime:
    case CommandId::JoinSlidesRelay:
    case CommandId::JoinSlidesControl:
    case CommandId::SlideToAirSlide:
    case CommandId::ScaleTime:
    case CommandId::JoinAirCrush:
        state.enabled = selected;
        return true;
    case CommandId::SelectToCursor:
    case CommandId::SelectFromCursor:
    case CommandId::DeleteChildNotes:
    case CommandId::DeleteEvents:
        // Routed here, and doing nothing: shown nowhere, and never enabled.
        state.enabled = false;
        return true;
    case CommandId::EditPaste:
    case CommandId::PasteMirrored:
        // Paste needs the clipboard service and data of kChartClipboardMimeType on it; the content
        // itself is not checked here.
        state.enabled = free && ClipboardOffersChart();
        return true;
    case CommandId::ZoomIn:
        // Zoom levels run from 0 to 9 and do not depend on Free(). At level 9 only ZoomOut is
        // enabled; at level 0 only ZoomIn is.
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
    case CommandId::ConvertToImage:
        state.enabled = CanConvertToImage();
        return true;
    default:
        // The FileMruFirst..FileMruLast range is inclusive at both ends. Any other id without a
        // case returns false and leaves `state` untouched.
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
    // When not playing, each of the three panes gets empty text, and the call reports them as
    // handled.
    text.clear();
    return true;
}

// Items follow kContextMenuItems in order, and a 0 becomes a separator. The text of item `id` is
// the resource string at kMenuTextBase + id, or empty when the document has no app shell. Each
// item is enabled as OnUpdateCommand decides at the moment the menu is built.
PopupMenu CTovalundView::ContextMenu() const {
    PopupMenu menu;
    IAppShell* app = document_.Services().app;
    for (int32_t id : kContextMenuItems) {
        if (id == 0) {
            menu.push_back(PopupMenuItem::Separator());
            continue;
        }
        std::u16string text = app != nullptr
                                  ? app->GetResString(tov::kMenuTextBase + static_cast<uint32_t>(id))
                                  : std::u16string();
        PopupMenuItem item = PopupMenuItem::Command(id, std::move(text));
        CommandState state;
        // The return value is ignored: every id in the list has a case in OnUpdateCommand, and if
        // one did not, the state would stay as constructed.
        OnUpdateCommand(id, state);
        item.enabled = state.enabled;
        menu.push_back(std::move(item));
    }
    return menu;
}

void CTovalundView::OnContextMenu(uint32_t keyFlags, ClientPoint point) {
    // With Shift held, the method returns before any menu is built. A result of 0 from
    // TrackPopupMenu is treated as no choice.
    if ((keyFlags & MouseKeyFlags::Shift) != 0) {
        return;
    }
    const int32_t chosen = host_.TrackPopupMenu(ContextMenu(), point.x, point.y);
    if (chosen == 0) {
        return;
    }
    // The menu ran an event loop: the command runs only when it is still enabled now.
    CommandState state;
    if (OnUpdateCommand(chosen, state) && state.enabled) {
        OnCommand(chosen);
    }
}

void CTovalundView::Framed(const std::function<void()>& edit) {
    document_.undoBuffer->BeginGroup();
    edit();
    // The hint goes out while the group is still open, and only when the edit recorded something.
    // For example, in OnMoveToCurrentTimeline, when every selected note is already on the current
    // timeline, nothing is recorded and no hint is sent.
    if (document_.undoBuffer->HasPendingChanges()) {
        document_.UpdateAllViews(nullptr, UPDATE_HINT_CHART_EDITING);
    }
    document_.CommitUndoGroup();
}

void CTovalundView::ShowMessage(const std::u16string& text, uint32_t type) {
    // Without an app shell the message is dropped silently, so callers such as OnCopy pass empty
    // text when they lack the shell too.
    if (IAppShell* app = document_.Services().app) {
        app->DoMessageBox(text, type);
    }
}
