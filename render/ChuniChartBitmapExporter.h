#pragma once

#include "base/FileIO.h"
#include "chart/ChuniChart.h"
#include "render/NoteSpanIndex.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One render of a chart image: the canvas and its painter, the column being drawn, the sprite sheet.
class ChuniChartBitmapExporterContext {
public:
    virtual ~ChuniChartBitmapExporterContext();
    // The used part of the canvas as an image of its own.
    virtual std::shared_ptr<QImage> CopyToBitmap();
    // Makes the canvas at least this large; the used size becomes (width, height).
    virtual bool EnsureSize(int32_t width, int32_t height);

    QPainter painter;
    // The column being drawn: pixels and ticks.
    int32_t columnLeft = 0;
    int32_t columnRight = 0;
    int32_t columnBottom = 0;
    int32_t columnTop = 0;
    int32_t startTick = 0;
    int32_t endTick = 0;
    int32_t lengthTicks = 0;
    int64_t drawLow = 0;  // start tick - margin ticks
    int64_t drawHigh = 0; // end tick + margin ticks
    QImage sprites;       // null when the sheet could not be read
    QImage canvas;
    int32_t usedWidth = 0;
    int32_t usedHeight = 0;
    // The chart's root notes by tick span; what meets a column's draw range is in `columnRoots`.
    NoteSpanIndex index;
    std::vector<const NoteSpanIndex::Entry*> columnRoots;

    // Column coordinates: Yc(t) and the x of a lane position.
    double TickToY(double tick) const;
    double LaneToX(double lane) const;
    bool InRange(int64_t tick) const { return tick >= drawLow && tick <= drawHigh; }
};

// Renders a whole chart into one image: columns of a few measures side by side, lanes, measure and beat
// lines, measure numbers and every note drawn from a small sprite sheet; puts a band of song
// information and a caption on it, and saves it as PNG. The parameters are set by the user before
// `Render`.
class ChuniChartBitmapExporter {
public:
    virtual ~ChuniChartBitmapExporter();

    enum class Status { Ok, NoChart, TooLarge, OutOfMemory };

    int32_t pixelsPerMeasure = 256;
    int32_t measuresPerColumn = 4;
    int32_t laneAreaWidth = 96;
    int32_t columnGap = 32;
    int32_t margin = 12;
    int32_t lineWidth = 2;
    int32_t lineInset = 1;
    ChuniChartPtr chart;
    std::shared_ptr<QImage> result;
    std::u16string resourceDir; // "data/note_icons.png" is looked up below it
    // The image will get the song-information band (`AddInfoHeader(true)`): the band's height counts
    // in the size that `Render` checks before it draws anything.
    bool reserveInfoBand = false;

    // Images are refused above these sizes, before anything is allocated or drawn.
    static constexpr int64_t kMaxImageSide = 65535;
    static constexpr int64_t kMaxImagePixels = int64_t{1} << 26;
    static bool FitsImageLimits(int64_t width, int64_t height) {
        return width <= kMaxImageSide && height <= kMaxImageSide && width * height <= kMaxImagePixels;
    }

    // Renders the chart; the image also becomes `result`. Null on failure, with `LastStatus` saying why.
    std::shared_ptr<QImage> Render();
    // Replaces the result by the picture `ComposeChartImage` makes of it: the song-information band (when
    // asked) and the caption. Null without a result or when that picture cannot be made.
    std::shared_ptr<QImage> AddInfoHeader(bool includeSongInfo);
    // Writes the result as PNG to the path (wide text that keeps the name's bytes) as the converter writes
    // its output: a regular file atomically, a FIFO or a device written into (`tov::WriteOutputFile`);
    // false on any failure. `written`, when given, receives how writing the file ended (untouched when the
    // image could not be encoded).
    bool SaveAsPng(const std::u16string& path, tov::SaveFileResult* written = nullptr);
    // The result encoded as PNG.
    bool EncodePng(QByteArray& bytes) const;

    Status LastStatus() const { return status_; }
    // False when the last render found no readable sprite sheet: its image has no note heads and no
    // measure numbers.
    bool SpriteSheetLoaded() const { return spriteSheetLoaded_; }
    // Size the image of the chart has, with the band when `reserveInfoBand` is set, or would have when it
    // is too large (the width up to the first column that no longer fits).
    int64_t PlannedWidth() const { return plannedWidth_; }
    int64_t PlannedHeight() const { return plannedHeight_; }

    // The number of stars a WORLD'S END level text stands for, limited to what a band can show.
    static int32_t StarCount(const std::u16string& playLevel);
    static constexpr int32_t kMaxStars = 32;

    // Drawing steps, in slot order.
    virtual void DrawMeasureNumber(ChuniChartBitmapExporterContext& ctx, int32_t y, int64_t index);
    virtual void DrawColumn(ChuniChartBitmapExporterContext& ctx);
    virtual void DrawAirNotes(ChuniChartBitmapExporterContext& ctx, const ChuniNoteList& notes);
    virtual void DrawAirHoldBodies(ChuniChartBitmapExporterContext& ctx, const ChuniNoteList& notes);
    virtual void DrawAirSlideBodies(ChuniChartBitmapExporterContext& ctx, const ChuniNoteList& notes);
    virtual void DrawAirCrushBodies(ChuniChartBitmapExporterContext& ctx);
    virtual void DrawAirChainSteps(ChuniChartBitmapExporterContext& ctx, const ChuniNoteList& notes);
    // Draws one head from the sprite sheet; the lanes and tick are used only for AIR-CRUSH heads.
    virtual void DrawNoteHead(ChuniChartBitmapExporterContext& ctx, const ChuniNote& note, double leftLane,
                              double rightLane, double tick);
    virtual void DrawLongNoteBody(ChuniChartBitmapExporterContext& ctx, const ChuniNote& note);

private:
    struct Column;
    // Height of the columns' image: every column's height and the margins.
    int64_t ColumnsHeight() const;
    bool PlanColumns(std::vector<Column>& columns);
    void DrawColumnFrame(ChuniChartBitmapExporterContext& ctx, const Column& column);

    Status status_ = Status::Ok;
    bool spriteSheetLoaded_ = false;
    int64_t plannedWidth_ = 0;
    int64_t plannedHeight_ = 0;
};
