/*
 * Writes the main window's and the panes' places to the profile's workspace section and reads them
 * back, checking each number that is read. A rectangle is stored as left, top, width and height,
 * under keys that begin with "Window" or with the pane's own prefix. Save writes a pane's floating
 * rectangle and docked size only when they are set. Load asks only for the pane ids it is given,
 * and keeps a pane only if the profile says it was placed, floated or docked.
 */
#include "app/WorkspacePlacement.h"

#include "app/AppProfile.h"
#include "base/NumberText.h"
#include "platform/SettingsStore.h"

#include <string>

namespace {

constexpr const char16_t* kSection = ProfileSection::Workspace;

// The pane id goes between "Pane" and the suffix, so each pane's keys are its own.
std::u16string PaneKey(int32_t id, std::u16string_view what) {
    return u"Pane" + FormatIntW(id) + std::u16string(what);
}

void WriteRect(tov::ISettingsStore& store, const std::u16string& prefix, const ScreenRect& rect) {
    store.WriteInt(kSection, prefix + u"Left", rect.left);
    store.WriteInt(kSection, prefix + u"Top", rect.top);
    // Width and height are stored instead of right and bottom; ReadRect adds them back onto left
    // and top.
    store.WriteInt(kSection, prefix + u"Width", rect.right - rect.left);
    store.WriteInt(kSection, prefix + u"Height", rect.bottom - rect.top);
}

// A rectangle whose every number is within bounds; an empty one otherwise.
ScreenRect ReadRect(const tov::ISettingsStore& store, const std::u16string& prefix) {
    const auto x = store.ReadInt(kSection, prefix + u"Left");
    const auto y = store.ReadInt(kSection, prefix + u"Top");
    const auto width = store.ReadInt(kSection, prefix + u"Width");
    const auto height = store.ReadInt(kSection, prefix + u"Height");
    const auto coordinate = [](int32_t v) {
        return v >= -WorkspacePlacement::kMaxCoordinate && v <= WorkspacePlacement::kMaxCoordinate;
    };
    const auto size = [](int32_t v) { return v > 0 && v <= WorkspacePlacement::kMaxSize; };
    // A missing key or any number out of range drops the whole rectangle. For example, a width of
    // 0, or of 70000 (above kMaxSize, 65536), gives an empty rectangle.
    if (!x || !y || !width || !height || !coordinate(*x) || !coordinate(*y) || !size(*width) ||
        !size(*height)) {
        return {};
    }
    return {*x, *y, *x + *width, *y + *height};
}

} // namespace

void WorkspacePlacement::Save(tov::ISettingsStore& store) const {
    // For an empty window rectangle nothing is written, not even the maximised flag.
    if (!IsEmpty(window)) {
        WriteRect(store, u"Window", window);
        store.WriteInt(kSection, u"WindowMaximized", maximized ? 1 : 0);
    }
    for (const auto& [id, pane] : panes) {
        store.WriteInt(kSection, PaneKey(id, u"Placed"), pane.placed ? 1 : 0);
        if (!IsEmpty(pane.floating)) {
            WriteRect(store, PaneKey(id, u"Float"), pane.floating);
            store.WriteInt(kSection, PaneKey(id, u"FloatByProgram"), pane.floatingByProgram ? 1 : 0);
        }
        if (pane.docked > 0) {
            store.WriteInt(kSection, PaneKey(id, u"Docked"), pane.docked);
        }
    }
}

WorkspacePlacement WorkspacePlacement::Load(const tov::ISettingsStore& store,
                                            const std::vector<int32_t>& paneIds) {
    WorkspacePlacement read;
    read.window = ReadRect(store, u"Window");
    // The maximised flag counts only when a valid window rectangle was read, which matches Save
    // writing the flag only in that case.
    read.maximized = !IsEmpty(read.window) && store.GetProfileInt(kSection, u"WindowMaximized", 0) != 0;
    for (int32_t id : paneIds) {
        Pane pane;
        pane.placed = store.GetProfileInt(kSection, PaneKey(id, u"Placed"), 0) != 0;
        pane.floating = ReadRect(store, PaneKey(id, u"Float"));
        pane.floatingByProgram =
            !IsEmpty(pane.floating) && store.GetProfileInt(kSection, PaneKey(id, u"FloatByProgram"), 0) != 0;
        const int32_t docked = store.GetProfileInt(kSection, PaneKey(id, u"Docked"), 0);
        // A docked size outside 1..kMaxSize reads as 0, meaning never docked.
        pane.docked = docked > 0 && docked <= kMaxSize ? docked : 0;
        // A pane with nothing kept stays out of the map. So a profile with no keys for a pane
        // leaves that pane out, just as if it had never been saved.
        if (pane.placed || !IsEmpty(pane.floating) || pane.docked > 0) {
            read.panes[id] = pane;
        }
    }
    return read;
}
