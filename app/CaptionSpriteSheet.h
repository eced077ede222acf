#pragma once

#include <cstdint>

// Where the caption buttons' images lie in their sprite sheet (the program's resource 578, a 280 x 280
// RGBA PNG drawn by tools/make_caption_buttons). Each cell has four state rows stacked downwards:
// 0 normal, 1 hover, 2 pressed, 3 disabled. The backgrounds are transparent in rows 0 and 3; the close
// hover row is opaque red (232, 17, 35), its pressed row the same red at 60 % opacity; the other
// buttons' hover row is white at 10 %, their pressed row white at 21 %; glyphs are white, their
// disabled row faint.

inline constexpr int kCaptionSheetSize = 280;
inline constexpr int kCaptionSheetResourceId = 578;

struct SheetCell {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const SheetCell&, const SheetCell&) = default;
};

enum class CaptionGlyph : int { Minimize = 0, Restore = 1, Maximize = 2, Close = 3, Help = 4 };

// The four glyph sets, each for DPIs up to its own: 96, 120, 144 and above 144 (drawn for 192).
struct CaptionGlyphSet {
    int setDpi = 96;
    int size = 14; // glyphs are square
    int x[5] = {}; // by CaptionGlyph
    int y = 0;
};

// Background of the close button, and of the others (minimize, maximize, help), in state row 0..3.
SheetCell CloseBackgroundCell(int state);
SheetCell OtherBackgroundCell(int state);
// The glyph set for a device DPI: up to 96, up to 120, up to 144, else the 192 set.
const CaptionGlyphSet& GlyphSetForDpi(int deviceDpi);
SheetCell GlyphCell(const CaptionGlyphSet& set, CaptionGlyph glyph, int state);
// The size a glyph of the set is drawn at, in device pixels: size * dpi / set DPI (integer arithmetic).
int GlyphDrawnSize(const CaptionGlyphSet& set, int deviceDpi);
// All four sets, smallest first (for the tool that draws the sheet).
const CaptionGlyphSet* AllGlyphSets(int& count);
