// Painting of one frame of the chart view: frame order, grid, bookmarks, event columns, selections,
// pen preview and the renderer's own scroll bar. The note passes are in ChartRendererDrawNotes.cpp.

#include "render/CChartRenderer.h"

#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "base/TextHelpers.h"
#include "editor/CTovalundDoc.h"
#include "editor/FloatingObjectBase.h"
#include "editor/MouseActionType.h"
#include "render/ChartRendererResources.h"
#include "render/GuardedPainter.h"
#include "render/MeasureWalker.h"
#include "render/ReferenceImageEntry.h"
#include "render/ReferenceImageLoader.h"
#include "render/SpriteCache.h"

#include <QPainter>
#include <QPolygonF>
#include <QStaticText>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Event values as labels: fixed decimals, or the shortest exact form when that would not fit a label.
std::string LabelNumber(double value, int decimals) {
    // Labels are 46 or 64 DIPs wide, so a fixed form longer than 15 characters gives way to the
    // shortest exact form.
    std::string text = FormatFixed(value, decimals);
    if (text.size() > 15) {
        text = FormatShortest(value);
    }
    return text;
}

// Hover highlights (event columns, measure signatures, reference-image handles) show only while
// the pen or eraser tool is active.
bool ToolShowsHover() {
    const int32_t tool = GetAppState().Tool;
    return tool == CommandId::ToolPen || tool == CommandId::ToolEraser;
}

} // namespace

// Takes a colour packed with red in the low byte, green in bits 8-15 and blue in bits 16-23, the
// layout DrawBookmarks builds. Each channel is linearised on the sRGB curve, then weighted, so
// 0x000000 gives 0 and 0xFFFFFF gives 1.
float WcagRelativeLuminance(uint32_t colour) {
    auto channel = [](uint32_t c) {
        const float v = static_cast<float>(c & 0xFF) / 255.0f;
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(colour) + 0.7152f * channel(colour >> 8) + 0.0722f * channel(colour >> 16);
}

CChartRenderer::CChartRenderer() = default;

// Releases the hovered object, the reference-image cache and the view state explicitly, in that
// order, before the other members go.
CChartRenderer::~CChartRenderer() {
    hoverHit.object.reset();
    referenceImageCache_.clear();
    viewState_.reset();
}

// Runs once: later calls return at once. The antialias setting is read only here, so later frames
// keep the value in force when the resources were made.
void CChartRenderer::CreateDeviceResources() {
    if (resources_) {
        return;
    }
    resources_ = std::make_unique<ChartRendererResources>();
    sprites_ = std::make_unique<SpriteCache>();
    antialias_ = GetAppState().AppliedSettings.EnableAntialias;
}

// Laid-out texts are cached per string, with separate caches for bold and regular. When a cache
// reaches kMaxCachedTexts it is emptied whole, which bounds its size at the cost of laying texts
// out again. With alignRight the text ends at the box's right edge: a box at x 100, 64 wide,
// holding text 20 wide draws it at 144.
void CChartRenderer::DrawLabel(bool bold, uint32_t colour, double x, double y, double boxWidth,
                               bool alignRight, const std::u16string& text) {
    ChartRendererResources& r = *resources_;
    QHash<QString, QStaticText>& cache = bold ? r.boldLabelTexts : r.labelTexts;
    const QString key = QString::fromStdU16String(text);
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= ChartRendererResources::kMaxCachedTexts) {
            cache.clear();
        }
        QStaticText laidOut(key);
        laidOut.setTextFormat(Qt::PlainText);
        laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut.prepare(QTransform(), bold ? r.labelBoldFont : r.labelFont);
        it = cache.insert(key, laidOut);
    }
    QPainter& p = *painter_;
    p.setFont(bold ? r.labelBoldFont : r.labelFont);
    p.setPen(QColor::fromRgba(colour));
    const double left = alignRight ? x + boxWidth - it->size().width() : x;
    p.drawStaticText(QPointF(left, y), *it);
}

// True only for the object under the pointer, and only while the pen or eraser is active.
bool CChartRenderer::HoverOn(const std::shared_ptr<ChuniChartObject>& object) const {
    return ToolShowsHover() && hoverHit.hit && hoverHit.object == object;
}

