/*
 * Shows a `ProofreadPaneModel`'s rows in a `QTreeView` through a table model that reads the rows
 * by reference instead of holding its own copy. `UpdateList` rebuilds the rows inside a model
 * reset, so the list drops its old indexes, and then refits the message column. The kind column is
 * fitted once, at construction, to every kind label. A double click hands the row to
 * `JumpToFinding`, which looks up the row's note, picks a view of the bound document, replaces
 * that view's selection with the note and moves its cursor to the note's tick.
 */
#include "app/proofread/CPaneProofread.h"

#include "app/QtText.h"
#include "chart/NoteCodes.h"
#include "editor/CTovalundDoc.h"
#include "view/CTovalundView.h"

#include <QAbstractTableModel>
#include <QDockWidget>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <unordered_set>

// The rows of the pane as a table for the list; the rows themselves stay in the pane's model.
class ProofreadPaneTableModel : public QAbstractTableModel {
public:
    // `rows_` is the pane's own model, read live on every call, so the rows may only change inside
    // `Reset`; otherwise the list could ask for rows past the end of a shrunk vector.
    ProofreadPaneTableModel(const ProofreadPaneModel& rows, ProofreadTextLookup texts, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows), texts_(std::move(texts)) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: only the invisible root has children, so the tree view never finds rows to
        // expand.
        return parent.isValid() ? 0 : static_cast<int>(rows_.Rows().size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(kProofreadPaneColumns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Indexes are checked against the current row count, so a stale index gets an empty answer
        // instead of reading past the rows.
        if (!index.isValid() || index.row() >= rowCount({}) || index.column() >= columnCount({})) {
            return {};
        }
        // Alignment is answered before the role filter, so cells and headings of a column align
        // the same way.
        if (role == Qt::TextAlignmentRole) {
            return static_cast<int>(Alignment(index.column()));
        }
        // The tooltip gets the display text, so a cell too narrow for its text still shows it on
        // hover.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
            return {};
        }
        const ProofreadPaneRow& row = rows_.Rows()[static_cast<size_t>(index.row())];
        switch (index.column()) {
        case 0:
            return ToQString(row.position);
        case 1:
            return ToQString(row.kind);
        case 2:
            return ToQString(row.x);
        case 3:
            return ToQString(row.width);
        // Column 4 and any column past it show the message.
        default:
            return ToQString(row.message);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount({})) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            // Without a text lookup the headings stay empty.
            return ToQString(texts_ ? texts_(kProofreadPaneColumns[static_cast<size_t>(section)].headingId)
                                    : std::u16string());
        }
        if (role == Qt::TextAlignmentRole) {
            return static_cast<int>(Alignment(section));
        }
        return {};
    }

    // Rebuilds the rows between the list's reset notifications.
    void Reset(const std::function<void()>& rebuild) {
        // Between these calls attached views hold no indexes into the rows, so the rebuild may
        // replace them freely.
        beginResetModel();
        rebuild();
        endResetModel();
    }

private:
    static Qt::Alignment Alignment(int column) {
        const bool right = kProofreadPaneColumns[static_cast<size_t>(column)].rightAligned;
        return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }

    const ProofreadPaneModel& rows_;
    ProofreadTextLookup texts_;
};

