#pragma once

class QApplication;

// The program-wide line unit of the dark theme, (DPI + 95) / 96: 1 at 96 DPI, 2 up to 192 DPI. Set when
// the main frame is created.
extern int DarkThemeUnit;

// The editor's look: the Fusion style with a dark palette (background 0x1F1F1F). The editor has no other.
void ApplyDarkPalette(QApplication& app);
