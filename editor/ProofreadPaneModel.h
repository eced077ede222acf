#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"
#include "proofread/ChuniChartProofreadFilter.h"
#include "proofread/ProofreadFindingMessages.h"
#include "resource/StringIds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CTovalundDoc;

// The findings pane's content without its widgets: the columns, one row of texts per finding of the
// bound document, and the note a row leads to.

struct ProofreadPaneColumn {
    uint32_t headingId = 0;
    bool rightAligned = false;
    int32_t width = 0; // logical pixels
};

inline constexpr std::array<ProofreadPaneColumn, 5> kProofreadPaneColumns = {{
    {StringId::ProofreadHeadingPosition, true, 60},
    {StringId::ProofreadHeadingKind, false, 80},
    {StringId::ProofreadHeadingX, true, 40},
    {StringId::ProofreadHeadingWidth, true, 40},
    {StringId::ProofreadHeadingMessage, false, 500},
}};

struct ProofreadPaneRow {
    static constexpr size_t kNoFinding = static_cast<size_t>(-1);

    std::u16string position; // "measure' offset", the measure counted from 1
    std::u16string kind;
    std::u16string x;
    std::u16string width;
    std::u16string message;
    // The finding the row shows; `kNoFinding` for the row that says there are none.
    size_t finding = kNoFinding;
};

// The label of a note's kind and long-note role ("SLIDE CRV", "A-HOLD END", "???" ...).
std::u16string ProofreadKindLabel(int32_t kind, int32_t longAttribute);
// The message of a finding code; "(Unregisterd)" for a code without one.
std::u16string ProofreadFindingMessage(int32_t code, const ProofreadTextLookup& texts);
// A tick as the position the pane shows: the 1-based measure, an apostrophe, a blank and the tick
// offset within the measure.
std::u16string MeasurePositionText(const ChuniChart& chart, int32_t tick);

// One row per finding whose object is a note, in list order; for an empty list the one row of string
// 393 in the message column.
std::vector<ProofreadPaneRow> BuildProofreadPaneRows(const ChuniChart& chart,
                                                     const ProofreadFindingList& findings,
                                                     const ProofreadTextLookup& texts);

// Whether the note is reachable from the chart's root list: a root of the chart, or held in the child list
// of a note that is.
bool IsNoteInChart(const ChuniChart& chart, const ChuniNote& note);

// The pane's binding to a document and its rows, rebuilt on demand; the rows are a snapshot that edits
// of the chart do not refresh.
class ProofreadPaneModel {
public:
    explicit ProofreadPaneModel(ProofreadTextLookup texts) : texts_(std::move(texts)) {}

    CTovalundDoc* BoundDocument() const { return bound_; }
    void Bind(CTovalundDoc* doc) { bound_ = doc; }
    // Rebuilds the rows from the bound document's findings; none without a bound document.
    void Rebuild();
    const std::vector<ProofreadPaneRow>& Rows() const { return rows_; }

    // The note a double click on `row` leads to: the row's finding in the bound document's current list,
    // when it is a note still in the document's chart. Empty for no row, the row of the empty list, no
    // bound document or a note deleted since the list was built.
    ChuniNotePtr NoteOfRow(int64_t row) const;

private:
    ProofreadTextLookup texts_;
    CTovalundDoc* bound_ = nullptr;
    std::vector<ProofreadPaneRow> rows_;
};
