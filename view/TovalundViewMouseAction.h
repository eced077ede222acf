#pragma once

#include "editor/ChartHitInfo.h"
#include "editor/MouseActionType.h"

#include <cstdint>

class CTovalundView;

// Modifier bits of a mouse message.
namespace MouseKeyFlags {
enum : uint32_t { Shift = 4, Control = 8 };
}

// A point of a mouse message in physical client pixels; gestures convert it to DIPs themselves.
struct ClientPoint {
    int32_t x = 0;
    int32_t y = 0;
};

// Base of every mouse gesture of the editing view. The view offers each button-down, in a fixed order,
// to one instance of each gesture; the first that accepts owns the mouse until button-up or a cancel.
// The defaults below are what a gesture that does not override an operation answers.
class TovalundViewMouseAction {
public:
    // Copy of the hit record of the button-down that started the gesture (keeps the hit object alive).
    ChartHitInfo hit;
    // The view that started the gesture, set when it accepts; not owned.
    CTovalundView* view = nullptr;
    // Set by a press that failed, so that no drag follows; the view clears it after every gesture.
    bool noDrag = false;

    TovalundViewMouseAction() = default;
    TovalundViewMouseAction(const TovalundViewMouseAction&) = delete;
    TovalundViewMouseAction& operator=(const TovalundViewMouseAction&) = delete;

    virtual int32_t GetActionType() const { return MouseActionType::None; }
    virtual ~TovalundViewMouseAction() = default;
    // Hover asks this gesture with the range-selection hit record instead of the ordinary one.
    virtual bool UsesRawHitInfo() const { return false; }
    // The gesture takes the auto-scroll timer's ticks; the view does not scroll then.
    virtual bool HandlesAutoScroll() const { return false; }
    // Start the 60 ms repeat timer with the gesture.
    virtual bool WantsRepeatTimer() const { return false; }
    // A double-click asks CanStartDoubleClick and PressDoubleClick instead of CanStart and Press.
    virtual bool HandlesDoubleClick() const { return false; }
    // Starting the gesture empties a non-empty selection.
    virtual bool ClearsSelectionOnStart() const { return true; }
    // The gesture's whole effect is a deletion at its button-up. When the view loses the mouse before the
    // button-up (a menu or a dialog took it), such a gesture is cancelled instead of finished.
    virtual bool DeletesOnly() const { return false; }
    // Drops per-gesture state at the end of every gesture.
    virtual void Reset() {}
    // Accept a button-down; also asked on every hover and during a drag.
    virtual bool CanStart(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/, uint32_t /*keyFlags*/) {
        return false;
    }
    virtual bool CanStartDoubleClick(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/,
                                     uint32_t /*keyFlags*/) {
        return false;
    }
    // First effect of the gesture; true asks for Release at button-up. The repeat timer calls it again.
    virtual bool Press(uint32_t /*keyFlags*/, ClientPoint /*point*/) { return false; }
    virtual void Release(uint32_t /*keyFlags*/, ClientPoint /*point*/) {}
    virtual bool PressDoubleClick(uint32_t /*keyFlags*/, ClientPoint /*point*/) { return false; }
    // True makes the gesture a drag: Drag follows every mouse move, EndDrag comes at button-up.
    virtual bool BeginDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) { return false; }
    virtual void Drag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {}
    virtual void EndDrag(uint32_t /*keyFlags*/, ClientPoint /*point*/) {}
    virtual void CancelDrag() {}
    // Called once at the very end of the button-down handling of an accepted gesture.
    virtual void AfterStart() {}
    // Cursor to show for a hit this gesture accepts; 0 means no opinion.
    virtual int32_t GetCursorId(CTovalundView& /*view*/, const ChartHitInfo& /*hit*/, uint32_t /*keyFlags*/) {
        return 0;
    }
};
