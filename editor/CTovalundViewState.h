#pragma once

#include "chart/ChuniChartObject.h"
#include "chart/ChuniNote.h"
#include "editor/MouseActionType.h"

#include <cstdint>
#include <memory>
#include <vector>

class TovalundViewMouseAction;

// What one chart view shares with its renderer, its gestures, its commands and the panes: the visible
// window onto the chart, cursor and playback position, selection, the gesture in progress with its
// previews, and three references into the editor-wide state. Plain data; always held by shared pointer.
class CTovalundViewState {
public:
    CTovalundViewState();
    CTovalundViewState(const CTovalundViewState& other) = default;
    CTovalundViewState& operator=(const CTovalundViewState& other) = default;
    ~CTovalundViewState() = default;

    // Releases the gesture and clears its flags and counters (a running timer is not stopped).
    void ResetMouseAction();
    // Makes `action` (of `type`, one of `MouseActionType`) the gesture in progress; null ends it.
    void SetMouseAction(std::shared_ptr<TovalundViewMouseAction> action, int32_t type);

    // The gesture in progress. Only the view knows the gestures; drawing reads `currentActionType`.
    std::shared_ptr<TovalundViewMouseAction> currentAction;
    int32_t currentActionType = MouseActionType::None;
    bool actionPressed = false;
    bool actionDragging = false;
    uint32_t repeatCount = 0;
    uint32_t repeatTimerId = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t cursorTick = 0;
    int32_t playbackTick = 0;
    bool playing = false;
    int32_t* snapTick = nullptr;
    int32_t scrollTick = 0;
    int32_t scrollExtent = 0;
    int32_t zoomLevel = 0;
    bool rangeVisible = false;
    int32_t rangeLaneA = 0;
    int32_t rangeTickA = 0;
    int32_t rangeLaneB = 0;
    int32_t rangeTickB = 0;
    bool bandVisible = false;
    float bandStartLane = 0.0f;
    int32_t bandStartTick = 0;
    float bandEndLane = 0.0f;
    int32_t bandEndTick = 0;
    std::vector<std::shared_ptr<ChuniChartObject>> selection;
    bool dragPreviewActive = false;
    int32_t dragPreviewPivotTick = 0;
    int32_t dragPreviewLaneOffset = 0;
    int32_t dragPreviewTickOffset = 0;
    float dragPreviewScale = 1.0f;
    bool pickedSelection = false;
    int32_t penWidth = 4;
    bool* showControlPoints = nullptr;
    int32_t* currentTimeline = nullptr;
    bool frontDragActive = false;
    int32_t frontDragPart = 0;
    ChuniNotePtr frontDragNote;
    int32_t frontGrabX = 0;
    int32_t frontGrabY = 0;
    int32_t frontPressLane = 0;
    int32_t frontPressTick = 0;
    bool penPreviewVisible = false;
    int32_t penPreviewLane = 0;
    int32_t penPreviewTick = 0;
    int32_t penPreviewWidth = 1;
};

using CTovalundViewStatePtr = std::shared_ptr<CTovalundViewState>;