// Paints back to front: black background, grid, bookmarks and event columns, long-note bodies,
// then the note heads, then floating objects, overlays and the scroll bar last. The painter state
// is saved here and restored at the end, so render hints and fonts set while painting stay inside
// the frame.
void CChartRenderer::Draw(const NoteKindFilter& filter) {
    if (!Ready() || painter_ == nullptr) {
        return;
    }
    if (!resources_) {
        // A host that did not create the resources gets them now; the antialias choice stays its own.
        resources_ = std::make_unique<ChartRendererResources>();
        sprites_ = std::make_unique<SpriteCache>();
    }
    // Without a layout nothing is painted, not even the black background.
    ChartViewLayout layout;
    if (!ComputeLayout(*viewState_, layout)) {
        return;
    }
    ChartRendererResources& r = *resources_;
    QPainter& p = *painter_;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, antialias_);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // A negative view size gives an empty fill instead of a reversed rectangle.
    p.fillRect(QRectF(0, 0, std::max(viewState_->width, 0), std::max(viewState_->height, 0)), Qt::black);

    // The frame's root notes are gathered and ordered once into frameRoots_, before the grid and
    // every note pass.
    QueryRoots(layout, frameRoots_);
    OrderFrameRootsByWidth();
    // Must come before DrawGrid, which draws reference images only from this cache.
    UpdateReferenceImageCache();
    DrawGrid(layout);
    DrawBookmarks(layout);
    DrawEventColumns(layout);

    // Kinds the filter hides keep their bodies at a quarter opacity instead of disappearing.
    auto kindOpacity = [&](int32_t kind) { return filter.KindVisible(kind) ? 1.0f : 0.25f; };
    r.slideBody.SetOpacity(kindOpacity(NoteKind::SLIDE));
    r.slideCentre.SetOpacity(kindOpacity(NoteKind::SLIDE));
    r.holdBody.SetOpacity(kindOpacity(NoteKind::HOLD));
    r.airHoldBar.SetOpacity(kindOpacity(NoteKind::AIRHOLD));
    r.airSlideBody.SetOpacity(kindOpacity(NoteKind::AIRSLIDE));
    r.airSlideCentre.SetOpacity(kindOpacity(NoteKind::AIRSLIDE));
    r.crushDefault.SetOpacity(kindOpacity(NoteKind::AIRCRUSH));
    for (auto& brush : r.crushColours) {
        brush.SetOpacity(kindOpacity(NoteKind::AIRCRUSH));
    }

    DrawLongNoteBodies(layout);
    DrawAirHoldBodies(layout);
    DrawAirSlideBodies(layout);
    DrawAirCrushBodies(layout);

    RendererBrush* noteBrushes[] = {&r.tap,       &r.exTap,      &r.flick,    &r.flickCentre, &r.damage,
                                    &r.slideHead, &r.curvePoint, &r.holdHead, &r.bar,         &r.airStep,
                                    &r.crushHead, &r.crushBegin, &r.airUp,    &r.airDown,     &r.airOutline};
    // Each note pass runs twice: first as the dimmed layer with all note brushes at 25% opacity,
    // then as the normal layer at full opacity. The normal layer is therefore painted over the
    // dimmed one.
    for (Layer layer : {Layer::Dimmed, Layer::Normal}) {
        layer_ = layer;
        for (RendererBrush* brush : noteBrushes) {
            brush->SetOpacity(layer == Layer::Dimmed ? 0.25f : 1.0f);
        }
        DrawAirNotes(layout, filter);
        DrawLongNoteHeads(layout, filter);
        DrawShortNotes(layout, filter);
        DrawAirHoldSteps(layout, filter);
        DrawAirSlideSteps(layout, filter);
        DrawAirCrushHeads(layout, filter);
    }

    // Floating objects lie over every note; null entries are skipped.
    for (const auto& floating : document_->floatingObjects) {
        if (floating) {
            floating->Draw(*this, layout);
        }
    }

    // Selection marks, the pen preview and the scroll bar follow the notes, so they are never
    // hidden by them.
    DrawDirectionLabels(layout);
    DrawRangeSelection(layout);
    DrawRubberBand(layout);
    DrawSelection(layout);
    DrawPenPreview(layout);
    DrawScrollBar(layout);
    p.restore();
}

