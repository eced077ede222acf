/*
 * Points three settings at the editor-wide app state, so all views share them, and starts or ends
 * the gesture in progress.
 */
#include "editor/CTovalundViewState.h"

#include "editor/AppState.h"

CTovalundViewState::CTovalundViewState()
    : snapTick(&GetAppState().SnapTick), showControlPoints(&GetAppState().ShowControlPoints),
      currentTimeline(&GetAppState().TimelineIndex) {}

void CTovalundViewState::SetMouseAction(std::shared_ptr<TovalundViewMouseAction> action, int32_t type) {
    currentAction = std::move(action);
    // A null action always records None, whatever type is given.
    currentActionType = currentAction ? type : MouseActionType::None;
}

void CTovalundViewState::ResetMouseAction() {
    SetMouseAction(nullptr, MouseActionType::None);
    actionPressed = false;
    actionDragging = false;
    repeatCount = 0;
    repeatTimerId = 0;
}
