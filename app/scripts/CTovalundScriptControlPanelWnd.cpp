/*
 * Turns the script variable model into live controls. SetVariables resets ScriptControlPanelModel,
 * then asks CreateScriptControlPanelUI for a slider, check box or length row for each model row.
 * Each row's Create places its widgets in a fresh content widget at the row's top. Each control
 * writes the user's edit straight into its ScriptControlRow and calls Changed, which the panel
 * forwards to its own onChange. A slider's release is forwarded to onDragEnd. The row objects hold
 * pointers into the model's rows, so widgets, then rows, then the model are torn down in that
 * order on every rebuild.
 */
#include "app/scripts/CTovalundScriptControlPanelWnd.h"

#include "app/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The narrowest a slider becomes to make room for a wide value label.
constexpr int32_t kMinSliderWidth = 40;

// Where the controls after a row's label begin.
int32_t ControlsLeft(int32_t x, int32_t width) {
    // The label takes the first 3/8 of the row. For example, x = 0 and width = 320 put the
    // controls at 120.
    return x + static_cast<int32_t>(0.375 * width);
}

// The parent owns the label; the callers here do not keep the returned pointer.
QLabel* RowLabel(const ScriptVariable& variable, QWidget* parent, const QRect& rect) {
    auto* label = new QLabel(ToQString(variable.label), parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(rect);
    label->show();
    return label;
}

// Used for the slider's value and for the ":" and "/" separators of a length row.
QLabel* Text(const QString& text, QWidget* parent, const QRect& rect) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(rect);
    label->show();
    return label;
}

// The box never goes below 0. StrongFocus lets it take focus by Tab and by click.
QSpinBox* LengthBox(int32_t maximum, int32_t value, QWidget* parent, const QRect& rect) {
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    box->setValue(value);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setGeometry(rect);
    box->show();
    return box;
}

