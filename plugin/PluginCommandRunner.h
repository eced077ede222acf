#pragma once

#include "plugin/PluginRecord.h"

class CTovalundDoc;
class IAppShell;
class IPluginViewHost;

// Runs a plug-in's command against the document, as the view's plug-in command does: a new context
// for the document and the view, `Invoke`, the context released. The document is held meanwhile
// (`TovalundDocumentBase::Hold`), so that the chart and the history the command was given stay the
// document's, also while the command waits in a nested event loop, and nothing starts playing them. Then the
// host puts right what the plug-in left behind: every undo group opened during the call and still open is
// committed (the user's later edits would collect in it otherwise), the pieces of long notes and the event
// lists are put back in tick order, and the trees the command touched are given the shape that saving and
// opening the chart give them (`BringNotesIntoFileShape`). Those last changes join the records of the
// last group the command closed, so that one undo takes them back with the command's own edits; no
// group is opened around the command (the plug-in sees the nesting as it left it). A command that throws
// is reported through `shell` (when there is one) and treated the same way. No update hint follows: the
// plug-in redraws with Refresh, and the view is redrawn once more when the trees had to change.
//
// False when the record has no command or the command threw.
bool RunPluginCommand(const PluginRecord& record, CTovalundDoc& doc, IPluginViewHost* view, IAppShell* shell);
