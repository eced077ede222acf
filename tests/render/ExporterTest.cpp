// The chart image: columns, sizes, sprite heads, measure numbers, AIR-CRUSH heads, the band, the size
// limit, PNG saving, and the sprite sheet file.

#include "base/TextHelpers.h"
#include "render/ChartImageCompose.h"
#include "render/ChuniChartBitmapExporter.h"
#include "render/NoteIconSheet.h"
#include "tests/render/RenderFixture.h"
#include "tests/support/TempDir.h"

#include <QImageReader>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb PixelAt(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return {c.red(), c.green(), c.blue()};
}

const Rgb kBlack{0, 0, 0};
const Rgb kGrid{64, 64, 64};
const Rgb kMeasureLine{128, 128, 128};
const Rgb kInk{230, 230, 230};
const Rgb kTapBody{204, 0, 0};
const Rgb kBar{238, 238, 238};
const Rgb kCrushBody{94, 0, 255};

class Exporter : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureGuiApplication();
        chart = ChuniChart::Create();
        exporter.chart = chart;
        exporter.resourceDir = u"" TOV_SOURCE_DIR_U;
    }

    ChuniNotePtr Add(const ChuniNotePtr& note) {
        chart->AddNote(note);
        ChuniChart::UpdateCurveCache(chart->notes);
        chart->UpdateLastTick();
        return note;
    }

    void Breaker(int32_t measure) {
        auto e = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
        e->measure = measure;
        chart->AddMeasBreaker(e);
    }

    void Beat(int32_t measure, int32_t numerator, int32_t denominator) {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = measure;
        e->numerator = numerator;
        e->denominator = denominator;
        chart->beatEvents.push_back(e);
    }

    QImage Render() {
        auto image = exporter.Render();
        return image ? *image : QImage();
    }

    ChuniChartPtr chart;
    ChuniChartBitmapExporter exporter;
};

TEST_F(Exporter, ColumnsAndImageSizes) {
    struct Case {
        const char* what;
        int32_t lastTick;
        std::vector<int32_t> breakers;
        int32_t overlongMeasure0; // numerator of a /1 signature at measure 0, or 0
        int width;
        int firstColumnTop;
    };
    const Case cases[] = {
        {"no notes: one column holding measure 1", 0, {}, 0, 160, 780},
        {"a note in measure 9: three columns", 1920 * 8 + 100, {}, 0, 416, 12},
        {"a breaker at measure 2 cuts the first column short", 1920 * 5 + 10, {2}, 0, 288, 524},
        {"a breaker at measure 0 makes an empty first column", 0, {0}, 0, 288, 1036},
        {"a measure longer than a column stands alone", 100, {}, 5, 288, 1036},
    };
    for (const Case& c : cases) {
        chart = ChuniChart::Create();
        exporter.chart = chart;
        if (c.lastTick > 0) {
            Add(MakeNote(NoteKind::TAP, 0, c.lastTick, 0, 4));
        }
        for (int32_t b : c.breakers) {
            Breaker(b);
        }
        if (c.overlongMeasure0 != 0) {
            Beat(0, c.overlongMeasure0, 1);
        }
        const QImage image = Render();
        EXPECT_EQ(image.width(), c.width) << c.what;
        EXPECT_EQ(image.height(), 1048) << c.what;
        // Lane lines run from a margin above the column's top down to a margin below its bottom.
        EXPECT_EQ(PixelAt(image, 32, c.firstColumnTop - 10), kGrid) << c.what;
        if (c.firstColumnTop > 14) {
            EXPECT_EQ(PixelAt(image, 32, c.firstColumnTop - 14), kBlack) << c.what;
        }
        EXPECT_EQ(PixelAt(image, 32, 1046), kGrid) << c.what;
    }
}

TEST_F(Exporter, ColumnsStandOnACommonBottomLine) {
    Add(MakeNote(NoteKind::TAP, 0, 1920 * 8 + 100, 0, 4));
    const QImage image = Render();
    // Each column's bottom line is its first measure's line; the third column is one measure high.
    for (int left : {32, 160, 288}) {
        EXPECT_EQ(PixelAt(image, left + 20, 1036), kMeasureLine) << left;
    }
    EXPECT_EQ(PixelAt(image, 288 + 20, 1036 - 256), kMeasureLine);
    EXPECT_EQ(PixelAt(image, 288 + 20, 1036 - 64), kGrid); // a beat line
    EXPECT_EQ(PixelAt(image, 288 + 12, 760), kBlack);      // above the short column
    // A 5/1 measure is squeezed into its column: beat lines every 1920 ticks, 204.8 pixels apart.
    chart = ChuniChart::Create();
    exporter.chart = chart;
    Beat(0, 5, 1);
    const QImage squeezed = Render();
    EXPECT_EQ(PixelAt(squeezed, 160 + 20, 831), kGrid);
    EXPECT_EQ(PixelAt(squeezed, 160 + 20, 12), kMeasureLine);
}

