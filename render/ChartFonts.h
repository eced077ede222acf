#pragma once

#include <QFont>
#include <QStringList>

// The typefaces the chart drawing asks for. The families it was designed with are Windows fonts; each
// role lists them first and then the installed fonts that stand in for them (DejaVu for Latin text,
// Noto CJK for Japanese), so fontconfig finds a face for every character.
enum class ChartFontRole {
    Gothic,    // monospaced labels: measure numbers, events, time signatures, directions
    UiDefault, // the system's default user-interface face: bookmark captions
    Meiryo,    // the information band of chart images
};

QStringList ChartFontFamilies(ChartFontRole role);
// A font of the role at a size in pixels (DIPs) and an OpenType weight (400 regular, 700 bold).
QFont MakeChartFont(ChartFontRole role, int pixelSize, int weight = 400);
