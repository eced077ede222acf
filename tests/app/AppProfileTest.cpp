/*
 * Tests the settings profile through a fresh in-memory store per test, so the store holds only
 * what the test wrote or what a save produced. LoadAppSettings fills an AppState, and optionally a
 * plugin list, from the store, and SaveAppSettings writes them back. WorkspacePlacement saves and
 * loads the window and pane places in a section of their own. The tests cover the defaults for an
 * empty profile, a full round trip, folder names kept as bytes when they are not UTF-8, clamping
 * of numbers out of range, values of the wrong type, how flags are read, and places out of bounds
 * being refused.
 */
#include "app/AppProfile.h"
#include "app/WorkspacePlacement.h"
#include "base/TextHelpers.h"

#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Fields start away from their defaults and the plugin list holds a stale entry, so the test
// proves that loading from an empty store overwrites them rather than leaving them as they were.
TEST(AppProfileTest, AnEmptyProfileGivesTheDefaults) {
    tov::MemorySettingsStore store;
    AppState state;
    state.PlaybackRate = 123;
    state.StoredSettings.MRUFiles = 3;
    std::vector<std::u16string> plugins{u"stale.dll"};
    LoadAppSettings(store, state, &plugins);

    const AppSettings& s = state.StoredSettings;
    EXPECT_EQ(state.PlaybackRate, 100);
    EXPECT_FALSE(state.LockToolbars);
    EXPECT_EQ(s.ConfVersion, 0);
    EXPECT_EQ(s.MRUFiles, 10);
    EXPECT_TRUE(s.ForceFixedJudgment);
    EXPECT_TRUE(s.EnableAntialias);
    EXPECT_TRUE(s.SmoothedBezierSlide);
    EXPECT_TRUE(s.PlayHighPerformance);
    EXPECT_TRUE(s.ConvertStraightAirSlide);
    EXPECT_FALSE(s.PrettyRvc);
    EXPECT_FALSE(s.GhostNote);
    EXPECT_FALSE(s.PlayHighResTimer);
    EXPECT_EQ(s.PlayVolumeBGM, 10);
    EXPECT_EQ(s.PlayVolumeNote, 10);
    EXPECT_EQ(s.PlayVolumeMet, 10);
    EXPECT_EQ(s.ConvertNextChart, 0);
    EXPECT_TRUE(s.DefaultNotesDesigner.empty());
    EXPECT_TRUE(state.LastProofreadItems.empty());
    EXPECT_TRUE(plugins.empty());
    // After a load the applied settings equal the stored ones, so a fresh start behaves as the
    // profile says.
    EXPECT_EQ(state.AppliedSettings, s);
}

// Every field is moved off its default, so any field the save or the load skipped would show up as
// a mismatch in the comparisons below.
TEST(AppProfileTest, EverySettingSurvivesASaveAndLoad) {
    AppState written;
    written.LockToolbars = true;
    written.PlaybackRate = 73;
    AppSettings& s = written.StoredSettings;
    s.MRUFiles = 4;
    s.PrettyRvc = true;
    s.EnableAntialias = false;
    s.SmoothedBezierSlide = false;
    s.ConvertStraightAirSlide = false;
    s.EnableDeprecatedObjects = true;
    s.PlayVolumeBGM = 3;
    s.PlayVolumeNote = 0;
    s.PlayVolumeMet = 7;
    s.PlayHighPerformance = false;
    s.PlayHighResTimer = true;
    s.GhostNote = true;
    s.ForceFixedJudgment = false;
    s.ConvertNextChart = 2;
    s.DefaultNotesDesigner = u"譜面 太郎";
    s.RivelkaAppDir = u"/opt/rivelka";
    written.LastProofreadItems = {1, 7, 18};
    written.LastProofreadTemplateIndex = -3;

    tov::MemorySettingsStore store;
    // Saving stamps ConfVersion 1 and writes each plugin name followed by a semicolon, so {a.so,
    // b.so} becomes "a.so;b.so;".
    SaveAppSettings(store, written, {u"a.so", u"b.so"});
    EXPECT_EQ(store.ReadInt(u"Settings", u"ConfVersion"), 1);
    EXPECT_EQ(store.ReadString(u"Settings", u"Plugins"), u"a.so;b.so;");

    AppState read;
    std::vector<std::u16string> plugins;
    LoadAppSettings(store, read, &plugins);
    // The written state still has ConfVersion 0 and only the stored copy carries the stamp, so the
    // expected value is raised to 1.
    AppSettings expected = s;
    expected.ConfVersion = 1;
    EXPECT_EQ(read.StoredSettings, expected);
    EXPECT_EQ(read.AppliedSettings, expected);
    EXPECT_TRUE(read.LockToolbars);
    EXPECT_EQ(read.PlaybackRate, 73);
    EXPECT_EQ(read.LastProofreadItems, (std::vector<uint8_t>{1, 7, 18}));
    EXPECT_EQ(read.LastProofreadTemplateIndex, -3);
    EXPECT_EQ(plugins, (std::vector<std::u16string>{u"a.so", u"b.so"}));
}

