#pragma once

#include "app/DarkGlyphs.h"
#include "app/DarkPalette.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QRectF>
#include <QWidget>

#include <algorithm>
#include <cmath>

// Geometry the dark style shares between drawing and hit areas.
namespace dark {

// The tab bar of docked panes that share a place (the main window's own), whose tabs show the panes'
// titles.
inline bool IsPaneTabBar(const QWidget* widget) {
    return widget != nullptr && qobject_cast<const QMainWindow*>(widget->parentWidget()) != nullptr;
}

inline qreal RatioOf(const QWidget* widget) {
    return widget != nullptr ? widget->devicePixelRatio() : qApp->devicePixelRatio();
}

// The line unit in whole logical pixels (at least 1), for metrics, which are integers.
inline int UnitMetric(const QWidget* widget) {
    return std::max(1, static_cast<int>(std::lround(std::max(DarkThemeUnit, 1) / RatioOf(widget))));
}

// A check box or radio button: the glyph box half a glyph in from the left and vertically centred, its
// ring 2 device pixels outside it, the text one dialog base unit (the average character width) after it.
struct CheckGeometry {
    QRectF box;
    QRectF ring;
    QRectF text;
};

inline CheckGeometry CheckLayout(const QRect& rect, const QWidget* widget, const QFontMetrics& metrics) {
    const qreal g = std::floor(MenuGlyphSize(widget));
    const qreal px = 1.0 / RatioOf(widget);
    CheckGeometry c;
    c.box = QRectF(rect.left() + std::floor(g / 2), rect.top() + std::floor((rect.height() - g) / 2), g, g);
    c.ring = c.box.adjusted(-2 * px, -2 * px, 2 * px, 2 * px);
    const qreal textLeft = c.box.right() + metrics.averageCharWidth();
    c.text = QRectF(textLeft, rect.top(), std::max<qreal>(rect.left() + rect.width() - textLeft, 0),
                    rect.height());
    return c;
}

} // namespace dark
