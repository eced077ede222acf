#include "platform/QtSettingsStore.h"

#include "tests/support/FileSizeLimit.h"
#include "tests/support/GuardedFifo.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestIdentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>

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

// QSettings would wait on a FIFO and read a device without end, and takes a name as text: a profile that
// is no regular file, one too large, or one whose name is not UTF-8, is never handed to it. The store then
// keeps the values of the run in memory and leaves the path as it was.
TEST(QtSettingsStoreTest, AProfileThatIsNoFileToReadIsKeptInMemoryAndLeftAlone) {
    TempDir dir;
    GuardedFifo fifo(dir / "fifo.ini");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.ini");
    std::filesystem::create_directory(dir / "folder.ini");
    std::ofstream(dir / "huge.ini") << "[Settings]\nPlaybackRate=75\n";
    std::filesystem::resize_file(dir / "huge.ini", QtSettingsStore::kMaxProfileBytes + 1); // sparse
    std::ofstream(dir / "fine.ini") << "[Settings]\nPlaybackRate=75\n";
    std::ofstream(dir / "bytes\xFF.ini") << "[Settings]\nPlaybackRate=75\n"; // a name QSettings cannot take
    struct Case {
        const char* name;
        bool memoryOnly;
    };
    for (const Case c :
         {Case{"fifo.ini", true}, Case{"zero.ini", true}, Case{"folder.ini", true}, Case{"huge.ini", true},
          Case{"bytes\xFF.ini", true}, Case{"fine.ini", false}, Case{"new.ini", false}}) {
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

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

QString QPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.native());
}

using Value = std::variant<int32_t, std::u16string, std::vector<uint8_t>>;

// One value as the editor stores it, and whether QSettings gives it back as it was (it does not for a
// lone surrogate, nor for a section named "general" in another case than "General").
struct Entry {
    std::u16string section;
    std::u16string key;
    Value value;
    bool readsBack = true;
};

std::vector<uint8_t> Bytes(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Keys and values of every shape QSettings writes in its own way: keys with blanks, slashes, brackets,
// '=' and ';', letters beyond Latin-1 and beyond the BMP; sections of keys without a section, "general"
// in its cases, with blanks; texts with commas, quotes, backslashes, blanks at either end, a leading '@',
// control characters, NUL, hex digits after an escape, non-ASCII, surrogate pairs and lone surrogates;
// numbers at their ends; bytes of every value.
std::vector<Entry> OddEntries() {
    std::vector<uint8_t> everyByte;
    for (int b = 0; b < 256; ++b) {
        everyByte.push_back(static_cast<uint8_t>(b));
    }
    std::vector<Entry> entries = {
        {u"Settings", u"plain", u"abc"},
        {u"Settings", u"empty", u""},
        {u"Settings", u"blank", u" "},
        {u"Settings", u"comma", u"a, b"},
        {u"Settings", u"commas", u"a,b,c"},
        {u"Settings", u"semicolon", u"a;b"},
        {u"Settings", u"equals", u"a=b"},
        {u"Settings", u"quotes", u"say \"hi\""},
        {u"Settings", u"quoted", u"\"a, b\""},
        {u"Settings", u"backslashes", u"c:\\x\\y\\"},
        {u"Settings", u"lead", u" lead"},
        {u"Settings", u"trail", u"trail "},
        {u"Settings", u"at", u"@foo"},
        {u"Settings", u"at2", u"@@"},
        {u"Settings", u"bytesText", u"@ByteArray(x)"},
        {u"Settings", u"variantText", u"@Variant(x)"},
        {u"Settings", u"dateText", u"@DateTime(x)"},
        {u"Settings", u"invalidText", u"@Invalid()"},
        {u"Settings", u"nul", std::u16string(u"a\0b9", 4)},
        {u"Settings", u"nulAt", std::u16string(u"@\0", 2)},
        {u"Settings", u"controls",
         u"\t\n\r\a\b\f\v\x01"
         u"a9F\x1f"},
        {u"Settings", u"delete",
         u"\x7f"
         u"1"},
        {u"Settings", u"c1", u"\u0085f"},
        {u"Settings", u"hexText", u"\\x41"},
        {u"Settings", u"japanese", u"譜面 テスト, 太郎"},
        {u"Settings", u"pair", u"a\U0001F600b"},
        {u"Settings", u"loneHigh", u"\xD800x", false},
        {u"Settings", u"loneHighAtEnd", u"x\xD800", false},
        {u"Settings", u"loneHighBeforeEscape", u"\xD800\n\xDC00", false},
        {u"Settings", u"loneLow", u"\xDC00x", false},
        {u"Settings", u"zero", 0},
        {u"Settings", u"minus", -1},
        {u"Settings", u"least", INT32_MIN},
        {u"Settings", u"most", INT32_MAX},
        {u"Settings", u"noBytes", Bytes("")},
        {u"Settings", u"everyByte", everyByte},
        {u"Settings", u"atByte", Bytes("@")},
        {u"Settings", u"punctuation", Bytes(",;= \"\\")},
        {u"Settings", u"blanks", Bytes(" a ")},
        {u"Settings", u"nulDigit",
         Bytes(std::string_view("\0"
                                "9a\x80"
                                "1",
                                5))},
        {u"Odd Section", u"key with space", 1},
        {u"Odd Section", u"ключ", 2},
        {u"Odd Section", u"k\U0001F600", 3},
        {u"Odd Section", u"\u00E9t\u00E9", 4},
        {u"Odd Section", u"a/b", u"nested"},
        {u"Odd Section", u"%x", 5},
        {u"Odd Section", u"[x]", 6},
        {u"Odd Section", u"k=1", 7},
        {u"Odd Section", u";c", 8},
        {u"Odd Section", u"B", 9},
        {u"Odd Section", u"a", 10},
        {u"Odd Section", u"_-.", 11},
        {u"Odd Section", u"\t", 12},
        {u"Recent File List", u"File1", Bytes("/tmp/\x95\x88\x96\xCA.tvxc")},
        {u"", u"top", 13},
        {u"General", u"y", 14},
        {u"general", u"x", 15, false},
        {u"[s]", u"k", 16},
        {u"0", u"k", 17},
        {u"DontShowMeThisDialogAgain", u"{2C5E29DA-E20F-4E21-AC44-61FC29AEFB6A}", 1},
    };
    return entries;
}

void Store(tov::ISettingsStore& store, const Entry& e) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                store.WriteInt(e.section, e.key, v);
            } else if constexpr (std::is_same_v<T, std::u16string>) {
                store.WriteString(e.section, e.key, v);
            } else {
                store.WriteBinary(e.section, e.key, v);
            }
        },
        e.value);
}

