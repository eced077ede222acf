#pragma once

#include <cstdint>

// The vocabulary every dark-drawing piece of the editor shares, without any toolkit: the twelve colours,
// the line unit and the state table of control colours. The Qt face (app/DarkPalette.h) turns these into
// palettes, brushes and the style; nothing draws with a colour that is not here.

// ---- The palette: 0x00BBGGRR values (red in the lowest byte); every grey has equal channels ----
// Background of windows, dialogs, captions, lists, statics and tab bodies; disabled and pressed faces.
inline constexpr uint32_t DarkColorBack = 0x1F1F1F;
// Face of enabled buttons, combo boxes, edits, spin halves and the slider channel.
inline constexpr uint32_t DarkColorFace = 0x383838;
// Face under the pointer, pressed or checked; the hot header item; the slider thumb.
inline constexpr uint32_t DarkColorFaceHot = 0x4D4D4D;
// Borders and frames, pane and tab borders, dividers, disabled frames; the status bar.
inline constexpr uint32_t DarkColorEdge = 0x424242;
// Focus rings, the default-button ring, highlight outlines, slider ticks, check-box squares; the
// background of selected text in edits.
inline constexpr uint32_t DarkColorFocus = 0x707070;
// Normal text and glyphs.
inline constexpr uint32_t DarkColorText = 0xD6D6D6;
// Text of hot, selected or active elements; the active caption's text.
inline constexpr uint32_t DarkColorTextBright = 0xFAFAFA;
// Disabled text and grey glyphs.
inline constexpr uint32_t DarkColorTextDisabled = 0x5C5C5C;
// The inactive caption's text, unselected tab text.
inline constexpr uint32_t DarkColorTextInactive = 0xB2B2B2;
// Selected list row, highlighted menu item and tool-bar button interior, separators.
inline constexpr uint32_t DarkColorHighlight = 0x3D3D3D;
// Popup-menu background, pressed tool-bar button interior.
inline constexpr uint32_t DarkColorMenuBack = 0x2E2E2E;
// Red 0x71, green 0x60, blue 0xE8: the strip above the active pane's caption, the border of an active
// floating frame.
inline constexpr uint32_t DarkColorAccent = 0xE86071;

constexpr int ColorRed(uint32_t color) {
    return static_cast<int>(color & 0xFF);
}
constexpr int ColorGreen(uint32_t color) {
    return static_cast<int>((color >> 8) & 0xFF);
}
constexpr int ColorBlue(uint32_t color) {
    return static_cast<int>((color >> 16) & 0xFF);
}

// ---- The line unit ----
// The program-wide line unit: (device DPI of the main window + 95) / 96, so 1 at 96 DPI and 2 up to
// 192 DPI. 1 until the main frame sets it when it is created; it does not follow later DPI changes.
// Separators, menu outlines, pane strips and tab borders are drawn this many device pixels thick.
extern int DarkThemeUnit;

int DarkThemeUnitForDpi(int deviceDpi);
// The DPI of device pixels: logical DPI times the device-pixel ratio, rounded.
int DeviceDpi(double logicalDpi, double devicePixelRatio);

// ---- Control colours ----
// The kinds of control that ask for colours (the values of the platform's control-colour kinds).
enum class CtlColorKind : int {
    MessageBox = 0,
    Edit = 1,
    ListBox = 2,
    Button = 3,
    Dialog = 4,
    ScrollBar = 5,
    Static = 6
};

// The states of the control-colour answer.
enum class DarkCtlState : int {
    Enabled = 0,        // enabled control (not a static, not a read-only edit)
    Disabled = 3,       // disabled control
    ReadOnlyEdit = 4,   // enabled read-only edit
    Background = 5,     // dialog background, enabled static
    DisabledStatic = 6, // disabled static
};

// The brush a state answers with: the face brush, the one of disabled controls and read-only edits, or
// the background brush.
enum class DarkBrushRole { Face, DisabledOrReadOnly, Background };

struct DarkCtlColors {
    uint32_t textBackground = DarkColorBack;
    uint32_t text = DarkColorText;
    DarkBrushRole brush = DarkBrushRole::Background;
    uint32_t brushColor = DarkColorBack;
};

// The state of a control: disabled controls 3; enabled read-only edits 4; dialogs 5; statics 5 or 6;
// everything else 0 when enabled.
DarkCtlState DarkCtlStateFor(CtlColorKind kind, bool enabled, bool readOnly);
// Text background, text colour and brush of a state.
DarkCtlColors DarkCtlColorsOf(DarkCtlState state);
