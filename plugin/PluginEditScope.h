#pragma once

#include "editor/UndoActionBase.h"

#include <cstdint>

class CTovalundDoc;
class ChuniChart;
class ChuniNote;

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
    // The same for a change of the note `changed` alone: none when it is a note the host made for the
    // plug-in that has had no place since (`IsUnplacedNewNote`), or lies in the tree of one that holds
    // nothing else (`LiesInUnplacedNewTree`), for the change touches no chart.
    void OfferChangeOf(const UndoActionPtr& record, const ChuniNote& changed);
    // The same for a change of notes below `top`: none when the whole tree it lies in is what the host made
    // for the plug-in (`LiesInUnplacedNewTree`).
    void OfferChangeBelow(const UndoActionPtr& record, const ChuniNote& top);

private:
    CTovalundDoc& doc_;
    ChuniChart* chart_;
    uint64_t revision_;
};
