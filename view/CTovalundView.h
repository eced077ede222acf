#pragma once

#include "base/SafeMath.h"
#include "editor/CTovalundDoc.h"
#include "editor/CTovalundViewState.h"
#include "render/CChartRenderer.h"
#include "resource/CommandIds.h"
#include "resource/ControlIds.h"
#include "view/IViewHost.h"
#include "view/TovalundViewMouseAction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// Codes of the vertical-scroll message the view posts to itself (the platform's values).
namespace ScrollCode {
enum : int32_t {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
};
}

// Codes of the playback engine's notifications.
namespace PlaybackNotifyCode {
enum : int32_t {
    Started = 1,
    Stopped = 2,
    PositionChanged = 3,
    MusicPrepared = 4,
    StatusChanged = 5,
    StoppedByUser = 6,
    EndReached = 7,
};
}

// A gesture that places a note (insertion of a note or of a long note's child) tells which note it
// placed, so that Ctrl+wheel during the drag can change that note's width.
class IPlacedNoteSource {
public:
    virtual ~IPlacedNoteSource() = default;
    virtual ChuniNotePtr PlacedNote() const = 0;
};

// The editing view of the chart: owns the renderer and the view state, keeps scroll position, zoom and
// edit cursor, follows playback, reacts to the document's update hints and turns mouse, wheel, key and
// timer input into scrolling, zooming and gestures. It knows no toolkit: the hosting window gives what it
// needs through `IViewHost` and forwards its input here.
class CTovalundView : public IDocumentView {
public:
    // Timer ids.
    static constexpr uint32_t kAutoScrollTimerId = 0x6001;
    static constexpr uint32_t kRepeatTimerId = 0x6002;
    static constexpr uint32_t kAutoScrollMilliseconds = 150;
    static constexpr uint32_t kRepeatMilliseconds = 60;
    // Ticks the scroll extent grows by near its end (12 measures of 4/4).
    static constexpr int32_t kExtentGrowth = 23040;

    CTovalundView(CTovalundDoc& document, IViewHost& host);
    ~CTovalundView() override;
    CTovalundView(const CTovalundView&) = delete;
    CTovalundView& operator=(const CTovalundView&) = delete;

    CTovalundDoc& GetDocument() const { return document_; }
    const CTovalundViewStatePtr& GetState() const { return state_; }
    CChartRenderer& GetRenderer() { return renderer_; }
    IViewHost& Host() const { return host_; }

    // DIPs per client pixel (1 where the window system already counts in DIPs).
    float dipFactorX = 1.0f;
    float dipFactorY = 1.0f;
    // Wheel delta not yet turned into scrolling or a step.
    int32_t wheelAccumulator = 0;
    uint32_t autoScrollTimerId = 0;

    // ---- Framework view ----
    void OnUpdate(IDocumentView* sender, int32_t hint, ChuniChartObject* object) override;
    void OnInitialUpdate() override;
    CTovalundViewState* GetViewState() override { return state_.get(); }

    // Window creation: antialiasing from the applied settings and the renderer's resources.
    void OnCreate();
    void OnSize(int32_t cx, int32_t cy);
    // Paints one frame with the painter of the hosting window.
    void OnDraw(QPainter* painter);
    // The view became the active one.
    void OnActivate();

    // ---- Scrolling, zoom, cursor ----
    // Bottom margin and line step of the current zoom level, in ticks.
    int32_t BottomMargin() const;
    int32_t LineStep() const;
    // The layout of the current frame; false (and an all-zero layout) without a view state or document.
    bool ComputeLayout(ChartViewLayout& layout) const;
    // Scrolls so that a tick near or beyond either edge comes to one margin above the bottom.
    void KeepVisible(int32_t tick);
    void GrowScrollExtent();
    void OnVScroll(int32_t code);
    void OnZoomTimeAxis(int32_t commandId);
    void SetCursorTick(int32_t tick);
    void ToggleNoteSelection(const std::shared_ptr<ChuniChartObject>& object, bool toggle);
    void OnPlaybackNotify(int32_t code);

