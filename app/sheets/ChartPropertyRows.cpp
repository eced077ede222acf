/*
 * Describes each chart-property row in a static table and converts between a chart header and one
 * value per row. LoadChartProperties fills the values, turning the numeric difficulty and field
 * colour into their option names. StoreChartProperties reads them back through small readers that
 * fall back to an empty text, zero or false when a row holds another type than its field expects.
 * The suggestion lists, visibility rules, designer mark and folder scan are separate helpers with
 * no shared state.
 */
#include "app/sheets/ChartPropertyRows.h"

#include "base/TextHelpers.h"

#include <algorithm>
#include <system_error>

namespace {

using K = PropertyKind;
using S = PropertySuggestions;
namespace R = ChartPropertyRow;

// One entry per row, in row order, so row r sits at index r - 1; ChartPropertyRows and
// ChartPropertyRowOf both rely on that order. ExVersion is the only row using its fixed label, and
// its group 0 places it under the Internals group.
constexpr ChartPropertyRowInfo kRows[] = {
    {R::SongId, 428, 434, u"", K::Text, S::None, 458},
    {R::Title, 428, 435, u"", K::Text, S::None, 459},
    {R::Sort, 428, 562, u"", K::Text, S::None, 563},
    {R::Artist, 428, 436, u"", K::Text, S::None, 460},
    {R::Genre, 428, 550, u"", K::EditableList, S::Genres, 551},
    {R::Designer, 429, 437, u"", K::Text, S::None, 461},
    {R::Difficulty, 429, 438, u"", K::FixedList, S::Difficulties, 462},
    {R::WeAttribute, 429, 439, u"", K::Text, S::None, 463},
    {R::PlayLevel, 429, 440, u"", K::EditableList, S::Levels, 464},
    {R::ChartConstant, 429, 441, u"", K::Real, S::None, 465},
    {R::MainTimeline, 429, 442, u"", K::Integer, S::None, 466},
    {R::Tutorial, 429, 443, u"", K::YesNo, S::None, 467},
    {R::ClickSound, 429, 444, u"", K::YesNo, S::None, 468},
    {R::LeadInMeasure, 429, 445, u"", K::YesNo, S::None, 469},
    {R::ExLong, 429, 511, u"", K::YesNo, S::None, 512},
    {R::MainBpm, 429, 510, u"", K::Real, S::None, 0},
    {R::MusicFile, 430, 446, u"", K::EditableList, S::AudioFiles, 470},
    {R::MusicOffset, 430, 447, u"", K::Real, S::None, 471},
    {R::PreviewStart, 431, 448, u"", K::Real, S::None, 472},
    {R::PreviewEnd, 431, 449, u"", K::Real, S::None, 473},
    {R::WaitMusicEnd, 430, 513, u"", K::YesNo, S::None, 0},
    {R::Jacket, 432, 450, u"", K::EditableList, S::PictureFiles, 475},
    {R::Background, 432, 451, u"", K::EditableList, S::PictureFiles, 476},
    {R::BackgroundScene, 432, 518, u"", K::Text, S::None, 519},
    {R::BackgroundSync, 432, 516, u"", K::YesNo, S::None, 517},
    {R::FieldBackground, 432, 452, u"", K::EditableList, S::PictureFiles, 477},
    {R::FieldScene, 432, 520, u"", K::Text, S::None, 521},
    {R::FieldColour, 432, 453, u"", K::FixedList, S::FieldColours, 478},
    {R::DownloadUrl, 433, 454, u"", K::Text, S::None, 479},
    {R::Copyright, 433, 455, u"", K::Text, S::None, 480},
    {R::LicenseName, 433, 456, u"", K::Text, S::None, 481},
    {R::LicenseUrl, 433, 457, u"", K::Text, S::None, 482},
    {R::ExVersion, 0, 0, u"EXVER", K::Integer, S::None, 0},
};
// Catches a row added to the enum but not to the table, or the reverse; it cannot catch two
// entries swapped within the table.
static_assert(std::size(kRows) == R::Count);

// Genre and PlayLevel are EditableList rows, so a typed text outside these options is still stored
// as written.
constexpr const char16_t* kGenres[] = {u"POPS & ANIME", u"niconico", u"東方Project", u"VARIETY", u"ORIGINAL"};
constexpr const char16_t* kLevels[] = {u"1",  u"2",   u"3",  u"4",   u"5",  u"6",   u"7",  u"7+",
                                       u"8",  u"8+",  u"9",  u"9+",  u"10", u"10+", u"11", u"11+",
                                       u"12", u"12+", u"13", u"13+", u"14", u"14+", u"15"};
// In the order of the list: ULTIMA (5) stands before WORLD'S END (4).
constexpr const char16_t* kDifficulties[] = {u"BASIC",  u"ADVANCED", u"EXPERT",
                                             u"MASTER", u"ULTIMA",   u"WORLD'S END"};
// Parallel to kDifficulties: the name at index i stands for the header value at index i, so both
// arrays must keep the same length and order for the two converters to agree.
constexpr int32_t kDifficultyValues[] = {0, 1, 2, 3, 5, 4};
// Position i stands for field colour i - 1, so the first entry covers -1 and the last covers 8.
constexpr const char16_t* kFieldColours[] = {u"Auto", u"White", u"Red",  u"Orange", u"Yellow",
                                             u"Lime", u"Green", u"Teal", u"Blue",   u"Purple"};
// Compared with the difficulty's displayed name, not its number, since the grid holds names.
constexpr char16_t kWorldsEnd[] = u"WORLD'S END";

// Each reader returns the row's value only when the variant holds that exact type, otherwise a
// default, so a row whose value type disagrees with its field stores an empty text, 0, 0.0 or
// false without failing. The empty text is static so the returned reference outlives the call.
const std::u16string& Text(const ChartPropertyValues& values, int32_t row) {
    static const std::u16string empty;
    const auto* text = std::get_if<std::u16string>(&values[static_cast<size_t>(row)]);
    return text != nullptr ? *text : empty;
}

double Real(const ChartPropertyValues& values, int32_t row) {
    const auto* value = std::get_if<double>(&values[static_cast<size_t>(row)]);
    return value != nullptr ? *value : 0.0;
}

int32_t Integer(const ChartPropertyValues& values, int32_t row) {
    const auto* value = std::get_if<int32_t>(&values[static_cast<size_t>(row)]);
    return value != nullptr ? *value : 0;
}

bool Flag(const ChartPropertyValues& values, int32_t row) {
    const auto* value = std::get_if<bool>(&values[static_cast<size_t>(row)]);
    return value != nullptr && *value;
}

} // namespace

