/*
 * Tests how a script's header block is read into a ScriptInfo and how a folder of scripts becomes
 * a catalogue. Table cases are written to a new temporary file, read with ReadScriptHeader and
 * flattened by Dump into one string to compare, while the limit tests vary file size and line
 * lengths and check only the result. SplitNarrowString is checked against its own table. The
 * CatalogueTest fixture makes scripts/slide under a temporary folder on demand; each test writes
 * its files with Put before LoadScripts scans them, then reads the keys in map order.
 */
#include "script/SlideScriptCatalogue.h"
#include "tests/script/ScriptTestSupport.h"
#include "tests/support/GuardedFifo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One line per variable after the title, so that a failing case shows the whole difference.
std::string Dump(const ScriptInfo& info) {
    // Starts with the title, which the tests preset to "s", so "title=s" means the block set none.
    std::string out = "title=" + Narrow(info.title);
    for (const auto& v : info.variables) {
        out += "\n" + v.name + "|" + Narrow(v.label) + "|";
        switch (v.kind) {
        case ScriptVariableKind::Track:
            // Track fields print as minimum, maximum, value, the order the header line gives them:
            // "--variable,track,w,Width,1,16,4" dumps as "w|Width|track 1 16 4".
            out += std::string(v.track.pow2 ? "pow2track " : "track ") + std::to_string(v.track.min) + " " +
                   std::to_string(v.track.max) + " " + std::to_string(v.track.value);
            break;
        case ScriptVariableKind::Check:
            out += std::string("check ") + (v.check.checked ? "1" : "0");
            break;
        case ScriptVariableKind::Beat:
            out += "beat " + std::to_string(v.beat.measures) + " " + std::to_string(v.beat.numerator) + " " +
                   std::to_string(v.beat.division);
            break;
        }
    }
    return out;
}

// Puts a CR before every LF and leaves other characters alone, so a lone CR stays lone: "a\rb\n"
// becomes "a\rb\r\n".
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

// One table row: a name that also becomes the test's name, the file's bytes and the expected Dump.
struct HeaderCase {
    const char* name;
    const char* text;
    const char* expected; // Dump of the script read from the file "s.lua"
};

// Numbers read like strtol and saturate at the int32 ends: "12abc" gives 12, "xyz" 0, "  -7" -7,
// "7.9" 7, "-99999999999" the int32 minimum. Beat lengths are then clamped, measures 2147483647 to
// 999, numerator 5000 to 1920 and negatives to 0. Track and beat lines need seven fields and check
// lines five; a shorter line adds no variable.
const HeaderCase kHeaderCases[] = {
    {"EveryKind",
     "--!tvscr-begin\n--title,Zig\n--variable,track,w,Width,1,16,4\n--variable,pow2track,n,Count,0,5,2\n"
     "--variable,check,m,Mirror,1\n--variable,beat,len,Length,1,3,4\n--!tvscr-end\nfunction main() end\n",
     "title=Zig\nw|Width|track 1 16 4\nn|Count|pow2track 0 5 2\nm|Mirror|check 1\nlen|Length|beat 1 3 4"},
    {"NoBlockKeepsTheFileTitle", "--title,Zig\nfunction main() end\n", "title=s"},
    {"SpaceAfterTheHyphensOpensNoBlock", "-- !tvscr-begin\n--title,Zig\n--!tvscr-end\n", "title=s"},
    {"TrailingSpaceOpensNoBlock", "--!tvscr-begin \n--title,Zig\n--!tvscr-end\n", "title=s"},
    {"ByteOrderMarkHidesTheFirstBegin", "\xEF\xBB\xBF--!tvscr-begin\n--title,Zig\n--!tvscr-end\n", "title=s"},
    {"CommaEndsTheTitle", "--!tvscr-begin\n--title,Zig,zag\n", "title=Zig"},
    {"TitleWithoutTextIsIgnored", "--!tvscr-begin\n--title\n", "title=s"},
    {"LaterTitleWins", "--!tvscr-begin\n--title,One\n--title,Two\n", "title=Two"},
    {"Utf8LabelsAndTitle",
     "--!tvscr-begin\n--title,\xE6\x9B\xB2\xE7\xB7\x9A\n--variable,check,c,\xE5\xB9\x85,0\n",
     "title=\xE6\x9B\xB2\xE7\xB7\x9A\nc|\xE5\xB9\x85|check 0"},
    {"CheckNeedsFiveFields", "--!tvscr-begin\n--variable,check,c,C\n--variable,check,d,D,1\n",
     "title=s\nd|D|check 1"},
    {"TrackNeedsSevenFields", "--!tvscr-begin\n--variable,track,a,A,0,10\n--variable,beat,b,B,1,2\n",
     "title=s"},
    {"FieldsBeyondThoseNamedAreIgnored", "--!tvscr-begin\n--variable,check,c,C,0,extra,more\n",
     "title=s\nc|C|check 0"},
    {"NumbersReadLikeStrtol",
     "--!tvscr-begin\n--variable,track,a,A,12abc,xyz,  -7\n--variable,beat,b,B,+3,-0,7.9\n",
     "title=s\na|A|track 12 0 -7\nb|B|beat 3 0 7"},
    {"NumbersBeyondInt32Saturate",
     "--!tvscr-begin\n--variable,track,a,A,-99999999999,99999999999,2147483648\n",
     "title=s\na|A|track -2147483648 2147483647 2147483647"},
    {"FieldsAreNotTrimmed",
     "--!tvscr-begin\n-- title,Zig\n--variable, check,c,C,1\n--variable,check, c ,C,1\n",
     "title=s\n c |C|check 1"},
    {"UnknownLinesAndKindsAreIgnored",
     "--!tvscr-begin\n--\n--variable\n--variable,slider,a,A,0,1,0\n--author,me\nlocal x = 1\n"
     "--variable,check,c,C,1\n",
     "title=s\nc|C|check 1"},
    {"LinesBetweenBlocksAreIgnoredAndBlocksAdd",
     "--!tvscr-begin\n--variable,check,a,A,1\n--!tvscr-end\n--variable,check,b,B,1\n--!tvscr-end\n"
     "--!tvscr-begin\n--!tvscr-begin\n--variable,check,c,C,0\n",
     "title=s\na|A|check 1\nc|C|check 0"},
    {"SameNameTwiceGivesTwoEntries", "--!tvscr-begin\n--variable,check,a,A,1\n--variable,track,a,B,0,9,3\n",
     "title=s\na|A|check 1\na|B|track 0 9 3"},
    {"BeatLengthsComeWithinTheLengthRowsRanges",
     "--!tvscr-begin\n--variable,beat,b,B,2147483647,5000,4\n--variable,beat,c,C,-3,-1,6\n",
     "title=s\nb|B|beat 999 1920 4\nc|C|beat 0 0 6"},
    {"LastLineWithoutLineEnd", "--!tvscr-begin\n--variable,check,a,A,1", "title=s\na|A|check 1"},
    {"LoneCarriageReturnStaysInTheLine", "--!tvscr-begin\n--title,a\rb\n", "title=a\rb"},
};

