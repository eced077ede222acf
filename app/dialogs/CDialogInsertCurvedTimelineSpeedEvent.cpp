/*
 * Shapes an eased run of timeline speed values. Edits, presets and canvas drags all write into the
 * public fields a, b, startValue, endValue and divisions, and every change redraws the canvas from
 * those fields. WriteEdits pushes the fields back into the texts with updating_ set, so the edits'
 * change signals do not parse them again. OnOK samples the same curve the canvas draws and turns
 * each sample into a tick offset and a speed in result.
 */
#include "app/dialogs/CDialogInsertCurvedTimelineSpeedEvent.h"

#include "app/QtText.h"
#include "app/dialogs/CCanvasWnd.h"
#include "app/dialogs/CSpinEdit.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/dialogs/DialogUnits.h"
#include "base/NumberText.h"
#include "base/SafeMath.h"
#include "chart/BezierCurve.h"
#include "resource/StringIds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Control points A and B for each easing name. The combo lists these after a blank first item, so
// combo index k selects kPresets[k - 1].
const std::array<CDialogInsertCurvedTimelineSpeedEvent::Preset, 12>
    CDialogInsertCurvedTimelineSpeedEvent::kPresets{{
        {"InSine", {0.12, 0.0}, {0.39, 0.0}},
        {"OutSine", {0.61, 1.0}, {0.88, 1.0}},
        {"InOutSine", {0.37, 0.0}, {0.63, 1.0}},
        {"InCubic", {0.32, 0.0}, {0.67, 0.0}},
        {"OutCubic", {0.33, 1.0}, {0.68, 1.0}},
        {"InOutCubic", {0.65, 0.0}, {0.35, 1.0}},
        {"InQuint", {0.64, 0.0}, {0.78, 0.0}},
        {"OutQuint", {0.22, 1.0}, {0.36, 1.0}},
        {"InOutQuint", {0.83, 0.0}, {0.17, 1.0}},
        {"InCirc", {0.55, 0.0}, {1.0, 0.45}},
        {"OutCirc", {0.0, 0.55}, {0.45, 1.0}},
        {"InOutCirc", {0.85, 0.0}, {0.15, 1.0}},
    }};

namespace {

QLineEdit* MakeEdit(QWidget* parent, const char* name, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedWidth(width);
    return edit;
}

// A coordinate the painter can take: what is no number or lies far outside is kept near the canvas.
qreal Drawable(double value) {
    // For example, 1e9 becomes 1e5, and NaN or infinity becomes 0.
    return std::isfinite(value) ? std::clamp(value, -1.0e5, 1.0e5) : 0.0;
}

} // namespace

