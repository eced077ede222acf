#pragma once

#include "chart/ChuniChartHeader.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The rows of the chart-property grid without any toolkit: which header field each row edits, how it is
// shown and read back, which rows are shown when, and the files the grid suggests.

// How a row's value is edited.
enum class PropertyKind {
    Text,         // any text
    Real,         // a number (double)
    Integer,      // a 32-bit signed number
    YesNo,        // on or off, offered as a choice of two labels
    EditableList, // a text with suggestions; any typed text is taken too
    FixedList,    // a text that can only be one of its options
};

// The rows, numbered in the order the grid shows them.
namespace ChartPropertyRow {
enum : int32_t {
    SongId = 1,
    Title,
    Sort,
    Artist,
    Genre,
    Designer,
    Difficulty,
    WeAttribute,
    PlayLevel,
    ChartConstant,
    MainTimeline,
    Tutorial,
    ClickSound,
    LeadInMeasure,
    ExLong,
    MainBpm,
    MusicFile,
    MusicOffset,
    PreviewStart,
    PreviewEnd,
    WaitMusicEnd,
    Jacket,
    Background,
    BackgroundScene,
    BackgroundSync,
    FieldBackground,
    FieldScene,
    FieldColour,
    DownloadUrl,
    Copyright,
    LicenseName,
    LicenseUrl,
    ExVersion,
    Count = ExVersion,
};
}

// Where the suggestions of a list row come from.
enum class PropertySuggestions { None, Genres, Levels, Difficulties, FieldColours, AudioFiles, PictureFiles };

struct ChartPropertyRowInfo {
    int32_t row = 0;
    // String id of the row's group (428 song, 429 chart, 430 music, 431 its preview range inside it,
    // 432 display, 433 copyright and licence); 0 for the group "Internals".
    uint32_t group = 0;
    // String id of the label; 0 when the label is the fixed text.
    uint32_t label = 0;
    const char16_t* fixedLabel = u"";
    PropertyKind kind = PropertyKind::Text;
    PropertySuggestions suggestions = PropertySuggestions::None;
    // String id of the description; 0 for none.
    uint32_t description = 0;
};

// Every row, in order (row i at index i - 1).
std::span<const ChartPropertyRowInfo> ChartPropertyRows();
const ChartPropertyRowInfo& ChartPropertyRowOf(int32_t row);

// The group that holds the preview range's two rows, shown as one row of its own.
inline constexpr uint32_t kPreviewGroup = 431;
inline constexpr uint32_t kPreviewGroupDescription = 474;
// The parent of that group.
inline constexpr uint32_t kMusicGroup = 430;
// The groups in the order the grid shows them ("Internals", fixed text, last).
inline constexpr uint32_t kChartPropertyGroups[] = {428, 429, 430, 432, 433};
inline constexpr char16_t kInternalsGroup[] = u"Internals";

// The options of the list rows.
std::span<const char16_t* const> PropertySuggestionList(PropertySuggestions which);

// A row's value: text for text and list rows, a double for real rows, an int for integer rows and a
// flag for yes/no rows.
using ChartPropertyValue = std::variant<std::u16string, double, int32_t, bool>;

// One value per row (index 0 unused).
using ChartPropertyValues = std::array<ChartPropertyValue, ChartPropertyRow::Count + 1>;

// The values the grid starts with, shown as the user sees them (difficulty and colour as names).
ChartPropertyValues LoadChartProperties(const ChuniChartHeader& header);
// Writes every row into its field, whether it is shown or not. A difficulty or colour name that matches
// no option leaves its field unchanged; nothing else is checked.
void StoreChartProperties(const ChartPropertyValues& values, ChuniChartHeader& header);

// DIFFICULTY 0 "BASIC", 1 "ADVANCED", 2 "EXPERT", 3 "MASTER", 4 "WORLD'S END", 5 "ULTIMA"; any other
// number shows an empty text.
std::u16string DifficultyText(int32_t difficulty);
// False (and `difficulty` unchanged) for a text that is not exactly one of the six names.
bool DifficultyFromText(std::u16string_view text, int32_t& difficulty);
// FIELDCOL -1 "Auto", 0 "White" .. 8 "Purple"; values outside are shown as the nearest end.
std::u16string FieldColourText(int32_t colour);
bool FieldColourFromText(std::u16string_view text, int32_t& colour);

// Which rows that come and go are shown: the WE attribute only for "WORLD'S END", the chart constant for
// every other difficulty text, the ExTAP merge only while EXVER is below 1.
struct ChartPropertyVisibility {
    bool weAttribute = false;
    bool chartConstant = true;
    bool exLong = false;
};
ChartPropertyVisibility ChartPropertyVisibilityOf(std::u16string_view difficultyText, int32_t exVersion);

// The designer's mark for charts whose ExTAPs merge with SLIDE and HOLD starts.
inline constexpr char16_t kExDesignerPrefix[] = u"【Ex】";
// Switching the merge on puts the mark before a designer that lacks it; switching it off takes it away
// from one that has it. True when `designer` changed.
bool ApplyExDesignerPrefix(std::u16string& designer, bool exLong);

// The files of the chart's folder the grid suggests, in name order: pictures and videos for the image
// rows, audio for the music row. Extensions are compared as written (a file "cover.PNG" is not
// suggested); any entry counts, folders too. An empty folder means the process's current folder.
struct ChartFolderFiles {
    std::vector<std::u16string> pictures;
    std::vector<std::u16string> audio;
};
ChartFolderFiles ScanChartFolder(const std::u16string& folder);
