#pragma once

#include "resource/StringIds.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Button ids a message box ends with (the platform's values).
namespace DialogResult {
enum : int32_t { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7, Close = 8 };
}

// Flags of the common buttons of the dark message box.
namespace CommonButton {
enum : uint32_t { Ok = 0x1, Yes = 0x2, No = 0x4, Cancel = 0x8, Retry = 0x10, Close = 0x20 };
}

enum class MessageBoxIcon { None, Information, Error, Warning };

// The type bit that asks to split the text into main instruction and content.
constexpr uint32_t kMessageBoxSplitText = 0x80000000u;

struct MessageBoxTexts {
    std::u16string instruction;
    std::u16string content;
};

// How `DoMessageBox` divides a prompt: with the split bit at the first line feed (one carriage return
// before it dropped; no line feed leaves the content empty); the save question is all instruction;
// anything else all content.
MessageBoxTexts SplitMessageBoxPrompt(std::u16string_view prompt, uint32_t type, uint32_t promptId);

struct MessageBoxCustomButton {
    int32_t id = 0;
    uint32_t captionId = 0; // string-table id of the caption
};

// Buttons, icon, default button and cancellability of a box, from its classic type and prompt id.
struct MessageBoxStyle {
    uint32_t commonButtons = CommonButton::Ok;
    std::vector<MessageBoxCustomButton> customButtons;
    MessageBoxIcon icon = MessageBoxIcon::None;
    int32_t defaultButton = 0; // 0 = none
    bool canCancel = true;
};

MessageBoxStyle BuildMessageBoxStyle(uint32_t type, uint32_t promptId);

// The command ids of the common buttons in a set, in the order they are shown: OK, Yes, No, Cancel,
// Retry, Close.
std::vector<int32_t> CommonButtonIds(uint32_t commonButtons);

// String-table id of the caption of a common button: the captions follow one another from OK's, in the
// order of the button ids.
inline uint32_t CommonButtonCaptionId(int32_t buttonId) {
    return StringId::ButtonOk + static_cast<uint32_t>(buttonId - 1);
}
