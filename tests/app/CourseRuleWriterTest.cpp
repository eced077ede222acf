// The course rule file, byte for byte: the lines, their order and number format, the course id, texts
// that would break lines, and the atomic save.

#include "app/courses/CourseRuleWriter.h"
#include "base/TextHelpers.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OutputTargets.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// {ABCDEF01-2345-6789-ABCD-EF0123456789}, its bytes in text order.
constexpr GuidBytes kFixedGuid = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                                  0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};

GuidSource Fixed(const GuidBytes& guid) {
    return [guid](GuidBytes& out) {
        out = guid;
        return true;
    };
}

CourseChartRef Chart(std::u16string songId, int32_t difficulty) {
    return {difficulty, std::move(songId), u"label"};
}

// The course of the example: track 0 a MASTER chart, track 1 the level 13+, track 2 two charts, class
// INF, no repeats, the field wall on with its defaults.
CourseRules ExampleCourse() {
    CourseRules rules;
    rules.tracks[0] = Chart(u"S001", 3);
    rules.tracks[1] = CourseTrack(std::in_place_index<1>, u"13+");
    rules.tracks[2] = std::vector<CourseChartRef>{Chart(u"S002", 0), Chart(u"S003", 5)};
    rules.classIndex = 5;
    rules.noDuplicates = true;
    rules.modifiers.fieldWall = true;
    return rules;
}

// The lines after the TRACK lines of a course whose three tracks are levels.
std::string TailOf(const CourseRules& rules) {
    const std::string text = ComposeCourseRuleText(rules, "CRSX");
    const std::string marker = "TRACK\t2\tLEVEL\t1\r\n";
    const size_t at = text.find(marker);
    return at == std::string::npos ? "<no track 2>" : text.substr(at + marker.size());
}

CourseRules LevelCourse() {
    CourseRules rules;
    for (CourseTrack& track : rules.tracks) {
        track = MakeTrack(CourseTrackKind::Level);
    }
    return rules;
}

TEST(CourseRuleWriter, TheExampleCourseIsWrittenByteForByte) {
    TempDir dir;
    const auto path = dir / "course.rvr";
    const CourseWriteResult result = WriteCourseRuleFile(path, ExampleCourse(), Fixed(kFixedGuid));
    ASSERT_EQ(result.status, CourseWriteStatus::Ok) << result.reason;
    const std::string expected =
        TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "tests/app/fixtures/course-example.rvr");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(TempDir::Read(path), expected);
}

TEST(CourseRuleWriter, TheCourseIdSpellsTheGuidsFieldsInTheirCases) {
    const struct {
        GuidBytes guid;
        const char* id;
    } cases[] = {
        {kFixedGuid, "CRSabcdef0123456789ABCDEF0123456789"},
        {{}, "CRS00000000000000000000000000000000"},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         "CRSffffffffffffffffFFFFFFFFFFFFFFFF"},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10},
         "CRS0102030405060708090A0B0C0D0E0F10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeCourseId(c.guid), c.id);
        EXPECT_EQ(MakeCourseId(c.guid).size(), 35u);
    }
}

