// rvcconv's PNG output: the writer wired into the converter, and the program end to end from each
// input format this build can read.

#include "base/TextHelpers.h"
#include "converter/Converter.h"
#include "converter/ConverterFormats.h"
#include "render/ChuniChartBitmapExporter.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QImageReader>

#include <sstream>

namespace {

class ConverterImage : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    ConverterOptions Options(const std::filesystem::path& output, bool header) {
        ConverterOptions options;
        options.mode = 1;
        options.output = Utf8ToWide(output.string());
        options.header = header;
        return options;
    }

    TempDir dir;
};

TEST_F(ConverterImage, WritesThePngOfTheChartWithOrWithoutTheBand) {
    auto chart = ChuniChart::Create();
    auto slide = MakeLong(NoteKind::SLIDE, 480, 2, 4, {{LongAttribute::EN, 1920 * 8 + 100, 2, 4}});
    chart->notes.push_back(slide); // no curve cache and no last tick yet: the writer makes them
    chart->header.title = u"Title";
    struct Case {
        bool header;
        int height;
    };
    for (const Case c : {Case{false, 1048}, Case{true, 1048 + 128}}) {
        const auto path = dir / (c.header ? "banded.png" : "plain.png");
        std::ostringstream err;
        ASSERT_EQ(WriteChartImage(chart, Options(path, c.header), err, RVCCONV_DIR), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        QImageReader reader(QString::fromStdString(path.string()));
        EXPECT_EQ(reader.format(), "png");
        const QImage image = reader.read();
        EXPECT_EQ(image.size(), QSize(416, c.height)); // measures 1..9: three columns
        // The slide's body is drawn, so the curve cache was built: its centre strip at lane 4 (x 56),
        // here at tick 1200 of the first column (1036 - 1200 * 1024 / 7680 = 876 without the band).
        const QColor centre = image.pixelColor(56, c.height - 1048 + 876);
        EXPECT_EQ(centre, QColor(0, 255, 255)) << centre.name().toStdString();
    }
}

TEST_F(ConverterImage, FailuresGiveOneLineAndExitCodeOne) {
    auto chart = ChuniChart::Create();
    const auto unwritable = dir / "missing" / "out.png";
    std::ostringstream err;
    EXPECT_EQ(WriteChartImage(chart, Options(unwritable, false), err, RVCCONV_DIR), 1);
    EXPECT_EQ(err.str(), "image export failed: " + unwritable.string() + "\n");

    // Without the program's folder there is no sprite sheet to look up: exit 1 without a message.
    err.str("");
    EXPECT_EQ(WriteChartImage(chart, Options(dir / "a.png", false), err, ""), 1);
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));

    // A chart whose image would pass the size limit is refused with the reason.
    auto huge = ChuniChart::Create();
    huge->notes.push_back(MakeNote(NoteKind::TAP, 0, 2000000000, 0, 4));
    err.str("");
    const auto target = dir / "huge.png";
    EXPECT_EQ(WriteChartImage(huge, Options(target, true), err, RVCCONV_DIR), 1);
    const std::string message = err.str();
    EXPECT_EQ(message.rfind("image too large (", 0), 0u) << message;
    EXPECT_NE(message.find(target.string() + "\n"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The program end to end, from every input format this build reads: each sample chart is converted
// to PNG directly and, where the writers exist, by way of .rvc and .tvxc, and every image has the size
// the exporter computes for the chart.
TEST_F(ConverterImage, ProgramConvertsEachInputFormatToPng) {
    const std::filesystem::path samples = std::filesystem::path(TOV_TESTDATA_DIR) / "sus-realworld";
    if (!std::filesystem::exists(samples)) {
        GTEST_SKIP() << "no sample charts at " << samples;
    }
    int converted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
        if (entry.path().extension() != ".sus") {
            continue;
        }
        std::string bytes = TempDir::Read(entry.path());
        auto chart = ChuniChart::Create();
        const ConvertResult read = ReadChartBytes(ChartFileType::Sus, bytes, chart);
        if (read == ConvertResult::NotAvailable) {
            GTEST_SKIP() << "this build has no .sus reader";
        }
        if (read != ConvertResult::Ok) {
            continue;
        }
        ChuniChartBitmapExporter exporter;
        exporter.chart = chart;
        chart->UpdateLastTick();
        ChuniChart::UpdateCurveCache(chart->notes);
        exporter.resourceDir = Utf8ToWide(RVCCONV_DIR);
        ASSERT_TRUE(exporter.Render()) << entry.path();
        const QSize expected(static_cast<int>(exporter.PlannedWidth()),
                             static_cast<int>(exporter.PlannedHeight()) + 128);

        std::vector<std::filesystem::path> inputs{entry.path()};
        for (const char* via : {".rvc", ".tvxc"}) {
            const auto copy = dir / (entry.path().stem().string() + via);
            const ProgramResult r =
                RunProgram(RVCCONV_PATH, {"-q", "-i", entry.path().string(), copy.string()}, dir.path());
            if (r.exitCode == 0) {
                inputs.push_back(copy);
            }
        }
        for (const auto& input : inputs) {
            const auto png = dir / (input.filename().string() + ".png");
            const ProgramResult r =
                RunProgram(RVCCONV_PATH, {"-q", "-e", "-i", input.string(), png.string()}, dir.path());
            if (r.err.find("not supported by this build") != std::string::npos) {
                continue;
            }
            EXPECT_EQ(r.exitCode, 0) << input << ": " << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), expected) << input;
            ++converted;
        }
    }
    EXPECT_GT(converted, 0);
}

TEST_F(ConverterImage, ProgramFindsItsSpriteSheetBesideItself) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(RVCCONV_DIR) / "data" / "note_icons.png"));
}

} // namespace
