/*
 * Builds the note speed dialog on the shared value form: the arrows step -1024..1024, "-" is
 * accepted, and the typed ratio is clamped to ±kMaxSpeedRatio.
 */
#include "app/dialogs/CDialogInsertNoteSpeedEvent.h"

#include "editor/EditorServices.h"
#include "resource/StringIds.h"

CDialogInsertNoteSpeedEvent::CDialogInsertNoteSpeedEvent(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(shell,
                        Form{StringId::DlgNoteSpeedCaption, StringId::DlgSpeedRatioLabel, -1024, 1024, true,
                             -kMaxSpeedRatio, kMaxSpeedRatio},
                        parent) {
    setObjectName(QStringLiteral("CDialogInsertNoteSpeedEvent"));
}