std::span<const ChartPropertyRowInfo> ChartPropertyRows() {
    return kRows;
}

// Rows out of range clamp to the nearest real one: 0 or a negative row gives SongId's entry,
// anything above Count gives ExVersion's.
const ChartPropertyRowInfo& ChartPropertyRowOf(int32_t row) {
    return kRows[static_cast<size_t>(std::clamp<int32_t>(row, 1, R::Count) - 1)];
}

// Only the four fixed tables are served here; AudioFiles and PictureFiles, like None, get an empty
// span, since their options depend on the chart's folder.
std::span<const char16_t* const> PropertySuggestionList(PropertySuggestions which) {
    switch (which) {
    case S::Genres:
        return kGenres;
    case S::Levels:
        return kLevels;
    case S::Difficulties:
        return kDifficulties;
    case S::FieldColours:
        return kFieldColours;
    default:
        return {};
    }
}

// Linear search of the value table. An unknown number such as 6 or -1 gives an empty text, which
// DifficultyFromText then rejects, so a load and store round trip leaves such a header value as it
// was.
std::u16string DifficultyText(int32_t difficulty) {
    for (size_t i = 0; i < std::size(kDifficultyValues); ++i) {
        if (kDifficultyValues[i] == difficulty) {
            return kDifficulties[i];
        }
    }
    return {};
}

