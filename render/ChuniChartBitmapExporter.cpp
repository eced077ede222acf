/*
 * Draws a whole chart into one image as columns of measures placed side by side, then can add an
 * info band and encode the image as PNG. Render resets the state, has PlanColumns walk the
 * measures to choose column breaks and store each column's walk state, sizes the canvas, loads the
 * note sprite sheet and builds the note index. It then calls DrawColumnFrame for each column,
 * which draws lane, beat and measure lines and measure numbers and hands the notes to DrawColumn.
 * The context holds the canvas, the painter and the per-column mapping that DrawColumnFrame sets
 * before the draw methods read it. AddInfoHeader, EncodePng and SaveAsPng work on the image Render
 * leaves, so Render must run first.
 */
#include "render/ChuniChartBitmapExporter.h"

#include "base/FileIO.h"
#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "chart/ChuniNoteCurveCache.h"
#include "chart/NoteKinds.h"
#include "render/ChartImageCompose.h"
#include "render/ChartPalette.h"
#include "render/GuardedPainter.h"
#include "render/MeasureWalker.h"
#include "render/NoteIconSheet.h"
#include "render/NoteTreeWalk.h"

#include <QLinearGradient>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// Builds a vertical gradient brush from four palette stops, each at kLongBodyAlpha. Stop 0 lies at
// y0 and stop 1 at y1, and PadSpread keeps the end colours beyond them. Equal ends are pushed one
// pixel apart so the gradient axis has a length.
QBrush GradientBrush(const std::array<PaletteGradientStop, 4>& stops, double y0, double y1) {
    if (y0 == y1) {
        y1 = y0 + 1.0;
    }
    QLinearGradient gradient(0.0, y0, 0.0, y1);
    for (const auto& s : stops) {
        gradient.setColorAt(s.position, QColor(s.colour.red, s.colour.green, s.colour.blue, kLongBodyAlpha));
    }
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

// Adapts ForEachTargetNote to a ChuniNoteList by giving it a getter that unwraps each ChuniNotePtr
// into a raw pointer. isTarget picks the notes and visit receives each one that is picked.
template <class IsTarget, class Visit>
void ForEachTarget(const ChuniNoteList& roots, IsTarget isTarget, Visit visit) {
    ForEachTargetNote(
        roots, [](const ChuniNotePtr& n) { return n.get(); }, isTarget, visit);
}

} // namespace

// ---- Context ----

ChuniChartBitmapExporterContext::~ChuniChartBitmapExporterContext() {
    // The painter draws on the canvas, so it is ended here if a caller left it active.
    if (painter.isActive()) {
        painter.end();
    }
}

