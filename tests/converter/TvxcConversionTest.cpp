#include "chart/ChuniChartTvxc.h"
#include "converter/Converter.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/FormatFixtures.h"
#include "tests/chart/TvxcFileBytes.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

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
    const std::string noFolder = (dir / "missing" / "out.tvxc").string();
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-qi", garbage, "o.tvxc"}, "chart parse failed: " + garbage + "\n"},
        {{"-qi", cut, "o.tvxc"}, "chart parse failed: " + cut + "\n"},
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