void CChartRenderer::DrawGrid(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    const ChuniChart& chart = *Chart();
    QPainter& p = *painter_;
    // Every grid primitive goes through a GuardedPainter sized to the view.
    GuardedPainter g(p, viewState_->width, viewState_->height);
    const double left = layout.laneLeft;
    const double right = layout.laneRight;
    const double top = layout.laneTop;
    const double bottom = layout.laneBottom;

    // 1. Reference images, stretched over the lanes; only the visible part of each is drawn.
    for (const auto& event : chart.referenceImages) {
        if (!event) {
            continue;
        }
        auto it = referenceImageCache_.find(event->path);
        if (it == referenceImageCache_.end() || it->second->image.isNull()) {
            continue;
        }
        const QImage& image = it->second->image;
        // TickToY is taken at both ends and ordered with min and max, so the image still spans its
        // tick range when the end maps above the start.
        const double yTop = layout.TickToY(static_cast<double>(event->tick) + event->length);
        const double yBottom = layout.TickToY(event->tick);
        const double t = std::min(yTop, yBottom);
        const double b = std::max(yTop, yBottom);
        const double visTop = std::max(t, 0.0);
        const double visBottom = std::min(b, static_cast<double>(viewState_->height));
        // An image of no height, or one wholly outside the view, is skipped.
        if (b <= t || visBottom <= visTop) {
            continue;
        }
        // Image rows per view pixel. An image of 1000 rows over 500 pixels gives scale 2; if its
        // top lies 100 pixels above the view (t = -100), the source starts at row 200.
        const double scale = image.height() / (b - t);
        const QRectF source(0.0, (visTop - t) * scale, image.width(), (visBottom - visTop) * scale);
        p.save();
        p.setOpacity(0.375);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(left, visTop, right - left, visBottom - visTop), image, source);
        p.restore();
    }

    // 2. Lane lines.
    for (int i = 0; i <= 16; ++i) {
        const double x = layout.LaneToX(i);
        g.Line(x, top, x, bottom, (i % 2 == 0 ? r.strongGrid : r.weakGrid).Pen(1.0));
    }
    // 3. Side-view lines.
    for (int h = 0; h <= 320; h += 40) {
        const double x = layout.HeightToSideX(h);
        g.Line(x, top, x, bottom, (h == 0 || h == 80 ? r.strongGrid : r.weakGrid).Pen(1.0));
    }
    g.Line(layout.sideRight - 2.0, top, layout.sideRight - 2.0, bottom, r.strongGrid.Pen(1.0));

    // 4. Measures from tick 0. Signatures that describe no measure (a numerator or denominator that is
    // not positive) are passed over; a measure shorter than one tick counts as one tick. Runs of
    // measures below the view are skipped in one step, so a frame costs what is visible.
    MeasureWalker walk(chart);
    int64_t start = 0;
    int64_t measure = 0;
    bool measure0Drawn = false;
    double measure0Y = 0.0;
    const bool hover = ToolShowsHover() && hoverHit.hit;
    const int64_t first = layout.firstTick;
    const int64_t last = layout.lastTick;
    const double pixelsPerTick =
        static_cast<double>(layout.laneBottom - layout.laneTop) / static_cast<double>(layout.visibleTicks);
    const QPen measurePen = r.measure.Pen(1.0);
    const QPen beatPen = r.strongGrid.Pen(1.0);
    p.setFont(r.labelFont);
    for (;;) {
        // The walker takes up the events at this measure. It reports whether a breaker mark is
        // due, the measure's length, and in walk.changed an event that earns a signature label
        // here.
        const bool breakerDue = walk.TakeEvents(measure);
        const std::shared_ptr<ChuniChartEventBeatChange>& labelEvent = walk.changed;
        const int64_t length = walk.length;

        // A measure is drawn once its end reaches the first visible tick, so the one crossing the
        // bottom edge still gets its line and beats.
        if (start + length >= first) {
            const double y = layout.TickToY(static_cast<double>(start));
            g.Line(layout.sideLeft, y, right, y, measurePen);
            if (measure == 0) {
                measure0Drawn = true;
                measure0Y = y;
            }
            // With no lead-in measure and the click sound on, the band between the lines of
            // measures 0 and 1 is shaded at a quarter opacity. The brush's opacity is restored
            // afterwards because other measure lines share it.
            if (measure == 1 && measure0Drawn && !chart.header.leadInMeasure && chart.header.clickSound) {
                const float previous = r.measure.Opacity();
                r.measure.SetOpacity(0.25f);
                g.FillRect(left, y, right, measure0Y, r.measure.Brush());
                g.FillRect(layout.sideLeft, y, layout.sideRight, measure0Y, r.measure.Brush());
                r.measure.SetOpacity(previous);
            }
            // Numbers of measures shorter than a pixel would only pile up on one another.
            if (static_cast<double>(length) * pixelsPerTick >= 1.0 &&
                g.Meets(left - 68, y - 16, left - 4, y - 4)) {
                // Right-aligned in a 64-DIP box ending 4 DIPs left of the lanes; numbers count
                // from 1.
                DrawLabel(false, r.text.Colour().rgba(), left - 68, y - 16, 64, true,
                          Utf8ToWide(FormatInt(measure + 1)));
            }
            if (breakerDue) {
                // The breaker mark is a 64 by 4 DIP bar sitting on the measure line.
                g.FillRect(left - 64, y - 4, left, y, r.text.Brush());
            }
            if (labelEvent) {
                // The hover box covers the signature label, which sits left of the measure number.
                if (hover && hoverHit.object == labelEvent) {
                    g.FillRect(left - 82, y - 20, left - 32, y, r.hover.Brush());
                }
                if (g.Meets(left - 100, y - 16, left - 36, y - 4)) {
                    DrawLabel(false, r.accent.Colour().rgba(), left - 100, y - 16, 64, true,
                              Utf8ToWide(FormatInt(walk.numerator) + "/" + FormatInt(walk.denominator)));
                }
            }
            // Beat lines inside the measure at k x 1920 / denominator (the product divided, so a beat of
            // 7/8 or 5/7 lands on the tick the timing gives it), only those in view and at least a pixel
            // apart. Without a whole tick between beats there are none.
            const int64_t d = walk.denominator;
            if (d <= 1920 && 1920.0 / static_cast<double>(d) * pixelsPerTick >= 1.0) {
                // The last beat at or before the first visible tick; first - start <= length keeps the
                // product small.
                int64_t k = std::max<int64_t>(1, std::max<int64_t>(first - start, 0) * d / 1920);
                for (; k * 1920 / d < length; ++k) {
                    const int64_t tick = start + k * 1920 / d;
                    if (tick > last) {
                        break;
                    }
                    const double by = layout.TickToY(static_cast<double>(tick));
                    g.Line(left, by, right, by, beatPen);
                    g.Line(layout.sideLeft, by, layout.sideRight, by, beatPen);
                }
            }
        }
        // The walk ends after the first measure that starts above the last visible tick.
        if (start > last) {
            break;
        }
        start += length;
        ++measure;
        // Skip whole measures that end below the view, up to the next event.
        if (start + length < first) {
            // (first - start - 1) / length measures from here end wholly below the view. With
            // length 1920, start 1920 and first 10000 that is 4, which moves start to 9600, whose
            // measure reaches the view. SkippableMeasures may allow fewer, so the jump never
            // passes an event.
            const int64_t skip = walk.SkippableMeasures(measure, (first - start - 1) / length);
            if (skip > 0) {
                start += skip * length;
                measure += skip;
            }
        }
    }

    // 5. Cursor line.
    const int64_t cursor = viewState_->playing ? viewState_->playbackTick : viewState_->cursorTick;
    if (layout.TickVisible(cursor)) {
        const double y = layout.TickToY(static_cast<double>(cursor));
        g.Line(layout.sideLeft, y, right, y, r.cursor.Pen(1.0));
    }
}

