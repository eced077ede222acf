/*
 * Implements the course value helpers: the starting values and completeness of the three track
 * kinds, the track and chart labels the dialogs show, the level text check, and the text form of
 * modifier numbers.
 */
#include "app/courses/CourseModel.h"

#include "base/NumberText.h"
#include "base/TextHelpers.h"

#include <cmath>

CourseTrack MakeTrack(int32_t kind) {
    switch (kind) {
    case CourseTrackKind::Level:
        return CourseTrack(std::in_place_index<1>, u"1");
    case CourseTrackKind::RandomCharts:
        return CourseTrack(std::in_place_index<2>);
    // Any kind number other than Level or RandomCharts gives an empty chart track.
    default:
        return CourseTrack(std::in_place_index<0>);
    }
}

bool TrackComplete(const CourseTrack& track) {
    switch (TrackKind(track)) {
    case CourseTrackKind::Chart:
        return !std::get<0>(track).songId.empty();
    case CourseTrackKind::Level:
        // A level track always counts as complete; its text is checked in the level dialog, not
        // here.
        return true;
    default:
        return !std::get<2>(track).empty();
    }
}

std::u16string TrackText(const CourseTrack& track) {
    switch (TrackKind(track)) {
    case CourseTrackKind::Chart: {
        const CourseChartRef& chart = std::get<0>(track);
        return chart.songId.empty() ? std::u16string() : chart.label;
    }
    case CourseTrackKind::Level:
        return u"[RANDOM] Lv. " + std::get<1>(track);
    default: {
        const auto& charts = std::get<2>(track);
        if (charts.empty()) {
            return {};
        }
        // For example, a list of three charts shows "[RANDOM] 3 chart(s)".
        return u"[RANDOM] " + FormatIntW(static_cast<int64_t>(charts.size())) + u" chart(s)";
    }
    }
}

std::u16string_view CourseDifficultyName(int32_t difficulty) {
    switch (difficulty) {
    case 1:
        return u"ADV";
    case 2:
        return u"EXP";
    case 3:
        return u"MAS";
    case 4:
        return u"WE";
    case 5:
        return u"ULT";
    default:
        return u"BAS";
    }
}

std::u16string CourseChartLabel(int32_t difficulty, std::u16string_view level, std::u16string_view title,
                                std::u16string_view artist) {
    std::u16string label = u"[";
    label += CourseDifficultyName(difficulty);
    label += u' ';
    label += level;
    label += u"] ";
    label += title;
    label += u" / ";
    label += artist;
    return label;
}

bool IsValidCourseLevel(std::u16string_view text) {
    // One trailing '+' is dropped before the digit check. "13+" leaves "13" and passes, "+" leaves
    // nothing and fails, and "1++" leaves "1+" and fails on the '+'.
    if (!text.empty() && text.back() == u'+') {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

std::u16string FormatCourseModifier(double value) {
    // Values the dialog starts with read as they always did ("1.0", "-0.1"); any other value is shown in
    // full, so confirming the dialog unchanged keeps it.
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
        // A value that is not finite, or is 1e15 or more in size, skips the one-decimal try. A
        // value such as 0.05 has a one-decimal text that reads back as another number, so it falls
        // through to the shortest form.
        const std::u16string oneDecimal = FormatFixedW(value, 1);
        double back = 0.0;
        if (ParseDoubleExact(oneDecimal, back) && back == value) {
            return oneDecimal;
        }
    }
    return Utf8ToWide(FormatShortest(value));
}

double ParseCourseModifier(std::u16string_view text) {
    double value = 0.0;
    // Whether a number was found is not checked; value stays 0.0 when there is none.
    ParseDoublePrefix(text, value);
    return value;
}
