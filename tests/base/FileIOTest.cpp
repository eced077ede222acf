// Reading whole files: only regular files are read, never by waiting on a FIFO or reading a device, and
// never past the limit. Saving: a file's write permission is judged by its bits, a replaced file keeps its
// owner and group where the saver may give them, and a file-size limit fails the save without ending the
// program.

#include "base/FileIO.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/ReadFileResultName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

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

// Read-only is what the permission bits say, for root too (whom the system would let write anything): a
// file without any write bit is not to be replaced.
TEST(IsReadOnlyFile, FollowsThePermissionBits) {
    TempDir dir;
    const bool root = ::geteuid() == 0;
    const struct {
        mode_t mode;
        bool readOnlyForOwner;
        bool readOnlyForRoot;
    } cases[] = {
        {0644, false, false}, {0444, true, true},  {0400, true, true},  {0555, true, true},
        {0200, false, false}, {0464, true, false}, {0446, true, false}, {0000, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        const auto file = dir.Write("chart.tvxc", "chart");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        EXPECT_EQ(tov::IsReadOnlyFile(file), root ? c.readOnlyForRoot : c.readOnlyForOwner);
        ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    }
    EXPECT_FALSE(tov::IsReadOnlyFile(dir / "missing.tvxc"));
}

// As root the replaced file keeps another user's owner and group. Another user who may write the file
// keeps its group when it is one of theirs; what the system refuses to give away becomes the saver's,
// and the save goes on.
TEST(SaveFileAtomically, KeepsTheOwnerAndGroupWherePossible) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    TempDir dir;
    const auto target = dir.Write("chart.tvxc", "old");
    ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(tov::SaveFileAtomically(target, "new"), tov::SaveFileResult::Ok);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 1234u);
    EXPECT_EQ(info.st_gid, 5678u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(TempDir::Read(target), "new");

    // User 8765, in a folder open to everyone, replaces a file of 1234:5678 it may write.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const struct {
        const char* name;
        std::vector<gid_t> groups; // the first is the saver's own group
        gid_t keptGroup;
    } cases[] = {
        {"not in the file's group", {4321}, 4321},
        {"also in the file's group", {4321, 5678}, 5678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chown(target.c_str(), 1234, 5678), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::alarm(20); // a save that hangs ends the child, and the test fails
            if (::setgroups(c.groups.size(), c.groups.data()) != 0 || ::setgid(c.groups[0]) != 0 ||
                ::setuid(8765) != 0) {
                ::_exit(2);
            }
            ::_exit(tov::SaveFileAtomically(target, c.name) == tov::SaveFileResult::Ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 8765u);
        EXPECT_EQ(info.st_gid, c.keptGroup);
        EXPECT_EQ(info.st_mode & 07777, 0666u);
        EXPECT_EQ(TempDir::Read(target), c.name);
    }
}

// Past the process's file-size limit the system raises a signal whose default ends the program, leaving
// the temporary file behind; a save instead fails as on a full disk, also where the program leaves the
// signal at its default, and the program goes on.
TEST(SaveFileAtomically, AFileSizeLimitFailsTheSaveAndLeavesTheOldFile) {
    TempDir dir;
    const auto target = dir.Write("chart.tvxc", "the old file");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20); // a save that hangs ends the child, and the test fails
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{16, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(2);
        }
        std::string reason;
        const bool failed = tov::SaveFileAtomically(target, std::string(4096, 'x'), &reason) ==
                            tov::SaveFileResult::WriteFailed;
        ::_exit(failed && reason.rfind("write", 0) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TempDir::Read(target), "the old file");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"chart.tvxc"});
}

} // namespace
