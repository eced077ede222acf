// The dark style's frame surfaces: menus and the menu bar, tool bars and their buttons, the status bar,
// docking panes, tool tips.

#include "app/DarkGlyphs.h"
#include "app/DarkPainting.h"
#include "app/DarkStyleGeometry.h"
#include "app/TovalundVisualManagerDarkMode.h"

#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStyleOption>

#include <cmath>

namespace {
using dark::Fill;
using dark::Rings;

// Snaps a logical coordinate to the device-pixel grid.
qreal Snap(qreal value, qreal px) {
    // Rounds to the nearest multiple of px, with halves rounding up. With px 0.5, 3.3 becomes
    // floor(6.6 + 0.5) × 0.5 = 3.5.
    return std::floor(value / px + 0.5) * px;
}
} // namespace

void TovalundVisualManagerDarkMode::DrawMenuItem(const QStyleOptionMenuItem& o, QPainter& p,
                                                 const QWidget* widget) const {
    const QRectF r(o.rect);
    const qreal u = dark::Unit(p);
    const qreal px = dark::Px(p);
    Fill(p, r, DarkColorMenuBack);
    const qreal g = MenuGlyphSize(widget);
    // The check column is the largest of 79% of the row height, the widest icon, and the glyph
    // plus 12. For example, a 24-pixel row, 16-pixel icons and a 10-pixel glyph give max(18, 16,
    // 22) = 22.
    const int checkColumn = std::max(
        {static_cast<int>(o.rect.height() * 0.79), o.maxIconWidth, static_cast<int>(std::ceil(g)) + 12});
    // Separators and text both start from imageEnd: a 2-pixel margin plus the check column.
    const qreal imageEnd = r.left() + 2 + checkColumn;

    if (o.menuItemType == QStyleOptionMenuItem::Separator) {
        // The line is U thick, centred on the row, and its top is snapped to the device grid. It
        // runs from the column to 2U short of the right edge.
        const qreal top = Snap(r.center().y() - u / 2, px);
        Fill(p, QRectF(imageEnd, top, r.right() - 2 * u - imageEnd, u), DarkColorHighlight);
        return;
    }
    // An empty area keeps just the menu background filled above.
    if (o.menuItemType == QStyleOptionMenuItem::EmptyArea) {
        return;
    }
    const bool enabled = (o.state & State_Enabled) != 0;
    const bool selected = (o.state & State_Selected) != 0;
    if (selected) {
        // A highlighted item: a focus-coloured outline U wide around the highlight colour.
        Fill(p, r, DarkColorFocus);
        Fill(p, r.adjusted(u, u, -u, -u), DarkColorHighlight);
    }
    const QRectF checkRect(r.left() + 2, r.top(), checkColumn, r.height());
    // A checked item shows its check or radio mark in place of its icon; an unchecked item shows
    // its icon if it has one.
    if (o.checkType != QStyleOptionMenuItem::NotCheckable && o.checked) {
        DrawMenuGlyph(p, o.checkType == QStyleOptionMenuItem::Exclusive ? MenuGlyph::Radio : MenuGlyph::Check,
                      checkRect, g, GlyphTint(enabled));
    } else if (!o.icon.isNull()) {
        // The icon size is maxIconWidth, or 16 when that is zero, capped at the row height minus
        // 4. For example, a 20-pixel row with no icon width gives min(16, 16) = 16.
        const int size = std::min(o.maxIconWidth > 0 ? o.maxIconWidth : 16, o.rect.height() - 4);
        // Disabled takes precedence over selected when choosing the icon mode, the same order as
        // for the text colour below.
        const QPixmap pixmap = o.icon.pixmap(QSize(size, size), p.device()->devicePixelRatio(),
                                             !enabled   ? QIcon::Disabled
                                             : selected ? QIcon::Active
                                                        : QIcon::Normal);
        p.drawPixmap(QPointF(checkRect.center().x() - size / 2.0, checkRect.center().y() - size / 2.0),
                     pixmap);
    }

    const uint32_t color = !enabled ? DarkColorTextDisabled : selected ? DarkColorTextBright : DarkColorText;
    const qreal arrowWidth = 16;
    // The text runs from 6 pixels after the column to 16 pixels before the right edge, leaving
    // room for the sub-menu arrow. The shortcut is right-aligned in the same rectangle.
    const QRectF textRect(imageEnd + 6, r.top(), r.right() - arrowWidth - (imageEnd + 6), r.height());
    QString text = o.text;
    QString shortcut;
    // Text after the first tab is the shortcut: "Save\tCtrl+S" draws "Save" on the left and
    // "Ctrl+S" on the right.
    if (const qsizetype tab = text.indexOf(QLatin1Char('\t')); tab >= 0) {
        shortcut = text.mid(tab + 1);
        text = text.left(tab);
    }
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    // When shortcuts are not to be underlined, the "&" marks are still consumed but nothing is
    // drawn under the letter.
    if (styleHint(SH_UnderlineShortcut, &o, widget) == 0) {
        flags |= Qt::TextHideMnemonic;
    }
    // Saving and restoring keeps the bold font and the pen from reaching the arrow glyph and the
    // caller.
    p.save();
    QFont font = o.font;
    if (o.menuItemType == QStyleOptionMenuItem::DefaultItem) {
        font.setBold(true);
    }
    p.setFont(font);
    p.setPen(DarkQColor(color));
    p.drawText(textRect, flags | Qt::AlignLeft, text);
    if (!shortcut.isEmpty()) {
        p.drawText(textRect, flags | Qt::AlignRight, shortcut);
    }
    p.restore();
    if (o.menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow sits in the rightmost 16 pixels, 4 pixels short of the text's right limit.
        DrawMenuGlyph(p, MenuGlyph::ArrowRight,
                      QRectF(r.right() - arrowWidth, r.top(), arrowWidth - 4, r.height()), g,
                      GlyphTint(enabled));
    }
}

