/*
 * Checks that a fresh CTovalundViewState starts with zoom and scroll at 0, pen widths 4 and 1,
 * preview scale 1 and no selection, and that its three pointers lead into the state GetAppState
 * returns.
 */
#include "editor/AppState.h"
#include "editor/CTovalundViewState.h"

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

} // namespace
