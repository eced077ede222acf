// The dark style's controls with parts: headers, sliders, tab controls, scroll bars and expand boxes.

#include "app/DarkGlyphs.h"
#include "app/DarkPainting.h"
#include "app/DarkStyleGeometry.h"
#include "app/TovalundVisualManagerDarkMode.h"

#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
using dark::Fill;
using dark::Rings;

using dark::IsPaneTabBar;

// A header section's text: data (a column's name may be a file's or a song's), drawn as it is.
void DrawLineText(QPainter& p, const QRectF& r, const QString& text, uint32_t color) {
    // The pen is changed inside save/restore so the caller's painter keeps its own pen.
    p.save();
    p.setPen(DarkQColor(color));
    dark::DrawDataLine(p, r, Qt::AlignLeft, text);
    p.restore();
}
} // namespace

// A section counts as hot when the pointer is over it, or when the widget's kHotSectionProperty
// holds this section's index. A missing property (an invalid QVariant) leaves only the state bit.
// A disabled header is never drawn hot.
void TovalundVisualManagerDarkMode::DrawHeader(const QStyleOption& o, QPainter& p,
                                               const QWidget* widget) const {
    const QRectF r(o.rect);
    const qreal px = dark::Px(p);
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(&o);
    bool hot = (o.state & State_MouseOver) != 0;
    if (header != nullptr && widget != nullptr) {
        const QVariant section = widget->property(kHotSectionProperty);
        hot = hot || (section.isValid() && section.toInt() == header->section);
    }
    hot = hot && (o.state & State_Enabled) != 0;
    Fill(p, r, hot ? DarkColorFaceHot : DarkColorBack);
    // The item's bottom line and right divider.
    Fill(p, QRectF(r.left(), r.bottom() - px, r.width(), px), DarkColorEdge);
    Fill(p, QRectF(r.right() - px, r.top(), px, r.height()), DarkColorEdge);
    // Without a header option, only the background and the two lines are drawn.
    if (header == nullptr) {
        return;
    }
    QRectF text = r.adjusted(2, 0, -2, 0);
    // The sort arrow takes a g-wide slot at the right end of the text area, which is inset 2 px,
    // and the text ends 2 px before the arrow.
    if (header->sortIndicator != QStyleOptionHeader::None) {
        const qreal g = MenuGlyphSize(widget);
        const QRectF arrow(text.right() - g, r.top(), g, r.height());
        DrawMenuGlyph(p,
                      header->sortIndicator == QStyleOptionHeader::SortUp ? MenuGlyph::ArrowUp
                                                                          : MenuGlyph::ArrowDown,
                      arrow, g, GlyphTint(true));
        text.setRight(arrow.left() - 2);
    }
    DrawLineText(p, text, header->text,
                 (o.state & State_Enabled) != 0 ? DarkColorText : DarkColorTextDisabled);
}

void TovalundVisualManagerDarkMode::DrawSlider(const QStyleOptionSlider& o, QPainter& p,
                                               const QWidget* widget) const {
    const bool horizontal = o.orientation == Qt::Horizontal;
    const QRectF channel(subControlRect(CC_Slider, &o, SC_SliderGroove, widget));
    const QRectF thumb(subControlRect(CC_Slider, &o, SC_SliderHandle, widget));
    const qreal px = dark::Px(p);
    if ((o.subControls & SC_SliderGroove) != 0) {
        Fill(p, channel, DarkColorFace);
        Rings(p, channel, 1, DarkColorEdge, DarkColorEdge);
    }
    if ((o.subControls & SC_SliderTickmarks) != 0 && o.tickPosition != QSlider::NoTicks &&
        o.maximum > o.minimum) {
        // Marks are spaced by tickInterval, or by pageStep when no interval is set, and the
        // spacing is at least 1. For example, a range of 0 to 100 with interval 10 gives 100 / 10
        // + 1 = 11 marks.
        const int64_t interval = o.tickInterval > 0 ? o.tickInterval : std::max(o.pageStep, 1);
        // The range in 64 bits: a slider over the whole int range would overflow an int.
        int64_t n = (int64_t{o.maximum} - o.minimum) / interval + 1;
        const qreal length = horizontal ? thumb.width() : thumb.height();
        const qreal depth = horizontal ? thumb.height() : thumb.width();
        // Marks run from a quarter of the thumb's length inside each end of the channel, so the
        // first and last marks line up with the thumb's centre at its extremes.
        const qreal start = (horizontal ? channel.left() : channel.top()) + length / 4;
        const qreal end = (horizontal ? channel.right() : channel.bottom()) - length / 4;
        const qreal span = end - start;
        // At most one mark per device pixel of the span (and the two ends): more would only draw the same
        // pixels again, up to billions of times for a slider over the whole int range.
        const qreal pixels = std::clamp(std::floor(span / px), qreal{0}, qreal{1 << 24});
        // n is capped at the pixel count plus one, but the cap never falls below 2. A
        // 50-device-pixel span allows at most 51 marks, even if the range asks for 1001. If the
        // range gives n = 1 (interval larger than the range), the n >= 2 test skips drawing, which
        // also avoids dividing by zero.
        n = std::min(n, std::max<int64_t>(2, static_cast<int64_t>(pixels) + 1));
        if (n >= 2) {
            const QRectF area(o.rect);
            for (int side = 0; side < 2; ++side) {
                const bool after = side == 0; // below or right of the channel
                if ((after && (o.tickPosition & QSlider::TicksBelow) == 0) ||
                    (!after && (o.tickPosition & QSlider::TicksAbove) == 0)) {
                    continue;
                }
                // Marks below or right of the channel start half a thumb depth past it. Marks
                // above or left end there, and each mark is 3 px long. The start is clamped so
                // marks stay inside the slider's rect.
                qreal from = after ? (horizontal ? channel.bottom() : channel.right()) + depth / 2
                                   : (horizontal ? channel.top() : channel.left()) - depth / 2 - 3;
                const qreal lo = horizontal ? area.top() : area.left();
                const qreal hi = (horizontal ? area.bottom() : area.right()) - 3;
                from = std::clamp(from, lo, std::max(lo, hi));
                for (int64_t i = 0; i < n; ++i) {
                    const qreal at =
                        std::floor(start + static_cast<qreal>(i) * span / static_cast<qreal>(n - 1));
                    const QRectF mark = horizontal ? QRectF(at, from, px, 3) : QRectF(from, at, 3, px);
                    Fill(p, mark, DarkColorFocus);
                }
            }
        }
    }
    if ((o.subControls & SC_SliderHandle) != 0) {
        QRectF t = thumb;
        // The thumb is narrowed along the slider's axis by an eighth of its width at each end. For
        // example, a 16 px wide thumb loses 2 px on each side.
        const qreal cut = std::floor(t.width() / 8);
        if (horizontal) {
            t.adjust(cut, 0, -cut, 0);
        } else {
            t.adjust(0, cut, 0, -cut);
        }
        Fill(p, t, DarkColorFaceHot);
        Rings(p, t, 1, DarkColorFocus, DarkColorFocus);
    }
}

