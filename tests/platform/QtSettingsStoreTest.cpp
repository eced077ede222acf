#include "platform/QtSettingsStore.h"

#include "tests/support/GuardedFifo.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string_view>

using tov::QtSettingsStore;

namespace {

TEST(QtSettingsStoreTest, ValuesSurviveAFreshStoreOnTheSameFile) {
    TempDir dir;
    const auto ini = dir / "Tovalund2_ja_JP.ini";
    {
        QtSettingsStore store(ini);
        store.WriteInt(u"Settings", u"PlaybackRate", 75);
        store.WriteInt(u"Settings", u"Negative", -12);
        store.WriteString(u"Settings", u"DefaultNotesDesigner", u"譜面 太郎, \"quoted\"; x=y");
        store.WriteString(u"Settings", u"Empty", u"");
        store.WriteBinary(u"Settings", u"LastProofreadItems", {1, 0, 255, 7});
        store.WriteBinary(u"Settings", u"NoBytes", {});
        store.WriteInt(u"DontShowMeThisDialogAgain", u"{2C5E29DA-E20F-4E21-AC44-61FC29AEFB6A}", 1);
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(store.ReadInt(u"Settings", u"PlaybackRate"), 75); // read back before the file
    }
    QtSettingsStore store(ini);
    EXPECT_EQ(store.ReadInt(u"Settings", u"PlaybackRate"), 75);
    EXPECT_EQ(store.ReadInt(u"Settings", u"Negative"), -12);
    EXPECT_EQ(store.ReadString(u"Settings", u"DefaultNotesDesigner"), u"譜面 太郎, \"quoted\"; x=y");
    EXPECT_EQ(store.ReadString(u"Settings", u"Empty"), u"");
    EXPECT_EQ(store.ReadBinary(u"Settings", u"LastProofreadItems"), (std::vector<uint8_t>{1, 0, 255, 7}));
    EXPECT_EQ(store.ReadBinary(u"Settings", u"NoBytes"), std::vector<uint8_t>{});
    EXPECT_EQ(store.ReadInt(u"DontShowMeThisDialogAgain", u"{2C5E29DA-E20F-4E21-AC44-61FC29AEFB6A}"), 1);
    EXPECT_EQ(store.ReadInt(u"Settings", u"Missing"), std::nullopt);
    EXPECT_EQ(store.GetProfileInt(u"Settings", u"Missing", 10), 10);
    // A value of another type counts as missing.
    EXPECT_EQ(store.ReadInt(u"Settings", u"LastProofreadItems"), std::nullopt);
    EXPECT_EQ(store.ReadBinary(u"Settings", u"PlaybackRate"), std::nullopt);

    store.Remove(u"Settings", u"PlaybackRate");
    EXPECT_EQ(store.ReadInt(u"Settings", u"PlaybackRate"), std::nullopt);
}

TEST(QtSettingsStoreTest, HandEditedNumbersAreReadWithoutTheLocale) {
    TempDir dir;
    const auto ini = dir.Write("p.ini", "[Settings]\n"
                                        "A=  42 \n"
                                        "B=+7\n"
                                        "C=1,5\n"
                                        "D=3.0\n"
                                        "E=abc\n"
                                        "F=99999999999\n"
                                        "G=-2147483648\n");
    QtSettingsStore store(ini);
    EXPECT_EQ(store.ReadInt(u"Settings", u"A"), 42);
    EXPECT_EQ(store.ReadInt(u"Settings", u"B"), 7);
    EXPECT_EQ(store.ReadInt(u"Settings", u"C"), std::nullopt);
    EXPECT_EQ(store.ReadInt(u"Settings", u"D"), std::nullopt);
    EXPECT_EQ(store.ReadInt(u"Settings", u"E"), std::nullopt);
    EXPECT_EQ(store.ReadInt(u"Settings", u"F"), std::nullopt);
    EXPECT_EQ(store.ReadInt(u"Settings", u"G"), INT32_MIN);
}

TEST(QtSettingsStoreTest, AFileThatCannotBeWrittenIsReported) {
    TempDir dir;
    // A folder stands where the file should be written.
    std::filesystem::create_directory(dir / "p.ini");
    QtSettingsStore store(dir / "p.ini");
    store.WriteInt(u"Settings", u"A", 1);
    EXPECT_FALSE(store.Flush());
}

// QSettings would wait on a FIFO and read a device without end: a profile that is no regular file, or
// one too large, is never handed to it. The store then keeps the values of the run in memory and leaves
// the path as it was.
TEST(QtSettingsStoreTest, AProfileThatIsNoFileToReadIsKeptInMemoryAndLeftAlone) {
    TempDir dir;
    GuardedFifo fifo(dir / "fifo.ini");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    std::filesystem::create_directory(dir / "folder.ini");
    std::ofstream(dir / "huge.ini") << "[Settings]\nPlaybackRate=75\n";
    std::filesystem::resize_file(dir / "huge.ini", QtSettingsStore::kMaxProfileBytes + 1); // sparse
    std::ofstream(dir / "fine.ini") << "[Settings]\nPlaybackRate=75\n";
    struct Case {
        const char* name;
        bool memoryOnly;
    };
    for (const Case c : {Case{"fifo.ini", true}, Case{"zero.ini", true}, Case{"folder.ini", true},
                         Case{"huge.ini", true}, Case{"fine.ini", false}, Case{"new.ini", false}}) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        const auto type = std::filesystem::symlink_status(path).type();
        QtSettingsStore store(path);
        EXPECT_EQ(store.InMemoryOnly(), c.memoryOnly);
        EXPECT_EQ(store.ReadInt(u"Settings", u"PlaybackRate"),
                  std::string_view(c.name) == "fine.ini" ? std::optional<int32_t>(75) : std::nullopt);
        store.WriteInt(u"Settings", u"Volume", 3);
        EXPECT_EQ(store.ReadInt(u"Settings", u"Volume"), 3);
        EXPECT_EQ(store.Flush(), !c.memoryOnly);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(),
                  std::string_view(c.name) == "new.ini" ? std::filesystem::file_type::regular : type);
    }
    EXPECT_FALSE(fifo.Unblocked()) << "the profile's FIFO was waited on";
}

} // namespace