TEST_F(Exporter, HeadsAndNumbersComeFromTheSpriteSheet) {
    Add(MakeNote(NoteKind::TAP, 0, 480, 0, 4));
    QImage image = Render();
    // Lanes 0..4 of the first column: pixels 32..56, head rows 970..973 around y = 972.
    EXPECT_EQ(PixelAt(image, 40, 972), kTapBody); // the stretched centre, left third
    EXPECT_EQ(PixelAt(image, 44, 972), kBar);     // its middle column: the bar
    EXPECT_EQ(PixelAt(image, 48, 972), kTapBody);
    // "001" at the column's bottom line: glyphs of 5 x 5 from x = 32 - 21, six pixels apart.
    EXPECT_EQ(PixelAt(image, 12, 1030), kInk); // ".##." of "0"
    EXPECT_EQ(PixelAt(image, 11, 1030), kBlack);
    EXPECT_EQ(PixelAt(image, 24, 1030), kInk); // ".#.." then "##.." of "1"
    EXPECT_EQ(PixelAt(image, 23, 1030), kBlack);
    EXPECT_EQ(PixelAt(image, 23, 1031), kInk);

    // Without the sheet the heads and numbers are left out; lines and bodies stay.
    exporter.resourceDir = u"/nonexistent";
    image = Render();
    EXPECT_EQ(PixelAt(image, 40, 972), kGrid); // the beat line the head stood on
    EXPECT_EQ(PixelAt(image, 40, 971), kBlack);
    EXPECT_EQ(PixelAt(image, 12, 1030), kBlack);
    EXPECT_EQ(PixelAt(image, 44, 900), kGrid);
}

TEST_F(Exporter, MeasureNumbersOfFourDigits) {
    Add(MakeNote(NoteKind::TAP, 0, 1920 * 999 + 10, 0, 4));
    const QImage image = Render();
    ASSERT_EQ(image.width(), 32 + 250 * 128);
    // The last column holds measures 997..1000; the line at the top of measure 999 reads "1000".
    const int left = 32 + 249 * 128;
    const int y = 1036 - 768 - 6;
    EXPECT_EQ(PixelAt(image, left - 27 + 1, y), kInk); // "1": ".#.."
    EXPECT_EQ(PixelAt(image, left - 27, y), kBlack);
    EXPECT_EQ(PixelAt(image, left - 21 + 1, y), kInk); // "0": ".##."
    EXPECT_EQ(PixelAt(image, left - 21, y), kBlack);
}

TEST_F(Exporter, AirCrushHeadsByInterval) {
    auto crush = Add(MakeLong(NoteKind::AIRCRUSH, 0, 0, 4, {{LongAttribute::EN, 960, 8, 4}}));
    // Begin head at y 1036 (lanes 0..4), a step at 240 (lanes 2..6, y 1004).
    struct Case {
        int32_t interval;
        bool begin;
        bool step;
    };
    const Case cases[] = {
        {240, true, true},
        {0, false, false},
        {kCrushIntervalHeadOnly, true, false},
        {-240, true, false},
        {std::numeric_limits<int32_t>::min(), true, false},
    };
    for (const Case& c : cases) {
        crush->crushInterval = c.interval;
        const QImage image = Render();
        EXPECT_EQ(PixelAt(image, 40, 1036) == kCrushBody, c.begin) << c.interval;
        EXPECT_EQ(PixelAt(image, 48, 1004) == kCrushBody, c.step) << c.interval;
    }
    // A one-tick interval over a very long crush computes only the steps of the drawn columns.
    crush->children.front()->tick = 1920 * 40;
    crush->crushInterval = 1;
    Add(MakeNote(NoteKind::TAP, 0, 1920 * 40, 0, 1));
    const QImage image = Render();
    // Heads on every tick overlap into one solid run near the start.
    for (int y = 1000; y < 1030; y += 7) {
        const Rgb c = PixelAt(image, 40, y);
        EXPECT_TRUE(c == kCrushBody || c == (Rgb{204, 204, 204}) || c == (Rgb{174, 127, 255})) << c;
    }
}

