#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The buttons of the frame's tool bars as the user arranged them: for each tool bar (by id), its
// command ids in order, 0 for a separator; user tool bars (ids from kFirstUserToolbarId) also have a
// name. Toolkit-free, so that the arrangement and its profile text are tested without windows.
struct ToolbarLayout {
    struct Bar {
        std::u16string name; // user tool bars only
        std::vector<int32_t> commands;
        bool operator==(const Bar&) const = default;
    };

    static constexpr int32_t kFirstUserToolbarId = 59432;
    static constexpr int32_t kMaxUserToolbars = 20;
    static constexpr size_t kMaxButtons = 128;

    std::map<int32_t, Bar> bars;

    bool operator==(const ToolbarLayout&) const = default;

    // The layout the program starts with (the four tool bars).
    static ToolbarLayout Default();
    static bool IsUserToolbar(int32_t id) {
        return id >= kFirstUserToolbarId && id < kFirstUserToolbarId + kMaxUserToolbars;
    }
    // The bars in the order every list of them shows: Standard, Edit, Notes, Variable-speed playback,
    // then the user tool bars by id.
    std::vector<int32_t> DisplayOrder() const;
    // Whether a command may stand on a tool bar.
    static bool IsPlaceable(int32_t commandId);

    // Inserts a command before `index` (at the end when it is past the end); false for an unknown bar, a
    // command that cannot be placed or a full bar.
    bool Insert(int32_t barId, size_t index, int32_t commandId);
    bool Remove(int32_t barId, size_t index);
    // Moves a button within or between bars: `toIndex` counts in the target bar before the removal.
    bool Move(int32_t fromBar, size_t fromIndex, int32_t toBar, size_t toIndex);
    // A new empty user tool bar named `name`; its id, or 0 when all user ids are taken.
    int32_t AddUserToolbar(std::u16string name);
    bool RemoveUserToolbar(int32_t id);

    // The profile's text: one line per bar, "id=name|cmd,cmd,..." (name empty for the fixed bars).
    std::u16string Encode() const;
    // Reads the profile's text onto the default layout: fixed bars take their stored buttons, user bars
    // are added; unknown bars, commands that cannot be placed and malformed lines are left out. False
    // when nothing could be read (the default stays).
    bool Decode(std::u16string_view text);
};
