/*
 * Tests the command-line parsing and new-window placement. ParseCommandLine turns a list of
 * parameters into a file to open and window-position flags, and a table of cases checks it.
 * PlaceNewWindow is checked with fixed rectangles against one work area. NewWindowParameters then
 * turns a position into the two flags, which are parsed back to show that the two functions agree.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One row of the table: a label for failure output, the parameters given, then what parsing them
// must yield, each coordinate paired with whether its flag was seen.
struct Case {
    const char* name;
    std::vector<std::u16string> parameters;
    bool open;
    std::u16string file;
    bool leftGiven;
    int32_t left;
    bool topGiven;
    int32_t top;
};

// The case for a file checks only the flag spelling: a leading slash followed by a path is still a
// file name.
TEST(CommandLineTest, ParsesFilesAndWindowPositions) {
    const Case cases[] = {
        {"nothing", {}, false, u"", false, 0, false, 0},
        {"a chart", {u"chart.tvxc"}, true, u"chart.tvxc", false, 0, false, 0},
        {"absolute path is a file, not a flag",
         {u"/home/u/chart.tvxc"},
         true,
         u"/home/u/chart.tvxc",
         false,
         0,
         false,
         0},
        {"first file wins", {u"a.tvxc", u"b.tvxc"}, true, u"a.tvxc", false, 0, false, 0},
        {"left only", {u"/windowPosLeft=100"}, false, u"", true, 100, false, 0},
        {"any case, minus sign",
         {u"-WINDOWPOSLEFT=-50", u"/windowPosTop=20"},
         false,
         u"",
         true,
         -50,
         true,
         20},
        {"letters read as 0", {u"/windowPosLeft=abc", u"/windowPosTop=5"}, false, u"", true, 0, true, 5},
        {"blanks, plus and trailing text",
         {u"/windowposleft= +7px", u"-windowpostop=\t-3,4"},
         false,
         u"",
         true,
         7,
         true,
         -3},
        {"saturates",
         {u"/windowPosLeft=99999999999", u"/windowPosTop=-99999999999"},
         false,
         u"",
         true,
         INT32_MAX,
         true,
         INT32_MIN},
        {"unknown flags ignored", {u"-p", u"-windowPos=3", u"x.tvxc"}, true, u"x.tvxc", false, 0, false, 0},
        {"flags around a file",
         {u"/windowPosTop=1", u"c.sus", u"/windowPosLeft=2"},
         true,
         u"c.sus",
         true,
         2,
         true,
         1},
    };
    // The SCOPED_TRACE comes after parsing, so it names the case only in failures of the checks
    // below it.
    for (const Case& c : cases) {
        const CTovalundCommandLineInfo info = ParseCommandLine(c.parameters);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(info.shellCommand == CTovalundCommandLineInfo::ShellCommand::FileOpen, c.open);
        EXPECT_EQ(info.fileName, c.file);
        EXPECT_EQ(info.leftGiven, c.leftGiven);
        EXPECT_EQ(info.left, c.left);
        EXPECT_EQ(info.topGiven, c.topGiven);
        EXPECT_EQ(info.top, c.top);
        // A position counts only when both flags were given; "left only" sets leftGiven but
        // HasWindowPosition stays false.
        EXPECT_EQ(info.HasWindowPosition(), c.leftGiven && c.topGiven);
    }
}

} // namespace

namespace {

TEST(CommandLineTest, TheNewWindowIsOffsetAndKeptInsideTheWorkAreasRightAndBottom) {
    // Rectangles read as left, top, right and bottom. In the second check, 1115 + 15 would put the
    // right edge at 1930, past 1920. The window is shifted back by 10 and keeps its width of 800,
    // giving 1120..1920.
    const ScreenRect area{0, 0, 1920, 1040};
    // Room enough: 15 pixels right and down.
    EXPECT_EQ(PlaceNewWindow({100, 100, 900, 900}, area), (ScreenRect{115, 115, 915, 915}));
    // The right edge 5 pixels inside the area's: the new one ends exactly at it.
    EXPECT_EQ(PlaceNewWindow({1115, 100, 1915, 900}, area), (ScreenRect{1120, 115, 1920, 915}));
    // Bottom likewise.
    EXPECT_EQ(PlaceNewWindow({100, 200, 900, 1040}, area), (ScreenRect{115, 200, 915, 1040}));
    // A monitor left of the main one: the left and top edges are not tested.
    EXPECT_EQ(PlaceNewWindow({-300, 100, 500, 900}, area), (ScreenRect{-285, 115, 515, 915}));

    // The places travel as the two flags, and read back.
    const auto parameters = NewWindowParameters(-285, 115);
    // The flags take the exact spelling and case that the parser accepts, with the sign written
    // out.
    EXPECT_EQ(parameters, (std::vector<std::u16string>{u"/windowPosLeft=-285", u"/windowPosTop=115"}));
    const CTovalundCommandLineInfo info = ParseCommandLine(parameters);
    EXPECT_TRUE(info.HasWindowPosition());
    EXPECT_EQ(info.left, -285);
    EXPECT_EQ(info.top, 115);
}

} // namespace