TEST(CourseRuleWriter, OptionLinesFollowTheTracksOnlyForWhatIsSwitchedOn) {
    const struct {
        const char* name;
        void (*set)(CourseRules&);
        const char* tail;
    } cases[] = {
        {"nothing", [](CourseRules&) {}, ""},
        {"no repeats", [](CourseRules& r) { r.noDuplicates = true; }, "NODUP\tTRUE\r\n"},
        {"speed 1.0", [](CourseRules& r) { r.modifiers.forceSpeed = true; }, "REWRITE\tSPEED\t1\r\n"},
        {"speed 1234567",
         [](CourseRules& r) {
             r.modifiers.forceSpeed = true;
             r.modifiers.speed = 1234567.0;
         },
         "REWRITE\tSPEED\t1.23457e+06\r\n"},
        {"speed 0.05 and hidden records",
         [](CourseRules& r) {
             r.modifiers.forceSpeed = true;
             r.modifiers.speed = 0.05;
             r.modifiers.hideRecords = true;
         },
         "REWRITE\tSPEED\t0.05\r\nHIDERECORD\tTRUE\r\n"},
        {"field wall with its own numbers",
         [](CourseRules& r) {
             r.modifiers.fieldWall = true;
             r.modifiers.fieldWallInit = 2.5;
             r.modifiers.fieldWallFar = -3.0;
             r.modifiers.fieldWallNear = 0.00001;
             r.modifiers.fieldWallStepS = 1.0 / 3.0;
             r.modifiers.fieldWallStepF = 100000000.0;
         },
         "REWRITE\tFIELDWALL\tTRUE\r\nFIELDWALL\tINIT\t2.5\r\nFIELDWALL\tFAR\t-3\r\nFIELDWALL\tNEAR\t1e-"
         "05\r\n"
         "FIELDWALL\tSTEP_S\t0.333333\r\nFIELDWALL\tSTEP_F\t1e+08\r\n"},
        {"skill",
         [](CourseRules& r) {
             r.modifiers.skillEnabled = true;
             r.modifiers.skill = u"Hard2Air";
         },
         "REWRITE\tSKILL\tHard2Air\r\n"},
        {"a skill switched off is not written", [](CourseRules& r) { r.modifiers.skill = u"Hard3"; }, ""},
        {"everything, in order",
         [](CourseRules& r) {
             r.noDuplicates = true;
             r.modifiers.forceSpeed = true;
             r.modifiers.speed = 1.5;
             r.modifiers.fieldWall = true;
             r.modifiers.skillEnabled = true;
             r.modifiers.hideRecords = true;
         },
         "NODUP\tTRUE\r\nREWRITE\tSPEED\t1.5\r\nREWRITE\tFIELDWALL\tTRUE\r\nFIELDWALL\tINIT\t0\r\n"
         "FIELDWALL\tFAR\t0\r\nFIELDWALL\tNEAR\t15\r\nFIELDWALL\tSTEP_S\t-0.1\r\nFIELDWALL\tSTEP_F\t0.1\r\n"
         "REWRITE\tSKILL\tNone\r\nHIDERECORD\tTRUE\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CourseRules rules = LevelCourse();
        c.set(rules);
        EXPECT_EQ(TailOf(rules), c.tail);
    }
}

TEST(CourseRuleWriter, RuleLinesTakeTheChoicesAndTheirDefaults) {
    CourseRules rules = LevelCourse();
    rules.name.clear();
    rules.classIndex = -1;
    rules.damageCondition = 2;
    rules.healCondition = 1;
    rules.life = 3000;
    rules.damage = 7;
    rules.heal = 12;
    rules.healPerJudgement = 3;
    rules.tracks[0] = std::vector<CourseChartRef>{}; // an empty random list writes no line
    rules.tracks[2] = Chart(u"S9", 42);              // an unknown difficulty is written as BAS
    EXPECT_EQ(ComposeCourseRuleText(rules, "CRSX"),
              "VERSION\t2\r\nCRSID\tCRSX\r\nGROUP\t1\r\nTITLE\t\r\n"
              "LIFE\t3000\r\nDAMAGE\tJ\t7\r\nHEAL\t12\r\nHEALJDG\t3\tJ\r\n"
              "TRACK\t1\tLEVEL\t1\r\nTRACK\t2\tCHART\tS9\tBAS\r\n");
    const struct {
        int32_t index;
        const char* group;
        const char* damage;
        const char* heal;
    } choices[] = {{0, "1", "M", "A"}, {4, "5", "M", "A"}, {6, "SP", "M", "A"}, {7, "1", "M", "A"}};
    for (const auto& c : choices) {
        rules.classIndex = c.index;
        rules.damageCondition = c.index == 0 ? 0 : -1;
        rules.healCondition = c.index == 0 ? 0 : 3;
        const std::string text = ComposeCourseRuleText(rules, "CRSX");
        EXPECT_NE(text.find(std::string("GROUP\t") + c.group + "\r\n"), std::string::npos) << c.index;
        EXPECT_NE(text.find(std::string("DAMAGE\t") + c.damage + "\t7\r\n"), std::string::npos) << c.index;
        EXPECT_NE(text.find(std::string("HEALJDG\t3\t") + c.heal + "\r\n"), std::string::npos) << c.index;
    }
}

// A TAB or a line break in a text would start a rule of its own in the simulator's reader, and a NUL
// would cut its line short: the file is refused, naming the text, and nothing is written.
TEST(CourseRuleWriter, TextsWithTabsLineBreaksOrNulsAreRefusedByName) {
    const struct {
        const char* name;
        void (*set)(CourseRules&);
        CourseTextField::Kind kind;
        int32_t track;
    } cases[] = {
        {"title with a tab", [](CourseRules& r) { r.name = u"My\tCourse"; }, CourseTextField::Title, -1},
        {"chart song id with a line feed",
         [](CourseRules& r) { r.tracks[1] = Chart(u"S001\nNODUP\tTRUE", 3); }, CourseTextField::SongId, 1},
        {"random song id with a carriage return",
         [](CourseRules& r) {
             r.tracks[2] = std::vector<CourseChartRef>{Chart(u"ok", 0), Chart(u"S\r", 0)};
         },
         CourseTextField::SongId, 2},
        {"chart song id with a NUL",
         [](CourseRules& r) { r.tracks[0] = Chart(std::u16string(u"S001\0NODUP", 10), 3); },
         CourseTextField::SongId, 0},
        {"random song id with a NUL",
         [](CourseRules& r) {
             r.tracks[2] = std::vector<CourseChartRef>{Chart(std::u16string(1, u'\0'), 0)};
         },
         CourseTextField::SongId, 2},
        {"level with a tab",
         [](CourseRules& r) { r.tracks[0] = CourseTrack(std::in_place_index<1>, u"13\t"); },
         CourseTextField::Level, 0},
        {"skill with a line feed",
         [](CourseRules& r) {
             r.modifiers.skillEnabled = true;
             r.modifiers.skill = u"None\nHIDERECORD\tTRUE";
         },
         CourseTextField::Skill, -1},
    };
    TempDir dir;
    const auto path = dir / "course.rvr";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CourseRules rules = ExampleCourse();
        c.set(rules);
        bool asked = false;
        const CourseWriteResult result = WriteCourseRuleFile(path, rules, [&](GuidBytes& guid) {
            asked = true;
            guid = kFixedGuid;
            return true;
        });
        EXPECT_EQ(result.status, CourseWriteStatus::UnsafeText);
        EXPECT_EQ(result.field.kind, c.kind);
        EXPECT_EQ(result.field.track, c.track);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(asked);
    }
    // Texts that are not written are not checked: a skill switched off, a chart's label.
    CourseRules quiet = ExampleCourse();
    quiet.modifiers.skill = u"a\tb";
    quiet.tracks[0] = CourseChartRef{3, u"S001", u"[MAS 13+] A\tB / C"};
    EXPECT_EQ(FindUnsafeCourseText(quiet).kind, CourseTextField::None);
}

