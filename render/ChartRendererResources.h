#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QGradientStops>
#include <QHash>
#include <QPen>
#include <QStaticText>
#include <QString>

#include <array>

// A solid brush with an opacity of its own. Dimming sets the opacity on the one shared brush, and every
// later use of it sees that opacity until it is set again.
class RendererBrush {
public:
    RendererBrush() = default;
    RendererBrush(int red, int green, int blue, int alpha = 255);

    void SetOpacity(float opacity);
    float Opacity() const { return opacity_; }
    // The colour with the opacity applied.
    const QColor& Colour() const { return effective_; }
    const QBrush& Brush() const { return brush_; }
    // A solid pen of this colour; `width` in DIPs.
    QPen Pen(qreal width) const;

private:
    QColor base_;
    float opacity_ = 1.0f;
    QColor effective_;
    QBrush brush_;
};

// A vertical linear gradient over a unit length whose placement is given per use: stop 0.0 lies at `y0`
// and 1.0 at `y1`; beyond them the end colours continue (clamped).
class RendererGradient {
public:
    RendererGradient() = default;
    explicit RendererGradient(const QGradientStops& stops);

    void SetOpacity(float opacity);
    float Opacity() const { return opacity_; }
    QBrush Make(qreal y0, qreal y1) const;

private:
    QGradientStops base_;
    QGradientStops effective_;
    float opacity_ = 1.0f;
};

// The drawing resources of a chart renderer: created once and kept for the renderer's life. Floating
// objects draw with them too.
struct ChartRendererResources {
    QFont labelFont;     // measure numbers, time signatures, event and direction labels
    QFont labelBoldFont; // direction labels
    QFont captionFont;   // bookmark captions

    RendererBrush text{204, 204, 204};
    RendererBrush measure{153, 153, 153};
    RendererBrush strongGrid{85, 85, 85};
    RendererBrush weakGrid{34, 34, 34};
    RendererBrush cursor{255, 0, 0};
    RendererBrush range{255, 255, 255};
    RendererBrush selection{63, 128, 204};
    RendererBrush selectionFill{63, 128, 204, 86};
    RendererBrush finding{223, 98, 98};
    RendererBrush accent{255, 170, 85};
    RendererBrush bpm{34, 238, 34};
    RendererBrush timeline{255, 102, 102};
    RendererBrush tap{204, 0, 0};
    RendererBrush exTap{204, 204, 0};
    RendererBrush flick{119, 119, 136};
    RendererBrush flickCentre{0, 238, 238};
    RendererBrush damage{0, 0, 119};
    RendererBrush slideHead{0, 51, 238};
    RendererBrush slideCentre{0, 238, 255};
    RendererBrush curvePoint{0, 238, 255};
    RendererBrush holdHead{238, 119, 0};
    RendererBrush bar{238, 238, 238};
    RendererBrush judgementArea{255, 170, 85, 128};
    RendererBrush airUp{0, 255, 0};
    RendererBrush airDown{255, 0, 255};
    RendererBrush airOutline{255, 255, 255};
    RendererBrush airStep{255, 0, 255};
    RendererBrush crushHead{94, 0, 255};
    RendererBrush crushDefault{255, 0, 187};
    RendererBrush crushBegin{255, 87, 171};
    RendererBrush airHoldBar{0, 255, 0};
    RendererBrush airSlideBody{0, 255, 0, 64};
    RendererBrush airSlideCentre{0, 238, 255};
    std::array<RendererBrush, 15> crushColours; // CrushColour 1..15
    RendererBrush lightLabel{255, 255, 255};
    RendererBrush darkLabel{0, 0, 0};
    RendererBrush hover{255, 255, 255, 64};
    RendererBrush scrollColumn{46, 46, 46};
    RendererBrush thumb{153, 153, 153};
    RendererBrush arrow{153, 153, 153};
    RendererBrush arrowHovered{31, 31, 31};
    RendererBrush arrowBox{46, 46, 46};
    RendererBrush arrowBoxHovered{153, 153, 153};

    RendererGradient slideBody;
    RendererGradient holdBody;

    // The range-selection outline: the range brush, width 1, dashes of 4 on and 4 off.
    QPen rangeDashPen;

    // Laid-out label texts of the label font and of its bold face, kept from frame to frame.
    QHash<QString, QStaticText> labelTexts;
    QHash<QString, QStaticText> boldLabelTexts;
    static constexpr qsizetype kMaxCachedTexts = 1024;

    ChartRendererResources();
};
