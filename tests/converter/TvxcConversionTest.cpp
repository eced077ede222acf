#include "chart/ChuniChartTvxc.h"
#include "converter/Converter.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/FormatFixtures.h"
#include "tests/chart/TvxcFileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

ChuniChartPtr Decode(const std::string& bytes) {
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(bytes);
    EXPECT_TRUE(parser.Parse(chart, false));
    return chart;
}

struct ConvertRun {
    int code;
    std::string out;
    std::string err;
};

ConvertRun Convert(std::initializer_list<std::string> args) {
    std::vector<std::u16string> wide;
    for (const auto& a : args) {
        wide.push_back(Utf8ToWide(a));
    }
    std::ostringstream out, err;
    const int code = ConverterMain(wide, out, err, "/");
    return {code, out.str(), err.str()};
}

TEST(TvxcConversion, CopiesAChartAndPrintsTheSummary) {
    TempDir dir;
    const std::string bytes = TvxcBytes(BuildEveryShapeChart());
    const std::string in = dir.Write("in.tvxc", bytes).string();
    const std::string out = (dir / "out.tvxc").string();
    const ConvertRun run = Convert({"-i", in, out});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "input file path: " + in + "\noutput file path: " + out +
                           "\nsong name: 譜面🎵\nsong artist: Ar\nchart diff: 5\n");
    EXPECT_EQ(ToHex(TempDir::Read(out)), ToHex(bytes));

    // Quiet: nothing on either stream.
    const ConvertRun quiet = Convert({"-qi", in, out});
    EXPECT_EQ(quiet.code, 0);
    EXPECT_EQ(quiet.out + quiet.err, "");
}

TEST(TvxcConversion, ReadsTextChartsInPlace) {
    // A native file of the text generation, converted onto itself: the input is read whole before the
    // output replaces it.
    TempDir dir;
    const std::string text = "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tHEADER\nBPM\t0\t150.00000\n"
                             "BEGIN\tNOTES\nh\tBG\tN\tN\t0\t2\t4\t8.00000\t0\t0\t0\n"
                             ".h\tEN\tN\tN\t480\t2\t4\t8.00000\t0\t0\t0\n";
    const std::string path = dir.Write("chart.tvxc", text).string();
    const ConvertRun run = Convert({"-qi", path, path});
    EXPECT_EQ(run.code, 0) << run.err;
    const std::string converted = TempDir::Read(path);
    ASSERT_EQ(converted.substr(0, 4), "TVXC");
    const auto chart = Decode(converted);
    ASSERT_EQ(chart->bpmEvents.size(), 1u);
    EXPECT_EQ(chart->bpmEvents[0]->bpm, 150.0);
    ASSERT_EQ(chart->notes.size(), 1u);
    EXPECT_EQ(chart->notes[0]->children.size(), 1u);
}

// A number field is read to its end however long it is: an AIR-HOLD's height of 1,200 zeros and an 8 is
// the standard height, so the note stays an AIR-HOLD.
TEST(TvxcConversion, ALongNumberFieldIsReadWhole) {
    TempDir dir;
    const std::string text = "TVCF0\nVERSION\t3\nBEGIN\tNOTES\n"
                             "t\tN\tN\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
                             ".a\tN\tU\tN\t480\t0\t4\t8.00000\t0\t0\t0\n"
                             "..H\tBG\tN\tN\t480\t0\t4\t" +
                             std::string(1200, '0') +
                             "8\t0\t0\t0\n"
                             "...H\tEN\tN\tN\t1440\t0\t4\t8.00000\t0\t0\t0\n";
    const std::string in = dir.Write("long.tvxc", text).string();
    const std::string out = (dir / "long.rvc").string();
    const ConvertRun run = Convert({"-qi", in, out});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string written = TempDir::Read(out);
    EXPECT_EQ(written.substr(written.find("@ENDHEAD\n") + 9), "\n#0'480:t04\n#0'480:H04N\n#960>s\n");
}

