/*
 * Tests the sus chart text reader by reading text into a ChuniChart and comparing text dumps of
 * its note trees and of its beat, tempo and timeline events with expected strings. Table-driven
 * cases run under four line-end strings and again as a header-only read. Further tests cover
 * header commands and their edge cases, a leading byte-order mark, base-36 timeline numbers,
 * linking of long notes at one tick, hostile and very long input, and a null chart. Files from the
 * test data folder are checked against facts read off them by hand. They are also taken through
 * the simulator chart text writer and reader, which must give back the same note count and the
 * same text.
 */
#include "tests/chart/ChartTextDump.h"
#include "tests/support/TestData.h"

#include "base/FileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

namespace {

using namespace chart_text_test;

// One table case. The name labels the generated test and the failure messages, text is the sus
// input, and each dump is compared as a whole string, with "" meaning no notes.
struct SusCase {
    const char* name;
    std::string text;
    std::string notes;  // DumpNotes of the chart read
    std::string events; // DumpEvents of the chart read
};

// GoogleTest calls this to print a parameter in failure messages; only the name is printed, so a
// failing case does not dump its whole input.
void PrintTo(const SusCase& c, std::ostream* out) {
    *out << c.name;
}

// The expected trees and events are derived by hand; a sus file is read at 768 ticks per measure unless
// it says otherwise, and a line's pairs divide its measure into equal steps.
std::vector<SusCase> SusCases() {
    // Worked traces: in the bar-length case, measures 0 and 1 are 3/4 (1440 dumped ticks each) and
    // measure 2 is 3/8, so the second pair of "1414" lands at 2880 + 360 = 3240. Measure 6's 0/4
    // takes the 7/8 length before it, so measure 7 starts at 8520 + 1680 = 10200. In the timeline
    // case "1'240" becomes 1920 + 240 × 1920 / 768 = 2520, and after "#MEASUREBS 2" the line
    // "#00113" means measure 3, which starts at 3840 + 960 = 4800.
    return {
        {"ground notes, lanes and widths",
         "#00010:14\n"
         "#0011g:14\n"
         "#00012:1h00\n"
         "#00013:2131415161\n"
         "#00014:71\n"
         "#00015:1\n"
         "#00016:10\n",
         "TAP@0:0,4\nTAP@0:2,16\nExTAP@0:3,1<U\nTAP@0:6,1\nFLICK@384:3,1\nDAMAGE@768:3,1\nExTAP@1152:3,1<C\n"
         "ExTAP@1536:3,1<D\nTAP@1920:16,4",
         "B0 4/4\nT0 120\n"},
        {"long notes and air notes",
         "#000301:14003400\n"
         "#000341:00450000\n"
         "#001381:24\n"
         "#00121a:12\n"
         "#00325a:22\n"
         "#00110:14\n"
         "#00150:14\n"
         "#001400:14\n"
         "#001400:00003000\n"
         "#002400:0024\n",
         "SLIDE.BG@0:0,4 {SLIDE.CC@480:4,5; SLIDE.ST@960:0,4; SLIDE.EN@1920:8,4}\n"
         "HOLD.BG@1920:1,2 {HOLD.EN@5760:1,2}\n"
         "TAP@1920:0,4 {AIR@1920:0,4<U {AHOLD.BG@1920:0,4 {AHOLD.ST@2880:0,4; AHOLD.EN@4800:0,4}}}",
         "B0 4/4\nT0 120\n"},
        {"air directions and what they stand on",
         "#00010:14141414\n"
         "#00050:14243444\n"
         "#00012:14\n"
         "#00052:5464\n"
         "#000220:1424\n"
         "#00057:14\n",
         "TAP@0:0,4 {AIR@0:0,4<U}\n"
         "TAP@0:2,4 {AIR@0:2,4<DL}\n"
         "HOLD.BG@0:2,4 {HOLD.EN@960:2,4 {AIR@960:2,4<DR}}\n"
         "TAP@480:0,4 {AIR@480:0,4<D}\n"
         "TAP@960:0,4 {AIR@960:0,4<UL}\n"
         "TAP@1440:0,4 {AIR@1440:0,4<UR}",
         "B0 4/4\nT0 120\n"},
        {"bar lengths and tempo",
         "#BPM01: 150\n"
         "#BPM0z: 90.5\n"
         "#00002: 3\n"
         "#00008: 01\n"
         "#00108: 000z\n"
         "#00202: 1.5\n"
         "#00302: 0.75\n"
         "#00402: 6\n"
         "#00502: 3.5\n"
         "#00602: 0\n"
         "#00702: -2\n"
         "#00808: zz\n"
         "#00010: 14\n"
         "#00210: 1414\n"
         "#00710: 14\n",
         "TAP@0:0,4\nTAP@2880:0,4\nTAP@3240:0,4\nTAP@10200:0,4",
         "B0 3/4\nB2 3/8\nB3 3/16\nB4 6/4\nB5 7/8\nB6 0/4\nT0 150\nT2160 90.5\n"},
        {"tempo in the middle of measure 0", "#BPM01: 150\n#00008: 0001\n", "", "B0 4/4\nT0 120\nT960 150\n"},
        {"timelines, hispeed and measure base",
         "#TIL00: \"0'0:1.0, 1'240:2.5\"\n"
         "#TIL0a: \"2'0: -0.5\"x, \"junk\"\n"
         "#HISPEED 0a\n"
         "#00010:14\n"
         "#HISPEED 00\n"
         "#00011:14\n"
         "#MEASUREBS 2\n"
         "#00012:14\n"
         "#00002: 2\n"
         "#00113:14\n",
         "TAP@0:0,4 tl10\nTAP@0:1,4\nTAP@3840:2,4\nTAP@4800:3,4",
         "B0 4/4\nB2 2/4\nT0 120\nL0 0 1\nL0 2520 2.5\nL10 3840 -0.5\n"},
        {"unknown commands and other lines",
         "#00010:14\n"
         "This is not a command\n"
         "#TEST something\n"
         "#00006:14\n"
         "#00067:14\n"
         "#0007014:14\n"
         "#0001:14\n"
         "#000:14\n"
         "#00010 14\n"
         "#00011\t14\n"
         "#BASEBPM 130\n",
         "TAP@0:0,4\nTAP@0:0,4", "B0 4/4\nT0 120\n"},
    };
}

// An empty fixture is needed because TEST_P and INSTANTIATE_TEST_SUITE_P work on a TestWithParam
// type.
class SusReaderCases : public ::testing::TestWithParam<SusCase> {};

TEST_P(SusReaderCases, TreesAndEvents) {
    const SusCase& c = GetParam();
    // Each case is read once per line-end string handed to WithLineEnds, and the same expected
    // dumps hold for all four, so the reader must build the same chart from each.
    for (const char* lineEnd : {"\n", "\r\n", "\r", "\r\r\n"}) {
        auto chart = ReadSus(WithLineEnds(c.text, lineEnd));
        EXPECT_EQ(DumpNotes(*chart), c.notes) << c.name;
        EXPECT_EQ(DumpEvents(*chart), c.events) << c.name;
        // FindNoteTreeViolation returns "" when the trees keep their rules; otherwise its text
        // follows the case name in the failure message.
        const std::string broken = FindNoteTreeViolation(*chart);
        EXPECT_EQ(broken, "") << c.name << ": " << broken;
    }
    // Header only: no notes, and the bar lengths and tempo references of the data lines are skipped.
    auto header = ReadSus(c.text, true);
    // The second argument true asks for the header only, and no case may leave a note, not even
    // those full of note lines.
    EXPECT_TRUE(header->notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Channels, SusReaderCases, ::testing::ValuesIn(SusCases()),
                         [](const ::testing::TestParamInfo<SusCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // GoogleTest accepts only letters, digits and underscores in test
                                 // names, so every other character becomes '_': "bar lengths and
                                 // tempo" becomes "bar_lengths_and_tempo". The cast to unsigned
                                 // char keeps isalnum defined for bytes above 127.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// One text carries each header command; the expected values show how quotes, base-36 numbers and
// requests are read.
TEST(SusReader, HeaderCommands) {
    auto chart =
        ReadSus("#TITLE \"My Song\"\n#ARTIST:Art\n#DESIGNER \"Des\" \n#PLAYLEVEL 13+\n#SONGID \"\"\"\n"
                "#WAVE \"a.ogg\"\n#WAVEOFFSET -0.5\n#JACKET \"j.png\"\n#BACKGROUND \"bg.png\"\n"
                "#FIELDBACKGROUND \"f.png\"\n#DIVLINECOLOR \"#ff0000\"\n#MEASUREHS 1a\n"
                "#REQUEST \"ticks_per_beat 480\"\n#REQUEST \"preview_range 1.5,30\"\n");
    const ChuniChartHeader& h = chart->header;
    EXPECT_EQ(h.title, u"My Song");
    EXPECT_EQ(h.artist, u"Art");
    // The value ends in a space, not a quote, so only the opening quote is removed; the closing
    // quote and the space stay.
    EXPECT_EQ(h.designer, u"Des\" ");
    EXPECT_EQ(h.playLevel, u"13+");
    // Three quotes lose their outer pair, leaving one.
    EXPECT_EQ(h.songId, u"\"");
    EXPECT_EQ(h.musicFile, u"a.ogg");
    EXPECT_EQ(h.musicOffset, -0.5);
    EXPECT_EQ(h.jacketFile, u"j.png");
    EXPECT_EQ(h.backgroundFile, u"bg.png");
    EXPECT_EQ(h.fieldBackgroundFile, u"f.png");
    EXPECT_EQ(h.fieldColour, u"#ff0000");
    // "1a" is read in base 36: 1 × 36 + 10 = 46.
    EXPECT_EQ(h.mainTimeline, 46);
    // ticks_per_beat 480 gives 4 × 480 = 1920 ticks per measure.
    EXPECT_EQ(h.ticksPerMeasure, 1920);
    EXPECT_EQ(h.previewStart, 1.5);
    EXPECT_EQ(h.previewEnd, 30.0);
    // No command in the text sets these two flags, so true is the value the reader leaves them at
    // here.
    EXPECT_TRUE(h.leadInMeasure);
    EXPECT_TRUE(h.clickSound);
}

TEST(SusReader, HeaderCommandEdgeCases) {
    // Each case pairs a text with a lambda that checks the header read from it. Among the cases, a
    // ticks_per_beat of zero, a negative one or a missing number keeps 768, and a quoted
    // WAVEOFFSET number gives 0.
    struct Case {
        const char* text;
        std::function<void(const ChuniChartHeader&)> check;
    };
    const Case cases[] = {
        {"#DIFFICULTY 7:x\n",
         [](const auto& h) {
             // A value with a colon is split into level and attribute and sets difficulty 4. The
             // plain numbers below end inside 0 to 5: 7 gives 5, 3 stays 3 and -1 gives 0.
             EXPECT_EQ(h.difficulty, 4);
             EXPECT_EQ(h.playLevel, u"7");
             EXPECT_EQ(h.weAttribute, u"x");
         }},
        {"#DIFFICULTY 7\n", [](const auto& h) { EXPECT_EQ(h.difficulty, 5); }},
        {"#DIFFICULTY 3\n", [](const auto& h) { EXPECT_EQ(h.difficulty, 3); }},
        {"#DIFFICULTY -1\n", [](const auto& h) { EXPECT_EQ(h.difficulty, 0); }},
        {"#DIFFICULTY \"a:b:c\"\n",
         [](const auto& h) {
             EXPECT_EQ(h.difficulty, 4);
             EXPECT_EQ(h.playLevel, u"a");
             // The quotes are removed first. The level is the text before the first colon and the
             // attribute is the rest with its colons dropped, so "a:b:c" gives "a" and "bc".
             EXPECT_EQ(h.weAttribute, u"bc");
         }},
        {"#REQUEST ticks_per_beat 480\n", [](const auto& h) { EXPECT_EQ(h.ticksPerMeasure, 1920); }},
        {"#REQUEST \"ticks_per_beat 0\"\n", [](const auto& h) { EXPECT_EQ(h.ticksPerMeasure, 768); }},
        {"#REQUEST \"ticks_per_beat -480\"\n", [](const auto& h) { EXPECT_EQ(h.ticksPerMeasure, 768); }},
        {"#REQUEST \"ticks_per_beat\"\n#REQUEST \"Sample\"\n",
         [](const auto& h) { EXPECT_EQ(h.ticksPerMeasure, 768); }},
        {"#REQUEST \"metronome disabled\"\n", [](const auto& h) { EXPECT_FALSE(h.clickSound); }},
        {"#REQUEST \"metronome ENABLED\"\n", [](const auto& h) { EXPECT_TRUE(h.clickSound); }},
        {"#REQUEST \"x_rv_tutorial TRUE\"\n",
         [](const auto& h) {
             // Turning the tutorial flag on also leaves the click sound off, though the text has
             // no metronome request.
             EXPECT_TRUE(h.tutorial);
             EXPECT_FALSE(h.clickSound);
         }},
        {"#WAVEOFFSET \"0.5\"\n", [](const auto& h) { EXPECT_EQ(h.musicOffset, 0.0); }},
        {"#TITLE \"\n", [](const auto& h) { EXPECT_TRUE(h.title.empty()); }},
        {"#TITLE    \n", [](const auto& h) { EXPECT_TRUE(h.title.empty()); }},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE adds the input text to any failure raised inside the check lambda.
        SCOPED_TRACE(c.text);
        c.check(ReadSus(c.text)->header);
    }
}

// A file that begins with a byte-order mark, as some editors save UTF-8, is read as if it had none: its
// first line is a command, a note line as much as a header command, for the header alone too.
TEST(SusReader, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
    EXPECT_EQ(DumpNotes(*ReadSus("\xEF\xBB\xBF#00010:14\r\n#00011:14\r\n")), "TAP@0:0,4\nTAP@0:1,4");
    auto chart = ReadSus("\xEF\xBB\xBF#TITLE \"T\"\n#00010:14\n");
    EXPECT_EQ(chart->header.title, u"T");
    EXPECT_EQ(DumpNotes(*chart), "TAP@0:0,4");
    // The header-only read also passes over the mark before its request: 4 × 480 = 1920.
    EXPECT_EQ(ReadSus("\xEF\xBB\xBF#REQUEST \"ticks_per_beat 480\"\n", true)->header.ticksPerMeasure, 1920);
}

// Timeline numbers are base 36 in the definitions' keys and in HISPEED, so notes follow the timeline
// their definition describes.
TEST(SusReader, HispeedNamesTheTimelineDefinition) {
    // "10" is 1 × 36 + 0 = 36 and "1z" is 1 × 36 + 35 = 71. Only timeline 36 is defined, yet the
    // second note still carries 71.
    auto chart = ReadSus("#TIL10: \"0'0:2\"\n#HISPEED 10\n#00010:14\n#HISPEED 1z\n#00011:14\n");
    ASSERT_EQ(chart->timelineEvents.size(), 1u);
    // The definition key "10" gives timeline 36, the same number that HISPEED 10 gives the note.
    EXPECT_EQ(chart->timelineEvents[0]->timeline, 36);
    EXPECT_EQ(DumpNotes(*chart), "TAP@0:0,4 tl36\nTAP@0:1,4 tl71");
}

// The linking rules at one tick: an end and a begin of the same channel, two begins without an end, a
// relay on the end's tick.
TEST(SusReader, LinkingAtOneTick) {
    // "1424" puts a HOLD begin at 0 and an end at 960. The second line adds a begin at 960 on the
    // same channel, and "24" in measure 1 an end at 1920. The end and the begin at 960 make two
    // separate holds.
    EXPECT_EQ(DumpNotes(*ReadSus("#000201:1424\n#000201:0014\n#001201:24\n")),
              "HOLD.BG@0:0,4 {HOLD.EN@960:0,4}\nHOLD.BG@960:0,4 {HOLD.EN@1920:0,4}");
    // The second begin replaces the first, which has no end and is dropped.
    EXPECT_EQ(DumpNotes(*ReadSus("#000301:1414\n#001301:24\n")), "SLIDE.BG@960:0,4 {SLIDE.EN@1920:0,4}");
    // The end (priority 10) is linked before the relay on its tick, which then finds no open slide.
    EXPECT_EQ(DumpNotes(*ReadSus("#000301:1400\n#001301:34\n#001321:24\n")),
              "SLIDE.BG@0:0,4 {SLIDE.EN@1920:2,4}");
    // An AIR-HOLD on an AIR that does not point up vanishes with its pieces.
    EXPECT_EQ(DumpNotes(*ReadSus("#00010:14\n#00050:24\n#000400:1424\n")), "TAP@0:0,4 {AIR@0:0,4<D}");
}

// Each text mixes extreme or malformed values. The reader must still give rule-keeping trees with
// notes, and the chart must survive the simulator text round trip.
TEST(SusReader, HostileInput) {
    const char* texts[] = {
        "#MEASUREBS 2147483647\n#99910:14\n#99902:99999999999999\n#BPM01: -5\n#99908:01\n",
        "#MEASUREBS -2147483648\n#00010:14\n#00002: 3\n#TIL00: \"99999999999'99999999999:1e999\"\n",
        "#00002: nan\n#00102: inf\n#00202: 1e-300\n#00010:14\n#00310:14\n",
        "#REQUEST \"ticks_per_beat 2147483647\"\n#TIL00: \"1'2147483647:1\"\n#00010:14\n",
        "#BPM01: 0\n#00008: 01\n#00010:14\n\xff\xfe\xed\xa0\x80#00011:14\n#00012:1\xe3\x81\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto chart = ReadSus(text);
        EXPECT_EQ(FindNoteTreeViolation(*chart), "");
        EXPECT_FALSE(chart->notes.empty());
        // Writing, reading the result back and writing again must give identical text.
        const std::string written = WriteRvc(chart);
        EXPECT_EQ(written, WriteRvc(ReadRvc(written)));
    }
    // A bar length at a measure below 0 has no place: only the 4/4 at measure 0 stays.
    EXPECT_EQ(DumpEvents(*ReadSus(texts[1])).substr(0, 7), "B0 4/4\n");
    EXPECT_EQ(ReadSus(texts[1])->beatEvents.size(), 1u);
}

// Lines of a megabyte are read in one pass.
TEST(SusReader, MegabyteLines) {
    // The 2^20 zeros are 524288 "00" pairs before "14", so the line has 524289 pairs and the TAP
    // is the last of them.
    std::string text = "#00010:" + std::string(size_t{1} << 20, '0') + "14\n#TIL00: \"";
    // None of the 100000 "1 ' 2 ' " pieces holds a colon; only the closing "0'0:2" entry yields an
    // event, with speed 2.
    for (int i = 0; i < 100000; ++i) {
        text += "1 ' 2 ' ";
    }
    text += "0'0:2\"\n";
    auto chart = ReadSus(text);
    // Pair 524288 of 524289: 1920 * 524288 / 524289 ticks into measure 0.
    EXPECT_EQ(DumpNotes(*chart), "TAP@1919:0,4");
    ASSERT_EQ(chart->timelineEvents.size(), 1u);
    EXPECT_EQ(chart->timelineEvents[0]->speed, 2.0);
}

TEST(SusReader, EmptyChartPointerFails) {
    // The parser is built from UTF-16 text, the u"" literal being char16_t.
    ChuniChartSusParser parser(u"#00010:14\n");
    // Parse reports failure with false when it is given no chart to fill.
    EXPECT_FALSE(parser.Parse(nullptr, false));
}

// ---------------------------------------------------------------------------------------------------
// Files written by other editors. The facts checked are read off the files by hand.

std::filesystem::path RealWorld(const char* name) {
    // Every file of this group lives in the "sus-realworld" folder under the test data path.
    return TestDataPath("sus-realworld") / name;
}

// Only top-level notes are matched, on their exact tick and in chart order. Children such as an
// AIR on a TAP appear only through DumpNote's nested output.
std::vector<ChuniNotePtr> RootsAt(const ChuniChart& chart, int32_t tick) {
    std::vector<ChuniNotePtr> out;
    for (const auto& n : chart.notes) {
        if (n->tick == tick) {
            out.push_back(n);
        }
    }
    return out;
}

std::string DumpRootsAt(const ChuniChart& chart, int32_t tick) {
    std::ostringstream out;
    // The classic locale keeps number formatting the same whatever the global locale is.
    out.imbue(std::locale::classic());
    bool first = true;
    for (const auto& n : RootsAt(chart, tick)) {
        // A newline goes between entries and not after the last one, so the result can be compared
        // like a DumpNotes string.
        out << (first ? "" : "\n");
        DumpNote(out, *n);
        first = false;
    }
    return out.str();
}

struct RealWorldFile {
    const char* name;
    std::function<void(const ChuniChart&)> check;
};

// Each entry names a file and checks facts read off it by hand. Many checks dump only the roots at
// one tick, to keep the expectations short.
std::vector<RealWorldFile> RealWorldFiles() {
    return {
        {"ched32_minimal_trailing_blanks.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.header.ticksPerMeasure, 1920);
             EXPECT_TRUE(c.header.playLevel.empty());
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nT0 120\n");
             EXPECT_EQ(DumpNotes(c), "TAP@0:2,3\nTAP@240:5,3\nTAP@480:8,3\nTAP@720:11,3\nTAP@960:2,3\n"
                                     "TAP@1200:5,3\nTAP@1440:8,3\nTAP@1680:11,3");
         }},
        {"slc042_skill_fever_only.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.header.musicOffset, 0.9665449857711792);
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nT0 220\n");
             EXPECT_EQ(DumpNotes(c),
                       "DAMAGE@32640:0,1\nDAMAGE@71040:0,1\nDAMAGE@163200:0,1\nDAMAGE@193920:0,1\n"
                       "TAP@209280:15,1\nExTAP@243840:15,1<U\nDAMAGE@243840:1,1\nDAMAGE@305280:0,1");
             // lastTick equals the tick of the final DAMAGE note.
             EXPECT_EQ(c.lastTick, 305280);
         }},
        {"mmw221_negative_til_tiny.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nT0 160\nL0 0 1\nL0 2880 -1\n");
             EXPECT_EQ(DumpNotes(c), "SLIDE.BG@0:2,3 {SLIDE.LC@2880:6,4; SLIDE.EN@5760:11,3}");
         }},
        {"mmw220_comment_til_slides.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nT0 160\nL0 960 1\nL0 1440 2\nL0 1920 1\n");
             EXPECT_EQ(DumpNotes(c), "TAP@0:2,3\n"
                                     "TAP@120:5,3 {AIR@120:5,3<U}\n"
                                     "TAP@240:8,3\n"
                                     "ExTAP@360:11,3<U\n"
                                     "SLIDE.BG@480:2,3 {SLIDE.EN@960:2,3}\n"
                                     "SLIDE.BG@600:5,3 {SLIDE.EN@960:5,3 {AIR@960:5,3<U}}\n"
                                     "SLIDE.BG@720:8,3 {SLIDE.EN@960:8,3}\n"
                                     "SLIDE.BG@840:11,3 {SLIDE.EN@960:11,3 {AIR@960:11,3<U}}");
         }},
        {"handwritten16_all_channels.sus",
         [](const ChuniChart& c) {
             const ChuniChartHeader& h = c.header;
             EXPECT_EQ(h.title, u"Sample Song\" ");
             EXPECT_EQ(h.designer, u"Sample Designer");
             EXPECT_EQ(h.difficulty, 4);
             EXPECT_EQ(h.playLevel, u"3");
             EXPECT_EQ(h.weAttribute, u"廻");
             EXPECT_EQ(h.musicOffset, -0.01);
             EXPECT_EQ(h.songId, u"SampleSong");
             EXPECT_EQ(h.backgroundFile, u"image.jpg");
             EXPECT_EQ(h.ticksPerMeasure, 768);
             // Measures 0-2 are 4/4, measure 3 is 3/4, then 4/4 again: measure 4 starts at 7200.
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nB3 3/4\nB4 4/4\nT0 120\nT3840 80\n"
                                      "L3 14880 0.3\nL2 26400 2\nL1 30240 -1\nL1 30720 1\n");
             EXPECT_EQ(DumpRootsAt(c, 0), "TAP@0:0,4");
             EXPECT_EQ(DumpRootsAt(c, 5760), "TAP@5760:4,8\nHOLD.BG@5760:0,4 {HOLD.EN@6720:0,4}\n"
                                             "SLIDE.BG@5760:12,4 {SLIDE.EN@6720:12,4}");
             EXPECT_EQ(DumpRootsAt(c, 26400),
                       "TAP@26400:12,4 {AIR@26400:12,4<U {AHOLD.BG@26400:12,4 "
                       "{AHOLD.ST@26880:12,4; AHOLD.ST@27360:12,4; AHOLD.EN@27840:12,4}}}");
             EXPECT_EQ(DumpRootsAt(c, 30240), "HOLD.BG@30240:0,4 {HOLD.EN@31200:0,4 tl1}");
             size_t grounds = 0;
             for (const auto& n : c.notes) {
                 // The bool adds 0 or 1. Kinds from TAP to DAMAGE count as ground notes, and only
                 // those in measures 0 to 3, which end at 7200, are counted.
                 grounds += n->kind >= NoteKind::TAP && n->kind <= NoteKind::DAMAGE && n->tick < 7200;
             }
             EXPECT_EQ(grounds, 63u); // measures 0 to 3: 4 + 16 + 40 + 3
         }},
        {"template16_spaced_data_unknown_cmd.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.header.difficulty, 4);
             EXPECT_EQ(c.header.playLevel, u"12");
             EXPECT_TRUE(c.notes.empty());
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nT0 120\n");
         }},
        {"seaurchin_spec_notes_as_sus.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.header.songId, u"ASong");
             EXPECT_EQ(c.header.title, u"A Song");
             EXPECT_EQ(c.header.designer, u"A Designer");
             EXPECT_EQ(c.header.difficulty, 4);
             EXPECT_EQ(c.header.playLevel, u"3");
             EXPECT_EQ(c.header.weAttribute, u"戻");
             EXPECT_TRUE(c.notes.empty());
         }},
        {"ched262_tellyourworld_expert.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.header.title, u"Tell your world");
             EXPECT_EQ(c.header.artist, u"exp");
             EXPECT_EQ(c.bpmEvents.size(), 1u);
             EXPECT_EQ(c.bpmEvents[0]->bpm, 150.0);
             size_t firstMeasure = 0;
             for (const auto& n : c.notes) {
                 firstMeasure += n->tick < 1920;
             }
             // The first 1920 ticks are measure 0 at 4/4.
             EXPECT_EQ(firstMeasure, 7u);
             EXPECT_EQ(DumpRootsAt(c, 1440), "TAP@1440:9,2");
             EXPECT_EQ(RootsAt(c, 480).size(), 1u);
         }},
        {"paletteworks1113_ikiru.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.header.title, u"生きる");
             EXPECT_EQ(c.header.artist, u"水野あつ");
             EXPECT_EQ(c.header.designer, u"救済えるち");
             EXPECT_EQ(DumpEvents(c), "B0 4/4\nT0 112\n");
             EXPECT_EQ(DumpRootsAt(c, 1920), "TAP@1920:2,4");
             EXPECT_EQ(DumpRootsAt(c, 3120), "TAP@3120:8,4");
             EXPECT_EQ(DumpRootsAt(c, 9600), "ExTAP@9600:2,4<U\nTAP@9600:11,3 {AIR@9600:11,3<DR}\n"
                                             "SLIDE.BG@9600:11,3 {SLIDE.LC@9840:6,4; SLIDE.EN@10080:11,3}");
             EXPECT_EQ(DumpRootsAt(c, 11040), "TAP@11040:2,6 {AIR@11040:2,6<U}");
             EXPECT_EQ(DumpRootsAt(c, 2400), "TAP@2400:6,4 {AIR@2400:6,4<U}");
         }},
        {"ched262_cyanine_barlength_changes.sus",
         [](const ChuniChart& c) {
             const std::string beats = "B0 3/4\nB16 5/4\nB17 4/4\nB41 3/4\nB49 4/4\nT0 182\n";
             EXPECT_EQ(DumpEvents(c), beats);
             EXPECT_EQ(c.bpmEvents.size(), 1u);
             EXPECT_EQ(c.bpmEvents[0]->bpm, 182.0);
             // Measure 16 (5/4) starts at 23040, 17 at 25440, 41 at 71520, 49 at 83040.
             EXPECT_EQ(DumpRootsAt(c, 23520), "ExTAP@23520:5,2<U");
             EXPECT_EQ(DumpRootsAt(c, 24000), "ExTAP@24000:9,2<U");
             EXPECT_EQ(RootsAt(c, 25440).size(), 1u);
             // These checks look 160 and 960 ticks into measure 41, which starts at 71520.
             EXPECT_EQ(DumpRootsAt(c, 71520 + 160), "TAP@71680:6,4");
             EXPECT_EQ(DumpRootsAt(c, 71520 + 960), "ExTAP@72480:11,3<U");
             EXPECT_EQ(DumpRootsAt(c, 83040),
                       "TAP@83040:7,2 {AIR@83040:7,2<DL}\nFLICK@83040:10,4\nSLIDE.BG@83040:7,2 "
                       "{SLIDE.EN@83760:2,2}");
             EXPECT_EQ(DumpRootsAt(c, 83760), "TAP@83760:7,2 {AIR@83760:7,2<DL}\n"
                                              "SLIDE.BG@83760:7,2 {SLIDE.EN@84480:12,2}");
         }},
        {"ched32_ymst_sample_bpm_til.sus",
         [](const ChuniChart& c) {
             ASSERT_EQ(c.bpmEvents.size(), 4u);
             // Only the start of the dump, up to "L0 ", is compared, because the 22 timeline
             // events follow it.
             const std::string tempo = "B0 4/4\nT0 120\nT1920 150\nT30720 140\nT32640 240\nL0 ";
             EXPECT_EQ(DumpEvents(c).substr(0, tempo.size()), tempo);
             ASSERT_EQ(c.timelineEvents.size(), 22u);
             EXPECT_EQ(c.timelineEvents[0]->tick, 32640);
             EXPECT_EQ(c.timelineEvents[1]->tick, 47760);
             EXPECT_EQ(c.timelineEvents[1]->speed, 40.0403);
             EXPECT_EQ(c.timelineEvents[21]->tick, 318240);
             EXPECT_EQ(DumpRootsAt(c, 2400).substr(0, 25), "TAP@2400:6,2\nTAP@2400:9,2");
         }},
        {"ched32_sirius_notation_til.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.bpmEvents.size(), 1u);
             EXPECT_EQ(c.bpmEvents[0]->bpm, 150.0);
             ASSERT_EQ(c.timelineEvents.size(), 4u);
             const std::pair<int32_t, double> expected[] = {
                 {51360, 5.00005}, {61200, 50.00005}, {61440, 4.00005}, {68400, 40.00005}};
             for (size_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(c.timelineEvents[i]->tick, expected[i].first);
                 EXPECT_EQ(c.timelineEvents[i]->speed, expected[i].second);
             }
             EXPECT_FALSE(c.notes.empty());
         }},
        {"mmw221_ieo_multi_til_hispeed.sus",
         [](const ChuniChart& c) {
             std::set<int32_t> defined;
             for (const auto& e : c.timelineEvents) {
                 defined.insert(e->timeline);
             }
             // The base-36 keys "10", "11", "20" and "51" give 36, 37, 72 and 181.
             EXPECT_EQ(defined, (std::set<int32_t>{0, 36, 37, 72, 73, 108, 144, 145, 180, 181}));
             std::set<int32_t> used;
             // Every note, children included, must name a timeline that has a definition.
             ForEachNoteRecursive(c.notes, [&](const ChuniNotePtr& n) { used.insert(n->timeline); });
             for (int32_t timeline : used) {
                 EXPECT_TRUE(defined.count(timeline)) << timeline;
             }
             EXPECT_TRUE(used.count(36) && used.count(37) && used.count(181));
             // "#HISPEED 10" then "#00412:13000013": TAPs of width 3 in lane 2 of measure 4.
             EXPECT_NE(DumpRootsAt(c, 7680).find("TAP@7680:2,3 tl36"), std::string::npos);
             EXPECT_NE(DumpRootsAt(c, 9120).find("TAP@9120:2,3 tl36"), std::string::npos);
         }},
        {"ched27_marbleblue_partial.sus",
         [](const ChuniChart& c) {
             EXPECT_EQ(c.bpmEvents[0]->bpm, 198.22);
             // The last line has no line end.
             EXPECT_EQ(DumpRootsAt(c, 236160),
                       "SLIDE.BG@236160:2,6 {SLIDE.ST@243600:2,8; SLIDE.EN@247680:2,4}");
             EXPECT_EQ(c.lastTick, 247680);
         }},
    };
}

