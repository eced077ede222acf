/*
 * A dialog that lists the chart's bookmarks in two columns (position and name) through
 * BookmarkListModel, with buttons to insert, edit and delete. The model's row count changes only
 * when SetItemCount resets it, so each change to the bookmarks is followed by ResetItemCount,
 * which keeps the selected row index. Selecting a row moves the editing view's cursor to the
 * bookmark; the quiet_ flag stops that while the dialog changes the selection itself. Insert, edit
 * and delete each need a live editing view and do nothing without one.
 */
#include "app/dialogs/CDialogEditBookmarks.h"

#include "app/LiveView.h"
#include "app/MessageBoxStyle.h"
#include "app/QtText.h"
#include "app/dialogs/CDialogInsertBookmark.h"
#include "app/dialogs/DialogUnits.h"
#include "editor/CTovalundDoc.h"
#include "editor/NewBookmark.h"
#include "editor/ProofreadPaneModel.h"
#include "resource/StringIds.h"
#include "view/CTovalundView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

// ---- The rows ----

BookmarkListModel::BookmarkListModel(CTovalundDoc* doc, QObject* parent)
    : QAbstractTableModel(parent), doc_(doc) {
    // The count is taken here and again only in SetItemCount, so the rows stay as they were until
    // the model is reset.
    count_ = doc_ != nullptr ? static_cast<int>(doc_->chart->bookmarks.size()) : 0;
}

int BookmarkListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count_;
}

int BookmarkListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant BookmarkListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || doc_ == nullptr || !index.isValid()) {
        return {};
    }
    const auto& bookmarks = doc_->chart->bookmarks;
    // Both limits are checked because the bookmarks may have shrunk before the next reset.
    if (index.row() >= count_ || static_cast<size_t>(index.row()) >= bookmarks.size()) {
        return {};
    }
    const ChuniChartBookmark& bookmark = bookmarks[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case 0: {
        // Each position text is measured once per bookmark id and tick, then kept; a bookmark
        // moved to another tick gets a new entry.
        const auto key = std::make_pair(bookmark.id, bookmark.tick);
        auto it = positions_.find(key);
        if (it == positions_.end()) {
            it = positions_.emplace(key, MeasurePositionText(*doc_->chart, bookmark.tick)).first;
        }
        return ToQString(it->second);
    }
    case 1:
        return ToQString(bookmark.caption);
    default:
        return {};
    }
}

QVariant BookmarkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 2) {
        return headers_[section];
    }
    return {};
}

