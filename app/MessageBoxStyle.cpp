/*
 * Maps a classic message-box type word and prompt id onto the dark box's style and texts.
 * Button-set, icon and default-slot bits are decoded separately, and the save-changes prompt takes
 * precedence over all of them. Custom buttons carry string-table caption ids from StringId.
 * CommonButtonIds expands the commonButtons flags of a built style into result ids in display
 * order.
 */
#include "app/MessageBoxStyle.h"
#include "resource/StringIds.h"

// Example with the split bit: "Save?\nMore\nText" gives the instruction "Save?" and the content
// "More\nText". A prompt starting with a line feed gives an empty instruction.
MessageBoxTexts SplitMessageBoxPrompt(std::u16string_view prompt, uint32_t type, uint32_t promptId) {
    MessageBoxTexts texts;
    if ((type & kMessageBoxSplitText) != 0) {
        const size_t lf = prompt.find(u'\n');
        std::u16string_view instruction = prompt.substr(0, lf);
        if (!instruction.empty() && instruction.back() == u'\r') {
            instruction.remove_suffix(1);
        }
        texts.instruction = std::u16string(instruction);
        if (lf != std::u16string_view::npos) {
            texts.content = std::u16string(prompt.substr(lf + 1));
        }
    } else if (promptId == StringId::SaveChangesPrompt) {
        texts.instruction = std::u16string(prompt);
    } else {
        texts.content = std::u16string(prompt);
    }
    return texts;
}

// Example: type 0x241 is button set 1 (OK, Cancel) with icon bits 0x40 (Information) and slot 2.
// Pick gets 0 as its third argument, so there is no default button.
MessageBoxStyle BuildMessageBoxStyle(uint32_t type, uint32_t promptId) {
    MessageBoxStyle style;
    // The save question uses three custom buttons whose results are Yes, No and Cancel, whatever
    // bits the type carries.
    if (promptId == StringId::SaveChangesPrompt) {
        style.commonButtons = 0;
        style.customButtons = {{DialogResult::Yes, StringId::ButtonSave},
                               {DialogResult::No, StringId::ButtonDontSave},
                               {DialogResult::Cancel, StringId::CancelAnswer}};
        style.icon = MessageBoxIcon::None;
        style.defaultButton = 0;
        style.canCancel = true;
        return style;
    }

    const uint32_t buttons = type & 0xF;
    const uint32_t defaultSlot = (type >> 8) & 0xF; // 0, 1 or 2 for the first, second or third
    // Pick turns the slot into a result id; any slot above 2 gives 0, which means no default.
    auto pick = [defaultSlot](int32_t first, int32_t second, int32_t third) {
        switch (defaultSlot) {
        case 0:
            return first;
        case 1:
            return second;
        case 2:
            return third;
        default:
            return 0;
        }
    };
    switch (buttons) {
    case 0: // OK
        style.commonButtons = CommonButton::Ok;
        style.canCancel = true;
        break;
    case 1: // OK, Cancel
        style.commonButtons = CommonButton::Ok | CommonButton::Cancel;
        style.defaultButton = pick(DialogResult::Ok, DialogResult::Cancel, 0);
        style.canCancel = true;
        break;
    case 2: // Abort, Retry, Ignore
        // Abort and Ignore are custom buttons beside the common Retry. Slot 0 picks Retry even
        // though Abort is listed first among the answers.
        style.commonButtons = CommonButton::Retry;
        style.customButtons = {{DialogResult::Abort, StringId::AbortAnswer},
                               {DialogResult::Ignore, StringId::IgnoreAnswer}};
        style.defaultButton = pick(DialogResult::Retry, DialogResult::Abort, DialogResult::Ignore);
        style.canCancel = false;
        break;
    case 3: // Yes, No, Cancel
        style.commonButtons = CommonButton::Yes | CommonButton::No | CommonButton::Cancel;
        style.defaultButton = pick(DialogResult::Yes, DialogResult::No, DialogResult::Cancel);
        style.canCancel = true;
        break;
    case 4: // Yes, No
        style.commonButtons = CommonButton::Yes | CommonButton::No;
        style.defaultButton = pick(DialogResult::Yes, DialogResult::No, 0);
        style.canCancel = false;
        break;
    case 5: // Retry, Cancel
        style.commonButtons = CommonButton::Cancel | CommonButton::Retry;
        style.defaultButton = pick(DialogResult::Retry, DialogResult::Cancel, 0);
        style.canCancel = true;
        break;
    // Unknown button values 6 to 15 give a plain OK box.
    default:
        style.commonButtons = CommonButton::Ok;
        style.canCancel = true;
        break;
    }

    switch (type & 0xF0) {
    case 0x10:
        style.icon = MessageBoxIcon::Error;
        break;
    case 0x20:
        style.icon = MessageBoxIcon::None;
        break;
    case 0x30:
        style.icon = MessageBoxIcon::Warning;
        break;
    case 0x40:
        style.icon = MessageBoxIcon::Information;
        break;
    // Without explicit icon bits, OK alone and OK with Cancel get Warning. Every other set, such
    // as Yes/No or Retry/Cancel, gets no icon.
    default:
        // The buttons shown decide: OK alone or OK and Cancel get the warning sign.
        style.icon = (style.commonButtons == CommonButton::Ok ||
                      style.commonButtons == (CommonButton::Ok | CommonButton::Cancel))
                         ? MessageBoxIcon::Warning
                         : MessageBoxIcon::None;
        break;
    }
    return style;
}

// Example: Retry|Cancel (0x18) gives {Cancel, Retry} = {2, 4}, so the Retry of set 5 is listed
// after Cancel.
std::vector<int32_t> CommonButtonIds(uint32_t commonButtons) {
    std::vector<int32_t> ids;
    const std::pair<uint32_t, int32_t> order[] = {
        {CommonButton::Ok, DialogResult::Ok},       {CommonButton::Yes, DialogResult::Yes},
        {CommonButton::No, DialogResult::No},       {CommonButton::Cancel, DialogResult::Cancel},
        {CommonButton::Retry, DialogResult::Retry}, {CommonButton::Close, DialogResult::Close},
    };
    for (const auto& [flag, id] : order) {
        if ((commonButtons & flag) != 0) {
            ids.push_back(id);
        }
    }
    return ids;
}
