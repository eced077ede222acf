/*
 * Parses the editor's command line into a CTovalundCommandLineInfo, and builds the position and
 * parameters for launching a further window. ParseParam sorts each parameter into one of the two
 * position flags or a file name. ParseLeadingInt reads the flags' numbers and saturates them.
 */
#include "app/CommandLine.h"

#include "base/TextHelpers.h"

#include <limits>
#include <string>

namespace {
constexpr std::u16string_view kLeftFlag = u"windowPosLeft=";
constexpr std::u16string_view kTopFlag = u"windowPosTop=";

char16_t Lower(char16_t c) {
    // ASCII-only case folding: only A to Z are changed.
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) {
            return false;
        }
    }
    return true;
}
} // namespace

int32_t ParseLeadingInt(std::u16string_view text) {
    size_t i = 0;
    // Only spaces and tabs are skipped before the sign.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    // The magnitude is capped at 2^31 so both saturated ends fit. "-99999999999" gives exactly
    // -2147483648, and "99999999999" is cut to 2147483647 below.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), kLimit);
        ++i;
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

void CTovalundCommandLineInfo::ParseParam(std::u16string_view parameter) {
    if (parameter.empty()) {
        return;
    }
    // substr(1) drops the leading character, whatever it is; the same view is then tested against
    // both flags.
    const char16_t lead = parameter.front();
    const std::u16string_view flag = parameter.substr(1);
    const bool ownFlag = StartsWithNoCase(flag, kLeftFlag) || StartsWithNoCase(flag, kTopFlag);
    // A parameter starting with "-" is always consumed as a flag, even an unknown one, which is
    // then dropped. One starting with "/" is a flag only when it names one of the two flags.
    if (lead == u'-' || (lead == u'/' && ownFlag)) {
        if (StartsWithNoCase(flag, kLeftFlag)) {
            leftGiven = true;
            left = ParseLeadingInt(flag.substr(kLeftFlag.size()));
        } else if (StartsWithNoCase(flag, kTopFlag)) {
            topGiven = true;
            top = ParseLeadingInt(flag.substr(kTopFlag.size()));
        }
        return;
    }
    // Only the first file name switches the command to FileOpen; later ones find FileOpen already
    // set and are ignored.
    if (shellCommand == ShellCommand::FileNew) {
        shellCommand = ShellCommand::FileOpen;
        fileName = std::u16string(parameter);
    }
}

CTovalundCommandLineInfo ParseCommandLine(const std::vector<std::u16string>& parameters) {
    CTovalundCommandLineInfo info;
    for (const std::u16string& parameter : parameters) {
        info.ParseParam(parameter);
    }
    return info;
}

ScreenRect PlaceNewWindow(ScreenRect frame, ScreenRect workArea) {
    auto shift = [](ScreenRect& r, int64_t dx, int64_t dy) {
        r.left = static_cast<int32_t>(r.left + dx);
        r.right = static_cast<int32_t>(r.right + dx);
        r.top = static_cast<int32_t>(r.top + dy);
        r.bottom = static_cast<int32_t>(r.bottom + dy);
    };
    // Example: a frame spanning 100..500 by 100..400 moves to 115..515 by 115..415. With
    // workArea.right 1920 and frame.right 1910, the shift gives 1925, so the frame moves back 5 to
    // end at 1920.
    shift(frame, 15, 15);
    if (frame.right > workArea.right) {
        shift(frame, int64_t{workArea.right} - frame.right, 0);
    }
    if (frame.bottom > workArea.bottom) {
        shift(frame, 0, int64_t{workArea.bottom} - frame.bottom);
    }
    return frame;
}

std::vector<std::u16string> NewWindowParameters(int32_t left, int32_t top) {
    auto number = [](int32_t value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    };
    // std::to_string yields ASCII digits, so widening byte by byte keeps them; -20 becomes u"-20".
    return {u"/windowPosLeft=" + number(left), u"/windowPosTop=" + number(top)};
}

std::vector<std::u16string> ParametersFromArgv(int argc, const char* const* argv) {
    std::vector<std::u16string> parameters;
    // Index 0 is the program name. A null entry stops the copy early.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        parameters.push_back(PathBytesToWide(argv[i]));
    }
    return parameters;
}