// The match is exact and case-sensitive: "basic" or "BASIC " fails.
bool DifficultyFromText(std::u16string_view text, int32_t& difficulty) {
    for (size_t i = 0; i < std::size(kDifficulties); ++i) {
        if (text == kDifficulties[i]) {
            difficulty = kDifficultyValues[i];
            return true;
        }
    }
    return false;
}

std::u16string FieldColourText(int32_t colour) {
    // The +1 maps -1..8 onto indexes 0..9; widening to 64 bits keeps INT32_MAX + 1 from
    // overflowing before the clamp. Example: 3 gives index 4, "Yellow"; -5 clamps to 0, "Auto"; 20
    // clamps to 9, "Purple".
    const int64_t position = std::clamp<int64_t>(int64_t{colour} + 1, 0, std::size(kFieldColours) - 1);
    return kFieldColours[position];
}

bool FieldColourFromText(std::u16string_view text, int32_t& colour) {
    for (size_t i = 0; i < std::size(kFieldColours); ++i) {
        if (text == kFieldColours[i]) {
            // Inverse of FieldColourText: "Auto" at index 0 gives -1, "Purple" at index 9 gives 8.
            colour = static_cast<int32_t>(i) - 1;
            return true;
        }
    }
    return false;
}

ChartPropertyVisibility ChartPropertyVisibilityOf(std::u16string_view difficultyText, int32_t exVersion) {
    ChartPropertyVisibility visibility;
    // Exactly one of the WE attribute and the chart constant is shown, decided by the difficulty
    // text alone.
    visibility.weAttribute = difficultyText == kWorldsEnd;
    visibility.chartConstant = !visibility.weAttribute;
    // EXVER 0 or below shows the merge switch; 1 or above hides it.
    visibility.exLong = exVersion < 1;
    return visibility;
}

// Only a mark at the very start counts, so one elsewhere in the name is not seen. When the
// designer is already in the wanted state nothing changes and false is returned, so calling it
// again is idempotent.
bool ApplyExDesignerPrefix(std::u16string& designer, bool exLong) {
    const std::u16string_view prefix = kExDesignerPrefix;
    const bool marked = designer.starts_with(prefix);
    if (exLong && !marked) {
        designer.insert(0, prefix);
        return true;
    }
    if (!exLong && marked) {
        designer.erase(0, prefix.size());
        return true;
    }
    return false;
}

// Every row is filled, hidden ones included, leaving only index 0 with the variant's default, an
// empty text.
ChartPropertyValues LoadChartProperties(const ChuniChartHeader& h) {
    ChartPropertyValues v;
    v[R::SongId] = h.songId;
    v[R::Title] = h.title;
    v[R::Sort] = h.sortName;
    v[R::Artist] = h.artist;
    v[R::Genre] = h.genre;
    v[R::Designer] = h.designer;
    v[R::Difficulty] = DifficultyText(h.difficulty);
    v[R::WeAttribute] = h.weAttribute;
    v[R::PlayLevel] = h.playLevel;
    v[R::ChartConstant] = h.chartConstant;
    v[R::MainTimeline] = h.mainTimeline;
    v[R::Tutorial] = h.tutorial;
    v[R::ClickSound] = h.clickSound;
    v[R::LeadInMeasure] = h.leadInMeasure;
    v[R::ExLong] = h.exLong;
    v[R::MainBpm] = h.mainBpm;
    v[R::MusicFile] = h.musicFile;
    v[R::MusicOffset] = h.musicOffset;
    v[R::PreviewStart] = h.previewStart;
    v[R::PreviewEnd] = h.previewEnd;
    v[R::WaitMusicEnd] = h.waitMusicEnd;
    v[R::Jacket] = h.jacketFile;
    v[R::Background] = h.backgroundFile;
    v[R::BackgroundScene] = h.backgroundScene;
    v[R::BackgroundSync] = h.backgroundSync;
    v[R::FieldBackground] = h.fieldBackgroundFile;
    v[R::FieldScene] = h.fieldScene;
    v[R::FieldColour] = FieldColourText(h.fieldColourIndex);
    v[R::DownloadUrl] = h.downloadUrl;
    v[R::Copyright] = h.copyright;
    v[R::LicenseName] = h.licenseName;
    v[R::LicenseUrl] = h.licenseUrl;
    v[R::ExVersion] = h.exVersion;
    return v;
}