CDialogInsertCurvedTimelineSpeedEvent::CDialogInsertCurvedTimelineSpeedEvent(IAppShell& shell,
                                                                             QWidget* parent)
    : CTovalundDialog(parent), shell_(shell) {
    setObjectName(QStringLiteral("CDialogInsertCurvedTimelineSpeedEvent"));
    setWindowTitle(ToQString(shell_.GetResString(StringId::DlgCurvedCaption)));
    const DialogUnits du(*this);
    auto text = [this](uint32_t id) { return ToQString(shell_.GetResString(id)); };

    // Two columns: the canvas with its time-axis caption on the left, the preset list, fields and
    // buttons on the right.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(du.X(12), du.Y(12), du.X(11), du.Y(8));
    layout->setSpacing(du.X(12));

    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    canvas_ = new CCanvasWnd(this);
    canvas_->setFixedSize(du.Size(192, 138));
    auto* timeAxis = new QLabel(text(StringId::DlgCurvedTimeAxis), this);
    timeAxis->setAlignment(Qt::AlignHCenter);
    left->addWidget(canvas_);
    left->addWidget(timeAxis);
    left->addStretch(1);
    layout->addLayout(left);

    auto* right = new QGridLayout;
    right->setHorizontalSpacing(du.X(6));
    right->setVerticalSpacing(du.Y(4));
    const int editWidth = du.X(42);
    auto* presetLabel = new QLabel(text(StringId::DlgCurvedPreset), this);
    presets_ = new QComboBox(this);
    presets_->setObjectName(QStringLiteral("combo1032"));
    presets_->setMinimumWidth(du.X(180));
    presetLabel->setBuddy(presets_);
    // The preset label and list take rows 0 and 1 across all three columns, so the field rows
    // below start at row 2.
    right->addWidget(presetLabel, 0, 0, 1, 3);
    right->addWidget(presets_, 1, 0, 1, 3);

    start_ = MakeEdit(this, "edit1135", editWidth);
    ax_ = MakeEdit(this, "edit1136", editWidth);
    ay_ = MakeEdit(this, "edit1137", editWidth);
    bx_ = MakeEdit(this, "edit1099", editWidth);
    by_ = MakeEdit(this, "edit1100", editWidth);
    end_ = MakeEdit(this, "edit1101", editWidth);
    divisionsEdit_ = new CSpinEdit(this);
    divisionsEdit_->setObjectName(QStringLiteral("edit1102"));
    divisionsEdit_->SetDigitsOnly(true);
    divisionsEdit_->setFixedWidth(editWidth + du.X(10));
    struct Row {
        uint32_t label;
        QWidget* first;
        QWidget* second;
    };
    const Row rows[] = {
        {StringId::DlgCurvedStart, start_, nullptr},
        {StringId::DlgCurvedPointA, ax_, ay_},
        {StringId::DlgCurvedPointB, bx_, by_},
        {StringId::DlgCurvedEnd, end_, nullptr},
        {StringId::DlgCurvedDivisions, divisionsEdit_, nullptr},
    };
    int row = 2;
    for (const Row& r : rows) {
        auto* label = new QLabel(text(r.label), this);
        label->setBuddy(r.first);
        right->addWidget(label, row, 0);
        right->addWidget(r.first, row, 1);
        // Only points A and B fill the third column, with their y edits; the other rows have a
        // single field.
        if (r.second != nullptr) {
            right->addWidget(r.second, row, 2);
        }
        ++row;
    }
    // The stretch row soaks up spare height so the buttons stay at the bottom.
    right->setRowStretch(row++, 1);
    const DialogButtonRow buttons =
        MakeDialogButtonRow(*this, du, text(StringId::DlgInsertButton), text(StringId::CancelAnswer));
    insert_ = buttons.ok;
    cancel_ = buttons.cancel;
    right->addLayout(buttons.row, row, 0, 1, 3);
    layout->addLayout(right);

    // Any change re-reads all six edits and the divisions, not only the one that changed.
    for (QLineEdit* edit : {start_, end_, ax_, ay_, bx_, by_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { OnEditChanged(); });
    }
    connect(divisionsEdit_->Edit(), &QLineEdit::textChanged, this, [this] { OnEditChanged(); });
    // A choice of the user's (the list's own changes while it is filled do not count).
    connect(presets_, &QComboBox::activated, this, [this](int index) { OnPresetChosen(index); });
}

std::vector<QPointF> CDialogInsertCurvedTimelineSpeedEvent::Samples() const {
    // The ends are fixed at (0, 0) and (1, 1); only A and B shape the curve.
    BezierCurve curve({{0.0, 0.0}, {a.x(), a.y()}, {b.x(), b.y()}, {1.0, 1.0}});
    std::vector<QPointF> samples;
    // The clamp also covers a divisions value set directly by the caller.
    const int32_t n = std::clamp(divisions, 1, 30);
    samples.reserve(static_cast<size_t>(n) + 2);
    // Parameters are t = i / (n + 1) for i = 0..n+1, ends included. With n = 10 that is 12 points
    // at t = 0, 1/11, …, 1. Evenly spaced t does not mean evenly spaced x.
    for (int32_t i = 0; i <= n + 1; ++i) {
        const BezierCurve::Point p = curve.Evaluate(static_cast<double>(i) / (n + 1));
        samples.emplace_back(p.x, p.y);
    }
    return samples;
}

QPointF CDialogInsertCurvedTimelineSpeedEvent::CanvasPoint(const QPointF& curvePoint) const {
    const QSize size = canvas_->GetSizeInDips();
    const double w = size.width();
    const double h = size.height();
    // The unit square maps into the canvas inset by kMargin, with y flipped. On a 300×200 canvas,
    // (0, 0) lands at (30, 170) and (1, 1) at (270, 30).
    return {kMargin + curvePoint.x() * (w - 2 * kMargin), (h - kMargin) - curvePoint.y() * (h - 2 * kMargin)};
}