void TovalundVisualManagerDarkMode::DrawTabShape(const QStyleOptionTab& o, QPainter& p,
                                                 const QWidget* widget) const {
    const bool selected = (o.state & State_Selected) != 0;
    const bool hot = (o.state & State_MouseOver) != 0 && (o.state & State_Enabled) != 0;
    const QRectF r(o.rect);
    const qreal px = dark::Px(p);
    const qreal u = dark::Unit(p);
    // Pane tabs are flat: edge colour for the active one, background for the others, and no
    // border.
    if (IsPaneTabBar(widget)) {
        // Tabs of docked panes: the active one on the edge colour.
        Fill(p, r, selected ? DarkColorEdge : DarkColorBack);
        return;
    }
    const bool north = o.shape == QTabBar::RoundedNorth || o.shape == QTabBar::TriangularNorth;
    if (!north) {
        Fill(p, r, selected || !hot ? DarkColorBack : DarkColorFace);
        // South, west and east tabs all share one flat shape with a ring u (dark::Unit) thick.
        dark::Ring(p, r, u, DarkColorEdge);
        return;
    }
    if (selected) {
        // Wider than the others and taller (they sit two pixels lower); it opens into the body below.
        const QRectF t = r.adjusted(-2 * px, 0, 2 * px, 0);
        Fill(p, t, DarkColorBack);
        dark::Ring(p, t, u, DarkColorEdge);
        // The strip, 2u tall, covers the ring's bottom line and the body's top border under it,
        // opening the tab into the body.
        Fill(p, QRectF(t.left() + u, t.bottom() - u, t.width() - 2 * u, 2 * u), DarkColorBack);
    } else {
        // The body's border runs along the bottom, under the tab.
        Fill(p, r.adjusted(0, 2 * px, 0, -u), hot ? DarkColorFace : DarkColorBack);
    }
    // The focus ring is inset 3 px and appears only after keyboard use.
    if ((o.state & State_HasFocus) != 0 && (o.state & State_KeyboardFocusChange) != 0) {
        Rings(p, r.adjusted(3, 3, -3, -3), 1, DarkColorFocus, DarkColorFocus);
    }
}

