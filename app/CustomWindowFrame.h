#pragma once

#include "app/CTovalundCustomWndFrame.h"

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTimer>

class CaptionBar;
class QImage;
class QMenu;
class QMouseEvent;
class QWidget;

// Gives a top-level window the program's own caption: the window becomes frameless, a `CaptionBar`
// strip is laid across its top, and its borders (the sides and the bottom, kept clear through the
// window's contents margins) size it. Layout, hit testing, the style flags, the fades and the
// press/hover/release machine are the toolkit-free `CTovalundCustomWndFrame`; this class feeds it the
// window's DPI, metrics, size, flags and mouse events and carries out what it answers: a press on the
// caption or an edge becomes `startSystemMove`/`startSystemResize`, done by hand where the window
// system refuses (no window manager, or Qt's offscreen platform); a click on the icon opens the
// program's own system menu; a completed click on a button minimizes, maximizes or restores, closes or
// asks for context help; Alt+Space opens the system menu and Alt+F4 closes. The frame is a child of its
// window and goes with it.
//
// The window's Qt flags stand for its style: WindowSystemMenuHint gives the buttons and the system menu,
// WindowMinimizeButtonHint and WindowMaximizeButtonHint the boxes, WindowContextHelpButtonHint the help
// button; without WindowCloseButtonHint the close button is drawn disabled. A window whose minimum and
// maximum sizes differ can be sized; a right-to-left window has its caption mirrored.
class CustomWindowFrame : public QObject {
public:
    explicit CustomWindowFrame(QWidget* window, CTovalundCustomWndFrame::Clock clock = {});
    ~CustomWindowFrame() override;

    QWidget* Window() const { return window_; }
    CaptionBar* Caption() const { return caption_; }
    CTovalundCustomWndFrame& Core() { return core_; }
    const CTovalundCustomWndFrame& Core() const { return core_; }

    // Makes the window frameless, keeping the hints that name the caption's buttons, so that the window
    // system draws no frame or title bar of its own. Only while the window is hidden.
    void EnsureFrameless();
    // Re-reads the style flags from the window's flags, size limits and layout direction.
    void UpdateStyleFlags();
    // A dialog's caption initialisation, once its controls exist: flags, icon and text are read again,
    // the controls that no layout places move below the caption and inside the borders, the window grows
    // by the frame, and from now on the contents margins keep the caption and borders clear for layouts.
    void OnInitDialog();
    // Only the contents margins (the main frame, whose layout places everything).
    void ReserveFrameArea();
    // The narrowest the window may be for its caption to show the whole title beside the icon and the
    // buttons. A dialog is kept at least this wide from its initialisation on, also when its title or
    // font changes later.
    int TitleFittingWidth() const;
    // The margins the caption and borders take from the window.
    QMargins FrameMargins() const;
    // A window point's hit code (Client for the client area, Nowhere outside the window).
    int HitTest(const QPoint& windowPoint) const;
    // A client-coordinate rectangle of the frame's layout in window coordinates (mirrored when
    // right-to-left).
    QRect ToWindow(const FrameRect& rect) const;

    // Carries out a system command: what a button click posts or the system menu chooses.
    void ExecuteSystemCommand(uint32_t command);
    // Opens the system menu with its top-left at a global point (not blocking).
    void ShowSystemMenu(const QPoint& globalPos);
    QMenu* SystemMenu() const { return menu_; }
    // Moving or sizing by hand is under way.
    bool Dragging() const { return drag_.active; }
    // The fade timer (33 ms) is running.
    bool FadeTimerActive() const { return timer_.isActive(); }

    // Mouse events of the caption bar or of the window's own area; true when the frame took them.
    bool HandleMouse(QMouseEvent* event, QWidget* source);
    void HandleLeave();
    // A key while moving or sizing from the system menu: Escape puts the window back, Enter ends.
    bool HandleDragKey(int key);

    // The caption buttons' sprite sheet, shared by every frame (empty when it could not be loaded).
    static const QImage& SpriteSheet();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateMetrics();
    void UpdateGeometry();
    void ApplyMinimumHeight();
    void ApplyTitleWidth();
    void StartSystemMoveOrDrag(int edge, const QPoint& global, QWidget* grabber);
    void StartDrag(int edge, const QPoint& global, QWidget* grabber, bool fromMenu);
    void DragTo(const QPoint& global);
    void EndDrag(bool cancel);
    void SetEdgeCursor(QWidget* widget, int hit);
    void Post(uint32_t command);
    QPoint SystemMenuPoint() const;

    struct Drag {
        bool active = false;
        bool fromMenu = false;
        int edge = 0; // 0: moving; else the hit code of the edge or corner
        QPoint pressGlobal;
        QRect startGeometry;
        QPointer<QWidget> grabber;
    };

    QPointer<QWidget> window_;
    CTovalundCustomWndFrame core_;
    CaptionBar* caption_ = nullptr;
    QMenu* menu_ = nullptr;
    QObject* cursorGuard_ = nullptr;
    QTimer timer_;
    Drag drag_;
    bool marginsReserved_ = false;
    bool fitsTitle_ = false;
    bool screenHooked_ = false;
};