// A canvas that is already large enough is kept and only the used size is recorded, so the canvas
// never shrinks. Otherwise a new RGB32 canvas is made and the old pixels are copied to its origin.
// Returns false only when the new image cannot be allocated, and then the old canvas and painter
// are left as they were.
bool ChuniChartBitmapExporterContext::EnsureSize(int32_t width, int32_t height) {
    if (!canvas.isNull() && canvas.width() >= width && canvas.height() >= height) {
        usedWidth = width;
        usedHeight = height;
        return true;
    }
    // Each side is rounded up to a multiple of 256, with 256 as the least. For example, width 1000
    // gives (1255 / 256) * 256 = 1024, and width 0 gives 256.
    const int64_t w = std::max<int64_t>((static_cast<int64_t>(width) + 255) / 256 * 256, 256);
    const int64_t h = std::max<int64_t>((static_cast<int64_t>(height) + 255) / 256 * 256, 256);
    QImage grown(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    if (grown.isNull()) {
        return false;
    }
    grown.fill(Qt::black);
    // The painter must be ended before its device is replaced by the move below.
    if (painter.isActive()) {
        painter.end();
    }
    if (!canvas.isNull()) {
        QPainter copy(&grown);
        copy.drawImage(0, 0, canvas);
    }
    canvas = std::move(grown);
    // Beginning the painter again resets its pen, clip and saved states, which is why
    // DrawColumnFrame calls EnsureSize before its save and clip.
    painter.begin(&canvas);
    usedWidth = width;
    usedHeight = height;
    return true;
}

// Ends the painter so every pixel is final, then returns either the whole canvas or a copy of its
// used top-left area. The painter stays inactive afterwards.
std::shared_ptr<QImage> ChuniChartBitmapExporterContext::CopyToBitmap() {
    if (painter.isActive()) {
        painter.end();
    }
    // When the canvas is exactly the used size it is handed out as it is, with no crop.
    if (canvas.width() == usedWidth && canvas.height() == usedHeight) {
        return std::make_shared<QImage>(canvas); // shares the pixels
    }
    return std::make_shared<QImage>(canvas.copy(0, 0, usedWidth, usedHeight));
}

// Maps startTick to columnBottom and endTick to columnTop in float, and ticks outside the column
// land beyond those edges. The span must not be zero, which is why DrawColumnFrame calls
// DrawColumn only for a column with length. Example: start 0, end 3840, bottom 1000, top 200, tick
// 1920 gives r = 0.5 and y = 600.
double ChuniChartBitmapExporterContext::TickToY(double tick) const {
    const float span = static_cast<float>(static_cast<int64_t>(endTick) - startTick);
    const float r = static_cast<float>(tick - startTick) / span;
    return (1.0f - r) * static_cast<float>(columnBottom) + r * static_cast<float>(columnTop);
}

// Lane 0 maps to columnLeft and lane 16 to columnRight. Example: left 100, right 260, lane 8 gives
// 180.
double ChuniChartBitmapExporterContext::LaneToX(double lane) const {
    return columnLeft + (static_cast<double>(columnRight) - columnLeft) * lane / 16.0;
}

// ---- Exporter ----

struct ChuniChartBitmapExporter::Column {
    // The column covers ticks start up to end, and its lane area begins at pixel x `left`.
    int64_t start = 0; // ticks
    int64_t end = 0;
    int64_t left = 0; // pixels
    // The measure walk as it stood at the column's first measure, after that measure's events.
    int64_t firstMeasure = 0;
    int64_t numerator = 4;
    int64_t denominator = 4;
    int64_t length = 1920;
    size_t beatIndex = 0;
    size_t breakerIndex = 0;
    // The number of measures placed in the column. It can be 0 for a column that closed before any
    // measure was added.
    int64_t measureCount = 0;
};

ChuniChartBitmapExporter::~ChuniChartBitmapExporter() = default;

// Negative settings count as 0. For example, 200 pixels per measure, 4 measures and margin 20 give
// 200 * 4 + 2 * 20 = 840.
int64_t ChuniChartBitmapExporter::ColumnsHeight() const {
    return static_cast<int64_t>(std::max(pixelsPerMeasure, 0)) * std::max(measuresPerColumn, 0) +
           2 * static_cast<int64_t>(std::max(margin, 0));
}

// Walks the measures in order. A column is closed when the chart is past its end, when the next
// measure would make the column longer than T ticks, or when TakeEvents reports a breaker at that
// measure. The closed column is pushed and a new one starts at the same tick, one column step to
// the right. Returns false as soon as the image would break FitsImageLimits. An overlong measure
// first closes the current column, which may be empty, and then gets a column of its own.
bool ChuniChartBitmapExporter::PlanColumns(std::vector<Column>& columns) {
    // T is the tick capacity of one column: measuresPerColumn times 1920.
    const int64_t T = static_cast<int64_t>(std::max(measuresPerColumn, 0)) * 1920;
    const int64_t columnStep = static_cast<int64_t>(columnGap) + laneAreaWidth;
    // The whole image's height: the columns' and, when it will be added, the band's.
    const int64_t height = ColumnsHeight() + (reserveInfoBand ? kChartImageBandHeight : 0);
    // The planned height counts the info band only for the limit check. Render sizes the canvas
    // without the band.
    plannedHeight_ = height;
    MeasureWalker walk(*chart);
    int64_t measure = 0;
    int64_t start = 0;
    Column current;
    current.left = columnGap;
    for (;;) {
        // Once a measure would begin after the chart's last tick, the open column is closed and
        // the loop ends. The extra column built after it is never pushed.
        const bool past = chart->lastTick < start;
        const bool breaker = walk.TakeEvents(measure);
        if (past || T < walk.length + start - current.start || breaker) {
            current.end = start;
            columns.push_back(current);
            // Columns start at x = columnGap and step by columnGap + laneAreaWidth. With gap 20
            // and width 160 they sit at 20, 200 and 380, and after the third the width is 380 +
            // 160 + 20 = 560.
            plannedWidth_ = current.left + laneAreaWidth + columnGap;
            if (!FitsImageLimits(plannedWidth_, height)) {
                return false;
            }
            Column next;
            next.start = start;
            next.left = current.left + columnStep;
            current = next;
        }
        if (past) {
            break;
        }
        // The walk state is saved at the column's first measure, after that measure's events have
        // been taken, so DrawColumnFrame can resume from it.
        if (current.measureCount == 0) {
            current.firstMeasure = measure;
            current.numerator = walk.numerator;
            current.denominator = walk.denominator;
            current.length = walk.length;
            current.beatIndex = walk.beatIndex;
            current.breakerIndex = walk.breakerIndex;
        }
        ++current.measureCount;
        ++measure;
        start += walk.length;
    }
    return true;
}

// Clears the result and status first, so a failed call leaves no image from an earlier run.
// Failures are reported in the order NoChart, TooLarge, OutOfMemory.
std::shared_ptr<QImage> ChuniChartBitmapExporter::Render() {
    result.reset();
    status_ = Status::Ok;
    spriteSheetLoaded_ = false;
    plannedWidth_ = 0;
    plannedHeight_ = 0;
    if (!chart) {
        status_ = Status::NoChart;
        return nullptr;
    }
    std::vector<Column> columns;
    if (!PlanColumns(columns)) {
        status_ = Status::TooLarge;
        return nullptr;
    }

    ChuniChartBitmapExporterContext ctx;
    // The canvas gets the planned width and only the height of the columns. AddInfoHeader adds the
    // band later.
    if (!ctx.EnsureSize(static_cast<int32_t>(plannedWidth_), static_cast<int32_t>(ColumnsHeight()))) {
        status_ = Status::OutOfMemory;
        return nullptr;
    }
    const std::filesystem::path sheetPath =
        std::filesystem::path(WideToUtf8(resourceDir)) / "data" / "note_icons.png";
    // If the sprite sheet fails to load, the measure numbers and note heads are skipped, while the
    // lines and bodies are still drawn.
    ctx.sprites.load(QString::fromStdString(sheetPath.string()));
    spriteSheetLoaded_ = !ctx.sprites.isNull();
    // The index is built once over all notes, and each column queries it for its own draw range.
    ctx.index.Build(chart->notes);
    for (const Column& column : columns) {
        DrawColumnFrame(ctx, column);
    }
    result = ctx.CopyToBitmap();
    return result;
}

// Sets the context's tick-to-pixel mapping for this column, then draws its lines and its notes
// inside a clip around the column.
void ChuniChartBitmapExporter::DrawColumnFrame(ChuniChartBitmapExporterContext& ctx, const Column& column) {
    const int64_t T = static_cast<int64_t>(std::max(measuresPerColumn, 0)) * 1920;
    const int64_t H = static_cast<int64_t>(std::max(pixelsPerMeasure, 0)) * std::max(measuresPerColumn, 0);
    QPainter& p = ctx.painter;
    ctx.startTick = ClampToInt32(column.start);
    ctx.endTick = ClampToInt32(column.end);
    ctx.lengthTicks = ClampToInt32(column.end - column.start);
    // A tick count derived from the margin setting. The draw range reaches this far past both ends
    // of the column, so notes that cross a column edge are drawn into the margins.
    const int64_t marginTicks =
        TruncateToInt32(static_cast<float>(T) / static_cast<float>(std::max(pixelsPerMeasure, 1)) *
                        static_cast<float>(measuresPerColumn) * static_cast<float>(margin));
    ctx.drawLow = column.start - marginTicks;
    ctx.drawHigh = column.end + marginTicks;
    ctx.columnLeft = ClampToInt32(column.left);
    ctx.columnRight = ClampToInt32(column.left + laneAreaWidth);
    ctx.columnBottom = ClampToInt32(margin + H);
    // A column shorter than T is drawn with its top lowered in proportion, which keeps the scale
    // of a full column. For example, H = 800, margin 20 and half of T give top = 800 - 400 + 20 =
    // 420 and bottom 820. The max with margin squeezes an overlong column into H.
    const float share = T > 0 ? static_cast<float>(column.end - column.start) / static_cast<float>(T) : 1.0f;
    ctx.columnTop = std::max(margin, TruncateToInt32(static_cast<float>(H) - share * static_cast<float>(H) +
                                                     static_cast<float>(margin)));
    // This also records the used size. Because columns are drawn left to right, the used width
    // ends as the last column's right edge plus the gap. It runs before p.save(), since growing
    // the canvas begins the painter again.
    ctx.EnsureSize(ctx.columnRight + columnGap, static_cast<int32_t>(H + 2 * margin));

    p.save();
    // The clip takes in the column, a gap on each side and a margin above and below, plus one
    // pixel so the right and bottom lines are kept.
    p.setClipRect(QRect(ctx.columnLeft - columnGap, ctx.columnTop - margin,
                        ctx.columnRight + 2 * columnGap - ctx.columnLeft + 1,
                        ctx.columnBottom + 2 * margin - ctx.columnTop + 1));
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen gridPen(QColor(64, 64, 64), 1.0);
    const QPen measurePen(QColor(128, 128, 128), 1.0);
    // Nine lines, one every two lanes. With integer division a width that is not a multiple of 8
    // leaves the last line short of columnRight; for example, 164 gives a step of 20 and the last
    // line at left + 160.
    const int32_t laneStep = laneAreaWidth / 8;
    p.setPen(gridPen);
    for (int j = 0; j <= 8; ++j) {
        const int x = ctx.columnLeft + j * laneStep;
        p.drawLine(QPointF(x, ctx.columnTop - margin), QPointF(x, ctx.columnBottom + margin));
    }
    // A column of no length has no tick scale: it shows its lane lines alone.
    if (column.measureCount > 0 && column.end > column.start) {
        p.setPen(measurePen);
        p.drawLine(QPointF(ctx.columnLeft, ctx.columnBottom), QPointF(ctx.columnRight, ctx.columnBottom));
        // Each measure line is labelled with the 1-based number of the measure that begins there,
        // since DrawMeasureNumber adds one to the index it gets.
        DrawMeasureNumber(ctx, ctx.columnBottom, column.firstMeasure);
        MeasureWalker walk(*chart);
        // The walker resumes from the saved state instead of replaying the chart from measure 0.
        walk.beatIndex = column.beatIndex;
        walk.breakerIndex = column.breakerIndex;
        walk.numerator = column.numerator;
        walk.denominator = column.denominator;
        walk.length = column.length;
        int64_t start = column.start;
        const double pixelsPerTick = static_cast<double>(ctx.columnBottom - ctx.columnTop) /
                                     static_cast<double>(column.end - column.start);
        for (int64_t k = 0; k < column.measureCount; ++k) {
            const int64_t measure = column.firstMeasure + k;
            if (k > 0) {
                // The first measure's events are already in the saved state, so only later
                // measures take theirs.
                walk.TakeEvents(measure);
            }
            const int64_t length = walk.length;
            // Beat lines, unless they would lie closer together than a pixel.
            const int64_t step = length / std::max<int64_t>(walk.numerator, 1);
            if (step >= 1 && static_cast<double>(step) * pixelsPerTick >= 1.0) {
                p.setPen(gridPen);
                for (int64_t tick = start + step; tick < start + length; tick += step) {
                    const double y = std::trunc(ctx.TickToY(static_cast<double>(tick)));
                    p.drawLine(QPointF(ctx.columnLeft, y), QPointF(ctx.columnRight, y));
                }
            }
            const double y = std::trunc(ctx.TickToY(static_cast<double>(start + length)));
            p.setPen(measurePen);
            p.drawLine(QPointF(ctx.columnLeft, y), QPointF(ctx.columnRight, y));
            // A measure under one pixel tall gets no number unless it is the column's last, so the
            // top line of a column is always numbered.
            if (static_cast<double>(length) * pixelsPerTick >= 1.0 || k + 1 == column.measureCount) {
                DrawMeasureNumber(ctx, static_cast<int32_t>(y), measure + 1);
            }
            start += length;
        }
    }
    // Guards the division by the column span in TickToY.
    if (column.end > column.start) {
        DrawColumn(ctx);
    }
    p.restore();
}

// Draws digits from the sprite sheet's glyph column, right-aligned to end three pixels left of the
// lane area, with the glyph top six pixels above y.
void ChuniChartBitmapExporter::DrawMeasureNumber(ChuniChartBitmapExporterContext& ctx, int32_t y,
                                                 int64_t index) {
    if (ctx.sprites.isNull()) {
        return;
    }
    // At least three digits with leading zeros; longer numbers keep all their digits.
    std::string text = FormatInt(index + 1);
    if (text.size() < 3) {
        text.insert(0, 3 - text.size(), '0');
    }
    // Example: index 11 becomes "012", so x starts at left - 21 and the glyphs sit at left - 21,
    // left - 15 and left - 9.
    int64_t x = static_cast<int64_t>(ctx.columnLeft) - 6 * static_cast<int64_t>(text.size()) - 3;
    QPainter& p = ctx.painter;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (char c : text) {
        int glyphY = -1;
        if (c >= '0' && c <= '9') {
            glyphY = (c - '0') * NoteIconSheet::kGlyphSize;
        } else if (c == '/') {
            glyphY = NoteIconSheet::kGlyphSlashY;
        } else if (c == '.') {
            glyphY = NoteIconSheet::kGlyphDotY;
        }
        // Characters with no glyph, such as a minus sign, are dropped and do not move x.
        if (glyphY < 0) {
            continue;
        }
        p.drawImage(
            QPoint(static_cast<int>(x), y - 6), ctx.sprites,
            QRect(NoteIconSheet::kGlyphX, glyphY, NoteIconSheet::kGlyphSize, NoteIconSheet::kGlyphSize));
        x += 6;
    }
}

// Draws the notes of the roots the index returns for the draw range, in layers where a later layer
// covers an earlier one. The order is ground long bodies, air-hold, air-slide and air-crush
// bodies, air arrows, hold and slide heads, ground heads, standing chain steps, and last the
// air-crush heads.
void ChuniChartBitmapExporter::DrawColumn(ChuniChartBitmapExporterContext& ctx) {
    QPainter& p = ctx.painter;
    ctx.columnRoots.clear();
    ctx.index.Query(ctx.drawLow, ctx.drawHigh, ctx.columnRoots);
    ChuniNoteList roots;
    roots.reserve(ctx.columnRoots.size());
    for (const auto* e : ctx.columnRoots) {
        roots.push_back(e->note);
    }
    // A long note is drawn when the span from its begin to its last child meets the draw range.
    auto longInRange = [&](const ChuniNote& n) {
        return LastChildTick(n) >= ctx.drawLow && n.tick <= ctx.drawHigh;
    };

    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const auto& n : roots) {
        if (IsGroundLongKind(n->kind) && longInRange(*n)) {
            DrawLongNoteBody(ctx, *n);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawAirHoldBodies(ctx, roots);
    p.setRenderHint(QPainter::Antialiasing, true);
    DrawAirSlideBodies(ctx, roots);
    DrawAirCrushBodies(ctx);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawAirNotes(ctx, roots);

    // Only widths 1 to 16 get heads. The stable sort draws wider heads first, so narrower heads at
    // the same spot end on top, and equal widths keep the index order.
    std::vector<const ChuniNote*> byWidth;
    for (const auto& n : roots) {
        if (n->width >= 1 && n->width <= 16) {
            byWidth.push_back(n.get());
        }
    }
    std::stable_sort(byWidth.begin(), byWidth.end(),
                     [](const ChuniNote* a, const ChuniNote* b) { return a->width > b->width; });
    for (const ChuniNote* n : byWidth) {
        if (!IsBeginOf(*n, NoteKind::HOLD) && !IsBeginOf(*n, NoteKind::SLIDE)) {
            continue;
        }
        if (!longInRange(*n)) {
            continue;
        }
        for (const auto& child : n->children) {
            if (!child || !ctx.InRange(child->tick) ||
                (child->longAttribute != LongAttribute::ST && child->longAttribute != LongAttribute::EN)) {
                continue;
            }
            // A step that carries an air shows the air's head in its place. DrawNoteHead draws an
            // AIR with the on-step row.
            const ChuniNotePtr air = AirOf(*child);
            const ChuniNote* shown = air ? air.get() : child.get();
            DrawNoteHead(ctx, *shown, shown->x, static_cast<double>(shown->x) + shown->width, shown->tick);
        }
        // The begin head is drawn last, over its step heads. It is drawn whenever the long note
        // meets the range, even if the begin tick itself lies outside.
        DrawNoteHead(ctx, *n, n->x, static_cast<double>(n->x) + n->width, n->tick);
    }
    for (const ChuniNote* n : byWidth) {
        if (IsGroundKind(n->kind) && ctx.InRange(n->tick)) {
            DrawNoteHead(ctx, *n, n->x, static_cast<double>(n->x) + n->width, n->tick);
        }
    }
    DrawAirChainSteps(ctx, roots);

    // AIR-CRUSH heads: the begin's, and with a positive interval one at every step between the pieces.
    // Steps are computed only inside the column's draw range, whatever the interval.
    for (const auto& n : roots) {
        // An interval of 0 draws no head at all, not even the begin's.
        if (!IsBeginOf(*n, NoteKind::AIRCRUSH) || !longInRange(*n) || n->crushInterval == 0) {
            continue;
        }
        DrawNoteHead(ctx, *n, n->x, static_cast<double>(n->x) + n->width, n->tick);
        const int64_t interval = n->crushInterval;
        // The head-only value or a negative interval draws just the begin head.
        if (interval == kCrushIntervalHeadOnly || interval < 0) {
            continue;
        }
        int64_t t = static_cast<int64_t>(n->tick) + interval;
        const ChuniNote* prev = n.get();
        for (const auto& child : n->children) {
            if (!child) {
                continue;
            }
            const ChuniNote& c = *child;
            if (c.tick >= t) {
                // lastStep is the last step at or before this piece. Example: begin 0, interval
                // 120, piece at 500: t = 120, lastStep = 120 + 380 / 120 * 120 = 480, so steps
                // fall at 120, 240, 360 and 480.
                const int64_t lastStep = t + (static_cast<int64_t>(c.tick) - t) / interval * interval;
                int64_t s = t;
                if (s < ctx.drawLow) {
                    // Jumps to the first step at or after drawLow. Example: t = 120, drawLow 300
                    // gives s = 120 + 299 / 120 * 120 = 360.
                    s += (ctx.drawLow - s + interval - 1) / interval * interval;
                }
                const double span = static_cast<double>(c.tick) - prev->tick;
                for (; s <= lastStep && s <= ctx.drawHigh; s += interval) {
                    // Each step's lanes are interpolated between the previous piece and this one.
                    // When both share a tick, v = 1 takes this piece's lanes.
                    const double v = span != 0.0 ? (static_cast<double>(s) - prev->tick) / span : 1.0;
                    const double leftLane = prev->x * (1.0 - v) + c.x * v;
                    const double rightLane = (static_cast<double>(prev->x) + prev->width) * (1.0 - v) +
                                             (static_cast<double>(c.x) + c.width) * v;
                    DrawNoteHead(ctx, c, leftLane, rightLane, static_cast<double>(s));
                }
                // A piece that lies before the next step draws nothing but still becomes prev for
                // the next span.
                t = lastStep + interval;
            }
            prev = &c;
        }
    }
}

// Picks the sprite row from the kind and from whether the note is a begin; other kinds draw
// nothing. The head is stretched from a 10-pixel-wide sprite: fixed 2-pixel caps, two 1-pixel
// strips stretched over about an eighth of the width each, and a 3-pixel middle stretched over the
// rest.
void ChuniChartBitmapExporter::DrawNoteHead(ChuniChartBitmapExporterContext& ctx, const ChuniNote& note,
                                            double leftLane, double rightLane, double tick) {
    using namespace NoteIconSheet;
    if (ctx.sprites.isNull()) {
        return;
    }
    int row = -1;
    switch (note.kind) {
    case NoteKind::TAP:
        row = kRowTap;
        break;
    case NoteKind::ExTAP:
        row = kRowExTap;
        break;
    case NoteKind::SLIDE:
        row = note.longAttribute == LongAttribute::BG ? kRowSlideBegin : kRowSlidePiece;
        break;
    case NoteKind::HOLD:
        row = note.longAttribute == LongAttribute::BG ? kRowHoldBegin : kRowHoldPiece;
        break;
    case NoteKind::AIRHOLD:
    case NoteKind::AIRSLIDE:
        row = kRowAirStep;
        break;
    case NoteKind::AIRCRUSH:
        row = note.longAttribute == LongAttribute::BG ? kRowCrushBegin : kRowCrushPiece;
        break;
    case NoteKind::FLICK:
        row = kRowFlick;
        break;
    case NoteKind::DAMAGE:
        row = kRowDamage;
        break;
    case NoteKind::AIR:
        row = kRowAirOnStep;
        break;
    default:
        return;
    }
    // Only AIR-CRUSH heads use the lanes and tick passed in, which are the interpolated steps.
    // Every other kind uses its own place.
    if (note.kind != NoteKind::AIRCRUSH) {
        leftLane = note.x;
        rightLane = static_cast<double>(note.x) + note.width;
        tick = note.tick;
    }
    const double a = std::floor(ctx.LaneToX(leftLane));
    const double b = std::ceil(ctx.LaneToX(rightLane));
    // Coordinates that are not finite or are far off the canvas are skipped.
    if (!(std::isfinite(a) && std::isfinite(b)) || a < -1.0e6 || b > 1.0e6) {
        return;
    }
    // Example: a = 100, b = 140 gives m = 101, q = 4.875, qf = 4, qc = 5, so the pieces cover
    // 101–103, 103–107, 107–134, 134–138 and 138–140, meeting without gaps.
    const double m = a + 1.0;
    const double q = (b - m) / 8.0;
    const double qf = std::floor(q);
    const double qc = std::ceil(q);
    const double y = std::round(ctx.TickToY(tick)) - 2.0;
    QPainter& p = ctx.painter;
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    auto piece = [&](double dx, double dw, int sx, int sw) {
        if (dw > 0.0) {
            // The `row` constants are the source y offsets of the sprite rows.
            p.drawImage(QRectF(dx, y, dw, kHeadHeight), ctx.sprites, QRectF(sx, row, sw, kHeadHeight));
        }
    };
    piece(m, 2.0, 0, 2);
    piece(m + 2.0, qf, 2, 1);
    piece(m + qf + 2.0, (b - qc) - (m + qf) - 3.0, 3, 3);
    piece(b - qc - 1.0, qc - 1.0, 7, 1);
    piece(b - 2.0, 2.0, 8, 2);
}

// A HOLD fills one rectangle from its begin up to its last child, inset one pixel on each side. A
// SLIDE fills one polygon per stretch between anchor samples, plus a cyan centre strip 2 *
// lineInset wide.
void ChuniChartBitmapExporter::DrawLongNoteBody(ChuniChartBitmapExporterContext& ctx, const ChuniNote& note) {
    QPainter& p = ctx.painter;
    if (note.kind == NoteKind::HOLD) {
        const double a = std::floor(ctx.LaneToX(note.x));
        const double b = std::ceil(ctx.LaneToX(static_cast<double>(note.x) + note.width));
        const double yB = std::round(ctx.TickToY(note.tick));
        const double yT = std::round(ctx.TickToY(LastChildTick(note)));
        const double left = std::trunc(a + 1);
        const double width = std::trunc(b - 1) - left;
        // Nothing is drawn when the inset width is not positive or when the top is not above the
        // begin.
        if (width > 0 && yB > yT && std::isfinite(yT) && std::isfinite(yB)) {
            const double top = std::max(yT, -1.0e5);
            const double bottom = std::min(yB, 1.0e5);
            // The rectangle is clamped to ±1e5, but the gradient still spans the unclamped yT to
            // yB, so its colours do not shift with the clamp.
            p.fillRect(QRectF(left, top, width, bottom - top), GradientBrush(kHoldBodyStops, yT, yB));
        }
        return;
    }
    if (note.kind != NoteKind::SLIDE || !HasCurveSamples(note)) {
        return;
    }
    const auto& samples = note.curveCache->samples;
    QPolygonF rightEdge;
    QPolygonF leftEdge;
    QPolygonF centrePlus;
    QPolygonF centreMinus;
    auto add = [&](const CurveSample& s) {
        const double y = ctx.TickToY(s.tick);
        // Sample lanes are fractions of the full width, hence the factor 16.
        const double xl = ctx.LaneToX(16.0 * s.left);
        const double xr = ctx.LaneToX(16.0 * s.right);
        const double c = (xl + xr) / 2.0;
        leftEdge << QPointF(xl + 1, y);
        rightEdge << QPointF(xr - 1, y);
        centrePlus << QPointF(c + lineInset, y);
        centreMinus << QPointF(c - lineInset, y);
    };
    int32_t segmentStart = samples.front().tick;
    const QBrush centreBrush(QColor(0, 255, 255));
    GuardedPainter g(p, ctx.canvas.width(), ctx.canvas.height());
    for (size_t i = 1; i < samples.size(); ++i) {
        // Each step adds the previous sample. After a segment is cleared, the anchor just used
        // becomes the next segment's first point, so neighbouring segments meet.
        add(samples[i - 1]);
        const CurveSample& current = samples[i];
        if (!current.anchor) {
            continue;
        }
        add(current);
        const int64_t low = std::min(segmentStart, current.tick);
        const int64_t high = std::max(segmentStart, current.tick);
        // Segments outside the draw range are not filled, but their point lists are still cleared
        // below.
        if (high >= ctx.drawLow && low <= ctx.drawHigh) {
            QPolygonF body = rightEdge;
            for (auto it = leftEdge.rbegin(); it != leftEdge.rend(); ++it) {
                body << *it;
            }
            // The gradient runs from the y of the anchor's nextAnchorTick to the y of the segment
            // start.
            g.FillPolygon(body, GradientBrush(kSlideBodyStops, ctx.TickToY(current.nextAnchorTick),
                                              ctx.TickToY(segmentStart)));
            QPolygonF centre = centreMinus;
            for (auto it = centrePlus.rbegin(); it != centrePlus.rend(); ++it) {
                centre << *it;
            }
            g.FillPolygon(centre, centreBrush);
        }
        rightEdge.clear();
        leftEdge.clear();
        centrePlus.clear();
        centreMinus.clear();
        segmentStart = current.tick;
    }
}

// Each AIR-HOLD in range becomes a bar lineWidth wide, starting lineInset left of its floored
// centre and running from its begin up to its last child, clamped to ±1e5.
void ChuniChartBitmapExporter::DrawAirHoldBodies(ChuniChartBitmapExporterContext& ctx,
                                                 const ChuniNoteList& notes) {
    QPainter& p = ctx.painter;
    const QBrush brush(QColor(0, 255, 0, kLongBodyAlpha));
    ForEachTarget(
        notes, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRHOLD); },
        [&](const ChuniNote& n) {
            if (LastChildTick(n) < ctx.drawLow || n.tick > ctx.drawHigh) {
                return;
            }
            const double c = std::floor(ctx.LaneToX(n.x + n.width / 2.0));
            const double top = std::round(ctx.TickToY(LastChildTick(n)));
            const double bottom = std::round(ctx.TickToY(n.tick));
            if (std::isfinite(top) && std::isfinite(bottom) && bottom > top) {
                p.fillRect(QRectF(c - lineInset, std::max(top, -1.0e5), lineWidth,
                                  std::min(bottom, 1.0e5) - std::max(top, -1.0e5)),
                           brush);
            }
        });
}

