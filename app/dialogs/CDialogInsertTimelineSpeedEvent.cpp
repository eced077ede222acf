#include "app/dialogs/CDialogInsertTimelineSpeedEvent.h"

#include "resource/StringIds.h"

CDialogInsertTimelineSpeedEvent::CDialogInsertTimelineSpeedEvent(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(shell,
                        Form{StringId::DlgTimelineSpeedCaption, StringId::DlgSpeedRatioLabel, -1024, 1024,
                             true, -10000000.0f, 10000000.0f},
                        parent) {
    setObjectName(QStringLiteral("CDialogInsertTimelineSpeedEvent"));
}
