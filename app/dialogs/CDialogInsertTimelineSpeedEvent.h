#pragma once

#include "app/dialogs/CValueEventDialog.h"

// Asks for the value of a timeline (scroll) speed change inserted at the edit cursor (speed ratio:
// -1024..1024 on the arrows; 0-9, "-" and "."; kept within -10000000..10000000).
class CDialogInsertTimelineSpeedEvent : public CValueEventDialog {
public:
    CDialogInsertTimelineSpeedEvent(IAppShell& shell, QWidget* parent);
};
