#pragma once

#include "app/NoteFilterPaneModel.h"

#include <QWidget>

#include <functional>

// The body of the visible-note-kinds pane: 13 rows (ALL, the note kinds, Events), each drawn by the pane
// itself with its icon and label, lighter when checked. A click anywhere on a row changes the marks by
// the model's rules; the flags are written once per click and then every view is redrawn once.
class CPaneNoteFilter : public QWidget {
public:
    // `filter` may be null: the pane then neither shows nor writes flags.
    CPaneNoteFilter(NoteKindFilter* filter, std::function<void()> redrawViews, QWidget* parent = nullptr);

    const NoteFilterPaneModel& Model() const { return model_; }
    int RowHeight() const { return rowHeight_; }
    // The row under a point of the pane; -1 below the last row.
    int RowAt(const QPoint& point) const;
    // The width at which every row's label shows whole.
    int LabelsWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    NoteFilterPaneModel model_;
    int rowHeight_;
    int iconColumn_;
};