// Google Test uses this overload for the parameter type and prints only the case name, so a
// failure does not print the file's bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.name;
}

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, ReadsTheBlockAsWritten) {
    const auto& c = GetParam();
    // Each case is read twice: as written, and with CR LF line ends, which must read the same.
    for (const std::string& text : {std::string(c.text), WithCrLf(c.text)}) {
        // Labels the pass; a case whose text already holds a lone CR is labelled "CR LF" on both
        // passes.
        SCOPED_TRACE(text.find('\r') != std::string::npos ? "CR LF" : "LF");
        // A new folder per pass, so the two passes never share a file.
        TempDir dir;
        ScriptInfo info;
        info.title = u"s";
        info.path = Utf8ToWide(dir.Write("s.lua", text).string());
        // ASSERT returns from the whole test body, so a failed LF pass also skips the CR LF pass.
        ASSERT_EQ(ReadScriptHeader(info), ScriptHeaderResult::Read);
        EXPECT_EQ(Dump(info), c.expected);
    }
}

// Each instance is named after its case, so case names must stay valid test names: letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderTest, ::testing::ValuesIn(kHeaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing file and an empty path both give CannotOpen, and the preset title and empty variable
// list stay as they were.
TEST(Header, AFileThatCannotBeOpenedIsReported) {
    TempDir dir;
    ScriptInfo info;
    info.title = u"gone";
    info.path = Utf8ToWide((dir / "gone.lua").string());
    EXPECT_EQ(ReadScriptHeader(info), ScriptHeaderResult::CannotOpen);
    EXPECT_EQ(Dump(info), "title=gone");
    info.path.clear();
    EXPECT_EQ(ReadScriptHeader(info), ScriptHeaderResult::CannotOpen);
}

