// The course values: what a track shows and whether it can be written, the level check, the modifiers'
// numbers as the dialog shows and reads them, and the chart headers the picker reads.

#include "app/courses/CourseModel.h"
#include "app/courses/CourseChartReader.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Builds the path from the source tree's root macro, so fixtures are found no matter which folder
// the test binary runs from.
std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(TOV_SOURCE_DIR) / "tests/app/fixtures" / name;
}

// A chart counts as complete only with a non-empty song id. A level track shows its level after
// "[RANDOM] Lv. ". A random list shows its count and is complete even when its one chart lacks a
// song id, so three copies of chosen give "[RANDOM] 3 chart(s)".
TEST(CourseModel, TracksShowTheirContentAndCountAsCompleteWhenTheyCanBeWritten) {
    const CourseChartRef chosen{3, u"S001", u"[MAS 13+] A / B"};
    const CourseChartRef noSongId{3, u"", u"[MAS 13+] A / B"};
    const struct {
        const char* name;
        CourseTrack track;
        const char16_t* text;
        bool complete;
    } cases[] = {
        {"new chart track", MakeTrack(CourseTrackKind::Chart), u"", false},
        {"chosen chart", chosen, u"[MAS 13+] A / B", true},
        {"chart without a song id", noSongId, u"", false},
        {"new level track", MakeTrack(CourseTrackKind::Level), u"[RANDOM] Lv. 1", true},
        {"level 13+", CourseTrack(std::in_place_index<1>, u"13+"), u"[RANDOM] Lv. 13+", true},
        {"new random track", MakeTrack(CourseTrackKind::RandomCharts), u"", false},
        {"one random chart", std::vector<CourseChartRef>{noSongId}, u"[RANDOM] 1 chart(s)", true},
        {"three random charts", std::vector<CourseChartRef>(3, chosen), u"[RANDOM] 3 chart(s)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TrackText(c.track), c.text);
        EXPECT_EQ(TrackComplete(c.track), c.complete);
    }
    EXPECT_EQ(TrackKind(MakeTrack(CourseTrackKind::RandomCharts)), CourseTrackKind::RandomCharts);
    // An out-of-range kind such as 99 makes a chart track, the same kind a chosen chart reference
    // has.
    EXPECT_EQ(TrackKind(MakeTrack(99)), CourseTrackKind::Chart);
}

// A leading zero ("007") passes. A space on either side, a fullwidth digit, a sign, a decimal
// point, or a plus that is doubled or not last is refused.
TEST(CourseModel, LevelsAreDigitsWithAtMostOnePlusAtTheEnd) {
    const struct {
        const char16_t* text;
        bool valid;
    } cases[] = {{u"7", true},    {u"13+", true}, {u"007", true},  {u"99+", true},  {u"16", true},
                 {u"", false},    {u"+", false},  {u"1++", false}, {u"1+2", false}, {u"1.5", false},
                 {u"13 ", false}, {u" 1", false}, {u"１", false},  {u"-1", false},  {u"13++", false}};
    // The loop runs by index, so a failure names the case by its position rather than by its text.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(IsValidCourseLevel(cases[i].text), cases[i].valid) << "case " << i;
    }
}

// Difficulties 0 to 5 have names of their own. Values outside that range, here 6 and -1, fall back
// to "BAS".
TEST(CourseModel, DifficultyNamesAndLabels) {
    const struct {
        int32_t difficulty;
        const char16_t* name;
    } cases[] = {{0, u"BAS"}, {1, u"ADV"}, {2, u"EXP"}, {3, u"MAS"},
                 {4, u"WE"},  {5, u"ULT"}, {6, u"BAS"}, {-1, u"BAS"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CourseDifficultyName(c.difficulty), c.name) << c.difficulty;
    }
    EXPECT_EQ(CourseChartLabel(5, u"14+", u"A", u"B"), u"[ULT 14+] A / B");
    // With every text empty the fixed pieces remain: the brackets, the space after the name, and "
    // / " between the last two texts.
    EXPECT_EQ(CourseChartLabel(0, u"", u"", u""), u"[BAS ]  / ");
}

