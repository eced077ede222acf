#include "view/CTovalundView.h"

#include "view/FloatingObjectMouseActionCommit.h"
#include "view/FloatingObjectMouseActionCurvedSlideHandle.h"
#include "view/TovalundViewMouseActionEraseEvent.h"
#include "view/TovalundViewMouseActionEraseNotes2.h"
#include "view/TovalundViewMouseActionInsertLongChild.h"
#include "view/TovalundViewMouseActionInsertLongChildSideView.h"
#include "view/TovalundViewMouseActionInsertNote.h"
#include "view/TovalundViewMouseActionMoveAirCrushInterval.h"
#include "view/TovalundViewMouseActionMoveEvent.h"
#include "view/TovalundViewMouseActionMoveNote.h"
#include "view/TovalundViewMouseActionMoveNoteSideView.h"
#include "view/TovalundViewMouseActionMoveSelection2.h"
#include "view/TovalundViewMouseActionNoteDblClk.h"
#include "view/TovalundViewMouseActionReferenceImageErase.h"
#include "view/TovalundViewMouseActionReferenceImageMove.h"
#include "view/TovalundViewMouseActionReferenceImageResize.h"
#include "view/TovalundViewMouseActionResizeNote.h"
#include "view/TovalundViewMouseActionResizeSelection2.h"
#include "view/TovalundViewMouseActionScrollVert.h"
#include "view/TovalundViewMouseActionSelect2.h"
#include "view/TovalundViewMouseActionSelectNote2.h"

// The order is the priority: the first gesture that accepts a button-down takes it. So a Shift+drag on
// an AIR-CRUSH body sets its interval before the pen could add a piece there, and placing a note (which
// refuses a body of the kind being placed) comes before adding a piece to that body. The floating
// objects' gestures come after the scroll bar, Ctrl+click and the selection's move (which leave floating
// objects alone) and before everything else, so that any other click commits them and does nothing else.
void CTovalundView::BuildMouseActions() {
    AddMouseAction(std::make_shared<TovalundViewMouseActionScrollVert>(), true);
    AddMouseAction(std::make_shared<TovalundViewMouseActionSelectNote2>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionMoveSelection2>());
    AddFloatingObjectCurvedSlideHandleAction(*this);
    AddFloatingObjectCommitAction(*this);
    AddMouseAction(std::make_shared<TovalundViewMouseActionNoteDblClk>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionMoveAirCrushInterval>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionInsertNote>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionInsertLongChild>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionResizeNote>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionMoveNote>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionInsertLongChildSideView>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionMoveNoteSideView>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionEraseEvent>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionReferenceImageErase>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionSelect2>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionEraseNotes2>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionResizeSelection2>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionMoveEvent>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionReferenceImageMove>());
    AddMouseAction(std::make_shared<TovalundViewMouseActionReferenceImageResize>());
}