void CChartRenderer::DrawBookmarks(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    QPainter& p = *painter_;
    GuardedPainter g(p, viewState_->width, viewState_->height);
    const double left = layout.laneLeft;
    // The contrast of a caption against the flag's colour is measured as a WCAG ratio, (lighter +
    // 0.05) / (darker + 0.05).
    const float black = WcagRelativeLuminance(0x000000);
    const float white = WcagRelativeLuminance(0xFFFFFF);
    auto contrast = [](float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); };
    for (const auto& bookmark : Chart()->bookmarks) {
        if (!layout.TickVisible(bookmark.tick)) {
            continue;
        }
        const double y = layout.TickToY(bookmark.tick);
        g.Line(left - 20, y, left, y, r.text.Pen(1.0));
        const QPolygonF flag({QPointF(left - 80, y - 8), QPointF(left - 28, y - 8), QPointF(left - 20, y),
                              QPointF(left - 28, y + 8), QPointF(left - 80, y + 8)});
        const QColor colour(bookmark.colour[0], bookmark.colour[1], bookmark.colour[2]);
        g.FillPolygon(flag, QBrush(colour));
        g.StrokePolygon(flag, r.text.Pen(1.0));
        // Packed with red in the low byte, the order WcagRelativeLuminance reads.
        const uint32_t packed = static_cast<uint32_t>(bookmark.colour[0]) |
                                (static_cast<uint32_t>(bookmark.colour[1]) << 8) |
                                (static_cast<uint32_t>(bookmark.colour[2]) << 16);
        const float l = WcagRelativeLuminance(packed);
        // The light label is used when white contrasts more than black. Pure red has luminance
        // 0.2126, which gives 4.0 against white and 5.25 against black, so its caption is dark.
        const bool light = contrast(l, white) > contrast(l, black);
        const QRectF box(left - 78, y - 8, 48, 16);
        p.save();
        // The caption is clipped to the 48 by 16 box inside the flag, so a long caption is cut
        // short rather than spilling over the lanes.
        p.setClipRect(box);
        p.setFont(r.captionFont);
        p.setPen((light ? r.lightLabel : r.darkLabel).Colour());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QString::fromStdU16String(bookmark.caption));
        p.restore();
    }
}

