// What rvcconv reads and writes beyond plain files with short names: a FIFO read as the file itself,
// devices and folders, outputs that are no regular file, outputs whose names come near the file system's
// limit, names that are not UTF-8, and a file-size limit.

#include "chart/ChuniChartTvxc.h"
#include "converter/Converter.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/FormatFixtures.h"
#include "tests/chart/TvxcFileBytes.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OutputTargets.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestIdentity.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <sstream>

namespace {

// A chart of many notes, whose file fills a FIFO's buffer many times over.
std::string LargeChartBytes() {
    auto chart = BuildEveryShapeChart();
    for (int32_t i = 0; i < 20000; ++i) {
        chart->notes.push_back(Note(NoteKind::TAP, LongAttribute::N, 1920 + i * 60, i % 16, 1));
    }
    return TvxcBytes(chart);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

TEST(RvcconvInput, AFifoWithAWriterGivesTheSameOutputAsTheFileItself) {
    TempDir dir;
    const std::string sample = TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc");
    ASSERT_FALSE(sample.empty());
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        const char* output; // extension
    };
    const Case cases[] = {
        {"sample to .rvc", sample, {}, ".rvc"},
        {"sample to pretty .rvc", sample, {"-p"}, ".rvc"},
        {"sample to .tvxc", sample, {}, ".tvxc"},
        {"a large chart to .tvxc", LargeChartBytes(), {}, ".tvxc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write("chart.tvxc", c.bytes).string();
        const std::string fromFile = (dir / ("from-file" + std::string(c.output))).string();
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"-i", file, fromFile});
        const ProgramResult direct = RunProgram(RVCCONV_PATH, arguments, dir.path());
        ASSERT_EQ(direct.exitCode, 0) << direct.err;

        const std::string fifoPath = (dir / "pipe.tvxc").string();
        const std::string fromFifo = (dir / ("from-fifo" + std::string(c.output))).string();
        ProgramResult piped;
        {
            FifoWriter writer(fifoPath, c.bytes);
            arguments = c.options;
            arguments.insert(arguments.end(), {"-i", fifoPath, fromFifo});
            piped = RunProgram(RVCCONV_PATH, arguments, dir.path());
            EXPECT_TRUE(writer.Written()) << "the converter did not read the FIFO";
        }
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_EQ(piped.err, Replace(direct.err, fromFile, fromFifo)); // what the output cannot hold
        EXPECT_EQ(piped.out, Replace(Replace(direct.out, file, fifoPath), fromFile, fromFifo));
        const std::string expected = TempDir::Read(fromFile);
        EXPECT_GT(expected.size(), 1000u);
        EXPECT_TRUE(TempDir::Read(fromFifo) == expected) << "the outputs differ";
        std::filesystem::remove(fifoPath);
        std::filesystem::remove(fromFifo);
        std::filesystem::remove(fromFile);
    }
}

// A FIFO or a device is opened and its type decided by its name, as for any file; only a folder is no
// input. Nothing here waits: the FIFOs have writers.
TEST(RvcconvInput, WhatIsOpenedIsJudgedByItsNameAndContents) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder.tvxc");
    FifoWriter noChart((dir / "noise.tvxc"), "TVXD and more");
    FifoWriter unnamed((dir / "pipe"), "TVCF0\n");
    const std::string out = (dir / "out.rvc").string();
    struct Case {
        std::string input;
        std::string err;
    };
    const Case cases[] = {
        {(dir / "folder.tvxc").string(), "file not found: " + (dir / "folder.tvxc").string() + "\n"},
        {(dir / "missing.tvxc").string(), "file not found: " + (dir / "missing.tvxc").string() + "\n"},
        {"/dev/null", "unexpected file type: /dev/null\n"},
        {noChart.Path().string(), "chart parse failed: " + noChart.Path().string() + "\n"},
        {unnamed.Path().string(), "unexpected file type: " + unnamed.Path().string() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::ostringstream stdOut, stdErr;
        EXPECT_EQ(ConverterMain({u"-qi", Utf8ToWide(c.input), Utf8ToWide(out)}, stdOut, stdErr, "/"), 1);
        EXPECT_EQ(stdErr.str(), c.err);
        EXPECT_EQ(stdOut.str(), "");
    }
    EXPECT_TRUE(noChart.Written());
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(RvcconvOutput, NamesUpToTheFileSystemsLimitAreWritten) {
    TempDir dir;
    if (::pathconf(dir.path().c_str(), _PC_NAME_MAX) < 255) {
        GTEST_SKIP() << "the temporary folder's file system takes shorter names";
    }
    const std::string input = (std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc").string();
    for (const char* extension : {".tvxc", ".rvc", ".png"}) {
        for (const size_t bytes : {size_t{245}, size_t{255}}) {
            const std::string name = std::string(bytes - std::strlen(extension), 'n') + extension;
            SCOPED_TRACE(name.size());
            SCOPED_TRACE(extension);
            const auto output = dir / name;
            const ProgramResult run =
                RunProgram(RVCCONV_PATH, {"-q", "-i", input, output.string()}, dir.path());
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.err, "");
            ASSERT_TRUE(std::filesystem::is_regular_file(output));
            EXPECT_GT(std::filesystem::file_size(output), 1000u);
            // Written again over the first.
            EXPECT_EQ(RunProgram(RVCCONV_PATH, {"-q", "-i", input, output.string()}, dir.path()).exitCode, 0);
            std::filesystem::remove(output);
        }
    }
    // One byte past the limit nothing can be opened: a file open error, and nothing made.
    for (const auto& [extension, error] :
         {std::pair{".tvxc", "file open error: "}, std::pair{".rvc", "file open error: "},
          std::pair{".png", "image export failed: "}}) {
        SCOPED_TRACE(extension);
        std::string name;
        while (name.size() + std::strlen(extension) <= 255) {
            name += "\u3042"; // three bytes
        }
        const std::string output = (dir / (name + extension)).string();
        const ProgramResult run = RunProgram(RVCCONV_PATH, {"-q", "-i", input, output}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, error + output + "\n");
    }
    size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        left += entry.path().filename().string().rfind("std", 0) == 0 ? 0 : 1; // the captured streams
    }
    EXPECT_EQ(left, 0u) << "a temporary file was left behind";
}

