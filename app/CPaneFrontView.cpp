#include "app/CPaneFrontView.h"

#include "app/CMainFrame.h"
#include "app/CTovalundApp.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
uint32_t KeyFlags(Qt::KeyboardModifiers modifiers) {
    uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier) {
        flags |= MouseKeyFlags::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= MouseKeyFlags::Control;
    }
    return flags;
}

ClientPoint ToClient(const QPointF& position) {
    return ClientPoint{static_cast<int32_t>(position.x()), static_cast<int32_t>(position.y())};
}
} // namespace

CPaneFrontView::CPaneFrontView(CTovalundApp& app, QWidget* parent)
    : QWidget(parent), app_(app), controller_(*this) {
    setObjectName(QStringLiteral("frontView"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(125, 50);
    controller_.OnCreate();
}

CPaneFrontView::~CPaneFrontView() = default;

void CPaneFrontView::Refresh() {
    CMainFrame* frame = app_.MainFrame();
    controller_.Refresh(frame != nullptr ? frame->ActiveView() : nullptr);
}

void CPaneFrontView::SetCursorShape(int32_t cursorId) {
    if (const auto cursor = app_.GetCachedCursor(cursorId)) {
        setCursor(*cursor);
    }
}

void CPaneFrontView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Black while no view is bound; the frame paints over it.
    painter.fillRect(rect(), Qt::black);
    controller_.OnDraw(&painter);
}

void CPaneFrontView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    controller_.OnSize(width(), height());
}

void CPaneFrontView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A pane shown again catches up with the cursor it missed while hidden.
    Refresh();
}

void CPaneFrontView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        controller_.OnLButtonDown(KeyFlags(event->modifiers()), ToClient(event->position()));
    }
}

void CPaneFrontView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is no press of its own here.
    event->accept();
}

void CPaneFrontView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        controller_.OnLButtonUp(KeyFlags(event->modifiers()), ToClient(event->position()));
    }
}

void CPaneFrontView::mouseMoveEvent(QMouseEvent* event) {
    controller_.OnMouseMove(KeyFlags(event->modifiers()), ToClient(event->position()));
}

void CPaneFrontView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta != 0) {
        controller_.OnMouseWheel(KeyFlags(event->modifiers()), delta);
    }
    event->accept();
}

void CPaneFrontView::contextMenuEvent(QContextMenuEvent* event) {
    // The pane has no context menu of its own, and none of its parents shows one over it.
    event->accept();
}
