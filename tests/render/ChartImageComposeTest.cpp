// The picture saved from a chart image: band and caption composed on a new image, the editor's renderer
// parameters, and the exporter's band going through the same composition.

#include "render/ChartImageCompose.h"
#include "chart/NoteKinds.h"
#include "render/CChartRendererGdip.h"
#include "tests/render/RenderFixture.h"

#include <limits>

namespace {

// Pixels brighter than mid-grey in every channel: text of the band and the caption (the chart itself
// draws no white in its top rows).
int BrightPixels(const QImage& image, const QRect& box) {
    int count = 0;
    const QRect clipped = box.intersected(image.rect());
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() > 150 && c.green() > 150 && c.blue() > 150 ? 1 : 0;
        }
    }
    return count;
}

// The smallest rectangle of `part` that holds every pixel differing from `whole` at `top` rows lower.
QRect Differences(const QImage& whole, int top, const QImage& part) {
    QRect box;
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (whole.pixel(x, top + y) != part.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

class ChartImageCompose : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        chart = ChuniChart::Create();
        chart->header.difficulty = Difficulty::MASTER;
        chart->header.playLevel = u"13+";
        chart->header.title = u"Title";
        chart->header.artist = u"Artist";
        chart->header.designer = u"Designer";
        for (int32_t tick : {0, 1920 * 5, 1920 * 9}) {
            chart->AddNote(MakeNote(NoteKind::TAP, 0, tick, 4, 8));
        }
        chart->UpdateLastTick();
    }

    ChuniChartPtr chart;
};

TEST_F(ChartImageCompose, BandOrNotCaptionAtTopRightSourceUntouched) {
    CChartRendererGdip renderer(chart, u"" TOV_SOURCE_DIR_U);
    const std::shared_ptr<QImage> rendered = renderer.Render();
    ASSERT_NE(rendered, nullptr);
    ASSERT_EQ(rendered->size(), QSize(32 + 3 * 128, 1048)); // measures 1-4, 5-8 and 9
    const QImage before = rendered->copy();
    ASSERT_EQ(BrightPixels(before, QRect(before.width() - 90, 0, 90, 14)), 0);

    const struct {
        bool songInfo;
        int band;
    } cases[] = {{false, 0}, {true, 128}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.songInfo);
        ChartImageComposeStatus status = ChartImageComposeStatus::NoImage;
        const std::shared_ptr<QImage> picture =
            ComposeChartImage(*rendered, chart.get(), c.songInfo, &status);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(status, ChartImageComposeStatus::Ok);
        EXPECT_EQ(picture->size(), QSize(rendered->width(), rendered->height() + c.band));
        // The caption covers the top right corner.
        EXPECT_GT(BrightPixels(*picture, QRect(picture->width() - 70, 2, 68, 11)), 20);
        // The band's lines: title, artist and designer in white.
        EXPECT_EQ(BrightPixels(*picture, QRect(10, 30, 150, 70)) > 60, c.songInfo);
        // Under the band the chart is as rendered, but for the caption in the top right corner when there
        // is no band.
        const QRect changed = Differences(*picture, c.band, before);
        if (c.songInfo) {
            EXPECT_TRUE(changed.isEmpty()) << changed.x() << "," << changed.y();
        } else {
            EXPECT_GE(changed.left(), before.width() - 130);
            EXPECT_GE(changed.top(), 2);
            EXPECT_LE(changed.bottom(), 16);
            EXPECT_EQ(changed.right(), before.width() - 3);
        }
        // The rendered image itself stays as it was.
        EXPECT_EQ(*rendered, before);
        EXPECT_EQ(renderer.Exporter().result.get(), rendered.get());
        // Composing again gives the same picture.
        const std::shared_ptr<QImage> again = ComposeChartImage(*rendered, chart.get(), c.songInfo);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(*again, *picture);
    }
}

TEST_F(ChartImageCompose, ExporterBandIsTheSameComposition) {
    ChuniChartBitmapExporter exporter;
    exporter.chart = chart;
    exporter.resourceDir = u"" TOV_SOURCE_DIR_U;
    for (bool songInfo : {false, true}) {
        ASSERT_NE(exporter.Render(), nullptr);
        const QImage plain = exporter.result->copy();
        const std::shared_ptr<QImage> expected = ComposeChartImage(plain, chart.get(), songInfo);
        ASSERT_NE(expected, nullptr);
        const std::shared_ptr<QImage> banded = exporter.AddInfoHeader(songInfo);
        ASSERT_NE(banded, nullptr);
        EXPECT_EQ(*banded, *expected) << songInfo;
        EXPECT_EQ(exporter.result, banded);
    }
}

TEST_F(ChartImageCompose, RefusesWhatNoImageCanHold) {
    ChartImageComposeStatus status = ChartImageComposeStatus::Ok;
    EXPECT_EQ(ComposeChartImage(QImage(), chart.get(), true, &status), nullptr);
    EXPECT_EQ(status, ChartImageComposeStatus::NoImage);
    // An image as high as an image may be has no room for the band; without the band it is composed.
    const QImage tall(1, static_cast<int>(ChuniChartBitmapExporter::kMaxImageSide), QImage::Format_RGB32);
    EXPECT_EQ(ComposeChartImage(tall, chart.get(), true, &status), nullptr);
    EXPECT_EQ(status, ChartImageComposeStatus::TooLarge);
    const std::shared_ptr<QImage> plain = ComposeChartImage(tall, chart.get(), false, &status);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->size(), tall.size());
    // No chart: the band stays empty but is there.
    const std::shared_ptr<QImage> noChart =
        ComposeChartImage(QImage(300, 100, QImage::Format_RGB32), nullptr, true);
    ASSERT_NE(noChart, nullptr);
    EXPECT_EQ(noChart->height(), 228);
}

TEST_F(ChartImageCompose, EditorRendererParametersAndItsSizeLimit) {
    // An empty chart: one column holding measure 1, with the editor's parameters.
    CChartRendererGdip empty(ChuniChart::Create(), u"" TOV_SOURCE_DIR_U);
    const std::shared_ptr<QImage> image = empty.Render();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(160, 1048));
    EXPECT_TRUE(empty.Exporter().SpriteSheetLoaded());
    const ChuniChartBitmapExporter& e = empty.Exporter();
    EXPECT_EQ((std::array{e.pixelsPerMeasure, e.measuresPerColumn, e.laneAreaWidth, e.columnGap, e.margin,
                          e.lineWidth, e.lineInset}),
              (std::array{256, 4, 96, 32, 12, 2, 1}));

    chart->AddNote(MakeNote(NoteKind::TAP, 0, std::numeric_limits<int32_t>::max(), 0, 4));
    chart->UpdateLastTick();
    CChartRendererGdip huge(chart, u"" TOV_SOURCE_DIR_U);
    EXPECT_EQ(huge.Render(), nullptr);
    EXPECT_EQ(huge.LastStatus(), ChuniChartBitmapExporter::Status::TooLarge);
}

} // namespace