std::string SamplePath() {
    return (std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc").string();
}

// The output goes where it is named: a FIFO or a device gets the bytes as a console program's output (the
// FIFO's reader the same bytes as a file), a regular file is replaced whole, a link is followed (one to
// nothing yet gets its file made and stays a link), and a folder is refused. Nothing but a regular file
// or a new file is ever replaced, and no temporary file is left. What the user could not open for writing
// (a read-only file, also behind a link) is refused as a file open error ("image export failed" for a
// PNG) and left as it was; root replaces it, as `cp` does. A file the user may write in a folder that
// takes no new file is written in place. The regular files run as root and as an unprivileged user.
TEST(RvcconvOutput, GoesWhereItIsNamedAndReplacesOnlyWhatTheUserCouldWrite) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const auto scratch = dir / "scratch";
    std::filesystem::create_directory(scratch);
    // The input where every user may read it.
    const std::string input = dir.Write("input.tvxc", TempDir::Read(SamplePath())).string();
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
    const struct {
        const char* extension;
        const char* openError; // the image's save fails as a whole
    } outputs[] = {
        {".rvc", "file open error: "}, {".tvxc", "file open error: "}, {".png", "image export failed: "}};
    std::string notStarted; // why rvcconv could not run as the unprivileged user, if it could not
    for (const auto& output : outputs) {
        const std::string extension = output.extension;
        const std::string openError = output.openError;
        SCOPED_TRACE(extension);
        const std::string plain = (scratch / ("plain" + extension)).string();
        ASSERT_EQ(RunProgram(RVCCONV_PATH, {"-q", "-i", input, plain}, scratch).exitCode, 0);
        const std::string expected = TempDir::Read(plain);
        ASSERT_GT(expected.size(), 1000u);
        ForEachPlacedTarget(
            dir / extension, "out" + extension, WriterRule::Console,
            [&](PlacedTarget& place, TargetOutcome outcome, Identity who) {
                ProgramOptions options;
                options.unprivileged = who == Identity::Unprivileged;
                const ProgramResult run =
                    RunProgram(RVCCONV_PATH, {"-q", "-i", input, place.Named().string()}, scratch, options);
                if (!run.notStarted.empty()) {
                    notStarted = run.notStarted;
                    return;
                }
                EXPECT_FALSE(run.timedOut);
                EXPECT_TRUE(place.Holds(outcome, expected));
                if (outcome == TargetOutcome::Written || outcome == TargetOutcome::WrittenInPlace) {
                    EXPECT_EQ(run.exitCode, 0);
                    EXPECT_EQ(run.err, "");
                } else {
                    EXPECT_EQ(run.exitCode, 1);
                    EXPECT_EQ(run.err, openError + place.Named().string() + "\n");
                }
                if (place.Row().kind == TargetKind::Fifo) {
                    EXPECT_TRUE(place.FifoBytes() == expected) << "the reader did not get the output";
                }
                EXPECT_EQ(TempDir::Names(place.Folder()), place.Names()) << "a temporary file was left";
            });
    }
    if (!notStarted.empty()) {
        GTEST_SKIP() << notStarted;
    }
}