TEST(TvxcConversion, LegacyEncodingsAreConvertedBeforeWriting) {
    // A file of format version 0: an AIR-CRUSH marked with relay points and the AT flag, and an ExTAP
    // with the removed outside-in effect. Written as the current version they must not keep the old
    // encodings, which nothing would convert any more.
    auto old = ChuniChart::Create();
    auto crush = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
    crush->extraFlag = NoteExtraFlag::AT;
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::ST, 240, 0, 4));
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::EN, 480, 0, 4))->extraFlag = NoteExtraFlag::AT;
    old->AddNote(crush);
    auto exTap = Note(NoteKind::ExTAP, 0, 960);
    exTap->direction = NoteDirection::OI;
    old->AddNote(exTap);
    std::string bytes = TvxcBytes(old);
    bytes.replace(8, 4, std::string("\0\0\0\0", 4)); // format version 0
    // Version 0 files carry no crush interval after the begin record: take it out.
    const size_t interval = bytes.find(Hex("0a 01 00 02")) + 20;
    bytes.erase(interval, 4);
    bytes.replace(4, 4, [&] {
        const auto length = static_cast<uint32_t>(bytes.size() - 8);
        return std::string(reinterpret_cast<const char*>(&length), 4);
    }());
    const size_t dat2 = bytes.find("dat2");
    const auto notesLength = static_cast<uint32_t>(bytes.size() - dat2 - 8);
    bytes.replace(dat2 + 4, 4, std::string(reinterpret_cast<const char*>(&notesLength), 4));
    ASSERT_EQ(Decode(bytes)->header.formatVersion, 0);

    TempDir dir;
    const std::string in = dir.Write("old.tvxc", bytes).string();
    const std::string out = (dir / "new.tvxc").string();
    const ConvertRun run = Convert({"-qi", in, out});
    ASSERT_EQ(run.code, 0) << run.err;
    const auto chart = Decode(TempDir::Read(out));
    EXPECT_EQ(chart->header.formatVersion, 1);
    ASSERT_EQ(chart->notes.size(), 2u);
    EXPECT_EQ(chart->notes[0]->crushInterval, 240);
    EXPECT_EQ(chart->notes[0]->extraFlag, 0);
    EXPECT_EQ(chart->notes[0]->children.size(), 1u);
    EXPECT_EQ(chart->notes[1]->direction, NoteDirection::C);
}