TEST(CourseRuleWriter, WithoutAGuidNothingIsWritten) {
    TempDir dir;
    const auto path = dir.Write("course.rvr", "old");
    const CourseWriteResult result =
        WriteCourseRuleFile(path, ExampleCourse(), [](GuidBytes&) { return false; });
    EXPECT_EQ(result.status, CourseWriteStatus::NoGuid);
    EXPECT_EQ(TempDir::Read(path), "old");
}

TEST(CourseRuleWriter, EachFileGetsItsOwnIdAndDiffersInItOnly) {
    TempDir dir;
    GuidBytes second = kFixedGuid;
    second[15] = 0x8A;
    ASSERT_EQ(WriteCourseRuleFile(dir / "a.rvr", ExampleCourse(), Fixed(kFixedGuid)).status,
              CourseWriteStatus::Ok);
    ASSERT_EQ(WriteCourseRuleFile(dir / "b.rvr", ExampleCourse(), Fixed(second)).status,
              CourseWriteStatus::Ok);
    std::string a = TempDir::Read(dir / "a.rvr");
    std::string b = TempDir::Read(dir / "b.rvr");
    EXPECT_NE(a, b);
    const size_t at = a.find("CRSabcdef0123456789ABCDEF0123456789");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(b.substr(at, 35), "CRSabcdef0123456789ABCDEF012345678A");
    b.replace(at, 35, a.substr(at, 35));
    EXPECT_EQ(a, b);
    // The system's GUIDs: a well-formed id of its own every time.
    ASSERT_EQ(WriteCourseRuleFile(dir / "c.rvr", ExampleCourse()).status, CourseWriteStatus::Ok);
    ASSERT_EQ(WriteCourseRuleFile(dir / "d.rvr", ExampleCourse()).status, CourseWriteStatus::Ok);
    const std::string c = TempDir::Read(dir / "c.rvr");
    const std::string d = TempDir::Read(dir / "d.rvr");
    const std::string idC = c.substr(c.find("CRSID\t") + 6, 36);
    EXPECT_EQ(idC.size(), 36u);
    EXPECT_EQ(idC.substr(35), "\r");
    EXPECT_NE(idC, d.substr(d.find("CRSID\t") + 6, 36));
}

