#pragma once

#include "ChuniChart.h"
#include "FloatingObjectBase.h"
#include "ProofreadFinding.h"
#include "WaveformData.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UndoBuffer;
class UndoActionBase;

// Update hints the document sends to its views.
constexpr int32_t UPDATE_HINT_CHART_EDITING = 0x7001;
constexpr int32_t UPDATE_HINT_CHART_CHANGED = 0x7002;
constexpr int32_t UPDATE_HINT_CLEAR_SELECTION = 0x7005;

// The editor's one document: the chart being edited, its undo history, the decoded music, the
// proofreading findings and the floating objects drawn over the chart.
class CTovalundDoc {
public:
    CTovalundDoc();
    virtual ~CTovalundDoc();
    CTovalundDoc(const CTovalundDoc&) = delete;
    CTovalundDoc& operator=(const CTovalundDoc&) = delete;

    ChuniChartPtr chart;
    std::unique_ptr<UndoBuffer> undoBuffer;
    std::u16string exportPath;
    bool exportAskAgain = true;
    WaveformData waveform;
    ProofreadFindingList findings;
    std::vector<FloatingObjectPtr> floatingObjects;
    std::map<int32_t, std::shared_ptr<UndoActionBase>> notePropertyUndo;
    std::map<int32_t, std::shared_ptr<UndoActionBase>> bpmPropertyUndo;
    std::map<int32_t, std::shared_ptr<UndoActionBase>> timelinePropertyUndo;
    std::map<int32_t, std::shared_ptr<UndoActionBase>> speedPropertyUndo;
};