void TovalundVisualManagerDarkMode::DrawMenuBorder(const QStyleOption& o, QPainter& p,
                                                   const QWidget* widget) const {
    const qreal u = dark::Unit(p);
    dark::Ring(p, o.rect, u, DarkColorEdge);
    // A menu that drops down from its menu-bar item opens out of it: the piece of the border where the
    // two touch takes the menu's background.
    const auto* menu = qobject_cast<const QMenu*>(widget);
    // Only a menu whose parent is a menu bar gets an opening, and only while it is shown.
    const auto* bar = menu != nullptr ? qobject_cast<const QMenuBar*>(menu->parentWidget()) : nullptr;
    if (bar == nullptr || !menu->isVisible()) {
        return;
    }
    const QRect item = bar->actionGeometry(menu->menuAction());
    if (item.isEmpty()) {
        return;
    }
    // Maps the bar item into the menu's coordinates. The menu hangs right below the item when the
    // item's bottom lands at menu y 0; for example, a 22-pixel item at y −22 passes.
    const QPoint topLeft = menu->mapFromGlobal(bar->mapToGlobal(item.topLeft()));
    if (topLeft.y() + item.height() != 0) {
        return; // the menu does not start right below the item
    }
    // The opening is kept inside the left and right border edges. For example, with an item at x
    // −10 and 60 wide, a menu 200 wide and U = 1, it spans max(−9, 1) = 1 to min(49, 199) = 49.
    const qreal left = std::max<qreal>(topLeft.x() + u, u);
    const qreal right = std::min<qreal>(topLeft.x() + item.width() - u, o.rect.width() - u);
    if (right > left) {
        Fill(p, QRectF(left, 0, right - left, u), DarkColorMenuBack);
    }
}

