#include "plugin/PluginCommandRunner.h"

#include "editor/CTovalundDoc.h"
#include "editor/NoteTreeFileShape.h"
#include "plugin/CTovalundPluginContextImpl.h"
#include "plugin/CTovalundPluginUndoBufferImpl.h"
#include "plugin/PluginLoader.h"
#include "plugin/PluginNoteTree.h"
#include "plugin/PluginViewHost.h"

namespace {

void Append(NoteChangeList& to, const NoteChangeList& from) {
    to.changed.insert(to.changed.end(), from.changed.begin(), from.changed.end());
    to.rootsInOrOut.insert(to.rootsInOrOut.end(), from.rootsInOrOut.begin(), from.rootsInOrOut.end());
}

// Puts the records of the host's work after the command (pieces put in order, trees brought into the
// file's shape) with the command's edits: into the group that is still open (the caller's), or into the
// steps on either side of the place where the command left the history (`UndoBuffer::JoinHere`): normally
// after the records of the last step it closed, so that one undo takes back both; also where the command
// undid or redid steps itself, or changed the chart outside a group. With no step on either side (an empty
// history) they are changes without a record, as the command's own were.
void Keep(CTovalundDoc& doc, const std::vector<UndoActionPtr>& records) {
    UndoBuffer& undo = *doc.undoBuffer;
    if (undo.IsGroupOpen()) {
        for (const UndoActionPtr& record : records) {
            undo.Register(record);
        }
    } else if (!undo.JoinHere(records)) {
        for (const UndoActionPtr& record : records) {
            undo.Register(record); // announced, not kept
        }
        undo.ForceModified();
    }
}

} // namespace

bool RunPluginCommand(const PluginRecord& record, CTovalundDoc& doc, IPluginViewHost* view,
                      IAppShell* shell) {
    if (!record.command) {
        return false;
    }
    // The chart and the history the command is given stay the document's until it returns, also while
    // it waits in a nested event loop: new, open and import refuse meanwhile, and so does playback.
    struct Hold {
        explicit Hold(CTovalundDoc& d) : doc(d) { doc.Hold(); }
        ~Hold() { doc.Unhold(); }
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        CTovalundDoc& doc;
    } hold(doc);
    UndoBuffer& undo = *doc.undoBuffer;
    // Whatever is open now (normally nothing) is the caller's; the rest is the plug-in's.
    const int32_t depthBefore = undo.GroupDepth();
    // The steps closed from here on are the command's.
    const uint32_t firstStep = undo.NextGroupId();
    // Every note the command's edits name (and the edits of the user's inside its groups).
    NoteChangeList touched;
    NoteChangeList* const outerWatch = undo.WatchChangedNotes(&touched);

    CTovalundPluginContextImpl* context = CTovalundPluginContextImpl::Create(doc, view);
    std::u16string error;
    const bool ran = record.command.Invoke(context, error);
    context->DetachView();
    context->Release();

    if (!ran && shell != nullptr) {
        shell->DoMessageBox(FormatPluginCommandFailure(record, error), PluginErrorBoxType());
    }
    undo.WatchChangedNotes(outerWatch);
    while (undo.GroupDepth() > depthBefore) {
        if (CommitPluginUndoGroup(doc)) {
            break;
        }
    }
    // Events the plug-in added or moved outside a group, and pieces whose ticks it changed.
    std::vector<UndoActionPtr> records;
    doc.RestoreChartOrder(&records);

    // The chart in memory is what saving and opening it give.
    const std::vector<UndoActionPtr> shape = BringNotesIntoFileShape(*doc.chart, touched);
    records.insert(records.end(), shape.begin(), shape.end());
    if (outerWatch != nullptr) {
        Append(*outerWatch, touched); // a command run from inside another's nested loop
    }
    if (!records.empty()) {
        Keep(doc, records);
        doc.RestoreChartOrder();
        // What the plug-in last showed with Refresh is not the chart any more.
        if (view != nullptr) {
            view->RedrawNow();
        }
    }
    // The command may have left trees that no file holds on the far side of its steps (it went on
    // editing, or undid them): the user's undo and redo of them bring the trees into shape.
    undo.ShapeStepsFrom(firstStep);
    ForgetNotesTold();
    return ran;
}
