/*
 * Turns a classic message-box type word and a prompt id into the dark box's texts and layout.
 * SplitMessageBoxPrompt divides the prompt text, and BuildMessageBoxSpec reads the button set from
 * the low four bits, the icon from bits 4 to 7 and the default-button slot from bits 8 to 11.
 * CommonButtonIds then lists the common buttons of a spec as result ids. In both the split and the
 * spec, the save-changes prompt id takes precedence over the type bits.
 */
#include "MessageBoxSpec.h"

namespace {
// String ids of the captions of the framework's extra buttons and of the save question's buttons.
constexpr uint32_t kAbortText = 3;
// The save question's three answers use the last three ids as custom-button captions; the first
// two caption the Abort and Ignore buttons.
constexpr uint32_t kIgnoreText = 5;
constexpr uint32_t kSaveText = 343;
constexpr uint32_t kDontSaveText = 342;
constexpr uint32_t kCancelText = 2;
} // namespace

// With the split bit set, "Title\r\nLine one\nLine two" gives the instruction "Title" and the
// content "Line one\nLine two". Only the first line feed splits, and only a carriage return
// directly before it is removed.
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
    } else if (promptId == kSaveChangesPromptId) {
        texts.instruction = std::u16string(prompt);
    } else {
        texts.content = std::u16string(prompt);
    }
    return texts;
}

// Example: type 0x123 has button set 3 (Yes, No, Cancel), icon bits 0x20 (no icon) and slot 1, so
// the default is DialogResult::No.
MessageBoxSpec BuildMessageBoxSpec(uint32_t type, uint32_t promptId) {
    MessageBoxSpec spec;
    // The save question does not look at the type at all, so icon and default-slot bits have no
    // effect on it.
    if (promptId == kSaveChangesPromptId) {
        spec.commonButtons = 0;
        spec.customButtons = {{DialogResult::Yes, kSaveText},
                              {DialogResult::No, kDontSaveText},
                              {DialogResult::Cancel, kCancelText}};
        spec.icon = MessageBoxIcon::None;
        spec.defaultButton = 0;
        spec.canCancel = true;
        return spec;
    }

    const uint32_t buttons = type & 0xF;
    const uint32_t defaultSlot = (type >> 8) & 0xF; // 0, 1 or 2 for the first, second or third
    // A slot past 2 yields 0, meaning no default button. So does slot 2 for a two-button set,
    // whose third argument is 0.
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
        spec.commonButtons = CommonButton::Ok;
        spec.canCancel = true;
        break;
    case 1: // OK, Cancel
        spec.commonButtons = CommonButton::Ok | CommonButton::Cancel;
        spec.defaultButton = pick(DialogResult::Ok, DialogResult::Cancel, 0);
        spec.canCancel = true;
        break;
    case 2: // Abort, Retry, Ignore
        // Retry is the only common button here; Abort and Ignore come as custom buttons with their
        // own caption ids.
        spec.commonButtons = CommonButton::Retry;
        spec.customButtons = {{DialogResult::Abort, kAbortText}, {DialogResult::Ignore, kIgnoreText}};
        spec.defaultButton = pick(DialogResult::Retry, DialogResult::Abort, DialogResult::Ignore);
        spec.canCancel = false;
        break;
    case 3: // Yes, No, Cancel
        spec.commonButtons = CommonButton::Yes | CommonButton::No | CommonButton::Cancel;
        spec.defaultButton = pick(DialogResult::Yes, DialogResult::No, DialogResult::Cancel);
        spec.canCancel = true;
        break;
    case 4: // Yes, No
        spec.commonButtons = CommonButton::Yes | CommonButton::No;
        spec.defaultButton = pick(DialogResult::Yes, DialogResult::No, 0);
        spec.canCancel = false;
        break;
    case 5: // Retry, Cancel
        spec.commonButtons = CommonButton::Cancel | CommonButton::Retry;
        spec.defaultButton = pick(DialogResult::Retry, DialogResult::Cancel, 0);
        spec.canCancel = true;
        break;
    // Button values 6 to 15 fall back to a plain OK box, the same as value 0.
    default:
        spec.commonButtons = CommonButton::Ok;
        spec.canCancel = true;
        break;
    }

    switch (type & 0xF0) {
    case 0x10:
        spec.icon = MessageBoxIcon::Error;
        break;
    case 0x20:
        spec.icon = MessageBoxIcon::None;
        break;
    case 0x30:
        spec.icon = MessageBoxIcon::Warning;
        break;
    case 0x40:
        spec.icon = MessageBoxIcon::Information;
        break;
    // Icon bits 0 or 0x50 and above land here. Type 0x1 (OK, Cancel, no icon bits) gets Warning,
    // while type 0x4 (Yes, No) gets no icon.
    default:
        // The buttons shown decide: OK alone or OK and Cancel get the warning sign.
        spec.icon = (spec.commonButtons == CommonButton::Ok ||
                     spec.commonButtons == (CommonButton::Ok | CommonButton::Cancel))
                        ? MessageBoxIcon::Warning
                        : MessageBoxIcon::None;
        break;
    }
    return spec;
}

// The result follows the fixed table order, not the flag values. Cancel|Yes (0xA) gives {Yes,
// Cancel} = {6, 2}. Bits outside the six flags are ignored, and 0 gives an empty list.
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