// Under a file-size limit the write fails as on a full disk: the converter's own line, exit code 1 (not
// the limit's signal), the old file whole and no temporary file beside it. Where the file is written in
// place (a writable file in a folder that takes no new file, for an unprivileged user), the failed write
// leaves it cut short, and the line says so.
TEST(RvcconvOutput, AFileSizeLimitFailsTheWrite) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const auto scratch = dir / "scratch";
    std::filesystem::create_directory(scratch);
    const std::string input = dir.Write("input.tvxc", TempDir::Read(SamplePath())).string();
    ASSERT_EQ(::chmod(input.c_str(), 0644), 0);
    const TargetRow& plainFile = kTargetRows[0];
    const TargetRow inReadOnlyFolder = {
        "writable file in a read-only folder", TargetKind::RegularFile, false, false, false, true};
    const std::string cutShort = " (written in place, the file may be cut short): ";
    const struct {
        const char* name;
        bool inPlace;
        std::string error;
    } cases[] = {
        {"full.rvc", false, "file write error: "},
        {"full.tvxc", false, "file write error: "},
        {"full.png", false, "image export failed: "},
        {"cut.rvc", true, "file write error" + cutShort},
        {"cut.tvxc", true, "file write error" + cutShort},
        {"cut.png", true, "image export failed" + cutShort},
    };
    std::string notStarted;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plain = (scratch / c.name).string();
        ASSERT_EQ(RunProgram(RVCCONV_PATH, {"-q", "-i", input, plain}, scratch).exitCode, 0);
        const std::string expected = TempDir::Read(plain);
        ASSERT_GT(expected.size(), 2048u);
        auto place = PlacedTarget::Make(c.inPlace ? inReadOnlyFolder : plainFile, dir / c.name, c.name);
        ASSERT_NE(place, nullptr);
        ProgramResult run;
        {
            FileSizeLimit limit(1024);
            ProgramOptions options;
            options.defaultSignals = {SIGXFSZ};
            options.unprivileged = c.inPlace;
            run = RunProgram(RVCCONV_PATH, {"-q", "-i", input, place->Named().string()}, scratch, options);
        }
        if (!run.notStarted.empty()) {
            notStarted = run.notStarted;
            continue;
        }
        EXPECT_EQ(run.signal, 0) << "ended by signal " << run.signal;
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.error + place->Named().string() + "\n");
        EXPECT_TRUE(place->KeptInPlace());
        if (c.inPlace) {
            // The same file, holding the start of the output only.
            const std::string left = place->FileBytes();
            EXPECT_EQ(left.size(), 1024u);
            EXPECT_TRUE(expected.compare(0, left.size(), left) == 0) << "not the start of the output";
        } else {
            EXPECT_EQ(place->FileBytes(), PlacedTarget::kOldContents);
        }
        EXPECT_EQ(TempDir::Names(place->Folder()), place->Names()) << "a temporary file was left";
    }
    if (!notStarted.empty()) {
        GTEST_SKIP() << notStarted;
    }
}

// Names are bytes: an input and outputs whose names are not UTF-8 (a legacy Japanese encoding, stray
// bytes) are read and written under exactly those names, and the summary names them as given.
TEST(RvcconvProgram, NamesThatAreNotUtf8AreReadAndWrittenAsTheyAre) {
    TempDir dir;
    const auto scratch = dir / "scratch";
    std::filesystem::create_directory(scratch);
    const std::string input = dir.Write("bad\xFF\xFE.tvxc", TempDir::Read(SamplePath())).string();
    for (const std::string output : {"\x82\xA0\x82\xA2.rvc", "out\xE9.tvxc", "\xFF.png"}) {
        SCOPED_TRACE(output);
        const std::string extension = std::filesystem::path(output).extension().string();
        const std::string plain = (scratch / ("plain" + extension)).string();
        const ProgramResult plainRun = RunProgram(RVCCONV_PATH, {"-i", SamplePath(), plain}, scratch);
        ASSERT_EQ(plainRun.exitCode, 0);
        const std::string target = (dir / output).string();
        const ProgramResult run = RunProgram(RVCCONV_PATH, {"-i", input, target}, scratch);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // What the format cannot hold is told with the name as given.
        std::string warnings = plainRun.err;
        for (size_t at = warnings.find(plain); at != std::string::npos; at = warnings.find(plain, at)) {
            warnings.replace(at, plain.size(), target);
            at += target.size();
        }
        EXPECT_EQ(run.err, warnings);
        EXPECT_EQ(run.out.rfind("input file path: " + input + "\noutput file path: " + target + "\n", 0), 0u)
            << run.out;
        EXPECT_TRUE(std::filesystem::is_regular_file(target));
        EXPECT_TRUE(TempDir::Read(target) == TempDir::Read(plain)) << "the output differs";
    }
    // Only the input and the three outputs, under the names given.
    EXPECT_EQ(TempDir::Names(dir.path()),
              (std::vector<std::string>{"bad\xFF\xFE.tvxc", "out\xE9.tvxc", "scratch", "\x82\xA0\x82\xA2.rvc",
                                        "\xFF.png"}));
}

} // namespace
