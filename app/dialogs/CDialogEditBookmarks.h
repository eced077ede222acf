#pragma once

#include "app/CTovalundDialog.h"

#include <QAbstractTableModel>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

class CTovalundDoc;
class CTovalundView;
class IAppShell;
class QPushButton;
class QTreeView;

// The rows of the bookmark list: row i is bookmark i of the chart (they are kept sorted by tick), the
// columns its position and its name. The position texts are kept once made, until their bookmark is
// edited or deleted.
class BookmarkListModel : public QAbstractTableModel {
public:
    explicit BookmarkListModel(CTovalundDoc* doc, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void SetHeaders(QString position, QString name);
    // The list shows as many rows as the chart has bookmarks.
    void SetItemCount();
    // Drops the kept position text of a bookmark.
    void Forget(const std::array<uint8_t, 16>& id, int32_t tick);
    void RedrawRow(int row);

private:
    CTovalundDoc* doc_ = nullptr;
    int count_ = 0;
    QString headers_[2];
    mutable std::map<std::pair<std::array<uint8_t, 16>, int32_t>, std::u16string> positions_;
};

// The chart's bookmarks in a list, with Insert, Edit and Delete; "閉じる" closes it. Selecting a row moves
// the editing view's cursor to that bookmark while the list stays open. Every change goes to the
// document at once and is not undoable; the views are told that the chart changed.
class CDialogEditBookmarks : public CTovalundDialog {
public:
    // `owner`: the window it stands over (the main window, as for every dialog made without a parent).
    CDialogEditBookmarks(IAppShell& shell, CTovalundDoc* doc, CTovalundView* view, QWidget* owner = nullptr);

    QTreeView* List() const { return list_; }
    BookmarkListModel* Model() const { return model_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* CloseButton() const { return close_; }
    // The selected row, -1 for none.
    int SelectedRow() const;

protected:
    bool OnInitDialog() override;

private:
    void OnSelectionChanged();
    void OnInsert();
    void OnEdit();
    void OnDelete();
    // The item count follows the chart; the selected row stays selected and current without telling
    // anyone, as long as it still exists.
    void ResetItemCount();
    // Makes the row current and selected, as the arrows and the focus mark see it; says nothing itself.
    void MakeRowCurrent(int row);
    void EnableRowButtons(bool on);
    // The view the list was opened for while it is a view of the document, else a remaining one.
    CTovalundView* EditingView() const;

    IAppShell& shell_;
    CTovalundDoc* doc_ = nullptr;
    CTovalundView* view_ = nullptr; // compared only: see EditingView
    BookmarkListModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
    QPushButton* insert_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* close_ = nullptr;
    bool quiet_ = false;
};
