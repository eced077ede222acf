#pragma once

#include "app/DarkTheme.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

class QApplication;
class QPaintDevice;
class QWidget;

// The Qt face of the dark theme (app/DarkTheme.h): colours, the palette whose colour groups carry the
// control-colour states, and the installation of the look.

// A palette colour (0x00BBGGRR) as a QColor.
inline QColor DarkQColor(uint32_t color) {
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

// The application palette: the Active and Inactive groups answer an enabled control (face 0x383838 behind
// edit text, 0x1F1F1F behind everything else, light text), the Disabled group a disabled one (0x1F1F1F,
// grey text). Read-only edits (light text on 0x1F1F1F) are answered by the style, which sees the state.
QPalette MakeDarkPalette();

// The control-colour answer for a widget: its kind from its class (edits, statics, dialogs, lists,
// buttons, scroll bars), its state from whether it is enabled and read-only.
CtlColorKind DarkCtlKindOf(const QWidget* widget);
DarkCtlState DarkCtlStateOf(const QWidget* widget);
DarkCtlColors DarkCtlColor(const QWidget* widget);
// The brush of a state.
QBrush GetDarkBrush(DarkCtlState state);

// The editor's one look: the dark style (Fusion underneath) and the dark palette, for the whole
// application. Dialogs and windows need do nothing to be dark.
void ApplyDarkPalette(QApplication& app);

// The line unit in logical pixels of a paint device: DarkThemeUnit device pixels.
qreal DarkUnitOn(const QPaintDevice* device);
// One device pixel in logical pixels.
qreal DevicePixelOn(const QPaintDevice* device);
