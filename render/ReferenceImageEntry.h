#pragma once

#include "render/CChartRenderer.h"

#include <QImage>

#include <cstdint>

// One cached reference image: the decoded picture (null when the file could not be read) and how many
// of the chart's events name its path in the current frame. For a file that could not be read, what
// the file looked like then: it is read again once that changes.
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
    FileStamp stamp;
};
