// rvcconv's PNG output: the writer wired into the converter, and the program end to end from each
// input format this build can read.

#include "base/TextHelpers.h"
#include "converter/Converter.h"
#include "converter/ConverterFormats.h"
#include "render/ChuniChartBitmapExporter.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <QImage>
#include <QImageReader>

#include <locale>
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

    // A chart whose image fits only without the band: asked with the band, it is refused before drawing,
    // and the line names the whole size with the band, its numbers as they are whatever the stream's locale
    // would group.
    auto wide = ChuniChart::Create();
    wide->notes.push_back(MakeNote(NoteKind::TAP, 0, 1920 * 4 * 449 + 100, 0, 4)); // 450 columns
    struct Grouped : std::numpunct<char> {
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    err.imbue(std::locale(std::locale::classic(), new Grouped));
    err.str("");
    EXPECT_EQ(WriteChartImage(wide, Options(target, true), err, RVCCONV_DIR), 1);
    EXPECT_EQ(err.str(),
              "image too large (57120 x 1176 pixels or more with the information band; at most 65535 "
              "on a side and 67108864 in all): " +
                  target.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(target));
}

// Without the sprite sheet the image is still written (lines and bodies, no note heads or measure
// numbers), the exit code stays 0, and one warning line on standard error says what is missing.
TEST_F(ConverterImage, AMissingSpriteSheetGivesOneWarningLineAndExitCodeZero) {
    auto chart = ChuniChart::Create();
    chart->notes.push_back(MakeNote(NoteKind::TAP, 0, 480, 2, 4));
    const std::string warning = "warning: sprite sheet not found, the image has no note heads or measure "
                                "numbers: ";
    // The converter's own function, with a program folder that has no data/ beside it.
    std::ostringstream err;
    EXPECT_EQ(WriteChartImage(chart, Options(dir / "a.png", false), err, dir.path().string()), 0);
    EXPECT_EQ(err.str(), warning + (dir / "data" / "note_icons.png").string() + "\n");
    EXPECT_EQ(QImage(QString::fromStdString((dir / "a.png").string())).size(), QSize(160, 1048));

    // The program itself, copied where no sprite sheet lies beside it.
    std::filesystem::create_directory(dir / "bin");
    const auto program = dir / "bin" / "rvcconv";
    std::filesystem::copy_file(RVCCONV_PATH, program);
    const auto sus = dir.Write("chart.sus", "#00002: 4\n#BPM01: 120\n#00008: 01\n#00012: 13\n");
    const auto png = dir / "b.png";
    const ProgramResult r =
        RunProgram(program.string(), {"-q", "-i", sus.string(), png.string()}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, warning + (dir / "bin" / "data" / "note_icons.png").string() + "\n");
    EXPECT_TRUE(std::filesystem::exists(png));
    // With the sheet beside the program, no warning.
    std::filesystem::create_directory(dir / "bin" / "data");
    std::filesystem::copy_file(std::filesystem::path(RVCCONV_DIR) / "data" / "note_icons.png",
                               dir / "bin" / "data" / "note_icons.png");
    const ProgramResult withSheet =
        RunProgram(program.string(), {"-q", "-i", sus.string(), png.string()}, dir.path());
    EXPECT_EQ(withSheet.exitCode, 0);
    EXPECT_EQ(withSheet.err, "");
}

// The program end to end: a chart is converted to PNG straight from .sus and by way of .rvc and .tvxc, and
// every conversion must succeed with the size the column rule gives. Images are 1048 pixels high (1024
// for four 4/4 measures and a 12-pixel margin above and below) plus the 128-pixel band of -e; a column
// holds at most 7680 ticks and takes 96 + 32 pixels after the first 32.
class ProgramConversion : public ConverterImage {
protected:
    // Converts `sus` by each route and checks every image.
    void ConvertByEveryRoute(const std::filesystem::path& sus, int columns) {
        const QSize expected(32 + columns * 128, 1048 + 128);
        std::vector<std::filesystem::path> inputs{sus};
        for (const char* via : {".rvc", ".tvxc"}) {
            const auto copy = dir / (sus.stem().string() + via);
            const ProgramResult r =
                RunProgram(RVCCONV_PATH, {"-q", "-i", sus.string(), copy.string()}, dir.path());
            ASSERT_EQ(r.exitCode, 0) << sus << " to " << via << ": " << r.err;
            inputs.push_back(copy);
        }
        for (const auto& input : inputs) {
            const auto png = dir / (input.filename().string() + ".png");
            const ProgramResult r =
                RunProgram(RVCCONV_PATH, {"-q", "-e", "-i", input.string(), png.string()}, dir.path());
            EXPECT_EQ(r.exitCode, 0) << input << ": " << r.err;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "");
            QImageReader reader(QString::fromStdString(png.string()));
            EXPECT_EQ(reader.format(), "png") << input;
            EXPECT_EQ(reader.size().width(), expected.width()) << input;
            EXPECT_EQ(reader.size().height(), expected.height()) << input;
        }
    }
};

TEST_F(ProgramConversion, HandMadeChartsGiveTheImageSizesOfTheColumnRule) {
    const std::string head = "#BPM01: 120\n#00008: 01\n";
    const struct {
        const char* name;
        std::string sus;
        int columns;
    } cases[] = {
        // No notes: measure 1 alone, one column.
        {"empty", head + "#00002: 4\n", 1},
        // 4/4 with the last note at the start of measure 9 (index 8): columns 1-4, 5-8 and 9.
        {"four_four", head + "#00002: 4\n#00012: 13\n#00812: 13\n", 3},
        // 3/4 with the last note at measure index 4 (tick 5760): five 1440-tick measures fill 7200 of
        // a column's 7680 ticks, so one column (4/4 would need two).
        {"three_four", head + "#00002: 3\n#00412: 13\n", 1},
        // The same with the last note at index 5 (tick 7200): the sixth measure does not fit the 480
        // ticks left in the first column.
        {"three_four_six", head + "#00002: 3\n#00512: 13\n", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConvertByEveryRoute(dir.Write(std::string(c.name) + ".sus", c.sus), c.columns);
    }
}

// A chart of the shared real-world files: 4/4 throughout, its last note at tick 305280, the start of
// measure index 159, so measures 0..159 fill 40 columns of four: 32 + 40 x 128 = 5152 pixels wide.
TEST_F(ProgramConversion, ARealWorldChartGivesTheImageSizeOfTheColumnRule) {
    const auto sus = TestDataPath("sus-realworld/slc042_skill_fever_only.sus");
    TOV_NEED_TESTDATA(sus);
    ConvertByEveryRoute(sus, 40);
}

TEST_F(ConverterImage, ProgramFindsItsSpriteSheetBesideItself) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(RVCCONV_DIR) / "data" / "note_icons.png"));
}

} // namespace
