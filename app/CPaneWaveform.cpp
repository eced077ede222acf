#include "app/CPaneWaveform.h"

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"
#include "app/QtText.h"
#include "base/NumberText.h"
#include "resource/ControlIds.h"
#include "resource/StringIds.h"
#include "view/CTovalundView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTimerEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Zoom levels above this one draw the averaged line instead of the envelopes.
constexpr int32_t kAveragedFromZoom = 8;

std::u16string FormatSeconds(double seconds) {
    // "%f" as the C library writes it: six decimals, a full stop whatever the locale.
    return FormatFixedW(seconds, 6);
}

QFont LabelFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setPixelSize(12);
    return font;
}

} // namespace

// Follows the keys for the pane wherever the keyboard focus is: every key press and release of this
// program passes here first and goes on unchanged. It only tells the pane: it runs inside the delivery of
// an event to another object (the tooltip's window, when the window system gave it the focus), where
// showing, hiding or replacing the tooltip would take that window away under the delivery.
class CPaneWaveform::KeyFilter : public QObject {
public:
    explicit KeyFilter(CPaneWaveform& pane) : pane_(pane) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key event passes here once for every widget it is offered to; the state it tells is the same
        // each time, and the pane acts on changes only.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                escape_ = event->type() == QEvent::KeyPress;
            }
            pane_.OnKeyState(key->modifiers(), escape_);
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            // Keys released in another program are never told: none counts as held any more.
            escape_ = false;
            pane_.OnKeyState(Qt::NoModifier, false);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CPaneWaveform& pane_;
    bool escape_ = false;
};

CPaneWaveform::CPaneWaveform(CTovalundApp& app, QWidget* parent)
    : QWidget(parent), app_(app), keyFilter_(std::make_unique<KeyFilter>(*this)) {
    setObjectName(QStringLiteral("waveformPane"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (QCoreApplication* qt = QCoreApplication::instance()) {
        qt->installEventFilter(keyFilter_.get());
    }
}

CPaneWaveform::~CPaneWaveform() {
    if (QCoreApplication* qt = QCoreApplication::instance()) {
        qt->removeEventFilter(keyFilter_.get());
    }
}

// ---- Binding ----

void CPaneWaveform::Redraw() {
    update();
}

void CPaneWaveform::AttachActiveView(bool detachOnly) {
    view_ = nullptr;
    viewWindow_.clear();
    state_.reset();
    hoverValid_ = false;
    pressed_ = false;
    dragging_ = false;
    dragMode_ = DragMode::None;
    hoverTimer_.stop();
    if (!detachOnly) {
        CMainFrame* frame = app_.MainFrame();
        if (CTovalundView* view = frame != nullptr ? frame->ActiveView() : nullptr) {
            view_ = view;
            viewWindow_ = dynamic_cast<QWidget*>(&view->Host());
            state_ = view->GetState();
        }
    }
    Redraw();
}

bool CPaneWaveform::Bound() const {
    return view_ != nullptr && state_ && !viewWindow_.isNull() && app_.MainFrame() != nullptr;
}

CTovalundView* CPaneWaveform::BoundView() const {
    return Bound() ? view_ : nullptr;
}

CTovalundDoc* CPaneWaveform::BoundDocument() const {
    return Bound() ? &view_->GetDocument() : nullptr;
}

double CPaneWaveform::MusicOffset() const {
    const CTovalundDoc* doc = BoundDocument();
    return doc != nullptr ? doc->chart->header.musicOffset : 0.0;
}

void CPaneWaveform::SetMusicOffset(double seconds) {
    if (CTovalundDoc* doc = BoundDocument()) {
        doc->chart->header.musicOffset = seconds;
    }
}

// ---- Layout ----

bool CPaneWaveform::LayoutOf(WaveformLayout& layout) const {
    if (!Bound()) {
        return false;
    }
    // The view's state with the pane's size: the pane shows the view's scroll and zoom at its own height.
    CTovalundViewState copy = *state_;
    copy.width = width();
    copy.height = height();
    ChartViewLayout chartLayout;
    if (!view_->GetRenderer().ComputeLayout(copy, chartLayout)) {
        return false;
    }
    layout.bottomY = chartLayout.laneBottom;
    layout.topY = chartLayout.laneTop;
    layout.bottomTick = chartLayout.firstTick;
    layout.visibleTicks = chartLayout.visibleTicks;
    return true;
}

bool CPaneWaveform::ComputeLayout(WaveformLayout& layout) const {
    return LayoutOf(layout);
}

WaveformPointer CPaneWaveform::PositionAtY(double y, bool& valid) const {
    WaveformLayout layout;
    valid = LayoutOf(layout) && height() > 0;
    if (!valid) {
        return {};
    }
    return WaveformPointerAt(layout, WaveformTempoMap(*view_->GetDocument().chart), y, height());
}

// ---- Painting ----

void CPaneWaveform::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Draw(painter);
}

void CPaneWaveform::Draw(QPainter& painter) {
    const int w = width();
    const int h = height();
    painter.fillRect(rect(), Qt::black);
    WaveformLayout layout;
    if (h < 1 || !LayoutOf(layout)) {
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    const CTovalundDoc& doc = view_->GetDocument();
    const ChuniChart& chart = *doc.chart;
    auto lineAt = [&painter, w](double y, QRgb color) {
        painter.setPen(QPen(QColor::fromRgb(color), 1));
        const int row = static_cast<int>(std::lround(y));
        painter.drawLine(0, row, w, row);
    };

    // 1. The measure grid with its numbers.
    painter.setFont(LabelFont());
    for (const WaveformGridLine& line : WalkWaveformGrid(chart, layout.bottomTick, layout.TopTick())) {
        const double y = layout.TickToY(static_cast<double>(line.tick));
        switch (line.kind) {
        case WaveformGridKind::Measure: {
            lineAt(y, kMeasureColor);
            painter.setPen(QColor::fromRgb(kLabelColor));
            const QRectF box(5.0, std::round(y) - 16.0, 100.0, 12.0);
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("#%1").arg(static_cast<qlonglong>(line.measureNumber)));
            break;
        }
        case WaveformGridKind::Beat:
            lineAt(y, kBeatColor);
            break;
        case WaveformGridKind::HalfBeat:
            lineAt(y, kHalfBeatColor);
            break;
        }
    }

    // 2. The vertical centre line.
    painter.setPen(QPen(QColor::fromRgb(kBeatColor), 1));
    painter.drawLine(w / 2, 0, w / 2, h);

    // 3. The waveform.
    if (!doc.waveform.Empty()) {
        const std::vector<WaveformRow> rows = ComputeWaveformRows(
            doc.waveform, chart.header.musicOffset, WaveformTempoMap(chart), layout, static_cast<float>(w));
        if (state_->zoomLevel >= kAveragedFromZoom) {
            QPolygonF line;
            for (const WaveformRow& row : rows) {
                line << QPointF(row.meanX, row.y);
            }
            painter.setPen(QPen(QColor::fromRgb(kOuterColor), 1));
            painter.drawPolyline(line);
        } else if (!rows.empty()) {
            // Each envelope as one polygon: its right edge upward, then its left edge back down.
            auto envelope = [&rows](float WaveformRow::*left, float WaveformRow::*right) {
                QPolygonF shape;
                for (const WaveformRow& row : rows) {
                    shape << QPointF(row.*right, row.y);
                }
                for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                    shape << QPointF((*it).*left, it->y);
                }
                return shape;
            };
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgb(kOuterColor));
            painter.drawPolygon(envelope(&WaveformRow::outerLeftX, &WaveformRow::outerRightX));
            painter.setBrush(QColor::fromRgb(kInnerColor));
            painter.drawPolygon(envelope(&WaveformRow::innerLeftX, &WaveformRow::innerRightX));
            painter.setBrush(Qt::NoBrush);
        }
    }

    // 4. The playback position while the view plays, else the edit cursor.
    const double cursor = state_->playing ? state_->playbackTick : state_->cursorTick;
    if (cursor >= layout.bottomTick && cursor <= layout.TopTick()) {
        lineAt(layout.TickToY(cursor), kCursorColor);
    }

    // 5. The hover line.
    if (hoverValid_) {
        lineAt(hover_.fraction * h, kHoverColor);
    }
}

