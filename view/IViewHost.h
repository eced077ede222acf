#pragma once

#include <cstdint>
#include <functional>

// Keys whose state the chart view asks for, and the keys its key-down handling tells apart.
enum class ViewKey { Shift, Control, Alt, Tab, Up, Down, Escape, Other };

// What the chart view needs of the window system, given by the window that hosts it: repainting, the two
// timers, cursor shapes, mouse capture, the keyboard's state, the pointer's position and work posted to
// run later on the user-interface thread. Tests drive the view through a fake of it.
class IViewHost {
public:
    virtual ~IViewHost() = default;

    // Client size in physical pixels.
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    // Repaints the view when the window system next paints.
    virtual void Invalidate() = 0;
    // Repaints the view at once.
    virtual void UpdateNow() = 0;
    // Starts (or restarts) a periodic timer; its ticks come back through `CTovalundView::OnTimer`.
    virtual void SetTimer(uint32_t id, uint32_t milliseconds) = 0;
    virtual void KillTimer(uint32_t id) = 0;
    // Shows the cursor of that id (system cursors 32512..32672, the program's own otherwise).
    virtual void SetCursorShape(int32_t cursorId) = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    // Whether a key is held now.
    virtual bool IsKeyDown(ViewKey key) const = 0;
    // The pointer in client pixels; false when it cannot be read.
    virtual bool GetCursorPos(int32_t& x, int32_t& y) const = 0;
    // Runs the work later on the user-interface thread (dropped when the view is gone by then).
    virtual void Post(std::function<void()> work) = 0;
    // Asks to be told when the pointer leaves the view (`CTovalundView::OnMouseLeave`).
    virtual void TrackMouseLeave() {}
};
