#pragma once

#include "chart/ChuniChart.h"
#include "chart/ProofreadFinding.h"
#include "proofread/ChuniChartProofreadFilter.h"

#include <memory>
#include <vector>

// Where the document's checks meet the proofreading rules: the gate that an export to the simulator's
// chart text must pass, and the rules the proofreading command offers.

// The gate rules: the note widths the simulator supports (only for charts in compatibility mode, EXVER
// below 1), long-note pieces in strict tick order, and overlapping ground notes. Appends one finding per
// offending note, in this order; an export is refused when any is found.
void RunExportGate(const ChuniChartPtr& chart, ProofreadFindingList& findings);

using ProofreadRuleList = std::vector<std::unique_ptr<ChuniChartProofreadFilter>>;

// The rules the proofreading command offers, in list order, each made on the chart. The command always
// runs the long-note order rule after the checked ones.
ProofreadRuleList MakeOfferedProofreadRules(const ChuniChartPtr& chart);

// The long-note order rule over every root note, from the root's tick.
void CheckLongNoteOrder(const ChuniChart& chart, ProofreadFindingList& findings);