TEST(TvxcConversion, Failures) {
    TempDir dir;
    const std::string good = dir.Write("good.tvxc", TvxcBytes(BuildFixtureChart())).string();
    const std::string garbage = dir.Write("garbage.tvxc", "TVXD and more").string();
    const std::string cut = dir.Write("cut.tvxc", TvxcBytes(BuildFixtureChart()).substr(0, 100)).string();
    // The sample's chunks: meta 12-518, events 518-925, notes 925-5085. Cut inside a chunk's content, or
    // before the version, the file is no chart.
    const std::string sample = TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc");
    std::vector<std::string> cuts;
    for (const size_t size : {5, 6, 7, 11, 300, 700, 3000}) {
        cuts.push_back(dir.Write("cut" + std::to_string(size) + ".tvxc", sample.substr(0, size)).string());
    }
    const std::string noFolder = (dir / "missing" / "out.tvxc").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-qi", garbage, "o.tvxc"}, "chart parse failed: " + garbage + "\n"},
        {{"-qi", cut, "o.tvxc"}, "chart parse failed: " + cut + "\n"},
        {{"-qi", cuts[0], "o.tvxc"}, "chart parse failed: " + cuts[0] + "\n"},
        {{"-qi", cuts[1], "o.tvxc"}, "chart parse failed: " + cuts[1] + "\n"},
        {{"-qi", cuts[2], "o.tvxc"}, "chart parse failed: " + cuts[2] + "\n"},
        {{"-qi", cuts[3], "o.tvxc"}, "chart parse failed: " + cuts[3] + "\n"},
        {{"-qi", cuts[4], "o.rvc"}, "chart parse failed: " + cuts[4] + "\n"},
        {{"-qi", cuts[5], "o.rvc"}, "chart parse failed: " + cuts[5] + "\n"},
        {{"-qi", cuts[6], "o.rvc"}, "chart parse failed: " + cuts[6] + "\n"},
        {{"-qi", good, noFolder}, "file open error: " + noFolder + "\n"},
        {{"-qi", good, dir.path().string() + "/"}, "unexpected file type: " + dir.path().string() + "/\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string> args;
        for (const auto& a : c.args) {
            args.push_back(Utf8ToWide(a));
        }
        std::ostringstream out, err;
        EXPECT_EQ(ConverterMain(args, out, err, "/"), 1) << c.err;
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(out.str(), "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A file shorter than its outer chunk says converts what it holds, with a warning naming the input and
// the bytes it lacks; quiet, it says nothing. The sample's chunks: meta 12-518, events 518-925, notes
// 925-5085 (194 notes). A file as long as it says, or longer, converts without a word about it.
TEST(TvxcConversion, AFileCutShortConvertsWithAWarning) {
    TempDir dir;
    const std::string sample = TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc");
    ASSERT_EQ(sample.size(), 5085u);
    // An unknown chunk after the events, cut inside: what came before it is read.
    std::string withUnknown =
        sample.substr(0, 925) + "zzzz" + Hex("64000000") + std::string(100, 'z') + sample.substr(925);
    const auto outer = static_cast<uint32_t>(withUnknown.size() - 8);
    withUnknown.replace(4, 4, reinterpret_cast<const char*>(&outer), 4);
    const struct {
        const char* what;
        std::string bytes;
        size_t missing;
        bool events;
    } cases[] = {
        {"cut 4 bytes into the notes' chunk header", sample.substr(0, 929), 4156, true},
        {"cut where the notes' chunk begins", sample.substr(0, 925), 4160, true},
        {"cut 5 bytes into the events' chunk header", sample.substr(0, 523), 4562, false},
        {"cut inside a chunk of an unknown tag", withUnknown.substr(0, 925 + 8 + 50), 4210, true},
    };
    const ChuniChartPtr whole = Decode(sample);
    ASSERT_FALSE(whole->bpmEvents.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string in = dir.Write("cut.tvxc", c.bytes).string();
        const std::string out = (dir / "out.tvxc").string();
        const ConvertRun run = Convert({"-i", in, out});
        EXPECT_EQ(run.code, 0);
        EXPECT_NE(run.out.find("song name: "), std::string::npos);
        EXPECT_EQ(run.err,
                  "warning: " + std::to_string(c.missing) +
                      " bytes are missing from the end of the file, which is shorter than its header "
                      "says: " +
                      in + "\n");
        const ChuniChartPtr read = Decode(TempDir::Read(out));
        EXPECT_EQ(read->header.title, whole->header.title);
        EXPECT_TRUE(read->notes.empty());
        EXPECT_EQ(read->bpmEvents.size(), c.events ? whole->bpmEvents.size() : 0u);
        const ConvertRun quiet = Convert({"-qi", in, out});
        EXPECT_EQ(quiet.code, 0);
        EXPECT_EQ(quiet.out + quiet.err, "");
    }
    // One byte: the line says so in the singular. Whole, or longer than it says: no word of it.
    std::string saysOneMore = sample;
    saysOneMore[4] = static_cast<char>(saysOneMore[4] + 1);
    const std::string oneShort = dir.Write("one.tvxc", saysOneMore).string();
    EXPECT_EQ(Convert({"-i", oneShort, (dir / "one-out.tvxc").string()}).err,
              "warning: 1 byte is missing from the end of the file, which is shorter than its header says: " +
                  oneShort + "\n");
    for (const std::string& bytes : {sample, sample + "trailing"}) {
        const std::string in = dir.Write("whole.tvxc", bytes).string();
        const ConvertRun run = Convert({"-i", in, (dir / "whole-out.tvxc").string()});
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
    }
}

TEST(TvxcConversion, AFailedWriteLeavesTheOldOutputWhole) {
    TempDir dir;
    const std::string in = dir.Write("in.tvxc", TvxcBytes(BuildEveryShapeChart())).string();
    const std::string out = dir.Write("out.tvxc", "precious old chart").string();
    ConvertRun run;
    {
        FileSizeLimit limit(64);
        run = Convert({"-qi", in, out});
    }
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "file write error: " + out + "\n");
    EXPECT_EQ(TempDir::Read(out), "precious old chart");
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST(TvxcConversion, TheProgramConvertsEndToEnd) {
    TempDir dir;
    const std::string bytes = TvxcBytes(BuildFixtureChart());
    const std::string in = dir.Write("in.tvxc", bytes).string();
    const std::string out = (dir / "out.tvxc").string();
    const auto run = RunProgram(RVCCONV_PATH, {"-i", in, out}, dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("chart diff: 0\n"), std::string::npos);
    // The fixture's beat change at measure -1 is not stored; everything else comes through unchanged.
    EXPECT_EQ(ToHex(TempDir::Read(out)), ToHex(bytes));
}

} // namespace