bool CDialogInsertCurvedTimelineSpeedEvent::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    // The first item is blank, so no preset is shown at the start. OnPresetChosen ignores index 0.
    divisionsEdit_->SetRange(1, 30);
    presets_->addItem(QString());
    for (const Preset& preset : kPresets) {
        presets_->addItem(QString::fromLatin1(preset.name));
    }
    presets_->setCurrentIndex(0);
    // Fills the edits from the initial field values before the first drawing.
    WriteEdits();
    Redraw();
    return true;
}

void CDialogInsertCurvedTimelineSpeedEvent::WriteEdits() {
    // Without the flag, each setText would fire OnEditChanged, which would parse the half-written
    // texts back into the fields mid-update.
    updating_ = true;
    start_->setText(ToQString(FormatFixedW(startValue, 4)));
    end_->setText(ToQString(FormatFixedW(endValue, 4)));
    ax_->setText(ToQString(FormatFixedW(a.x(), 4)));
    ay_->setText(ToQString(FormatFixedW(a.y(), 4)));
    bx_->setText(ToQString(FormatFixedW(b.x(), 4)));
    by_->setText(ToQString(FormatFixedW(b.y(), 4)));
    divisionsEdit_->SetText(ToQString(FormatIntW(divisions)));
    // Keeps the spin control's position in step with the text just written.
    divisionsEdit_->SetPosition(divisions);
    updating_ = false;
}

void CDialogInsertCurvedTimelineSpeedEvent::OnEditChanged() {
    // This also ignores text changes made before the dialog finished initialising.
    if (updating_ || !Initialised()) {
        return;
    }
    auto number = [](const QLineEdit* edit) {
        double value = 0.0;
        // The value starts at 0.0, and only the text's numeric prefix is parsed.
        ParseDoublePrefix(FromQString(edit->text()), value);
        return value;
    };
    startValue = number(start_);
    endValue = number(end_);
    a = QPointF(number(ax_), number(ay_));
    b = QPointF(number(bx_), number(by_));
    int32_t typed = 0;
    ParseInt32Prefix(FromQString(divisionsEdit_->Text()), typed);
    // The edit keeps what was typed; the curve is sampled within 1..30.
    divisions = std::clamp(typed, 1, 30);
    Redraw();
}

void CDialogInsertCurvedTimelineSpeedEvent::OnPresetChosen(int index) {
    // Index 0 is the blank item, so choosing it leaves the curve as it is.
    if (index <= 0 || index > static_cast<int>(kPresets.size())) {
        return;
    }
    // Only the control points change; start, end and divisions keep their values.
    a = kPresets[static_cast<size_t>(index - 1)].a;
    b = kPresets[static_cast<size_t>(index - 1)].b;
    WriteEdits();
    Redraw();
}

void CDialogInsertCurvedTimelineSpeedEvent::Redraw() {
    // Drawing goes into the canvas's back buffer, then update() asks the canvas to repaint from
    // it.
    const std::shared_ptr<QImage> buffer = canvas_->GetBackBuffer();
    const QSize size = canvas_->GetSizeInDips();
    const qreal w = size.width();
    const qreal h = size.height();
    auto at = [this](const QPointF& curvePoint) {
        const QPointF p = CanvasPoint(curvePoint);
        return QPointF(Drawable(p.x()), Drawable(p.y()));
    };
    {
        QPainter painter(buffer.get());
        painter.setRenderHint(QPainter::Antialiasing);
        // Source mode replaces the whole buffer, alpha included, with the opaque background.
        // SourceOver is then restored so the translucent lines blend.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRectF(0, 0, w, h), QColor(31, 31, 31, 255));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

        // Faint lines at kMargin from each edge frame the unit square.
        painter.setPen(QPen(QColor(255, 255, 255, 32), 2));
        painter.drawLine(QPointF(kMargin, 0), QPointF(kMargin, h));
        painter.drawLine(QPointF(w - kMargin, 0), QPointF(w - kMargin, h));
        painter.drawLine(QPointF(0, kMargin), QPointF(w, kMargin));
        painter.drawLine(QPointF(0, h - kMargin), QPointF(w, h - kMargin));

        painter.setPen(QPen(QColor(255, 255, 255, 63), 2));
        // Handle lines run from (0, 0) to A and from (1, 1) to B.
        painter.drawLine(at({0, 0}), at(a));
        painter.drawLine(at({1, 1}), at(b));

        painter.setPen(QPen(QColor(255, 255, 255, 255), 1));
        painter.setBrush(QColor(255, 255, 255, 160));
        const qreal half = kHandleSize / 2.0;
        for (const QPointF& handle : {at(a), at(b)}) {
            painter.drawEllipse(QRectF(handle - QPointF(half, half), QSizeF(kHandleSize, kHandleSize)));
        }

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 255), 2));
        QPolygonF curve;
        // Runs through the same samples OnOK turns into events, so the drawing matches what is
        // inserted.
        for (const QPointF& sample : Samples()) {
            curve << at(sample);
        }
        painter.drawPolyline(curve);
    }
    canvas_->update();
}