// A rectangle from its edges.
QRect Edges(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // For example, Edges(10, 5, 50, 29) is the rectangle at (10, 5) that is 40 wide and 24 high.
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// Lays out label, slider and value label across one row of TrackRowHeight, and returns that height
// so callers can stack rows.
int32_t UITrack::Create(int32_t x, int32_t y, int32_t width, QWidget* parent) {
    const int32_t x0 = ControlsLeft(x, width);
    RowLabel(*row_->variable, parent, Edges(x, y, x0, y + ScriptPanelMetrics::TrackRowHeight));
    slider_ = new QSlider(Qt::Horizontal, parent);
    slider_->setRange(row_->minimum, row_->maximum);
    // The range and position are set before the signals are connected, so building the row reports
    // no change.
    slider_->setValue(row_->position);
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setFocusPolicy(Qt::StrongFocus);
    // The label starts with an empty rectangle and is placed below, once its width is known.
    value_ = Text(ToQString(row_->ValueText()), parent, QRect());
    // The value label is 30 DIPs wide, wider when the longest value of the slider's range needs it (a
    // cut "7483" would stand for 2147483647); the slider gives up the room, down to a short stub.
    const int32_t needed = value_->fontMetrics().horizontalAdvance(ToQString(row_->WidestValueText())) + 6;
    // The upper bound is never below 30, so std::clamp always gets lo <= hi. For example, x = 0,
    // width = 320, x0 = 120 leaves 200; the cap is 160, so needed = 50 gives 50 and needed = 200
    // gives 160. When less than 70 is left, the label stays 30 wide.
    const int32_t valueWidth = std::clamp(needed, 30, std::max(30, x + width - x0 - kMinSliderWidth));
    value_->setGeometry(Edges(x + width - valueWidth, y + 8, x + width, y + 26));
    slider_->setGeometry(Edges(x0, y, x + width - valueWidth, y + ScriptPanelMetrics::TrackRowHeight));
    slider_->show();
    // Every move while the thumb is dragged counts, not only its release.
    QObject::connect(slider_, &QSlider::valueChanged, slider_, [this](int position) {
        // The row is updated first so that ValueText shows what the row now stores.
        row_->SetPosition(position);
        value_->setText(ToQString(row_->ValueText()));
        Changed();
    });
    // Only a mouse release ends a drag; keyboard moves report through valueChanged alone.
    QObject::connect(slider_, &QSlider::sliderReleased, slider_, [this] { DragEnded(); });
    return ScriptPanelMetrics::TrackRowHeight;
}

bool UITrack::Dragging() const {
    // Before Create there is no slider, so the row never counts as dragging.
    return slider_ != nullptr && slider_->isSliderDown();
}

// The check box carries the variable's label as its own text and fills the whole row.
int32_t UICheck::Create(int32_t x, int32_t y, int32_t width, QWidget* parent) {
    check_ = new QCheckBox(ToQString(row_->variable->label), parent);
    // The state is set before connecting, so creation reports nothing.
    check_->setChecked(row_->checked);
    check_->setGeometry(Edges(x, y, x + width, y + ScriptPanelMetrics::CheckRowHeight));
    check_->show();
    QObject::connect(check_, &QCheckBox::toggled, check_, [this](bool on) {
        row_->checked = on;
        Changed();
    });
    return ScriptPanelMetrics::CheckRowHeight;
}

// Lays out, after the label, the measures box (80 wide), ":" (30), the numerator box (60), "/"
// (10) and the division list (60). That is 240 past x0, each 24 high at y + 5.
int32_t UIBeat::Create(int32_t x, int32_t y, int32_t width, QWidget* parent) {
    const int32_t x0 = ControlsLeft(x, width);
    RowLabel(*row_->variable, parent, Edges(x, y, x0, y + ScriptPanelMetrics::TrackRowHeight));
    measures_ =
        LengthBox(ScriptPanelMetrics::MaxMeasures, row_->measures, parent, Edges(x0, y + 5, x0 + 80, y + 29));
    Text(QStringLiteral(":"), parent, Edges(x0 + 80, y + 5, x0 + 110, y + 29));
    numerator_ = LengthBox(ScriptPanelMetrics::MaxNumerator, row_->numerator, parent,
                           Edges(x0 + 110, y + 5, x0 + 170, y + 29));
    Text(QStringLiteral("/"), parent, Edges(x0 + 170, y + 5, x0 + 180, y + 29));
    division_ = new QComboBox(parent);
    for (const auto item : kBeatDivisionItems) {
        division_->addItem(ToQString(item));
    }
    // The list index is what the row stores as divisionIndex. It is set before connecting, so it
    // raises no change.
    division_->setCurrentIndex(row_->divisionIndex);
    division_->setGeometry(Edges(x0 + 180, y + 5, x0 + 240, y + 29));
    division_->show();
    QObject::connect(measures_, &QSpinBox::valueChanged, measures_, [this](int value) {
        // Measures and numerator go through the row's setters, while the division index is
        // assigned directly.
        row_->SetMeasures(value);
        Changed();
    });
    QObject::connect(numerator_, &QSpinBox::valueChanged, numerator_, [this](int value) {
        row_->SetNumerator(value);
        Changed();
    });
    QObject::connect(division_, &QComboBox::currentIndexChanged, division_, [this](int index) {
        row_->divisionIndex = index;
        Changed();
    });
    return ScriptPanelMetrics::BeatRowHeight;
}

// Returns null for a row without a variable or of a kind not listed; SetVariables skips such rows.
std::unique_ptr<ITovalundScriptControlPanelUI> CreateScriptControlPanelUI(ScriptControlRow& row) {
    if (row.variable == nullptr) {
        return nullptr;
    }
    switch (row.variable->kind) {
    case ScriptVariableKind::Track:
        return std::make_unique<UITrack>(row);
    case ScriptVariableKind::Check:
        return std::make_unique<UICheck>(row);
    case ScriptVariableKind::Beat:
        return std::make_unique<UIBeat>(row);
    }
    return nullptr;
}

CTovalundScriptControlPanelWnd::CTovalundScriptControlPanelWnd(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is always shown, so the content width computed in SetVariables does not
    // depend on whether the rows scroll.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Not resizable: the content keeps the height SetVariables gives it, which is what lets the
    // area scroll.
    setWidgetResizable(false);
    verticalScrollBar()->setSingleStep(ScriptPanelMetrics::LineStep);
}

CTovalundScriptControlPanelWnd::~CTovalundScriptControlPanelWnd() = default;

void CTovalundScriptControlPanelWnd::SetVariables(const std::vector<ScriptVariable>& variables) {
    // The old controls go with their content window, before the rows they report to.
    delete takeWidget();
    rows_.clear();
    // The model is reset only after the rows are gone, because each row points into the model's
    // rows.
    model_.SetVariables(variables);

    // Leaves room for the always-present vertical bar, and is floored at 0 for a window not yet
    // sized.
    const int32_t width = std::max(0, this->width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    content_ = new QWidget;
    content_->resize(width, model_.ContentHeight());
    for (auto& row : model_.Rows()) {
        auto ui = CreateScriptControlPanelUI(row);
        if (!ui) {
            continue;
        }
        // Rows are placed by the model's row.top; the height Create returns is not used here.
        ui->Create(0, row.top, width, content_);
        // The panel's onChange is read when a change happens, so it may be set after SetVariables.
        ui->onChange = [this] {
            if (onChange) {
                onChange();
            }
        };
        ui->onDragEnd = [this] {
            if (onDragEnd) {
                onDragEnd();
            }
        };
        rows_.push_back(std::move(ui));
    }
    setWidget(content_);
    // A new set of rows always starts at the top, and the bar is disabled when everything fits.
    verticalScrollBar()->setValue(0);
    verticalScrollBar()->setEnabled(Scrolls());
}

ITovalundScriptControlPanelUI* CTovalundScriptControlPanelWnd::RowFor(std::string_view name) const {
    // A linear search that returns the first row whose variable has that name. Every stored row
    // has a variable, since rows without one are never created.
    for (const auto& row : rows_) {
        if (row->GetVariable()->name == name) {
            return row.get();
        }
    }
    return nullptr;
}

bool CTovalundScriptControlPanelWnd::Dragging() const {
    // True while any row's slider thumb is held down.
    return std::any_of(rows_.begin(), rows_.end(), [](const auto& row) { return row->Dragging(); });
}

bool CTovalundScriptControlPanelWnd::Scrolls() const {
    // Depends on the viewport's current height, so the answer changes when the window is resized.
    return model_.ContentHeight() > viewport()->height();
}

void CTovalundScriptControlPanelWnd::wheelEvent(QWheelEvent* event) {
    // With Shift or Ctrl held, the wheel is ignored so the event goes on to the parent widget.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
        event->ignore();
        return;
    }
    // One line per wheel message, whatever its size, so a fine-grained wheel does not crawl.
    if (Scrolls()) {
        QScrollBar* bar = verticalScrollBar();
        // A positive y delta (wheel turned up) scrolls up by one step.
        const int step =
            event->angleDelta().y() > 0 ? -ScriptPanelMetrics::LineStep : ScriptPanelMetrics::LineStep;
        bar->setValue(bar->value() + step);
    }
    // The event is accepted even when nothing scrolls, so a plain wheel never reaches the parent.
    event->accept();
}
