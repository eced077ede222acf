// The dark style's simple controls: push buttons, check boxes, radio buttons, group boxes, combo boxes,
// spin boxes, edits and framed statics.

#include "app/DarkGlyphs.h"
#include "app/DarkPainting.h"
#include "app/DarkStyleGeometry.h"
#include "app/TovalundVisualManagerDarkMode.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QStyleOption>
#include <QToolBar>

#include <tuple>

namespace {
using dark::Fill;
using dark::Rings;

// Whether the window shows keyboard cues: focus rings and access-key underlines appear once the keyboard
// has been used in it.
bool Cues(const QStyleOption& o) {
    return (o.state & QStyle::State_KeyboardFocusChange) != 0;
}

// Access letters are underlined only after keyboard use. Otherwise TextHideMnemonic still strips
// the & markers, so they are never drawn as literal text.
int MnemonicFlag(const QStyleOption& o) {
    return Cues(o) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
}

// Draws one line of caption text in the given colour and elides at the right only when the text
// overflows r. Empty text or a rectangle of zero or negative width draws nothing. The pen change
// sits inside save/restore, so callers keep their own painter state.
void DrawText(QPainter& p, const QRectF& r, int flags, const QString& text, uint32_t color) {
    if (text.isEmpty() || r.width() <= 0) {
        return;
    }
    p.save();
    p.setPen(DarkQColor(color));
    const QFontMetricsF fm(p.font());
    QString shown = text;
    // The width test removes every '&' so that a marker does not count toward the width. For
    // example, "&Open" is measured as "Open". elidedText is told TextShowMnemonic so that it
    // measures the same way.
    if (fm.horizontalAdvance(QString(text).remove(QLatin1Char('&'))) > r.width()) {
        shown = fm.elidedText(text, Qt::ElideRight, r.width(), Qt::TextShowMnemonic);
    }
    p.drawText(r, flags | Qt::TextSingleLine, shown);
    p.restore();
}

// Only the direct parent is tested. A combo box inside some other widget that itself sits in a
// tool bar is drawn as an ordinary combo box.
bool InToolBar(const QWidget* widget) {
    return widget != nullptr && qobject_cast<const QToolBar*>(widget->parentWidget()) != nullptr;
}
} // namespace