// Each AIR-SLIDE becomes one translucent polygon, right edge up and left edge back down, each
// inset by lineInset, with a 2-pixel centre strip on top. Unlike ground slides, it is not split at
// anchors.
void ChuniChartBitmapExporter::DrawAirSlideBodies(ChuniChartBitmapExporterContext& ctx,
                                                  const ChuniNoteList& notes) {
    GuardedPainter g(ctx.painter, ctx.canvas.width(), ctx.canvas.height());
    ForEachTarget(
        notes, [](const ChuniNote& n) { return IsBeginOf(n, NoteKind::AIRSLIDE); },
        [&](const ChuniNote& n) {
            if (LastChildTick(n) < ctx.drawLow || n.tick > ctx.drawHigh || !HasCurveSamples(n)) {
                return;
            }
            QPolygonF body;
            QPolygonF left;
            QPolygonF centrePlus;
            QPolygonF centreMinus;
            for (const CurveSample& s : n.curveCache->samples) {
                const double y = ctx.TickToY(s.tick);
                const double xl = ctx.LaneToX(16.0 * s.left);
                const double xr = ctx.LaneToX(16.0 * s.right);
                const double c = (xl + xr) / 2.0;
                left << QPointF(xl + lineInset, y);
                body << QPointF(xr - lineInset, y);
                centrePlus << QPointF(c + 1, y);
                centreMinus << QPointF(c - 1, y);
            }
            for (auto it = left.rbegin(); it != left.rend(); ++it) {
                body << *it;
            }
            for (auto it = centreMinus.rbegin(); it != centreMinus.rend(); ++it) {
                centrePlus << *it;
            }
            g.FillPolygon(body, QColor(0, 255, 0, 64));
            g.FillPolygon(centrePlus, QColor(0, 255, 0, kLongBodyAlpha));
        });
}

