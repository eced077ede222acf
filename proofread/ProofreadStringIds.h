#pragma once

#include <cstdint>

// String-table ids of every text proofreading shows: rule and template names, finding messages and the
// findings pane's title, headings and empty-list text. The texts themselves live in the string tables
// (the program's Japanese table and the language modules).
namespace ProofreadStringId {
enum : uint32_t {
    // The findings pane.
    PaneTitle = 130,
    HeadingPosition = 388,
    HeadingKind = 389,
    HeadingX = 390,
    HeadingWidth = 391,
    HeadingMessage = 392,
    NoProblemsFound = 393,

    // Rule names, by rule.
    NameNoteWidthRivelka = 412,
    NameNoteWidth1Gen = 413,
    NameOverlappedTap = 414,
    NameBezierControl = 415,
    NameStraightSlide = 416,
    NameIkasuSlide = 417,
    NameAirSlideCrushNoActHold = 418,
    NameAwesomeExTap = 419,
    NameNewerAwesomeExTap = 420,
    NameAirDown = 421,
    NameInvertedAir = 422,
    NameLongEndNoAir = 423,
    NameNoteWidthAir = 501,
    NameNoteWidthStar = 502,
    NameNoteWidthAmazonPlus = 503,
    NameDefectiveExLong = 522,

    // Rule templates, in combo order.
    TemplateKirameki = 564,
    TemplateNew = 406,
    TemplateAmazonPlus = 499,
    TemplateStarPlus = 500,
    TemplateStar = 407,
    TemplateAir = 408,
    TemplateFirst = 410,
    TemplateCustom = 411,

    // Finding messages, by finding code (see `ProofreadFindingMessageId`).
    MessageWidthRivelka = 394,  // code 6
    MessageWidth1Gen = 395,     // code 1
    MessageOverlapped = 396,    // code 7
    MessageBezier = 397,        // code 8
    MessageStraight = 398,      // code 9
    MessageIkasu = 399,         // code 10
    MessageAirSlideCrush = 400, // code 11
    MessageAwesome = 401,       // code 12
    MessageNewerAwesome = 402,  // code 13
    MessageAirDown = 403,       // code 14
    MessageInvertedAir = 404,   // code 15
    MessageEndNoAir = 405,      // code 16
    MessageNeedsBegin = 496,    // code 17
    MessageWidthAir = 504,      // code 2
    MessageWidthStar = 505,     // code 3
    MessageWidthAmazon = 506,   // code 4
    MessageWidthRelay = 507,    // code 5
    MessageDefectiveEx = 523,   // code 18
    MessageInvalidLong = 574,   // code 19
    MessageExTapEffect = 575,   // code 20
    MessageUnevenCrush = 576,   // code 21
};
} // namespace ProofreadStringId

// The string id of a finding code's message; 0 for a code that has none.
constexpr uint32_t ProofreadFindingMessageId(int32_t code) {
    constexpr uint32_t kIds[] = {
        0,
        ProofreadStringId::MessageWidth1Gen,
        ProofreadStringId::MessageWidthAir,
        ProofreadStringId::MessageWidthStar,
        ProofreadStringId::MessageWidthAmazon,
        ProofreadStringId::MessageWidthRelay,
        ProofreadStringId::MessageWidthRivelka,
        ProofreadStringId::MessageOverlapped,
        ProofreadStringId::MessageBezier,
        ProofreadStringId::MessageStraight,
        ProofreadStringId::MessageIkasu,
        ProofreadStringId::MessageAirSlideCrush,
        ProofreadStringId::MessageAwesome,
        ProofreadStringId::MessageNewerAwesome,
        ProofreadStringId::MessageAirDown,
        ProofreadStringId::MessageInvertedAir,
        ProofreadStringId::MessageEndNoAir,
        ProofreadStringId::MessageNeedsBegin,
        ProofreadStringId::MessageDefectiveEx,
        ProofreadStringId::MessageInvalidLong,
        ProofreadStringId::MessageExTapEffect,
        ProofreadStringId::MessageUnevenCrush,
    };
    return code >= 1 && code < static_cast<int32_t>(sizeof kIds / sizeof kIds[0])
               ? kIds[static_cast<uint32_t>(code)]
               : 0;
}

// What a finding whose code has no message shows, in every language (spelt as the program always has).
inline constexpr char16_t kUnregisteredFindingText[] = u"(Unregisterd)";
