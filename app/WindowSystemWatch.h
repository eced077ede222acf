#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;
class QWindow;

// Watches a top-level window of the program from the window system's side, for what a window manager can
// get wrong while it takes windows on (as when it starts while the program maps its windows):
//
// - The place. Qt can be told a stale position while the manager frames a window that is being mapped
//   (the frame still at the screen's corner, say) and then believes the window stands there, though it
//   stands where it was asked to be: the program would keep and compare that wrong place. From the place
//   given (`Keep`) until shortly after the window is on the screen, a place the window system reports
//   other than the one given, to the widget or only to Qt's window under it, is asked for again (a few
//   times at most, so that a manager that insists wins); a place the program gives meanwhile is kept
//   instead, and a mouse press anywhere in the window (the user takes it, and may drag it by its
//   caption) ends the keeping.
// - The window itself. A window the program shows, not minimised, that has no window on the screen a
//   moment after it was shown or lost it (the manager let it go unmapped) is shown again, at its place, a
//   few times in a row at most; `mayBeOnScreen` tells whether it should be on the screen now (a floating
//   pane only while the main window is).
//
// A child of the window, going with it.
class WindowSystemWatch : public QObject {
public:
    explicit WindowSystemWatch(QWidget* window, std::function<bool()> mayBeOnScreen = {});

    // Called each time the window comes on the screen.
    std::function<void()> onScreen;

    // The window was just given this place (in screen coordinates).
    void Keep(const QRect& place);
    bool Keeping() const { return keeping_; }
    // Where the window stands: the place being kept, else where Qt has it.
    QRect Place() const;
    // Looks, a moment from now, whether the window is on the screen as it should be.
    void CheckShownLater();

    // How long a place is kept once the window is on the screen, and how long a window may be without a
    // window on the screen (what the window system takes to map one), in milliseconds.
    static constexpr int kGraceMs = 1000;
    // How often a place is asked for, or a window shown, again.
    static constexpr int kTries = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchWindowHandle();
    void CheckPlaceLater();
    void CheckPlace();
    void CheckShown();

    QPointer<QWidget> window_;
    QPointer<QWindow> handle_;
    std::function<bool()> mayBeOnScreen_;
    QRect place_;
    bool keeping_ = false;
    int placeTries_ = 0;
    int showTries_ = 0;
    QTimer keepEnd_;
    QTimer showCheck_;
};
