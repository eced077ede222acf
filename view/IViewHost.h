#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Keys whose state the chart view asks for, and the keys its key-down handling tells apart.
enum class ViewKey { Shift, Control, Alt, Tab, Up, Down, Escape, Other };

// One item of a popup menu, as data: the host turns it into the toolkit's menu, and tests read it.
struct PopupMenuItem {
    enum class Kind { Command, Caption, Separator, Submenu };
    Kind kind = Kind::Command;
    // The command a chosen item answers with (Command items only).
    int32_t commandId = 0;
    std::u16string text;
    bool enabled = true;
    // A check mark, or the dot of the chosen item of a group when `radio`.
    bool checked = false;
    bool radio = false;
    std::vector<PopupMenuItem> children; // Submenu items only

    static PopupMenuItem Command(int32_t id, std::u16string text, bool checked = false, bool radio = false) {
        PopupMenuItem item;
        item.commandId = id;
        item.text = std::move(text);
        item.checked = checked;
        item.radio = radio;
        return item;
    }
    static PopupMenuItem Caption(std::u16string text) {
        PopupMenuItem item;
        item.kind = Kind::Caption;
        item.text = std::move(text);
        item.enabled = false;
        return item;
    }
    static PopupMenuItem Separator() {
        PopupMenuItem item;
        item.kind = Kind::Separator;
        return item;
    }
    static PopupMenuItem Submenu(std::u16string text, std::vector<PopupMenuItem> items) {
        PopupMenuItem item;
        item.kind = Kind::Submenu;
        item.text = std::move(text);
        item.children = std::move(items);
        return item;
    }
};

using PopupMenu = std::vector<PopupMenuItem>;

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
    // The system's warning sound.
    virtual void Beep() = 0;
    // Shows a popup menu at a client point (physical pixels) and waits for the choice: the chosen item's
    // command id, 0 when the menu was dismissed. The menu runs the toolkit's event loop meanwhile; the
    // host tells the view first that it loses the mouse (`CTovalundView::OnMouseLost`).
    virtual int32_t TrackPopupMenu(const PopupMenu& menu, int32_t x, int32_t y) = 0;
};