// Picks one of four states in priority order: disabled (3) beats pushed (2), which beats hot or
// checked (1), and 0 is the plain face. A button that is disabled and pushed therefore draws as
// disabled. The state picks the face here and the text colour below, and pushed and plain share
// DarkColorText.
void TovalundVisualManagerDarkMode::DrawPushButton(const QStyleOptionButton& o, QPainter& p,
                                                   const QWidget* widget) const {
    const bool enabled = (o.state & State_Enabled) != 0;
    const bool pushed = (o.state & State_Sunken) != 0;
    const bool hot = (o.state & State_MouseOver) != 0;
    const bool checked = (o.state & State_On) != 0;
    int state = 0;
    uint32_t face = DarkColorFace;
    if (!enabled) {
        state = 3;
        face = DarkColorBack;
    } else if (pushed) {
        state = 2;
        face = DarkColorBack;
    } else if (hot || checked) {
        state = 1;
        face = DarkColorFaceHot;
    }
    const QRectF r(o.rect);
    Fill(p, r, face);
    if (!enabled) {
        Rings(p, r, 1, DarkColorEdge, DarkColorEdge);
    } else {
        // The two-ring focus-coloured border appears for a focused button only after keyboard use,
        // for the default button always, and for a checkable button while it is held down.
        // pushLike stays false when widget is null or is not a QAbstractButton.
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool pushLike = button != nullptr && button->isCheckable();
        const bool focusShown = (o.state & State_HasFocus) != 0 && Cues(o);
        const bool isDefault = (o.features & QStyleOptionButton::DefaultButton) != 0;
        if (focusShown || isDefault || (pushLike && pushed)) {
            Rings(p, r, 2, DarkColorFocus, DarkColorFocus);
        }
    }
    const uint32_t text = state == 1   ? DarkColorTextBright
                          : state == 3 ? DarkColorTextDisabled
                                       : DarkColorText;

    // The content area has 4 px side margins and 2 px top and bottom margins. A menu arrow takes g
    // px plus a 2 px gap from its right end before any icon or text is placed.
    QRectF content = r.adjusted(4, 2, -4, -2);
    if ((o.features & QStyleOptionButton::HasMenu) != 0) {
        const qreal g = MenuGlyphSize(widget);
        DrawMenuGlyph(p, MenuGlyph::ArrowDown,
                      QRectF(content.right() - g, content.top(), g, content.height()), g, GlyphTint(enabled));
        content.setRight(content.right() - g - 2);
    }
    if (!o.icon.isNull()) {
        const QSize iconSize = o.iconSize;
        const QPixmap pixmap = o.icon.pixmap(iconSize, p.device()->devicePixelRatio(),
                                             enabled ? QIcon::Normal : QIcon::Disabled);
        const qreal textWidth = o.text.isEmpty() ? 0 : QFontMetricsF(p.font()).horizontalAdvance(o.text) + 4;
        // The icon and text are centred as one block. A 16 px icon with 40 px text (44 with the
        // gap) makes a 60 px block that starts 30 px left of centre. A block wider than the
        // content is clamped to the left edge, and the text is then elided.
        const qreal left = content.center().x() - (iconSize.width() + textWidth) / 2;
        p.drawPixmap(QPointF(std::max(left, content.left()), content.center().y() - iconSize.height() / 2.0),
                     pixmap);
        // The text starts 4 px after the icon and is left-aligned, so it follows the icon instead
        // of being centred on its own.
        content.setLeft(std::max(left, content.left()) + iconSize.width() + 4);
        DrawText(p, content, Qt::AlignLeft | Qt::AlignVCenter | MnemonicFlag(o), o.text, text);
        return;
    }
    DrawText(p, content, Qt::AlignCenter | MnemonicFlag(o), o.text, text);
}

// Draws a lone indicator centred in o.rect: a g-by-g box, its ring 2 device pixels outside, a mark
// when on and a bar when partial. Adding 0.5 before floor rounds the centred origin. For example,
// a centre of 10 and g of 13 give floor(4.0) = 4, so the box spans 4 to 17.
void TovalundVisualManagerDarkMode::DrawCheckIndicator(const QStyleOption& o, QPainter& p,
                                                       const QWidget* widget, bool radio) const {
    const qreal g = std::floor(MenuGlyphSize(widget));
    const qreal px = dark::Px(p);
    const QRectF box(std::floor(o.rect.center().x() + 0.5 - g / 2),
                     std::floor(o.rect.center().y() + 0.5 - g / 2), g, g);
    const QRectF ring = box.adjusted(-2 * px, -2 * px, 2 * px, 2 * px);
    Fill(p, ring, DarkColorBack);
    Rings(p, ring, 1, DarkColorFocus, DarkColorFocus);
    if ((o.state & State_On) != 0) {
        DrawMenuGlyph(p, radio ? MenuGlyph::Radio : MenuGlyph::Check, box, g, GlyphTint(true));
    } else if ((o.state & State_NoChange) != 0) {
        // The partial-state bar is inset 2 px from each side and is two device pixels tall,
        // centred on the box's middle line.
        Fill(p, QRectF(box.left() + 2, box.center().y() - px, box.width() - 4, 2 * px), DarkColorText);
    }
}