// A course file may have any name the file system takes: the temporary file beside it keeps to the limit.
TEST(CourseRuleWriter, NamesUpToTheFileSystemsLimitAreWritten) {
    TempDir dir;
    if (::pathconf(dir.path().c_str(), _PC_NAME_MAX) < 255) {
        GTEST_SKIP() << "the temporary folder's file system takes shorter names";
    }
    const std::string expected =
        TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "tests/app/fixtures/course-example.rvr");
    for (const size_t bytes : {size_t{245}, size_t{255}}) {
        const auto path = dir / (std::string(bytes - 4, 'r') + ".rvr");
        const CourseWriteResult result = WriteCourseRuleFile(path, ExampleCourse(), Fixed(kFixedGuid));
        ASSERT_EQ(result.status, CourseWriteStatus::Ok) << bytes << ": " << result.reason;
        EXPECT_EQ(TempDir::Read(path), expected);
        std::filesystem::remove(path);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())); // no temporary file left behind
}

// A full disk is reported with its reason and leaves the file that was there whole; a file that cannot
// be created is reported as such.
TEST(CourseRuleWriter, FailuresLeaveTheOldFileWhole) {
    TempDir dir;
    const auto path = dir.Write("course.rvr", "the old course");
    {
        FileSizeLimit full(64);
        const CourseWriteResult result = WriteCourseRuleFile(path, ExampleCourse(), Fixed(kFixedGuid));
        EXPECT_EQ(result.status, CourseWriteStatus::NotSaved);
        EXPECT_EQ(result.saved, tov::SaveFileResult::WriteFailed);
        EXPECT_FALSE(result.reason.empty());
    }
    EXPECT_EQ(TempDir::Read(path), "the old course");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()),
        1); // no temporary file left behind

    const CourseWriteResult missing =
        WriteCourseRuleFile(dir / "no-such-folder" / "course.rvr", ExampleCourse(), Fixed(kFixedGuid));
    EXPECT_EQ(missing.status, CourseWriteStatus::NotSaved);
    EXPECT_EQ(missing.saved, tov::SaveFileResult::CannotCreate);
    EXPECT_FALSE(missing.reason.empty());

    // And a write that succeeds replaces it.
    ASSERT_EQ(WriteCourseRuleFile(path, ExampleCourse(), Fixed(kFixedGuid)).status, CourseWriteStatus::Ok);
    EXPECT_EQ(TempDir::Read(path).substr(0, 11), "VERSION\t2\r\n");
}

// The course file goes to a regular file, through a link too (one to nothing yet gets its file made); a
// folder, a FIFO or a device is refused as no regular file and left as it was, never opened. A file this
// user may not write (read-only, also behind a link; for root, one with no write bit) and a writable file
// in a folder that takes no new file (a read-only folder, for an unprivileged user) are refused and left
// as they were. The regular files run as root and as an unprivileged user.
TEST(CourseRuleWriter, ReplacesOnlyARegularFileThisUserMayWrite) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string expected =
        TempDir::Read(std::filesystem::path(TOV_SOURCE_DIR) / "tests/app/fixtures/course-example.rvr");
    ForEachPlacedTarget(
        dir.path(), "course.rvr", WriterRule::Editor,
        [&](PlacedTarget& place, TargetOutcome outcome, Identity who) {
            CourseWriteResult result;
            {
                FileAccessAs user(who);
                result = WriteCourseRuleFile(place.Named(), ExampleCourse(), Fixed(kFixedGuid));
            }
            EXPECT_TRUE(place.Holds(outcome, expected));
            EXPECT_EQ(TempDir::Names(place.Folder()), place.Names()) << "a temporary file was left";
            const tov::SaveFileResult saved =
                outcome == TargetOutcome::Written    ? tov::SaveFileResult::Ok
                : outcome == TargetOutcome::NotAFile ? tov::SaveFileResult::NotAFile
                : outcome == TargetOutcome::ReadOnly ? tov::SaveFileResult::ReadOnly
                                                     : tov::SaveFileResult::FolderNotWritable;
            EXPECT_EQ(result.saved, saved) << result.reason;
            EXPECT_EQ(result.status, outcome == TargetOutcome::Written ? CourseWriteStatus::Ok
                                                                       : CourseWriteStatus::NotSaved);
            EXPECT_TRUE(place.FifoUntouched());
        });
}

} // namespace
