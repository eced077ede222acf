#pragma once

#include "chart/ChuniChart.h"
#include "render/ChuniChartBitmapExporter.h"

#include <QImage>

#include <memory>
#include <string>

// The editor's chart image: a bitmap exporter with the editor's parameters (256 pixels to a measure,
// four measures to a column, 96-pixel lane areas 32 pixels apart, a margin of 12, AIR-HOLD lines 2 wide
// and inset by 1) over one chart. Used by value, for one convert-to-image command.
class CChartRendererGdip {
public:
    // `resourceDir` is the program's folder, below which the exporter finds data/note_icons.png.
    CChartRendererGdip(ChuniChartPtr chart, std::u16string resourceDir);

    // Renders the whole chart; the exporter keeps the image as its result. Null when the chart cannot be
    // made into one image (`LastStatus` says why).
    std::shared_ptr<QImage> Render();

    ChuniChartBitmapExporter::Status LastStatus() const { return exporter_->LastStatus(); }
    const ChuniChartBitmapExporter& Exporter() const { return *exporter_; }

private:
    std::shared_ptr<ChuniChartBitmapExporter> exporter_;
};