// The value as the editor hands it to QSettings.
QVariant ForQSettings(const Value& value) {
    if (const auto* number = std::get_if<int32_t>(&value)) {
        return QVariant(*number);
    }
    if (const auto* text = std::get_if<std::u16string>(&value)) {
        return QVariant(Q(*text));
    }
    const auto& bytes = std::get<std::vector<uint8_t>>(value);
    return QVariant(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
}

std::optional<Value> ReadBack(const tov::ISettingsStore& store, const Entry& e) {
    if (std::holds_alternative<int32_t>(e.value)) {
        if (const auto v = store.ReadInt(e.section, e.key)) {
            return Value(*v);
        }
    } else if (std::holds_alternative<std::u16string>(e.value)) {
        if (auto v = store.ReadString(e.section, e.key)) {
            return Value(std::move(*v));
        }
    } else if (auto v = store.ReadBinary(e.section, e.key)) {
        return Value(std::move(*v));
    }
    return std::nullopt;
}

// The store writes the very bytes QSettings writes for the same values, and reads them back as they were.
TEST(QtSettingsStoreTest, TheFileHoldsWhatQSettingsWritesAndReadsBack) {
    TempDir dir;
    const std::vector<Entry> entries = OddEntries();
    {
        QSettings qt(QPath(dir / "qt.ini"), QSettings::IniFormat);
        for (const Entry& e : entries) {
            qt.setValue(Q(e.section) + QLatin1Char('/') + Q(e.key), ForQSettings(e.value));
        }
    }
    {
        QtSettingsStore store(dir / "store.ini");
        for (const Entry& e : entries) {
            Store(store, e);
        }
        ASSERT_TRUE(store.Flush());
        for (const Entry& e : entries) {
            if (e.readsBack) {
                SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
                EXPECT_EQ(ReadBack(store, e), e.value); // as the file gives it now
            }
        }
    }
    const std::string written = TempDir::Read(dir / "store.ini");
    EXPECT_EQ(written, TempDir::Read(dir / "qt.ini"));
    ASSERT_NE(written.find("[Odd%20Section]"), std::string::npos); // the file is what it seems to be

    const QtSettingsStore reread(dir / "store.ini");
    for (const Entry& e : entries) {
        if (e.readsBack) {
            SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
            EXPECT_EQ(ReadBack(reread, e), e.value);
        }
    }
}

// What the file holds beside the editor's values (written by QSettings with other types, or by hand) is
// written again as QSettings writes it when it stores a change: lists, rectangles, times, values of Qt's
// data stream, comments and odd spacing of a hand-edited file.
TEST(QtSettingsStoreTest, WhatElseTheFileHoldsIsWrittenAsQSettingsWritesIt) {
    TempDir dir;
    {
        QSettings qt(QPath(dir / "typed.ini"), QSettings::IniFormat);
        qt.setValue("Other/list", QStringList{"a", "b,c", "@d", " e ", ""});
        qt.setValue("Other/listOfOne", QStringList{"a, b"});
        qt.setValue("Other/noList", QStringList{});
        qt.setValue("Other/variants", QVariantList{1, QString("x"), QByteArray("\x01y")});
        qt.setValue("Other/variantOfOne", QVariantList{2});
        qt.setValue("Other/rect", QRect(1, -2, 3, 4));
        qt.setValue("Other/size", QSize(5, 6));
        qt.setValue("Other/point", QPoint(-7, 8));
        qt.setValue("Other/time", QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC));
        qt.setValue("Other/map", QVariantMap{{"k", 1}, {"譜面", QString("v")}});
        qt.setValue("Other/url", QUrl("http://example.invalid/é"));
        qt.setValue("Other/bool", true);
        qt.setValue("Other/double", 0.1);
        qt.setValue("Other/float", 0.1f);
        qt.setValue("Other/long", Q_INT64_C(-12345678901));
        qt.setValue("Other/invalid", QVariant());
        qt.setValue("Settings/PlaybackRate", 50);
        qt.setValue("Settings/Removed/child", 1);
        qt.setValue("Settings/Removed", 2);
    }
    dir.Write("hand.ini", "\xEF\xBB\xBF; a comment\n"
                          "top = 1\n"
                          "[Settings]\n"
                          "  PlaybackRate  =  50  ; after\n"
                          "Quoted = \"a, b\" , c\n"
                          "Continued = one\\\n"
                          "two\n"
                          "Escapes = \\x41\\101\\n\\q\n"
                          "Removed = 1\n"
                          "[settings]\n"
                          "lower = x\n"
                          "[%General]\n"
                          "g = 1\n"
                          "[Empty]\n"
                          "[Unclosed\n"
                          "u = 1\n"
                          "novalue\n"
                          "[Settings]\n"
                          "Again = 2\n");
    for (const char* name : {"typed.ini", "hand.ini"}) {
        SCOPED_TRACE(name);
        const std::string original = TempDir::Read(dir / name);
        dir.Write("qt.ini", original);
        dir.Write("store.ini", original);
        {
            QSettings qt(QPath(dir / "qt.ini"), QSettings::IniFormat);
            qt.setValue("Settings/PlaybackRate", 75);
            qt.setValue("Settings/New", QString("x, y"));
            qt.remove("Settings/Removed");
        }
        QtSettingsStore store(dir / "store.ini");
        store.WriteInt(u"Settings", u"PlaybackRate", 75);
        store.WriteString(u"Settings", u"New", u"x, y");
        store.Remove(u"Settings", u"Removed");
        ASSERT_TRUE(store.Flush());
        const std::string written = TempDir::Read(dir / "store.ini");
        EXPECT_NE(written, original);
        EXPECT_EQ(written, TempDir::Read(dir / "qt.ini"));
    }
}

