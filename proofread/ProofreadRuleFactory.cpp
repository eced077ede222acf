/*
 * Maps a rule id to a newly allocated proofreading filter bound to a chart and a text lookup.
 * MakeProofreadRule switches on the ProofreadFilterId constants and forwards both arguments
 * through Make to the matching rule class's constructor. The caller owns the returned object. An
 * id with no case yields nullptr, so the result must be checked before Check is called on it.
 */
#include "proofread/ProofreadRuleFactory.h"

#include "proofread/ChuniChartProofreadFilterAirDown.h"
#include "proofread/ChuniChartProofreadFilterAirSlideCrushNoActHold.h"
#include "proofread/ChuniChartProofreadFilterAwesomeExTap.h"
#include "proofread/ChuniChartProofreadFilterBezierControl.h"
#include "proofread/ChuniChartProofreadFilterDefectiveExLong.h"
#include "proofread/ChuniChartProofreadFilterIkasuSlide.h"
#include "proofread/ChuniChartProofreadFilterInvalidLong.h"
#include "proofread/ChuniChartProofreadFilterInvertedAir.h"
#include "proofread/ChuniChartProofreadFilterLongEndNoAir.h"
#include "proofread/ChuniChartProofreadFilterNewerAwesomeExTap.h"
#include "proofread/ChuniChartProofreadFilterNoteWidth1Gen.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthAir.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthAmazonPlus.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthRivelka.h"
#include "proofread/ChuniChartProofreadFilterNoteWidthStar.h"
#include "proofread/ChuniChartProofreadFilterOverlappedTap.h"
#include "proofread/ChuniChartProofreadFilterStraightSlide.h"

namespace {

// Builds the concrete rule with make_unique and converts it to the base-class pointer. Every Rule
// passed here must be constructible from (chart, texts). Rule classes such as InvertedAir and
// StraightSlide get that constructor by inheriting the base one.
template <class Rule>
std::unique_ptr<ChuniChartProofreadFilter> Make(const ChuniChartPtr& chart,
                                                const ProofreadTextLookup& texts) {
    return std::make_unique<Rule>(chart, texts);
}

} // namespace

// The chart pointer is passed on as given, and a rule built with a null chart is still returned.
// Rules such as InvertedAir and StraightSlide then return from Check without adding findings.
std::unique_ptr<ChuniChartProofreadFilter> MakeProofreadRule(int32_t id, const ChuniChartPtr& chart,
                                                             const ProofreadTextLookup& texts) {
    // Each case constructs a different class. A new rule needs its header included above and its
    // own case here; otherwise its id falls to default.
    switch (id) {
    case ProofreadFilterId::NoteWidth1Gen:
        return Make<ChuniChartProofreadFilterNoteWidth1Gen>(chart, texts);
    case ProofreadFilterId::NoteWidthAir:
        return Make<ChuniChartProofreadFilterNoteWidthAir>(chart, texts);
    case ProofreadFilterId::NoteWidthStar:
        return Make<ChuniChartProofreadFilterNoteWidthStar>(chart, texts);
    case ProofreadFilterId::NoteWidthAmazonPlus:
        return Make<ChuniChartProofreadFilterNoteWidthAmazonPlus>(chart, texts);
    case ProofreadFilterId::NoteWidthRivelka:
        return Make<ChuniChartProofreadFilterNoteWidthRivelka>(chart, texts);
    case ProofreadFilterId::OverlappedTap:
        return Make<ChuniChartProofreadFilterOverlappedTap>(chart, texts);
    case ProofreadFilterId::BezierControl:
        return Make<ChuniChartProofreadFilterBezierControl>(chart, texts);
    case ProofreadFilterId::StraightSlide:
        return Make<ChuniChartProofreadFilterStraightSlide>(chart, texts);
    case ProofreadFilterId::IkasuSlide:
        return Make<ChuniChartProofreadFilterIkasuSlide>(chart, texts);
    case ProofreadFilterId::AirSlideCrushNoActHold:
        return Make<ChuniChartProofreadFilterAirSlideCrushNoActHold>(chart, texts);
    case ProofreadFilterId::AwesomeExTap:
        return Make<ChuniChartProofreadFilterAwesomeExTap>(chart, texts);
    case ProofreadFilterId::NewerAwesomeExTap:
        return Make<ChuniChartProofreadFilterNewerAwesomeExTap>(chart, texts);
    case ProofreadFilterId::AirDown:
        return Make<ChuniChartProofreadFilterAirDown>(chart, texts);
    case ProofreadFilterId::InvertedAir:
        return Make<ChuniChartProofreadFilterInvertedAir>(chart, texts);
    case ProofreadFilterId::LongEndNoAir:
        return Make<ChuniChartProofreadFilterLongEndNoAir>(chart, texts);
    case ProofreadFilterId::DefectiveExLong:
        return Make<ChuniChartProofreadFilterDefectiveExLong>(chart, texts);
    case ProofreadFilterId::InvalidLong:
        return Make<ChuniChartProofreadFilterInvalidLong>(chart, texts);
    // Any id without a case, including negative or out-of-range ones, returns nullptr rather than
    // a fallback rule.
    default:
        return nullptr;
    }
}
