#pragma once

#include "app/dialogs/CValueEventDialog.h"

// Asks for the value of a BPM change inserted at the edit cursor (BPM: 1..1000 on the arrows; 0-9 and ".";
// kept within 0..10000000).
class CDialogInsertBPMEvent : public CValueEventDialog {
public:
    CDialogInsertBPMEvent(IAppShell& shell, QWidget* parent);
};