// As QSettings does, a store writes its own changes over what the file holds when it writes: what another
// editor stored meanwhile stays, and nothing is written when nothing changed.
TEST(QtSettingsStoreTest, WhatAnotherEditorStoredMeanwhileStays) {
    TempDir dir;
    const auto ini = dir.Write("p.ini", "[Settings]\nKept=1\nRemoved=2\nRemoved\\Child=3\n");
    QtSettingsStore first(ini);
    QtSettingsStore second(ini);
    first.WriteInt(u"DontShowMeThisDialogAgain", u"Box", 1);
    ASSERT_TRUE(first.Flush());
    second.WriteInt(u"Settings", u"PlaybackRate", 80);
    second.Remove(u"Settings", u"Removed");
    ASSERT_TRUE(second.Flush());
    EXPECT_EQ(TempDir::Read(ini),
              "[DontShowMeThisDialogAgain]\nBox=1\n\n[Settings]\nKept=1\nPlaybackRate=80\n");
    // Nothing changed since: nothing is written (the file another program wrote stays).
    dir.Write("p.ini", "[Settings]\nOther=1\n");
    EXPECT_TRUE(second.Flush());
    EXPECT_EQ(TempDir::Read(ini), "[Settings]\nOther=1\n");
    // A key set again after its group was removed, and removed again after it was set.
    second.Remove(u"Settings", u"");
    second.WriteInt(u"Settings", u"Back", 1);
    first.WriteInt(u"Settings", u"Gone", 1);
    first.Remove(u"Settings", u"Gone");
    ASSERT_TRUE(second.Flush());
    ASSERT_TRUE(first.Flush());
    EXPECT_EQ(TempDir::Read(ini), "[Settings]\nBack=1\nOther=1\n");
}

