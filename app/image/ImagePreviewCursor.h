#pragma once

#include <QCursor>
#include <QPoint>

#include <optional>

// The image preview's pointer (cursor 498): a magnifying glass with a plus in its lens, 32 x 32 pixels
// with alpha, its hot spot in the middle of the lens. `tools/make_preview_cursor` draws it into
// data/image_preview_cursor.png, which the program carries as its resource ":/cursor/498".
constexpr int kImagePreviewCursorSize = 32;
constexpr QPoint kImagePreviewCursorHotSpot(12, 12);

// The pointer from the program's resource; none when the resource cannot be read.
std::optional<QCursor> LoadImagePreviewCursor();