void TovalundVisualManagerDarkMode::DrawMenuBarItem(const QStyleOptionMenuItem& o, QPainter& p,
                                                    const QWidget* widget) const {
    const QRectF r(o.rect);
    const qreal u = dark::Unit(p);
    Fill(p, r, DarkColorBack);
    const bool enabled = (o.state & State_Enabled) != 0;
    const bool selected = (o.state & State_Selected) != 0;
    const bool dropped = (o.state & State_Sunken) != 0;
    // An open menu's item gets the same edge-and-menu-background frame as the menu's border.
    // Together with the opening cut in DrawMenuBorder, the item and the menu read as one shape.
    if (enabled && dropped) {
        // The menu is open: the item opens into it.
        Fill(p, r, DarkColorEdge);
        Fill(p, r.adjusted(u, u, -u, -u), DarkColorMenuBack);
    } else if (enabled && selected) {
        Fill(p, r, DarkColorFocus);
        Fill(p, r.adjusted(u, u, -u, -u), DarkColorHighlight);
    }
    // Bright text appears only when the item is both selected and open; a selected closed item
    // keeps the normal text colour on the highlight.
    const uint32_t color = !enabled              ? DarkColorTextDisabled
                           : selected && dropped ? DarkColorTextBright
                                                 : DarkColorText;
    int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    if (styleHint(SH_UnderlineShortcut, &o, widget) == 0) {
        flags |= Qt::TextHideMnemonic;
    }
    p.save();
    p.setPen(DarkQColor(color));
    p.drawText(r, flags, o.text);
    p.restore();
}

// Shared by auto-raise tool buttons and by PE_PanelButtonTool. It paints only a focus-coloured
// frame U wide around an inner colour, or nothing at all.
void TovalundVisualManagerDarkMode::DrawToolButtonInterior(const QStyleOption& o, QPainter& p,
                                                           bool menuDropped) const {
    const bool enabled = (o.state & State_Enabled) != 0;
    if (!enabled) {
        return; // a disabled button gets no fill at all
    }
    const QRectF r(o.rect);
    const qreal u = dark::Unit(p);
    // An open menu overrides the hot, pressed and checked looks, matching an open menu-bar item.
    if (menuDropped) {
        Fill(p, r, DarkColorEdge);
        Fill(p, r.adjusted(u, u, -u, -u), DarkColorMenuBack);
        return;
    }
    const bool hot = (o.state & State_MouseOver) != 0;
    const bool pressed = (o.state & State_Sunken) != 0;
    const bool checked = (o.state & State_On) != 0;
    uint32_t inner = 0;
    // Pressing counts only while the pointer stays over the button. A button pressed and dragged
    // off shows the highlight if it is checked, and otherwise nothing.
    if (pressed && hot) {
        inner = DarkColorMenuBack;
    } else if (hot || checked) {
        inner = DarkColorHighlight;
    } else {
        return;
    }
    Fill(p, r, DarkColorFocus);
    Fill(p, r.adjusted(u, u, -u, -u), inner);
}

