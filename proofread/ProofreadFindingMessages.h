#pragma once

#include "resource/StringIds.h"

#include <cstdint>

// The string id of a finding code's message; 0 for a code that has none.
constexpr uint32_t ProofreadFindingMessageId(int32_t code) {
    constexpr uint32_t kIds[] = {
        0,
        StringId::FindingWidth1Gen,
        StringId::FindingWidthAir,
        StringId::FindingWidthStar,
        StringId::FindingWidthAmazon,
        StringId::FindingWidthRelay,
        StringId::FindingWidthRivelka,
        StringId::FindingOverlapped,
        StringId::FindingBezier,
        StringId::FindingStraight,
        StringId::FindingIkasu,
        StringId::FindingAirSlideCrush,
        StringId::FindingAwesome,
        StringId::FindingNewerAwesome,
        StringId::FindingAirDown,
        StringId::FindingInvertedAir,
        StringId::FindingEndNoAir,
        StringId::FindingNeedsBegin,
        StringId::FindingDefectiveEx,
        StringId::FindingInvalidLong,
        StringId::FindingExTapEffect,
        StringId::FindingUnevenCrush,
    };
    return code >= 1 && code < static_cast<int32_t>(sizeof kIds / sizeof kIds[0])
               ? kIds[static_cast<uint32_t>(code)]
               : 0;
}

// What a finding whose code has no message shows, in every language (spelt as the program always has).
inline constexpr char16_t kUnregisteredFindingText[] = u"(Unregisterd)";
