/*
 * Maps each font role to an ordered list of family names and builds a QFont from that list, so
 * Qt's font matching tries the Windows face first and then the installed substitutes.
 */
#include "render/ChartFonts.h"

QStringList ChartFontFamilies(ChartFontRole role) {
    switch (role) {
    case ChartFontRole::Gothic:
        return {QStringLiteral("MS Gothic"), QStringLiteral("DejaVu Sans Mono"),
                QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("Noto Sans CJK JP")};
    case ChartFontRole::UiDefault:
        return {QStringLiteral("Yu Gothic UI"), QStringLiteral("DejaVu Sans"),
                QStringLiteral("Noto Sans CJK JP")};
    case ChartFontRole::Meiryo:
        return {QStringLiteral("Meiryo"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP")};
    }
    // Reached only with a value outside the enum; an empty list leaves the choice of face to the
    // style hint.
    return {};
}

QFont MakeChartFont(ChartFontRole role, int pixelSize, int weight) {
    QFont font;
    font.setFamilies(ChartFontFamilies(role));
    // Gothic labels ask for a monospaced face when none of the listed families is found.
    font.setStyleHint(role == ChartFontRole::Gothic ? QFont::TypeWriter : QFont::SansSerif);
    // A non-positive size becomes 1 pixel, so the font always carries a real pixel size.
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    return font;
}