void CChartRenderer::DrawEventColumns(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    QPainter& p = *painter_;
    GuardedPainter g(p, viewState_->width, viewState_->height);
    const ChuniChart& chart = *Chart();
    const double right = layout.laneRight;
    p.setFont(r.labelFont);
    auto label = [&](double x, double y, const RendererBrush& brush, const std::string& text) {
        DrawLabel(false, brush.Colour().rgba(), x, y - 16, 46, true, Utf8ToWide(text));
    };
    // Three columns sit right of the lanes: tempo at 0..50, timeline speed at 50..100 and note
    // speed at 100..150 DIPs. Each event's line runs from the lane edge to the outer edge of its
    // own column.
    for (const auto& e : chart.noteSpeedEvents) {
        if (!e || !layout.TickVisible(e->tick)) {
            continue;
        }
        const double y = layout.TickToY(e->tick);
        if (HoverOn(e)) {
            g.FillRect(right + 100, y - 20, right + 150, y, r.hover.Brush());
        }
        std::string text = "x";
        text += LabelNumber(e->speed, 3);
        label(right + 100, y, r.text, text);
        g.Line(right, y, right + 150, y, r.text.Pen(1.0));
    }
    const int32_t timeline = CurrentTimeline();
    // Only the events of the timeline currently shown are drawn.
    for (const auto& e : chart.timelineEvents) {
        if (!e || e->timeline != timeline || !layout.TickVisible(e->tick)) {
            continue;
        }
        const double y = layout.TickToY(e->tick);
        if (HoverOn(e)) {
            g.FillRect(right + 50, y - 20, right + 100, y, r.hover.Brush());
        }
        label(right + 50, y, r.timeline, LabelNumber(e->speed, 3));
        g.Line(right, y, right + 100, y, r.timeline.Pen(1.0));
    }
    for (const auto& e : chart.bpmEvents) {
        if (!e || !layout.TickVisible(e->tick)) {
            continue;
        }
        const double y = layout.TickToY(e->tick);
        if (HoverOn(e)) {
            g.FillRect(right, y - 20, right + 50, y, r.hover.Brush());
        }
        label(right, y, r.bpm, LabelNumber(e->bpm, 2));
        g.Line(right, y, right + 50, y, r.bpm.Pen(1.0));
    }

    // Reference-image handles.
    const bool hover = ToolShowsHover() && hoverHit.hit;
    for (const auto& e : chart.referenceImages) {
        if (!e) {
            continue;
        }
        // The tick is widened before the length is added, so the end of the image's span cannot
        // overflow.
        const int64_t end = static_cast<int64_t>(e->tick) + e->length;
        if (end < layout.firstTick || e->tick > layout.lastTick) {
            continue;
        }
        const double yB = layout.TickToY(e->tick);
        const double yT = layout.TickToY(static_cast<double>(end));
        const bool hovered = hover && hoverHit.object == e;
        auto handle = [&](double l, double t, double rr, double b, bool lit) {
            g.FillRect(l, t, rr, b, r.darkLabel.Brush());
            if (lit) {
                g.FillRect(l, t, rr, b, r.hover.Brush());
            }
            g.StrokeRect(l, t, rr, b, r.strongGrid.Pen(1.0));
        };
        // A 10-DIP handle 10 DIPs below the top end, lit when the hover hit is an edge in the
        // upper half (relativeY below 0.5).
        handle(right + 10, yT + 10, right + 20, yT + 20,
               hovered && hoverHit.kind == CHART_HIT_REFERENCE_IMAGE_EDGE && hoverHit.relativeY < 0.5f);
        // The middle handle appears only when the span is more than 60 DIPs, and gets a grip line
        // when it is more than 80. For a span of 200 the handle runs 30..170, and the grip is
        // min(120, 60) = 60 long starting at 70, so it is centred.
        if (yB - yT > 60) {
            const double handleTop = yT + 30;
            const double handleBottom = yB - 30;
            handle(right + 10, handleTop, right + 20, handleBottom,
                   hovered && hoverHit.kind == CHART_HIT_REFERENCE_IMAGE);
            if (yB - yT > 80) {
                const double height = handleBottom - handleTop;
                const double grip = std::min(height - 20, 60.0);
                const double gripTop = handleTop + (height - grip) / 2;
                g.Line(right + 15, gripTop, right + 15, gripTop + grip, r.strongGrid.Pen(1.0));
            }
        }
        // The lower edge handle sits 10 DIPs above the start end and lights for edge hits with
        // relativeY at or above 0.5.
        handle(right + 10, yB - 20, right + 20, yB - 10,
               hovered && hoverHit.kind == CHART_HIT_REFERENCE_IMAGE_EDGE && hoverHit.relativeY >= 0.5f);
    }
}