void TovalundVisualManagerDarkMode::DrawCheckOrRadio(const QStyleOptionButton& o, QPainter& p,
                                                     const QWidget* widget, bool radio) const {
    const bool enabled = (o.state & State_Enabled) != 0;
    // The box, ring and text rectangles come from the same CheckLayout that hit areas use, so
    // painting and clicking agree.
    const dark::CheckGeometry c = dark::CheckLayout(o.rect, widget, o.fontMetrics);
    Fill(p, o.rect, DarkColorBack);
    // The two-ring focus border wraps the whole control, and only when it is enabled, focused and
    // keyboard cues are on.
    if (enabled && (o.state & State_HasFocus) != 0 && Cues(o)) {
        Rings(p, o.rect, 2, DarkColorFocus, DarkColorFocus);
    }
    Rings(p, c.ring, 1, DarkColorFocus, DarkColorFocus);
    // The mark keeps the normal tint also when the control is disabled.
    if ((o.state & State_On) != 0) {
        DrawMenuGlyph(p, radio ? MenuGlyph::Radio : MenuGlyph::Check, c.box, c.box.width(), GlyphTint(true));
    } else if ((o.state & State_NoChange) != 0) {
        const qreal px = dark::Px(p);
        Fill(p, QRectF(c.box.left() + 2, c.box.center().y() - px, c.box.width() - 4, 2 * px), DarkColorText);
    }
    DrawText(p, c.text, Qt::AlignLeft | Qt::AlignVCenter | MnemonicFlag(o), o.text,
             enabled ? DarkColorText : DarkColorTextDisabled);
}

// Each part (frame, label, check box) draws only when its bit in subControls is set. An option
// that is not a group-box option draws nothing. The frame starts half a text line down, so the
// title sits across its top edge. For example, a font height of 16 lowers the frame by 8 px. Flat
// group boxes get no frame.
void TovalundVisualManagerDarkMode::DrawGroupBox(const QStyleOptionComplex& option, QPainter& p,
                                                 const QWidget* widget) const {
    const auto* o = qstyleoption_cast<const QStyleOptionGroupBox*>(&option);
    if (o == nullptr) {
        return;
    }
    const bool enabled = (o->state & State_Enabled) != 0;
    const int h = o->fontMetrics.height() / 2;
    if ((o->subControls & SC_GroupBoxFrame) != 0 && (o->features & QStyleOptionFrame::Flat) == 0) {
        Rings(p, QRectF(o->rect).adjusted(0, h, 0, 0), 1, DarkColorEdge, DarkColorEdge);
    }
    if ((o->subControls & SC_GroupBoxLabel) != 0 && !o->text.isEmpty()) {
        // The qualified call takes the label and check rectangles from QProxyStyle's geometry.
        const QRect label = QProxyStyle::subControlRect(CC_GroupBox, o, SC_GroupBoxLabel, widget);
        // The opaque background cuts the frame behind the text.
        Fill(p, label, DarkColorBack);
        DrawText(p, label, Qt::AlignLeft | Qt::AlignTop | MnemonicFlag(*o), o->text,
                 enabled ? DarkColorText : DarkColorTextDisabled);
    }
    if ((o->subControls & SC_GroupBoxCheckBox) != 0) {
        // The copied option keeps the group box's state, so State_On decides the mark. The
        // indicator is always drawn as a check, never as a radio mark.
        QStyleOption check(*o);
        check.rect = QProxyStyle::subControlRect(CC_GroupBox, o, SC_GroupBoxCheckBox, widget);
        // The opaque fill clears the frame line under the indicator.
        Fill(p, check.rect, DarkColorBack);
        DrawCheckIndicator(check, p, widget, false);
    }
}

void TovalundVisualManagerDarkMode::DrawComboBox(const QStyleOptionComboBox& o, QPainter& p,
                                                 const QWidget* widget) const {
    const bool enabled = (o.state & State_Enabled) != 0;
    const bool hot = (o.state & State_MouseOver) != 0;
    const bool dropped = (o.state & State_On) != 0;
    const bool focus = (o.state & State_HasFocus) != 0;
    const QRectF r(o.rect);
    const QRectF arrow(subControlRect(CC_ComboBox, &o, SC_ComboBoxArrow, widget));
    // A tool-bar combo is a flat field with one edge ring, and only its arrow button changes
    // colour. The button shows the highlight colour under the pointer and the menu background
    // while the list is open. Hover wins over open.
    if (InToolBar(widget)) {
        // The tool bar's combo box: a flat field and a drop button of its own.
        Fill(p, r, DarkColorBack);
        Rings(p, r, 1, DarkColorEdge, DarkColorEdge);
        const qreal px = dark::Px(p);
        const uint32_t button = !enabled  ? DarkColorBack
                                : hot     ? DarkColorHighlight
                                : dropped ? DarkColorMenuBack
                                          : DarkColorBack;
        // The button fill is inset one device pixel at the top, right and bottom so that the
        // field's ring stays visible.
        Fill(p, arrow.adjusted(0, px, -px, -px), button);
        DrawMenuGlyph(p, MenuGlyph::ArrowDownLarge, arrow, MenuGlyphSize(widget), GlyphTint(enabled));
        return;
    }
    uint32_t face = DarkColorFace;
    if (!enabled) {
        face = DarkColorBack;
    } else if (hot || dropped) {
        face = DarkColorFaceHot;
    }
    Fill(p, r, face);
    // The border is two focus-coloured rings while the list is open or the control has focus, if
    // it is enabled. Otherwise it is a single edge-coloured ring.
    const bool strong = enabled && (dropped || focus);
    const uint32_t ring = strong ? DarkColorFocus : DarkColorEdge;
    Rings(p, r, strong ? 2 : 1, ring, ring);
    DrawMenuGlyph(p, MenuGlyph::ArrowDown, arrow, MenuGlyphSize(widget), GlyphTint(enabled));
}