CPaneProofread::CPaneProofread(ProofreadTextLookup texts, QDockWidget* dock)
    : QWidget(dock), texts_(texts), model_(texts), dock_(dock) {
    setObjectName(QStringLiteral("proofreadPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new QTreeView(this);
    list_->setObjectName(QStringLiteral("proofreadList"));
    table_ = new ProofreadPaneTableModel(model_, texts_, this);
    list_->setModel(table_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setExpandsOnDoubleClick(false);
    // Without stretching, the widths set here and by `FitColumn` stay as set.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    // Widths in logical pixels: the window system scales them with the screen.
    for (size_t i = 0; i < kProofreadPaneColumns.size(); ++i) {
        list_->setColumnWidth(static_cast<int>(i), kProofreadPaneColumns[i].width);
    }
    // The kind column shows every label whole: "A-CRUSH BGN" and its kin are wider than the 80 pixels
    // the column was given.
    constexpr int kKindColumn = 1;
    std::vector<std::u16string> labels;
    // Each kind from 0 through one past `CLICK` is paired with each long attribute from `N`
    // through one past `EX`, so the column fits every label those pairs produce.
    for (int32_t kind = 0; kind <= NoteKind::CLICK + 1; ++kind) {
        for (int32_t role = LongAttribute::N; role <= LongAttribute::EX + 1; ++role) {
            labels.push_back(ProofreadKindLabel(kind, role));
        }
    }
    FitColumn(kKindColumn, labels);
    layout->addWidget(list_);
    connect(list_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { JumpToFinding(index.row()); });
    if (dock_ != nullptr) {
        dock_->setWidget(this);
    }
}

CPaneProofread::~CPaneProofread() = default;

void CPaneProofread::FitColumn(int column, const std::vector<std::u16string>& texts) {
    const QFontMetrics cells(list_->font());
    const QFontMetrics heading(list_->header()->font());
    int width =
        heading.horizontalAdvance(table_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
        16;
    std::unordered_set<std::u16string> seen;
    for (const std::u16string& text : texts) {
        // Repeated texts are measured only once.
        if (seen.insert(text).second) {
            width = std::max(width, cells.horizontalAdvance(ToQString(text)) + 12);
        }
    }
    list_->setColumnWidth(column, width);
}

void CPaneProofread::UpdateList() {
    // The rebuild runs between the reset notifications, so the list never sees half-built rows.
    table_->Reset([this] { model_.Rebuild(); });
    // The message column fits its heading and its longest message; there are only a few different ones.
    constexpr int kMessageColumn = 4;
    std::vector<std::u16string> messages;
    for (const ProofreadPaneRow& row : model_.Rows()) {
        messages.push_back(row.message);
    }
    // The width starts again from the heading on each update, so the column can narrow as well as
    // widen.
    FitColumn(kMessageColumn, messages);
}

void CPaneProofread::Hide() {
    if (dock_ != nullptr) {
        dock_->hide();
    }
}

void CPaneProofread::ShowAndFocus() {
    // Without a dock, only the window activation and the list focus happen.
    if (dock_ != nullptr) {
        dock_->show();
        dock_->raise();
    }
    // The pane's window (the frame, or the floating dock) becomes the active one, with the list focused.
    window()->activateWindow();
    list_->setFocus(Qt::OtherFocusReason);
}

CTovalundView* CPaneProofread::TargetView() const {
    CTovalundDoc* doc = model_.BoundDocument();
    if (doc == nullptr) {
        return nullptr;
    }
    CTovalundView* first = nullptr;
    // "First" follows the order of `GetViews`; views that are not `CTovalundView` are skipped.
    for (IDocumentView* each : doc->GetViews()) {
        auto* view = dynamic_cast<CTovalundView*>(each);
        if (view == nullptr) {
            continue;
        }
        if (first == nullptr) {
            first = view;
        }
        if (const auto* widget = dynamic_cast<const QWidget*>(&view->Host());
            widget != nullptr && widget->hasFocus()) {
            return view;
        }
    }
    return first;
}

int32_t CPaneProofread::JumpToFinding(int64_t row) {
    // A row of a note deleted since the list was built leads nowhere: selecting a note outside the chart
    // would hand it to the next edit of the selection.
    const ChuniNotePtr note = model_.NoteOfRow(row);
    if (!note) {
        return 1;
    }
    CTovalundView* view = TargetView();
    if (view == nullptr) {
        return 1;
    }
    // Clearing first makes the jump replace the selection instead of adding to it.
    view->GetState()->selection.clear();
    view->ToggleNoteSelection(note, false);
    if (auto* widget = dynamic_cast<QWidget*>(&view->Host())) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    // The cursor goes to the note's tick as the chart reports it.
    view->SetCursorTick(view->GetDocument().chart->GetObjectTick(note));
    return 1;
}

QString CPaneProofread::CellText(int row, int column) const {
    // Goes through `data`, so a cell out of range gives an empty string.
    return table_->data(table_->index(row, column), Qt::DisplayRole).toString();
}
