#include "base/TextHelpers.h"
#include "converter/Converter.h"
#include "converter/ConverterFormats.h"
#include "tests/chart/OddChartFiles.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The header the converter writes for a chart whose header holds only the title and the defaults the
// text readers set.
std::string DefaultHeader(const std::string& title) {
    return "' Created with Tovalund v1.7.8-6320c9f\n"
           "@VER\t8\n@EXVER\t0\n@TITLE\t" +
           title +
           "\n@SORT\t\n@ARTIST\t\n@DESIGN\t\n@DIFF\t0\n@LEVEL\t\n@CONST\t0.00000\n@SONGID\t\n"
           "@BGM\t\n@BGMOFS\t0.00000\n@BGMPRV\t0.00000\t0.00000\n"
           "@JACKET\t\n@BGIMG\t\n@BGMODE\tPASSIVE\tFALSE\n@FLDCOL\t-1\n@FLDIMG\t\n"
           "@FLAG\tDIFFTTL\tFALSE\n@FLAG\tSOFFSET\tTRUE\n@FLAG\tCLICK\tTRUE\n@FLAG\tEXLONG\tFALSE\n"
           "@FLAG\tBGMWCMP\tFALSE\n@FLAG\tHIPRECISION\tTRUE\n"
           "@ATINFO\tAUTHORS\t\n@ATINFO\tSITES\t\n@DLURL\t\n@COPYRIGHT\t\n@LICENSE\t\t\n@TICKS\t480\n";
}

int Convert(const std::vector<std::string>& arguments, std::string* err = nullptr) {
    std::vector<std::u16string> args;
    for (const auto& a : arguments) {
        args.push_back(Utf8ToWide(a));
    }
    std::ostringstream out, errors;
    const int code = ConverterMain(args, out, errors, "/");
    if (err) {
        *err = errors.str();
    }
    return code;
}

