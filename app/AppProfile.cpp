/*
 * Reads and writes the editor's "Settings" profile section through a tov::ISettingsStore.
 * LoadAppSettings pulls each value into AppState with its default and range, and SaveAppSettings
 * writes the same keys back in the same encodings, so the two must change together. File and
 * folder names go through ReadProfilePath/WriteProfilePath, which pick between a text and a binary
 * value. The plug-in list is kept as one ";"-joined string.
 */
#include "app/AppProfile.h"

#include "base/TextHelpers.h"

#include <algorithm>

namespace {
// Every key this file reads or writes lives in the "Settings" section; this short alias keeps the
// calls below on one line.
constexpr const char16_t* S = ProfileSection::Settings;

// Booleans are stored as integers and any non-zero value reads as true, so a stored 2 or -1 loads
// as true and is written back as 1.
bool ReadBool(const tov::ISettingsStore& store, const char16_t* key, bool fallback) {
    return store.GetProfileInt(S, key, fallback ? 1 : 0) != 0;
}

// Clamps the stored integer, or the fallback when the key is absent, into [low, high]: with
// PlaybackRate's 50..150, a stored 0 loads as 50 and 200 as 150.
int32_t ReadClamped(const tov::ISettingsStore& store, const char16_t* key, int32_t fallback, int32_t low,
                    int32_t high) {
    return std::clamp(store.GetProfileInt(S, key, fallback), low, high);
}
} // namespace

std::u16string ReadProfilePath(const tov::ISettingsStore& store, std::u16string_view section,
                               std::u16string_view key) {
    // A text value is preferred; only when there is none is the binary form tried, and with
    // neither the empty byte vector yields an empty name.
    if (auto text = store.ReadString(section, key)) {
        return std::move(*text);
    }
    const std::vector<uint8_t> bytes = store.ReadBinary(section, key).value_or(std::vector<uint8_t>{});
    return PathBytesToWide(std::string(bytes.begin(), bytes.end()));
}

