#include "chart/ChuniChartTvcf.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/FormatFixtures.h"
#include "tests/chart/NoteTreeRules.h"
#include "tests/chart/OddChartText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

std::string WriteText(const ChuniChartPtr& chart) {
    std::u16string text;
    ChuniChartTvxcExporter exporter(chart);
    EXPECT_TRUE(exporter.Export(text));
    return WideToUtf8(text);
}

ChuniChartPtr ReadText(std::string_view utf8, bool expectOk = true, bool headerOnly = false,
                       ChartReadLosses* losses = nullptr) {
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParser parser(Utf8ToWide(utf8));
    EXPECT_EQ(parser.Parse(chart, headerOnly), expectOk) << utf8.substr(0, 80);
    if (losses != nullptr) {
        *losses = parser.Losses();
    }
    return chart;
}

TEST(TvcfWriter, TextIsExact) {
    auto chart = BuildFixtureChart();
    auto late = Event<ChuniChartEventBPMChange>();
    late->tick = 3840;
    late->bpm = 182.5;
    chart->bpmEvents.push_back(late);
    // Codes without a name are written as "?" and "N".
    auto odd = Note(0, 9, 7, 1, 2, 79);
    odd->direction = 15;
    odd->extraFlag = -1;
    chart->AddNote(odd);
    const std::string expected = "TVCF0\n"
                                 "VERSION\t3\n"
                                 "FMTVER\t1\n"
                                 "BEGIN\tHEADER\n"
                                 "BEAT\t0\t4\t4\n"
                                 "BEAT\t8\t3\t4\n"
                                 "BPM\t0\t120.00000\n"
                                 "BPM\t3840\t182.50000\n"
                                 "TIL\t1\t32767\t0.50000\n"
                                 "SPDMOD\t100000\t2.00000\n"
                                 "BEGIN\tNOTES\n"
                                 "s\tBG\tN\tN\t0\t2\t4\t8.00000\t0\t0\t0\n"
                                 ".s\tST\tN\tN\t480\t4\t6\t8.00000\t0\t0\t0\n"
                                 ".s\tEN\tN\tN\t960\t6\t2\t8.00000\t0\t0\t0\n"
                                 "..a\tN\tU\tIV\t960\t6\t2\t8.00000\t0\t0\t0\n"
                                 "...H\tBG\tN\tN\t960\t6\t2\t8.00000\t0\t0\t0\n"
                                 "....H\tEX\tN\tN\t1440\t6\t2\t8.00000\t0\t0\t0\n"
                                 "t\tN\tN\tN\t1920\t0\t16\t8.00000\t3\t0\t0\n"
                                 "C\tBG\tN\tN\t1920\t4\t8\t12.00000\t0\t5\t480\n"
                                 ".C\tEN\tN\tN\t2400\t4\t8\t20.00000\t0\t0\t0\n"
                                 "e\tN\tOI\tN\t-1\t15\t1\t8.00000\t0\t0\t0\n"
                                 "?\tN\tN\tN\t7\t1\t2\t7.90000\t0\t0\t0\n";
    EXPECT_EQ(WriteText(chart), expected);
}

TEST(TvcfWriter, NeedsAChart) {
    std::u16string text = u"old";
    ChuniChartTvxcExporter exporter(nullptr);
    EXPECT_FALSE(exporter.Export(text));
    EXPECT_TRUE(text.empty());
}

TEST(TvcfRoundTrip, NotesAndEventsSurvive) {
    for (const auto& chart : {BuildEveryShapeChart(), BuildFixtureChart()}) {
        const std::string text = WriteText(chart);
        const auto read = ReadText(text);
        EXPECT_EQ(FindNoteTreeViolation(*read), "");
        std::erase_if(chart->beatEvents, [](const auto& b) { return b->measure < 0; });
        chart->SortEvents();
        EXPECT_EQ(DescribeEvents(*chart), DescribeEvents(*read));
        EXPECT_EQ(DescribeNotes(chart->notes), DescribeNotes(read->notes));
        EXPECT_EQ(read->header.formatVersion, 1);
        EXPECT_EQ(WriteText(read), text);
    }
}

