/*
 * Paints the rows of an item view in the dark palette and handles its check boxes. Each cell gets
 * a background, and the highlighted row gets a frame whose sides fall on the visually first and
 * last columns. The row with the focus mark gets a dotted ring, followed by the check box, icon
 * and text. The highlighted row is the row of the last index that became selected, tracked lazily
 * by `Track` whenever `paint` asks `HighlightedRow`, and re-tracked if the view swaps its
 * selection model. The delegate also filters the view's keys, and `CheckBoxRect` is shared by
 * painting and clicking so that the drawn box and its hit area agree.
 */
#include "app/DarkListRowDelegate.h"

#include "app/DarkGlyphs.h"
#include "app/DarkPainting.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

#include <cmath>

namespace {

// A dotted one-pixel ring along the inside of `r`: every other device pixel, from the top-left corner.
void DottedRing(QPainter& p, const QRectF& r, bool top, bool bottom, bool left, bool right, uint32_t color) {
    const qreal px = dark::Px(p);
    if (r.width() < 2 * px || r.height() < 2 * px) {
        return;
    }
    // Dots start at the left edge and repeat every two pixels; the half-pixel slack absorbs
    // rounding. With left 0, right 10 and px 1, dots fall at 0, 2, 4, 6 and 8.
    for (qreal x = r.left(); x + px <= r.right() + px / 2; x += 2 * px) {
        if (top) {
            dark::Fill(p, QRectF(x, r.top(), px, px), color);
        }
        if (bottom) {
            dark::Fill(p, QRectF(x, r.bottom() - px, px, px), color);
        }
    }
    for (qreal y = r.top(); y + px <= r.bottom() + px / 2; y += 2 * px) {
        if (left) {
            dark::Fill(p, QRectF(r.left(), y, px, px), color);
        }
        if (right) {
            dark::Fill(p, QRectF(r.right() - px, y, px, px), color);
        }
    }
}

} // namespace

DarkListRowDelegate::DarkListRowDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), view_(view), viewObject_(view) {
    if (view != nullptr) {
        view->installEventFilter(this);
    }
}

bool DarkListRowDelegate::HasFocusMark(const QModelIndex& index) const {
    // The focus mark shows only while the view or its viewport holds the keyboard focus.
    if (view_ == nullptr || !(view_->hasFocus() || view_->viewport()->hasFocus())) {
        return false;
    }
    const QModelIndex current = view_->currentIndex();
    // Row and parent are compared, not the column, so every cell of the current row carries the
    // mark.
    return current.isValid() && current.row() == index.row() && current.parent() == index.parent();
}

bool DarkListRowDelegate::eventFilter(QObject* object, QEvent* event) {
    // The list also passes through here while it is destroyed (its focus leaving it), when it is no list
    // any more: it is recognised by its address alone.
    if (object != viewObject_) {
        // Events of other watched objects, such as editors, keep the base delegate's handling.
        return QStyledItemDelegate::eventFilter(object, event);
    }
    if (event->type() == QEvent::KeyPress && view_ != nullptr) {
        // With no row selected, the arrows select the row that carries the focus mark (the first one
        // when the list has just taken the focus) rather than step past it.
        const auto* key = static_cast<QKeyEvent*>(event);
        QItemSelectionModel* selection = view_->selectionModel();
        const QModelIndex current = view_->currentIndex();
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier &&
            selection != nullptr && !selection->hasSelection() && current.isValid() &&
            view_->selectionMode() != QAbstractItemView::NoSelection) {
            // The current index is selected instead of moving past it; with row selection the
            // whole row is taken.
            QItemSelectionModel::SelectionFlags how = QItemSelectionModel::ClearAndSelect;
            if (view_->selectionBehavior() == QAbstractItemView::SelectRows) {
                how |= QItemSelectionModel::Rows;
            }
            selection->select(current, how);
            // The key is consumed, so the view does not also move its current index.
            return true;
        }
    }
    return false; // the list itself is no editor of this delegate
}

