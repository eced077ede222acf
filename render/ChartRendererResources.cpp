/*
 * Wraps colours and gradients so their opacity can be changed repeatedly without drift, and builds
 * the renderer's shared fonts, long-note body gradients, crush brushes and dashed range pen.
 * RendererBrush and RendererGradient keep their base colours and rebuild scaled copies on each
 * SetOpacity call; drawing uses the scaled copies. Gradient brushes are made per call for a given
 * vertical span.
 */
#include "render/ChartRendererResources.h"

#include "render/ChartFonts.h"
#include "render/ChartPalette.h"

#include <QLinearGradient>

#include <algorithm>

RendererBrush::RendererBrush(int red, int green, int blue, int alpha) : base_(red, green, blue, alpha) {
    SetOpacity(1.0f);
}

void RendererBrush::SetOpacity(float opacity) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    effective_ = base_;
    // Starts again from the base, so calling SetOpacity(0.5) twice still halves the base alpha
    // once.
    effective_.setAlphaF(base_.alphaF() * opacity_);
    brush_ = QBrush(effective_);
}

QPen RendererBrush::Pen(qreal width) const {
    QPen pen(effective_);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

RendererGradient::RendererGradient(const QGradientStops& stops) : base_(stops) {
    SetOpacity(1.0f);
}

void RendererGradient::SetOpacity(float opacity) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    effective_ = base_;
    for (auto& stop : effective_) {
        stop.second.setAlphaF(stop.second.alphaF() * opacity_);
    }
}

QBrush RendererGradient::Make(qreal y0, qreal y1) const {
    // Equal ends are pushed 1 unit apart so the gradient line never has zero length.
    if (y0 == y1) {
        y1 = y0 + 1.0;
    }
    QLinearGradient gradient(0.0, y0, 0.0, y1);
    gradient.setStops(effective_);
    gradient.setSpread(QGradient::PadSpread);
    return QBrush(gradient);
}

namespace {
template <size_t N>
QGradientStops StopsOf(const std::array<PaletteGradientStop, N>& stops) {
    QGradientStops out;
    for (const auto& s : stops) {
        // Every stop takes the long-body alpha, whatever the palette entry is.
        out.append({s.position, QColor(s.colour.red, s.colour.green, s.colour.blue, kLongBodyAlpha)});
    }
    return out;
}
} // namespace

ChartRendererResources::ChartRendererResources()
    : labelFont(MakeChartFont(ChartFontRole::Gothic, 12, 400)),
      labelBoldFont(MakeChartFont(ChartFontRole::Gothic, 12, 700)),
      captionFont(MakeChartFont(ChartFontRole::UiDefault, 12, 400)), slideBody(StopsOf(kSlideBodyStops)),
      holdBody(StopsOf(kHoldBodyStops)) {
    // Fills one brush for each crush slot from kCrushColours, which must hold at least that many
    // entries.
    for (size_t i = 0; i < crushColours.size(); ++i) {
        const PaletteRgb c = kCrushColours[i];
        crushColours[i] = RendererBrush(c.red, c.green, c.blue);
    }
    // Uses the range brush at its opacity at construction, drawing dashes of 4 separated by gaps
    // of 4 from offset 0.
    rangeDashPen = range.Pen(1.0);
    rangeDashPen.setDashPattern({4.0, 4.0});
    rangeDashPen.setDashOffset(0.0);
    rangeDashPen.setCapStyle(Qt::FlatCap);
    rangeDashPen.setJoinStyle(Qt::MiterJoin);
    rangeDashPen.setMiterLimit(10.0);
}