// Values written one after another, each in the file before the next: every write is read back, also when
// two files of the same size are written within one tick of the clock.
TEST(QtSettingsStoreTest, EachWriteIsReadBackWhateverTheClock) {
    TempDir dir;
    const auto ini = dir / "p.ini";
    QtSettingsStore store(ini);
    for (int i = 0; i < 50; ++i) {
        const std::u16string value = i % 2 == 0 ? u"even" : u"odd!";
        store.WriteString(u"Settings", u"Value", value);
        ASSERT_TRUE(store.Flush());
        ASSERT_EQ(store.ReadString(u"Settings", u"Value"), value) << i;
        ASSERT_EQ(QtSettingsStore(ini).ReadString(u"Settings", u"Value"), value) << i;
    }
}

// The profile is written whole or not at all: where the new file cannot be written (a file-size limit
// smaller than it, as a nearly full disk does; a profile this user may not write, also for root when it
// has no write bit; a folder that takes no new file; a profile this user may not read), the old one stays
// as it was, with its mode, and the store says why. The changes stay for a later write.
TEST(QtSettingsStoreTest, TheProfileIsWrittenWholeOrLeftAsItWas) {
    const std::string old = "[Settings]\nPlaybackRate=50\nDefaultNotesDesigner=someone with a long name\n";
    struct Case {
        const char* name;
        mode_t file;
        mode_t folder;
        rlim_t sizeLimit; // 0: none
    };
    const Case cases[] = {
        {"a file-size limit", 0666, 0777, 32},
        {"a read-only profile", 0444, 0755, 0},
        {"a profile with no bits at all", 0000, 0755, 0},
        {"a folder that takes no new file", 0666, 0555, 0},
        {"a profile only its writer may read", 0222, 0777, 0},
    };
    for (const Identity who : AvailableIdentities()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(IdentityName(who)) + ": " + c.name);
            // Root may write a file whose folder or mode shuts out others: such rows are the user's.
            const bool refused = who == Identity::Unprivileged || c.sizeLimit != 0 || (c.file & 0222) == 0;
            TempDir dir;
            const auto folder = dir / "config";
            std::filesystem::create_directory(folder);
            const auto ini = folder / "Tovalund2_ja_JP.ini";
            std::ofstream(ini) << old;
            ASSERT_EQ(::chmod(ini.c_str(), c.file), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
            struct stat before {};
            ASSERT_EQ(::stat(ini.c_str(), &before), 0);
            bool flushed = false;
            {
                FileAccessAs as(who);
                QtSettingsStore store(ini);
                store.WriteString(u"Settings", u"DefaultNotesDesigner", u"another");
                store.WriteInt(u"Settings", u"PlaybackRate", 75);
                std::optional<FileSizeLimit> limit;
                if (c.sizeLimit != 0) {
                    limit.emplace(c.sizeLimit);
                }
                testing::internal::CaptureStderr();
                flushed = store.Flush();
                const std::string said = testing::internal::GetCapturedStderr();
                EXPECT_EQ(flushed, !refused);
                EXPECT_EQ(store.LastError().empty(), !refused);
                // A failure is said once, with the path and why, on one line (under a file-size limit the
                // captured output is cut short too: the editor's own test reads that line through a pipe).
                if (c.sizeLimit == 0) {
                    EXPECT_EQ(said, refused
                                        ? "Tovalund: the profile could not be written and stays as it was: " +
                                              ini.native() + " (" + store.LastError() + ")\n"
                                        : "");
                }
                if (refused && c.sizeLimit == 0) {
                    testing::internal::CaptureStderr();
                    EXPECT_FALSE(store.Flush());
                    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
                }
                limit.reset();
                if (c.sizeLimit != 0) {
                    EXPECT_EQ(TempDir::Read(ini), old);
                    EXPECT_TRUE(store.Flush()); // the changes were kept
                    flushed = true;
                }
            }
            struct stat after {};
            ASSERT_EQ(::stat(ini.c_str(), &after), 0);
            if (!flushed) {
                EXPECT_EQ(TempDir::Read(ini), old);
                EXPECT_EQ(after.st_ino, before.st_ino);
            } else {
                EXPECT_EQ(TempDir::Read(ini), "[Settings]\nDefaultNotesDesigner=another\nPlaybackRate=75\n");
            }
            EXPECT_EQ(after.st_mode & 07777, c.file);
            EXPECT_EQ(TempDir::Names(folder), std::vector<std::string>{"Tovalund2_ja_JP.ini"});
            ::chmod(folder.c_str(), 0755);
        }
    }
}

} // namespace
