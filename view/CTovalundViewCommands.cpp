#include "view/CTovalundView.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "chart/NoteCodes.h"
#include "editor/AppState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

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
    if (OnPlaybackCommand(id)) {
        return true;
    }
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
    if (OnUpdatePlaybackCommand(id, state)) {
        return true;
    }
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
