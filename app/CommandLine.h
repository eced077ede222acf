#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The editor's command line: at most one chart file and the two window-position flags.
//
// A parameter that begins with "-" is a flag, and so is one that begins with "/" and names one of the
// editor's own flags; any other parameter is a file name (on this system absolute paths begin with "/",
// so unknown "/..." parameters are paths, not flags). The first file name is the chart to open; later
// ones are ignored. The flags "windowPosLeft=" and "windowPosTop=" (compared without regard to case)
// take the rest of the flag as a decimal number: leading blanks and a sign allowed, reading stops at the
// first other character, no digits give 0, and values beyond 32 bits saturate.
struct CTovalundCommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen };

    ShellCommand shellCommand = ShellCommand::FileNew;
    std::u16string fileName;
    bool topGiven = false;
    int32_t top = 0;
    bool leftGiven = false;
    int32_t left = 0;

    // One parameter, as the program received it.
    void ParseParam(std::u16string_view parameter);
    // Both flags were given, so the window is to be placed.
    bool HasWindowPosition() const { return topGiven && leftGiven; }
};

// Parses the parameters after the program name.
CTovalundCommandLineInfo ParseCommandLine(const std::vector<std::u16string>& parameters);

// The parameters after the program name as the program received them (`argv` as Qt leaves it, its own
// options taken out), each kept byte for byte as a path's wide text (`PathBytesToWide`): a file name
// that is not UTF-8 reaches the file system as it was given.
std::vector<std::u16string> ParametersFromArgv(int argc, const char* const* argv);

// The decimal number at the start of a text, as the flags read it.
int32_t ParseLeadingInt(std::u16string_view text);

// A window's rectangle in screen pixels; right and bottom are exclusive.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const ScreenRect&) const = default;
};

// Where the new-window command puts the new window: 15 pixels right of and below the frame, then moved
// left or up by what passes the right or bottom edge of the work area (the left and top edges are not
// tested).
ScreenRect PlaceNewWindow(ScreenRect frame, ScreenRect workArea);

// The parameters that hand that place to the new process.
std::vector<std::u16string> NewWindowParameters(int32_t left, int32_t top);
