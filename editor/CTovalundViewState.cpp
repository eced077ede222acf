#include "CTovalundViewState.h"

#include "AppState.h"

CTovalundViewState::CTovalundViewState()
    : snapTick(&GetAppState().snapTick), showControlPoints(&GetAppState().showControlPoints),
      currentTimeline(&GetAppState().currentTimeline) {}

void CTovalundViewState::ResetMouseAction() {
    currentAction.reset();
    actionPressed = false;
    actionDragging = false;
    repeatCount = 0;
    repeatTimerId = 0;
}
