#include "tests/chart/ChartTextDump.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace chart_text_test;

// Version record, optionally high precision, and 480 ticks per beat so that file ticks are chart ticks.
std::string Head(int version, bool highPrecision) {
    std::string out = "@VER\t" + std::to_string(version) + "\n@TICKS\t480\n";
    if (highPrecision) {
        out += "@FLAG\tHIPRECISION\tTRUE\n";
    }
    return out;
}

struct ReaderCase {
    const char* name;
    std::string text;
    std::string notes; // DumpNotes of the chart read
};

// Every record kind of every version, with the expected note trees derived by hand. Positions use 4/4
// throughout: bar b, tick t is chart tick 1920 b + t.
std::vector<ReaderCase> ReaderCases() {
    return {
        {"v8 ground notes and click",
         Head(8, true) + "#0'0:t4C\n"
                         "#0'480:x04A\n"
                         "#0'960:x04Q\n"
                         "#0'1440:f23L\n"
                         "#1'0:f23Z\n"
                         "#1'480:d0G\n"
                         "#1'960:c\n"
                         "#1'960:cZZ\n",
         "TAP@0:4,12\nExTAP@480:0,4<RL\nExTAP@960:0,4<U\nFLICK@1440:2,3<L\nFLICK@1920:2,3<A\n"
         "DAMAGE@2400:0,16\nCLICK@2880:0,1\nCLICK@2880:0,1"},
        {"v8 hold and slide pieces",
         Head(8, true) + "#0'0:h44\n"
                         "#480>q\n"
                         "#960>s\n"
                         "#1'0:s02\n"
                         "#240>v12\n"
                         "#480>c22\n"
                         "#720>s32\n"
                         "#960>s42\n",
         "HOLD.BG@0:4,4 {HOLD.ST@480:4,4; HOLD.EN@960:4,4}\n"
         "SLIDE.BG@1920:0,2 {SLIDE.CC@2160:1,2; SLIDE.LC@2400:2,2; SLIDE.ST@2640:3,2; SLIDE.EN@2880:4,2}"},
        {"v8 air notes, air-hold and air-slide",
         Head(8, true) + "#0'0:t44\n"
                         "#0'0:a44DCI\n"
                         "#0'480:h24\n"
                         "#480>s\n"
                         "#0'960:a24ULN\n"
                         "#1'0:c\n"
                         "#1'0:a04UCN\n"
                         "#1'480:t04\n"
                         "#1'480:H04I\n"
                         "#240>s\n"
                         "#480>c\n"
                         "#1'960:d84\n"
                         "#1'960:S8428N\n"
                         "#480>s8428\n"
                         "#960>c9328\n",
         "TAP@0:4,4 {AIR@0:4,4<D!1}\n"
         "HOLD.BG@480:2,4 {HOLD.EN@960:2,4 {AIR@960:2,4<UL}}\n"
         "CLICK@1920:0,1\n"
         "TAP@2400:0,4 {AIR@2400:0,4<U!1 {AHOLD.BG@2400:0,4!1 {AHOLD.ST@2640:0,4; AHOLD.EX@2880:0,4}}}\n"
         "DAMAGE@2880:8,4 {AIR@2880:8,4<U {ASLIDE.BG@2880:8,4 {ASLIDE.ST@3360:8,4; ASLIDE.EX@3840:9,3}}}"},
        {"v8 air crush",
         Head(8, true) + "#0'0:C4428C,$\n"
                         "#480>c4428\n"
                         "#1'0:C0G3CA,240\n"
                         "#480>s2C2S\n"
                         "#960>v483C\n"
                         "#2'0:C01280,0\n",
         "CRUSH.BG@0:4,4 c10 i2147483647 {CRUSH.EN@480:4,4}\n"
         "CRUSH.BG@1920:0,16^120 c7 i240 {CRUSH.LC@2400:2,12^100; CRUSH.EN@2880:4,8^120}"},
        // Without high precision a height is one digit in whole units; notes whose record carries no
        // height keep the standard height 80.
        {"v8 without high precision",
         Head(8, false) + "#0'0:t44\n"
                          "#0'0:a44UCN\n"
                          "#0'480:t04\n"
                          "#0'480:H04N\n"
                          "#480>s\n"
                          "#1'0:t84\n"
                          "#1'0:S848N\n"
                          "#480>s845\n"
                          "#1'960:C4412,60\n"
                          "#480>c443\n",
         "TAP@0:4,4 {AIR@0:4,4<U}\n"
         "TAP@480:0,4 {AIR@480:0,4<U {AHOLD.BG@480:0,4 {AHOLD.EN@960:0,4}}}\n"
         "TAP@1920:8,4 {AIR@1920:8,4<U {ASLIDE.BG@1920:8,4 {ASLIDE.EN@2400:8,4^50}}}\n"
         "CRUSH.BG@2880:4,4^10 c2 i60 {CRUSH.EN@3360:4,4^30}"},
        {"v8 drops T records", Head(8, true) + "#0'0:T0G28\n#480>c0G28\n#1'0:t44\n", "TAP@1920:4,4"},
        {"v7 acting crush, T crush, colours",
         Head(7, false) + "#0'0:t44\n"
                          "#0'0:H448N\n"
                          "#480>s\n"
                          "#960>c\n"
                          "#1'0:C44891\n"
                          "#480>s4480\n"
                          "#1'960:T0G52\n"
                          "#240>c0G5\n"
                          "#480>x0G6\n",
         "TAP@0:4,4 {AIR@0:4,4<U {AHOLD.BG@0:4,4 {AHOLD.ST@480:4,4; AHOLD.EX@960:4,4}}}\n"
         "CRUSH.BG@1920:4,4!2 c6 {CRUSH.EN@2400:4,4!2}\n"
         "CRUSH.BG@2880:0,16^50 c2 {CRUSH.LC@3120:0,16^50; CRUSH.EN@3360:0,16^60}"},
        {"v5 air-slide with its air, colour table",
         Head(5, false) + "#0'0:t44\n"
                          "#0'0:S443I\n"
                          "#480>c443\n"
                          "#1'0:C44544\n"
                          "#240>c445\n"
                          "#1'960:H44\n",
         "TAP@0:4,4 {AIR@0:4,4<U!1 {ASLIDE.BG@0:4,4^30!1 {ASLIDE.EX@480:4,4^30}}}\n"
         "CRUSH.BG@1920:4,4^50!2 c12 {CRUSH.EN@2160:4,4^50}"},
        {"v4 air-hold without air",
         Head(4, false) + "#0'0:t44\n"
                          "#0'0:H445\n"
                          "#480>s\n"
                          "#1'0:C44539\n"
                          "#480>c44Z\n",
         "TAP@0:4,4\nCRUSH.BG@1920:4,4^50!2 c3 {CRUSH.EN@2400:4,4^350}"},
        {"v1 records",
         Head(1, false) + "#0'0\tts\t3\t4\n"
                          "#0'0\tas\t3\t4\tUL\tIV\n"
                          "#0'480\tes\t0\t2\tRR\n"
                          "#0'960\tfs\t0\t2\tX\n"
                          "#0'1440\tds\t5\t5\n"
                          "#1'0\thb\t3\t4\t7\n"
                          "#2'0\the\t7\n"
                          "#1'0\tsb\t0\t4\t1\n"
                          "#1'480\tss\t1\t4\t1\n"
                          "#1'960\tsc\t2\t4\t1\n"
                          "#1'1440\tsv\t3\t4\t1\n"
                          "#2'0\tse\t4\t4\t1\n"
                          "#2'0\tas\t4\t4\tD\n"
                          "#3'0\tts\t0\t4\n"
                          "#3'0\tas\t0\t4\tU\n"
                          "#3'0\tHB\t0\t4\t8\t2\n"
                          "#3'480\tHA\t2\n"
                          "#3'960\tHX\t2\n"
                          "#4'0\tCB\t0\t4\t3\tACT\t5\n"
                          "#4'0\tas\t0\t4\tU\n"
                          "#4'480\tCC\t1\t4\t4\t5\n"
                          "#4'960\tCE\t2\t4\t5\tACT\t5\n"
                          "#5'0\tSB\t0\t4\t6\t9\n"
                          "#5'0\tzz\t1\t1\n"
                          "#5'0\tts\t1\n",
         "TAP@0:3,4 {AIR@0:3,4<UL!1}\n"
         "ExTAP@480:0,2<RR\n"
         "FLICK@960:0,2<A\n"
         "DAMAGE@1440:5,5\n"
         "HOLD.BG@1920:3,4 {HOLD.EN@3840:3,4}\n"
         "SLIDE.BG@1920:0,4 {SLIDE.ST@2400:1,4; SLIDE.LC@2880:2,4; SLIDE.CC@3360:3,4; SLIDE.EN@3840:4,4 "
         "{AIR@3840:4,4<D}}\n"
         "TAP@5760:0,4 {AIR@5760:0,4<U {AHOLD.BG@5760:0,4 {AHOLD.ST@6240:0,4; AHOLD.EX@6720:0,4}}}\n"
         "CRUSH.BG@7680:0,4^30!2 {CRUSH.LC@8160:1,4^40; CRUSH.EN@8640:2,4^50!2}"},
        {"v2 records",
         Head(2, false) + "#0'0\tts04\n"
                          "#0'0\tas04ULI\n"
                          "#0'480\tes4AL\n"
                          "#0'960\tes4A\n"
                          "#1'0\thb44\t3\n"
                          "#1'960\the\t3\n"
                          "#2'0\tCB0G5A\t6\n"
                          "#2'480\tCA\t6\n"
                          "#2'960\tCE0G6_\t6\n"
                          "#3'0\tHS\t1\n"
                          "#3'0\tSA44\t2\n",
         "TAP@0:0,4 {AIR@0:0,4<UL!1}\n"
         "ExTAP@480:4,10<L\n"
         "HOLD.BG@1920:4,4 {HOLD.EN@2880:4,4}\n"
         "CRUSH.BG@3840:0,16^50!2 {CRUSH.ST@4320:0,1; CRUSH.EN@4800:0,16^60}"},
        {"v3 records",
         Head(3, false) + "#0'0\tts04\n"
                          "#0'0\tas04UCN\n"
                          "#0'0\tHB045\t1\n"
                          "#0'480\tHS\t1\n"
                          "#0'960\tHX\t1\n"
                          "#1'0\tCB0G8\t2\n"
                          "#1'480\tCS\t2\n"
                          "#1'960\tCX0G9\t2\n"
                          "#2'0\tTB0G8\t3\n"
                          "#2'480\tTC1F7\t3\n"
                          "#2'960\tTE2E6\t3\n"
                          "#3'0\tHA\t1\n",
         "TAP@0:0,4 {AIR@0:0,4<U {AHOLD.BG@0:0,4^50 {AHOLD.ST@480:0,4; AHOLD.EX@960:0,4}}}\n"
         "CRUSH.BG@1920:0,16!2 {CRUSH.ST@2400:0,1; CRUSH.EN@2880:0,16^90}\n"
         "CRUSH.BG@3840:0,16 {CRUSH.LC@4320:1,15^70; CRUSH.EN@4800:2,14^60}"},
        {"unknown and malformed records",
         Head(8, true) + "@FOO\tbar\n"
                         "@\t\n"
                         "x#0'0:t44\n"
                         " #0'0:t44\n"
                         "#0'0:q44\n"
                         "#0'0:t4\n"
                         "#0'0: t44\n"
                         "#0'0:\n"
                         "#:t44\n"
                         "#0'0:t44\textra\n"
                         "' comment\n"
                         "#0'480:t11\n",
         "TAP@0:4,4\nTAP@480:1,1"},
        {"open long notes",
         Head(8, true) + "#0'0:h44\n"
                         "#0'0: x\n"
                         "#480>s\n"
                         "#0'960:q44\n"
                         "#960>s\n"
                         "#1'0:t04\n"
                         "#240>s\n"
                         "#480>t14\n",
         "HOLD.BG@0:4,4 {HOLD.EN@480:4,4}\n"
         "TAP@1920:0,4\n"
         "TAP@480:1,4"},
        {"pieces that do not move forward",
         Head(8, true) + "#0'0:s04\n"
                         "#480>s14\n"
                         "#480>s24\n"
                         "#240>s34\n"
                         "#960>c44\n",
         "SLIDE.BG@0:0,4 {SLIDE.ST@480:1,4; SLIDE.EN@960:4,4}"},
        {"timeline records",
         Head(8, true) + "@USETIL\t2\n"
                         "#0'0:h44\n"
                         "@USETIL\t3\n"
                         "#960>s\n"
                         "#1'0:t44\n",
         "HOLD.BG@0:4,4 tl2 {HOLD.EN@960:4,4 tl3}\nTAP@1920:4,4 tl3"},
        {"a piece before its begin is not linked", Head(8, true) + "#0'0:h44\n#960>s\n#1'0:h44\n",
         "HOLD.BG@0:4,4 {HOLD.EN@960:4,4}"},
        {"note records before the version",
         "#0'0:t44\n@VER\t0\n@VER\t8\n@VER\t5\n@TICKS\t480\n#0'0:t55\n#0'0:H558\n#480>s\n",
         "TAP@0:5,5 {AIR@0:5,5<U {AHOLD.BG@0:5,5 {AHOLD.EN@480:5,5}}}"},
        {"negative version reads like version 4", "@VER\t-3\n@TICKS\t480\n#0'0:t44\n#0'0:H446\n#480>s\n",
         "TAP@0:4,4"},
        {"default resolution of 192 ticks per beat", "@VER\t8\n#1'384:t44\n#2:t44\n",
         "TAP@2880:4,4\nTAP@3840:4,4"},
    };
}

