// A whole slider step of the script-slide dialog: one run of the shipped "zigzag" script with the
// panel's values, then the preview painted from its points. A drag sends a step for every move of the
// thumb, so a step should stay under 4 ms. Measured twice: the preview window itself repainting on
// Qt's offscreen platform, and the painting alone into an image of the same size.

#include "app/scripts/CSlidePreviewWnd.h"
#include "bench/ShippedScripts.h"
#include "script/ScriptControlPanelModel.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The preview's size in the dialog.
constexpr int kPreviewWidth = 315;
constexpr int kPreviewHeight = 324;

// The state of a drag: the script loaded once, the start-lane slider stepping back and forth.
struct Drag {
    const ScriptInfo& info = ShippedScript(u"zigzag");
    ScriptControlPanelModel panel;
    SlideScriptRunner runner;
    std::vector<SlideElement> elements;
    int32_t step = 0;

    bool Start() {
        panel.SetVariables(info.variables);
        return runner.Load(&info).Ok();
    }
    bool Step() {
        panel.RowFor("x")->SetPosition(2 + (step++ & 1));
        return runner.Run(panel.Globals(info.variables), 0.0, elements).Ok();
    }
};

void BM_SliderStepRepaintingThePreview(benchmark::State& state) {
    Drag drag;
    if (!drag.Start()) {
        state.SkipWithError("zigzag does not load");
        return;
    }
    CSlidePreviewWnd preview;
    preview.resize(kPreviewWidth, kPreviewHeight);
    preview.show();
    QApplication::processEvents();
    for (auto _ : state) {
        if (!drag.Step()) {
            state.SkipWithError("zigzag failed");
            return;
        }
        preview.SetElements(drag.elements);
        preview.repaint();
    }
    state.counters["points"] = static_cast<double>(drag.elements.size());
    state.counters["target_ms"] = 4.0;
}
BENCHMARK(BM_SliderStepRepaintingThePreview)->Unit(benchmark::kMicrosecond);

void BM_SliderStepPaintingIntoAnImage(benchmark::State& state) {
    Drag drag;
    if (!drag.Start()) {
        state.SkipWithError("zigzag does not load");
        return;
    }
    QImage image(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (!drag.Step()) {
            state.SkipWithError("zigzag failed");
            return;
        }
        QPainter painter(&image);
        PaintSlidePreview(painter, kPreviewWidth, kPreviewHeight, drag.elements);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["target_ms"] = 4.0;
}
BENCHMARK(BM_SliderStepPaintingIntoAnImage)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
