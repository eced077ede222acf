#pragma once

// Shared helpers of the renderer tests: charts built in code, a document and view state with an
// attached renderer, and offscreen frames.

#include "chart/ChuniChart.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"
#include "editor/CTovalundViewState.h"
#include "render/CChartRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

// Text needs a GUI application; the tests make one on the offscreen platform the first time one is
// needed and keep it for the run.
inline void EnsureGuiApplication() {
    if (QGuiApplication::instance() != nullptr) {
        return;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "render_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// A long note: begin at `tick`, then the given pieces (attribute, tick, x, width) as its children.
struct Piece {
    int32_t attribute;
    int32_t tick;
    int32_t x;
    int32_t width;
    int32_t height = 80;
};

inline ChuniNotePtr MakeLong(int32_t kind, int32_t tick, int32_t x, int32_t width,
                             std::initializer_list<Piece> pieces, int32_t height = 80) {
    auto begin = MakeNote(kind, LongAttribute::BG, tick, x, width, height);
    for (const Piece& p : pieces) {
        begin->AddChild(MakeNote(kind, p.attribute, p.tick, p.x, p.width, p.height));
    }
    return begin;
}

// Restores the editor-wide state that a test changes.
class AppStateGuard {
public:
    AppStateGuard() : saved_(GetAppState()) {}
    ~AppStateGuard() { GetAppState() = saved_; }

private:
    AppState saved_;
};

// A document with an empty chart, a view state of the given size and a renderer attached to both.
class RendererFixture : public ::testing::Test {
protected:
    void SetUp() override {
        doc.chart = ChuniChart::Create();
        state = std::make_shared<CTovalundViewState>();
        state->width = 800;
        state->height = 600;
        renderer.Attach(state, nullptr, &doc);
    }

    ChuniChart& Chart() { return *doc.chart; }

    // Adds a root note and refreshes what the renderer derives from the chart.
    ChuniNotePtr Add(const ChuniNotePtr& note) {
        doc.chart->AddNote(note);
        Changed();
        return note;
    }
    void Changed() {
        ChuniChart::UpdateCurveCache(doc.chart->notes);
        doc.chart->UpdateLastTick();
        renderer.InvalidateNoteIndex();
    }

    ChartViewLayout Layout() {
        ChartViewLayout layout;
        renderer.ComputeLayout(*state, layout);
        return layout;
    }

    // Draws one frame into a new image of the view's size (aliased, so pixels are exact).
    QImage Frame(const NoteKindFilter& filter = NoteKindFilter()) {
        EnsureGuiApplication();
        QImage image(state->width, state->height, QImage::Format_RGB32);
        image.fill(Qt::darkGray);
        QPainter painter(&image);
        renderer.CreateDeviceResources();
        renderer.SetAntialias(antialias);
        renderer.SetRenderTarget(&painter);
        renderer.Draw(filter);
        renderer.SetRenderTarget(nullptr);
        painter.end();
        return image;
    }

    // A frame drawn once the reference images being decoded are done (each waited for a bounded time).
    QImage SettledFrame() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        QImage image = Frame();
        while (renderer.ReferenceImagesPending() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            image = Frame();
        }
        EXPECT_FALSE(renderer.ReferenceImagesPending()) << "a reference image was still being decoded";
        return image;
    }

    AppStateGuard appState;
    CTovalundDoc doc;
    CTovalundViewStatePtr state;
    CChartRenderer renderer;
    bool antialias = false;
};
