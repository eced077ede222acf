#pragma once

#include <QIcon>

#include <cstdint>

class QStyle;

// The image of a command's tool-bar button: the style's standard images for the file, undo and help
// commands, drawn images for play, the tools and note types, none for the rest.
QIcon CommandIcon(int32_t commandId, const QStyle* style);

// The program's own icon (the main frame's, shown in its caption).
QIcon ProgramIcon();