// Draws a 2-pixel line along the centre of each AIR-CRUSH in the crush colour. It skips
// transparent ones and those outside the draw range. It reads the column roots directly.
void ChuniChartBitmapExporter::DrawAirCrushBodies(ChuniChartBitmapExporterContext& ctx) {
    GuardedPainter g(ctx.painter, ctx.canvas.width(), ctx.canvas.height());
    for (const auto* e : ctx.columnRoots) {
        const ChuniNote& n = *e->note;
        if (!IsBeginOf(n, NoteKind::AIRCRUSH) || LastChildTick(n) < ctx.drawLow || n.tick > ctx.drawHigh ||
            !HasCurveSamples(n) || n.crushColour == CrushColour::Transparent) {
            continue;
        }
        const PaletteRgb colour = CrushColourOf(n.crushColour);
        QPolygonF shape;
        QPolygonF back;
        for (const CurveSample& s : n.curveCache->samples) {
            const double y = ctx.TickToY(s.tick);
            // 8 * (left + right) is the centre lane, since sample lanes are fractions of 16.
            const double c = ctx.LaneToX(8.0 * (static_cast<double>(s.left) + s.right));
            shape << QPointF(c + 1, y);
            back << QPointF(c - 1, y);
        }
        for (auto it = back.rbegin(); it != back.rend(); ++it) {
            shape << *it;
        }
        g.FillPolygon(shape, QColor(colour.red, colour.green, colour.blue));
    }
}

