// The loader through the real dynamic loader: each way a module can fail is refused with its message
// and leaves its record switched off; the scan's filters and the `.ini` files; the "Plugins" value.

#include "base/TextHelpers.h"
#include "plugin/PluginLoader.h"
#include "plugin/PluginSettings.h"
#include "tests/editor/FakeServices.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/GuardedFifo.h"

#include <dlfcn.h>
#include <elf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::u16string PathText(const fs::path& path) {
    return Utf8ToWide(path.string());
}

// What the dynamic loader says when it cannot load the module, in the language of the locale.
std::u16string LoaderText(const fs::path& module) {
    // Clearing any pending error first means the dlerror() below reports only this dlopen; without
    // it a stale message from an earlier call could be returned as the loader's text.
    dlerror();
    // RTLD_NOW resolves every symbol at open, so a module with unresolved symbols fails here
    // rather than at a later call. A module that does load is closed again, and the marker text
    // returned cannot appear in a box, so the detail check fails visibly instead of passing by
    // accident.
    if (void* loaded = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL); loaded != nullptr) {
        dlclose(loaded);
        return u"(the loader took the module)";
    }
    const char* text = dlerror();
    // An empty result makes the ASSERT_FALSE(detail.empty()) in the test fail, rather than letting
    // an empty search string match any box.
    return text != nullptr ? Utf8ToWide(text) : std::u16string();
}

// A 32-bit x86 shared object's file header, and nothing behind it.
std::string Elf32Header() {
    // The file is 512 bytes long, and only the header bytes copied over its start are non-zero.
    std::string bytes(512, '\0');
    const unsigned char header[] = {0x7F,
                                    'E',
                                    'L',
                                    'F',
                                    1 /* 32-bit */,
                                    1 /* little-endian */,
                                    1,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    3,
                                    0 /* shared object */,
                                    3,
                                    0 /* x86 */,
                                    1,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    52,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0,
                                    52,
                                    0,
                                    32,
                                    0,
                                    0,
                                    0,
                                    40,
                                    0,
                                    0,
                                    0,
                                    0,
                                    0};
    // replace overwrites the first sizeof header bytes in place, so the string keeps its 512-byte
    // length.
    bytes.replace(0, sizeof header, reinterpret_cast<const char*>(header), sizeof header);
    return bytes;
}

// One way a module can fail, or the one way it loads; each row is run in its own folder by the
// test below.
struct LoadCase {
    const char* name;
    const char* fixture; // the module copied in; empty: none, or `bytes` written as the module
    std::string bytes;
    // The expected message: its first line (exact), and a piece of the second; or none at all. Without
    // a piece the second line is the dynamic loader's own text for the module, which speaks the
    // system's language.
    std::u16string firstLine;
    // Matched as a whole line, with a CRLF on each side, somewhere in the box text.
    std::u16string detail;
    // Whether the record should stay switched on and hold a command after LoadPlugins.
    bool loads = false;
};