TEST(TvcfRoundTrip, HeightsSurviveTheTextForm) {
    // The height is written in units with five decimals and read back times ten, truncated. A height
    // that the chart file does not keep (outside 0..65535 tenths) is written all the same; the reader holds
    // it at the nearest value the file keeps and counts it, and keeps its note.
    auto chart = ChuniChart::Create();
    std::vector<int32_t> heights;
    for (int32_t h = -2000; h <= 2000; ++h) {
        heights.push_back(h);
    }
    for (int32_t h : {65535, 65536, 123456789, 2147483647, -2147483647 - 1}) {
        heights.push_back(h);
    }
    for (size_t i = 0; i < heights.size(); ++i) {
        chart->AddNote(Note(NoteKind::TAP, 0, static_cast<int32_t>(i), 0, 4, heights[i]));
    }
    const std::string text = WriteText(chart);
    for (size_t i = 0; i < heights.size(); ++i) {
        const std::string units = heights[i] == 65536 ? "6553.60000" : heights[i] == 2000 ? "200.00000" : "";
        if (!units.empty()) {
            EXPECT_NE(text.find("\t" + units + "\t"), std::string::npos) << units;
        }
    }
    ChartReadLosses losses;
    const auto read = ReadText(text, true, false, &losses);
    ASSERT_EQ(read->notes.size(), heights.size());
    size_t held = 0;
    for (size_t i = 0; i < heights.size(); ++i) {
        const int32_t h = heights[i];
        held += h < 0 || h > 65535;
        EXPECT_EQ(read->notes[i]->height, std::clamp(h, 0, 65535)) << h;
    }
    EXPECT_EQ(losses, (ChartReadLosses{0, 0, held}));
}

TEST(TvcfRoundTrip, TemposAndSpeedsComeBackAsTheyWere) {
    // Five decimals where they hold the value, every digit it needs where they do not.
    const struct {
        double value;
        const char* text; // the text of the value, when it is to be checked
    } cases[] = {
        {120.0, "120.00000"},
        {-1e9, "-1000000000.00000"},
        {0.00001, "0.00001"},
        {123.456789, "123.456789"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {1e-9, "0.000000001"},
        {20000000.25, "20000000.25000"},
        {1e300, nullptr},
        {std::numeric_limits<double>::max(), nullptr},
        {std::numeric_limits<double>::denorm_min(), nullptr},
        {-0.0, "-0.00000"},
    };
    auto chart = ChuniChart::Create();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto tick = static_cast<int32_t>(i);
        auto bpm = Event<ChuniChartEventBPMChange>();
        bpm->tick = tick;
        bpm->bpm = cases[i].value;
        chart->bpmEvents.push_back(bpm);
        auto speed = Event<ChuniChartEventNoteSpeedModifier>();
        speed->tick = tick;
        speed->speed = cases[i].value;
        chart->noteSpeedEvents.push_back(speed);
        auto line = Event<ChuniChartEventTimeline>();
        line->tick = tick;
        line->speed = cases[i].value;
        chart->timelineEvents.push_back(line);
    }
    const std::string text = WriteText(chart);
    for (TvcfNumberRule rule : {TvcfNumberRule::Prefix, TvcfNumberRule::Whole}) {
        auto read = ChuniChart::Create();
        ASSERT_TRUE(ChuniChartTvxcParser(Utf8ToWide(text), rule).Parse(read, false));
        ASSERT_EQ(read->bpmEvents.size(), std::size(cases));
        ASSERT_EQ(read->noteSpeedEvents.size(), std::size(cases));
        ASSERT_EQ(read->timelineEvents.size(), std::size(cases));
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            const double v = cases[i].value;
            EXPECT_EQ(read->bpmEvents[i]->bpm, v);
            EXPECT_EQ(std::signbit(read->bpmEvents[i]->bpm), std::signbit(v));
            EXPECT_EQ(read->noteSpeedEvents[i]->speed, v);
            EXPECT_EQ(read->timelineEvents[i]->speed, v);
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].text != nullptr) {
            const std::string line = "BPM\t" + std::to_string(i) + "\t" + cases[i].text + "\n";
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
    }
}

TEST(TvcfReader, FailuresAndTheSmallestTexts) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {"TVCF0", true},
        {"TVCF", false},
        {"", false},
        {"tvcf0", false},
        {" TVCF0", false},
        {"TVCF0\nVERSION\t4\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n", false},
        {"TVCF0\nVERSION\t4\nBEGIN\tHEADER\nBEGIN\tNOTES\n", true},
        {"TVCF0\nVERSION\t3\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n", true},
    };
    for (const auto& c : cases) {
        ReadText(c.text, c.ok);
    }
    ChuniChartTvxcParser parser(u"TVCF0");
    EXPECT_FALSE(parser.Parse(nullptr, false));
    const auto empty = ReadText("TVCF0");
    EXPECT_TRUE(empty->notes.empty());
    EXPECT_TRUE(empty->bpmEvents.empty());
}

