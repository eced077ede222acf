#include "CTovalundViewState.h"

#include "AppState.h"

CTovalundViewState::CTovalundViewState()
    : snapTick(&GetAppState().SnapTick), showControlPoints(&GetAppState().ShowControlPoints),
      currentTimeline(&GetAppState().TimelineIndex) {}

void CTovalundViewState::ResetMouseAction() {
    currentAction.reset();
    actionPressed = false;
    actionDragging = false;
    repeatCount = 0;
    repeatTimerId = 0;
}