void TovalundVisualManagerDarkMode::DrawComboLabel(const QStyleOptionComboBox& o, QPainter& p,
                                                   const QWidget* widget) const {
    // For an editable combo box nothing is drawn here.
    if (o.editable) {
        return; // the edit shows the text
    }
    const bool enabled = (o.state & State_Enabled) != 0;
    const bool hot = (o.state & (State_MouseOver | State_On)) != 0;
    uint32_t color = DarkColorText;
    if (!enabled) {
        color = DarkColorTextDisabled;
    } else if (hot && !InToolBar(widget)) {
        color = DarkColorTextBright;
    }
    QRectF field(subControlRect(CC_ComboBox, &o, SC_ComboBoxEditField, widget));
    if (!o.currentIcon.isNull()) {
        const QPixmap pixmap = o.currentIcon.pixmap(o.iconSize, p.device()->devicePixelRatio(),
                                                    enabled ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(QPointF(field.left() + 2, field.center().y() - o.iconSize.height() / 2.0), pixmap);
        // The icon sits 2 px in and the text begins 2 px after the new left edge. For example, a
        // 16 px icon ends at 18 and the text starts at 24, leaving a 6 px gap.
        field.setLeft(field.left() + o.iconSize.width() + 6);
    }
    // The current item is data (a name, a folder's path), drawn as it is.
    p.save();
    p.setPen(DarkQColor(color));
    dark::DrawDataLine(p, field.adjusted(2, 0, 0, 0), Qt::AlignLeft, o.currentText);
    p.restore();
}

void TovalundVisualManagerDarkMode::DrawSpinBox(const QStyleOptionSpinBox& o, QPainter& p,
                                                const QWidget* widget) const {
    const bool enabled = (o.state & State_Enabled) != 0;
    // When a widget is given, the background follows the widget's control-colour state (enabled,
    // disabled or read-only). Without a widget, only the option's enabled bit decides.
    const DarkCtlState state = widget != nullptr ? DarkCtlStateOf(widget)
                               : enabled         ? DarkCtlState::Enabled
                                                 : DarkCtlState::Disabled;
    const QRectF r(o.rect);
    Fill(p, r, DarkCtlColorsOf(state).textBackground);
    if (o.frame) {
        Rings(p, r, 2, (o.state & State_HasFocus) != 0 ? DarkColorFocus : DarkColorEdge, DarkColorBack);
    }
    // With NoButtons, painting stops after the field and its frame.
    if (o.buttonSymbols == QAbstractSpinBox::NoButtons) {
        return;
    }
    const QRectF up(subControlRect(CC_SpinBox, &o, SC_SpinBoxUp, widget));
    const QRectF down(subControlRect(CC_SpinBox, &o, SC_SpinBoxDown, widget));
    // Both buttons share one edge ring around their union. Each half is then inset one device
    // pixel and filled by priority: disabled (with its own ring), pressed, hot, then plain. Only
    // the half named in activeSubControls reacts to the pointer.
    const QRectF both = up.united(down);
    Fill(p, both, DarkColorBack);
    Rings(p, both, 1, DarkColorEdge, DarkColorEdge);
    const qreal px = dark::Px(p);
    const qreal g = MenuGlyphSize(widget);
    for (const auto& [half, control, glyph] : {std::tuple{up, SC_SpinBoxUp, MenuGlyph::ArrowUp},
                                               std::tuple{down, SC_SpinBoxDown, MenuGlyph::ArrowDown}}) {
        const QRectF inner = half.adjusted(px, px, -px, -px);
        const bool active = (o.activeSubControls & control) != 0;
        if (!enabled) {
            Fill(p, inner, DarkColorBack);
            Rings(p, inner, 1, DarkColorEdge, DarkColorEdge);
        } else if (active && (o.state & State_Sunken) != 0) {
            Fill(p, inner, DarkColorBack);
        } else if (active && (o.state & State_MouseOver) != 0) {
            Fill(p, inner, DarkColorFaceHot);
        } else {
            Fill(p, inner, DarkColorFace);
        }
        DrawMenuGlyph(p, glyph, inner, g, GlyphTint(enabled));
    }
}

// fill false draws only the frame and leaves the interior to the caller. A frame option with
// lineWidth 0 gets no frame, and any other option is framed. Without a widget, the state comes
// from the option's enabled and read-only bits, so an enabled read-only edit gets the read-only
// colours.
void TovalundVisualManagerDarkMode::DrawEditPanel(const QStyleOption& o, QPainter& p, const QWidget* widget,
                                                  bool fill) const {
    // The edit of a spin box or an editable combo box lies on the control's own face.
    if (widget != nullptr && (qobject_cast<const QAbstractSpinBox*>(widget->parentWidget()) != nullptr ||
                              qobject_cast<const QComboBox*>(widget->parentWidget()) != nullptr)) {
        return;
    }
    bool framed = true;
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&o)) {
        framed = frame->lineWidth > 0;
    }
    DarkCtlState state = DarkCtlState::Enabled;
    if (widget != nullptr) {
        state = DarkCtlStateOf(widget);
    } else {
        state = DarkCtlStateFor(CtlColorKind::Edit, (o.state & State_Enabled) != 0,
                                (o.state & State_ReadOnly) != 0);
    }
    const QRectF r(o.rect);
    if (fill) {
        Fill(p, r, DarkCtlColorsOf(state).textBackground);
    }
    if (framed) {
        Rings(p, r, 2, (o.state & State_HasFocus) != 0 ? DarkColorFocus : DarkColorEdge, DarkColorBack);
    }
}

