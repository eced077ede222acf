#include "plugin/PluginCommandRunner.h"

#include "editor/CTovalundDoc.h"
#include "plugin/CTovalundPluginContextImpl.h"
#include "plugin/CTovalundPluginUndoBufferImpl.h"
#include "plugin/PluginLoader.h"

bool RunPluginCommand(const PluginRecord& record, CTovalundDoc& doc, IPluginViewHost* view,
                      IAppShell* shell) {
    if (!record.command) {
        return false;
    }
    // Whatever is open now (normally nothing) is the caller's; the rest is the plug-in's.
    const int32_t depthBefore = doc.undoBuffer->GroupDepth();

    CTovalundPluginContextImpl* context = CTovalundPluginContextImpl::Create(doc, view);
    std::u16string error;
    const bool ran = record.command.Invoke(context, error);
    context->DetachView();
    context->Release();

    if (!ran && shell != nullptr) {
        shell->DoMessageBox(FormatPluginCommandFailure(record, error), PluginErrorBoxType());
    }
    while (doc.undoBuffer->GroupDepth() > depthBefore) {
        if (CommitPluginUndoGroup(doc)) {
            break;
        }
    }
    // Events the plug-in added or moved outside a group, and pieces whose ticks it changed.
    doc.RestoreChartOrder();
    return ran;
}
