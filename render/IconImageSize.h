#pragma once

#include <QSize>

#include <optional>

// The size of the picture that a decode of an icon file (.ico, .cur) gives: the file's first image, as the
// image it holds says, not as the file's directory says. The directory gives a byte for each side (0 for
// 256) and may name a 16 x 16 icon whose entry holds a PNG of any size; the decoder reads that PNG whole.
// Read with positioned reads from the descriptor, which keeps its offset. Empty when the file is no icon
// file or its first image cannot be read.
std::optional<QSize> IconImageSize(int fd);
