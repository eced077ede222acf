#pragma once

#include "editor/AppState.h"
#include "platform/SettingsStore.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sections of the editor's profile.
namespace ProfileSection {
inline constexpr char16_t Settings[] = u"Settings";
inline constexpr char16_t DontShowAgain[] = u"DontShowMeThisDialogAgain";
inline constexpr char16_t RecentFiles[] = u"Recent File List";
inline constexpr char16_t Workspace[] = u"Workspace";
} // namespace ProfileSection

// Ranges that values read from the profile are kept in: outside them the program would misbehave
// (a playback rate of 0, a recent-file list of no or thousands of entries).
namespace SettingsRange {
inline constexpr int32_t kPlaybackRateMin = 50;
inline constexpr int32_t kPlaybackRateMax = 150;
inline constexpr int32_t kMRUFilesMin = 1;
inline constexpr int32_t kMRUFilesMax = 16;
inline constexpr int32_t kVolumeMin = 0;
inline constexpr int32_t kVolumeMax = 10;
inline constexpr size_t kMaxProofreadItems = 255;
} // namespace SettingsRange

// A file or folder name in the profile (wide text that keeps the name's bytes, `PathToWide`): text where
// the name is UTF-8, else its bytes as a binary value, since the profile holds text as UTF-8 only; read
// back either way as it was. A missing value reads as an empty name.
std::u16string ReadProfilePath(const tov::ISettingsStore& store, std::u16string_view section,
                               std::u16string_view key);
void WriteProfilePath(tov::ISettingsStore& store, std::u16string_view section, std::u16string_view key,
                      std::u16string_view path);

// Reads the "Settings" values into the editor-wide state: `LockToolbars` and `PlaybackRate` into the
// state itself, the rest into the stored copy, which is then copied into the applied copy. Missing values
// take their defaults; values outside their ranges are brought into them. `plugins` receives the enabled
// plug-in file names ("Plugins", split at ";", empty pieces skipped).
void LoadAppSettings(const tov::ISettingsStore& store, AppState& state, std::vector<std::u16string>* plugins);

// Writes every "Settings" value from the state and the stored copy ("ConfVersion" always as 1) and the
// enabled plug-ins, each followed by ";".
void SaveAppSettings(tov::ISettingsStore& store, const AppState& state,
                     const std::vector<std::u16string>& plugins);
