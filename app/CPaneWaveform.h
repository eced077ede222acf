#pragma once

#include "audio/WaveformPaneModel.h"
#include "editor/CTovalundViewState.h"
#include "editor/EditorServices.h"

#include <QBasicTimer>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CTovalundApp;
class CTovalundDoc;
class CTovalundView;
class QPainter;

// The body of the waveform dock: the active document's music drawn down the pane on the chart view's
// time scale and scroll position (the view's layout for the pane's own size), with the measure grid, the
// edit cursor or the playback position and a hover line whose tooltip tells the time under the pointer.
// A drag with Shift held (Ctrl not) moves the chart's music offset; Esc during the drag puts it back.
//
// The keys are followed through an application-wide key filter, so that Shift and Esc act while the
// keyboard focus is elsewhere (in the chart view), without a move of the mouse. The filter only notes them:
// it runs inside the delivery of another window's event (the tooltip's own window among them), so the
// change acts on the pane's own turn of the event loop, and the tooltip is shown only while the pointer is
// over the pane.
class CPaneWaveform : public QWidget, public IWaveformPane {
public:
    // The hover timer that notices key changes while the pointer rests over the pane.
    static constexpr int kHoverMilliseconds = 100;

    // Colours of the grid, the lines and the waveform.
    static constexpr QRgb kLabelColor = 0xFFCCCCCC;
    static constexpr QRgb kMeasureColor = 0xFF999999;
    static constexpr QRgb kBeatColor = 0xFF555555; // also the vertical centre line
    static constexpr QRgb kHalfBeatColor = 0xFF222222;
    static constexpr QRgb kCursorColor = 0xFFFF0000;
    static constexpr QRgb kOuterColor = 0xFF075CE6; // outer envelope, and the averaged line
    static constexpr QRgb kInnerColor = 0xFF6FAAED; // inner (RMS) envelope
    static constexpr QRgb kHoverColor = 0xFFC9DEFF;

    CPaneWaveform(CTovalundApp& app, QWidget* parent);
    ~CPaneWaveform() override;
    CPaneWaveform(const CPaneWaveform&) = delete;
    CPaneWaveform& operator=(const CPaneWaveform&) = delete;

    // IWaveformPane
    void Redraw() override;
    void AttachActiveView(bool detachOnly) override;

    // The binding: the view, its document and its state; all empty when unbound.
    CTovalundView* BoundView() const;
    CTovalundDoc* BoundDocument() const;
    // Where ticks fall in the pane now; false when unbound or the view has no layout.
    bool ComputeLayout(WaveformLayout& layout) const;
    // Paints the pane as it stands into a painter of the pane's size.
    void Draw(QPainter& painter);

    // The pointer: whether it hovers over a bound pane, the fraction of the height and the chart time.
    bool HoverValid() const { return hoverValid_; }
    double HoverFraction() const { return hover_.fraction; }
    double HoverSeconds() const { return hover_.seconds; }
    // The tooltip's text as the last move left it.
    const QString& TipText() const { return tipText_; }
    bool Pressed() const { return pressed_; }
    bool Dragging() const { return dragging_; }
    bool OffsetDrag() const { return dragMode_ == DragMode::Offset; }

    // The keys as the application's key filter sees them (every key event of this program, and its
    // deactivation). A change is noted here and acts on the pane's next turn of the event loop (a queued
    // call), as a move of the pointer to where it is; an Esc pressed meanwhile is not lost.
    void OnKeyState(Qt::KeyboardModifiers modifiers, bool escape);
    // A key change waits for the pane's turn of the loop.
    bool KeyChangePending() const { return keyChangeQueued_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    enum class DragMode { None, Offset };
    struct KeyState {
        bool control = false;
        bool shift = false;
        bool alt = false;
        bool escape = false;
        bool operator==(const KeyState&) const = default;
    };

    bool Bound() const;
    // The bound view's state with the pane's size, for a layout of the pane.
    bool LayoutOf(WaveformLayout& layout) const;
    WaveformPointer PositionAtY(double y, bool& valid) const;
    KeyState Keys() const;
    // One pointer move (also made up by the hover timer and by a key change).
    void PointerMove(QPoint client, QPoint screen, KeyState keys);
    // The key change noted by the filter, on the pane's own turn of the loop.
    void ApplyKeyChange();
    // The pointer is over this pane's window now (not over another window above it), and no modal dialog
    // blocks it.
    bool PointerOverPane() const;
    // Shows the tooltip's text at a screen point (hides the tooltip when the text is empty), only while
    // the pointer is over the pane.
    void UpdateTip(QPoint screen);
    void CancelDrag();
    double MusicOffset() const;
    void SetMusicOffset(double seconds);

    CTovalundApp& app_;
    class KeyFilter;
    std::unique_ptr<KeyFilter> keyFilter_;

    // The binding.
    QPointer<QWidget> viewWindow_; // the window of the bound view, to notice when it is gone
    CTovalundView* view_ = nullptr;
    CTovalundViewStatePtr state_;

    bool hoverValid_ = false;
    WaveformPointer hover_;
    WaveformPointer pressHover_;
    bool pressed_ = false;
    bool dragging_ = false;
    DragMode dragMode_ = DragMode::None;
    double offsetAtPress_ = 0.0;
    QPoint pointer_; // the last pointer position in the pane
    bool hasLast_ = false;
    QPoint lastScreen_;
    KeyState lastKeys_;
    // The keys as the last input event told them.
    Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
    bool escape_ = false;
    // A key change waits for its queued call; Esc was pressed since the last one.
    bool keyChangeQueued_ = false;
    bool escapePressed_ = false;
    QString tipText_;
    QBasicTimer hoverTimer_;
};