void TovalundVisualManagerDarkMode::DrawToolButton(const QStyleOptionToolButton& o, QPainter& p,
                                                   const QWidget* widget) const {
    const QRect button = subControlRect(CC_ToolButton, &o, SC_ToolButton, widget);
    const QRect menuArea = subControlRect(CC_ToolButton, &o, SC_ToolButtonMenu, widget);
    const bool hasMenu =
        (o.features & (QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup)) != 0;
    // For a MenuButtonPopup button, only a press on its menu part counts as open. For a plain
    // HasMenu button, any sunken state means its menu is open.
    const bool dropped = hasMenu && (o.state & State_Sunken) != 0 &&
                         ((o.features & QStyleOptionToolButton::MenuButtonPopup) == 0 ||
                          (o.activeSubControls & SC_ToolButtonMenu) != 0);
    if ((o.state & State_AutoRaise) == 0) {
        // A tool button outside tool bars looks like a push button.
        const bool enabled = (o.state & State_Enabled) != 0;
        const uint32_t face = !enabled                                        ? DarkColorBack
                              : (o.state & State_Sunken) != 0                 ? DarkColorBack
                              : (o.state & (State_MouseOver | State_On)) != 0 ? DarkColorFaceHot
                                                                              : DarkColorFace;
        Fill(p, o.rect, face);
        Rings(p, o.rect, 1, DarkColorEdge, DarkColorEdge);
    } else {
        QStyleOption interior(o);
        // With a separate menu part, the interior covers both parts, so one frame spans the button
        // and its arrow.
        interior.rect = (o.subControls & SC_ToolButtonMenu) != 0 ? button.united(menuArea) : button;
        DrawToolButtonInterior(interior, p, dropped);
    }
    QStyleOptionToolButton label(o);
    const int fw = 2;
    // The label is drawn 2 pixels inside the button part only, leaving the menu part for the
    // arrow.
    label.rect = button.adjusted(fw, fw, -fw, -fw);
    drawControl(CE_ToolButtonLabel, &label, &p, widget);
    const qreal g = MenuGlyphSize(widget);
    const bool enabled = (o.state & State_Enabled) != 0;
    if ((o.subControls & SC_ToolButtonMenu) != 0) {
        DrawMenuGlyph(p, MenuGlyph::ArrowDown, menuArea, g, GlyphTint(enabled));
    } else if ((o.features & QStyleOptionToolButton::HasMenu) != 0) {
        // A HasMenu button without a menu part gets a small arrow in its bottom-right corner, at
        // least 5 pixels and otherwise 70% of the glyph. For example, a 10-pixel glyph gives 7.
        // The +1 turns the QRect's inclusive right and bottom into edges, and the −1 leaves a
        // 1-pixel margin.
        const qreal small = std::max<qreal>(5, g * 0.7);
        DrawMenuGlyph(p, MenuGlyph::ArrowDown,
                      QRectF(button.right() + 1 - small - 1, button.bottom() + 1 - small - 1, small, small),
                      small, GlyphTint(enabled));
    }
}

void TovalundVisualManagerDarkMode::DrawSizeGrip(const QStyleOption& o, QPainter& p) const {
    // Ten dots of U x U: rows of 4, 3, 2 and 1 from the bottom, right-aligned, 2U apart, the lowest row
    // and the rightmost column 2U from the edges.
    const qreal u = dark::Unit(p);
    const QRectF r(o.rect);
    const auto* grip = qstyleoption_cast<const QStyleOptionSizeGrip*>(&o);
    const bool leftCorner =
        grip != nullptr && (grip->corner == Qt::BottomLeftCorner || grip->corner == Qt::TopLeftCorner);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4 - row; ++column) {
            // With U = 1, row 0 sits at bottom − 3 and row 3 at bottom − 9. Left corners mirror
            // only the columns; the rows still count up from the bottom.
            const qreal y = r.bottom() - 3 * u - 2 * u * row;
            const qreal x =
                leftCorner ? r.left() + 2 * u + 2 * u * column : r.right() - 3 * u - 2 * u * column;
            Fill(p, QRectF(x, y, u, u), DarkColorText);
        }
    }
}

void TovalundVisualManagerDarkMode::DrawDockTitle(const QStyleOption& o, QPainter& p,
                                                  const QWidget* widget) const {
    const auto* title = qstyleoption_cast<const QStyleOptionDockWidget*>(&o);
    const qreal u = dark::Unit(p);
    const bool active = IsActivePane(widget);
    // The caption spans the whole pane, its buttons included.
    QRectF r(o.rect);
    // Only the horizontal extent is widened to the whole widget, so the fill and accent bar run
    // under the caption buttons while the text stays inside o.rect.
    if (widget != nullptr) {
        r.setLeft(0);
        r.setRight(widget->width());
    }
    Fill(p, r, DarkColorBack);
    if (active) {
        Fill(p, QRectF(r.left(), r.top(), r.width(), 2 * u), DarkColorAccent);
    }
    if (title == nullptr || title->title.isEmpty()) {
        return;
    }
    // The text is inset 4 pixels at each side and starts 2U down, below the accent bar.
    // DrawDataLine cuts it with an ellipsis and shows any "&" as written.
    const QRectF text = QRectF(o.rect).adjusted(4, 2 * u, -4, 0);
    p.save();
    p.setPen(DarkQColor(active ? DarkColorTextBright : DarkColorTextInactive));
    dark::DrawDataLine(p, text, Qt::AlignLeft, title->title);
    p.restore();
}

