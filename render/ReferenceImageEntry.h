#pragma once

#include "render/CChartRenderer.h"

#include <QImage>
#include <QSize>

#include <cstdint>

// One cached reference image: the decoded picture (null while it is being decoded, and when the file
// could not be read or is too large to show) and how many of the chart's events name its path in the
// current frame. For a file that could not be read, what the file looked like then: it is read again
// once that changes.
struct CChartRenderer::ReferenceImageEntry {
    struct FileStamp {
        bool exists = false;
        int64_t modified = 0; // modification time in the file clock's ticks
        uintmax_t size = 0;
        bool operator==(const FileStamp&) const = default;
    };

    QImage image;
    int32_t useCount = 0;
    bool failed = false;
    // The picture is being decoded under this ticket of the renderer's loader.
    bool pending = false;
    uint64_t ticket = 0;
    // The header told a size beyond the bound: never decoded, and read again only when the file changes.
    bool tooLarge = false;
    QSize headerSize;
    FileStamp stamp;
};
