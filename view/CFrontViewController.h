#pragma once

#include "editor/CTovalundViewState.h"
#include "editor/ChartHitInfo.h"
#include "render/CChartRendererFrontView.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>
#include <memory>

class ChuniChart;
class CTovalundDoc;
class CTovalundView;
class QPainter;

// The parts of a note that a front-view drag changes.
namespace FrontDragPart {
enum : int32_t {
    None = 0,
    Move = 12,      // lane and height
    Height = 13,    // height only
    LeftEdge = 14,  // lane and width, the right edge staying
    RightEdge = 15, // width, the left edge staying
};
}

// What the front view needs of the window that hosts it. Tests drive the front view through a fake.
class IFrontViewHost {
public:
    virtual ~IFrontViewHost() = default;

    // Client size in physical pixels.
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    // Whether the pane is on screen; a hidden pane is not painted.
    virtual bool IsShown() const = 0;
    // Repaints when the window system next paints.
    virtual void Invalidate() = 0;
    // Repaints at once.
    virtual void UpdateNow() = 0;
    // Shows the cursor of that id (system cursors 32512..32672).
    virtual void SetCursorShape(int32_t cursorId) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
};

// The front view of the air notes at the edit cursor: binds to the active chart view, keeps the pane's
// own view state (the view's cursor and play state, the drag in progress), its height zoom and offset,
// paints through its renderer and turns presses, moves, releases and the wheel into drags of the note
// under the pointer. It knows no toolkit: the hosting window implements `IFrontViewHost` and forwards
// its input here, with the event's own position.
//
// Each press opens one undo group on the bound document and the release commits it, so a drag is one
// undo step; a press that hits no note opens and closes an empty group and changes nothing.
class CFrontViewController {
public:
    explicit CFrontViewController(IFrontViewHost& host);
    ~CFrontViewController();
    CFrontViewController(const CFrontViewController&) = delete;
    CFrontViewController& operator=(const CFrontViewController&) = delete;

    // DIPs per client pixel (1 where the window system already counts in DIPs).
    float dipFactorX = 1.0f;
    float dipFactorY = 1.0f;

    // Window creation: antialiasing from the applied settings and the renderer's resources.
    void OnCreate();
    // Binds the pane to a view (null: to none) and, when the pane is shown, repaints it at once. The
    // view's cursor and play state are copied; a drag in progress is cancelled when playback has
    // started or the document is another one.
    void Refresh(CTovalundView* activeView);
    void OnSize(int32_t cx, int32_t cy);
    // Paints one frame with the painter of the hosting window; nothing without a bound document.
    void OnDraw(QPainter* painter);

    void OnLButtonDown(uint32_t keyFlags, ClientPoint point);
    void OnMouseMove(uint32_t keyFlags, ClientPoint point);
    void OnLButtonUp(uint32_t keyFlags, ClientPoint point);
    // Shift: nothing; Ctrl: height zoom; otherwise the height offset. Steps of 120.
    void OnMouseWheel(uint32_t keyFlags, int32_t delta);
    // Ends a drag in progress and rolls its changes back.
    void CancelDrag();

    // The note at the cursor tick under a point of an event (client pixels).
    ChartHitInfo HitTest(ClientPoint point);
    // What a drag from that hit changes (`FrontDragPart`).
    static int32_t GetDragPart(const ChartHitInfo& hit);

    CTovalundDoc* GetDocument() const { return document_; }
    const CTovalundViewStatePtr& GetState() const { return state_; }
    CChartRendererFrontView& GetRenderer() { return renderer_; }
    int32_t HeightOffset() const { return heightOffset_; }
    int32_t HeightZoomLevel() const { return heightZoomLevel_; }
    int32_t WheelAccumulator() const { return wheelAccumulator_; }
    // An undo group of this pane's press is open.
    bool PressActive() const { return pressGroupOpen_; }

private:
    static int32_t ToDips(int32_t pixels, float factor);
    void ClearDrag();
    // The chart changed under a press (a chart was opened or made anew): the press is over.
    bool PressOutlived() const;
    void DragTo(int32_t x, int32_t y);

    IFrontViewHost& host_;
    CTovalundDoc* document_ = nullptr;
    CTovalundViewStatePtr state_;
    CChartRendererFrontView renderer_;
    int32_t wheelAccumulator_ = 0;
    int32_t heightOffset_ = 0;
    int32_t heightZoomLevel_ = 0;
    bool pressGroupOpen_ = false;
    // The document and chart the open group belongs to.
    CTovalundDoc* pressDocument_ = nullptr;
    std::weak_ptr<ChuniChart> pressChart_;
};