// Returns true when the element is handled here, including the ones deliberately left blank; false
// lets the caller draw it.
bool TovalundVisualManagerDarkMode::DrawBarPrimitive(PrimitiveElement element, const QStyleOption& o,
                                                     QPainter& p, const QWidget* widget) const {
    const QRectF r(o.rect);
    const qreal u = dark::Unit(p);
    const qreal px = dark::Px(p);
    switch (element) {
    case PE_IndicatorToolBarSeparator:
        // A bar U thick across the separator, vertical in a horizontal tool bar.
        if ((o.state & State_Horizontal) != 0) {
            // The bar's position across the separator is snapped to the device grid, and 2 pixels
            // are left free at both ends.
            Fill(p, QRectF(Snap(r.center().x() - u / 2, px), r.top() + 2, u, r.height() - 4),
                 DarkColorHighlight);
        } else {
            Fill(p, QRectF(r.left() + 2, Snap(r.center().y() - u / 2, px), r.width() - 4, u),
                 DarkColorHighlight);
        }
        return true;
    case PE_IndicatorToolBarHandle:
        // The gripper: a 3-pixel strip along the centre, 5 pixels short at both ends.
        Fill(p, r, DarkColorBack);
        if ((o.state & State_Horizontal) != 0) {
            // Centring a 3-device-pixel strip puts its start 1.5 device pixels before the centre,
            // and that start is then snapped.
            Fill(p,
                 QRectF(Snap(r.center().x() - 1.5 * px, px), r.top() + 5 * px, 3 * px, r.height() - 10 * px),
                 DarkColorHighlight);
        } else {
            Fill(p,
                 QRectF(r.left() + 5 * px, Snap(r.center().y() - 1.5 * px, px), r.width() - 10 * px, 3 * px),
                 DarkColorHighlight);
        }
        return true;
    case PE_PanelStatusBar:
        Fill(p, r, DarkColorEdge);
        return true;
    case PE_FrameStatusBarItem:
    case PE_FrameButtonTool:
        // Returning true without drawing leaves these elements frameless.
        return true; // no borders
    case PE_PanelTipLabel:
        Fill(p, r, DarkColorMenuBack);
        Rings(p, r, 1, DarkColorEdge, DarkColorEdge);
        return true;
    case PE_FrameDockWidget: {
        // The frame is at least one device pixel thick, even when the frame-width metric is 0.
        const qreal border = std::max<qreal>(pixelMetric(PM_DockWidgetFrameWidth, &o, widget), px);
        // The frame turns accent-coloured when the pane is active or its widget sits in the active
        // window.
        const bool active = IsActivePane(widget) || (widget != nullptr && widget->isActiveWindow());
        dark::Ring(p, r, border, active ? DarkColorAccent : DarkColorEdge);
        return true;
    }
    case PE_PanelButtonTool:
        // The title button is matched by its class name, and it gets only a bright fill, never the
        // tool-button frame.
        if (widget != nullptr && widget->inherits("QDockWidgetTitleButton")) {
            // A pane caption's button: bright under the pointer or pressed.
            if ((o.state & State_Enabled) != 0 && (o.state & (State_Raised | State_Sunken | State_On)) != 0) {
                Fill(p, r, DarkColorTextBright);
            }
            return true;
        }
        DrawToolButtonInterior(o, p, false);
        return true;
    default:
        return false;
    }
}