TEST(SusReader, RealWorldFiles) {
    TOV_NEED_TESTDATA(RealWorld(""));
    for (const auto& file : RealWorldFiles()) {
        SCOPED_TRACE(file.name);
        std::string bytes;
        // ASSERT stops this test at the first file that cannot be read, since the checks need its
        // bytes.
        ASSERT_EQ(tov::ReadWholeFile(RealWorld(file.name), bytes), tov::ReadFileResult::Ok);
        auto chart = ReadSus(bytes);
        const std::string broken = FindNoteTreeViolation(*chart);
        EXPECT_EQ(broken, "") << broken;
        file.check(*chart);
        // The chart survives the simulator chart text: every note comes back (a FLICK without effect
        // direction as an automatic one), and written again it is the same text.
        const std::string written = WriteRvc(chart);
        auto back = ReadRvc(written);
        size_t before = 0;
        size_t after = 0;
        // Both counts walk every node of every tree, so a child lost in the round trip shows up as
        // a smaller count.
        ForEachNoteRecursive(chart->notes, [&](const ChuniNotePtr&) { ++before; });
        ForEachNoteRecursive(back->notes, [&](const ChuniNotePtr&) { ++after; });
        EXPECT_EQ(after, before);
        EXPECT_EQ(WriteRvc(back), written);
    }
}

} // namespace