TEST_F(Exporter, BandAndCaption) {
    chart->header.difficulty = Difficulty::WORLDSEND;
    chart->header.playLevel = u"99999999999";
    chart->header.title = u"曲名";
    ASSERT_TRUE(exporter.Render());
    const QImage plain = *exporter.result;
    auto banded = exporter.AddInfoHeader(true);
    ASSERT_TRUE(banded);
    EXPECT_EQ(banded->width(), plain.width());
    EXPECT_EQ(banded->height(), plain.height() + 128);
    // The chart sits under the band; the band holds text and the caption stands at the top right.
    EXPECT_EQ(PixelAt(*banded, 32, 128 + 1046), kGrid);
    auto whiteIn = [](const QImage& image, QRect box) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const Rgb c = PixelAt(image, x, y);
                count += c.r > 150 && c.g > 150 && c.b > 150 ? 1 : 0;
            }
        }
        return count;
    };
    EXPECT_GT(whiteIn(*banded, QRect(10, 30, 140, 20)), 10); // "TITLE: ..."
    EXPECT_GT(whiteIn(*banded, QRect(plain.width() - 60, 2, 58, 10)), 5);

    // Without song information the height stays and the caption still covers the top right.
    ASSERT_TRUE(exporter.Render());
    auto captioned = exporter.AddInfoHeader(false);
    ASSERT_TRUE(captioned);
    EXPECT_EQ(captioned->height(), 1048);
    EXPECT_GT(whiteIn(*captioned, QRect(plain.width() - 60, 2, 58, 10)), 5);

    ChuniChartBitmapExporter empty;
    EXPECT_EQ(empty.AddInfoHeader(true), nullptr);
    EXPECT_FALSE(empty.SaveAsPng(u"/tmp/never.png"));
}

TEST(ExporterStars, LevelTextToStars) {
    EXPECT_EQ(ChuniChartBitmapExporter::StarCount(u"3"), 3);
    EXPECT_EQ(ChuniChartBitmapExporter::StarCount(u"5+"), 5);
    EXPECT_EQ(ChuniChartBitmapExporter::StarCount(u"-2"), 0);
    EXPECT_EQ(ChuniChartBitmapExporter::StarCount(u"abc"), 0);
    EXPECT_EQ(ChuniChartBitmapExporter::StarCount(u"99999999999"), ChuniChartBitmapExporter::kMaxStars);
}

TEST_F(Exporter, ImagesBeyondTheSizeLimitAreRefusedBeforeDrawing) {
    Add(MakeNote(NoteKind::TAP, 0, std::numeric_limits<int32_t>::max(), 0, 4));
    EXPECT_FALSE(exporter.Render());
    EXPECT_EQ(exporter.LastStatus(), ChuniChartBitmapExporter::Status::TooLarge);
    EXPECT_GT(exporter.PlannedWidth() * exporter.PlannedHeight(), ChuniChartBitmapExporter::kMaxImagePixels);
    EXPECT_EQ(exporter.result, nullptr);

    // One-tick measures: a column of 7680 measures each; a long chart of them is too large as well,
    // a short one renders.
    chart = ChuniChart::Create();
    exporter.chart = chart;
    Beat(0, 1, 4096);
    Add(MakeNote(NoteKind::TAP, 0, 100000000, 0, 4));
    EXPECT_FALSE(exporter.Render());
    EXPECT_EQ(exporter.LastStatus(), ChuniChartBitmapExporter::Status::TooLarge);
    chart->notes.front()->tick = 100000;
    chart->UpdateLastTick();
    const QImage image = Render();
    EXPECT_EQ(image.width(), 32 + 14 * 128); // 100,000 ticks in columns of 7680
}