// An .rvc with CR LF line ends comes out with LF line ends, without byte-order mark, with the converter's
// creator line and without timeline records between the pieces of an AIR-CRUSH.
TEST(RvcconvText, RvcToRvc) {
    TempDir dir;
    const auto input =
        dir.Write("in.rvc", "@VER\t8\r\n@TITLE\tT\r\n@FLAG\tHIPRECISION\tTRUE\r\n@TICKS\t480\r\n"
                            "@BPM\t0'0\t120\r\n#0'0:t44\r\n#0'0:C4428C,0\r\n@USETIL\t1\r\n"
                            "#480>c4428\r\n@USETIL\t0\r\n#1'0:h04\r\n#960>s\r\n");
    const auto output = dir / "out.rvc";
    std::string err;
    ASSERT_EQ(Convert({"-q", "-i", input.string(), output.string()}, &err), 0) << err;
    const std::string expected = DefaultHeader("T") +
                                 "@BEAT\t0\t4\t4\n@BPM\t0'0\t120.00000\n@MAINTIL\t0\n@ENDHEAD\n\n"
                                 "#0'0:t44\n#0'0:C4428C,0\n#480>c4428\n#1'0:h04\n#960>s\n";
    EXPECT_EQ(TempDir::Read(output), expected);

    // Its own output converts to the same bytes.
    const auto again = dir / "again.rvc";
    ASSERT_EQ(Convert({"-q", "-i", output.string(), again.string()}), 0);
    EXPECT_EQ(TempDir::Read(again), expected);

    // Pretty output: section comments and blank lines, still LF only.
    const auto pretty = dir / "pretty.rvc";
    ASSERT_EQ(Convert({"-qpi", input.string(), pretty.string()}), 0);
    const std::string text = TempDir::Read(pretty);
    EXPECT_EQ(text.rfind("' Created with Tovalund v1.7.8-6320c9f\n\n\n' Header Section\n@VER\t8\n", 0), 0u);
    EXPECT_NE(text.find("@ENDHEAD\n\n\n\n' Notes Section\n#0'0:t44\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

// A sus chart with 3/4 measures, a tempo, a timeline definition and a HOLD across the bar line, as the
// converter writes it (derived by hand: measure 1 starts at 1440, the hold ends at pair 1 of 2 of it).
TEST(RvcconvText, SusToRvc) {
    TempDir dir;
    const auto input =
        dir.Write("in.sus", "\xEF\xBB\xBFThis line is not a command\r\r\n"
                            "#TITLE \"\xE6\x9B\xB2\"\r\r\n#REQUEST \"ticks_per_beat 480\"\r\r\n"
                            "#BPM01: 150\r\r\n#00008: 01\r\r\n#00002: 3\r\r\n"
                            "#TIL00: \"0'720:2\"\r\r\n#00010:14\r\r\n#00115:32\r\r\n"
                            "#000221:1400\r\r\n#001221:0024");
    const auto output = dir / "out.rvc";
    std::ostringstream out, err;
    ASSERT_EQ(ConverterMain({u"-i", Utf8ToWide(input.string()), Utf8ToWide(output.string())}, out, err, "/"),
              0)
        << err.str();
    EXPECT_EQ(TempDir::Read(output), DefaultHeader("\xE6\x9B\xB2") +
                                         "@BEAT\t0\t3\t4\n@BPM\t0'0\t150.00000\n@TIL\t0\t0'720\t2.00000\n"
                                         "@MAINTIL\t0\n@ENDHEAD\n\n"
                                         "#0'0:t04\n#0'0:h24\n#2160>s\n#1'0:f52A\n");
    EXPECT_EQ(out.str(), "input file path: " + input.string() + "\noutput file path: " + output.string() +
                             "\nsong name: \xE6\x9B\xB2\nsong artist: \nchart diff: 0\n");
}

// What the .rvc output cannot hold is counted on the error stream, unless quiet: an AIR-HOLD without its
// AIR (whose end would join the HOLD before it) is left out, a lane past the digit is changed. The summary
// lines and the exit code stay as they are.
TEST(RvcconvText, WhatTheRvcOutputCannotHoldIsCounted) {
    TempDir dir;
    const auto input = dir.Write("in.tvxc", "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tNOTES\n"
                                            "h\tBG\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"
                                            ".h\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n"
                                            "H\tBG\tN\tN\t1920\t0\t4\t8.0\t0\t0\t0\n"
                                            ".H\tEN\tN\tN\t3840\t0\t4\t8.0\t0\t0\t0\n"
                                            "t\tN\tN\tN\t960\t40\t2\t8.0\t0\t0\t0\n");
    const auto output = dir / "out.rvc";
    const std::string warnings =
        "warning: 2 notes are left out, as the .rvc format has no form for such notes: " + output.string() +
        "\nwarning: 1 note is written with other values, as the .rvc format cannot hold the original "
        "ones: " +
        output.string() + "\n";
    const struct {
        std::vector<std::u16string> options;
        std::string err;
        bool summary;
    } cases[] = {{{u"-i"}, warnings, true}, {{u"-qi"}, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.options[0]));
        std::vector<std::u16string> args = c.options;
        args.push_back(Utf8ToWide(input.string()));
        args.push_back(Utf8ToWide(output.string()));
        std::ostringstream out, err;
        ASSERT_EQ(ConverterMain(args, out, err, "/"), 0) << err.str();
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(out.str(), c.summary ? "input file path: " + input.string() + "\noutput file path: " +
                                             output.string() + "\nsong name: \nsong artist: \nchart diff: 0\n"
                                       : "");
        const std::string text = TempDir::Read(output);
        EXPECT_EQ(text.substr(text.find("@ENDHEAD")), "@ENDHEAD\n\n#0'0:h04\n#480>s\n#0'960:tZ2\n");
    }
}

// What the reader leaves out of the input is counted on the error stream too, naming the input: a tree
// with a value that no chart file keeps (a lane of 300 would be saved as lane 44), a note line of a kind
// without a letter, and a tempo that is no number. The chart written is the one the editor would hold: the
// rest of it, as it was.
TEST(RvcconvText, WhatTheReaderLeavesOutIsCounted) {
    TempDir dir;
    const auto input = dir.Write("in.tvxc", "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tHEADER\nBPM\t0\t120.0\n"
                                            "BPM\t960\tnan\nBEGIN\tNOTES\n"
                                            "t\tN\tN\tN\t0\t300\t4\t8.0\t0\t0\t0\n"
                                            ".a\tN\tU\tN\t0\t300\t4\t8.0\t0\t0\t0\n"
                                            "?\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"
                                            "t\tN\tN\tN\t480\t200\t200\t8.0\t0\t0\t0\n");
    const auto output = dir / "out.tvxc";
    const std::string warnings =
        "warning: 3 notes are left out, as a chart file cannot keep their values or their places, or they "
        "cannot be read: " +
        input.string() + "\nwarning: 1 event is left out, as its value means nothing: " + input.string() +
        "\n";
    for (const auto& [option, expected] :
         {std::pair<std::string, std::string>{"-i", warnings}, {"-qi", ""}}) {
        SCOPED_TRACE(option);
        std::string err;
        ASSERT_EQ(Convert({option, input.string(), output.string()}, &err), 0) << err;
        EXPECT_EQ(err, expected);
        std::string back;
        ASSERT_EQ(Convert({"-qi", output.string(), (dir / "back.tvxc").string()}, &back), 0);
        EXPECT_EQ(back, "") << "what was written reads back without losses";
        EXPECT_EQ(TempDir::Read(dir / "back.tvxc"), TempDir::Read(output));
    }
    // What stays is as it was: the TAP at lane 200, width 200, which the file holds, and the first tempo.
    auto chart = ChuniChart::Create();
    ASSERT_EQ(ReadChartBytes(ChartFileType::Tvxc, TempDir::Read(output), chart), ConvertResult::Ok);
    ASSERT_EQ(chart->notes.size(), 1u);
    EXPECT_EQ(chart->notes[0]->tick, 480);
    EXPECT_EQ(chart->notes[0]->x, 200);
    EXPECT_EQ(chart->notes[0]->width, 200);
    ASSERT_EQ(chart->bpmEvents.size(), 1u);
    EXPECT_EQ(chart->bpmEvents[0]->bpm, 120.0);
}

// Note records of an .rvc input of which no note is built are counted in the reader's warning, as many as
// each names (a short AIR-SLIDE begin two: the AIR and the AIR-SLIDE on it), and the rest converts as it
// was. A file whose first line is "@VER" behind a byte-order mark converts with all its notes, without a
// word.
TEST(RvcconvText, RvcRecordsThatBuildNoNoteAreCountedAndAByteOrderMarkIsPassedOver) {
    TempDir dir;
    const std::string head = "@VER\t8\n@TICKS\t480\n@BEAT\t0\t4\t4\n@BPM\t0'0\t120\n";
    const struct {
        const char* name;
        std::string bytes;
        const char* leftOut; // the count in the reader's warning, or none
        const char* records; // the .rvc note records written
    } cases[] = {
        {"short.rvc", head + "#0'0:t44\n#0'480:t4\n#0'960:q04\n#1'0:S04\n#1'240:a04\n", "5", "#0'0:t44\n"},
        {"mark.rvc", "\xEF\xBB\xBF" + head + "#0'0:t44\n#0'480:h04\n#480>s\n", nullptr,
         "#0'0:t44\n#0'480:h04\n#480>s\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = dir.Write(c.name, c.bytes);
        const auto output = dir / "out.rvc";
        std::string err;
        ASSERT_EQ(Convert({"-i", input.string(), output.string()}, &err), 0) << err;
        EXPECT_EQ(err, c.leftOut
                           ? "warning: " + std::string(c.leftOut) +
                                 " notes are left out, as a chart file cannot keep their values or their "
                                 "places, or they cannot be read: " +
                                 input.string() + "\n"
                           : std::string());
        const std::string written = TempDir::Read(output);
        EXPECT_EQ(written.substr(written.find("@ENDHEAD\n\n") + 10), c.records);
    }
}

// Odd files lose the least a chart file makes them lose, and every loss and change is counted: an AIR-SLIDE
// end of height 7000.0 keeps its place with the height held, and so does the SLIDE, the AIR and the AIR-SLIDE
// it stands on; a TAP of height -1.0 is kept at 0; an AIR with no note to stand on is left out, counted; a
// native file whose second meta chunk reads its notes at scale 1.0 keeps them, the height held. Written as
// .rvc, the held height is past what the .rvc format holds as well, and that line says so.
TEST(RvcconvText, OddFilesKeepWhatAChartFileKeepsAndCountTheRest) {
    TempDir dir;
    const OddChartFiles odd = MakeOddChartFiles();
    const std::string held = "warning: 1 note height is held at the nearest a chart file keeps: ";
    const std::string changed =
        "warning: 1 note is written with other values, as the .rvc format cannot hold the original ones: ";
    const struct {
        const char* name;
        std::string bytes;
        std::string readLine; // the reader's warning, before the input's path
        bool changedInRvc;
        const char* records; // the .rvc note records
    } cases[] = {
        {"slide.tvxc", odd.slide, held, true, "#0'0:s04\n#480>s24\n#0'480:S2414N\n#480>c24ZF\n#1'0:t04\n"},
        {"tap.tvxc", odd.tap, held, false, "#0'0:t04\n"},
        {"air.tvxc", odd.air,
         "warning: 1 note is left out, as a chart file cannot keep its values or its place, or it cannot be "
         "read: ",
         false, "#0'120:tA4\n"},
        {"native.tvxc", odd.native, held, true, "#0'0:t04\n#0'480:t04\n#0'480:S04ZFN\n#480>c04M8\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = dir.Write(c.name, c.bytes);
        const auto rvc = dir / "out.rvc";
        const auto tvxc = dir / "out.tvxc";
        std::string err;
        ASSERT_EQ(Convert({"-i", input.string(), rvc.string()}, &err), 0) << err;
        EXPECT_EQ(err,
                  c.readLine + input.string() + "\n" + (c.changedInRvc ? changed + rvc.string() + "\n" : ""));
        const std::string written = TempDir::Read(rvc);
        EXPECT_EQ(written.substr(written.find("@ENDHEAD\n\n") + 10), c.records);
        ASSERT_EQ(Convert({"-i", input.string(), tvxc.string()}, &err), 0) << err;
        EXPECT_EQ(err, c.readLine + input.string() + "\n");
        // What was written keeps what was read: it converts again without a word.
        ASSERT_EQ(Convert({"-i", tvxc.string(), (dir / "again.tvxc").string()}, &err), 0);
        EXPECT_EQ(err, "");
        EXPECT_EQ(TempDir::Read(dir / "again.tvxc"), TempDir::Read(tvxc));
    }
}

// A lane, width or height field that does not begin with a number reads as 0, as every number of the text
// does: the notes are kept where the text puts them, the .rvc written is the one the text always gave, and
// nothing is said. A height that reads as no number or as infinity is held, and said.
TEST(RvcconvText, FieldsThatDoNotBeginWithANumberReadAsZero) {
    TempDir dir;
    for (const auto& c : MakeFieldReadAsZeroFiles()) {
        SCOPED_TRACE(c.name);
        const auto input = dir.Write("in.tvxc", c.bytes);
        const auto rvc = dir / "out.rvc";
        std::string err;
        ASSERT_EQ(Convert({"-i", input.string(), rvc.string()}, &err), 0) << err;
        EXPECT_EQ(err,
                  (c.held ? "warning: 1 note height is held at the nearest a chart file keeps: " +
                                input.string() + "\n"
                          : std::string()) +
                      (c.changedInRvc ? "warning: 1 note is written with other values, as the .rvc format "
                                        "cannot hold the original ones: " +
                                            rvc.string() + "\n"
                                      : std::string()));
        const std::string written = TempDir::Read(rvc);
        EXPECT_EQ(written.substr(written.find("@ENDHEAD\n\n") + 10), c.records);
    }
}

// Notes standing on one of two notes at one place: the reader sets their records onto the other note
// there, also one on another timeline, so they are written after their own note, and counted as written
// with other values only where that note reads back otherwise. Read back and written again, every note is
// there: the AIR on the first TAP or HOLD, the air long notes swapped between the TAP and the ExTAP.
TEST(RvcconvText, NotesOnTwinNotesAreWritten) {
    TempDir dir;
    const struct {
        const char* name;
        std::string tvcf;
        std::string notes;
        std::string err;
        std::string notesAgain;
    } cases[] = {
        {"two equal TAPs, an AIR on the second",
         "t\tN\tN\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         "t\tN\tN\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         ".a\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n",
         "#0'480:t04\n#0'480:t04\n#0'480:a04UCN\n", "", "#0'480:t04\n#0'480:a04UCN\n#0'480:t04\n"},
        {"a TAP and an ExTAP, an AIR-SLIDE on the TAP's AIR, an AIR-HOLD on the ExTAP's",
         "t\tN\tN\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         ".a\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         "..S\tBG\tN\tN\t480\t0\t4\t12.00000\t0\t0\t0\n"
         "...S\tEN\tN\tN\t960\t0\t4\t12.00000\t0\t0\t0\n"
         "e\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         ".a\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         "..H\tBG\tN\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
         "...H\tEN\tN\tN\t1440\t0\t4\t8.00000\t0\t0\t0\n",
         "#0'480:t04\n#0'480:S043CN\n#480>s043C\n#0'480:x04U\n#0'480:H04N\n#960>s\n",
         "warning: 2 notes are written with other values, as the .rvc format cannot hold the original ones: ",
         "#0'480:t04\n#0'480:H04N\n#960>s\n#0'480:x04U\n#0'480:S043CN\n#480>s043C\n"},
        {"two HOLDs ending at one place on two timelines, an AIR on the second's end",
         "h\tBG\tN\tN\t0\t4\t4\t8.00000\t1\t0\t0\n"
         ".h\tEN\tN\tN\t960\t4\t4\t8.00000\t1\t0\t0\n"
         "h\tBG\tN\tN\t480\t4\t4\t8.00000\t0\t0\t0\n"
         ".h\tEN\tN\tN\t960\t4\t4\t8.00000\t0\t0\t0\n"
         "..a\tN\tU\tN\t960\t4\t4\t8.00000\t0\t0\t0\n",
         "@USETIL\t1\n#0'0:h44\n#960>s\n@USETIL\t0\n#0'480:h44\n#480>s\n#0'960:a44UCN\n",
         "warning: 1 note is written with other values, as the .rvc format cannot hold the original ones: ",
         "@USETIL\t1\n#0'0:h44\n#960>s\n@USETIL\t0\n#0'960:a44UCN\n#0'480:h44\n#480>s\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = dir.Write("in.tvxc", "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tNOTES\n" + c.tvcf);
        const auto output = dir / "out.rvc";
        std::string err;
        ASSERT_EQ(Convert({"-i", input.string(), output.string()}, &err), 0) << err;
        EXPECT_EQ(err, c.err.empty() ? "" : c.err + output.string() + "\n");
        const std::string text = TempDir::Read(output);
        EXPECT_EQ(text.substr(text.find("@ENDHEAD")), "@ENDHEAD\n\n" + c.notes);

        const auto again = dir / "again.rvc";
        ASSERT_EQ(Convert({"-i", output.string(), again.string()}, &err), 0) << err;
        EXPECT_EQ(err, "");
        const std::string textAgain = TempDir::Read(again);
        EXPECT_EQ(textAgain.substr(textAgain.find("@ENDHEAD")), "@ENDHEAD\n\n" + c.notesAgain);
    }
}

// The program itself: UTF-8 in, UTF-8 out, bytes that are not UTF-8 read as replacement characters.
TEST(RvcconvText, ProgramWritesUtf8WithLineFeeds) {
    TempDir dir;
    const auto input = dir.Write("in.sus", "#TITLE \"a\xFF"
                                           "b\"\n#00010:14\n");
    const auto output = dir / "out.rvc";
    auto run = RunProgram(RVCCONV_PATH, {"-q", "-i", input.string(), output.string()}, dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = TempDir::Read(output);
    EXPECT_EQ(text.rfind("' Created with Tovalund v1.7.8-6320c9f\n@VER\t8\n", 0), 0u);
    EXPECT_NE(text.find("@TITLE\ta\xEF\xBF\xBD"
                        "b\n"),
              std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 9), "#0'0:t04\n");
}

} // namespace
