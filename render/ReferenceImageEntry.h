#pragma once

#include "render/CChartRenderer.h"

#include <QImage>

// One cached reference image: the decoded picture (null when the file could not be read) and how many
// of the chart's events name its path in the current frame.
struct CChartRenderer::ReferenceImageEntry {
    QImage image;
    int32_t useCount = 0;
    bool failed = false;
};
