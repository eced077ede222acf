#pragma once

#include "proofread/ChuniChartProofreadFilter.h"
#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

// The rule templates of the proofreading dialog, one per target game version plus the custom entry, in
// the order the dialog lists them. A template switches rules on or off by rule id; the rules it does not
// name (16 and 18 among them) keep their state.
struct ProofreadRegulation {
    uint32_t nameId = 0;
    uint32_t switchedOn = 0;  // bit n: rule id n
    uint32_t switchedOff = 0; // bit n: rule id n

    static constexpr uint32_t Rules(std::initializer_list<int32_t> ids) {
        uint32_t bits = 0;
        for (int32_t id : ids) {
            bits |= uint32_t{1} << id;
        }
        return bits;
    }
    constexpr bool SwitchesOn(int32_t id) const { return id >= 0 && id < 32 && ((switchedOn >> id) & 1u); }
    constexpr bool SwitchesOff(int32_t id) const { return id >= 0 && id < 32 && ((switchedOff >> id) & 1u); }
};

inline constexpr std::array<ProofreadRegulation, 8> ProofreadRegulationTable = {{
    {StringId::ProofreadTemplateKirameki, ProofreadRegulation::Rules({7, 8, 9}),
     ProofreadRegulation::Rules({1, 2, 3, 4, 10, 11, 12, 13, 14, 15})},
    {StringId::ProofreadTemplateNew, ProofreadRegulation::Rules({4, 7, 8, 9}),
     ProofreadRegulation::Rules({1, 2, 3, 10, 11, 12, 13, 14, 15})},
    {StringId::ProofreadTemplateAmazonPlus, ProofreadRegulation::Rules({4, 7, 8, 9, 11, 13, 15}),
     ProofreadRegulation::Rules({1, 2, 3, 10, 12, 14})},
    {StringId::ProofreadTemplateStarPlus, ProofreadRegulation::Rules({3, 7, 8, 9, 11, 13, 15}),
     ProofreadRegulation::Rules({1, 2, 4, 10, 12, 14})},
    {StringId::ProofreadTemplateStar, ProofreadRegulation::Rules({3, 7, 8, 9, 10, 11, 12, 15}),
     ProofreadRegulation::Rules({1, 2, 4, 13, 14})},
    {StringId::ProofreadTemplateAir, ProofreadRegulation::Rules({2, 7, 8, 9, 10, 11, 12, 15}),
     ProofreadRegulation::Rules({1, 3, 4, 13, 14})},
    {StringId::ProofreadTemplateFirst, ProofreadRegulation::Rules({1, 7, 8, 9, 10, 11, 12, 14, 15}),
     ProofreadRegulation::Rules({2, 3, 4, 13})},
    {StringId::ProofreadTemplateCustom, 0, 0},
}};

// The custom entry: it switches nothing, and the dialog selects it when the user changes a check.
inline constexpr size_t kProofreadCustomRegulation = 7;

// Applies the template at `entry` to a selection of rules (`ruleIds[i]` is the id of the rule whose
// check is `selection[i]`). An entry outside the table changes nothing.
void ApplyProofreadRegulation(size_t entry, std::span<const int32_t> ruleIds, std::vector<bool>& selection);
