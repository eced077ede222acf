/*
 * Sets up the BPM prompt as a value form with its caption and label, arrows over 1..1000, and
 * values kept within 0..kMaxBpmValue.
 */
#include "app/dialogs/CDialogInsertBPMEvent.h"

#include "editor/EditorServices.h"
#include "resource/StringIds.h"

CDialogInsertBPMEvent::CDialogInsertBPMEvent(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(
          shell, Form{StringId::DlgBpmCaption, StringId::DlgBpmLabel, 1, 1000, false, 0.0f, kMaxBpmValue},
          parent) {
    setObjectName(QStringLiteral("CDialogInsertBPMEvent"));
}
