#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"

#include <cstdint>
#include <functional>
#include <string>

// Numeric ids of the proofreading rules (what the stored rule selection and the templates record).
namespace ProofreadFilterId {
enum : int32_t {
    NoteWidth1Gen = 1,
    NoteWidthAir = 2,
    NoteWidthStar = 3,
    NoteWidthAmazonPlus = 4,
    NoteWidthRivelka = 6,
    OverlappedTap = 7,
    BezierControl = 8,
    StraightSlide = 9,
    IkasuSlide = 10,
    AirSlideCrushNoActHold = 11,
    AwesomeExTap = 12,
    NewerAwesomeExTap = 13,
    AirDown = 14,
    InvertedAir = 15,
    LongEndNoAir = 16,
    DefectiveExLong = 18,
    InvalidLong = 19,
};
} // namespace ProofreadFilterId

// Finding codes; each selects one message (`ProofreadFindingMessageId`).
namespace ProofreadFindingCode {
enum : int32_t {
    NoteWidth1Gen = 1,
    NoteWidthAir = 2,
    NoteWidthStar = 3,
    NoteWidthAmazonPlus = 4,
    NoteWidthAmazonPlusRelay = 5,
    NoteWidthRivelka = 6,
    OverlappedTap = 7,
    BezierControl = 8,
    StraightSlide = 9,
    IkasuSlide = 10,
    AirSlideCrushNoActHold = 11,
    AwesomeExTap = 12,
    NewerAwesomeExTap = 13,
    AirDown = 14,
    InvertedAir = 15,
    LongEndNoAir = 16,
    NeedsBegin = 17, // has a message; no check produces it
    DefectiveExLong = 18,
    InvalidLong = 19,
    ExTapEffectReplaced = 20,
    UnevenAirCrushReplaced = 21,
};
} // namespace ProofreadFindingCode

// The text of a string-table id in the active interface language (empty when there is none).
using ProofreadTextLookup = std::function<std::u16string(uint32_t id)>;

// One proofreading rule: checks the chart it was made for and appends a finding for every note that
// breaks the rule. Rules never change the chart and never clear, sort or deduplicate the findings.
// Rule names come from the string table through `texts`; without it they are empty.
class ChuniChartProofreadFilter {
public:
    explicit ChuniChartProofreadFilter(ChuniChartPtr chart, ProofreadTextLookup texts = {});
    virtual ~ChuniChartProofreadFilter() = default;

    virtual std::u16string GetName() const;
    // True for the rules of the regulation list, false for the other settings.
    virtual bool IsRegulation() const;
    virtual int32_t GetId() const;
    virtual void Check(ProofreadFindingList& findings);

protected:
    // The text of a string-table id through the rule's lookup.
    std::u16string Text(uint32_t id) const;

    ChuniChartPtr chart_;

private:
    ProofreadTextLookup texts_;
};
