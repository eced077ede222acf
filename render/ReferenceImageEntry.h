#pragma once

#include "render/CChartRenderer.h"

#include <QImage>
#include <QSize>

#include <cstdint>

// What a reference image file looked like when it was read: it is read again once that changes.
struct ReferenceImageFileStamp {
    bool exists = false;
    int64_t modified = 0; // modification time in the file clock's ticks
    uintmax_t size = 0;
    bool operator==(const ReferenceImageFileStamp&) const = default;
};

// One cached reference image: the decoded picture (null while the file is being read, and when it could
// not be read or is too large to show) and how many of the chart's events name its path in the current
// frame.
struct CChartRenderer::ReferenceImageEntry {
    QImage image;
    int32_t useCount = 0;
    bool failed = false;
    // The file is being read under this ticket of the renderer's loader.
    bool pending = false;
    uint64_t ticket = 0;
    // The header (or the decode) told a size beyond the bound: never kept, read again only when the file
    // changes.
    bool tooLarge = false;
    QSize headerSize;
    ReferenceImageFileStamp stamp;
};

// A file being read for `CheckReferenceImage`.
struct CChartRenderer::ReferenceImageCheck {
    std::u16string path;
    ReferenceImageFileStamp stamp;
};