// ---- Pointer ----

CPaneWaveform::KeyState CPaneWaveform::Keys() const {
    KeyState keys;
    keys.control = (modifiers_ & Qt::ControlModifier) != 0;
    keys.shift = (modifiers_ & Qt::ShiftModifier) != 0;
    keys.alt = (modifiers_ & Qt::AltModifier) != 0;
    keys.escape = escape_;
    return keys;
}

void CPaneWaveform::OnKeyState(Qt::KeyboardModifiers modifiers, bool escape) {
    if (modifiers == modifiers_ && escape == escape_) {
        return;
    }
    const bool escapeDown = escape && !escape_;
    modifiers_ = modifiers;
    escape_ = escape;
    if (!hoverValid_ && !pressed_) {
        return;
    }
    // Acts on the pane's own turn of the loop; a call still waiting takes the newest keys. A pane that
    // goes first takes its call with it.
    escapePressed_ = escapePressed_ || escapeDown;
    if (!keyChangeQueued_) {
        keyChangeQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { ApplyKeyChange(); }, Qt::QueuedConnection);
    }
}

void CPaneWaveform::ApplyKeyChange() {
    keyChangeQueued_ = false;
    KeyState keys = Keys();
    // An Esc pressed and released before this turn still cancels the drag.
    keys.escape = keys.escape || escapePressed_;
    escapePressed_ = false;
    if (hoverValid_ || pressed_) {
        PointerMove(pointer_, mapToGlobal(pointer_), keys);
    }
}

bool CPaneWaveform::PointerOverPane() const {
    if (!isVisible()) {
        return false;
    }
    // Not while a modal dialog blocks the pane's window.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window()) {
        return false;
    }
    // The window system's answer, not the last enter and leave: a window it put above the pane (the
    // tooltip itself, a dialog) takes the pointer from the pane.
    const QWidget* at = QApplication::widgetAt(QCursor::pos());
    return at != nullptr && (at == this || isAncestorOf(at));
}

