#pragma once

#include "app/dialogs/CValueEventDialog.h"

// Asks for the value of a note speed change inserted at the edit cursor (speed ratio: -1024..1024 on the
// arrows; 0-9, "-" and "."; kept within -10000000..10000000).
class CDialogInsertNoteSpeedEvent : public CValueEventDialog {
public:
    CDialogInsertNoteSpeedEvent(IAppShell& shell, QWidget* parent);
};