void WriteProfilePath(tov::ISettingsStore& store, std::u16string_view section, std::u16string_view key,
                      std::u16string_view path) {
    const std::string bytes = WideToPathBytes(path);
    // A round trip through UTF-8 decides the form: when decoding the path's bytes as UTF-8 gives
    // the path back, it is stored as text; otherwise the raw bytes are stored so that nothing is
    // lost.
    if (Utf8ToWide(bytes) == path) {
        store.WriteString(section, key, path);
    } else {
        store.WriteBinary(section, key, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
}

void LoadAppSettings(const tov::ISettingsStore& store, AppState& state,
                     std::vector<std::u16string>* plugins) {
    using namespace SettingsRange;
    const AppSettings defaults;
    AppSettings& s = state.StoredSettings;

    s.ConfVersion = store.GetProfileInt(S, u"ConfVersion", 0);
    state.LockToolbars = ReadBool(store, u"LockToolbars", false);
    // PlaybackRate sits on the state itself, not in StoredSettings, and its fallback is the
    // literal 100 rather than a field of AppSettings.
    state.PlaybackRate = ReadClamped(store, u"PlaybackRate", 100, kPlaybackRateMin, kPlaybackRateMax);
    s.MRUFiles = ReadClamped(store, u"MRUFiles", defaults.MRUFiles, kMRUFilesMin, kMRUFilesMax);
    s.PrettyRvc = ReadBool(store, u"PrettyRvc", defaults.PrettyRvc);
    s.EnableAntialias = ReadBool(store, u"EnableAntialias", defaults.EnableAntialias);
    s.SmoothedBezierSlide = ReadBool(store, u"SmoothedBezierSlide", defaults.SmoothedBezierSlide);
    s.GhostNote = ReadBool(store, u"GhostNote", defaults.GhostNote);
    s.ForceFixedJudgment = ReadBool(store, u"ForceFixedJudgment", defaults.ForceFixedJudgment);
    s.ConvertStraightAirSlide = ReadBool(store, u"ConvertStraightAirSlide", defaults.ConvertStraightAirSlide);
    s.EnableDeprecatedObjects = ReadBool(store, u"EnableDeprecatedObjects", defaults.EnableDeprecatedObjects);
    s.ConvertNextChart = store.GetProfileInt(S, u"ConvertNextChart", 0);
    // Only 0, 1 and 2 are accepted; for example a stored 5 or -1 becomes 0.
    if (s.ConvertNextChart < 0 || s.ConvertNextChart > 2) {
        s.ConvertNextChart = 0; // ask, as for a value never set
    }
    s.DefaultNotesDesigner = store.GetProfileString(S, u"DefaultNotesDesigner");
    s.RivelkaAppDir = ReadProfilePath(store, S, u"RivelkaAppDir");
    s.PlayVolumeBGM = ReadClamped(store, u"PlayVolumeBGM", defaults.PlayVolumeBGM, kVolumeMin, kVolumeMax);
    s.PlayVolumeNote = ReadClamped(store, u"PlayVolumeNote", defaults.PlayVolumeNote, kVolumeMin, kVolumeMax);
    s.PlayVolumeMet = ReadClamped(store, u"PlayVolumeMet", defaults.PlayVolumeMet, kVolumeMin, kVolumeMax);
    s.PlayHighPerformance = ReadBool(store, u"PlayHighPerformance", defaults.PlayHighPerformance);
    s.PlayHighResTimer = ReadBool(store, u"PlayHighResTimer", defaults.PlayHighResTimer);

    state.LastProofreadItems = store.ReadBinary(S, u"LastProofreadItems").value_or(std::vector<uint8_t>{});
    // The item buffer is cut to its first kMaxProofreadItems (255) bytes; shorter buffers are kept
    // whole.
    if (state.LastProofreadItems.size() > kMaxProofreadItems) {
        state.LastProofreadItems.resize(kMaxProofreadItems);
    }
    state.LastProofreadTemplateIndex = store.GetProfileInt(S, u"LastProofreadTemplateIndex", 0);

    if (plugins != nullptr) {
        plugins->clear();
        const std::u16string list = store.GetProfileString(S, u"Plugins");
        size_t start = 0;
        // Splits at ";" and drops empty pieces, so the trailing ";" that SaveAppSettings writes
        // adds no entry: "a.dll;b.dll;" gives "a.dll" at 0..5, "b.dll" at 6..11, then the empty
        // piece at 12 is skipped and start 13 ends the loop. An empty string gives no entries.
        while (start <= list.size()) {
            size_t end = list.find(u';', start);
            if (end == std::u16string::npos) {
                end = list.size();
            }
            if (end > start) {
                plugins->push_back(list.substr(start, end - start));
            }
            start = end + 1;
        }
    }

    // Must come last so that the applied copy holds every value read and clamped above.
    state.AppliedSettings = s;
}

void SaveAppSettings(tov::ISettingsStore& store, const AppState& state,
                     const std::vector<std::u16string>& plugins) {
    const AppSettings& s = state.StoredSettings;
    store.WriteInt(S, u"ConfVersion", 1);
    store.WriteInt(S, u"LockToolbars", state.LockToolbars ? 1 : 0);
    store.WriteInt(S, u"PlaybackRate", state.PlaybackRate);
    store.WriteInt(S, u"MRUFiles", s.MRUFiles);
    store.WriteInt(S, u"PrettyRvc", s.PrettyRvc ? 1 : 0);
    store.WriteInt(S, u"EnableAntialias", s.EnableAntialias ? 1 : 0);
    store.WriteInt(S, u"SmoothedBezierSlide", s.SmoothedBezierSlide ? 1 : 0);
    store.WriteInt(S, u"GhostNote", s.GhostNote ? 1 : 0);
    store.WriteInt(S, u"ForceFixedJudgment", s.ForceFixedJudgment ? 1 : 0);
    store.WriteInt(S, u"ConvertStraightAirSlide", s.ConvertStraightAirSlide ? 1 : 0);
    store.WriteInt(S, u"EnableDeprecatedObjects", s.EnableDeprecatedObjects ? 1 : 0);
    store.WriteInt(S, u"ConvertNextChart", s.ConvertNextChart);
    store.WriteString(S, u"DefaultNotesDesigner", s.DefaultNotesDesigner);
    WriteProfilePath(store, S, u"RivelkaAppDir", s.RivelkaAppDir);
    store.WriteInt(S, u"PlayVolumeBGM", s.PlayVolumeBGM);
    store.WriteInt(S, u"PlayVolumeNote", s.PlayVolumeNote);
    store.WriteInt(S, u"PlayVolumeMet", s.PlayVolumeMet);
    store.WriteInt(S, u"PlayHighPerformance", s.PlayHighPerformance ? 1 : 0);
    store.WriteInt(S, u"PlayHighResTimer", s.PlayHighResTimer ? 1 : 0);
    store.WriteBinary(S, u"LastProofreadItems", state.LastProofreadItems);
    store.WriteInt(S, u"LastProofreadTemplateIndex", state.LastProofreadTemplateIndex);
    std::u16string list;
    // Each name is followed by ";", including the last, which the loader's empty-piece skip
    // absorbs.
    for (const std::u16string& name : plugins) {
        list += name;
        list += u';';
    }
    store.WriteString(S, u"Plugins", list);
}
