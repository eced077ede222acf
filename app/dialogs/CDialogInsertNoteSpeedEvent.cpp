#include "app/dialogs/CDialogInsertNoteSpeedEvent.h"

#include "resource/StringIds.h"

CDialogInsertNoteSpeedEvent::CDialogInsertNoteSpeedEvent(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(shell,
                        Form{StringId::DlgNoteSpeedCaption, StringId::DlgSpeedRatioLabel, -1024, 1024, true,
                             -10000000.0f, 10000000.0f},
                        parent) {
    setObjectName(QStringLiteral("CDialogInsertNoteSpeedEvent"));
}
