/*
 * Builds, edits and writes out the arrangement of tool-bar buttons kept in the `bars` map. Default
 * fills the four fixed bars. Insert, Remove and Move edit a bar's command list within the
 * kMaxButtons cap, and IsPlaceable decides which ids may be added. AddUserToolbar and
 * RemoveUserToolbar manage the user id range. Encode writes one "id=name|cmd,..." line per bar in
 * ascending id order. Decode reads such text onto a fresh Default layout and replaces *this only
 * when at least one line was accepted.
 */
#include "app/ToolbarLayout.h"

#include "base/NumberText.h"
#include "resource/CommandIds.h"
#include "resource/ControlIds.h"

#include <algorithm>

ToolbarLayout ToolbarLayout::Default() {
    ToolbarLayout layout;
    // Each 0 in these lists is a separator; the fixed bars get no name.
    layout.bars[ToolbarId::Standard].commands = {CommandId::FileNew,
                                                 CommandId::FileOpen,
                                                 CommandId::FileSave,
                                                 0,
                                                 CommandId::Export,
                                                 CommandId::ChartProperties,
                                                 CommandId::Proofread,
                                                 0,
                                                 CommandId::EditUndo,
                                                 CommandId::EditRedo,
                                                 0,
                                                 CommandId::EditCut,
                                                 CommandId::EditCopy,
                                                 CommandId::EditPaste,
                                                 0,
                                                 CommandId::PlayFromCursor,
                                                 0,
                                                 CommandId::Help};
    layout.bars[ToolbarId::Edit].commands = {CommandId::ToolPen,
                                             CommandId::ToolRangeSelect,
                                             CommandId::ToolEraser,
                                             CommandId::ToolAttributeEdit,
                                             0,
                                             CommandId::ZoomIn,
                                             CommandId::ZoomOut,
                                             0,
                                             CommandId::SnapCombo,
                                             CommandId::TimelineCombo};
    // The separator goes in before index i, so it sits after the entry at i-1: for i == 3 the list
    // becomes entries 0..2, 0, entry 3. Indices at or past the table's size never add one.
    std::vector<int32_t> notes;
    for (size_t i = 0; i < std::size(kNoteTypeCommands); ++i) {
        // Separators after FLICK, HOLD, the AIR directions, AIR-SLIDE and AIR-CRUSH.
        if (i == 3 || i == 6 || i == 12 || i == 15 || i == 17) {
            notes.push_back(0);
        }
        notes.push_back(kNoteTypeCommands[i]);
    }
    layout.bars[ToolbarId::Notes].commands = notes;
    layout.bars[ToolbarId::Playback].commands = {CommandId::PlayVariableRate, CommandId::PlaybackRateSlider};
    return layout;
}

// A fixed bar is listed only when the map holds it. User bars follow in ascending id because
// std::map iterates in key order. An id that is neither a fixed bar nor in the user range is never
// listed.
std::vector<int32_t> ToolbarLayout::DisplayOrder() const {
    std::vector<int32_t> order;
    for (int32_t id : {int32_t{ToolbarId::Standard}, int32_t{ToolbarId::Edit}, int32_t{ToolbarId::Notes},
                       int32_t{ToolbarId::Playback}}) {
        if (bars.count(id) != 0) {
            order.push_back(id);
        }
    }
    for (const auto& [id, bar] : bars) {
        if (IsUserToolbar(id)) {
            order.push_back(id);
        }
    }
    return order;
}

// The ids named in the switch are refused even when they appear in kAll. Any other id must be
// found in CommandId::kAll by a linear search, so an id unknown to the program is refused.
bool ToolbarLayout::IsPlaceable(int32_t commandId) {
    if (commandId == 0) {
        return true; // a separator
    }
    switch (commandId) {
    case CommandId::FileMruFirst:
    case CommandId::FileMruLast:
    case CommandId::LanguageFirst:
    case CommandId::LanguageLast:
    case CommandId::PluginFirst:
    case CommandId::PluginLast:
    case CommandId::ViewToolbars:
    case CommandId::SelectToCursor:
    case CommandId::SelectFromCursor:
    case CommandId::DeleteChildNotes:
    case CommandId::DeleteEvents:
        return false;
    default:
        return std::find(std::begin(CommandId::kAll), std::end(CommandId::kAll), commandId) !=
               std::end(CommandId::kAll);
    }
}

// The index is clamped, so on a bar of 3 buttons an index of 10 inserts at 3, the end. Duplicates
// are not checked: the same command may stand twice. A bar already holding kMaxButtons entries
// refuses, and nothing is changed on any false return.
bool ToolbarLayout::Insert(int32_t barId, size_t index, int32_t commandId) {
    const auto it = bars.find(barId);
    if (it == bars.end() || !IsPlaceable(commandId) || it->second.commands.size() >= kMaxButtons) {
        return false;
    }
    auto& commands = it->second.commands;
    commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(std::min(index, commands.size())),
                    commandId);
    return true;
}