void PrintTo(const ReaderCase& c, std::ostream* out) {
    *out << c.name;
}

class RvcReaderCases : public ::testing::TestWithParam<ReaderCase> {};

// Each case read with LF, CR LF and CR line ends gives the same trees and keeps the tree rules.
TEST_P(RvcReaderCases, NoteTrees) {
    const ReaderCase& c = GetParam();
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        auto chart = ReadRvc(WithLineEnds(c.text, lineEnd));
        EXPECT_EQ(DumpNotes(*chart), c.notes) << c.name;
        const std::string broken = FindNoteTreeViolation(*chart);
        EXPECT_EQ(broken, "") << c.name << ": " << broken;
    }
    // Header only: no notes at all.
    EXPECT_TRUE(ReadRvc(c.text, true)->notes.empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AllVersions, RvcReaderCases, ::testing::ValuesIn(ReaderCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

TEST(RvcReader, HeaderRecords) {
    auto chart =
        ReadRvc(" @VER\t5\n" // behind a blank: not a record
                "@VER\t8\n@VER\t5\n@EXVER\t2\n@TITLE\tT i\ttle\n@SORT\tS\n@ARTIST\tA\n@GENRE\tG\n"
                "@DESIGN\tD\n@DIFF\t9\n@LEVEL\t14+\n@WEATTR\tW\n@CONST\t14.5\n@SONGID\tid\n@BGM\tb.ogg\n"
                "@BGMOFS\t-1.5\n@BGMPRV\t3\t4.25\n@JACKET\tj\n@BGIMG\tbi\n@BGSCENE\tbs\n"
                "@BGMODE\tPASSIVE\tyes\n@FLDCOL\t7\n@FLDIMG\tfi\n@FLDSCENE\tfs\n@FLAG\tSOFFSET\tFALSE\n"
                "@FLAG\tEXLONG\tEnabled\n@FLAG\tBGMWCMP\t1\n@FLAG\tDIFFTTL\ttrue\n@ATINFO\tAUTHORS\tx\n"
                "@DLURL\tu\n@COPYRIGHT\tc\n@LICENSE\tL\tlu\n@CMT\tone\n@CMT\ttwo\n@CMT\t\n@MAINTIL\t4\n"
                "@MAINBPM\t180\n@ENDHEAD\n@TICKS\t120\n");
    const ChuniChartHeader& h = chart->header;
    EXPECT_EQ(h.formatVersion, 1);
    EXPECT_EQ(h.exVersion, 2);
    EXPECT_EQ(h.title, u"T i");
    EXPECT_EQ(h.sortName, u"S");
    EXPECT_EQ(h.artist, u"A");
    EXPECT_EQ(h.genre, u"G");
    EXPECT_EQ(h.designer, u"D");
    EXPECT_EQ(h.difficulty, 5);
    EXPECT_EQ(h.playLevel, u"14+");
    EXPECT_EQ(h.weAttribute, u"W");
    EXPECT_EQ(h.chartConstant, 14.5);
    EXPECT_EQ(h.songId, u"id");
    EXPECT_EQ(h.musicFile, u"b.ogg");
    EXPECT_EQ(h.musicOffset, -1.5);
    EXPECT_EQ(h.previewStart, 3.0);
    EXPECT_EQ(h.previewEnd, 4.25);
    EXPECT_EQ(h.jacketFile, u"j");
    EXPECT_EQ(h.backgroundFile, u"bi");
    EXPECT_EQ(h.backgroundScene, u"bs");
    EXPECT_FALSE(h.backgroundSync);
    EXPECT_EQ(h.fieldColourIndex, 7);
    EXPECT_TRUE(h.fieldColour.empty());
    EXPECT_EQ(h.fieldBackgroundFile, u"fi");
    EXPECT_EQ(h.fieldScene, u"fs");
    EXPECT_FALSE(h.leadInMeasure);
    EXPECT_TRUE(h.exLong);
    EXPECT_TRUE(h.waitMusicEnd);
    EXPECT_TRUE(h.tutorial);
    EXPECT_FALSE(h.clickSound); // a tutorial clears it; no CLICK record sets it again
    EXPECT_TRUE(h.authors.empty());
    EXPECT_EQ(h.downloadUrl, u"u");
    EXPECT_EQ(h.copyright, u"c");
    EXPECT_EQ(h.licenseName, u"L");
    EXPECT_EQ(h.licenseUrl, u"lu");
    EXPECT_EQ(h.comment, u"one\r\ntwo\r\n"); // an empty CMT has no text field
    EXPECT_EQ(h.mainTimeline, 4);
    EXPECT_EQ(h.mainBpm, 180.0);
    EXPECT_EQ(h.ticksPerMeasure, 480);
}

TEST(RvcReader, HeaderRecordEdgeCases) {
    struct Case {
        const char* text;
        void (*check)(const ChuniChartHeader&);
    };
    const Case cases[] = {
        {"@DIFF\t-2\n", [](const ChuniChartHeader& h) { EXPECT_EQ(h.difficulty, 0); }},
        {"@VER\t6\n@FLDCOL\t3\n",
         [](const ChuniChartHeader& h) {
             EXPECT_EQ(h.fieldColour, u"3");
             EXPECT_EQ(h.fieldColourIndex, -1);
             EXPECT_EQ(h.formatVersion, 0);
         }},
        {"@FLDCOL\tred\n@VER\t8\n", [](const ChuniChartHeader& h) { EXPECT_EQ(h.fieldColour, u"red"); }},
        {"@FLAG\tDIFFTTL\tTRUE\n@FLAG\tCLICK\tYes\n",
         [](const ChuniChartHeader& h) {
             EXPECT_TRUE(h.tutorial);
             EXPECT_TRUE(h.clickSound);
         }},
        {"@BGMODE\tACTIVE\tTRUE\n@BGMPRV\t5\n@LICENSE\tonly\n",
         [](const ChuniChartHeader& h) {
             EXPECT_TRUE(h.backgroundSync);
             EXPECT_EQ(h.previewStart, 0.0);
             EXPECT_EQ(h.licenseName, u"only");
             EXPECT_TRUE(h.licenseUrl.empty());
         }},
        {"",
         [](const ChuniChartHeader& h) {
             EXPECT_EQ(h.ticksPerMeasure, 768);
             EXPECT_TRUE(h.leadInMeasure);
             EXPECT_TRUE(h.clickSound);
         }},
        // A resolution of 0 or below cannot be used; the default stays.
        {"@TICKS\t0\n", [](const ChuniChartHeader& h) { EXPECT_EQ(h.ticksPerMeasure, 768); }},
        {"@TICKS\t-480\n", [](const ChuniChartHeader& h) { EXPECT_EQ(h.ticksPerMeasure, 768); }},
        {"@TICKS\t99999999999\n",
         [](const ChuniChartHeader& h) { EXPECT_EQ(h.ticksPerMeasure, 2147483647); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(ReadRvc(c.text)->header);
    }
}

// High precision is taken only in a file whose version read so far is 8 or more.
TEST(RvcReader, HighPrecisionNeedsVersionEight) {
    const std::string notes = "#0'0:t44\n#0'0:S4428N\n#480>s4428\n";
    EXPECT_EQ(DumpNotes(*ReadRvc("@FLAG\tHIPRECISION\tTRUE\n@VER\t8\n@TICKS\t480\n" + notes)),
              "TAP@0:4,4 {AIR@0:4,4<U {ASLIDE.BG@0:4,4^20 {ASLIDE.EN@480:4,4^20}}}");
    EXPECT_EQ(DumpNotes(*ReadRvc("@VER\t8\n@FLAG\tHIPRECISION\tTRUE\n@TICKS\t480\n" + notes)),
              "TAP@0:4,4 {AIR@0:4,4<U {ASLIDE.BG@0:4,4 {ASLIDE.EN@480:4,4}}}");
}

// The reader's event lists come out sorted, as the chart's tempo and measure arithmetic needs.
TEST(RvcReader, EventsAreSortedAndNegativeMeasuresDropped) {
    auto chart = ReadRvc("@VER\t8\n@TICKS\t480\n"
                         "@BEAT\t4\t3\t4\n@BEAT\t-1\t7\t8\n@BEAT\t2\t2\t4\n"
                         "@BPM\t3'0\t90\n@BPM\t0'0\t120\n@BPM\t1'960\t0\n"
                         "@TIL\t1\t2'0\t2\n@TIL\t0\t0'0\t1\n"
                         "@SPDMOD\t5'0\t0.5\n@SPDMOD\t0'480\t-2\n");
    EXPECT_EQ(DumpEvents(*chart), "B0 4/4\nB2 2/4\nB4 3/4\n"
                                  "T0 120\nT2880 0\nT4800 90\n"
                                  "L0 0 1\nL1 3840 2\n"
                                  "S480 -2\nS7200 0.5\n");
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");
    // Without any tempo record no tempo event is made.
    EXPECT_TRUE(ReadRvc("@VER\t8\n")->bpmEvents.empty());
}

TEST(RvcReader, ParseBarTickAndBase36) {
    EXPECT_EQ(ParseBarTick(u"3"), (RvcPosition{3, 0}));
    EXPECT_EQ(ParseBarTick(u"3'120"), (RvcPosition{3, 120}));
    EXPECT_EQ(ParseBarTick(u"3'1'2"), (RvcPosition{3, 12}));
    EXPECT_EQ(ParseBarTick(u"3'1'2'4"), (RvcPosition{3, 124}));
    EXPECT_EQ(ParseBarTick(u""), (RvcPosition{0, 0}));
    EXPECT_EQ(ParseBarTick(u"'7"), (RvcPosition{0, 7}));
    EXPECT_EQ(ParseBarTick(u"99999999999'-5"), (RvcPosition{2147483647, -5}));
    EXPECT_EQ(Base36ToInt(u"z"), 35);
    EXPECT_EQ(Base36ToInt(u"Z"), 35);
    EXPECT_EQ(Base36ToInt(u"1-0"), 36);
    EXPECT_EQ(Base36ToInt(u""), 0);
    // Longer numbers wrap in 32 bits: 36^7 - 1 = 78364164095 leaves 1054752767, and 36^16 - 1 leaves
    // -1 (36^16 = 2^32 x 3^32).
    EXPECT_EQ(Base36ToInt(u"zzzzzzz"), 1054752767);
    EXPECT_EQ(Base36ToInt(u"zzzzzzzzzzzzzzzz"), -1);
}

// Hostile values: nothing here may crash, overflow or hang, and what is read keeps the tree rules.
TEST(RvcReader, HostileNumbers) {
    const char* texts[] = {
        "@VER\t8\n@TICKS\t1\n#99999999999'99999999999:t44\n#2147483647'2147483647:h44\n#99999999999>s\n",
        "@VER\t8\n@BEAT\t0\t0\t4\n@BEAT\t1\t4\t0\n@BEAT\t2\t-3\t4\n@BEAT\t3\t2147483647\t1\n#5'0:t44\n",
        "@VER\t8\n@BPM\t0'0\t0\n@BPM\t1'0\t-120\n@BPM\t2'0\tnan\n@BPM\t3'0\t1e999\n@TIL\t-5\t0'0\t-1e308\n",
        ("@VER\t8\n@FLAG\tHIPRECISION\tTRUE\n#0'0:t44\n#0'0:SZZZZ\n#1>sZZZZ\n#0'0:CZZZZZ,99999999999\n#1>"
         "cZZZZ\n"),
        "@VER\t2147483647\n#0'0:t44\n@VER\t-2147483648\n",
        "@VER\t-2147483648\n#0'0:t44\n#0'0:H44\n#1>s\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        auto chart = ReadRvc(text);
        EXPECT_EQ(FindNoteTreeViolation(*chart), "");
        const std::string written = WriteRvc(chart);
        EXPECT_EQ(DumpNotes(*ReadRvc(written)), DumpNotes(*ReadRvc(WriteRvc(ReadRvc(written)))));
    }
    // A signature with a part that is not positive takes no part in measure lengths; a huge one
    // saturates the ticks after it.
    auto unusable = ReadRvc("@VER\t8\n@TICKS\t480\n@BEAT\t0\t0\t4\n@BEAT\t1\t4\t0\n#2'0:t44\n");
    ASSERT_EQ(unusable->notes.size(), 1u);
    EXPECT_EQ(unusable->notes[0]->tick, 3840);
    auto huge = ReadRvc("@VER\t8\n@TICKS\t480\n@BEAT\t1\t2147483647\t1\n#1'5:t44\n#2'0:t44\n");
    ASSERT_EQ(huge->notes.size(), 2u);
    EXPECT_EQ(huge->notes[0]->tick, 1925);
    EXPECT_EQ(huge->notes[1]->tick, std::numeric_limits<int32_t>::max());
}

// Lines of a megabyte are read in one pass. A title of a megabyte is read whole and then cut to what the
// chart file keeps (65535 bytes of UTF-8), as saving would cut it.
TEST(RvcReader, MegabyteLines) {
    const std::string longText = std::string(size_t{1} << 20, 'x') + "end";
    auto chart =
        ReadRvc("@VER\t8\n@TICKS\t480\n@TITLE\t" + longText + "\n#0'0:t" + std::string(size_t{1} << 20, '4') +
                "\n#" + std::string(size_t{1} << 20, '\'') + "1:d44\n");
    EXPECT_EQ(chart->header.title, std::u16string(65535, u'x'));
    EXPECT_EQ(DumpNotes(*chart), "TAP@0:4,4\nDAMAGE@1:4,4");
}

// A text read both ways (from the converted text and from the bytes), which must give the same chart and
// the same count; for the header alone too, which reads no note record and counts nothing.
struct CountedRead {
    ChuniChartPtr chart;
    ChartReadLosses losses;
};

CountedRead ReadCounted(const std::string& text, bool headerOnly = false) {
    CountedRead read{ChuniChart::Create(), {}};
    ChuniChartRvcParser parser(Utf8ToWide(text));
    EXPECT_TRUE(parser.Parse(read.chart, headerOnly));
    read.losses = parser.Losses();
    auto fromBytes = ChuniChart::Create();
    ChuniChartRvcParser byteParser{std::string_view(text)};
    EXPECT_TRUE(byteParser.Parse(fromBytes, headerOnly));
    EXPECT_EQ(DumpNotes(*fromBytes), DumpNotes(*read.chart)) << "read from the bytes";
    EXPECT_EQ(byteParser.Losses(), read.losses) << "read from the bytes";
    return read;
}

struct CountCase {
    const char* name;
    std::string text;
    const char* kept; // DumpNotes of the chart read
    size_t leftOut;
};

void ExpectCounted(const CountCase& c) {
    SCOPED_TRACE(c.name);
    const CountedRead read = ReadCounted(c.text);
    EXPECT_EQ(DumpNotes(*read.chart), c.kept);
    EXPECT_EQ(read.losses, (ChartReadLosses{c.leftOut, 0, 0}));
    const CountedRead header = ReadCounted(c.text, true);
    EXPECT_TRUE(header.chart->notes.empty());
    EXPECT_EQ(header.losses, ChartReadLosses{});
}

// Every "#" line with anything after the "#" is a note record. Records of version 4 on of which no note is
// built are counted among the notes left out, as many as each names: an "H" or "S" begin record from
// version 5 on names two (the AIR and the air long note on it), every other record one, whatever its letter
// and data. Records too short for their letter, of a letter that names no note, with no letter or not of the
// record syntax, read before any "@VER", a "T" record, which version 8 no longer reads, a ">" record with
// nothing to belong to: each is counted once. A bare "#" line counts nothing, nor does a read of the header
// alone.
TEST(RvcReader, RecordsOfWhichNoNoteIsBuiltAreCounted) {
    const CountCase cases[] = {
        {"short records and an unknown letter",
         "@VER\t8\n@TICKS\t480\n@BEAT\t0\t4\t4\n@BPM\t0'0\t120\n"
         "#0'0:t44\n#0'480:t4\n#0'960:q04\n#1'0:S04\n#1'240:a04\n",
         "TAP@0:4,4", 5},
        {"version 8: a record of every letter, too short for it",
         Head(8, true) + "#0'0:t44\n#0'0:t4\n#0'0:x04\n#0'0:f0\n#0'0:d4\n#0'0:h4\n#0'0:s4\n#0'0:a04UC\n"
                         "#0'0:H04\n#0'0:S04\n#0'0:C04281\n#0'0:T44\n#0'0:T\n",
         "TAP@0:4,4", 14},
        {"version 5: short AIR-HOLD, AIR-SLIDE and crush begins",
         Head(5, false) + "#0'0:t44\n#0'0:H448\n#0'0:S448\n#0'0:C445\n#0'0:T445\n", "TAP@0:4,4", 6},
        {"version 4: an AIR-HOLD or AIR-SLIDE begin names one note",
         Head(4, false) + "#0'0:t44\n#0'0:H44\n#0'0:S4\n#0'0:T445\n#480>c4\n", "TAP@0:4,4", 4},
        {"letters that name no note", Head(8, true) + "#0'0:q04\n#0'0:Z04\n#480>q\n#0'0:t04\n", "TAP@0:0,4",
         3},
        {"a piece with no letter leaves its long note open", Head(8, true) + "#0'0:h04\n#480>\n#960>s\n",
         "HOLD.BG@0:0,4 {HOLD.EN@960:0,4}", 1},
        {"records not of the record syntax",
         Head(8, true) + "#0'0: t44\n#x\n#\t\n# \n#0'0:\n#:t44\n#0'0:t44\textra\n", "TAP@0:4,4", 6},
        {"bare lines name no note", Head(8, true) + "#\n#\r\n#0'0:t44\n#\n", "TAP@0:4,4", 0},
        {"records before the version", "#0'0:t44\n#\n#0'0:h04\n#480>s\n@VER\t8\n@TICKS\t480\n#0'0:t55\n",
         "TAP@0:5,5", 3},
        {"no version at all", "@TICKS\t480\n#0'0:t44\n#0'0\tts\t0\t4\n", "", 2},
        {"a T record", Head(8, true) + "#0'0:T0414\n", "", 1},
        {"a T record with two pieces", Head(8, true) + "#0'0:T0414\n#120>c\n#240>c04\n", "", 3},
        {"a T record after a long note: its piece is the CLICK it names, placed by that long note",
         Head(8, true) + "#0'0:h04\n#480>s\n#0'960:T0414\n#120>c\n",
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}\nCLICK@120:0,1", 1},
        {"a SLIDE's piece with no data", Head(8, true) + "#0'0:s04\n#480>s\n#960>s14\n",
         "SLIDE.BG@0:0,4 {SLIDE.EN@960:1,4}", 1},
        {"an AIR-SLIDE's piece with no data", Head(8, true) + "#0'0:t04\n#0'0:S0428N\n#480>c\n#960>s0428\n",
         "TAP@0:0,4 {AIR@0:0,4<U {ASLIDE.BG@0:0,4 {ASLIDE.EN@960:0,4}}}", 1},
        {"a SLIDE's piece with no SLIDE and no data", Head(8, true) + "#480>s\n#0'0:t04\n", "TAP@0:0,4", 1},
        {"pieces of long-note letters with no long note open and no data",
         Head(8, true) + "#0'0:h04\n#480>s\n#0'960:t14\n#240>s\n#480>H\n",
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}\nTAP@960:1,4", 2},
        {"a TAP with no data placed by a long note", Head(8, true) + "#0'0:h04\n#480>s\n#0'960:t04\n#120>t\n",
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4}\nTAP@960:0,4", 1},
        {"AIRs and air long notes with no ground note to stand on",
         Head(8, true) + "#0'0:c\n#0'0:a04UCN\n#0'0:H04N\n#0'0:S0428N\n#480>s0428\n", "CLICK@0:0,1", 6},
        {"a HOLD's piece and an AIR-HOLD's need no data",
         Head(8, true) + "#0'0:h04\n#480>s\n#0'480:H04N\n#480>c\n",
         "HOLD.BG@0:0,4 {HOLD.EN@480:0,4 {AIR@480:0,4<U {AHOLD.BG@480:0,4 {AHOLD.EX@960:0,4}}}}", 0},
    };
    for (const auto& c : cases) {
        ExpectCounted(c);
    }
}

// Records of versions 1 to 3 of which no note is built name one note each: too few fields or characters for
// their code, a code that names nothing in the version, an AIR with no ground note read before it.
TEST(RvcReader, OldRecordsOfWhichNoNoteIsBuiltAreCounted) {
    const CountCase cases[] = {
        {"version 1: too few fields, codes of one and three characters, no code, an unknown code",
         Head(1, false) + "#0'0\tts\t0\t4\n#1'0\tts\t4\n#1'0\tt\t0\t4\n#1'0\ttss\t0\t4\n#1'0\n#1'0\tHS\t1\n"
                          "#1'0\the\n#\n",
         "TAP@0:0,4", 6},
        {"version 1: an AIR with no ground note before it",
         Head(1, false) + "#0'0\tas\t0\t4\tU\n#0'0\tts\t0\t4\n", "TAP@0:0,4", 1},
        {"version 2: a word too short, HS unknown, a chain missing",
         Head(2, false) + "#0'0\tts04\n#0'480\tes4A\n#0'960\tHS\t1\n#1'0\thb44\n#1'0\tt\n", "TAP@0:0,4", 4},
        {"version 2: an AIR with no ground note before it", Head(2, false) + "#0'0\tas04ULI\n#0'0\tts04\n",
         "TAP@0:0,4", 1},
        {"version 3: HA unknown, a crush begin too short",
         Head(3, false) + "#0'0\tts04\n#0'480\tHA\t1\n#1'0\tCB0G\t2\n", "TAP@0:0,4", 2},
    };
    for (const auto& c : cases) {
        ExpectCounted(c);
    }
}

// A text that begins with a byte-order mark, as some editors save UTF-8, is read as if it had none: the
// first line is a record, "@VER" too, so that the note records are read and none is lost; a record before
// any "@VER" is counted as it is without the mark. Read for its header alone it gives the same header.
TEST(RvcReader, AByteOrderMarkBeforeTheFirstLineIsPassedOver) {
    const CountCase cases[] = {
        {"version 8", "\xEF\xBB\xBF@VER\t8\r\n@TICKS\t480\r\n@TITLE\tT\r\n#0'0:t44\r\n#0'0:h04\r\n#480>s\r\n",
         "TAP@0:4,4\nHOLD.BG@0:0,4 {HOLD.EN@480:0,4}", 0},
        {"version 1", "\xEF\xBB\xBF@VER\t1\n@TICKS\t480\n@TITLE\tT\n#0'0\tts\t0\t4\n", "TAP@0:0,4", 0},
        {"a record first", "\xEF\xBB\xBF#0'0:t44\n@VER\t8\n@TICKS\t480\n@TITLE\tT\n#0'480:t44\n",
         "TAP@480:4,4", 1},
    };
    for (const auto& c : cases) {
        ExpectCounted(c);
        const CountedRead header = ReadCounted(c.text, true);
        EXPECT_EQ(header.chart->header.title, u"T") << c.name;
        EXPECT_EQ(header.chart->header.ticksPerMeasure, 1920) << c.name;
    }
    // The version behind the mark is the file's: from version 7 on a field colour is an index.
    EXPECT_EQ(ReadRvc("\xEF\xBB\xBF@VER\t8\n@FLDCOL\t7\n")->header.fieldColourIndex, 7);
}

TEST(RvcReader, EmptyChartPointerFails) {
    ChuniChartRvcParser parser(u"@VER\t8\n");
    EXPECT_FALSE(parser.Parse(nullptr, false));
}

// A number field is read to its end however long it is.
TEST(RvcReader, ALongNumberFieldIsReadWhole) {
    const std::string zeros(1200, '0');
    const std::string text =
        "@VER\t8\n@TICKS\t480\n@BEAT\t0\t4\t4\n@BPM\t0'0\t" + zeros + "150\n@CONST\t" + zeros + "12.5\n";
    auto chart = ChuniChart::Create();
    ChuniChartRvcParser parser{std::string_view(text)};
    ASSERT_TRUE(parser.Parse(chart, false));
    ASSERT_EQ(chart->bpmEvents.size(), 1u);
    EXPECT_EQ(chart->bpmEvents[0]->bpm, 150.0);
    EXPECT_EQ(chart->header.chartConstant, 12.5);
}

} // namespace
