#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The values of a course: three tracks of charts with the course's life, damage and heal rules and its
// special modifiers, as the course dialog edits them and the course rule file (.rvr) records them.

// One chosen chart.
struct CourseChartRef {
    int32_t difficulty = 0; // the chart header's DIFFICULTY
    std::u16string songId;  // the chart header's SONGID
    std::u16string label;   // "[MAS 13+] Title / Artist", shown to the user

    bool operator==(const CourseChartRef&) const = default;
};

// A track holds exactly one of three kinds; the kind is the alternative's index.
namespace CourseTrackKind {
enum : int32_t { Chart = 0, Level = 1, RandomCharts = 2 };
}
// Kind 0: one chart; kind 1: a level text such as "13+"; kind 2: charts of which one is drawn.
using CourseTrack = std::variant<CourseChartRef, std::u16string, std::vector<CourseChartRef>>;

inline int32_t TrackKind(const CourseTrack& track) {
    return static_cast<int32_t>(track.index());
}
// The starting value of a kind: an empty chart, the level "1" or an empty list.
CourseTrack MakeTrack(int32_t kind);
// Whether the track can be written: a chart with a song id, any level, a list with an entry.
bool TrackComplete(const CourseTrack& track);
// The text the course dialog shows for a track (empty for an incomplete chart or list).
std::u16string TrackText(const CourseTrack& track);

// The special modifiers ("特殊制御").
struct CourseModifiers {
    bool forceSpeed = false;
    double speed = 1.0;
    bool fieldWall = false;
    double fieldWallInit = 0.0;
    double fieldWallFar = 0.0;
    double fieldWallNear = 15.0;
    double fieldWallStepS = -0.1; // the wall's move when LIFE grows
    double fieldWallStepF = 0.1;  // the wall's move when LIFE drops
    bool skillEnabled = false;
    std::u16string skill = u"None";
    bool hideRecords = false;

    bool operator==(const CourseModifiers&) const = default;
};

// The skills a course may force, in the order of the dialog's list.
inline constexpr const char16_t* kCourseSkills[] = {u"None",  u"Hard1",    u"HardAir",
                                                    u"Hard2", u"Hard2Air", u"Hard3"};

// Everything one course rule file records.
struct CourseRules {
    std::u16string name = u"My Course";
    int32_t classIndex = 0;      // 0..6: "1".."5", "INF", "SP"; anything else writes "1"
    int32_t life = 10;           // 0..3000
    int32_t damage = 1;          // 1..3000
    int32_t damageCondition = 0; // 0 MISS, 1 ATTACK and MISS, 2 JUSTICE, ATTACK and MISS
    int32_t heal = 0;            // after each track, 0..3000
    int32_t healPerJudgement = 0;
    int32_t healCondition = 0; // 0 ATTACK and better, 1 JUSTICE and better, 2 J-CRITICAL only
    std::array<CourseTrack, 3> tracks;
    bool noDuplicates = false;
    CourseModifiers modifiers;
};

// The short name of a difficulty: 0 "BAS", 1 "ADV", 2 "EXP", 3 "MAS", 4 "WE", 5 "ULT", any other "BAS".
std::u16string_view CourseDifficultyName(int32_t difficulty);

// The label of a chosen chart: "[" difficulty name " " level "] " title " / " artist.
std::u16string CourseChartLabel(int32_t difficulty, std::u16string_view level, std::u16string_view title,
                                std::u16string_view artist);

// A level text of a random-level track: one or more ASCII digits, then at most one '+'.
bool IsValidCourseLevel(std::u16string_view text);

// The text a modifier's number is shown with: one decimal where that reads back as the same number
// (1.0, -0.1), else the shortest text that does (0.05, 1e+300).
std::u16string FormatCourseModifier(double value);
// A modifier's number as typed: leading white space, then the longest prefix that is a number; 0.0 when
// there is none ("1.5x" gives 1.5, "abc" 0.0).
double ParseCourseModifier(std::u16string_view text);
