/*
 * Tests rvcconv's command-line handling and the atomic save it relies on. ParseCommandLine is
 * checked against a table of argument lists. ConverterMain is checked for its exact usage text and
 * its one-line errors, written to string streams. FileTypeOfPath is checked against file
 * extensions, and the built program at RVCCONV_PATH for real exit codes and streams.
 * SaveFileAtomically is checked for keeping permissions, following links, reporting failures and
 * leaving no temporary files behind.
 */
#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "converter/Converter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The exact bytes printed on standard output when no input is chosen. Both the in-process and the
// built-program tests compare against it byte for byte, so any change to the help text must be
// made here too.
const char kUsage[] = "rvcconv v1.0\n"
                      "\n"
                      "usage: rvcconv [options] [-i infile] [outfile]\n"
                      "\n"
                      "options:\n"
                      "  -h, --help    print this help\n"
                      "  -p, --pretty  export with formatting\n"
                      "  -q, --quiet   do not output any message\n"
                      "  -e, --header  add a header (for image output)\n"
                      "  -\n"
                      "supported file types:\n"
                      "  in:  rvc, sus, tvxc\n"
                      "  out: rvc, tvxc\n"
                      "\n";

// Turns UTF-8 literals into the u16string arguments that ParseCommandLine and ConverterMain take;
// an empty list gives an empty vector.
std::vector<std::u16string> Args(std::initializer_list<const char*> list) {
    std::vector<std::u16string> out;
    for (const char* a : list) {
        out.push_back(Utf8ToWide(a));
    }
    return out;
}

TEST(RvcconvCommandLine, OptionsTable) {
    struct Case {
        std::vector<std::u16string> args;
        int mode;
        std::u16string input;
        std::u16string output;
        bool pretty, quiet, header;
    };
    // Of -i and -h, the later one sets mode: "-i a.sus -h" gives 0, "-h -i a.sus" gives 1. A path
    // not claimed by -i becomes the output, so "-ip a.sus b.rvc" leaves input empty and b.rvc
    // overwrites a.sus as output. Long options match case-sensitively, so --Pretty is ignored.
    const std::vector<Case> cases = {
        {Args({}), 0, u"", u"", false, false, false},
        {Args({"a.sus", "b.rvc"}), 0, u"", u"b.rvc", false, false, false},
        {Args({"-i", "a.sus", "b.rvc"}), 1, u"a.sus", u"b.rvc", false, false, false},
        {Args({"b.rvc", "-i", "a.sus"}), 1, u"a.sus", u"b.rvc", false, false, false},
        {Args({"-pi", "a.sus", "b.rvc"}), 1, u"a.sus", u"b.rvc", true, false, false},
        {Args({"-ip", "a.sus", "b.rvc"}), 1, u"", u"b.rvc", true, false, false},
        {Args({"-i", "a.sus", "-h", "b.rvc"}), 0, u"a.sus", u"b.rvc", false, false, false},
        {Args({"-h", "-i", "a.sus", "b.rvc"}), 1, u"a.sus", u"b.rvc", false, false, false},
        {Args({"--input", "a.tvxc", "--pretty", "--quiet", "--header", "o.png"}), 1, u"a.tvxc", u"o.png",
         true, true, true},
        {Args({"--Pretty", "-x", "-i", "a.rvc", "o.rvc"}), 1, u"a.rvc", u"o.rvc", false, false, false},
        {Args({"-qe", "--input", "a.rvc", "--help"}), 0, u"a.rvc", u"", false, true, true},
        // An unknown letter after i clears the flag: the next path is the output.
        {Args({"-ix", "a.rvc"}), 1, u"", u"a.rvc", false, false, false},
        // An unknown long option clears the flag too; a lone dash changes nothing.
        {Args({"-i", "--bogus", "a.rvc"}), 1, u"", u"a.rvc", false, false, false},
        {Args({"-i", "-", "a.rvc"}), 1, u"a.rvc", u"", false, false, false},
        // Later values replace earlier ones.
        {Args({"-i", "a.rvc", "-i", "b.rvc", "x.tvxc", "y.tvxc"}), 1, u"b.rvc", u"y.tvxc", false, false,
         false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        // A fresh ConverterOptions per case, so nothing carries over; the first case shows the
        // defaults: mode 0, empty paths, all flags false.
        ConverterOptions options;
        ParseCommandLine(options, c.args);
        // The case index goes with each failure so the failing table row can be found.
        EXPECT_EQ(options.mode, c.mode) << "case " << i;
        EXPECT_EQ(options.input, c.input) << "case " << i;
        EXPECT_EQ(options.output, c.output) << "case " << i;
        EXPECT_EQ(options.pretty, c.pretty) << "case " << i;
        EXPECT_EQ(options.quiet, c.quiet) << "case " << i;
        EXPECT_EQ(options.header, c.header) << "case " << i;
    }
}

TEST(RvcconvCommandLine, UsageIsExact) {
    std::ostringstream out, err;
    // Two bare paths leave mode 0, so ConverterMain prints usage to out, writes nothing to err and
    // returns 0.
    EXPECT_EQ(ConverterMain(Args({"a.sus", "b.rvc"}), out, err, "/"), 0);
    EXPECT_EQ(out.str(), kUsage);
    EXPECT_EQ(err.str(), "");
}

TEST(RvcconvCommandLine, FileTypesByExtension) {
    struct Case {
        std::u16string path;
        ChartFileType type;
    };
    // Only the exact lower-case extension after the last dot of the final name counts. Dots in
    // folder names are ignored, as "dir.x/a.tvxc" shows. A name that is only an extension, ends in
    // a dot or ends in a slash gives Unknown.
    const Case cases[] = {
        {u"a.rvc", ChartFileType::Rvc},        {u"dir.x/a.tvxc", ChartFileType::Tvxc},
        {u"a.sus", ChartFileType::Sus},        {u"a.png", ChartFileType::Png},
        {u"a.RVC", ChartFileType::Unknown},    {u".rvc", ChartFileType::Unknown},
        {u"rvc", ChartFileType::Unknown},      {u"a.b.rvc", ChartFileType::Rvc},
        {u"a.rvc.", ChartFileType::Unknown},   {u"", ChartFileType::Unknown},
        {u"dir.rvc/", ChartFileType::Unknown},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileTypeOfPath(c.path), c.type) << WideToUtf8(c.path);
    }
}

