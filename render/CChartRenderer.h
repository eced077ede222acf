#pragma once

#include "chart/ChuniChart.h"
#include "editor/AppState.h"
#include "editor/CTovalundViewState.h"
#include "editor/ChartHitInfo.h"
#include "editor/UndoActionBase.h"
#include "render/ChartViewLayout.h"
#include "render/NoteSpanIndex.h"
#include "render/ReferenceImageReader.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTovalundDoc;
class CTovalundView;
class QPainter;
class QImage;
struct ChartRendererResources;
class SpriteCache;
class ReferenceImageLoader;

// Relative luminance of a colour (red in the lowest byte, then green, then blue) as the WCAG defines it.
float WcagRelativeLuminance(uint32_t colour);

// True when the filter shows the note's kind and every descendant passes too.
bool NoteTreePassesFilter(const ChuniNote& note, const NoteKindFilter& filter);

// Knows where everything of a chart lies in the editing view, answers hit tests and paints the view.
// The geometry and the hit tests need no painter; drawing goes to the painter that the hosting window
// (or an offscreen image) gives with `SetRenderTarget`.
//
// For speed the renderer keeps an index of the chart's root notes by tick, and keeps it up to date by
// itself, so no caller has to remember it. When the chart's edit revision moves on (the undo buffer
// announces every recorded change, undo, redo and rolled-back group there) the index follows the notes
// that the undo buffer's change journal names, at the cost of the edit; it is built again when the
// document's chart is replaced, when the journal cannot tell what changed (a change announced past it, an
// edit of very many notes) and when the root-note count changed unannounced. `InvalidateNoteIndex`
// forces a rebuild for changes made past the document.
class CChartRenderer {
public:
    CChartRenderer();
    virtual ~CChartRenderer();
    CChartRenderer(const CChartRenderer&) = delete;
    CChartRenderer& operator=(const CChartRenderer&) = delete;

    // Binds the renderer to a view's state and the view's document.
    void Attach(const CTovalundViewStatePtr& state, CTovalundView* view, CTovalundDoc* document);
    void Detach();
    const CTovalundViewStatePtr& GetViewState() const { return viewState_; }
    CTovalundView* GetView() const { return view_; }
    CTovalundDoc* GetDocument() const { return document_; }

    // The chart's notes changed: the next frame or hit test re-indexes them.
    void InvalidateNoteIndex() { noteIndexValid_ = false; }
    // How many times the note index was built from the whole chart so far.
    int32_t NoteIndexBuilds() const { return noteIndexBuilds_; }

    // ---- Geometry ----
    // Layout of a frame for the state's size and scroll tick and the attached state's zoom level.
    bool ComputeLayout(const CTovalundViewState& state, ChartViewLayout& layout) const;
    ChartScrollBarGeometry GetScrollBarGeometry(const ChartViewLayout& layout) const;
    ChartPointPosition PointToChartPosition(int32_t x, int32_t y) const;
    ChartRect GetObjectRect(const std::shared_ptr<ChuniChartObject>& object, const ChartViewLayout* layout,
                            bool applyDragTransform) const;
    ChartObjectBounds GetObjectBounds(const std::shared_ptr<ChuniChartObject>& object) const;
    ChartObjectBounds GetObjectsBounds(const std::vector<std::shared_ptr<ChuniChartObject>>& objects) const;
    // Bounds of a note and all its descendants as lane low, tick low, lane high, tick high; merged into
    // the box when `merge` is set.
    static void GetNoteTreeBounds(const ChuniNote& note, int32_t box[4], bool merge);

    // ---- Hit testing ----
    ChartHitInfo HitTest(int32_t x, int32_t y, const NoteKindFilter& filter, int32_t hitMode,
                         bool ignoreSelection);
    ChartHitInfo HitTestSelectedRange(int32_t x, int32_t y) const;
    int32_t CollectNotesInRect(std::vector<std::shared_ptr<ChuniChartObject>>& list,
                               const ChuniNotePtr& parent, const NoteKindFilter& filter,
                               bool pickSingleNotes);

