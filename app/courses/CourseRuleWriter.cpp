/*
 * Turns a course's rules into the text of a rule file and saves it. WriteCourseRuleFile first
 * checks every text that will be written with FindUnsafeCourseText. It then takes a GUID from the
 * given source or the system, turns it into an id with MakeCourseId, and has ComposeCourseRuleText
 * build the lines. A small Lines helper joins each line's fields with TABs and ends the line with
 * CR LF. The text reaches disk through tov::SaveFileAtomically, and the result tells which step
 * stopped, if one did.
 */
#include "app/courses/CourseRuleWriter.h"

#include "base/FileIO.h"
#include "base/Guid.h"
#include "base/NumberText.h"

#include <charconv>

namespace {

// These tables are indexed by the rules' class, damage condition and heal condition. Pick gives
// the first entry for any index outside a table, so a class index of 9 or -1 is written as "1".
constexpr const char* kClassNames[] = {"1", "2", "3", "4", "5", "INF", "SP"};
constexpr const char* kDamageConditions[] = {"M", "A", "J"};
constexpr const char* kHealConditions[] = {"A", "J", "C"};

// A bounds-checked lookup: the cast to size_t happens only after the index is known to be
// non-negative.
template <size_t N>
const char* Pick(const char* const (&names)[N], int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < N ? names[index] : names[0];
}

// Printf's "%g": at most six significant digits, no trailing zeros, exponent form for large and small
// magnitudes; never through the locale.
std::string FormatGeneral(double value) {
    // 64 characters hold any double in general form with six significant digits, so to_chars does
    // not fail here and result.ptr marks the end. For example, 2.5 becomes "2.5" and 1234567
    // becomes "1.23457e+06".
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

// A TAB or a line break would end the field or the line; a NUL ends the line for readers that take it
// as a C string.
bool HasLineOrFieldBreak(std::u16string_view text) {
    // The length 4 is given explicitly, so the NUL is part of the set rather than ending it.
    constexpr char16_t kBreaks[] = {u'\t', u'\r', u'\n', u'\0'};
    return text.find_first_of(std::u16string_view(kBreaks, 4)) != std::u16string_view::npos;
}

void AppendHex(std::string& out, unsigned value, int digits, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    // Writes exactly `digits` nibbles, from the most significant down, padding with zeros: value
    // 0x1A with 4 digits gives "001a" (or "001A").
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        out += set[(value >> shift) & 0xF];
    }
}

// Appends one rule per Add call to the string it refers to; that string must outlive the Lines
// object.
class Lines {
public:
    explicit Lines(std::string& out) : out_(out) {}
    template <class... Fields>
    void Add(const Fields&... fields) {
        // The fold expression appends the fields left to right, with a TAB before each but the
        // first: Add("LIFE", "100") appends "LIFE\t100\r\n". Each field must be something
        // std::string's += accepts.
        bool first = true;
        ((out_ += first ? "" : "\t", out_ += fields, first = false), ...);
        out_ += "\r\n";
    }

private:
    std::string& out_;
};

} // namespace

std::string MakeCourseId(const GuidBytes& guid) {
    std::string id = "CRS";
    // Bytes 0..3, 4..5 and 6..7 are read big-endian, as the GUID's text shows them: bytes 12 34 56
    // 78 give "12345678".
    const unsigned data1 =
        (unsigned{guid[0]} << 24) | (unsigned{guid[1]} << 16) | (unsigned{guid[2]} << 8) | unsigned{guid[3]};
    AppendHex(id, data1, 8, false);
    AppendHex(id, (unsigned{guid[4]} << 8) | guid[5], 4, false);
    AppendHex(id, (unsigned{guid[6]} << 8) | guid[7], 4, false);
    // Each of the last eight bytes is written on its own, in upper case.
    for (size_t i = 8; i < 16; ++i) {
        AppendHex(id, guid[i], 2, true);
    }
    return id;
}

CourseTextField FindUnsafeCourseText(const CourseRules& rules) {
    if (HasLineOrFieldBreak(rules.name)) {
        return {CourseTextField::Title, -1};
    }
    // The tests run in the order the file is written (title, tracks 0 to 2, skill), so the first
    // bad text in the file is the one reported. The skill counts only when enabled, because only
    // then is it written.
    for (int32_t i = 0; i < 3; ++i) {
        const CourseTrack& track = rules.tracks[static_cast<size_t>(i)];
        switch (TrackKind(track)) {
        case CourseTrackKind::Chart:
            if (HasLineOrFieldBreak(std::get<0>(track).songId)) {
                return {CourseTextField::SongId, i};
            }
            break;
        case CourseTrackKind::Level:
            if (HasLineOrFieldBreak(std::get<1>(track))) {
                return {CourseTextField::Level, i};
            }
            break;
        default:
            // Any kind other than a single chart or a level holds a list of charts; every song id
            // in it is checked, and a hit reports the track's index.
            for (const CourseChartRef& chart : std::get<2>(track)) {
                if (HasLineOrFieldBreak(chart.songId)) {
                    return {CourseTextField::SongId, i};
                }
            }
            break;
        }
    }
    if (rules.modifiers.skillEnabled && HasLineOrFieldBreak(rules.modifiers.skill)) {
        return {CourseTextField::Skill, -1};
    }
    return {};
}