// An out-of-range index returns false and leaves the bar as it was; a separator is removed like
// any button.
bool ToolbarLayout::Remove(int32_t barId, size_t index) {
    const auto it = bars.find(barId);
    if (it == bars.end() || index >= it->second.commands.size()) {
        return false;
    }
    it->second.commands.erase(it->second.commands.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

// The command is not checked with IsPlaceable, since it already stands on a bar. Both bars are
// checked before the erase, so a refused move loses nothing.
bool ToolbarLayout::Move(int32_t fromBar, size_t fromIndex, int32_t toBar, size_t toIndex) {
    const auto from = bars.find(fromBar);
    const auto to = bars.find(toBar);
    if (from == bars.end() || to == bars.end() || fromIndex >= from->second.commands.size()) {
        return false;
    }
    // Within one bar the count does not change, so only a move into another, full bar is refused.
    if (fromBar != toBar && to->second.commands.size() >= kMaxButtons) {
        return false;
    }
    const int32_t command = from->second.commands[fromIndex];
    from->second.commands.erase(from->second.commands.begin() + static_cast<std::ptrdiff_t>(fromIndex));
    // Erasing first shifts later slots left by one. For example, [A,B,C,D] moving 0 to 3 gives
    // [B,C,D], then toIndex becomes 2, giving [B,C,A,D]: A lands before D, which was at index 3
    // before the removal.
    if (fromBar == toBar && toIndex > fromIndex) {
        --toIndex;
    }
    auto& commands = to->second.commands;
    commands.insert(commands.begin() + static_cast<std::ptrdiff_t>(std::min(toIndex, commands.size())),
                    command);
    return true;
}

// Takes the lowest free id in the range, so ids freed by RemoveUserToolbar are reused. bars[id]
// creates the entry with an empty command list. The name is stored as given; Encode cleans it.
int32_t ToolbarLayout::AddUserToolbar(std::u16string name) {
    for (int32_t id = kFirstUserToolbarId; id < kFirstUserToolbarId + kMaxUserToolbars; ++id) {
        if (bars.count(id) == 0) {
            bars[id].name = std::move(name);
            return id;
        }
    }
    return 0;
}

// Fixed bars are outside the user range and can never be removed here; an absent user id gives
// false.
bool ToolbarLayout::RemoveUserToolbar(int32_t id) {
    return IsUserToolbar(id) && bars.erase(id) != 0;
}

// An empty bar still writes "id=name|" with nothing after the bar character. Replacing '|' and
// line ends keeps Decode's first-'|' split and line split aligned with what was written.
std::u16string ToolbarLayout::Encode() const {
    std::u16string text;
    for (const auto& [id, bar] : bars) {
        text += FormatIntW(id) + u"=";
        for (char16_t c : bar.name) {
            // The name ends at '|' and the line at a line feed: neither may stand in it.
            text.push_back(c == u'|' || c == u'\n' || c == u'\r' ? u' ' : c);
        }
        text += u"|";
        for (size_t i = 0; i < bar.commands.size(); ++i) {
            if (i != 0) {
                text += u",";
            }
            text += FormatIntW(bar.commands[i]);
        }
        text += u"\n";
    }
    return text;
}

// Parsing fills a separate copy of the default layout, so text that yields nothing leaves *this
// untouched. Bars absent from the text keep their default buttons.
bool ToolbarLayout::Decode(std::u16string_view text) {
    ToolbarLayout read = Default();
    bool any = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) {
            end = text.size();
        }
        const std::u16string_view line = text.substr(start, end - start);
        // Past the last line this makes start exceed or equal the size and ends the loop; a
        // trailing line feed adds no empty line.
        start = end + 1;
        const size_t equals = line.find(u'=');
        const size_t bar = line.find(u'|');
        int32_t id = 0;
        // The '=' must come before the first '|', and everything before '=' must parse as a whole
        // int32; otherwise the line is skipped.
        if (equals == std::u16string_view::npos || bar == std::u16string_view::npos || bar < equals ||
            !ParseInt32Exact(line.substr(0, equals), id)) {
            continue;
        }
        const bool user = IsUserToolbar(id);
        // Only ids already in the default layout (the four fixed bars) or ids in the user range
        // are accepted.
        if (!user && read.bars.count(id) == 0) {
            continue; // no such bar
        }
        Bar parsed;
        if (user) {
            // The name is cut to at most 64 UTF-16 units; text in a fixed bar's name field is
            // ignored.
            parsed.name = std::u16string(line.substr(equals + 1, std::min<size_t>(bar - equals - 1, 64)));
        }
        std::u16string_view list = line.substr(bar + 1);
        // Bad or unplaceable items are dropped one by one without rejecting the line. Reading
        // stops once kMaxButtons have been accepted, so longer lists are cut.
        while (!list.empty() && parsed.commands.size() < kMaxButtons) {
            const size_t comma = list.find(u',');
            const std::u16string_view item = list.substr(0, comma);
            int32_t command = 0;
            if (ParseInt32Exact(item, command) && IsPlaceable(command)) {
                parsed.commands.push_back(command);
            }
            if (comma == std::u16string_view::npos) {
                break;
            }
            list.remove_prefix(comma + 1);
        }
        // The line replaces the bar wholly; if an id appears twice, the later line wins.
        read.bars[id] = std::move(parsed);
        any = true;
    }
    if (!any) {
        return false;
    }
    *this = std::move(read);
    return true;
}