TEST(TvcfReader, FormatVersionOnlyBeforeTheFirstSection) {
    EXPECT_EQ(ReadText("TVCF0\nFMTVER\t1\n")->header.formatVersion, 1);
    EXPECT_EQ(ReadText("TVCF0\nBEGIN\tMETA\nFMTVER\t1\n")->header.formatVersion, 0);
    // An unknown section name changes nothing: the line after it is still outside every section.
    EXPECT_EQ(ReadText("TVCF0\nBEGIN\tOTHER\nFMTVER\t1\n")->header.formatVersion, 1);
}

TEST(TvcfReader, MetaSection) {
    const auto chart = ReadText("TVCF0\r\nBEGIN\tMETA\r\n"
                                "TITLE\t譜面🎵\textra\r\n"
                                "ARTIST\r\n"
                                "ARTIST\tsomeone\n"
                                "ARTIST\t\n"              // a trailing TAB gives no empty value: ignored
                                "GENRE\tpop\nGENRE\t\t\n" // two TABs give one empty value
                                "DIFFICULTY\t9\n"
                                "CHARTCONST\t13.7x\n"
                                "BGMPREVIEW\t1.5\n"
                                "BGMOFFSET\t-0.25\n"
                                "BGSYNC\tTRUE\n"
                                "EXLONG\ttrue\n"
                                "FIELDCOLINDEX\t  7\n"
                                "LICENSE\tCC\thttps://l\n"
                                "COMMENT\ta\nCOMMENT\tb\n"
                                "BMARKER\t4\nBMARKER\t4\n"
                                "BKMRK\t00000000000000000000000000000000\t10\tzero\tFF\n"
                                "BKMRK\t000102030405060708090A0B0C0D0E0F\t960\tサビ\t12AB34\n"
                                "BKMRK\t0102\t5\tshort\t0\n"
                                "REFIMG\t480\t1920\tref.png\n"
                                "REFIMG\t1\t2\n"
                                "UNKNOWN\tx\n");
    const auto& h = chart->header;
    EXPECT_EQ(h.title, u"譜面🎵");
    EXPECT_EQ(h.artist, u"someone");
    EXPECT_EQ(h.genre, u"");
    EXPECT_EQ(h.difficulty, 5);
    EXPECT_EQ(h.chartConstant, 13.7);
    EXPECT_EQ(h.previewStart, 0.0);
    EXPECT_EQ(h.musicOffset, -0.25);
    EXPECT_FALSE(h.backgroundSync);
    EXPECT_TRUE(h.exLong);
    EXPECT_EQ(h.fieldColourIndex, 7);
    EXPECT_EQ(h.licenseName, u"CC");
    EXPECT_EQ(h.licenseUrl, u"https://l");
    EXPECT_EQ(h.comment, u"a\r\nb\r\n");
    EXPECT_EQ(chart->measBreakers.size(), 2u);
    ASSERT_EQ(chart->bookmarks.size(), 1u);
    EXPECT_EQ(chart->bookmarks[0].tick, 960);
    EXPECT_EQ(chart->bookmarks[0].caption, u"サビ");
    EXPECT_EQ(chart->bookmarks[0].id[15], 0x0F);
    EXPECT_EQ(chart->bookmarks[0].colour, (std::array<uint8_t, 4>{0x12, 0xAB, 0x34, 255}));
    ASSERT_EQ(chart->referenceImages.size(), 1u);
    EXPECT_EQ(chart->referenceImages[0]->path, u"ref.png");
    EXPECT_EQ(chart->referenceImages[0]->length, 1920);

    struct Difficulty {
        const char* value;
        int32_t expected;
    };
    for (const auto& d : {Difficulty{"-3", 0}, Difficulty{"0", 0}, Difficulty{"1", 1}, Difficulty{"4", 4},
                          Difficulty{"5", 5}, Difficulty{"x", 0}}) {
        const auto c = ReadText(std::string("TVCF0\nBEGIN\tMETA\nDIFFICULTY\t") + d.value + "\n");
        EXPECT_EQ(c->header.difficulty, d.expected) << d.value;
    }
}