    // ---- Drawing ----
    // Makes the fonts, brushes, gradients and the dash pen; once per renderer.
    void CreateDeviceResources();
    // The painter that frames are drawn with; not owned. Without one nothing is drawn.
    void SetRenderTarget(QPainter* painter) { painter_ = painter; }
    QPainter* GetRenderTarget() const { return painter_; }
    // Antialiased or aliased drawing (the applied `EnableAntialias` setting, taken at creation).
    void SetAntialias(bool on) { antialias_ = on; }
    // Paints one frame.
    void Draw(const NoteKindFilter& filter);
    // Resources for floating objects; valid after CreateDeviceResources.
    ChartRendererResources* GetResources() const { return resources_.get(); }
    // The toolbar's image strip, which floating objects may draw icons from; may be null.
    void SetToolbarImage(const QImage* image) { toolbarImage_ = image; }
    const QImage* GetToolbarImage() const { return toolbarImage_; }

    // The object under the pointer, kept by the view and highlighted when drawing.
    ChartHitInfo hoverHit;

    // Reference images by path, loaded once and kept while an event names them. No file is read on the
    // calling thread: the look at each file's header and the decode run on a thread of their own, so a
    // frame never waits for a picture; it is drawn from the first frame after its read. One too large to
    // show (`kMaxReferenceImagePixels`, by its header or by its decode) is never kept. One that could not
    // be read, or was too large, is read again only once its file's modification time or size changes.
    struct ReferenceImageEntry;
    const std::map<std::u16string, std::unique_ptr<ReferenceImageEntry>>& ReferenceImageCache() const {
        return referenceImageCache_;
    }
    // Reads of image files asked for so far (each a look at the header, and a decode when it fits).
    int32_t ReferenceImageLoadAttempts() const { return referenceImageLoads_; }
    // Whether a file is still being read (its frame will come: see `SetReferenceImageReady`).
    bool ReferenceImagesPending() const;
    // Called on the user-interface thread, through the Qt event loop, when a file was read (a picture
    // ready to be drawn, an image found too large, an answer of `CheckReferenceImage`).
    void SetReferenceImageReady(std::function<void()> ready) { referenceImageReady_ = std::move(ready); }
    // The images found too large to show since the last call, each once (again only after its file
    // changed), with the size their headers (or their decodes) tell; for the window to say so outside the
    // frame.
    struct RefusedReferenceImage {
        std::u16string path;
        int32_t width = 0;
        int32_t height = 0;
    };
    std::vector<RefusedReferenceImage> TakeRefusedReferenceImages();
    // Reads the image file at the path as a reference image would be read, on the same thread; the answer
    // comes back by `TakeCheckedReferenceImages` after the ready call, under the ticket returned. A
    // picture that was read is kept for an event that names the path by the next frame.
    uint64_t CheckReferenceImage(const std::u16string& path);
    struct CheckedReferenceImage {
        uint64_t ticket = 0;
        std::u16string path;
        ReferenceImageProbe probe; // the status, and the size its header (or its decode) tells
    };
    std::vector<CheckedReferenceImage> TakeCheckedReferenceImages();
    // Reference images larger than this in either direction are read scaled down to fit.
    static constexpr int kMaxReferenceImageSide = 4096;

    // The tick span of each note kind's on-screen search is widened by this many DIPs, so that zones
    // reaching beyond a note's own tick are found too.
    static constexpr int kQueryMarginDips = 64;

protected:
    // For renderers built on this one (the front view).
    ChuniChart* Chart() const;
    // Attached to a state and a document that has a chart.
    bool Ready() const;
    // Brings the root-note index up to date with the chart.
    void EnsureNoteIndex();
    // Follows the changes since the index's revision; false when the index must be built again.
    bool UpdateNoteIndex(const ChuniChart& chart);
    const NoteSpanIndex& NoteIndex() const { return noteIndex_; }
    bool Antialias() const { return antialias_; }
    // One line of label text in the label font (bold or not), its top at y, left-aligned at x or
    // right-aligned against x + boxWidth.
    void DrawLabel(bool bold, uint32_t colour, double x, double y, double boxWidth, bool alignRight,
                   const std::u16string& text);
    // Control and relay points without notes are hidden (by the toggle, or while playing).
    bool ControlPointsHidden() const;
    // The timeline whose notes are drawn in full.
    int32_t CurrentTimeline() const;

private:
    struct NoteCandidates;
    enum class Layer { Dimmed, Normal };

    int32_t AttachedZoomLevel() const;
    void QueryRoots(const ChartViewLayout& layout, std::vector<const NoteSpanIndex::Entry*>& out);
    void OrderFrameRootsByWidth();
    ChartRect GetSelectionFrame(bool applyDragTransform) const;