TEST(PluginLoader, EveryFailureIsRefusedWithItsTextAndLeavesTheRecordSwitchedOff) {
    const std::u16string info = u"Failed to read plugin info";
    const std::u16string version = u"This SDK version is not supported";
    const std::u16string create = u"Failed to create plugin instance";
    // "Missing" has neither a fixture nor bytes, so no module file is written beside its .ini.
    // "NotElf" and "Elf32" write their bytes as the module. The others copy a fixture.
    // "CreateZero" and "Good" expect no box at all.
    const LoadCase cases[] = {
        {"Missing", "", "", u"Failed to load plugin (0x8007007E)", u""},
        {"NotElf", "", std::string(200, 'x'), u"Failed to load plugin (0x800700C1)", u""},
        {"Elf32", "", Elf32Header(), u"Failed to load plugin (0x800700C1)", u""},
        {"Unresolved", "Unresolved", "", u"Failed to load plugin (0x800700C1)", u""},
        {"NoGetInfo", "NoGetInfo", "", info, u"Function: TovalundPluginGetInfo"},
        {"GetInfoThrows", "GetInfoThrows", "", info, u"Function: TovalundPluginGetInfo"},
        {"Sdk0", "Sdk0", "", version, u"Name: Sdk0"},
        {"Sdk1", "Sdk1", "", version, u"Name: Sdk1"},
        {"Sdk3", "Sdk3", "", version, u"Name: Sdk3"},
        {"NoCreate", "NoCreate", "", create, u"Function: TovalundPluginCommandCreate"},
        {"CreateZero", "CreateZero", "", u"", u""},
        {"CreateNullObject", "CreateNullObject", "", create, u"Function: TovalundPluginCommandCreate"},
        {"CreateNullTable", "CreateNullTable", "", create, u"Function: TovalundPluginCommandCreate"},
        {"CreateThrows", "CreateThrows", "", create, u"Function: TovalundPluginCommandCreate"},
        {"Good", "Good", "", u"", u"", true},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so no module or record from an earlier case can be found by
        // this scan.
        PluginFolder folder;
        folder.AddTitled(c.name, c.fixture);
        // Bytes are written only when there are some. With an empty fixture as well ("Missing"),
        // nothing is written under the module's name.
        if (!c.bytes.empty()) {
            folder.WriteFile(std::string(c.name) + ".so", c.bytes);
        }
        FakeAppShell shell;
        PluginModuleCache modules;
        // The third argument lists the names to switch on. Naming exactly this module makes the
        // single record start enabled, which the two ASSERTs check before LoadPlugins can switch
        // it off.
        std::vector<PluginRecord> records = ScanPluginFolder(folder.path(), u"en_US", {W(c.name) + u".so"});
        ASSERT_EQ(records.size(), 1u);
        ASSERT_TRUE(records[0].enabled);
        LoadPlugins(records, modules, &shell);

        const PluginRecord& record = records[0];
        EXPECT_EQ(record.enabled, c.loads);
        EXPECT_EQ(static_cast<bool>(record.command), c.loads);
        // An empty first line means the case expects no box: "CreateZero" fails without a report
        // and "Good" loads.
        if (c.firstLine.empty()) {
            EXPECT_TRUE(shell.boxes.empty()) << "no message";
            continue;
        }
        ASSERT_EQ(shell.boxes.size(), 1u);
        const std::u16string& text = shell.boxes[0].text;
        EXPECT_EQ(shell.boxes[0].type, MessageBoxType::IconError | MessageBoxType::SplitInstruction);
        // Comparing the first line together with its CRLF requires the line to end exactly there.
        // For "NoGetInfo" the text must begin with "Failed to read plugin info\r\n".
        EXPECT_EQ(text.substr(0, c.firstLine.size() + 2), c.firstLine + u"\r\n") << WideToUtf8(text);
        // With no fixed detail, the expected line is whatever dlopen itself reports for the same
        // path, read at test time because its wording follows the system's language.
        const std::u16string detail = c.detail.empty() ? LoaderText(record.modulePath) : c.detail;
        ASSERT_FALSE(detail.empty());
        EXPECT_NE(text.find(u"\r\n" + detail + u"\r\n"), std::u16string::npos) << WideToUtf8(text);
        // Every message ends with the record's title and the module's full path.
        const std::u16string tail =
            u"Name: " + W(c.name) + u"\r\nModule path: " + PathText(record.modulePath);
        EXPECT_NE(text.find(tail), std::u16string::npos) << WideToUtf8(text);
        // The record keeps what the scan found; it is only switched off.
        EXPECT_EQ(record.title, W(c.name));
    }
}

// The bytes of a fixture module, and where its headers say its parts end.
struct ModuleBytes {
    // The whole file; left empty if the fixture cannot be read.
    std::string bytes;
    // Value-initialised, so a file shorter than the header leaves it all zero: e_phnum is then 0
    // and no segments are collected.
    Elf64_Ehdr header{};
    std::vector<Elf64_Phdr> loads; // the segments the dynamic loader maps, in file order