TEST(AppProfileTest, ASimulatorFolderWhoseNameIsNotUtf8IsKeptAsItsBytes) {
    // The INI file holds text as UTF-8 only: a name that is not UTF-8 goes in as bytes, others as text.
    const std::vector<std::pair<std::string, bool>> folders = {{"/opt/ゲーム", true},
                                                               {"/opt/r\xFF\xFE", false}};
    // Each name is made into wide text from its raw bytes, saved, checked in the form the store
    // holds it, then read back and compared byte for byte.
    for (const auto& [bytes, asText] : folders) {
        AppState written;
        written.StoredSettings.RivelkaAppDir = PathBytesToWide(bytes);
        tov::MemorySettingsStore store;
        SaveAppSettings(store, written, {});
        if (asText) {
            EXPECT_EQ(store.ReadString(u"Settings", u"RivelkaAppDir"), Utf8ToWide(bytes));
        } else {
            EXPECT_EQ(store.ReadBinary(u"Settings", u"RivelkaAppDir"),
                      std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        AppState read;
        // Loading is also called with no plugin list at all.
        LoadAppSettings(store, read, nullptr);
        EXPECT_EQ(WideToPathBytes(read.StoredSettings.RivelkaAppDir), bytes);
    }
}

// Each case writes one integer into an otherwise empty store. PlaybackRate is held to 50..150,
// MRUFiles to 1..16 and the volumes to 0..10. A ConvertNextChart outside 0..2 falls back to 0
// rather than being clamped: 3 gives 0, not 2.
TEST(AppProfileTest, ValuesThatWouldBreakTheProgramAreBroughtIntoRange) {
    struct Case {
        const char16_t* key;
        int32_t stored;
        int32_t expected;
    };
    const Case cases[] = {
        {u"PlaybackRate", 0, 50},
        {u"PlaybackRate", -40, 50},
        {u"PlaybackRate", 100000, 150},
        {u"PlaybackRate", 75, 75},
        {u"MRUFiles", 0, 1},
        {u"MRUFiles", -7, 1},
        {u"MRUFiles", 5000, 16},
        {u"MRUFiles", 16, 16},
        {u"PlayVolumeBGM", -1, 0},
        {u"PlayVolumeNote", 11, 10},
        {u"PlayVolumeMet", INT32_MIN, 0},
        {u"ConvertNextChart", 3, 0},
        {u"ConvertNextChart", -1, 0},
        {u"ConvertNextChart", 2, 2},
    };
    for (const Case& c : cases) {
        tov::MemorySettingsStore store;
        store.WriteInt(u"Settings", c.key, c.stored);
        AppState state;
        LoadAppSettings(store, state, nullptr);
        const std::u16string key = c.key;
        // Picks the loaded field for the case's key; any key not listed earlier falls through to
        // ConvertNextChart.
        const int32_t value = key == u"PlaybackRate"     ? state.PlaybackRate
                              : key == u"MRUFiles"       ? state.StoredSettings.MRUFiles
                              : key == u"PlayVolumeBGM"  ? state.StoredSettings.PlayVolumeBGM
                              : key == u"PlayVolumeNote" ? state.StoredSettings.PlayVolumeNote
                              : key == u"PlayVolumeMet"  ? state.StoredSettings.PlayVolumeMet
                                                         : state.StoredSettings.ConvertNextChart;
        // The key is narrowed char by char only for the failure message, which is enough for these
        // ASCII names.
        EXPECT_EQ(value, c.expected) << std::string(key.begin(), key.end()) << " = " << c.stored;
    }
}

// A value stored under the wrong type reads as the default, or as empty text, instead of failing
// the load. The proofread list is cut to kMaxProofreadItems, and the empty entries between
// semicolons are dropped from the plugin list.
TEST(AppProfileTest, ValuesOfTheWrongTypeAndOversizedListsAreHandled) {
    tov::MemorySettingsStore store;
    store.WriteString(u"Settings", u"PlaybackRate", u"fast"); // not a number: the default
    store.WriteBinary(u"Settings", u"MRUFiles", {1, 2, 3});   // not a number: the default
    store.WriteInt(u"Settings", u"DefaultNotesDesigner", 5);  // not a text: empty
    store.WriteBinary(u"Settings", u"LastProofreadItems", std::vector<uint8_t>(100000, 9));
    store.WriteString(u"Settings", u"Plugins", u";;a.so;;;b.so;c.so");
    AppState state;
    std::vector<std::u16string> plugins;
    LoadAppSettings(store, state, &plugins);
    EXPECT_EQ(state.PlaybackRate, 100);
    EXPECT_EQ(state.StoredSettings.MRUFiles, 10);
    EXPECT_TRUE(state.StoredSettings.DefaultNotesDesigner.empty());
    EXPECT_EQ(state.LastProofreadItems.size(), SettingsRange::kMaxProofreadItems);
    EXPECT_EQ(plugins, (std::vector<std::u16string>{u"a.so", u"b.so", u"c.so"}));
}

// Any nonzero integer counts as a set flag, negative ones included, and zero clears it.
TEST(AppProfileTest, FlagsReadAsSetWhenNotZero) {
    tov::MemorySettingsStore store;
    store.WriteInt(u"Settings", u"PrettyRvc", -5);
    store.WriteInt(u"Settings", u"EnableAntialias", 0);
    store.WriteInt(u"Settings", u"LockToolbars", 2);
    AppState state;
    LoadAppSettings(store, state, nullptr);
    EXPECT_TRUE(state.StoredSettings.PrettyRvc);
    EXPECT_FALSE(state.StoredSettings.EnableAntialias);
    EXPECT_TRUE(state.LockToolbars);
    // Saving writes flags as 0 or 1.
    SaveAppSettings(store, state, {});
    EXPECT_EQ(store.ReadInt(u"Settings", u"PrettyRvc"), 1);
    EXPECT_EQ(store.ReadInt(u"Settings", u"LockToolbars"), 1);
    // An empty plugin list saves as empty text, with no separator.
    EXPECT_EQ(store.ReadString(u"Settings", u"Plugins"), u"");
}

// The window's and the panes' places come back as they were saved, a pane closed at exit too.
TEST(AppProfileTest, TheWindowAndPanePlacesSurviveASaveAndLoad) {
    // The window is maximized, and pane 549 floats at negative coordinates, which must still come
    // back unchanged.
    WorkspacePlacement placement;
    placement.window = {40, 0, 1140, 900};
    placement.maximized = true;
    placement.panes[527] = {true, {}, 290};
    placement.panes[549] = {true, {-300, 20, -140, 330}, 0, true}; // where the program put it
    placement.panes[131] = {true, {700, 300, 1200, 500}, 170, false};
    tov::MemorySettingsStore store;
    placement.Save(store);
    // Pane 130 is asked for but was never saved, so it adds no pane and the result equals what was
    // saved.
    EXPECT_EQ(WorkspacePlacement::Load(store, {130, 131, 527, 549}), placement);
    // Panes not asked for are not read; an empty profile keeps nothing.
    EXPECT_TRUE(WorkspacePlacement::Load(store, {}).panes.empty());
    // A profile with nothing in it gives an empty window rectangle, not maximized, and no panes.
    const WorkspacePlacement none = WorkspacePlacement::Load(tov::MemorySettingsStore(), {130, 549});
    EXPECT_TRUE(WorkspacePlacement::IsEmpty(none.window));
    EXPECT_FALSE(none.maximized);
    EXPECT_TRUE(none.panes.empty());
}

// A profile is outside input: a rectangle with a number out of bounds or missing is not taken, nor is a
// docked size of none or beyond bounds.
TEST(AppProfileTest, PlacesOutOfBoundsAreNotTaken) {
    // Each case starts from a valid saved window and spoils one number in it; the whole window
    // rectangle is then dropped, not just that edge.
    const struct {
        const char* name;
        std::u16string key;
        int32_t value;
    } cases[] = {
        {"no width", u"WindowWidth", 0},
        {"a negative height", u"WindowHeight", -5},
        {"a huge width", u"WindowWidth", WorkspacePlacement::kMaxSize + 1},
        {"far left", u"WindowLeft", -WorkspacePlacement::kMaxCoordinate - 1},
        {"far down", u"WindowTop", INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tov::MemorySettingsStore store;
        WorkspacePlacement placement;
        placement.window = {10, 20, 310, 220};
        placement.Save(store);
        // The bad value overwrites the one the save just wrote under the same key.
        store.WriteInt(ProfileSection::Workspace, c.key, c.value);
        EXPECT_TRUE(WorkspacePlacement::IsEmpty(WorkspacePlacement::Load(store, {}).window));
    }
    tov::MemorySettingsStore store;
    // A window with only its left edge stored is incomplete and gives an empty rectangle.
    store.WriteInt(ProfileSection::Workspace, u"WindowLeft", 5); // the rest missing
    store.WriteInt(ProfileSection::Workspace, u"Pane527Docked", -40);
    // Pane 527 has a docked size below zero and pane 131 one above kMaxSize, so neither of them is
    // taken.
    store.WriteInt(ProfileSection::Workspace, u"Pane131Docked", WorkspacePlacement::kMaxSize + 1);
    // A float width without the rest of the float rectangle gives no pane, and the program-placed
    // flag alone does not create one either.
    store.WriteInt(ProfileSection::Workspace, u"Pane549FloatWidth", 100);   // no place, no height
    store.WriteInt(ProfileSection::Workspace, u"Pane549FloatByProgram", 1); // of no place
    const WorkspacePlacement read = WorkspacePlacement::Load(store, {131, 527, 549});
    EXPECT_TRUE(WorkspacePlacement::IsEmpty(read.window));
    EXPECT_TRUE(read.panes.empty());
}

} // namespace
