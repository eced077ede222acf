#pragma once

#include <array>
#include <cstdint>
#include <string>

// Command ids that name the current tool and note type.
namespace EditToolId {
enum : int32_t { Pen = 32790, RangeSelect = 32791, Eraser = 32792, AttributeEdit = 32837 };
}

// Settings values the chart core reads. The application loads and stores them; the stored copy is what
// the settings pages edit and is read at each use, the applied copy is taken once at start-up.
struct AppSettings {
    bool PrettyRvc = false;
    bool ConvertStraightAirSlide = true;
    bool ForceFixedJudgment = true;
    std::u16string DefaultNotesDesigner;
    bool GhostNote = false;
    bool EnableDeprecatedObjects = false;
    int32_t ConvertNextChart = 0; // 0 ask, 1 always convert, 2 never
    bool EnableAntialias = true;
};

// Visibility of each note kind (indexed by kind 1..11) and of events (index 13) in the view.
struct NoteKindFilter {
    static constexpr int kEventsIndex = 13;
    std::array<uint8_t, 14> visible{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

    bool KindVisible(int32_t kind) const {
        return kind >= 0 && kind < static_cast<int32_t>(visible.size()) &&
               visible[static_cast<size_t>(kind)] != 0;
    }
    bool EventsVisible() const { return visible[kEventsIndex] != 0; }
};

// The editor-wide state that views, panes, commands and playback read and write directly.
struct AppState {
    int32_t currentNoteType = 32793; // TAP
    int32_t currentTool = EditToolId::Pen;
    int32_t snapTick = 240;
    int32_t currentTimeline = 0;
    bool showControlPoints = true;
    bool slideJudgementArea = false;
    bool slideStartUnlinked = false;
    bool keepCursorAtBottom = false;
    bool toolbarLocked = false;
    int32_t playbackRate = 100; // percent, 50..150
    AppSettings storedSettings;
    AppSettings appliedSettings;
    NoteKindFilter noteKindFilter;
};

// The application's one editor-wide state.
AppState& GetAppState();
