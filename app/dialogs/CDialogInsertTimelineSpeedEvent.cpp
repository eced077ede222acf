/*
 * Builds the timeline speed dialog on the shared value form: the arrows step -1024..1024, "-" is
 * accepted, and the typed ratio is clamped to ±kMaxSpeedRatio.
 */
#include "app/dialogs/CDialogInsertTimelineSpeedEvent.h"

#include "editor/EditorServices.h"
#include "resource/StringIds.h"

CDialogInsertTimelineSpeedEvent::CDialogInsertTimelineSpeedEvent(IAppShell& shell, QWidget* parent)
    : CValueEventDialog(shell,
                        Form{StringId::DlgTimelineSpeedCaption, StringId::DlgSpeedRatioLabel, -1024, 1024,
                             true, -kMaxSpeedRatio, kMaxSpeedRatio},
                        parent) {
    setObjectName(QStringLiteral("CDialogInsertTimelineSpeedEvent"));
}
