#include "AppState.h"
#include "CTovalundViewState.h"
#include "TovalundViewMouseAction.h"

#include <gtest/gtest.h>

namespace {

TEST(CTovalundViewState, FreshRecordAndEditorWideReferences) {
    CTovalundViewState state;
    EXPECT_EQ(state.zoomLevel, 0);
    EXPECT_EQ(state.scrollTick, 0);
    EXPECT_EQ(state.penWidth, 4);
    EXPECT_EQ(state.penPreviewWidth, 1);
    EXPECT_EQ(state.dragPreviewScale, 1.0f);
    EXPECT_TRUE(state.selection.empty());
    // The three references follow the editor-wide state.
    ASSERT_EQ(state.snapTick, &GetAppState().SnapTick);
    ASSERT_EQ(state.currentTimeline, &GetAppState().TimelineIndex);
    ASSERT_EQ(state.showControlPoints, &GetAppState().ShowControlPoints);
}

TEST(CTovalundViewState, CopySharesTheGestureAndResetReleasesIt) {
    auto state = std::make_shared<CTovalundViewState>();
    state->ResetMouseAction(); // nothing running: only flags
    auto action = std::make_shared<TovalundViewMouseAction>();
    std::weak_ptr<TovalundViewMouseAction> watch = action;
    state->currentAction = action;
    action.reset();
    state->actionPressed = true;
    state->actionDragging = true;
    state->repeatCount = 5;
    state->repeatTimerId = 9;
    {
        CTovalundViewState copy(*state);
        EXPECT_EQ(copy.currentAction, state->currentAction);
    }
    EXPECT_FALSE(watch.expired());
    state->ResetMouseAction();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(state->actionPressed);
    EXPECT_FALSE(state->actionDragging);
    EXPECT_EQ(state->repeatCount, 0u);
    EXPECT_EQ(state->repeatTimerId, 0u);
}

} // namespace