// Draws each AIR in range as a chevron 4 to 21 pixels above its line. Up and its diagonals point
// up, and down and its diagonals point down. Other directions draw nothing.
void ChuniChartBitmapExporter::DrawAirNotes(ChuniChartBitmapExporterContext& ctx,
                                            const ChuniNoteList& notes) {
    QPainter& p = ctx.painter;
    const QPen outline(QColor(255, 255, 255), 2.0);
    const double columnWidth = static_cast<double>(ctx.columnRight) - ctx.columnLeft;
    ForEachTarget(
        notes, [](const ChuniNote& n) { return n.kind == NoteKind::AIR; },
        [&](const ChuniNote& n) {
            if (!ctx.InRange(n.tick)) {
                return;
            }
            double y = std::round(ctx.TickToY(n.tick));
            // The arrow width in pixels, from the note's share of the column scaled by
            // AirWidthFactor.
            int64_t t =
                static_cast<int64_t>(std::trunc(n.width * columnWidth / 16.0 * AirWidthFactor(n.width)));
            const int64_t C = static_cast<int64_t>(std::trunc(ctx.LaneToX(n.x + n.width / 2.0)));
            const int32_t d = n.direction;
            const bool figure = d == NoteDirection::U || d == NoteDirection::D || d == NoteDirection::UL ||
                                d == NoteDirection::UR || d == NoteDirection::DL || d == NoteDirection::DR;
            if (!figure) {
                return;
            }
            // A width-1 arrow is made 3 pixels wider and raised 3 pixels.
            if (n.width == 1) {
                t += 3;
                y -= 3;
            }
            // Example: t = 40 and C = 100 give L = 80, R = 120 and B = 5, so the up chevron runs
            // from (80, y-4) up to the apex (100, y-21).
            const double L = static_cast<double>(C - t / 2);
            const double R = static_cast<double>(C + t / 2);
            const double c = static_cast<double>(C);
            const double B = static_cast<double>(t / 8);
            QPolygonF shape;
            bool down = false;
            if (d == NoteDirection::U) {
                shape << QPointF(L, y - 4) << QPointF(L, y - 16) << QPointF(c, y - 21) << QPointF(R, y - 16)
                      << QPointF(R, y - 4) << QPointF(c, y - 9);
            } else if (d == NoteDirection::D) {
                down = true;
                shape << QPointF(L, y - 21) << QPointF(L, y - 9) << QPointF(c, y - 4) << QPointF(R, y - 9)
                      << QPointF(R, y - 21) << QPointF(c, y - 16);
            } else if (d == NoteDirection::UL || d == NoteDirection::UR) {
                const double s = d == NoteDirection::UL ? -1.0 : 1.0;
                const double f = 9.0 * s / 34.0;
                // The diagonals lean their sides by f and shift the apex by k, with the shift
                // limited to the smaller of 1.5 times the width and t / 8.
                const double k = std::trunc(s * std::min(1.5 * n.width, B));
                shape << QPointF(L, y - 4) << QPointF(L + 24 * f, y - 16) << QPointF(c + 9 * s + k, y - 21)
                      << QPointF(R + 24 * f, y - 16) << QPointF(R, y - 4) << QPointF(c + k + 10 * f, y - 9);
            } else {
                down = true;
                const double s = d == NoteDirection::DL ? 1.0 : -1.0;
                const double g = 9.0 * s / 34.0;
                const double k = std::trunc(-s * std::min(1.5 * n.width, B));
                shape << QPointF(L + 9 * s, y - 21) << QPointF(L + 10 * g, y - 9) << QPointF(c + k, y - 4)
                      << QPointF(R + 10 * g, y - 9) << QPointF(R + 9 * s, y - 21)
                      << QPointF(c + k + 24 * g, y - 16);
            }
            // The IV flag swaps the fill colour between up and down.
            if (n.extraFlag == NoteExtraFlag::IV) {
                down = !down;
            }
            // The white 2-pixel outline is drawn first, and the fill drawn over it covers its
            // inner half.
            p.setPen(outline);
            p.setBrush(Qt::NoBrush);
            p.drawPolygon(shape);
            p.setPen(Qt::NoPen);
            // Magenta fills down arrows and green fills up arrows, both at alpha 192.
            p.setBrush(down ? QColor(255, 0, 255, 192) : QColor(0, 255, 0, 192));
            p.drawPolygon(shape);
        });
}

