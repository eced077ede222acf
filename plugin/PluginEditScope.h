#pragma once

#include "editor/UndoActionBase.h"

#include <cstdint>

class CTovalundDoc;
class ChuniChart;

// One changing call of a plug-in: offers its undo records to the document's undo buffer, which keeps
// them only inside an open group. A call that changed the chart while no group was open leaves nothing
// to undo, so the document counts as modified until it is saved.
class PluginEditScope {
public:
    explicit PluginEditScope(CTovalundDoc& doc);
    ~PluginEditScope();
    PluginEditScope(const PluginEditScope&) = delete;
    PluginEditScope& operator=(const PluginEditScope&) = delete;

    void Offer(const UndoActionPtr& record);

private:
    CTovalundDoc& doc_;
    ChuniChart* chart_;
    uint64_t revision_;
};