bool CDialogInsertCurvedTimelineSpeedEvent::event(QEvent* event) {
    // Canvas mouse input arrives as a custom event type and is consumed here.
    if (event->type() == CanvasMouseEvent::kType) {
        OnCanvasMouse(static_cast<CanvasMouseEvent*>(event)->Record());
        return true;
    }
    return CTovalundDialog::event(event);
}

void CDialogInsertCurvedTimelineSpeedEvent::OnCanvasMouse(const CanvasMouseMessage& record) {
    // Only mouse records sent by this dialog's canvas are handled.
    if (record.sender != canvas_) {
        return;
    }
    // Dividing by the canvas scale turns device pixels into DIPs, the units CanvasPoint uses.
    const qreal s = canvas_->Scale();
    // The pointer in whole DIPs, cut toward zero.
    const int x = static_cast<int>(std::trunc(Drawable(record.pixels.x() / s)));
    const int y = static_cast<int>(std::trunc(Drawable(record.pixels.y() / s)));
    switch (record.message) {
    case CanvasMouseMessage::kButtonDown: {
        auto inside = [x, y](const QPointF& centre) {
            const qreal left = centre.x() - kHandleSize / 2.0;
            const qreal top = centre.y() - kHandleSize / 2.0;
            // The hit box is a half-open square kHandleSize wide, centred on the handle.
            return left <= x && x < left + kHandleSize && top <= y && y < top + kHandleSize;
        };
        // A is tested first, so it wins when both handles overlap.
        drag_ = inside(CanvasPoint(a)) ? 1 : inside(CanvasPoint(b)) ? 2 : 0;
        break;
    }
    case CanvasMouseMessage::kMouseMove: {
        if (drag_ == 0) {
            break;
        }
        const QSize size = canvas_->GetSizeInDips();
        const int w = size.width();
        const int h = size.height();
        // This inverts CanvasPoint. On a 300×200 canvas, the pointer at (150, 100) gives u = 120 /
        // 240 = 0.5 and v = (100 − 170) / (30 − 170) = 0.5. Nothing is clamped, so dragging past
        // the frame moves the point outside the unit square.
        const float u = static_cast<float>(x - kMargin) / static_cast<float>(w - 2 * kMargin);
        const float v = static_cast<float>(y - (h - kMargin)) / static_cast<float>(kMargin - (h - kMargin));
        (drag_ == 1 ? a : b) = QPointF(u, v);
        Redraw();
        break;
    }
    case CanvasMouseMessage::kButtonUp:
        if (drag_ != 0) {
            WriteEdits();
        }
        // The drag state is cleared on every button up, even when no handle was grabbed.
        drag_ = 0;
        break;
    default:
        break;
    }
}

void CDialogInsertCurvedTimelineSpeedEvent::OnOK() {
    // Cleared first, so a second OK does not append to an earlier result.
    result.clear();
    for (const QPointF& sample : Samples()) {
        // This interpolates linearly between start and end. With start 1, end 0 and y = 0.25, the
        // speed is 0.75.
        const double value = (1.0 - sample.y()) * startValue + sample.y() * endValue;
        if (!std::isfinite(sample.x()) || !std::isfinite(value)) {
            continue; // no tick and no speed can be made of it
        }
        // An x of 0.5 gives a tick offset of 960.
        result.push_back({TruncateToInt32(sample.x() * 1920.0), value});
    }
    CTovalundDialog::OnOK();
}