// A header read takes in at most kMaxScriptFileBytes of a file, kMaxScriptHeaderBytes of header lines
// and a header line of at most kMaxScriptHeaderLineBytes; a script beyond any of them is skipped.
TEST(Header, AScriptBeyondTheReadLimitsIsSkipped) {
    // Opens a block and defines one check variable but never closes the block, so whatever follows
    // stays inside it.
    const std::string block = "--!tvscr-begin\n--variable,check,c,C,1\n";
    // Exactly kMaxScriptHeaderLineBytes bytes, two hyphens and the limit minus 2 commas; one more
    // comma takes it over.
    const std::string longLine = "--" + std::string(kMaxScriptHeaderLineBytes - 2, ',');
    // A block whose header lines come to `bytes` without their line ends (the begin marker, read while
    // no block is open, does not count; the end marker does): lines of commas, the variable, the end.
    auto blockOf = [](size_t bytes) {
        const std::string variable = "--variable,check,c,C,1\n--!tvscr-end\n";
        // Leaves out the variable line and end marker, counted without their two line ends.
        // Example: bytes 3000 leaves 3000 - 34 = 2966, one filler line of 1024 brings it to 1942,
        // the last filler line takes all 1942, and the lines total 1024 + 1942 + 34 = 3000.
        size_t left = bytes - (variable.size() - 2);
        std::string text = "--!tvscr-begin\n";
        // Filler lines of 1024 bytes are added while more than 2048 remain, so for large totals
        // the final filler line holds 1025 to 2048 bytes.
        while (left > 1024 + 1024) {
            text += "--" + std::string(1022, ',') + "\n";
            left -= 1024;
        }
        return text + "--" + std::string(left - 2, ',') + "\n" + variable;
    };
    struct Case {
        const char* name;
        std::string text;
        ScriptHeaderResult expected;
    };
    // Each limit is met exactly and then passed by one byte. A line over the line limit matters
    // only inside an open block, and a long tail after the end marker does not count against the
    // header limit.
    const Case cases[] = {
        {"a file of the byte limit", block + std::string(kMaxScriptFileBytes - block.size(), 'x'),
         ScriptHeaderResult::Read},
        {"a file beyond the byte limit", block + std::string(kMaxScriptFileBytes - block.size() + 1, 'x'),
         ScriptHeaderResult::Skipped},
        {"no line end in a file beyond the byte limit", std::string(kMaxScriptFileBytes + 1, '-'),
         ScriptHeaderResult::Skipped},
        {"a header line of the line limit", block + longLine + "\n", ScriptHeaderResult::Read},
        {"a header line beyond the line limit", block + longLine + ",\n", ScriptHeaderResult::Skipped},
        {"a header line beyond the line limit, without a line end", block + longLine + ",",
         ScriptHeaderResult::Skipped},
        {"a long comment outside a block", longLine + ",\n" + block, ScriptHeaderResult::Read},
        {"header lines of the header limit", blockOf(kMaxScriptHeaderBytes), ScriptHeaderResult::Read},
        {"header lines beyond the header limit", blockOf(kMaxScriptHeaderBytes + 1),
         ScriptHeaderResult::Skipped},
        {"a long script with a short header", block + "--!tvscr-end\n" + std::string(900000, '-') + "\n",
         ScriptHeaderResult::Read},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        ScriptInfo info;
        info.title = u"s";
        info.path = Utf8ToWide(dir.Write("s.lua", c.text).string());
        EXPECT_EQ(ReadScriptHeader(info), c.expected);
        // Only a read header has contents to compare.
        if (c.expected == ScriptHeaderResult::Read) {
            EXPECT_EQ(Dump(info), "title=s\nc|C|check 1");
        }
    }
}

// Per the cases, a trailing comma ends the last piece like a final line end instead of starting an
// empty one, while a comma before it still yields an empty piece: "a,," gives "a" and "".
TEST(SplitNarrowString, SplitsLikeLineReadingWithCommaLineEnds) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,b", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"a,,", {"a", ""}},
        {",", {""}},
        {" a , b ", {" a ", " b "}},
    };
    // Reused across cases and seeded with a stale entry, so each call must replace the vector's
    // contents; the empty text leaves it empty.
    std::vector<std::string> out{"stale"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitNarrowString(out, c.text), c.pieces.size());
        EXPECT_EQ(out, c.pieces);
    }
}

class CatalogueTest : public ::testing::Test {
protected:
    // Makes scripts/slide under the temporary folder on each call, create_directories leaving an
    // existing one alone, so the folder exists only once Put or Slide has run.
    std::filesystem::path Slide() {
        auto folder = dir.path() / "scripts" / "slide";
        std::filesystem::create_directories(folder);
        return folder;
    }
    void Put(const std::string& name, const std::string& text) {
        // Binary mode writes the text's line ends unchanged.
        std::ofstream(Slide() / name, std::ios::binary) << text;
    }
    // Narrowed keys, in the catalogue's own order.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, info] : catalogue) {
            keys.push_back(Narrow(key));
        }
        return keys;
    }
    TempDir dir;
    SlideScriptCatalogue catalogue;
};

