#pragma once

#include "app/CTovalundDialog.h"
#include "editor/EditorServices.h"

#include <QPointF>

#include <array>
#include <cstdint>
#include <vector>

class CCanvasWnd;
struct CanvasMouseMessage;
class CSpinEdit;
class IAppShell;
class QComboBox;
class QLineEdit;
class QPushButton;

// Shapes an easing curve for the timeline speed over one measure: a cubic Bezier curve from (0, 0) to
// (1, 1) with the control points A and B, dragged on a canvas or typed, or taken from one of twelve
// presets; a start value, an end value and a number of divisions (1..30). On Insert the curve is sampled
// at divisions + 2 evenly spaced parameters; each sample (x, y) gives a tick offset x * 1920 (cut toward
// zero) and the speed (1 - y) * start + y * end. The canvas shows exactly the straight pieces between
// those samples.
//
// Nothing is clamped: control points outside the unit square give offsets below 0 or above 1920 and
// speeds beyond the two values. Offsets beyond the tick range saturate, and a sample that is no number
// (a typed "nan" or "inf") is left out. Whoever inserts the events keeps them at tick 0 or later.
class CDialogInsertCurvedTimelineSpeedEvent : public CTovalundDialog {
public:
    using Point = IValueDialogs::CurvedSpeedPoint;

    struct Preset {
        const char* name;
        QPointF a;
        QPointF b;
    };
    static const std::array<Preset, 12> kPresets;

    // Frame of the curve space on the canvas, in DIPs.
    static constexpr int kMargin = 30;
    static constexpr int kHandleSize = 10;

    CDialogInsertCurvedTimelineSpeedEvent(IAppShell& shell, QWidget* parent);

    double startValue = 1.0;
    double endValue = 0.0;
    QPointF a{0.42, 0.0};
    QPointF b{0.58, 1.0};
    int32_t divisions = 10;
    // Filled on Insert.
    std::vector<Point> result;

    // The samples of the curve as it stands: divisions + 2 points (x, y).
    std::vector<QPointF> Samples() const;
    // A point of the curve space on the canvas, in DIPs.
    QPointF CanvasPoint(const QPointF& curvePoint) const;

    CCanvasWnd* Canvas() const { return canvas_; }
    QComboBox* PresetList() const { return presets_; }
    QLineEdit* StartEdit() const { return start_; }
    QLineEdit* EndEdit() const { return end_; }
    QLineEdit* AxEdit() const { return ax_; }
    QLineEdit* AyEdit() const { return ay_; }
    QLineEdit* BxEdit() const { return bx_; }
    QLineEdit* ByEdit() const { return by_; }
    CSpinEdit* DivisionsEdit() const { return divisionsEdit_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* CancelButton() const { return cancel_; }
    // 0 no drag, 1 control point A, 2 control point B.
    int DragState() const { return drag_; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool event(QEvent* event) override;

private:
    void OnCanvasMouse(const CanvasMouseMessage& record);
    void OnEditChanged();
    void OnPresetChosen(int index);
    void WriteEdits();
    void Redraw();

    IAppShell& shell_;
    CCanvasWnd* canvas_ = nullptr;
    QComboBox* presets_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* ax_ = nullptr;
    QLineEdit* ay_ = nullptr;
    QLineEdit* bx_ = nullptr;
    QLineEdit* by_ = nullptr;
    CSpinEdit* divisionsEdit_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int drag_ = 0;
    bool updating_ = false;
};
