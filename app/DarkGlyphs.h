#pragma once

#include <QColor>
#include <QRectF>

class QPainter;
class QPaintDevice;
class QStyleOption;
class QWidget;

// The small glyphs of menus and controls: arrows, the check mark and the radio dot. They are drawn in
// two tints, normal (`DarkColorText`) when enabled and grey (`DarkColorTextDisabled`) when not; a few
// places draw them white. Their size is 9 x 9 pixels at 96 DPI, scaled with the DPI.
enum class MenuGlyph {
    ArrowDown,
    ArrowUp,
    ArrowLeft,
    ArrowRight,
    ArrowDownLarge,
    Check,
    Radio,
    Close,
    Restore
};

// The glyph size in logical pixels for a widget (or the application's screen when none).
qreal MenuGlyphSize(const QWidget* widget);
// Draws a glyph centred in `rect` at `size` x `size`.
void DrawMenuGlyph(QPainter& painter, MenuGlyph glyph, const QRectF& rect, qreal size, const QColor& color);
// The two tints.
QColor GlyphTint(bool enabled);
