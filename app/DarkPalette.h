#pragma once

#include "app/DarkTheme.h"

class QApplication;

// The editor's look: the Fusion style with a dark palette (background 0x1F1F1F). The editor has no other.
void ApplyDarkPalette(QApplication& app);