void CPaneWaveform::UpdateTip(QPoint screen) {
    if (!PointerOverPane()) {
        return;
    }
    if (tipText_.isEmpty()) {
        QToolTip::hideText();
    } else {
        QToolTip::showText(screen, tipText_, this, rect(), 0);
    }
}

void CPaneWaveform::PointerMove(QPoint client, QPoint screen, KeyState keys) {
    pointer_ = client;
    if (!Bound()) {
        return;
    }
    if (hasLast_ && screen == lastScreen_ && keys == lastKeys_) {
        return;
    }
    // While playing there is nothing to point at.
    if (state_->playing) {
        tipText_.clear();
        UpdateTip(screen);
        if (hoverValid_) {
            hoverValid_ = false;
            update();
        }
        return;
    }
    bool valid = false;
    const WaveformPointer position = PositionAtY(client.y(), valid);
    const bool turnedValid = valid && !hoverValid_;
    hoverValid_ = valid;
    hover_ = position;
    if (turnedValid) {
        hoverTimer_.start(kHoverMilliseconds, this);
    }

    if (pressed_) {
        dragging_ = true;
        if (keys.escape) {
            CancelDrag();
        }
    }
    if (dragging_ && dragMode_ == DragMode::Offset) {
        SetMusicOffset(offsetAtPress_ + (hover_.seconds - pressHover_.seconds));
    }

    const bool offsetMode = (keys.shift && !keys.control) || (dragging_ && dragMode_ == DragMode::Offset);
    QString text;
    if (offsetMode) {
        text += ToQString(app_.GetResString(StringId::WaveformShiftHint)) + QLatin1Char('\n');
        text += ToQString(app_.FormatResString(StringId::WaveformOffset, {FormatSeconds(MusicOffset())})) +
                QLatin1Char('\n');
    }
    text += ToQString(app_.FormatResString(StringId::WaveformPosition, {FormatSeconds(hover_.seconds)}));
    tipText_ = text;
    if (const auto shape = app_.GetCachedCursor(offsetMode ? CursorId::SizeNS : CursorId::Arrow)) {
        setCursor(*shape);
    }
    update();
    UpdateTip(screen);
    hasLast_ = true;
    lastScreen_ = screen;
    lastKeys_ = keys;
}

void CPaneWaveform::CancelDrag() {
    if (dragging_ && dragMode_ == DragMode::Offset) {
        SetMusicOffset(offsetAtPress_);
    }
    pressed_ = false;
    dragging_ = false;
    dragMode_ = DragMode::None;
}

void CPaneWaveform::mouseMoveEvent(QMouseEvent* event) {
    modifiers_ = event->modifiers();
    PointerMove(event->position().toPoint(), event->globalPosition().toPoint(), Keys());
}

void CPaneWaveform::mousePressEvent(QMouseEvent* event) {
    modifiers_ = event->modifiers();
    pointer_ = event->position().toPoint();
    if (event->button() != Qt::LeftButton || !Bound() || state_->playing) {
        return;
    }
    bool valid = false;
    pressHover_ = PositionAtY(pointer_.y(), valid);
    offsetAtPress_ = MusicOffset();
    pressed_ = true;
    dragging_ = false;
    const KeyState keys = Keys();
    dragMode_ = keys.shift && !keys.control ? DragMode::Offset : DragMode::None;
}

void CPaneWaveform::mouseReleaseEvent(QMouseEvent* event) {
    modifiers_ = event->modifiers();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The offset has no undo record: the chart counts as modified until it is saved.
    if (dragging_ && dragMode_ == DragMode::Offset) {
        if (CTovalundDoc* doc = BoundDocument()) {
            doc->undoBuffer->ForceModified();
            doc->SetModifiedFlag(true);
        }
    }
    pressed_ = false;
    dragging_ = false;
    dragMode_ = DragMode::None;
}

void CPaneWaveform::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hoverValid_) {
        hoverValid_ = false;
        hoverTimer_.stop();
        update();
    }
}

void CPaneWaveform::wheelEvent(QWheelEvent* event) {
    // The wheel and its modifiers act on the view, as if turned over it.
    CTovalundView* view = BoundView();
    const int delta = event->angleDelta().y();
    if (view == nullptr || delta == 0) {
        event->ignore();
        return;
    }
    uint32_t flags = 0;
    if (event->modifiers() & Qt::ShiftModifier) {
        flags |= MouseKeyFlags::Shift;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        flags |= MouseKeyFlags::Control;
    }
    if (view->OnMouseWheel(flags, delta)) {
        event->accept();
    } else {
        event->ignore();
    }
}

void CPaneWaveform::timerEvent(QTimerEvent* event) {
    if (event->timerId() != hoverTimer_.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    // Keys pressed or released while the pointer rests act now.
    PointerMove(pointer_, mapToGlobal(pointer_), Keys());
}

void CPaneWaveform::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // the pane has no context menu
}