void TovalundVisualManagerDarkMode::DrawTabLabel(const QStyleOptionTab& o, QPainter& p,
                                                 const QWidget* widget) const {
    const bool selected = (o.state & State_Selected) != 0;
    const bool hot = (o.state & State_MouseOver) != 0;
    const bool enabled = (o.state & State_Enabled) != 0;
    // A hover brightens the text only on page tabs. Disabled text overrides both the selected and
    // the hover colours.
    uint32_t color = selected || (hot && !IsPaneTabBar(widget)) ? DarkColorTextBright : DarkColorTextInactive;
    if (!enabled) {
        color = DarkColorTextDisabled;
    }
    QRectF r(o.rect);
    if (!selected && !IsPaneTabBar(widget)) {
        // Unselected page tabs shift down 2 device pixels, matching the lower shape DrawTabShape
        // gives them. Pane tabs do not shift.
        r.translate(0, 2 * dark::Px(p));
    }
    r.adjust(6, 3, -6, -3);
    if (!o.icon.isNull()) {
        const QPixmap pixmap = o.icon.pixmap(o.iconSize, p.device()->devicePixelRatio(),
                                             enabled ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(QPointF(r.left(), r.center().y() - o.iconSize.height() / 2.0), pixmap);
        r.setLeft(r.left() + o.iconSize.width() + 4);
    }
    if (!o.rightButtonSize.isEmpty()) {
        // Room for a close or right-side button is taken off the right before the text is drawn.
        r.setRight(r.right() - o.rightButtonSize.width());
    }
    p.save();
    p.setPen(DarkQColor(color));
    if (IsPaneTabBar(widget)) {
        // A docked pane's tab shows the pane's title, drawn as its caption draws it: as it is.
        dark::DrawDataLine(p, r, Qt::AlignLeft, o.text);
    } else {
        // A page's caption with its access letter, underlined once the keyboard is in use.
        p.drawText(
            r,
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine |
                ((o.state & State_KeyboardFocusChange) != 0 ? Qt::TextShowMnemonic : Qt::TextHideMnemonic),
            o.text);
    }
    p.restore();
}

void TovalundVisualManagerDarkMode::DrawTabBody(const QStyleOption& o, QPainter& p, const QWidget*) const {
    const QRectF r(o.rect);
    Fill(p, r, DarkColorBack);
    // The selected north tab later fills over this ring's top line where it meets the body.
    dark::Ring(p, r, dark::Unit(p), DarkColorEdge);
}

void TovalundVisualManagerDarkMode::DrawScrollBar(const QStyleOptionSlider& o, QPainter& p,
                                                  const QWidget* widget) const {
    const bool enabled = (o.state & State_Enabled) != 0;
    const bool horizontal = o.orientation == Qt::Horizontal;
    Fill(p, o.rect, DarkColorBack);
    const auto part = [&](SubControl control) {
        return QRectF(subControlRect(CC_ScrollBar, &o, control, widget));
    };
    const auto hotOrPressed = [&](SubControl control) {
        return enabled && (o.activeSubControls & control) != 0 &&
               (o.state & (State_MouseOver | State_Sunken)) != 0;
    };
    // The thumb is drawn, inset 2 px, only when there is a range to scroll. A part lights up only
    // when it is enabled, is the active subcontrol and the bar is hovered or pressed.
    if ((o.subControls & SC_ScrollBarSlider) != 0 && o.maximum > o.minimum) {
        const QRectF slider = part(SC_ScrollBarSlider).adjusted(2, 2, -2, -2);
        Fill(p, slider, hotOrPressed(SC_ScrollBarSlider) ? DarkColorFaceHot : DarkColorFace);
    }
    const qreal g = MenuGlyphSize(widget);
    // The arrow direction follows the orientation. Unlit buttons get no fill of their own, only
    // the glyph on the cleared bar.
    for (const auto& [control, glyph] :
         {std::pair{SC_ScrollBarSubLine, horizontal ? MenuGlyph::ArrowLeft : MenuGlyph::ArrowUp},
          std::pair{SC_ScrollBarAddLine, horizontal ? MenuGlyph::ArrowRight : MenuGlyph::ArrowDown}}) {
        if ((o.subControls & control) == 0) {
            continue;
        }
        const QRectF button = part(control);
        if (hotOrPressed(control)) {
            Fill(p, button, DarkColorFaceHot);
        }
        DrawMenuGlyph(p, glyph, button, g, GlyphTint(enabled));
    }
}

// Draws only for items that have children. The side is the floored minimum of 9 + 2u and the
// rect's width and height, centred with the same round-then-floor rule. A horizontal bar is always
// drawn, and the vertical bar only when the item is closed, making a plus or a minus. For u = 1
// this gives an 11 px box.
void TovalundVisualManagerDarkMode::DrawExpandBox(const QStyleOption& o, QPainter& p) const {
    if ((o.state & State_Children) == 0) {
        return;
    }
    const qreal px = dark::Px(p);
    const qreal u = dark::Unit(p);
    const qreal size =
        std::floor(std::min<qreal>({9.0 + 2 * u, qreal(o.rect.width()), qreal(o.rect.height())}));
    const QRectF box(std::floor(o.rect.center().x() + 0.5 - size / 2),
                     std::floor(o.rect.center().y() + 0.5 - size / 2), size, size);
    Rings(p, box, 1, DarkColorText, DarkColorText);
    const QRectF inside = box.adjusted(2 * u, 2 * u, -2 * u, -2 * u);
    const qreal mid = std::floor(box.center().y());
    Fill(p, QRectF(inside.left(), mid, inside.width(), px), DarkColorText);
    if ((o.state & State_Open) == 0) {
        const qreal centre = std::floor(box.center().x());
        Fill(p, QRectF(centre, inside.top(), px, inside.height()), DarkColorText);
    }
}