// Keys are file names without their extension; the extension matches in any letter case but must
// be exactly .lua, and "B" sorts before "a" because upper-case letters have smaller code units. A
// title such as "AAA first by title" does not move its key.
TEST_F(CatalogueTest, ListsLuaFilesInAnyCaseOrderedByCodeUnits) {
    Put("b.lua", "--!tvscr-begin\n--title,AAA first by title\n");
    Put("a.lua", "--!tvscr-begin\n--title,ZZZ\n");
    Put("B.lua", "");
    Put("c.LUA", "");
    Put("d.Lua", "");
    // e.luax, f.lua.txt, g.txt, the bare .lua file and the directory h.lua are not listed.
    Put("e.luax", "");
    Put("f.lua.txt", "");
    Put("g.txt", "");
    Put(".lua", "");
    std::filesystem::create_directory(Slide() / "h.lua");
    // A link to a missing file is still listed, under i.
    std::filesystem::create_symlink(dir.path() / "nowhere.lua", Slide() / "i.lua");

    LoadScripts(catalogue, dir.path(), u"slide");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"B", "a", "b", "c", "d", "i"}));
    EXPECT_EQ(catalogue.at(u"b").title, u"AAA first by title");
    EXPECT_EQ(catalogue.at(u"a").title, u"ZZZ");
    EXPECT_EQ(catalogue.at(u"c").title, u"c");
    EXPECT_EQ(catalogue.at(u"c").path, Utf8ToWide((Slide() / "c.LUA").string()));
    // A file that cannot be read keeps its file title and has no variables.
    EXPECT_EQ(catalogue.at(u"i").title, u"i");
    EXPECT_TRUE(catalogue.at(u"i").variables.empty());
}

// What the scan meets in place of a script file: a FIFO is not waited on, a device is not read, and
// neither is listed; nor is a script beyond the read limits. The others are listed as usual.
TEST_F(CatalogueTest, SkipsWhatIsNoScriptFileWithoutWaiting) {
    Put("before.lua", "--!tvscr-begin\n--title,Before\n");
    // A FIFO and a link to it; the check at the end fails if the scan waited on it for a writer.
    GuardedFifo fifo(Slide() / "fifo.lua");
    std::filesystem::create_symlink(fifo.Path(), Slide() / "fifo-link.lua");
    // Character devices: /dev/zero never ends and /dev/null is empty, and neither is listed.
    std::filesystem::create_symlink("/dev/zero", Slide() / "zero.lua");
    std::filesystem::create_symlink("/dev/null", Slide() / "null.lua");
    // One byte over the file limit; the next file has a header line two bytes over the line limit.
    Put("endless.lua", std::string(kMaxScriptFileBytes + 1, 'x'));
    Put("wide.lua", "--!tvscr-begin\n--" + std::string(kMaxScriptHeaderLineBytes, ',') + "\n");
    Put("z.lua", "--!tvscr-begin\n--title,After\n");

    LoadScripts(catalogue, dir.path(), u"slide");
    EXPECT_EQ(Keys(), (std::vector<std::string>{"before", "z"}));
    EXPECT_EQ(catalogue.at(u"z").title, u"After");
    EXPECT_FALSE(fifo.Unblocked()) << "the scan waited on the FIFO for a writer";
}

// A file with CR LF line ends reads like one with LF, and a file name written as UTF-8 bytes is
// found under its UTF-16 key.
TEST_F(CatalogueTest, ReadsEachFilesHeader) {
    Put("zig.lua", "--!tvscr-begin\n--variable,track,w,W,1,16,4\n--variable,check,m,M,1\n");
    Put("\xE6\x9B\xB2.lua", "--!tvscr-begin\r\n--variable,beat,l,L,1,1,4\r\n");
    LoadScripts(catalogue, dir.path(), u"slide");
    ASSERT_EQ(catalogue.size(), 2u);
    ASSERT_EQ(catalogue.at(u"zig").variables.size(), 2u);
    EXPECT_EQ(catalogue.at(u"zig").variables[1].name, "m");
    const auto& utf8 = catalogue.at(u"\u66f2");
    ASSERT_EQ(utf8.variables.size(), 1u);
    EXPECT_EQ(utf8.variables[0].beat.division, 4);
}

// The first scan finds no scripts/slide folder, since nothing has made it yet, and the second
// finds one without a .lua file; both times the stale entry is gone, so a scan clears the
// catalogue first.
TEST_F(CatalogueTest, AMissingFolderLeavesTheCatalogueEmpty) {
    catalogue[u"stale"] = ScriptInfo{};
    LoadScripts(catalogue, dir.path(), u"slide");
    EXPECT_TRUE(catalogue.empty());
    catalogue[u"stale"] = ScriptInfo{};
    Put("x.txt", "");
    LoadScripts(catalogue, dir.path(), u"slide");
    EXPECT_TRUE(catalogue.empty());
}

} // namespace
