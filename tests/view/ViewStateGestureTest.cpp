/*
 * Checks that copying a view state shares its current mouse action, and that ResetMouseAction
 * releases the action and clears the action type, pressed and dragging flags, repeat count and
 * timer id.
 */
#include "editor/CTovalundViewState.h"
#include "view/TovalundViewMouseAction.h"

#include <gtest/gtest.h>

namespace {

TEST(CTovalundViewState, CopySharesTheGestureAndResetReleasesIt) {
    auto state = std::make_shared<CTovalundViewState>();
    // Resetting with no action set must not fail.
    state->ResetMouseAction(); // nothing running: only flags
    auto action = std::make_shared<TovalundViewMouseAction>();
    std::weak_ptr<TovalundViewMouseAction> watch = action;
    state->SetMouseAction(action, MouseActionType::MoveNote);
    EXPECT_EQ(state->currentActionType, MouseActionType::MoveNote);
    // After this line, the state and its copies hold the only references, so the weak pointer
    // shows when they let go.
    action.reset();
    state->actionPressed = true;
    state->actionDragging = true;
    state->repeatCount = 5;
    state->repeatTimerId = 9;
    {
        CTovalundViewState copy(*state);
        EXPECT_EQ(copy.currentAction, state->currentAction);
    }
    // Destroying the copy leaves the action alive, because the original state still holds it.
    EXPECT_FALSE(watch.expired());
    state->ResetMouseAction();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(state->currentActionType, MouseActionType::None);
    EXPECT_FALSE(state->actionPressed);
    EXPECT_FALSE(state->actionDragging);
    EXPECT_EQ(state->repeatCount, 0u);
    EXPECT_EQ(state->repeatTimerId, 0u);
}

} // namespace
