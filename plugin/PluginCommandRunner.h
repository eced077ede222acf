#pragma once

#include "plugin/PluginRecord.h"

class CTovalundDoc;
class IAppShell;
class IPluginViewHost;

// Runs a plug-in's command against the document, as the view's plug-in command does: a new context
// for the document and the view, `Invoke`, the context released. Then the host puts right what the
// plug-in left behind: every undo group opened during the call and still open is committed (the
// user's later edits would collect in it otherwise), and the pieces of long notes and the event lists
// are put back in tick order. A command that throws is reported through `shell` (when there is one)
// and treated the same way. No update hint follows: the plug-in redraws with Refresh.
//
// False when the record has no command or the command threw.
bool RunPluginCommand(const PluginRecord& record, CTovalundDoc& doc, IPluginViewHost* view, IAppShell* shell);
