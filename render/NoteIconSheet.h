#pragma once

#include <QImage>

// The sprite sheet of chart images, "data/note_icons.png": note-head rows and digit glyphs. Every
// position below is part of the file's layout, which the exporter relies on; the pixels themselves
// are made by `MakeNoteIconSheet`, and tools/make_note_icons writes them to the file.
namespace NoteIconSheet {

// Note-head rows: 10 pixels wide (x 0..9), 4 high. x 0..1 left cap, x 2 left fill, x 3..5 centre,
// x 7 right fill, x 8..9 right cap.
constexpr int kHeadWidth = 10;
constexpr int kHeadHeight = 4;
constexpr int kRowTap = 0;
constexpr int kRowExTap = 4;
constexpr int kRowSlideBegin = 8;
constexpr int kRowSlidePiece = 12;
constexpr int kRowHoldBegin = 16;
constexpr int kRowHoldPiece = 20;
constexpr int kRowAirStep = 24;
constexpr int kRowCrushPiece = 28;
constexpr int kRowCrushBegin = 32;
constexpr int kRowFlick = 36;
constexpr int kRowDamage = 40;
constexpr int kRowAirOnStep = 44;
constexpr int kRowCount = 12;

// Glyphs of 5 x 5 pixels at x 16: "0".."9" at y = 5 x digit, "/" at y 50, "." at y 55.
constexpr int kGlyphX = 16;
constexpr int kGlyphSize = 5;
constexpr int kGlyphSlashY = 50;
constexpr int kGlyphDotY = 55;

constexpr int kSheetWidth = 24;
constexpr int kSheetHeight = 60;

} // namespace NoteIconSheet

// Draws the sheet (32-bit ARGB, transparent where nothing is drawn).
QImage MakeNoteIconSheet();
