/*
 * Draws the note-icon sprite sheet in memory. A table of head styles, each naming its own row
 * constant, is painted band by band by DrawHeadRow. The twelve glyph patterns are then stamped
 * down one column at kGlyphX. Glyph g's top is g times kGlyphSize, so "/" (g 10) lands at y 50 and
 * "." (g 11) at y 55.
 */
#include "render/NoteIconSheet.h"

#include <QColor>

#include <array>

namespace {

struct HeadStyle {
    int row;
    QColor body;
    QColor outline;
    // When set, column 4 of the two middle pixel rows takes `mark` instead of the body shades.
    bool centreMark; // a light bar in the middle of the centre piece (short notes and long-note begins)
    QColor mark;
};

// Averages each channel with 255, halfway to white; e.g. red 204 becomes (204 + 255) / 2 = 229.
// The result is opaque, whatever the input's alpha.
QColor Lighter(const QColor& c) {
    return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
}

// One head row: rounded caps, an outline above and below, a lighter upper half and an optional mark.
void DrawHeadRow(QImage& sheet, const HeadStyle& s) {
    const QColor light = Lighter(s.body);
    for (int x = 0; x < NoteIconSheet::kHeadWidth; ++x) {
        const int y0 = s.row;
        // The two end columns paint only the middle two rows, leaving their corners transparent so
        // the ends look rounded.
        if (x == 0 || x == 9) {
            sheet.setPixelColor(x, y0 + 1, s.outline);
            sheet.setPixelColor(x, y0 + 2, s.outline);
            continue;
        }
        sheet.setPixelColor(x, y0, s.outline);
        sheet.setPixelColor(x, y0 + 3, s.outline);
        const bool mark = s.centreMark && x == 4;
        sheet.setPixelColor(x, y0 + 1, mark ? s.mark : light);
        sheet.setPixelColor(x, y0 + 2, mark ? s.mark : s.body);
    }
}

// 4 x 5 patterns drawn in the left four columns of each 5 x 5 glyph cell.
constexpr std::array<const char*, 12> kGlyphs = {
    ".##.#..##..##..#.##.", // 0
    ".#..##...#...#..###.", // 1
    "###....#.##.#...####", // 2
    "###....#.##....####.", // 3
    "#..##..#####...#...#", // 4
    "#####...###....####.", // 5
    ".##.#...###.#..#.##.", // 6
    "####...#..#..#...#..", // 7
    ".##.#..#.##.#..#.##.", // 8
    ".##.#..#.###...#.##.", // 9
    "...#..#...#..#..#...", // /
    ".................#..", // .
};

} // namespace

QImage MakeNoteIconSheet() {
    using namespace NoteIconSheet;
    QImage sheet(kSheetWidth, kSheetHeight, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so every pixel no style or glyph touches must be
    // cleared here.
    sheet.fill(Qt::transparent);
    const QColor outline(204, 204, 204);
    const QColor bar(238, 238, 238);
    // Each style carries its own row, so the order of this table does not matter.
    const HeadStyle styles[] = {
        {kRowTap, QColor(204, 0, 0), outline, true, bar},
        {kRowExTap, QColor(204, 204, 0), outline, true, bar},
        {kRowSlideBegin, QColor(0, 51, 238), outline, true, bar},
        {kRowSlidePiece, QColor(0, 51, 238), outline, false, bar},
        {kRowHoldBegin, QColor(238, 119, 0), outline, true, bar},
        {kRowHoldPiece, QColor(238, 119, 0), outline, false, bar},
        {kRowAirStep, QColor(255, 0, 255), outline, false, bar},
        {kRowCrushPiece, QColor(94, 0, 255), outline, false, bar},
        {kRowCrushBegin, QColor(94, 0, 255), QColor(255, 87, 171), true, QColor(255, 87, 171)},
        {kRowFlick, QColor(119, 119, 136), outline, true, QColor(0, 238, 238)},
        {kRowDamage, QColor(0, 0, 119), outline, false, bar},
        {kRowAirOnStep, QColor(0, 200, 0), outline, true, QColor(0, 255, 0)},
    };
    for (const HeadStyle& s : styles) {
        DrawHeadRow(sheet, s);
    }

    const QColor ink(230, 230, 230);
    for (size_t g = 0; g < kGlyphs.size(); ++g) {
        const char* pattern = kGlyphs[g];
        const int top = static_cast<int>(g) * kGlyphSize;
        for (int y = 0; y < kGlyphSize; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Patterns are row-major, four characters per row; e.g. index 5 is row 1, column
                // 1. Column 4 of each cell stays empty as spacing.
                if (pattern[y * 4 + x] == '#') {
                    sheet.setPixelColor(kGlyphX + x, top + y, ink);
                }
            }
        }
    }
    return sheet;
}
