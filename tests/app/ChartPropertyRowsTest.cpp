// The chart-property grid's rows without a window: how header values are shown and read back, which rows
// are shown when, the designer's Ex mark, the files suggested from the chart's folder, and the
// recent-file count of the settings page.

#include "app/sheets/ChartPropertyRows.h"
#include "app/sheets/SettingsPageRules.h"
#include "base/TextHelpers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

namespace R = ChartPropertyRow;

// DifficultyText names the values 0 to 5, and any other value, such as 7 or -1, shows as empty
// text. DifficultyFromText accepts only an exact, case-sensitive name with no trimming.
TEST(ChartPropertyRows, DifficultiesShowAsNamesAndReadBackExactly) {
    const struct {
        int32_t value;
        const char16_t* text;
    } shown[] = {{0, u"BASIC"},       {1, u"ADVANCED"}, {2, u"EXPERT"}, {3, u"MASTER"},
                 {4, u"WORLD'S END"}, {5, u"ULTIMA"},   {7, u""},       {-1, u""}};
    for (const auto& c : shown) {
        EXPECT_EQ(DifficultyText(c.value), c.text) << c.value;
    }
    const struct {
        const char16_t* text;
        bool matches;
        int32_t value;
    } read[] = {{u"BASIC", true, 0},  {u"ULTIMA", true, 5},     {u"WORLD'S END", true, 4},
                {u"MASTER", true, 3}, {u"master", false, 9},    {u"WORLD'S END ", false, 9},
                {u"", false, 9},      {u"WORLDS END", false, 9}};
    for (const auto& c : read) {
        // Each read starts from 9, so a failed match is seen to leave the value untouched rather
        // than zero it.
        int32_t value = 9;
        EXPECT_EQ(DifficultyFromText(c.text, value), c.matches);
        EXPECT_EQ(value, c.value);
    }
    // The list puts ULTIMA (5) before WORLD'S END (4).
    const auto options = PropertySuggestionList(PropertySuggestions::Difficulties);
    ASSERT_EQ(options.size(), 6u);
    EXPECT_EQ(std::u16string(options[4]), u"ULTIMA");
    EXPECT_EQ(std::u16string(options[5]), u"WORLD'S END");
}