    // Hit-test parts.
    bool HitScrollBar(const ChartViewLayout& layout, int32_t x, int32_t y, ChartHitInfo& hit) const;
    bool HitSelectionFrame(int32_t x, int32_t y, ChartHitInfo& hit) const;
    bool HitEvents(const ChartViewLayout& layout, int32_t x, int32_t y, ChartHitInfo& hit) const;

    // Reference images: the loader, made on first use; the results of its reads given to the cache
    // entries and checks that wait for them.
    ReferenceImageLoader& ImageLoader();
    void TakeReferenceImageResults();

    // Frame passes.
    void UpdateReferenceImageCache();
    void DrawGrid(const ChartViewLayout& layout);
    void DrawBookmarks(const ChartViewLayout& layout);
    void DrawEventColumns(const ChartViewLayout& layout);
    void DrawRangeSelection(const ChartViewLayout& layout);
    void DrawRubberBand(const ChartViewLayout& layout);
    void DrawSelection(const ChartViewLayout& layout);
    void DrawScrollBar(const ChartViewLayout& layout);
    void DrawPenPreview(const ChartViewLayout& layout);

    // Note passes.
    void DrawLongNoteBodies(const ChartViewLayout& layout);
    void DrawAirHoldBodies(const ChartViewLayout& layout);
    void DrawAirSlideBodies(const ChartViewLayout& layout);
    void DrawAirCrushBodies(const ChartViewLayout& layout);
    void DrawAirNotes(const ChartViewLayout& layout, const NoteKindFilter& filter);
    void DrawLongNoteHeads(const ChartViewLayout& layout, const NoteKindFilter& filter);
    void DrawShortNotes(const ChartViewLayout& layout, const NoteKindFilter& filter);
    void DrawAirHoldSteps(const ChartViewLayout& layout, const NoteKindFilter& filter);
    void DrawAirSlideSteps(const ChartViewLayout& layout, const NoteKindFilter& filter);
    void DrawAirCrushHeads(const ChartViewLayout& layout, const NoteKindFilter& filter);
    void DrawNoteHead(const ChartViewLayout& layout, const ChuniNote& note);
    void DrawAirStepMarker(const ChartViewLayout& layout, const ChuniNote& note);
    void DrawSideViewMarker(const ChartViewLayout& layout, const ChuniNote& note);
    void DrawAirCrushHead(const ChartViewLayout& layout, const ChuniNote& a, const ChuniNote* b, float v);
    void DrawDirectionLabels(const ChartViewLayout& layout);

    bool InLayer(const ChuniNote& note, int32_t familyKind, const NoteKindFilter& filter) const;
    bool HoverOn(const std::shared_ptr<ChuniChartObject>& object) const;

    CTovalundViewStatePtr viewState_;
    CTovalundView* view_ = nullptr;
    CTovalundDoc* document_ = nullptr;
    QPainter* painter_ = nullptr;
    std::map<std::u16string, std::unique_ptr<ReferenceImageEntry>> referenceImageCache_;
    std::unique_ptr<ChartRendererResources> resources_;
    std::unique_ptr<SpriteCache> sprites_;
    const QImage* toolbarImage_ = nullptr;
    Layer layer_ = Layer::Normal;
    bool antialias_ = true;
    int32_t referenceImageLoads_ = 0;
    std::function<void()> referenceImageReady_;
    std::vector<RefusedReferenceImage> refusedReferenceImages_;
    // Checks asked for and not answered yet, by ticket; answers not taken yet.
    struct ReferenceImageCheck;
    std::map<uint64_t, std::unique_ptr<ReferenceImageCheck>> referenceImageChecks_;
    std::vector<CheckedReferenceImage> checkedReferenceImages_;
    uint64_t lastReferenceImageTicket_ = 0;
    // Made with the first file to read; ends (ending a read under way) with the renderer.
    std::unique_ptr<ReferenceImageLoader> referenceImageLoader_;

    // Root-note index and the chart it was built for.
    NoteSpanIndex noteIndex_;
    std::weak_ptr<ChuniChart> indexedChart_;
    size_t indexedRootCount_ = 0;
    uint64_t indexedRevision_ = 0;
    bool noteIndexValid_ = false;
    NoteChangeList changedNotes_; // scratch of UpdateNoteIndex
    int32_t noteIndexBuilds_ = 0;
    // Roots that meet the current frame, in list order, and those of widths 1..16 widest first (list
    // order within a width), as the width-ordered passes draw them. Reused between frames.
    std::vector<const NoteSpanIndex::Entry*> frameRoots_;
    std::vector<const NoteSpanIndex::Entry*> frameRootsByWidth_;
};