    explicit ModuleBytes(const char* fixture) {
        // Fixtures are read from the build's fixture folder by file name, for example "Good"
        // becomes Good.so there.
        std::ifstream in(fs::path(TOV_PLUGIN_FIXTURE_DIR) / (std::string(fixture) + ".so"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof header) {
            return;
        }
        std::memcpy(&header, bytes.data(), sizeof header);
        // Each program header is copied out of bytes at e_phoff + i * sizeof(Elf64_Phdr) and kept
        // only if it passes the check below.
        for (size_t i = 0; i < header.e_phnum; ++i) {
            Elf64_Phdr segment{};
            std::memcpy(&segment, bytes.data() + header.e_phoff + i * sizeof segment, sizeof segment);
            // Only PT_LOAD segments that carry file bytes are kept. A segment with p_filesz 0
            // occupies no part of the file, so it cannot mark where the file's content ends.
            if (segment.p_type == PT_LOAD && segment.p_filesz > 0) {
                loads.push_back(segment);
            }
        }
        // Sorting by file offset makes loads.back() the segment that starts last in the file,
        // which the cut lengths below treat as the end of the segment data.
        std::sort(loads.begin(), loads.end(),
                  [](const auto& a, const auto& b) { return a.p_offset < b.p_offset; });
    }
    // The end of the program header table. For example, e_phoff 64 with 9 headers of 56 bytes each
    // gives 64 + 504 = 568.
    size_t HeadersEnd() const { return header.e_phoff + size_t{header.e_phnum} * sizeof(Elf64_Phdr); }
    // at() throws on an index past the segments instead of reading beyond the vector.
    size_t SegmentEnd(size_t i) const { return loads.at(i).p_offset + loads.at(i).p_filesz; }
};

// A module file cut short maps pages the file does not have: the first touch would end the program
// inside dlopen. It is refused as a module that cannot be loaded, and loading goes on with the next one.
TEST(PluginLoader, AModuleCutShortIsRefusedAndTheNextOneLoads) {
    const ModuleBytes good("Good");
    // At least two segments are needed so that "half the segments" (loads.size() / 2 - 1) names a
    // real boundary that is not the end of the last segment. With 4 segments it cuts after index
    // 1.
    ASSERT_GE(good.loads.size(), 2u) << "a module of several segments";
    // The section header table must lie past every segment. Then cutting at e_shoff + 1 keeps all
    // segments whole and fails only the section header table.
    ASSERT_GT(good.header.e_shoff, good.SegmentEnd(good.loads.size() - 1));
    const struct {
        const char* name;
        size_t length;
    } cases[] = {
        {"the file header only", sizeof(Elf64_Ehdr)},
        {"the headers only", good.HeadersEnd()},
        {"3000 bytes", 3000},
        {"half the segments", good.SegmentEnd(good.loads.size() / 2 - 1)},
        {"all but the last segment's last byte", good.SegmentEnd(good.loads.size() - 1) - 1},
        {"without the section headers", static_cast<size_t>(good.header.e_shoff) + 1},
        {"one byte short", good.bytes.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every length must be shorter than the file, or the case would not cut anything.
        ASSERT_LT(c.length, good.bytes.size());
        PluginFolder folder;
        // An empty fixture writes only the .ini; the truncated bytes are then written as Cut.so.
        folder.AddTitled("Cut", "");
        folder.WriteFile("Cut.so", good.bytes.substr(0, c.length));
        folder.AddTitled("Next", "Good");
        FakeAppShell shell;
        PluginModuleCache modules;
        std::vector<PluginRecord> records =
            ScanPluginFolder(folder.path(), u"en_US", {u"Cut.so", u"Next.so"});
        ASSERT_EQ(records.size(), 2u);
        LoadPlugins(records, modules, &shell);

        // Exactly one box, the cut module's. A crash or a second failure would change the count.
        ASSERT_EQ(shell.boxes.size(), 1u);
        const std::u16string& text = shell.boxes[0].text;
        // rfind with position 0 succeeds only at index 0, so this checks that the text starts with
        // this line.
        EXPECT_EQ(text.rfind(u"Failed to load plugin (0x800700C1)\r\n", 0), 0u) << WideToUtf8(text);
        EXPECT_NE(text.find(u"Name: Cut\r\nModule path: " + PathText(records[0].modulePath)),
                  std::u16string::npos);
        EXPECT_FALSE(records[0].enabled);
        EXPECT_FALSE(records[0].command);
        EXPECT_TRUE(records[1].enabled) << "the next module loads";
        EXPECT_TRUE(records[1].command);
    }
}

// The cut is checked through PluginModuleCache::Load directly, which reports a code and the text
// without going through a shell.
TEST(PluginLoader, ACutModuleIsToldWhatItLacks) {
    const ModuleBytes good("Good");
    ASSERT_GE(good.loads.size(), 2u);
    TempDir dir;
    const struct {
        const char* name;
        size_t length;
        std::u16string lacking;
    } cases[] = {
        {"program headers", good.HeadersEnd() - 1, u"its program header table runs to byte "},
        {"a segment", good.SegmentEnd(0) + 1, u"its segment "},
        {"section headers", static_cast<size_t>(good.header.e_shoff) + 1,
         u"its section header table runs to "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path module = dir.Write(std::string(c.name) + ".so", good.bytes.substr(0, c.length));
        PluginModuleCache modules;
        PluginModuleCache::Failure failure;
        EXPECT_EQ(modules.Load(module, failure), nullptr);
        EXPECT_EQ(failure.code, PluginModuleCache::kBadModuleFormat);
        // The text must give the file's length and then what runs past it. A 567-byte cut, for
        // example, must read "has 567 bytes, but its program header table runs to byte ".
        EXPECT_NE(failure.text.find(u"has " + W(std::to_string(c.length)) + u" bytes, but " + c.lacking),
                  std::u16string::npos)
            << WideToUtf8(failure.text);
    }
    // The whole module passes the check and loads.
    PluginModuleCache modules;
    PluginModuleCache::Failure failure;
    // The uncut bytes, so the length check is shown not to refuse a whole module.
    EXPECT_NE(modules.Load(dir.Write("Whole.so", good.bytes), failure), nullptr) << WideToUtf8(failure.text);
}

TEST(PluginLoader, TheFixedMessagesReadAsTheyStand) {
    PluginRecord record;
    record.title = u"Alpha";
    record.modulePath = "/opt/tovalund/plugins/Alpha.so";
    EXPECT_EQ(
        FormatPluginVersionFailure(record),
        u"This SDK version is not supported\r\nName: Alpha\r\nModule path: /opt/tovalund/plugins/Alpha.so");
    // Every fixed message is its lines joined with CRLF, ending with the name and the module path.
    EXPECT_EQ(FormatPluginInfoFailure(record),
              u"Failed to read plugin info\r\nFunction: TovalundPluginGetInfo\r\n"
              u"Name: Alpha\r\nModule path: /opt/tovalund/plugins/Alpha.so");
    EXPECT_EQ(FormatPluginCreateFailure(record),
              u"Failed to create plugin instance\r\nFunction: TovalundPluginCommandCreate\r\nName: Alpha\r\n"
              u"Module path: /opt/tovalund/plugins/Alpha.so");
    EXPECT_EQ(FormatPluginLoadFailure(0x8007007E, u"gone", record),
              u"Failed to load plugin (0x8007007E)\r\ngone\r\nName: Alpha\r\nModule path: "
              u"/opt/tovalund/plugins/Alpha.so");
    // 32 is the length of "Failed to create plugin instance". With a second argument, an
    // "Exception:" line with that text is added to the message.
    EXPECT_EQ(FormatPluginCreateFailure(record, u"boom").substr(0, 32), u"Failed to create plugin instance");
    EXPECT_NE(FormatPluginCreateFailure(record, u"boom").find(u"\r\nException: boom"), std::u16string::npos);

    // The boxes' buffers: 1023 characters for a load failure, 511 for the others.
    record.title = std::u16string(2000, u'a');
    // A 2000-character title is longer than either cap, so the sizes show where each message is
    // cut.
    EXPECT_EQ(FormatPluginLoadFailure(1, u"", record).size(), 1023u);
    EXPECT_EQ(FormatPluginVersionFailure(record).size(), 511u);
    EXPECT_EQ(FormatPluginCreateFailure(record).size(), 511u);
}

TEST(PluginLoader, OnlyRecordsSwitchedOnAndNotLoadedYetAreLoaded) {
    PluginFolder folder;
    // "Off" uses the Sdk1 fixture, which the first test shows failing the version check. It is not
    // switched on, so the empty box list proves it was never tried.
    folder.AddTitled("Off", "Sdk1");
    folder.AddTitled("On", "Good");
    FakeAppShell shell;
    PluginModuleCache modules;
    auto records = ScanPluginFolder(folder.path(), u"en_US", {u"On.so"});
    ASSERT_EQ(records.size(), 2u);
    LoadPlugins(records, modules, &shell);
    EXPECT_TRUE(shell.boxes.empty()) << "the failing module was not tried";
    EXPECT_FALSE(records[0].command);
    ASSERT_TRUE(records[1].command);
    ITovalundPluginCommand* loaded = records[1].command.Get();
    // A second pass must skip a record that already has a command; the pointer staying the same
    // shows no new command was made.
    LoadPlugins(records, modules, &shell);
    EXPECT_EQ(records[1].command.Get(), loaded);
}

TEST(PluginLoader, ModulesAreLoadedByAbsolutePathOnly) {
    PluginModuleCache modules;
    PluginModuleCache::Failure failure;
    // A bare file name is refused with kInvalidPath before any loading is tried.
    EXPECT_EQ(modules.Load("Good.so", failure), nullptr);
    EXPECT_EQ(failure.code, PluginModuleCache::kInvalidPath);
    const fs::path module = fs::path(TOV_PLUGIN_FIXTURE_DIR) / "Good.so";
    void* first = modules.Load(module, failure);
    ASSERT_NE(first, nullptr);
    // The same absolute path returns the same handle the second time.
    EXPECT_EQ(modules.Load(module, failure), first) << "loaded once";
}

// The dynamic loader opens the path with a plain open: a FIFO there would stop the editor for good.
TEST(PluginLoader, AModuleThatIsNoFileIsRefusedWithoutWaiting) {
    TempDir dir;
    GuardedFifo fifo(dir / "Fifo.so");
    // A link to /dev/zero, which is a character device and not a regular file; the test expects
    // the link to be refused like the FIFO and the folder.
    fs::create_symlink("/dev/zero", dir / "Zero.so");
    fs::create_directory(dir / "Folder.so");
    for (const char* name : {"Fifo.so", "Zero.so", "Folder.so"}) {
        SCOPED_TRACE(name);
        PluginModuleCache modules;
        PluginModuleCache::Failure failure;
        EXPECT_EQ(modules.Load(dir / name, failure), nullptr);
        EXPECT_EQ(failure.code, PluginModuleCache::kBadModuleFormat);
        EXPECT_NE(failure.text.find(u"not a regular file"), std::u16string::npos) << WideToUtf8(failure.text);
    }
    EXPECT_FALSE(fifo.Unblocked()) << "the loader waited on the FIFO for a writer";
}

// Only names ending in ".ini" exactly (lower case), in the folder itself, that are regular files
// or links to one, become records, sorted by name. Beta.INI, Epsilon.txt, Eta.ini.bak, the
// directory Gamma.ini, the dangling link and Sub/Deep.ini are all skipped.
TEST(PluginScan, TakesRegularIniFilesOnlyInNameOrder) {
    PluginFolder folder;
    TempDir elsewhere;
    const fs::path real = elsewhere.Write("Real.ini", "[en_US]\ntitle=Linked\n");
    folder.WriteFile("Zeta.ini", "");
    folder.WriteFile("Alpha.ini", "");
    folder.WriteFile("Beta.INI", "");
    folder.WriteFile("Epsilon.txt", "");
    folder.WriteFile("Eta.ini.bak", "");
    fs::create_directory(folder.path() / "Gamma.ini");
    fs::create_symlink(real, folder.path() / "Delta.ini");
    fs::create_symlink(folder.path() / "nowhere.ini", folder.path() / "Dangling.ini");
    fs::create_directory(folder.path() / "Sub");
    std::ofstream(folder.path() / "Sub" / "Deep.ini") << "";

    // An empty name list, so every record must come back switched off.
    const auto records = ScanPluginFolder(folder.path(), u"en_US", {});
    std::vector<std::u16string> names;
    for (const auto& r : records) {
        names.push_back(r.name);
        EXPECT_FALSE(r.enabled);
        EXPECT_TRUE(r.modulePath.is_absolute());
    }
    // Each record's name is the .ini file's stem with ".so", for example Zeta.ini becomes Zeta.so.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Alpha.so", u"Delta.so", u"Zeta.so"}));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].title, u"Linked") << "a link is followed";
    EXPECT_EQ(records[1].modulePath, folder.path() / "Delta.so")
        << "the module beside the link, not the target";

    // A folder that does not exist gives an empty list, not an error, even with a name switched
    // on.
    EXPECT_TRUE(ScanPluginFolder(folder.path() / "absent", u"en_US", {u"Alpha.so"}).empty());
}

TEST(PluginScan, TheIniSectionOfTheLanguageDescribesTheRecord) {
    PluginFolder folder;
    // The file starts with a UTF-8 byte order mark, has the ja_JP section first, and uses an
    // upper-case key padded with spaces in en_US.
    folder.WriteFile("Alpha.ini",
                     "\xEF\xBB\xBF[ja_JP]\ntitle=アルファ\n\n[en_US]\nTITLE = Alpha \ndev=Someone\n"
                     "desc=one\\ntwo\\\\nthree\n");
    folder.WriteFile("Bare.ini", "[de_DE]\ntitle=Kahl\n");
    folder.WriteFile("Long.ini", "[en_US]\ntitle=" + std::string(2000, 't') + "\n");

    const auto english = ScanPluginFolder(folder.path(), u"en_US", {});
    ASSERT_EQ(english.size(), 3u);
    // "TITLE = Alpha " becomes "Alpha": the key matches regardless of case and the value is
    // trimmed.
    EXPECT_EQ(english[0].title, u"Alpha");
    EXPECT_EQ(english[0].developer, u"Someone");
    // In the file, desc reads one\ntwo\\nthree. Each backslash-n pair becomes CRLF, and a
    // backslash before another backslash stays as it is, so "two\\nthree" becomes "two\" CRLF
    // "three".
    EXPECT_EQ(english[0].description, u"one\r\ntwo\\\r\nthree");
    EXPECT_EQ(english[0].modulePath, folder.path() / "Alpha.so");
    // Bare.ini has only a de_DE section, so with no en_US section every field stays empty.
    EXPECT_TRUE(english[1].title.empty() && english[1].developer.empty() && english[1].description.empty());
    // The 2000-character title is cut to 1023 characters.
    EXPECT_EQ(english[2].title.size(), 1023u);

    const auto japanese = ScanPluginFolder(folder.path(), u"ja_JP", {});
    EXPECT_EQ(japanese[0].title, u"アルファ");
    // The ja_JP section has no dev key, and the en_US value is not used in its place.
    EXPECT_TRUE(japanese[0].developer.empty());
}

TEST(PluginSettingsValue, SplitsAtSemicolonsAndSkipsEmptyPieces) {
    const struct {
        std::u16string value;
        std::vector<std::u16string> names;
    } cases[] = {
        {u"", {}},
        {u";", {}},
        {u";;Alpha.so;", {u"Alpha.so"}},
        {u"a.so;;b.so;", {u"a.so", u"b.so"}},
        {u"a.so;b.so", {u"a.so", u"b.so"}},
        {u"  spaced .so;", {u"  spaced .so"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPluginsValue(c.value), c.names) << WideToUtf8(c.value);
    }
    // Each name is followed by a semicolon, the last one included.
    EXPECT_EQ(JoinPluginsValue({u"Alpha.so", u"Beta.so"}), u"Alpha.so;Beta.so;");
    EXPECT_EQ(JoinPluginsValue({}), u"");
}

TEST(PluginSettingsValue, NamesSwitchRecordsOnExactlyWithCase) {
    PluginFolder folder;
    folder.WriteFile("Alpha.ini", "");
    folder.WriteFile("Beta.ini", "");
    const auto exact = ScanPluginFolder(folder.path(), u"en_US", SplitPluginsValue(u";;Alpha.so;"));
    EXPECT_TRUE(exact[0].enabled);
    EXPECT_FALSE(exact[1].enabled);
    // Names match case-sensitively and must be the whole module file name: "alpha.so" misses
    // Alpha.so, and "Beta" misses Beta.so.
    const auto lower = ScanPluginFolder(folder.path(), u"en_US", SplitPluginsValue(u"alpha.so;Beta;"));
    EXPECT_FALSE(lower[0].enabled);
    EXPECT_FALSE(lower[1].enabled) << "the name is the module's file name";
}

} // namespace