// Every failure gives one line on standard error and exit code 1, also with -q.
TEST(RvcconvCommandLine, ErrorPaths) {
    TempDir dir;
    // This file exists, but its upper-case extension makes its type Unknown, which yields the
    // "unexpected file type" message rather than "file not found".
    const std::string upper = dir.Write("chart.RVC", "x").string();
    const std::string text = dir.Write("notes.txt", "x").string();
    const std::string missing = (dir / "missing.rvc").string();

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // In the "-ip" row the p after i cancels the input, so the input path stays empty and the
    // message ends right after the colon. A folder given as input counts as not found.
    const std::vector<Case> cases = {
        {{"-i", missing, "out.rvc"}, "file not found: " + missing + "\n"},
        {{"-q", "-i", missing, "out.rvc"}, "file not found: " + missing + "\n"},
        {{"-ip", missing, "out.rvc"}, "file not found: \n"},
        {{"-i", dir.path().string(), "out.rvc"}, "file not found: " + dir.path().string() + "\n"},
        {{"-i", upper, "out.rvc"}, "unexpected file type: " + upper + "\n"},
        {{"-qi", text, "out.rvc"}, "unexpected file type: " + text + "\n"},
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
}

TEST(RvcconvProgram, ExitCodesAndStreams) {
    TempDir dir;
    const std::string missing = (dir / "missing.tvxc").string();
    // Runs the built binary with dir as its working directory, to confirm that the real exit code
    // and streams match the in-process results.
    auto usage = RunProgram(RVCCONV_PATH, {"a.sus", "b.rvc"}, dir.path());
    EXPECT_EQ(usage.exitCode, 0);
    EXPECT_EQ(usage.out, kUsage);
    EXPECT_EQ(usage.err, "");

    auto help = RunProgram(RVCCONV_PATH, {"-i", "a.sus", "-h", "b.rvc"}, dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, kUsage);

    auto failed = RunProgram(RVCCONV_PATH, {"-q", "-i", missing, (dir / "o.rvc").string()}, dir.path());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "file not found: " + missing + "\n");
    // A failed run must not create the output file.
    EXPECT_FALSE(std::filesystem::exists(dir / "o.rvc"));
}

TEST(AtomicSave, ReplacesWholeOrNotAtAll) {
    TempDir dir;
    const auto target = dir.Write("chart.tvxc", "old contents");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(tov::SaveFileAtomically(target, "new"), tov::SaveFileResult::Ok);
    EXPECT_EQ(TempDir::Read(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Through a symbolic link the file it points to is replaced and the link stays.
    const auto link = dir / "link.tvxc";
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(tov::SaveFileAtomically(link, "via link"), tov::SaveFileResult::Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(TempDir::Read(target), "via link");

    // A folder that does not exist, or a folder as target: nothing is created, the error is reported.
    std::string reason;
    // The missing parent folder fails before anything is written, and the optional reason string
    // is filled in.
    EXPECT_EQ(tov::SaveFileAtomically(dir / "no" / "such.tvxc", "x", &reason),
              tov::SaveFileResult::CannotCreate);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(tov::SaveFileAtomically(dir.path(), "x"), tov::SaveFileResult::NotAFile);

    // No temporary files are left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    // Only chart.tvxc and link.tvxc may remain; failed saves and temporary files must add no
    // entries.
    EXPECT_EQ(files, 2);
}

TEST(AtomicSave, FailedWriteIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    const auto target = dir.Write("chart.rvc", "precious");
    std::string reason;
    tov::SaveFileResult result;
    {
        // The limit is scoped so it is lifted before the checks below read the file back. A
        // four-byte cap makes the longer write fail, so the call must return WriteFailed.
        FileSizeLimit limit(4);
        result = tov::SaveFileAtomically(target, "a replacement longer than four bytes", &reason);
    }
    EXPECT_EQ(result, tov::SaveFileResult::WriteFailed);
    EXPECT_NE(reason.find("write"), std::string::npos) << reason;
    EXPECT_EQ(TempDir::Read(target), "precious");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        ++files;
    }
    // Only chart.rvc remains, still holding its old contents, so the failed temporary file was
    // removed.
    EXPECT_EQ(files, 1);
}

} // namespace
