#pragma once

#include "chart/NoteCodes.h"
#include "resource/CommandIds.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The user's settings (the "Settings" values of the profile). Held twice in `AppState`: the stored copy
// that the settings pages edit and that is written at exit, and the applied copy taken once at start-up.
struct AppSettings {
    int32_t ConfVersion = 0;
    int32_t MRUFiles = 10;
    bool PrettyRvc = false;
    bool EnableAntialias = true;
    bool SmoothedBezierSlide = true;
    bool ConvertStraightAirSlide = true;
    bool EnableDeprecatedObjects = false;
    int32_t PlayVolumeBGM = 10;
    int32_t PlayVolumeNote = 10;
    int32_t PlayVolumeMet = 10;
    bool PlayHighPerformance = true;
    bool PlayHighResTimer = false;
    bool GhostNote = false;
    bool ForceFixedJudgment = true;
    int32_t ConvertNextChart = 0; // 0 ask, 1 always convert, 2 never
    std::u16string DefaultNotesDesigner;
    std::u16string RivelkaAppDir;

    bool operator==(const AppSettings&) const = default;
};

// Visibility of each note kind (indexed by kind 1..11) and of events (index 13) in the view; index 0
// stands for all kinds and 12 for none. A note of any other kind (a chart may hold a kind 0, 12 or up to
// 255 from a file or a plug-in) has no flag of its own: it is shown, and can be picked, while "all
// kinds" is.
struct NoteKindFilter {
    static constexpr int kEventsIndex = 13;
    static constexpr int kAllKindsIndex = 0;
    std::array<uint8_t, 14> visible{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    bool KindVisible(int32_t kind) const {
        const bool ownFlag = kind >= NoteKind::First && kind <= NoteKind::Last;
        return visible[static_cast<size_t>(ownFlag ? kind : kAllKindsIndex)] != 0;
    }
    bool EventsVisible() const { return visible[kEventsIndex] != 0; }
};

// The editor-wide state that views, panes, commands and playback read and write directly.
struct AppState {
    int32_t NoteType = 32793; // TAP
    int32_t Tool = CommandId::ToolPen;
    int32_t SnapTick = 240;
    int32_t TimelineIndex = 0;
    bool ShowControlPoints = true;
    bool ShowSlideJudgeArea = false;
    bool UnlinkSlideStart = false;
    bool Metronome = false; // read by the playback timer thread
    bool CursorAtBottom = false;
    bool LockToolbars = false;
    int32_t PlaybackRate = 100; // percent
    AppSettings StoredSettings;
    AppSettings AppliedSettings;
    ::NoteKindFilter NoteKindFilter;
    std::vector<uint8_t> LastProofreadItems;
    int32_t LastProofreadTemplateIndex = 0;
};

// The snaps offered by the snap box and stepped through by Shift+wheel, in ticks, largest first.
inline constexpr int32_t kSnapChoices[] = {480, 240, 160, 120, 80, 60, 40, 30, 20, 15, 10, 5, 4, 2, 1};

// The application's one editor-wide state.
AppState& GetAppState();