void CChartRenderer::DrawRangeSelection(const ChartViewLayout& layout) {
    const CTovalundViewState& s = *viewState_;
    if (!s.rangeVisible) {
        return;
    }
    GuardedPainter g(*painter_, s.width, s.height);
    const int32_t laneLow = std::min(s.rangeLaneA, s.rangeLaneB);
    const int32_t laneHigh = std::max(s.rangeLaneA, s.rangeLaneB);
    const double x0 = ChartViewLayout::Trunc(layout.LaneToXd(laneLow));
    // The lane range includes both ends, so the right edge is the boundary after laneHigh: lanes
    // 3..5 span from boundary 3 to boundary 6. The edges are truncated to whole pixels.
    const double x1 = ChartViewLayout::Trunc(layout.LaneToXd(static_cast<double>(laneHigh) + 1.0));
    g.StrokeRect(x0, layout.TickToY(s.rangeTickB), x1, layout.TickToY(s.rangeTickA),
                 resources_->rangeDashPen);
}

void CChartRenderer::DrawRubberBand(const ChartViewLayout& layout) {
    const CTovalundViewState& s = *viewState_;
    if (!s.bandVisible) {
        return;
    }
    GuardedPainter g(*painter_, s.width, s.height);
    // Band lanes are already boundaries, so unlike the range selection no lane is added on the
    // right.
    const double x0 = ChartViewLayout::Trunc(layout.LaneToXd(std::min(s.bandStartLane, s.bandEndLane)));
    const double x1 = ChartViewLayout::Trunc(layout.LaneToXd(std::max(s.bandStartLane, s.bandEndLane)));
    const double y0 = layout.TickToY(s.bandEndTick);
    const double y1 = layout.TickToY(s.bandStartTick);
    g.FillRect(x0, y0, x1, y1, resources_->selectionFill.Brush());
    g.StrokeRect(x0, y0, x1, y1, resources_->selection.Pen(1.0));
}

