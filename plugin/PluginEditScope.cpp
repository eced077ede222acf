#include "plugin/PluginEditScope.h"

#include "editor/CTovalundDoc.h"
#include "plugin/PluginNoteTree.h"

PluginEditScope::PluginEditScope(CTovalundDoc& doc)
    : doc_(doc), chart_(doc.chart.get()), revision_(chart_ != nullptr ? chart_->EditRevision() : 0) {}

PluginEditScope::~PluginEditScope() {
    // Every offered record counts as a change of the chart, kept or not.
    if (chart_ == nullptr || chart_->EditRevision() == revision_ || !doc_.undoBuffer) {
        return;
    }
    KeepKeptOutAnswers(doc_, revision_);
    if (!doc_.undoBuffer->IsGroupOpen()) {
        doc_.undoBuffer->ForceModified();
    }
}

void PluginEditScope::Offer(const UndoActionPtr& record) {
    if (doc_.undoBuffer) {
        doc_.undoBuffer->AddAction(record);
    }
}

void PluginEditScope::OfferChangeOf(const UndoActionPtr& record, const ChuniNote& changed) {
    // A note the host made changes no chart by itself, whatever hangs below it.
    if (!IsUnplacedNewNote(changed) && !LiesInUnplacedNewTree(changed)) {
        Offer(record);
    }
}

void PluginEditScope::OfferChangeBelow(const UndoActionPtr& record, const ChuniNote& top) {
    if (!LiesInUnplacedNewTree(top)) {
        Offer(record);
    }
}