void DarkListRowDelegate::Track() const {
    if (view_ == nullptr) {
        return;
    }
    QItemSelectionModel* model = view_->selectionModel();
    // Nothing happens while the view keeps the same selection model, so this is cheap to call on
    // every paint.
    if (model == tracked_) {
        return;
    }
    if (tracked_ != nullptr) {
        // The old model's connection is dropped, so its selection changes no longer move `row_`.
        QObject::disconnect(tracked_, nullptr, this, nullptr);
    }
    tracked_ = model;
    row_ = QPersistentModelIndex();
    if (model == nullptr) {
        return;
    }
    // Start from what is selected now: the current row when it is selected, else the last selected one.
    if (model->isSelected(model->currentIndex())) {
        // Rows are stored at column 0; `paint` compares only row and parent, so the column stored
        // does not matter.
        row_ = model->currentIndex().siblingAtColumn(0);
    } else if (const QModelIndexList rows = model->selectedIndexes(); !rows.isEmpty()) {
        row_ = rows.last().siblingAtColumn(0);
    }
    QObject::connect(model, &QItemSelectionModel::selectionChanged, this,
                     [this](const QItemSelection& selected, const QItemSelection&) {
                         // Only a row that becomes selected moves the highlight.
                         if (selected.isEmpty()) {
                             return;
                         }
                         const QModelIndexList indexes = selected.indexes();
                         // The last index newly selected wins; a change that only deselects leaves
                         // the highlight where it was.
                         row_ = indexes.last().siblingAtColumn(0);
                         if (view_ != nullptr) {
                             // The whole viewport is repainted so that both the old and the new
                             // highlighted rows are redrawn.
                             view_->viewport()->update();
                         }
                     });
}

QModelIndex DarkListRowDelegate::HighlightedRow() const {
    Track();
    return row_;
}

QRectF DarkListRowDelegate::CheckBoxRect(const QStyleOptionViewItem& option) const {
    // At 96 DPI g is 9; with a cell from x = 0, the label starts at 18 and the box at floor((18 -
    // 9) / 2) = 4, spanning 4 to 13, vertically centred with the half-pixel rounding.
    const qreal g = std::floor(MenuGlyphSize(option.widget));
    const QRectF cell(option.rect);
    // The label starts two glyphs in; the box is centred in the room before it.
    const qreal labelLeft = cell.left() + 2 * g;
    return QRectF(cell.left() + std::floor((labelLeft - cell.left() - g) / 2),
                  std::floor(cell.center().y() + 0.5 - g / 2), g, g);
}

void DarkListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QPainter& p = *painter;
    const qreal px = dark::Px(p);
    const QModelIndex highlighted = HighlightedRow();
    const bool isHighlighted =
        highlighted.isValid() && index.row() == highlighted.row() && index.parent() == highlighted.parent();
    const QRectF cell(option.rect);
    dark::Fill(p, cell, isHighlighted ? DarkColorHighlight : DarkColorBack);
    if (isHighlighted) {
        // One frame around the whole row: top and bottom in every cell, the sides in the first and last.
        int first = index.column();
        int last = index.column();
        // Outside an item view the cell is treated as its own first and last column. In tables and
        // trees, `logicalIndex` of visual positions 0 and columns - 1 gives the columns shown
        // leftmost and rightmost, so the frame's sides follow any header reordering.
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget); view != nullptr) {
            const int columns = index.model()->columnCount(index.parent());
            first = 0;
            last = columns - 1;
            if (const auto* table = qobject_cast<const QTableView*>(view); table != nullptr) {
                first = table->horizontalHeader()->logicalIndex(0);
                last = table->horizontalHeader()->logicalIndex(columns - 1);
            } else if (const auto* tree = qobject_cast<const QTreeView*>(view); tree != nullptr) {
                first = tree->header()->logicalIndex(0);
                last = tree->header()->logicalIndex(columns - 1);
            }
        }
        dark::Fill(p, QRectF(cell.left(), cell.top(), cell.width(), px), DarkColorFocus);
        dark::Fill(p, QRectF(cell.left(), cell.bottom() - px, cell.width(), px), DarkColorFocus);
        if (index.column() == first) {
            dark::Fill(p, QRectF(cell.left(), cell.top(), px, cell.height()), DarkColorFocus);
        }
        if (index.column() == last) {
            dark::Fill(p, QRectF(cell.right() - px, cell.top(), px, cell.height()), DarkColorFocus);
        }
    }

    if (HasFocusMark(index)) {
        // The row with the keyboard focus, while the list has it: a dotted ring inside the row.
        int first = index.column();
        int last = index.column();
        // Views other than trees and tables treat each cell as both ends and draw a full ring per
        // cell.
        if (const auto* tree = qobject_cast<const QTreeView*>(option.widget); tree != nullptr) {
            const int columns = index.model()->columnCount(index.parent());
            first = tree->header()->logicalIndex(0);
            last = tree->header()->logicalIndex(columns - 1);
        } else if (const auto* table = qobject_cast<const QTableView*>(option.widget); table != nullptr) {
            const int columns = index.model()->columnCount(index.parent());
            first = table->horizontalHeader()->logicalIndex(0);
            last = table->horizontalHeader()->logicalIndex(columns - 1);
        }
        const bool isFirst = index.column() == first;
        const bool isLast = index.column() == last;
        // The ring sits one pixel inside the cell at the top and bottom, and at the sides only on
        // the outer cells, so the dots run on across inner cell borders.
        DottedRing(p, cell.adjusted(isFirst ? px : 0, px, isLast ? -px : 0, -px), true, true, isFirst, isLast,
                   DarkColorText);
    }

    QRectF label = cell;
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid() && (index.flags() & Qt::ItemIsUserCheckable) != 0) {
        const QRectF box = CheckBoxRect(option);
        // The box's frame lies two pixels outside the glyph box and is filled with the background
        // before being outlined.
        const QRectF ring = box.adjusted(-2 * px, -2 * px, 2 * px, 2 * px);
        dark::Fill(p, ring, DarkColorBack);
        dark::Rings(p, ring, 1, DarkColorFocus, DarkColorFocus);
        // A partially checked item also shows the check mark.
        if (check.toInt() != Qt::Unchecked) {
            DrawMenuGlyph(p, MenuGlyph::Check, box, box.width(), GlyphTint(true));
        }
        // The label starts two box widths into the cell, the same point `CheckBoxRect` centres the
        // box before.
        label.setLeft(cell.left() + 2 * box.width());
    }
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QIcon>()) {
        const QIcon icon = decoration.value<QIcon>();
        if (!icon.isNull()) {
            const QSize size = option.decorationSize;
            // The pixmap is taken at the painter's device pixel ratio and in the disabled mode
            // when the item is not enabled.
            const QPixmap pixmap =
                icon.pixmap(size, p.device()->devicePixelRatio(),
                            (option.state & QStyle::State_Enabled) != 0 ? QIcon::Normal : QIcon::Disabled);
            // The icon is inset two pixels, and the label then starts four pixels past it.
            p.drawPixmap(QPointF(label.left() + 2, label.center().y() - size.height() / 2.0), pixmap);
            label.setLeft(label.left() + size.width() + 4);
        }
    }
    // A row's text is data (names, file names, messages): drawn as it is.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
        const QRectF textRect = label.adjusted(2, 0, -2, 0);
        p.save();
        p.setFont(option.font);
        p.setPen(
            DarkQColor((option.state & QStyle::State_Enabled) != 0 ? DarkColorText : DarkColorTextDisabled));
        // Left unless the item asks for its own horizontal alignment (numbers align right).
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        // Only the horizontal bits of the item's alignment are used; with none given, the text
        // aligns left.
        Qt::Alignment horizontal = alignment.isValid()
                                       ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask
                                       : Qt::Alignment();
        if (horizontal == Qt::Alignment()) {
            horizontal = Qt::AlignLeft;
        }
        dark::DrawDataLine(p, textRect, horizontal, text);
        p.restore();
    }
}

bool DarkListRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    const QVariant check = index.data(Qt::CheckStateRole);
    // Items that are not checkable, or are disabled, get the base delegate's editing behaviour.
    if (!check.isValid() || (index.flags() & Qt::ItemIsUserCheckable) == 0 ||
        (index.flags() & Qt::ItemIsEnabled) == 0) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The box's hit area reaches three pixels beyond it on each side; only a left-button
        // release inside it toggles.
        const QRectF box = CheckBoxRect(option).adjusted(-3, -3, 3, 3);
        toggle = mouse->button() == Qt::LeftButton && box.contains(mouse->position());
    } else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press on the box is the toggle's own; it does not start editing.
        return CheckBoxRect(option).adjusted(-3, -3, 3, 3).contains(mouse->position());
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles the check wherever the item is.
        toggle = key == Qt::Key_Space || key == Qt::Key_Select;
    }
    if (!toggle) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    // Only Checked becomes Unchecked; Unchecked and PartiallyChecked both become Checked.
    const Qt::CheckState next = check.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    // The model's answer to `setData` is what reports whether the event was handled.
    return model->setData(index, next, Qt::CheckStateRole);
}
