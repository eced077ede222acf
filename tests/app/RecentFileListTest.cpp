#include "app/RecentFileList.h"

#include "base/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(RecentFileListTest, NewestFirstEachOnceWithinCapacity) {
    RecentFileList list(3);
    list.Add("/c/a.tvxc");
    list.Add("/c/b.tvxc");
    list.Add("/c/./a.tvxc"); // the same file moves to the top
    EXPECT_EQ(list.Files(), (std::vector<std::filesystem::path>{"/c/a.tvxc", "/c/b.tvxc"}));
    list.Add("/c/c.tvxc");
    list.Add("/c/d.tvxc");
    EXPECT_EQ(list.Files(), (std::vector<std::filesystem::path>{"/c/d.tvxc", "/c/c.tvxc", "/c/a.tvxc"}));
    list.Remove(1);
    list.Remove(7);
    EXPECT_EQ(list.Files(), (std::vector<std::filesystem::path>{"/c/d.tvxc", "/c/a.tvxc"}));
    list.Add("");
    EXPECT_EQ(list.Files().size(), 2u);
}

TEST(RecentFileListTest, ShownNamesAreCutToThirtyCharacters) {
    RecentFileList list(2);
    list.Add("/charts/" + std::string(40, 'x') + ".tvxc");
    EXPECT_EQ(list.DisplayName(0), std::u16string(30, u'x'));
    list.Add("/charts/" + std::string(29, 'y') + "😀.tvxc"); // the 30th unit is the first half of a pair
    EXPECT_EQ(list.DisplayName(0), std::u16string(29, u'y'));
    EXPECT_EQ(list.DisplayName(5), u"");
}

// Menu captions: the digit of entries 1-9 is their mnemonic, the tenth's is its "0" (not the "1" of the
// first entry), later entries have none; an "&" of a name is shown, not taken as a mnemonic.
TEST(RecentFileListTest, MenuCaptionsGiveEachOfTheFirstTenItsOwnMnemonic) {
    RecentFileList list(16);
    for (int i = 16; i >= 1; --i) {
        list.Add("/c/" + std::to_string(i) + (i == 2 ? "&b.tvxc" : ".tvxc"));
    }
    const struct {
        size_t index;
        std::u16string caption;
    } cases[] = {
        {0, u"&1 1.tvxc"},   {1, u"&2 2&&b.tvxc"}, {8, u"&9 9.tvxc"}, {9, u"1&0 10.tvxc"},
        {10, u"11 11.tvxc"}, {15, u"16 16.tvxc"},  {16, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.MenuCaption(c.index), c.caption) << c.index;
    }
}

// A name with control characters reads as it is on its one line: a TAB would start the shortcut column,
// the others show as nothing or boxes; each is written out, after the name is cut.
TEST(RecentFileListTest, ControlCharactersOfANameAreWrittenOut) {
    const struct {
        std::string name;
        std::u16string caption;
    } cases[] = {
        {"a\tb.tvxc", u"&1 a\\tb.tvxc"},
        {"line\nbreak\r.tvxc", u"&1 line\\nbreak\\r.tvxc"},
        {"bell\x07"
         "del\x7F"
         "esc\x1B.tvxc",
         u"&1 bell\\x07del\\x7Fesc\\x1B.tvxc"},
        {"next\xC2\x85"
         "line\xE2\x80\xA8"
         "par\xE2\x80\xA9.tvxc",
         u"&1 next\\x85line\\u2028par\\u2029.tvxc"},
        {"back\\slash & tab.tvxc", u"&1 back\\slash && tab.tvxc"},
        {"譜面\t2.tvxc", u"&1 譜面\\t2.tvxc"},
        // Cut to thirty characters first, then written out.
        {std::string(29, 'x') + "\t\t.tvxc", u"&1 " + std::u16string(29, u'x') + u"\\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecentFileList list(1);
        list.Add("/c/" + c.name);
        EXPECT_EQ(list.MenuCaption(0), c.caption);
        EXPECT_EQ(list.Files()[0], std::filesystem::path("/c/" + c.name)); // the file itself is kept
    }
}

TEST(RecentFileListTest, TheProfileKeepsTheListAndForgetsStaleSlots) {
    tov::MemorySettingsStore store;
    store.WriteString(u"Recent File List", u"File1", u"/c/one.tvxc");
    store.WriteString(u"Recent File List", u"File2", u"");
    store.WriteString(u"Recent File List", u"File3", u"/c/one.tvxc");
    store.WriteString(u"Recent File List", u"File4", u"/c/チャート.tvxc");
    store.WriteString(u"Recent File List", u"File9", u"/c/beyond.tvxc");
    RecentFileList list(4);
    list.Load(store);
    EXPECT_EQ(list.Files(), (std::vector<std::filesystem::path>{"/c/one.tvxc", "/c/チャート.tvxc"}));

    list.Save(store);
    EXPECT_EQ(store.ReadString(u"Recent File List", u"File1"), u"/c/one.tvxc");
    EXPECT_EQ(store.ReadString(u"Recent File List", u"File2"), u"/c/チャート.tvxc");
    EXPECT_EQ(store.ReadString(u"Recent File List", u"File3"), std::nullopt);
    EXPECT_EQ(store.ReadString(u"Recent File List", u"File9"), std::nullopt);
}

// The profile holds text as UTF-8 only: a name that is not UTF-8 goes in as its bytes (as the simulator's
// folder does) and comes back as the same file; the menu shows it readably.
TEST(RecentFileListTest, ANameThatIsNotUtf8IsKeptAsItsBytes) {
    const std::string legacy = "/c/\x95\x88\x96\xCA.tvxc"; // "譜面" in Shift_JIS
    RecentFileList list(4);
    list.Add("/c/譜面.tvxc");
    list.Add(legacy);
    EXPECT_EQ(list.DisplayName(0), u"\uFFFD\uFFFD\uFFFD\uFFFD.tvxc");
    tov::MemorySettingsStore store;
    list.Save(store);
    EXPECT_EQ(store.ReadBinary(u"Recent File List", u"File1"),
              std::vector<uint8_t>(legacy.begin(), legacy.end()));
    EXPECT_EQ(store.ReadString(u"Recent File List", u"File2"), u"/c/譜面.tvxc");

    RecentFileList read(4);
    read.Load(store);
    EXPECT_EQ(read.Files(), (std::vector<std::filesystem::path>{legacy, "/c/譜面.tvxc"}));
}

} // namespace