    // ---- Input ----
    // False when the key is left to the window's default handling.
    bool OnKeyDown(ViewKey key);
    // False when the wheel message is left to the window's default handling.
    bool OnMouseWheel(uint32_t keyFlags, int32_t delta);
    void DispatchMouseDown(uint32_t keyFlags, ClientPoint point, bool doubleClick);
    void OnLButtonUp(uint32_t keyFlags, ClientPoint point);
    void OnMouseMove(uint32_t keyFlags, ClientPoint point);
    void OnMouseLeave();
    void OnRButtonDown(uint32_t keyFlags, ClientPoint point);
    void OnTimer(uint32_t id);
    void CancelMouseAction();
    // The window lost the mouse (a popup or a modal dialog took it, the window was deactivated): the
    // button-up will not come, so the gesture in progress ends here as a button-up would end it; a
    // gesture that only deletes is cancelled instead and deletes nothing.
    void OnMouseLost();
    // Ends the gesture in progress as its button-up does (release, end of drag, reset) and commits its
    // undo group (no group when no gesture is in progress); releases the capture and stops both timers.
    void EndMouseAction(uint32_t keyFlags, ClientPoint point);
    // The hit under the pointer as the system reports it now.
    ChartHitInfo GetHitAtCursor(int32_t hitMode, bool ignoreSelection);
    // The attribute tool's popup menu for the note under the pointer, applied as one undo step.
    void ShowNotePropertyMenu();

    // ---- Gestures ----
    // Both chains are built with the view; the scroll bar's gesture is in both.
    // Appends a gesture to the main chain (and to the playing chain too when `whilePlaying`).
    void AddMouseAction(std::shared_ptr<TovalundViewMouseAction> action, bool whilePlaying = false);
    // Puts a gesture into the main chain before the first gesture of type `beforeType` (at its end when
    // there is none), as the floating objects' gestures come before the double-click.
    void InsertMouseAction(std::shared_ptr<TovalundViewMouseAction> action, int32_t beforeType);
    // Empties both chains (a host that offers gestures of its own).
    void ClearMouseActions();
    // A point of a mouse message in DIPs, and the chart position under it.
    ClientPoint ToDipPoint(ClientPoint point) const {
        return ClientPoint{ToDips(point.x, dipFactorX), ToDips(point.y, dipFactorY)};
    }
    ChartPointPosition PositionAt(ClientPoint point) const;
    ChartPointPosition PositionAtDips(int32_t x, int32_t y) const {
        return renderer_.PointToChartPosition(x, y);
    }
    // Redraws the waveform pane and the front-view pane, when the main window has them.
    void RedrawWaveform();
    void RefreshFrontView();
    // The simulator link's dialog, when the main window exists.
    ISyncDialog* SyncDialog() const;
    const std::vector<std::shared_ptr<TovalundViewMouseAction>>& MainChain() const { return mainChain_; }
    const std::vector<std::shared_ptr<TovalundViewMouseAction>>& PlayingChain() const {
        return playingChain_;
    }

    // ---- Commands ----
    // Carries out a command of the view; false when the view has none of that id.
    bool OnCommand(int32_t id);
    // The state of a command's menu item and button; false when the view does not decide it.
    bool OnUpdateCommand(int32_t id, CommandState& state) const;
    // The text of a playback status pane while not playing (empty); false for other panes and while
    // playing, when the status notifications write them.
    bool StatusPaneText(int32_t paneId, std::u16string& text) const;
    // The context menu of the view (cut, copy, paste, mirrored paste, delete, select all, deselect, move
    // to the current timeline) at a client point, its items enabled as their commands are; the chosen
    // command runs. Nothing with Shift held (Shift with the right button deletes a note).
    void OnContextMenu(uint32_t keyFlags, ClientPoint point);
    // The items of that menu, with their states now.
    PopupMenu ContextMenu() const;
    // Inserts a reference image of the file at the edit cursor, once the file was read as an image: the
    // file is read off the user-interface thread, and the image goes in when that read ends, at the
    // cursor the command found, while the view still shows the same chart. Not recorded for undo, but the
    // chart counts as changed until the next save. A file that is no readable image or an image too large
    // to show is refused with a message, and nothing is inserted.
    void InsertReferenceImage(const std::u16string& path);
    // Says that these reference images are too large to show, and what the bound is.
    void ShowReferenceImagesTooLarge(const std::vector<CChartRenderer::RefusedReferenceImage>& images);
    // Whether an inserted reference image is still being read.
    bool ReferenceImageInsertsPending() const { return !imageInserts_.empty(); }
    // Adds a note and, after it, all its descendants to the selection.
    void AddToSelection(const ChuniNotePtr& note);
    // The tick a copy counts from: the selection's lowest tick, or the edit cursor when that lies lower
    // and the selection was not picked note by note.
    int32_t CopyBaseTick() const;
    // Convert to image (32955): brings the chart's last tick up to date and has the application render
    // the whole chart and show it in the image dialog. Enabled while the application has a main window.
    void OnConvertToImage();
    bool CanConvertToImage() const;

