#include "app/CPaneNoteFilter.h"

#include "app/ToolbarIcons.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
const QColor kBackground(0x1F, 0x1F, 0x1F);
const QColor kCheckedRow(0x3D, 0x3D, 0x3D);
const QColor kAllLineUnchecked(0x42, 0x42, 0x42);
const QColor kLabel(0xD6, 0xD6, 0xD6);
constexpr int kImageSize = 16;
// Room left of a label (after the icon column) and right of it.
constexpr int kLabelMargins = 10;
} // namespace

CPaneNoteFilter::CPaneNoteFilter(NoteKindFilter* filter, std::function<void()> redrawViews, QWidget* parent)
    : QWidget(parent), model_(filter), rowHeight_(22), iconColumn_(24) {
    setObjectName(QStringLiteral("noteFilterPane"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    model_.onChanged = std::move(redrawViews);
    const int textHeight = fontMetrics().height();
    rowHeight_ = std::max(rowHeight_, textHeight + 6);
    setMinimumSize(120, rowHeight_ * 4);
}

int CPaneNoteFilter::LabelsWidth() const {
    int widest = 0;
    for (const auto& row : kNoteFilterRows) {
        widest = std::max(widest, fontMetrics().horizontalAdvance(QString::fromUtf16(row.label)));
    }
    return iconColumn_ + kLabelMargins + widest;
}

QSize CPaneNoteFilter::sizeHint() const {
    // Wide enough that no label is cut, as long as the user leaves the pane so.
    return QSize(std::max(150, LabelsWidth()), rowHeight_ * kNoteFilterRowCount);
}

int CPaneNoteFilter::RowAt(const QPoint& point) const {
    if (point.y() < 0 || point.x() < 0 || point.x() >= width()) {
        return -1;
    }
    const int row = point.y() / rowHeight_;
    return row < kNoteFilterRowCount ? row : -1;
}

void CPaneNoteFilter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    for (int row = 0; row < kNoteFilterRowCount; ++row) {
        const QRect item(0, row * rowHeight_, width(), rowHeight_);
        const bool checked = model_.Checked(row);
        p.fillRect(item, checked ? kCheckedRow : kBackground);
        if (row == 0) {
            // "ALL" has no icon; a line marks it off from the kinds below it.
            p.setPen(checked ? kBackground : kAllLineUnchecked);
            p.drawLine(item.left(), item.bottom(), item.right() - 1, item.bottom());
        } else {
            const QIcon icon = CommandIcon(kNoteFilterRows[row].iconCommand, style());
            const QRect image(item.left() + (iconColumn_ - kImageSize) / 2,
                              (item.top() + item.bottom() + 1 - kImageSize) / 2, kImageSize, kImageSize);
            icon.paint(&p, image);
        }
        const QRect text(item.left() + iconColumn_ + kLabelMargins / 2, item.top(),
                         item.width() - iconColumn_ - kLabelMargins, item.height());
        p.setPen(kLabel);
        const QString label = QString::fromUtf16(kNoteFilterRows[row].label);
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                   fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
    }
}

void CPaneNoteFilter::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int row = RowAt(event->position().toPoint());
    if (row >= 0) {
        model_.Click(row);
        update();
    }
}

void CPaneNoteFilter::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click counts as one more click.
    mousePressEvent(event);
}

void CPaneNoteFilter::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // the pane has no context menu of its own
}