// For every standing begin root, draws the heads of its ST and EN children that lie in the column.
// Each child's own kind picks the sprite row.
void ChuniChartBitmapExporter::DrawAirChainSteps(ChuniChartBitmapExporterContext& ctx,
                                                 const ChuniNoteList& notes) {
    ForEachTarget(
        notes, [](const ChuniNote& n) { return IsStandingBegin(n); },
        [&](const ChuniNote& n) {
            for (const auto& child : n.children) {
                if (child && ctx.InRange(child->tick) &&
                    (child->longAttribute == LongAttribute::ST ||
                     child->longAttribute == LongAttribute::EN)) {
                    DrawNoteHead(ctx, *child, child->x, static_cast<double>(child->x) + child->width,
                                 child->tick);
                }
            }
        });
}

// The value starts at 0, and whatever is parsed from the level's leading digits is clamped to
// 0..kMaxStars, so a negative level gives 0.
int32_t ChuniChartBitmapExporter::StarCount(const std::u16string& playLevel) {
    int32_t value = 0;
    ParseInt32Prefix(playLevel, value);
    return std::clamp(value, 0, kMaxStars);
}

std::shared_ptr<QImage> ChuniChartBitmapExporter::AddInfoHeader(bool includeSongInfo) {
    // Needs an image from Render.
    if (!result || result->isNull()) {
        return nullptr;
    }
    ChartImageComposeStatus why = ChartImageComposeStatus::Ok;
    std::shared_ptr<QImage> composed = ComposeChartImage(*result, chart.get(), includeSongInfo, &why);
    if (!composed) {
        // Only a TooLarge reason keeps its meaning; every other failure is reported as
        // OutOfMemory. The earlier result is kept on failure.
        status_ = why == ChartImageComposeStatus::TooLarge ? Status::TooLarge : Status::OutOfMemory;
        return nullptr;
    }
    // The composed image replaces the result, so EncodePng and SaveAsPng see it from now on.
    result = std::move(composed);
    return result;
}

bool ChuniChartBitmapExporter::EncodePng(QByteArray& bytes) const {
    // Cleared first, so a failure leaves no bytes.
    bytes.clear();
    if (!result || result->isNull()) {
        return false;
    }
    return EncodePngBytes(*result, bytes);
}

// Returns false without touching written when there is no image to encode. Otherwise it reports
// the write status through written when that is given.
bool ChuniChartBitmapExporter::SaveAsPng(const std::u16string& path, tov::SaveFileResult* written) {
    QByteArray bytes;
    if (!EncodePng(bytes)) {
        return false;
    }
    const tov::SaveFileResult result = tov::WriteOutputFile(
        WideToPath(path), std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    if (written != nullptr) {
        *written = result;
    }
    return result == tov::SaveFileResult::Ok;
}