// The song-information band counts in the size checked before drawing: a chart of 450 columns fits one
// image of 1048 pixels high, not one of 1176; with the band asked for it is refused before anything is
// drawn, and the size named is the whole image's.
TEST_F(Exporter, TheBandCountsInTheSizeLimitBeforeDrawing) {
    Add(MakeNote(NoteKind::TAP, 0, 1920 * 4 * 449 + 100, 0, 4)); // in the 450th column
    exporter.reserveInfoBand = true;
    EXPECT_FALSE(exporter.Render());
    EXPECT_EQ(exporter.LastStatus(), ChuniChartBitmapExporter::Status::TooLarge);
    EXPECT_EQ(exporter.result, nullptr);
    // The size up to the first column that no longer fits with the band; without it all 450 would.
    EXPECT_EQ(exporter.PlannedWidth(), 32 + 446 * 128);
    EXPECT_EQ(exporter.PlannedHeight(), 1048 + kChartImageBandHeight);
    EXPECT_GT(exporter.PlannedWidth() * exporter.PlannedHeight(), ChuniChartBitmapExporter::kMaxImagePixels);
    EXPECT_LE(int64_t{32 + 450 * 128} * 1048, ChuniChartBitmapExporter::kMaxImagePixels);

    // A short chart with the band: the image is drawn as before, and the band then fits on it.
    chart->notes.front()->tick = 1920 * 8;
    chart->UpdateLastTick();
    ASSERT_TRUE(exporter.Render());
    EXPECT_EQ(exporter.result->size(), QSize(32 + 3 * 128, 1048));
    EXPECT_EQ(exporter.PlannedHeight(), 1048 + kChartImageBandHeight);
    ASSERT_TRUE(exporter.AddInfoHeader(true));
    EXPECT_EQ(exporter.result->size(), QSize(32 + 3 * 128, 1048 + kChartImageBandHeight));
}

TEST_F(Exporter, SavesPngAtomically) {
    TempDir dir;
    Add(MakeNote(NoteKind::TAP, 0, 480, 0, 4));
    ASSERT_TRUE(exporter.Render());
    const auto path = dir / "chart.png";
    ASSERT_TRUE(exporter.SaveAsPng(Utf8ToWide(path.string())));
    QImageReader reader(QString::fromStdString(path.string()));
    EXPECT_EQ(reader.format(), "png");
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32),
              exporter.result->convertToFormat(QImage::Format_RGB32));
    EXPECT_FALSE(exporter.SaveAsPng(Utf8ToWide((dir / "missing" / "chart.png").string())));
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 1); // no temporary files left behind
}

// A regeneration check only: the bundled sheet is what tools/make_note_icons draws today. Whether the
// sheet is right is guarded by the layout check below and by the exporter tests above, whose pixels are
// worked out by hand.
TEST(NoteIconSheetRegeneration, TheBundledSheetIsWhatItsProgramDraws) {
    EnsureGuiApplication();
    const QImage file(QStringLiteral(TOV_SOURCE_DIR "/data/note_icons.png"));
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file.size(), QSize(NoteIconSheet::kSheetWidth, NoteIconSheet::kSheetHeight));
    EXPECT_EQ(file.convertToFormat(QImage::Format_ARGB32),
              MakeNoteIconSheet().convertToFormat(QImage::Format_ARGB32))
        << "data/note_icons.png differs from what tools/make_note_icons draws; remake it";
}

// The layout the exporter reads: every head row has opaque caps, fills and centre where the exporter
// takes them, every glyph cell has ink.
TEST(NoteIconSheet, HeadRowsAndGlyphCellsAreWhereTheExporterReadsThem) {
    EnsureGuiApplication();
    const QImage made = MakeNoteIconSheet();
    ASSERT_EQ(made.size(), QSize(NoteIconSheet::kSheetWidth, NoteIconSheet::kSheetHeight));
    for (int row = 0; row < NoteIconSheet::kRowCount; ++row) {
        const int y = row * NoteIconSheet::kHeadHeight + 1;
        for (int x : {0, 1, 2, 3, 4, 5, 7, 8, 9}) {
            EXPECT_EQ(made.pixelColor(x, y).alpha(), 255) << "row " << row << " x " << x;
        }
    }
    for (int glyph = 0; glyph < 12; ++glyph) {
        int ink = 0;
        for (int y = 0; y < NoteIconSheet::kGlyphSize; ++y) {
            for (int x = 0; x < NoteIconSheet::kGlyphSize; ++x) {
                ink += made.pixelColor(NoteIconSheet::kGlyphX + x, glyph * NoteIconSheet::kGlyphSize + y)
                           .alpha() > 0;
            }
        }
        EXPECT_GT(ink, 0) << "glyph " << glyph;
    }
}

} // namespace
