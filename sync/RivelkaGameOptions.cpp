/*
 * Builds, once, the table of the simulator's game options that the sync dialog shows. Each row
 * holds a control id, a label string id, whether the row is shown, and the texts of its drop-down
 * list. A row's position is the byte it fills in an OptionChanged message, and an item's index is
 * that byte's value.
 */
#include "sync/RivelkaGameOptions.h"

#include "base/TextHelpers.h"
#include "resource/StringIds.h"

namespace {

// Gives the decimal text of every whole number from first to last, both included. For example,
// Numbers(0, 16) gives the 17 items "0" to "16". It gives an empty list when first > last.
std::vector<std::u16string> Numbers(int32_t first, int32_t last) {
    std::vector<std::u16string> items;
    for (int32_t n = first; n <= last; ++n) {
        items.push_back(W(std::to_string(n)));
    }
    return items;
}

// Gives eleven items: "OFF" at index 0, then "1" to "10". The index of a level is therefore the
// level itself.
std::vector<std::u16string> OffAndLevels() {
    std::vector<std::u16string> items = {u"OFF"};
    for (const std::u16string& n : Numbers(1, 10)) {
        items.push_back(n);
    }
    return items;
}

// "1.00" to "15.00" in quarter steps, the whole numbers 16 to 19, then "SONIC".
std::vector<std::u16string> Speeds() {
    static constexpr const char* kQuarters[] = {"00", "25", "50", "75"};
    std::vector<std::u16string> items;
    // quarter runs from 4 to 60, which makes 57 items. For example, quarter 10 gives 10 / 4 = 2
    // and kQuarters[10 % 4] = "50", so the item is "2.50". With the four whole numbers and
    // "SONIC", the list has 62 items.
    for (int32_t quarter = 4; quarter <= 60; ++quarter) {
        items.push_back(W(std::to_string(quarter / 4) + "." + kQuarters[quarter % 4]));
    }
    for (int32_t n = 16; n <= 19; ++n) {
        items.push_back(W(std::to_string(n) + ".00"));
    }
    items.push_back(u"SONIC");
    return items;
}

RivelkaGameOptionTable MakeTable() {
    return {{
        {1106, StringId::DlgSyncSpeed, true, Speeds()},
        {1120, StringId::DlgSyncMirror, false, {u"OFF", u"ON"}},
        {1107, StringId::DlgSyncAutoPlay, true, {u"OFF", u"ON"}},
        {1108, StringId::DlgSyncGuideVolume, true, OffAndLevels()},
        {1109,
         StringId::DlgSyncTapSound,
         true,
         {u"Default", u"Clap", u"Rain", u"Woodblock", u"Bell", u"Kick & cymbal", u"Short clap", u"Taiko",
          u"Washing machine", u"Ogenki"}},
        {1110, StringId::DlgSyncTapVolume, true, OffAndLevels()},
        {1111, StringId::DlgSyncExTapVolume, true, OffAndLevels()},
        {1112, StringId::DlgSyncHoldSlideVolume, true, OffAndLevels()},
        {1113, StringId::DlgSyncAirVolume, true, OffAndLevels()},
        {1114, StringId::DlgSyncFlickVolume, true, OffAndLevels()},
        {1116, StringId::DlgSyncGuideLine, true, {u"OFF", u"2", u"4", u"8", u"16"}},
        {1115, StringId::DlgSyncFieldColour, true, {u"-5", u"-4", u"-3", u"-2", u"-1", u"0"}},
        {1117, StringId::DlgSyncFieldWall, true, Numbers(0, 16)},
        {1118,
         StringId::DlgSyncFieldInfo,
         true,
         {u"OFF", u"Combo", u"Score (+)", u"Score (-)", u"Border (S)", u"Border (S+)", u"Border (SS)",
          u"Border (SS+)", u"Border (SSS)", u"Border (SSS+)"}},
    }};
}

} // namespace

// A function-local static: it is built on the first call, that build is thread-safe since C++11,
// and every later call returns the same table.
const RivelkaGameOptionTable& RivelkaGameOptions() {
    static const RivelkaGameOptionTable table = MakeTable();
    return table;
}