// Field order does not matter here: no field is derived from another.
void StoreChartProperties(const ChartPropertyValues& v, ChuniChartHeader& h) {
    h.songId = Text(v, R::SongId);
    h.title = Text(v, R::Title);
    h.sortName = Text(v, R::Sort);
    h.artist = Text(v, R::Artist);
    h.genre = Text(v, R::Genre);
    h.designer = Text(v, R::Designer);
    // The result is ignored: an unmatched name leaves h.difficulty as it was.
    DifficultyFromText(Text(v, R::Difficulty), h.difficulty);
    h.weAttribute = Text(v, R::WeAttribute);
    h.playLevel = Text(v, R::PlayLevel);
    h.chartConstant = Real(v, R::ChartConstant);
    h.mainTimeline = Integer(v, R::MainTimeline);
    h.tutorial = Flag(v, R::Tutorial);
    h.clickSound = Flag(v, R::ClickSound);
    h.leadInMeasure = Flag(v, R::LeadInMeasure);
    h.exLong = Flag(v, R::ExLong);
    h.mainBpm = Real(v, R::MainBpm);
    h.musicFile = Text(v, R::MusicFile);
    h.musicOffset = Real(v, R::MusicOffset);
    h.previewStart = Real(v, R::PreviewStart);
    h.previewEnd = Real(v, R::PreviewEnd);
    h.waitMusicEnd = Flag(v, R::WaitMusicEnd);
    h.jacketFile = Text(v, R::Jacket);
    h.backgroundFile = Text(v, R::Background);
    h.backgroundScene = Text(v, R::BackgroundScene);
    h.backgroundSync = Flag(v, R::BackgroundSync);
    h.fieldBackgroundFile = Text(v, R::FieldBackground);
    h.fieldScene = Text(v, R::FieldScene);
    FieldColourFromText(Text(v, R::FieldColour), h.fieldColourIndex);
    h.downloadUrl = Text(v, R::DownloadUrl);
    h.copyright = Text(v, R::Copyright);
    h.licenseName = Text(v, R::LicenseName);
    h.licenseUrl = Text(v, R::LicenseUrl);
    h.exVersion = Integer(v, R::ExVersion);
}

// Lists one directory level without descending. Through the error_code overloads, a missing or
// unreadable folder, or an error midway, ends the loop and returns what was gathered so far
// instead of throwing.
ChartFolderFiles ScanChartFolder(const std::u16string& folder) {
    static constexpr const char* kPictures[] = {".png", ".bmp", ".jpg", ".jpeg", ".gif", ".mp4", ".avi"};
    static constexpr const char* kAudio[] = {".wav", ".mp3", ".ogg", ".m4a"};
    ChartFolderFiles files;
    const std::filesystem::path where = folder.empty() ? std::filesystem::path(".") : WideToPath(folder);
    std::error_code ec;
    std::filesystem::directory_iterator it(where, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path name = it->path().filename();
        // extension() keeps the dot and the case, so "a.PNG" gives ".PNG" and matches neither
        // list; a name without a dot gives an empty text, which matches nothing.
        const std::string extension = name.extension().string();
        const auto is = [&](const auto& list) {
            return std::find(std::begin(list), std::end(list), extension) != std::end(list);
        };
        if (is(kPictures)) {
            files.pictures.push_back(Utf8ToWide(name.string()));
        } else if (is(kAudio)) {
            files.audio.push_back(Utf8ToWide(name.string()));
        }
    }
    // Sorted by UTF-16 code unit, so "Zeta.png" comes before "alpha.png".
    std::sort(files.pictures.begin(), files.pictures.end());
    std::sort(files.audio.begin(), files.audio.end());
    return files;
}
