#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QItemSelectionModel;

// The rows of a dark list: every row on the background colour, the highlighted row on the highlight
// colour inside a one-pixel focus-coloured frame; text one line, vertically centred, cut with an ellipsis
// two pixels inside each cell; check boxes as empty focus-coloured squares with the mark when checked.
// The highlighted row is the last row that became selected: deselecting (a click into the empty area of
// a single-selection list, for one) leaves it where it is. While the list has the keyboard focus, the
// current row carries a dotted ring in the text colour inside its edges (the focus mark); with no row
// selected, Up and Down select that row. The dark style gives every item view with a plain delegate one
// of these when it polishes the view.
class DarkListRowDelegate : public QStyledItemDelegate {
public:
    explicit DarkListRowDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The row drawn highlighted (invalid when none).
    QModelIndex HighlightedRow() const;
    // Whether the row of `index` carries the focus mark.
    bool HasFocusMark(const QModelIndex& index) const;
    // Where the check box of a cell is drawn.
    QRectF CheckBoxRect(const QStyleOptionViewItem& option) const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void Track() const;

    QPointer<QAbstractItemView> view_;
    // The same list, only compared with the objects whose events pass the filter.
    const QObject* viewObject_ = nullptr;
    mutable QPointer<QItemSelectionModel> tracked_;
    mutable QPersistentModelIndex row_;
};
