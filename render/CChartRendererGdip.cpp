/*
 * Builds a bitmap exporter set to the editor's image parameters over one chart, and passes each
 * render request straight to it.
 */
#include "render/CChartRendererGdip.h"

CChartRendererGdip::CChartRendererGdip(ChuniChartPtr chart, std::u16string resourceDir)
    : exporter_(std::make_shared<ChuniChartBitmapExporter>()) {
    exporter_->pixelsPerMeasure = 256;
    exporter_->measuresPerColumn = 4;
    exporter_->laneAreaWidth = 96;
    exporter_->columnGap = 32;
    exporter_->margin = 12;
    exporter_->lineWidth = 2;
    exporter_->lineInset = 1;
    exporter_->chart = std::move(chart);
    exporter_->resourceDir = std::move(resourceDir);
}

// The image and the status both come from the one shared exporter.
std::shared_ptr<QImage> CChartRendererGdip::Render() {
    return exporter_->Render();
}