void CChartRenderer::DrawSelection(const ChartViewLayout& layout) {
    const CTovalundViewState& s = *viewState_;
    if (s.selection.empty()) {
        return;
    }
    ChartRendererResources& r = *resources_;
    GuardedPainter g(*painter_, s.width, s.height);
    // 64-bit frame: the rectangles of objects far off screen reach the ends of the int32 range.
    int64_t left = std::numeric_limits<int64_t>::max();
    int64_t top = std::numeric_limits<int64_t>::max();
    int64_t right = std::numeric_limits<int64_t>::min();
    int64_t bottom = std::numeric_limits<int64_t>::min();
    // Every non-empty rectangle widens the overall frame, including those of objects off screen.
    // Only rectangles wholly inside the view get their own rounded box, grown 2 DIPs on every
    // side.
    for (const auto& object : s.selection) {
        const ChartRect rect = GetObjectRect(object, &layout, true);
        if (rect.IsEmpty()) {
            continue;
        }
        left = std::min<int64_t>(left, rect.left);
        top = std::min<int64_t>(top, rect.top);
        right = std::max<int64_t>(right, rect.right);
        bottom = std::max<int64_t>(bottom, rect.bottom);
        if (rect.left >= 0 && rect.top >= 0 && rect.right <= s.width && rect.bottom <= s.height) {
            g.FillRoundedRect(rect.left - 2.0, rect.top - 2.0, rect.right + 2.0, rect.bottom + 2.0, 3.0,
                              r.selectionFill.Brush());
            g.StrokeRoundedRect(rect.left - 2.0, rect.top - 2.0, rect.right + 2.0, rect.bottom + 2.0, 3.0,
                                r.selection.Pen(1.0));
        }
    }
    // Left still above right means no selected object had a rectangle, so no frame is drawn.
    if (left > right) {
        return;
    }
    // A 3-wide dark stroke under a 1-wide light one keeps the frame visible on both dark and light
    // ground.
    g.StrokeRect(left, top, right, bottom, r.darkLabel.Pen(3.0));
    g.StrokeRect(left, top, right, bottom, r.lightLabel.Pen(1.0));
    const bool moving = s.currentActionType == MouseActionType::MoveSelection2;
    // The square handles at the middle of the frame's top and bottom are hidden while the
    // selection is being moved.
    if (!moving) {
        const int64_t cx = (left + right) / 2;
        for (const int64_t y : {top, bottom}) {
            g.StrokeRect(cx - 4.0, y - 4.0, cx + 4.0, y + 4.0, r.darkLabel.Pen(3.0));
            g.FillRect(cx - 4.0, y - 4.0, cx + 4.0, y + 4.0, r.lightLabel.Brush());
        }
    }
}

void CChartRenderer::DrawPenPreview(const ChartViewLayout& layout) {
    const CTovalundViewState& s = *viewState_;
    if (!s.penPreviewVisible || s.playing) {
        return;
    }
    GuardedPainter g(*painter_, s.width, s.height);
    RendererBrush& text = resources_->text;
    const double y = layout.TickToY(s.penPreviewTick);
    // The text brush is shared, so its opacity is set to half for the 6-DIP bar and put back to
    // full afterwards. The bar sits 1 DIP inside the lanes on each side.
    text.SetOpacity(0.5f);
    g.FillRoundedRect(layout.LaneToX(s.penPreviewLane) + 1.0, y - 3,
                      layout.LaneToX(static_cast<double>(s.penPreviewLane) + s.penPreviewWidth) - 1.0, y + 3,
                      2.0, text.Brush());
    text.SetOpacity(1.0f);
}

