#pragma once

#include "sync/RivelkaSyncMessage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The simulator's game options as the sync dialog offers them: one row per option, in the byte order of
// an OptionChanged message. Each row is a label (a string id: the texts are the language's) and a
// drop-down list of items (the simulator's own words, the same in every language).
struct RivelkaGameOption {
    int32_t comboId = 0;
    uint32_t labelId = 0;
    bool shown = true; // the mirror row exists but is hidden
    std::vector<std::u16string> items;
};

using RivelkaGameOptionTable = std::array<RivelkaGameOption, RivelkaSyncMessage::kOptionCount>;

const RivelkaGameOptionTable& RivelkaGameOptions();