// What the modifiers dialog shows reads back as the same number, so confirming it unchanged changes
// nothing; the starting values keep their one decimal.
TEST(CourseModel, ModifierNumbersReadBackUnchanged) {
    const struct {
        double value;
        const char16_t* shown;
    } cases[] = {
        {1.0, u"1.0"},      {0.0, u"0.0"},    {15.0, u"15.0"},         {-0.1, u"-0.1"},
        {0.1, u"0.1"},      {0.05, u"0.05"},  {-0.25, u"-0.25"},       {1.0 / 3.0, u"0.3333333333333333"},
        {1e300, u"1e+300"}, {1e-7, u"1e-07"}, {123456.5, u"123456.5"}, {-7.0, u"-7.0"}};
    // Each value is formatted and must match the expected text exactly. That text is then parsed
    // and must give back the same double. For example, 1/3 needs sixteen digits to come back
    // unchanged, and large or tiny values switch to exponent form.
    for (const auto& c : cases) {
        const std::u16string shown = FormatCourseModifier(c.value);
        EXPECT_EQ(shown, c.shown) << c.value;
        EXPECT_EQ(ParseCourseModifier(shown), c.value) << c.value;
    }
    const double infinity = std::numeric_limits<double>::infinity();
    // NaN never compares equal to itself, so it is checked with std::isnan instead of EXPECT_EQ.
    EXPECT_EQ(ParseCourseModifier(FormatCourseModifier(infinity)), infinity);
    EXPECT_TRUE(std::isnan(ParseCourseModifier(FormatCourseModifier(std::nan("")))));
}

// Parsing skips leading spaces, reads the longest leading number and ignores the rest. "1,5" stops
// at the comma and gives 1, "1e2" takes the exponent and gives 100, and text with no number gives
// 0.
TEST(CourseModel, ModifierTextsReadTheirLeadingNumber) {
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {{u"1.5x", 1.5}, {u"abc", 0.0},   {u"fast", 0.0}, {u"  2", 2.0}, {u"-0.05", -0.05},
                 {u"", 0.0},     {u"1e2", 100.0}, {u".5", 0.5},   {u"1,5", 1.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCourseModifier(c.text), c.value);
    }
}

// The mixed-case copies must read exactly like their originals, so the extension picks the format
// whatever its letter case.
TEST(CourseChartReader, ReadsTheHeaderOfRvcAndSusChartsInAnyLetterCase) {
    TempDir dir;
    std::filesystem::copy_file(Fixture("course-mas.rvc"), dir / "Chart.RVC");
    std::filesystem::copy_file(Fixture("course-ult.sus"), dir / "chart.Sus");
    const struct {
        std::filesystem::path path;
        CourseChartRef expected;
    } cases[] = {
        {Fixture("course-mas.rvc"), {3, u"S001", u"[MAS 13+] Song One / Artist One"}},
        {dir / "Chart.RVC", {3, u"S001", u"[MAS 13+] Song One / Artist One"}},
        {Fixture("course-ult.sus"), {5, u"S003", u"[ULT 14+] A / B"}},
        {dir / "chart.Sus", {5, u"S003", u"[ULT 14+] A / B"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        CourseChartRef chart;
        ASSERT_EQ(ReadCourseChart(c.path, chart), CourseChartReadResult::Ok);
        EXPECT_EQ(chart, c.expected);
    }
}

// Each case starts from a filled reference and checks that it comes back untouched. notes.txt and
// noextension hold a valid rvc chart, so UnknownType follows from the name alone. A missing file,
// or a folder with an .rvc name, gives CannotRead.
TEST(CourseChartReader, OtherFilesLeaveTheReferenceAsItWas) {
    TempDir dir;
    const auto text = dir / "notes.txt";
    std::filesystem::copy_file(Fixture("course-mas.rvc"), text);
    std::filesystem::create_directory(dir / "folder.rvc");
    std::filesystem::copy_file(Fixture("course-mas.rvc"), dir / "noextension");
    const struct {
        std::filesystem::path path;
        CourseChartReadResult result;
    } cases[] = {
        {text, CourseChartReadResult::UnknownType},
        {dir / "missing.rvc", CourseChartReadResult::CannotRead},
        {dir / "folder.rvc", CourseChartReadResult::CannotRead},
        {dir / "noextension", CourseChartReadResult::UnknownType},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        // The values differ from what any fixture holds, so a partial overwrite would show.
        CourseChartRef chart{2, u"KEEP", u"keep"};
        EXPECT_EQ(ReadCourseChart(c.path, chart), c.result);
        EXPECT_EQ(chart, (CourseChartRef{2, u"KEEP", u"keep"}));
    }
}

// A chart from the wild without a song id is read all the same; the course dialog then treats it as
// not chosen.
TEST(CourseChartReader, ARealChartWithoutASongIdIsRead) {
    const auto path = TestDataPath("sus-realworld/ched262_tellyourworld_expert.sus");
    TOV_NEED_TESTDATA(path);
    CourseChartRef chart{2, u"KEEP", u"keep"};
    ASSERT_EQ(ReadCourseChart(path, chart), CourseChartReadResult::Ok);
    // A successful read replaces the song id with the file's empty one instead of keeping "KEEP".
    EXPECT_EQ(chart.songId, u"");
    // With no usable difficulty and no level in this file, the label falls back to "BAS" followed
    // by an empty level.
    EXPECT_EQ(chart.label, u"[BAS ] Tell your world / exp");
    EXPECT_FALSE(TrackComplete(chart));
}

} // namespace