void CChartRenderer::DrawScrollBar(const ChartViewLayout& layout) {
    ChartRendererResources& r = *resources_;
    QPainter& p = *painter_;
    GuardedPainter g(p, viewState_->width, viewState_->height);
    const ChartScrollBarGeometry geometry = GetScrollBarGeometry(layout);
    auto fill = [&](const ChartRect& rect, const QBrush& brush) {
        g.FillRect(rect.left, rect.top, rect.right, rect.bottom, brush);
    };
    int64_t trackLeft = geometry.track.left;
    const int32_t kind = hoverHit.kind;
    // While the pointer is over any part of the scroll bar (the hit kinds from strip to
    // line-down), the full bar is drawn. Otherwise only a 2-DIP line right of the thumb's centre
    // is drawn, and the cursor mark starts 5 DIPs further in.
    if (kind >= CHART_HIT_SCROLL_STRIP && kind <= CHART_HIT_SCROLL_LINE_DOWN) {
        fill(geometry.strip, r.scrollColumn.Brush());
        auto arrowBox = [&](const ChartRect& box, bool hovered, bool up) {
            fill(box, (hovered ? r.arrowBoxHovered : r.arrowBox).Brush());
            const double cx = (static_cast<double>(box.left) + box.right) / 2.0;
            const double cy = (static_cast<double>(box.top) + box.bottom) / 2.0;
            const double d = up ? 3.0 : -3.0;
            g.FillPolygon(QPolygonF({QPointF(cx, cy - d), QPointF(cx - 5, cy + d), QPointF(cx + 5, cy + d)}),
                          (hovered ? r.arrowHovered : r.arrow).Brush());
        };
        arrowBox(geometry.upButton, kind == CHART_HIT_SCROLL_LINE_UP, true);
        arrowBox(geometry.downButton, kind == CHART_HIT_SCROLL_LINE_DOWN, false);
        fill(geometry.track, r.scrollColumn.Brush());
        // The thumb is drawn only on a track taller than 20 DIPs.
        if (static_cast<int64_t>(geometry.track.bottom) - geometry.track.top > 20) {
            const ChartRect& t = geometry.thumb;
            g.FillRoundedRect(t.left, t.top, t.right, t.bottom, 2.0, r.thumb.Brush());
        }
    } else {
        const ChartRect& t = geometry.thumb;
        const int64_t c = (static_cast<int64_t>(t.left) + t.right) / 2;
        g.FillRect(c + 2.0, t.top, c + 4.0, t.bottom, r.thumb.Brush());
        trackLeft += 5;
    }

    // Finding markers and the cursor mark: ticks mapped onto the track in 64-bit integer arithmetic.
    const int64_t trackTop = geometry.track.top;
    const int64_t trackBottom = geometry.track.bottom;
    const int64_t trackRight = geometry.track.right;
    const int64_t range = std::max<int64_t>(geometry.range, 1);
    // The track starts margin ticks before tick 0, and ticks rise from the track's bottom; the
    // product comes before the division so no precision is lost. With a track from 100 to 500,
    // range 10000, margin 0 and tick 2500, y = 500 - 400 * 2500 / 10000 = 400.
    const int64_t margin = ZoomBottomMargin(AttachedZoomLevel());
    auto mapTick = [&](int64_t tick) {
        return trackBottom - ((trackBottom - trackTop) * (margin + tick)) / range;
    };
    const ChuniChart& chart = *Chart();
    // Each finding is marked by a 5 by 8 DIP box at the track's right edge.
    for (const auto& finding : document_->findings) {
        const int64_t y = mapTick(chart.GetObjectTick(finding.object));
        g.FillRect(static_cast<double>(trackRight - 5), y - 4.0, static_cast<double>(trackRight), y + 4.0,
                   r.finding.Brush());
    }
    // The mark follows the edit cursor even during playback.
    const int64_t y = mapTick(viewState_->cursorTick);
    g.FillRect(static_cast<double>(trackLeft), y - 1.0, static_cast<double>(trackRight), y + 1.0,
               r.text.Brush());
}