    // ---- Playback commands (CTovalundViewPlayback.cpp) ----
    // Play from the edit cursor (or stop), from the start, at the variable rate, and the tempo analysis;
    // false for any other command.
    bool OnPlaybackCommand(int32_t id);
    bool OnUpdatePlaybackCommand(int32_t id, CommandState& state) const;

private:
    // A length in client pixels, in DIPs.
    static int32_t ToDips(int32_t pixels, float factor) {
        return TruncateToInt32(static_cast<double>(pixels) * factor);
    }
    bool Free() const;
    const std::vector<std::shared_ptr<TovalundViewMouseAction>>& ActiveChain() const;
    void KillTimers();
    int32_t HitModeForNoteType() const;
    void StepNoteType(int32_t sign);
    void StepSnap(int32_t sign);
    void WheelWidth(const ChuniNotePtr& note, int32_t sign);
    void ZoomAboutPointer(int32_t sign);
    void OnUndoRedo(bool undo);
    // Command framing: one undo group around the edit, the editing hint when it recorded something,
    // then the commit (no group is left when nothing was recorded).
    void Framed(const std::function<void()>& edit);
    IValueDialogs* ValueDialogs() const { return document_.Services().valueDialogs; }
    bool ClipboardOffersChart() const;
    ChuniNoteList SelectedRootNotes() const;
    void RepaintAfterSelection();
    void OnCopy(int32_t id);
    void OnPaste(bool mirror);
    void OnSelect(int32_t id);
    void OnDelete(int32_t id);
    void OnMoveToCurrentTimeline();
    void OnTransform(int32_t id);
    void OnInsertEvent(int32_t id);
    void OnInsertBookmark();
    // The zigzag and script SLIDE commands: the script-slide dialog, then the slide at the edit cursor.
    void OnInsertScriptSlide(int32_t id);
    void OnInsertCurvedSlide();
    void OnEditBookmarks();
    void OnCountCombos();
    void OnSelectTool(int32_t id);
    void ShowMessage(const std::u16string& text, uint32_t type);
    // Why the time scaling did not run: no factor keeps the notes inside the tick range (no factor
    // given, or `largest` below 0), or `factor` is above the `largest` that does.
    void ShowTimeScaleRefusal(std::optional<float> factor, float largest);
    void BuildMouseActions();
    // The renderer read a reference image file: the frame is drawn again, and the inserts waiting for
    // their files are done or refused.
    void OnReferenceImagesReady();
    void OnPlay(int32_t id);
    void OnAnalyzeBpm();

    CTovalundDoc& document_;
    IViewHost& host_;
    CTovalundViewStatePtr state_;
    CChartRenderer renderer_;
    std::vector<std::shared_ptr<TovalundViewMouseAction>> mainChain_;
    std::vector<std::shared_ptr<TovalundViewMouseAction>> playingChain_;
    // Reference images to insert once their files are read: the renderer's ticket, the edit cursor and
    // the chart when the command ran.
    struct ImageInsert {
        uint64_t ticket = 0;
        int32_t tick = 0;
        std::weak_ptr<ChuniChart> chart;
    };
    std::vector<ImageInsert> imageInserts_;
};