// A stored colour index outside the names is shown as the nearest end: anything below 0 shows as
// Auto and anything above 8 as Purple. Reading that name back writes its own position, so 12
// becomes Purple and then 8, and INT_MIN becomes Auto and then -1.
TEST(ChartPropertyRows, FieldColoursShowTheNearestNameAndReadBackItsPosition) {
    const struct {
        int32_t stored;
        const char16_t* text;
        int32_t written;
    } cases[] = {{-1, u"Auto", -1},  {0, u"White", 0}, {8, u"Purple", 8},       {-5, u"Auto", -1},
                 {12, u"Purple", 8}, {4, u"Lime", 4},  {INT_MAX, u"Purple", 8}, {INT_MIN, u"Auto", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(FieldColourText(c.stored), c.text);
        int32_t colour = c.stored;
        // The text read back is what FieldColourText showed, so every case has to match a name and
        // succeed.
        ASSERT_TRUE(FieldColourFromText(FieldColourText(c.stored), colour));
        EXPECT_EQ(colour, c.written);
    }
    int32_t colour = 3;
    // Colour names are case-sensitive: lowercase purple fails and leaves 3 in place.
    EXPECT_FALSE(FieldColourFromText(u"purple", colour));
    EXPECT_EQ(colour, 3);
}

// Difficulty 3 and field colour 6 are what the load test expects to show as MASTER and Teal.
// Authors, comment and formatVersion are set so the store test can show they are not written.
ChuniChartHeader FilledHeader() {
    ChuniChartHeader h;
    h.songId = u"S1";
    h.title = u"Title";
    h.sortName = u"TITLE";
    h.artist = u"Artist";
    h.genre = u"ORIGINAL";
    h.designer = u"Designer";
    h.difficulty = 3;
    h.weAttribute = u"嘘";
    h.playLevel = u"13+";
    h.chartConstant = 13.7;
    h.mainTimeline = 2;
    h.tutorial = true;
    h.clickSound = false;
    h.leadInMeasure = false;
    h.exLong = true;
    h.mainBpm = 181.5;
    h.musicFile = u"song.ogg";
    h.musicOffset = -0.125;
    h.previewStart = 30.25;
    h.previewEnd = 45.5;
    h.waitMusicEnd = true;
    h.jacketFile = u"jacket.png";
    h.backgroundFile = u"bg.mp4";
    h.backgroundScene = u"scene1";
    h.backgroundSync = false;
    h.fieldBackgroundFile = u"field.png";
    h.fieldScene = u"scene2";
    h.fieldColourIndex = 6;
    h.downloadUrl = u"https://example.org/c";
    h.copyright = u"Copyright (C) 2024 someone";
    h.licenseName = u"CC BY-NC-SA 4.0";
    h.licenseUrl = u"https://example.org/l";
    h.exVersion = 1;
    h.comment = u"line 1\r\nline 2\r\n";
    h.authors = u"not on the grid";
    h.formatVersion = 1;
    return h;
}

// Every row reads its field and writes it back unchanged; fields without a row are left alone.
TEST(ChartPropertyRows, EveryRowWritesBackWhatItRead) {
    const ChuniChartHeader original = FilledHeader();
    ChuniChartHeader header = original;
    // The values are indexed by row number, so values[R::X] is the row X's entry.
    const ChartPropertyValues values = LoadChartProperties(header);
    EXPECT_EQ(std::get<std::u16string>(values[R::Difficulty]), u"MASTER");
    EXPECT_EQ(std::get<std::u16string>(values[R::FieldColour]), u"Teal");
    EXPECT_EQ(std::get<double>(values[R::PreviewEnd]), 45.5);
    EXPECT_EQ(std::get<bool>(values[R::BackgroundSync]), false);
    EXPECT_EQ(std::get<int32_t>(values[R::MainTimeline]), 2);
    // Each value's type matches its row's kind.
    for (const ChartPropertyRowInfo& row : ChartPropertyRows()) {
        // A row number is cast to size_t because ChartPropertyRows gives rows as enum values.
        const ChartPropertyValue& value = values[static_cast<size_t>(row.row)];
        switch (row.kind) {
        case PropertyKind::Real:
            EXPECT_TRUE(std::holds_alternative<double>(value)) << row.row;
            break;
        case PropertyKind::Integer:
            EXPECT_TRUE(std::holds_alternative<int32_t>(value)) << row.row;
            break;
        case PropertyKind::YesNo:
            EXPECT_TRUE(std::holds_alternative<bool>(value)) << row.row;
            break;
        default:
            EXPECT_TRUE(std::holds_alternative<std::u16string>(value)) << row.row;
            break;
        }
    }
    // Storing into a fresh header shows which fields the rows write. Comment and authors keep
    // their text, and formatVersion stays at the fresh header's value, which the test expects to
    // be 0.
    header = ChuniChartHeader();
    header.comment = u"kept";
    header.authors = u"kept too";
    StoreChartProperties(values, header);
    ChuniChartHeader expected = original;
    expected.comment = u"kept";
    expected.authors = u"kept too";
    expected.formatVersion = 0;
    EXPECT_EQ(header, expected);
}

TEST(ChartPropertyRows, NamesThatMatchNoOptionLeaveTheirFieldsAlone) {
    ChuniChartHeader header = FilledHeader();
    header.difficulty = 7;
    header.fieldColourIndex = -5;
    // Difficulty 7 loads as empty text, which matches no name, so storing it back leaves 7 in the
    // header.
    ChartPropertyValues values = LoadChartProperties(header);
    EXPECT_EQ(std::get<std::u16string>(values[R::Difficulty]), u"");
    StoreChartProperties(values, header);
    EXPECT_EQ(header.difficulty, 7);
    EXPECT_EQ(header.fieldColourIndex, -1); // shown as Auto, written as Auto
    // Mauve matches no colour name, so the store leaves the 5 set just before it.
    values[R::FieldColour] = std::u16string(u"Mauve");
    header.fieldColourIndex = 5;
    StoreChartProperties(values, header);
    EXPECT_EQ(header.fieldColourIndex, 5);
    values[R::Difficulty] = std::u16string(u"WORLD'S END");
    StoreChartProperties(values, header);
    // A matching name does write its value: WORLD'S END is 4.
    EXPECT_EQ(header.difficulty, 4);
}

// The WE attribute row is shown only for the exact text WORLD'S END, and the chart constant row is
// shown in every other case. In these cases the ExLong row is shown for ex versions 0 and -3 and
// hidden for 1 and 2.
TEST(ChartPropertyRows, RowsComeAndGoWithTheDifficultyAndExver) {
    const struct {
        const char16_t* difficulty;
        int32_t exVersion;
        bool weAttribute, chartConstant, exLong;
    } cases[] = {
        {u"WORLD'S END", 1, true, false, false},
        {u"MASTER", 1, false, true, false},
        {u"", 1, false, true, false},
        {u"WORLD'S END ", 1, false, true, false},
        {u"ULTIMA", 0, false, true, true},
        {u"BASIC", -3, false, true, true},
        {u"BASIC", 2, false, true, false},
    };
    for (const auto& c : cases) {
        const ChartPropertyVisibility v = ChartPropertyVisibilityOf(c.difficulty, c.exVersion);
        EXPECT_EQ(v.weAttribute, c.weAttribute);
        EXPECT_EQ(v.chartConstant, c.chartConstant);
        EXPECT_EQ(v.exLong, c.exLong);
    }
}

// The mark 【Ex】 is added in front when exLong is set and the mark is missing, and removed when
// exLong is clear and the mark is present. The return value tells whether the designer text
// changed.
TEST(ChartPropertyRows, TheExMarkComesAndGoesWithTheMerge) {
    const struct {
        const char16_t* designer;
        bool exLong;
        bool changed;
        const char16_t* after;
    } cases[] = {
        {u"abc", true, true, u"【Ex】abc"},
        {u"【Ex】abc", false, true, u"abc"},
        {u"【Ex】abc", true, false, u"【Ex】abc"},
        {u"abc", false, false, u"abc"},
        {u"", true, true, u"【Ex】"},
        {u"【Ex", true, true, u"【Ex】【Ex"},
    };
    for (const auto& c : cases) {
        std::u16string designer = c.designer;
        EXPECT_EQ(ApplyExDesignerPrefix(designer, c.exLong), c.changed);
        EXPECT_EQ(designer, c.after);
    }
}

// Suggestions come from the chart's folder by their exact extension; folders count too.
TEST(ChartPropertyRows, TheChartFolderSuggestsPicturesAndMusic) {
    TempDir dir;
    for (const char* name :
         {"cover.PNG", "jacket.png", "b.jpeg", "a.bmp", "movie.avi", "song.wav", "song.mp3", "x.m4a", "y.ogg",
          "readme.txt", ".png", "chart.tvxc", "song.WAV", "z.gif"}) {
        dir.Write(name, "x");
    }
    // A folder with a video extension is listed among the pictures like a file.
    std::filesystem::create_directory(dir / "clips.mp4");
    const ChartFolderFiles files = ScanChartFolder(Utf8ToWide(dir.path().string()));
    // Pictures take still images and videos alike. Both lists come back sorted by name whatever
    // order the files were written in.
    EXPECT_EQ(files.pictures, (std::vector<std::u16string>{u"a.bmp", u"b.jpeg", u"clips.mp4", u"jacket.png",
                                                           u"movie.avi", u"z.gif"}));
    EXPECT_EQ(files.audio, (std::vector<std::u16string>{u"song.mp3", u"song.wav", u"x.m4a", u"y.ogg"}));

    // A chart never saved has no folder: the suggestions come from the current folder.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const ChartFolderFiles current = ScanChartFolder(u"");
    // The working folder is put back before any expectation runs, so later tests do not start in
    // the temporary folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(current.pictures, files.pictures);

    // A folder that does not exist gives empty lists instead of an error.
    const ChartFolderFiles missing = ScanChartFolder(Utf8ToWide((dir / "gone").string()));
    EXPECT_TRUE(missing.pictures.empty());
    EXPECT_TRUE(missing.audio.empty());
}

// Empty, zero or non-numeric text stores 1, and trailing characters as in 4x reject the whole
// text. Surrounding spaces and leading zeros are accepted. Anything above 16 stores 16, including
// a value too large for an int and, in these cases, negative numbers.
TEST(SettingsPageRules, TheRecentFileCountIsBroughtIntoItsRange) {
    const struct {
        const char16_t* text;
        int32_t stored;
    } cases[] = {{u"0", 1},   {u"", 1},    {u"1", 1},           {u"2", 2},           {u"15", 15}, {u"16", 16},
                 {u"17", 16}, {u"40", 16}, {u"-3", 16},         {u"-1", 16},         {u"abc", 1}, {u"4x", 1},
                 {u" 7 ", 7}, {u"007", 7}, {u"2147483647", 16}, {u"99999999999", 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(MruFilesFromText(c.text), c.stored);
    }
    const struct {
        int32_t stored;
        int32_t shown;
    } shown[] = {{10, 10}, {0, 1}, {-5, 1}, {16, 16}, {40, 16}};
    // MruFilesShown brings a stored count into 1 to 16 for display, so 0 and -5 show as 1 and 40
    // shows as 16.
    for (const auto& c : shown) {
        EXPECT_EQ(MruFilesShown(c.stored), c.shown);
    }
}

} // namespace