TEST(TvcfReader, HeaderSection) {
    const auto chart = ReadText("TVCF0\nBEGIN\tHEADER\n"
                                "BPM\t1920\t180\n"
                                "BPM\t0\t120.5\n"
                                "BPM\t480\n"
                                "BPM\t960\t\n" // no BPM value after the TAB: ignored
                                "BEAT\t-1\t3\t4\n"
                                "BEAT\t2\t3\t4\n"
                                "BEAT\t0\t4\n"
                                "TIL\t1\t0\t0.5\n"
                                "TIL\t1\t0\n"
                                "SPDMOD\t960\t2\n"
                                "NOPE\t1\t2\t3\n");
    ASSERT_EQ(chart->bpmEvents.size(), 2u);
    EXPECT_EQ(chart->bpmEvents[0]->tick, 0); // sorted at the end
    EXPECT_EQ(chart->bpmEvents[0]->bpm, 120.5);
    ASSERT_EQ(chart->beatEvents.size(), 1u);
    EXPECT_EQ(chart->beatEvents[0]->measure, 2);
    ASSERT_EQ(chart->timelineEvents.size(), 1u);
    EXPECT_EQ(chart->timelineEvents[0]->speed, 0.5);
    ASSERT_EQ(chart->noteSpeedEvents.size(), 1u);
    EXPECT_NE(chart->bpmEvents[0]->objectId, 0);
}

TEST(TvcfReader, NoteLines) {
    // An ExTAP below a TAP is removed by the clean-up; an AIR-HOLD off the running height becomes an
    // AIR-SLIDE; a text of version 1 needs only nine fields.
    const auto chart = ReadText("TVCF0\nVERSION\t1\nBEGIN\tNOTES\n"
                                "t\tN\tN\tN\t0\t0\t4\t8.00000\t0\n"
                                ".e\tN\tU\tN\t480\t4\t4\t0.00000\t0\t0\t0\n"
                                "h\tBG\tN\tN\t0\t0\t4\t8.0\t0\n"
                                ".h\tEN\tN\tN\t480\t0\t4\t8.0\t0\n"
                                "..a\tN\tUL\tIV\t480\t0\t4\t8.0\t0\n"
                                "...H\tBG\tN\tN\t480\t0\t4\t10.00000\t0\n"
                                "....H\tST\tN\tN\t720\t0\t4\t8.00000\t0\n"
                                "....H\tEX\tN\tN\t960\t0\t4\t7.99999\t0\t3\t4\n"
                                "C\tBG\tQQ\tAT\t0\t0\t4\t8.0\t0\t7\t120\n"
                                ".C\tEN\tN\tEJ\t10\t0\t4\t8.0\t0\n");
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");
    ASSERT_EQ(chart->notes.size(), 3u);
    EXPECT_TRUE(chart->notes[0]->children.empty());
    const auto& air = chart->notes[1]->children[0]->children[0];
    EXPECT_EQ(air->direction, NoteDirection::UL);
    EXPECT_EQ(air->extraFlag, NoteExtraFlag::IV);
    const auto& airSlide = air->children[0];
    EXPECT_EQ(airSlide->kind, NoteKind::AIRSLIDE);
    EXPECT_EQ(airSlide->height, 100);
    // A piece follows its begin note's kind, also at the running height.
    ASSERT_EQ(airSlide->children.size(), 2u);
    EXPECT_EQ(airSlide->children[0]->kind, NoteKind::AIRSLIDE);
    EXPECT_EQ(airSlide->children[0]->height, 80);
    // Version 1 reads no colour, but a line of eleven fields gives an interval, which means something
    // only to an AIR-CRUSH begin (below): any other note has none, as saving gives it.
    const auto& piece = airSlide->children[1];
    EXPECT_EQ(piece->kind, NoteKind::AIRSLIDE);
    EXPECT_EQ(piece->height, 79);
    EXPECT_EQ(piece->crushColour, 0);
    EXPECT_EQ(piece->crushInterval, 0);
    const auto& crush = chart->notes[2];
    EXPECT_EQ(crush->direction, 0);
    EXPECT_EQ(crush->extraFlag, NoteExtraFlag::AT);
    EXPECT_EQ(crush->crushColour, 0);
    EXPECT_EQ(crush->crushInterval, 120);
    EXPECT_EQ(crush->children[0]->extraFlag, NoteExtraFlag::EJ);

    // From version 2 on a note line needs ten fields and gives the colour.
    const auto v2 = ReadText("TVCF0\nVERSION\t2\nBEGIN\tNOTES\n"
                             "t\tN\tN\tN\t0\t0\t4\t8.0\t0\n"
                             "C\tBG\tN\tN\t0\t0\t4\t8.0\t0\t7\n"
                             ".C\tEN\tN\tN\t10\t0\t4\t8.0\t0\t0\n");
    ASSERT_EQ(v2->notes.size(), 1u);
    EXPECT_EQ(v2->notes[0]->crushColour, 7);
    EXPECT_EQ(v2->notes[0]->crushInterval, 0);

    // Header only: the notes are not read.
    EXPECT_TRUE(
        ReadText("TVCF0\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n", true, true)->notes.empty());
}