void TovalundVisualManagerDarkMode::DrawShapedFrame(const QStyleOption& o, QPainter& p,
                                                    const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&o);
    // An option that is not a frame option is drawn as a styled panel.
    const QFrame::Shape shape = frame != nullptr ? frame->frameShape : QFrame::StyledPanel;
    const QRectF r(o.rect);
    const qreal px = dark::Px(p);
    // NoFrame draws nothing. HLine and VLine become a background strip with a single device-pixel
    // edge line along the top or left. Every other shape falls through to the ring border below.
    switch (shape) {
    case QFrame::NoFrame:
        return;
    case QFrame::HLine:
        // An etched line: the background with one edge line along the top.
        Fill(p, r, DarkColorBack);
        Fill(p, QRectF(r.left(), r.top(), r.width(), px), DarkColorEdge);
        return;
    case QFrame::VLine:
        Fill(p, r, DarkColorBack);
        Fill(p, QRectF(r.left(), r.top(), px, r.height()), DarkColorEdge);
        return;
    default:
        break;
    }
    if (qobject_cast<const QAbstractScrollArea*>(widget) != nullptr) {
        // Lists and text boxes: the outer ring shows the keyboard focus.
        Rings(p, r, 2, (o.state & State_HasFocus) != 0 ? DarkColorFocus : DarkColorEdge, DarkColorBack);
    } else {
        // Other frames keep the edge colour whatever their focus state.
        Rings(p, r, 2, DarkColorEdge, DarkColorBack);
    }
}