std::string ComposeCourseRuleText(const CourseRules& rules, const std::string& courseId) {
    std::string out;
    Lines lines(out);
    // The lines come in this fixed order. A rule whose flag is off is left out rather than written
    // as FALSE.
    lines.Add("VERSION", "2");
    lines.Add("CRSID", courseId);
    lines.Add("GROUP", Pick(kClassNames, rules.classIndex));
    lines.Add("TITLE", WideToUtf8(rules.name));
    lines.Add("LIFE", FormatInt(rules.life));
    // DAMAGE puts the condition before the amount, while HEALJDG puts the amount before the
    // condition.
    lines.Add("DAMAGE", Pick(kDamageConditions, rules.damageCondition), FormatInt(rules.damage));
    lines.Add("HEAL", FormatInt(rules.heal));
    lines.Add("HEALJDG", FormatInt(rules.healPerJudgement), Pick(kHealConditions, rules.healCondition));
    for (int32_t i = 0; i < 3; ++i) {
        const CourseTrack& track = rules.tracks[static_cast<size_t>(i)];
        const std::string index = FormatInt(i);
        switch (TrackKind(track)) {
        case CourseTrackKind::Chart: {
            const CourseChartRef& chart = std::get<0>(track);
            lines.Add("TRACK", index, "CHART", WideToUtf8(chart.songId),
                      WideToUtf8(CourseDifficultyName(chart.difficulty)));
            break;
        }
        case CourseTrackKind::Level:
            lines.Add("TRACK", index, "LEVEL", WideToUtf8(std::get<1>(track)));
            break;
        default:
            // Writes one RANDOM line per chart in the list, all with the same track index; an
            // empty list writes no line for the track.
            for (const CourseChartRef& chart : std::get<2>(track)) {
                lines.Add("TRACK", index, "RANDOM", WideToUtf8(chart.songId),
                          WideToUtf8(CourseDifficultyName(chart.difficulty)));
            }
            break;
        }
    }
    const CourseModifiers& m = rules.modifiers;
    if (rules.noDuplicates) {
        lines.Add("NODUP", "TRUE");
    }
    if (m.forceSpeed) {
        lines.Add("REWRITE", "SPEED", FormatGeneral(m.speed));
    }
    if (m.fieldWall) {
        lines.Add("REWRITE", "FIELDWALL", "TRUE");
        // The five wall values follow the REWRITE line only when the wall is on.
        lines.Add("FIELDWALL", "INIT", FormatGeneral(m.fieldWallInit));
        lines.Add("FIELDWALL", "FAR", FormatGeneral(m.fieldWallFar));
        lines.Add("FIELDWALL", "NEAR", FormatGeneral(m.fieldWallNear));
        lines.Add("FIELDWALL", "STEP_S", FormatGeneral(m.fieldWallStepS));
        lines.Add("FIELDWALL", "STEP_F", FormatGeneral(m.fieldWallStepF));
    }
    if (m.skillEnabled) {
        lines.Add("REWRITE", "SKILL", WideToUtf8(m.skill));
    }
    if (m.hideRecords) {
        lines.Add("HIDERECORD", "TRUE");
    }
    return out;
}

CourseWriteResult WriteCourseRuleFile(const std::filesystem::path& path, const CourseRules& rules,
                                      const GuidSource& guids) {
    CourseWriteResult result;
    // The texts are checked before a GUID is asked for, so a rejected course uses no id.
    result.field = FindUnsafeCourseText(rules);
    if (result.field.kind != CourseTextField::None) {
        result.status = CourseWriteStatus::UnsafeText;
        return result;
    }
    GuidBytes guid{};
    // An empty `guids` falls back to the system's CreateGuid. If either one fails, the function
    // stops before anything is written.
    if (!(guids ? guids(guid) : CreateGuid(guid))) {
        result.status = CourseWriteStatus::NoGuid;
        return result;
    }
    const std::string text = ComposeCourseRuleText(rules, MakeCourseId(guid));
    // SaveFileAtomically reports how saving ended and writes its explanation into `reason`; any
    // result other than Ok becomes NotSaved.
    result.saved = tov::SaveFileAtomically(path, text, &result.reason);
    result.status =
        result.saved == tov::SaveFileResult::Ok ? CourseWriteStatus::Ok : CourseWriteStatus::NotSaved;
    return result;
}