TEST(TvcfReader, UnusedLinesDoNotLendTheirChildrenToEarlierNotes) {
    // Each unused line is followed by a line meant to stand below it; that line must not end up below
    // the note read before the unused one.
    struct Case {
        const char* what;
        const char* unused;
        const char* below;
    };
    const Case cases[] = {
        {"unknown kind letter", ".x\tEN\tN\tN\t960\t0\t4\t8.0\t0\t0\t0",
         "..a\tN\tU\tN\t960\t0\t4\t8.0\t0\t0\t0"},
        {"too few fields", ".s\tEN\tN\tN\t960", "..a\tN\tU\tN\t960\t0\t4\t8.0\t0\t0\t0"},
        {"piece of another kind", ".h\tEN\tN\tN\t960\t0\t4\t8.0\t0\t0\t0",
         "..a\tN\tU\tN\t960\t0\t4\t8.0\t0\t0\t0"},
        {"a root that is no note", "junk", ".a\tN\tU\tN\t960\t0\t4\t8.0\t0\t0\t0"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("TVCF0\nBEGIN\tNOTES\n") +
                                 "s\tBG\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"
                                 ".s\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n" +
                                 c.unused + "\n" + c.below + "\n";
        const auto chart = ReadText(text);
        EXPECT_EQ(FindNoteTreeViolation(*chart), "") << c.what;
        EXPECT_EQ(CountNotes(chart->notes), 2u) << c.what << "\n" << DescribeNotes(chart->notes);
    }
    // A later line at the unused line's own depth is read normally.
    const auto chart = ReadText("TVCF0\nBEGIN\tNOTES\n"
                                "s\tBG\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"
                                ".x\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n"
                                ".s\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n");
    EXPECT_EQ(CountNotes(chart->notes), 2u);
}

TEST(TvcfReader, HostileNoteTexts) {
    std::string deep = "TVCF0\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    for (int d = 1; d < 3 * kMaxNoteDepth; ++d) {
        deep += std::string(static_cast<size_t>(d), '.') + "a\tN\tU\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    }
    const auto chart = ReadText(deep);
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");
    EXPECT_EQ(CountNotes(chart->notes), static_cast<size_t>(kMaxNoteDepth));

    // Many fields, huge numbers, lone carriage returns and a line of tabs only. Numbers past the int32
    // range stop at its ends; a lane there is no value a chart file keeps, and that note is left out (its
    // height, past what the file keeps too, is held on no note the chart holds).
    ChartReadLosses losses;
    const auto odd =
        ReadText("TVCF0\rBEGIN\tNOTES\r" + std::string(100000, '\t') +
                     "\rt\tN\tN\tN\t99999999999\t15\t4\t8.0\t-99999999999\t0\t0" + std::string(1000, '\t') +
                     "\rt\tN\tN\tN\t0\t-99999999999\t4\t1e308\t0\t0\t0\r",
                 true, false, &losses);
    ASSERT_EQ(odd->notes.size(), 1u);
    EXPECT_EQ(odd->notes[0]->tick, 2147483647);
    EXPECT_EQ(odd->notes[0]->timeline, -2147483647 - 1);
    EXPECT_EQ(losses, (ChartReadLosses{1, 0, 0}));

    // Lines far deeper than any parent and pieces without a begin note are dropped, and counted: the TAP,
    // the HOLD's end and the AIR that stands on it.
    const auto orphans =
        ReadText("TVCF0\nBEGIN\tNOTES\n" + std::string(5000, '.') +
                     "t\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\nh\tEN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"
                     ".a\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n",
                 true, false, &losses);
    EXPECT_TRUE(orphans->notes.empty());
    EXPECT_EQ(losses, (ChartReadLosses{3, 0, 0}));
}

// A height is read as far as it goes, under either number rule (pasted text reads it as a file does): 0 when
// the field does not begin with a number. One the chart file does not keep (outside 0..65535 tenths, an
// infinite one) is held at the nearest value it keeps and counted; one that is no number (NaN) takes the
// default 80 and is counted too. The note stays, and so does the AIR on it.
TEST(TvcfReader, AHeightAChartFileDoesNotKeepIsHeld) {
    const struct {
        const char* height;
        int32_t tenths;
        bool held;
    } cases[] = {
        {"8.0", 80, false},   {"6553.5", 65535, false}, {"6553.6", 65535, true}, {"7000.0", 65535, true},
        {"-0.1", 0, true},    {"-1.0", 0, true},        {"-0.09", 0, false},     {" 8.5", 85, false},
        {"8abc", 80, false},  {"abc", 0, false},        {"", 0, false},          {"nan", 80, true},
        {"inf", 65535, true}, {"1e999", 65535, true},   {"-inf", 0, true},       {"-1e999", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        const std::string text = std::string("TVCF0\nVERSION\t3\nBEGIN\tNOTES\nt\tN\tN\tN\t480\t0\t4\t") +
                                 c.height + "\t0\t0\t0\n.a\tN\tU\tN\t480\t0\t4\t8.0\t0\t0\t0\n";
        for (TvcfNumberRule rule : {TvcfNumberRule::Prefix, TvcfNumberRule::Whole}) {
            const bool whole = rule == TvcfNumberRule::Whole;
            auto chart = ChuniChart::Create();
            ChuniChartTvxcParser parser(Utf8ToWide(text), rule);
            ASSERT_TRUE(parser.Parse(chart, false));
            ASSERT_EQ(chart->notes.size(), 1u) << whole;
            EXPECT_EQ(chart->notes[0]->height, c.tenths) << whole;
            EXPECT_EQ(chart->notes[0]->tick, 480) << whole;
            EXPECT_EQ(chart->notes[0]->children.size(), 1u) << whole;
            EXPECT_EQ(parser.Losses(), (ChartReadLosses{0, 0, c.held ? 1u : 0u})) << whole;
        }
    }
}

// A lane or a width is read as far as it goes, under either number rule, as the text's other integers are:
// leading blanks skipped, the digits at the start, 0 when there are none.
TEST(TvcfReader, LanesAndWidthsAreReadAsFarAsTheyGo) {
    for (const auto& [field, value] : kLaneFieldsAsRead) {
        SCOPED_TRACE("\"" + std::string(field) + "\"");
        const std::string text = std::string("TVCF0\nVERSION\t3\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t") + field +
                                 "\t4\t8.0\t0\t0\t0\nt\tN\tN\tN\t480\t3\t" + field + "\t8.0\t0\t0\t0\n";
        for (TvcfNumberRule rule : {TvcfNumberRule::Prefix, TvcfNumberRule::Whole}) {
            auto chart = ChuniChart::Create();
            ChuniChartTvxcParser parser(Utf8ToWide(text), rule);
            ASSERT_TRUE(parser.Parse(chart, false));
            ASSERT_EQ(chart->notes.size(), 2u);
            EXPECT_EQ(chart->notes[0]->x, value);
            EXPECT_EQ(chart->notes[0]->width, 4);
            EXPECT_EQ(chart->notes[1]->x, 3);
            EXPECT_EQ(chart->notes[1]->width, value);
            EXPECT_EQ(parser.Losses(), ChartReadLosses{});
        }
    }
}

// A note line is a line of the notes section whose first field is its dots and one code point. Every note
// line of which the reader builds no note is counted among the notes left out, and so is every line that
// would stand on it: a kind without a letter ("?", as the writer writes it), a letter that names no kind,
// too few fields for the text's version. Other lines of the section name no note; a read of the header
// alone counts nothing.
TEST(TvcfReader, EveryNoteLineOfWhichNoNoteIsBuiltIsCounted) {
    const std::string tap = "t\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    const std::string air = ".a\tN\tU\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    const struct {
        const char* name;
        int version;
        std::string notes;
        size_t kept;
        size_t leftOut;
    } cases[] = {
        {"a kind without a letter, with an AIR on it", 3, "?\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n" + air, 0, 2},
        {"a letter that names no kind", 3, "x\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n" + tap, 1, 1},
        {"a piece with a letter that names no kind", 3,
         "h\tBG\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n.Q\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n"
         ".h\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n",
         2, 1},
        {"nine fields in version 3, with an AIR on it", 3, "t\tN\tN\tN\t0\t0\t4\t8.0\t0\n" + air + tap, 1, 2},
        {"nine fields in version 2", 2, "t\tN\tN\tN\t0\t0\t4\t8.0\t0\n" + tap, 1, 1},
        {"nine fields in version 1 make a note", 1, "t\tN\tN\tN\t0\t0\t4\t8.0\t0\n" + air, 2, 0},
        {"eight fields in version 1", 1, "t\tN\tN\tN\t0\t0\t4\t8.0\n" + tap, 1, 1},
        {"the letter alone", 3, "t\n" + tap, 1, 1},
        {"a kind outside the Basic Multilingual Plane, with an AIR on it", 3,
         "\xF0\x9D\x84\x9E\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n" + air + tap, 1, 2},
        {"a kind of an accented letter", 3, "\xC3\xA9\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n" + tap, 1, 1},
        {"a kind of a letter and a combining accent", 3, "e\xCC\x81\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n" + tap,
         1, 0},
        {"a root without its letter, and one of two characters", 3,
         "\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n.\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"
         "tt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n" +
             tap,
         1, 0},
        {"header lines in the notes section", 3,
         "BPM\t0\t150.0\nTIL\t0\t0\t1.0\nBEGIN\tFOO\nVERSION\t1\n" + tap, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            "TVCF0\nVERSION\t" + std::to_string(c.version) + "\nBEGIN\tNOTES\n" + c.notes;
        for (TvcfNumberRule rule : {TvcfNumberRule::Prefix, TvcfNumberRule::Whole}) {
            auto chart = ChuniChart::Create();
            ChuniChartTvxcParser parser(Utf8ToWide(text), rule);
            ASSERT_TRUE(parser.Parse(chart, false));
            EXPECT_EQ(CountNotes(chart->notes), c.kept) << DescribeNotes(chart->notes);
            EXPECT_EQ(parser.Losses(), (ChartReadLosses{c.leftOut, 0, 0}));
            EXPECT_TRUE(chart->bpmEvents.empty());
            auto header = ChuniChart::Create();
            ASSERT_TRUE(parser.Parse(header, true));
            EXPECT_TRUE(header->notes.empty());
            EXPECT_EQ(parser.Losses(), ChartReadLosses{});
        }
    }
    // The writer's "?" comes back counted.
    auto chart = ChuniChart::Create();
    chart->AddNote(Note(0, 0, 480, 2, 4, 80));
    chart->AddNote(Note(1, 0, 960, 2, 4, 80));
    ChartReadLosses losses;
    const auto read = ReadText(WriteText(chart), true, false, &losses);
    EXPECT_EQ(CountNotes(read->notes), 1u);
    EXPECT_EQ(losses, (ChartReadLosses{1, 0, 0}));
}

// A note whose code, lane or width a chart file does not keep goes with what stands on it, and with the
// long note it is a piece of where nothing else is left below that long note's begin; every other note of
// its tree stays, and every note that goes is counted.
TEST(TvcfReader, ANoteOfValuesAChartFileDoesNotKeepTakesNoMoreThanWhatStandsOnIt) {
    const auto line = [](const char* head, const char* role, int32_t tick, const char* lane = "0",
                         const char* width = "4", int32_t colour = 0) {
        return std::string(head) + "\t" + role + "\tU\tN\t" + std::to_string(tick) + "\t" + lane + "\t" +
               width + "\t8.0\t0\t" + std::to_string(colour) + "\t0\n";
    };
    const struct {
        const char* name;
        std::string notes;
        const char* kept; // kind.role@tick, a dot per level
        size_t leftOut;
    } cases[] = {
        {"a TAP at lane 300 with an AIR on it", line("t", "N", 0, "300") + line(".a", "N", 0), "", 2},
        {"an AIR at lane -1 on a TAP", line("t", "N", 0) + line(".a", "N", 0, "-1"), "1.0@0\n", 1},
        {"a HOLD's end at lane 300 with an AIR on it, after a relay",
         line("h", "BG", 0) + line(".h", "ST", 240) + line(".h", "EN", 480, "300") + line("..a", "N", 480),
         "5.1@0\n.5.2@240\n", 2},
        {"a HOLD's only end at lane 300", line("h", "BG", 0) + line(".h", "EN", 480, "300"), "", 2},
        {"a HOLD's only end of colour 300, with an AIR on the begin",
         line("h", "BG", 0) + line(".a", "N", 0) + line(".h", "EN", 480, "0", "4", 300), "5.1@0\n.7.0@0\n",
         1},
        {"an AIR-SLIDE's only end of width 256 on the AIR on a TAP",
         line("t", "N", 0) + line(".a", "N", 0) + line("..S", "BG", 0) + line("...S", "EN", 480, "0", "256"),
         "1.0@0\n.7.0@0\n", 2},
        {"an AIR-SLIDE's relay of colour -1",
         line("t", "N", 0) + line(".a", "N", 0) + line("..S", "BG", 0) +
             line("...S", "ST", 240, "0", "4", -1) + line("...S", "EN", 480),
         "1.0@0\n.7.0@0\n..9.1@0\n...9.5@480\n", 1},
        {"a SLIDE's begin of width -1",
         line("s", "BG", 0, "0", "-1") + line(".s", "ST", 240) + line(".s", "EN", 480) +
             line("..a", "N", 480) + line("t", "N", 960),
         "1.0@960\n", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChartReadLosses losses;
        const auto chart =
            ReadText("TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tNOTES\n" + c.notes, true, false, &losses);
        std::string kept;
        ForEachNoteRecursive(chart->notes, [&kept](const ChuniNotePtr& n) {
            int depth = 0;
            for (auto p = n->parent.lock(); p; p = p->parent.lock()) {
                ++depth;
            }
            kept += std::string(static_cast<size_t>(depth), '.') + std::to_string(n->kind) + "." +
                    std::to_string(n->longAttribute) + "@" + std::to_string(n->tick) + "\n";
        });
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(losses, (ChartReadLosses{c.leftOut, 0, 0}));
        EXPECT_EQ(FindNoteTreeViolation(*chart), "");
    }
}

TEST(TvcfReader, TheWholeNumberRuleRefusesWhatTheFileRuleReadsAsFarAsItGoes) {
    constexpr int32_t kUnplaceable = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* tick;
        const char* value;
        int32_t prefixTick;
        double prefixValue;
        int32_t wholeTick;
        double wholeValue; // NaN: no number
    };
    // A tempo or speed that is no finite number means nothing: the reader leaves its event out and counts
    // it.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"480", "150.5", 480, 150.5, 480, 150.5},
        {" 480", "-2", 480, -2.0, 480, -2.0},
        {"1e3", "1e308", 1, 1e308, 1000, 1e308},
        {"2147483647", "0", 2147483647, 0.0, 2147483647, 0.0},
        {"2147483648", "abc", 2147483647, 0.0, kUnplaceable, nan},
        {"-2147483649", "150abc", -2147483648, 150.0, kUnplaceable, nan},
        {"1e20", " ", 1, 0.0, kUnplaceable, nan},
        {"480.5", "nan", 480, nan, kUnplaceable, nan},
        {"soon", "inf", 0, std::numeric_limits<double>::infinity(), kUnplaceable,
         std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tick) + " / " + c.value);
        const std::string text = std::string("TVCF0\nVERSION\t3\nBEGIN\tHEADER\nBPM\t") + c.tick + "\t" +
                                 c.value + "\nSPDMOD\t" + c.tick + "\t" + c.value + "\nTIL\t2\t" + c.tick +
                                 "\t" + c.value + "\nBEGIN\tNOTES\nt\tN\tN\tN\t" + c.tick +
                                 "\t0\t4\t8.0\t0\t0\t0\n";
        for (TvcfNumberRule rule : {TvcfNumberRule::Prefix, TvcfNumberRule::Whole}) {
            const bool whole = rule == TvcfNumberRule::Whole;
            SCOPED_TRACE(whole ? "whole" : "prefix");
            auto chart = ChuniChart::Create();
            ChuniChartTvxcParser parser(Utf8ToWide(text), rule);
            ASSERT_TRUE(parser.Parse(chart, false));
            const int32_t tick = whole ? c.wholeTick : c.prefixTick;
            const double value = whole ? c.wholeValue : c.prefixValue;
            ASSERT_EQ(chart->notes.size(), 1u);
            EXPECT_EQ(chart->notes[0]->tick, tick);
            if (!std::isfinite(value)) {
                EXPECT_TRUE(chart->bpmEvents.empty());
                EXPECT_TRUE(chart->noteSpeedEvents.empty());
                EXPECT_TRUE(chart->timelineEvents.empty());
                EXPECT_EQ(parser.Losses(), (ChartReadLosses{0, 3}));
                continue;
            }
            EXPECT_EQ(parser.Losses(), (ChartReadLosses{0, 0}));
            ASSERT_EQ(chart->bpmEvents.size(), 1u);
            ASSERT_EQ(chart->noteSpeedEvents.size(), 1u);
            ASSERT_EQ(chart->timelineEvents.size(), 1u);
            EXPECT_EQ(chart->bpmEvents[0]->tick, tick);
            EXPECT_EQ(chart->noteSpeedEvents[0]->tick, tick);
            EXPECT_EQ(chart->timelineEvents[0]->tick, tick);
            EXPECT_EQ(chart->timelineEvents[0]->timeline, 2);
            EXPECT_EQ(chart->bpmEvents[0]->bpm, value);
            EXPECT_EQ(chart->noteSpeedEvents[0]->speed, value);
            EXPECT_EQ(chart->timelineEvents[0]->speed, value);
        }
    }
}

} // namespace