void BookmarkListModel::SetHeaders(QString position, QString name) {
    headers_[0] = std::move(position);
    headers_[1] = std::move(name);
    // Tells the view to redraw the header with the new captions.
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

void BookmarkListModel::SetItemCount() {
    // A reset clears the view's selection and current row.
    beginResetModel();
    count_ = doc_ != nullptr ? static_cast<int>(doc_->chart->bookmarks.size()) : 0;
    endResetModel();
}

void BookmarkListModel::Forget(const std::array<uint8_t, 16>& id, int32_t tick) {
    // Drops a cached position text so that it is measured again on the next paint.
    positions_.erase(std::make_pair(id, tick));
}

void BookmarkListModel::RedrawRow(int row) {
    if (row >= 0 && row < count_) {
        emit dataChanged(index(row, 0), index(row, 1));
    }
}

// ---- The dialog ----

CDialogEditBookmarks::CDialogEditBookmarks(IAppShell& shell, CTovalundDoc* doc, CTovalundView* view,
                                           QWidget* owner)
    : CTovalundDialog(owner), shell_(shell), doc_(doc), view_(view) {
    setObjectName(QStringLiteral("CDialogEditBookmarks"));
    setWindowTitle(ToQString(shell_.GetResString(StringId::DlgBookmarksCaption)));
    const DialogUnits du(*this);
    auto text = [this](uint32_t id) { return ToQString(shell_.GetResString(id)); };
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(du.X(7), du.Y(7), du.X(7), du.Y(7));
    layout->setHorizontalSpacing(du.X(7));

    model_ = new BookmarkListModel(doc_, this);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("list1080"));
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true); // the whole row is selected
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setModel(model_);
    list_->setMinimumSize(du.Size(290, 100));
    // The list fills column 0 across all five rows; the buttons stack in column 1.
    layout->addWidget(list_, 0, 0, 5, 1);

    auto button = [this, &du](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Only Close is made the default, so Enter closes the dialog rather than pressing another
        // button.
        b->setAutoDefault(false);
        b->setMinimumWidth(du.X(60));
        return b;
    };
    insert_ = button(text(StringId::DlgBookmarksInsert), "button1081");
    edit_ = button(text(StringId::DlgBookmarksEdit), "button1001");
    delete_ = button(text(StringId::DlgBookmarksDelete), "button1002");
    close_ = button(text(StringId::DlgCloseButton), "cancel");
    close_->setDefault(true);
    layout->addWidget(insert_, 0, 1);
    layout->addWidget(edit_, 1, 1);
    layout->addWidget(delete_, 2, 1);
    // Row 3 takes the spare height, keeping Close at the bottom.
    layout->setRowStretch(3, 1);
    layout->addWidget(close_, 4, 1);
    setMinimumWidth(du.X(373));

    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelectionChanged(); });
    // A reset model comes with a new selection model only when the view is given a model again; the
    // one made above stays.
    connect(insert_, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(delete_, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(close_, &QPushButton::clicked, this, [this] { OnCancel(); });
}

bool CDialogEditBookmarks::OnInitDialog() {
    CTovalundDialog::OnInitDialog();
    model_->SetHeaders(ToQString(shell_.GetResString(StringId::BookmarkPosition)),
                       ToQString(shell_.GetResString(StringId::BookmarkName)));
    // Column widths at 96 DPI; the view's lengths are already device-independent.
    list_->header()->setStretchLastSection(false);
    list_->setColumnWidth(0, 120);
    list_->setColumnWidth(1, 300);
    // quiet_ keeps the reset from moving the view's cursor.
    quiet_ = true;
    model_->SetItemCount();
    quiet_ = false;
    // Nothing is selected after the reset, so edit and delete start disabled.
    EnableRowButtons(false);
    return true;
}

int CDialogEditBookmarks::SelectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    // With single selection there is at most one row; the result is -1 when none is selected.
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CDialogEditBookmarks::EnableRowButtons(bool on) {
    edit_->setEnabled(on);
    delete_->setEnabled(on);
}

void CDialogEditBookmarks::OnSelectionChanged() {
    if (quiet_) {
        return;
    }
    const int row = SelectedRow();
    EnableRowButtons(row >= 0);
    CTovalundView* view = EditingView();
    if (row < 0 || view == nullptr) {
        return;
    }
    const auto& bookmarks = doc_->chart->bookmarks;
    if (static_cast<size_t>(row) < bookmarks.size()) {
        // The bounds test guards against a selection that outlives a shrunk list.
        view->SetCursorTick(bookmarks[static_cast<size_t>(row)].tick);
    }
}

CTovalundView* CDialogEditBookmarks::EditingView() const {
    return doc_ != nullptr ? LiveViewOf(*doc_, view_) : nullptr;
}

void CDialogEditBookmarks::ResetItemCount() {
    const int row = SelectedRow();
    quiet_ = true;
    model_->SetItemCount();
    // The same row index is selected again, not the same bookmark; if it lies past the new end,
    // nothing is selected. This happens quietly, so the cursor does not move.
    if (row >= 0 && row < model_->rowCount()) {
        MakeRowCurrent(row);
    }
    quiet_ = false;
    EnableRowButtons(SelectedRow() >= 0);
}

void CDialogEditBookmarks::MakeRowCurrent(int row) {
    // The current row (where the arrows step from and the focus mark stands) and the selection in one
    // call: the reset of the list cleared both.
    list_->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CDialogEditBookmarks::OnInsert() {
    CTovalundView* view = EditingView();
    if (view == nullptr) {
        return;
    }
    // The new bookmark starts at the view's cursor and is inserted only when the form ends with
    // OK.
    ChuniChartBookmark bookmark = MakeNewBookmark(*doc_->chart, view->GetState()->cursorTick);
    CDialogInsertBookmark form(shell_, this);
    form.chart = doc_->chart.get();
    form.bookmark = &bookmark;
    if (form.DoModal() != DialogResult::Ok) {
        return;
    }
    // The list is reset only when InsertNewBookmark returns true.
    if (InsertNewBookmark(*doc_, std::move(bookmark))) {
        ResetItemCount();
    }
}

void CDialogEditBookmarks::OnEdit() {
    const int row = SelectedRow();
    if (row < 0 || EditingView() == nullptr || static_cast<size_t>(row) >= doc_->chart->bookmarks.size()) {
        return;
    }
    // The form edits a copy; the document changes only through SetBookmark.
    ChuniChartBookmark record = doc_->chart->bookmarks[static_cast<size_t>(row)];
    CDialogInsertBookmark form(shell_, this);
    form.editMode = true;
    form.chart = doc_->chart.get();
    form.bookmark = &record;
    if (form.DoModal() != DialogResult::Ok) {
        return;
    }
    // Drops the cached position under the id and tick the form left, so the row's position is
    // measured again.
    model_->Forget(record.id, record.tick);
    if (doc_->SetBookmark(record)) {
        ResetItemCount(); // the list was sorted again
        list_->viewport()->update();
    } else {
        // Otherwise only the edited row is repainted.
        model_->RedrawRow(row);
    }
    // Views are told of the change whether or not the list was reordered.
    doc_->UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
}

void CDialogEditBookmarks::OnDelete() {
    const int row = SelectedRow();
    if (row < 0 || EditingView() == nullptr || static_cast<size_t>(row) >= doc_->chart->bookmarks.size()) {
        return;
    }
    const ChuniChartBookmark record = doc_->chart->bookmarks[static_cast<size_t>(row)];
    // The question shows the bookmark's caption on its own line above the question text.
    const std::u16string question = record.caption + u"\r\n" + shell_.GetResString(StringId::DeleteQuestion);
    const uint32_t type =
        MessageBoxType::SplitInstruction | MessageBoxType::YesNo | MessageBoxType::IconWarning;
    // Any answer but Yes leaves the bookmark in place.
    if (shell_.DoMessageBox(question, type) != MessageBoxButton::Yes) {
        return;
    }
    model_->Forget(record.id, record.tick);
    doc_->RemoveBookmark(record);
    // After the reset, the same row index is selected quietly, so when a later bookmark moves up
    // into it, the cursor stays where it was.
    ResetItemCount();
    const int count = model_->rowCount();
    if (count == 0) {
        EnableRowButtons(false);
    } else if (row >= count) {
        // The last row went: the new last row is selected, and the cursor goes to it.
        quiet_ = true;
        MakeRowCurrent(count - 1);
        quiet_ = false;
        OnSelectionChanged();
    }
    // Views are told of the removal whenever the bookmark was removed.
    doc_->UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
}
