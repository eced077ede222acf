// Reading a console program's input: files of every kind but folders are read to their end, FIFOs too,
// and the size limit holds whatever the file is.

#include "base/InputFile.h"
#include "tests/support/FifoWriter.h"
#include "tests/support/ReadFileResultName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(InputFile, ReadsEveryKindOfFileButAFolderWithinTheLimit) {
    TempDir dir;
    const std::string text = "TVCF0\nBEGIN\tNOTES\n";
    const auto regular = dir.Write("chart.tvxc", text);
    std::filesystem::create_directory(dir / "folder.tvxc");
    std::filesystem::create_symlink(dir / "folder.tvxc", dir / "link-to-folder.tvxc");

    struct Case {
        const char* name;
        std::filesystem::path path;
        std::string fifoBytes; // the path is made a FIFO with a writer of these bytes
        size_t limit;
        const char* opened;
        const char* read;
        std::string expected;
    };
    const std::string big(100000, 'x'); // more than a FIFO's buffer: the writer waits for the reader
    const Case cases[] = {
        {"regular file", regular, "", 1000, "Ok", "Ok", text},
        {"regular file beyond the limit", regular, "", text.size() - 1, "Ok", "TooLarge", ""},
        {"FIFO", dir / "fifo.tvxc", text, 1000, "Ok", "Ok", text},
        {"FIFO of many buffers", dir / "big.tvxc", big, big.size(), "Ok", "Ok", big},
        {"FIFO beyond the limit", dir / "over.tvxc", big, big.size() - 1, "Ok", "TooLarge", ""},
        {"/dev/null", "/dev/null", "", 1000, "Ok", "Ok", ""},
        {"/dev/zero, endless", "/dev/zero", "", 4096, "Ok", "TooLarge", ""},
        {"missing", dir / "missing.tvxc", "", 1000, "CannotOpen", "", ""},
        {"folder", dir / "folder.tvxc", "", 1000, "NotAFile", "", ""},
        {"link to a folder", dir / "link-to-folder.tvxc", "", 1000, "NotAFile", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FifoWriter> writer;
        if (!c.fifoBytes.empty()) {
            writer = std::make_unique<FifoWriter>(c.path, c.fifoBytes);
        }
        tov::InputFile input;
        ASSERT_STREQ(Name(input.Open(c.path)), c.opened);
        if (std::string(c.opened) != "Ok") {
            continue;
        }
        std::string bytes = "stale";
        EXPECT_STREQ(Name(input.ReadAll(bytes, c.limit)), c.read);
        EXPECT_EQ(bytes, c.expected);
        if (writer) {
            EXPECT_TRUE(writer->Written() || std::string(c.read) == "TooLarge");
        }
    }
}

} // namespace
