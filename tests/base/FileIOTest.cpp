// Reading whole files: only regular files are read, never by waiting on a FIFO or reading a device, and
// never past the limit.

#include "base/FileIO.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <string>

namespace {

const char* Name(tov::ReadFileResult result) {
    switch (result) {
    case tov::ReadFileResult::Ok:
        return "Ok";
    case tov::ReadFileResult::CannotOpen:
        return "CannotOpen";
    case tov::ReadFileResult::NotAFile:
        return "NotAFile";
    case tov::ReadFileResult::TooLarge:
        return "TooLarge";
    case tov::ReadFileResult::ReadError:
        return "ReadError";
    }
    return "?";
}

TEST(ReadWholeFile, ReadsOnlyRegularFilesAndNeverWaits) {
    TempDir dir;
    const auto regular = dir.Write("chart.tvxc", "TVCF0\nBEGIN\tNOTES\n");
    GuardedFifo fifo(dir / "fifo.tvxc");
    std::filesystem::create_directory(dir / "folder.tvxc");
    std::filesystem::create_symlink(regular, dir / "link-to-file.tvxc");
    std::filesystem::create_symlink(fifo.Path(), dir / "link-to-fifo.tvxc");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.tvxc");

    struct Case {
        const char* name;
        std::filesystem::path path;
        tov::ReadFileResult expected;
        bool regularFile;
    };
    const Case cases[] = {
        {"regular file", regular, tov::ReadFileResult::Ok, true},
        {"link to a regular file", dir / "link-to-file.tvxc", tov::ReadFileResult::Ok, true},
        {"missing", dir / "missing.tvxc", tov::ReadFileResult::CannotOpen, false},
        {"dangling link", dir / "nowhere", tov::ReadFileResult::CannotOpen, false},
        {"FIFO", fifo.Path(), tov::ReadFileResult::NotAFile, false},
        {"link to a FIFO", dir / "link-to-fifo.tvxc", tov::ReadFileResult::NotAFile, false},
        {"folder", dir / "folder.tvxc", tov::ReadFileResult::NotAFile, false},
        {"link to /dev/zero", dir / "zero.tvxc", tov::ReadFileResult::NotAFile, false},
        {"/dev/null", "/dev/null", tov::ReadFileResult::NotAFile, false},
    };
    std::filesystem::create_symlink(dir / "gone", dir / "nowhere");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "stale";
        EXPECT_STREQ(Name(tov::ReadWholeFile(c.path, bytes)), Name(c.expected));
        EXPECT_EQ(bytes, c.expected == tov::ReadFileResult::Ok ? "TVCF0\nBEGIN\tNOTES\n" : "");
        EXPECT_EQ(tov::IsRegularFile(c.path), c.regularFile);
    }
    EXPECT_FALSE(fifo.Unblocked()) << "a read waited on the FIFO for a writer";
}

TEST(ReadWholeFile, RefusesFilesBeyondTheLimit) {
    TempDir dir;
    const std::string text(100, 'x');
    const auto file = dir.Write("f", text);
    struct Case {
        size_t limit;
        tov::ReadFileResult expected;
    };
    for (const Case c : {Case{100, tov::ReadFileResult::Ok}, Case{1000, tov::ReadFileResult::Ok},
                         Case{99, tov::ReadFileResult::TooLarge}, Case{0, tov::ReadFileResult::TooLarge}}) {
        SCOPED_TRACE(c.limit);
        std::string bytes = "stale";
        EXPECT_STREQ(Name(tov::ReadWholeFile(file, bytes, c.limit)), Name(c.expected));
        EXPECT_EQ(bytes, c.expected == tov::ReadFileResult::Ok ? text : "");
    }
    std::string bytes;
    EXPECT_STREQ(Name(tov::ReadWholeFile(dir.Write("empty", ""), bytes, 0)), "Ok");
}

// Files of /proc are regular files that report a size of 0: the size cannot be known before reading, so
// the limit is kept while reading.
TEST(ReadWholeFile, KeepsTheLimitWhileReadingAFileOfUnknownSize) {
    const std::filesystem::path maps = "/proc/self/maps";
    struct stat info {};
    if (::stat(maps.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != 0) {
        GTEST_SKIP() << "no /proc file that reports no size";
    }
    std::string whole;
    ASSERT_STREQ(Name(tov::ReadWholeFile(maps, whole)), "Ok");
    ASSERT_GT(whole.size(), 100u);
    std::string bytes = "stale";
    EXPECT_STREQ(Name(tov::ReadWholeFile(maps, bytes, 100)), "TooLarge");
    EXPECT_EQ(bytes, "");
}

} // namespace
