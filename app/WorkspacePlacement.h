#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <map>
#include <vector>

namespace tov {
class ISettingsStore;
}

// Where the main window and the docking panes stood, and how large they were, when the program last
// closed: kept in the profile beside the docking layout (which pane docks where, kept by the toolkit),
// so that everything comes back as the user left it, also a pane that was closed at exit. What the
// profile holds is outside input: `Load` keeps every number within bounds, and whoever applies a
// rectangle fits it onto the screens. Toolkit-free.
struct WorkspacePlacement {
    struct Pane {
        bool placed = false;            // it has had its first size and place
        ScreenRect floating;            // its window when it last floated (empty: never)
        int32_t docked = 0;             // its size across its side when it was last docked (0: never)
        bool floatingByProgram = false; // the floating place was the program's, not moved by the user
        bool operator==(const Pane&) const = default;
    };

    // Coordinates and sizes beyond these are not taken from the profile.
    static constexpr int32_t kMaxCoordinate = 1 << 20;
    static constexpr int32_t kMaxSize = 1 << 16;

    static bool IsEmpty(const ScreenRect& r) { return r.right <= r.left || r.bottom <= r.top; }

    ScreenRect window; // the main window when it is not maximised (empty: none kept)
    bool maximized = false;
    std::map<int32_t, Pane> panes;

    bool operator==(const WorkspacePlacement&) const = default;

    void Save(tov::ISettingsStore& store) const;
    // What the profile holds for the window and for the panes named.
    static WorkspacePlacement Load(const tov::ISettingsStore& store, const std::vector<int32_t>& paneIds);
};
