#pragma once

#include "sync/RivelkaSyncMessage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The simulator's game options as the sync dialog offers them: one row per option, in the byte order of
// an OptionChanged message. Each row is a label and a drop-down list of items.
struct RivelkaGameOption {
    int32_t comboId = 0;
    std::u16string_view label;
    bool shown = true; // the mirror row exists but is hidden
    std::vector<std::u16string> items;
};

using RivelkaGameOptionTable = std::array<RivelkaGameOption, RivelkaSyncMessage::kOptionCount>;

const RivelkaGameOptionTable& RivelkaGameOptions();
