/*
 * Builds a two-column property editor from a tree view over a standard item model, names in column
 * 0 and values in column 1, with a description pane below. Callers add groups and properties by
 * integer key; names_ maps each key to its name item, and each value item carries its kind, key,
 * starting value, description and options in custom roles. The delegate turns a cell's kind into a
 * line edit or drop-down and writes parsed values back. The model's itemChanged then reaches
 * OnItemChanged, which bolds changed values, refreshes any list-group summary and calls
 * onPropertyChanged, while loading_ keeps the grid's own writes from being reported as edits.
 */
#include "app/sheets/PropertyGrid.h"

#include "app/DarkPalette.h"
#include "app/QtText.h"
#include "base/NumberText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kGridBack = 0x1F1F1F;
constexpr uint32_t kGridText = 0xD6D6D6;
constexpr uint32_t kGroupBack = 0x383838;
constexpr uint32_t kGridLine = 0x424242;

// Use only after HasKind: a cell without a kind yields 0 here, which reads as Text.
PropertyKind KindOf(const QModelIndex& index) {
    return static_cast<PropertyKind>(index.data(PropertyGrid::KindRole).toInt());
}

bool HasKind(const QModelIndex& index) {
    return index.data(PropertyGrid::KindRole).isValid();
}

// The drop-down of flags and lists. A choice from its open list ends the edit; one made with keys on the
// closed box (the arrows, a first letter) leaves the edit open for the next key, which Enter, Tab or the
// focus leaving end.
class GridComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    // Whether the open list is just reporting its choice.
    bool ChoosingFromList() const { return fromList_; }

    // Whatever closes the list, escape included, sets the flag, so only an activated signal
    // arriving in that same turn is treated as a list choice.
    void hidePopup() override {
        QComboBox::hidePopup();
        // The list reports its choice right after it closes, in the same turn of the event loop.
        fromList_ = true;
        // The zero-delay timer clears the flag after the pending activated signal has been
        // handled, so a later key choice on the closed box is not mistaken for a list choice.
        QTimer::singleShot(0, this, [this] { fromList_ = false; });
    }

private:
    bool fromList_ = false;
};

// Shift+Tab arrives as Backtab and still counts; with Ctrl, Alt or Meta held the key is not
// treated as Tab here.
bool IsTabKey(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) &&
           (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// Edits the value cells: a line for texts and numbers, a drop-down for flags and lists.
class PropertyGridDelegate : public QStyledItemDelegate {
public:
    PropertyGridDelegate(const PropertyGrid& grid, QObject* parent)
        : QStyledItemDelegate(parent), grid_(grid) {}

    // Only value cells with a kind get their text rewritten, so a real shows its shortest form and
    // a flag its current Yes or No label; names and group cells keep their model text.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 1 && HasKind(index)) {
            option->text =
                PropertyValueText(index.data(Qt::EditRole), KindOf(index), grid_.YesLabel(), grid_.NoLabel());
        }
    }

    // Lines are drawn after the normal painting so they sit on top: one under every cell and a
    // divider right of each name cell. Save and restore keep the pen change from reaching later
    // painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(DarkQColor(kGridLine));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        if (index.column() == 0) {
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        }
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                          const QModelIndex& index) const override {
        // Returning null leaves names and group cells uneditable even when a trigger reaches them.
        if (index.column() != 1 || !HasKind(index)) {
            return nullptr;
        }
        switch (KindOf(index)) {
        case PropertyKind::Text:
        case PropertyKind::Real:
        case PropertyKind::Integer: {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            return edit;
        }
        case PropertyKind::YesNo:
        case PropertyKind::EditableList:
        case PropertyKind::FixedList:
            break;
        }
        // Flags and both list kinds share the combo box; for YesNo, index 0 means true, which
        // setEditorData and setModelData both assume.
        auto* combo = new GridComboBox(parent);
        const PropertyKind kind = KindOf(index);
        if (kind == PropertyKind::YesNo) {
            combo->addItems({grid_.YesLabel(), grid_.NoLabel()});
        } else {
            combo->addItems(index.data(PropertyGrid::OptionsRole).toStringList());
        }
        // createEditor is const, but emitting the delegate's signals and installing it as a filter
        // need a non-const pointer.
        auto* self = const_cast<PropertyGridDelegate*>(this);
        if (kind == PropertyKind::EditableList) {
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr); // what is typed is taken as typed
            // Enter in the typed text ends the edit here, before the box or the dialog act on it.
            combo->lineEdit()->installEventFilter(self);
        }
        // A list choice commits and then closes: commitData runs setModelData while the box still
        // exists, before closeEditor lets the view delete it.
        QObject::connect(combo, &QComboBox::activated, combo, [self, combo] {
            if (!combo->ChoosingFromList()) {
                return; // a key on the closed box: the edit goes on
            }
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant value = index.data(Qt::EditRole);
        const PropertyKind kind = KindOf(index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(PropertyValueText(value, kind, grid_.YesLabel(), grid_.NoLabel()));
            edit->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (kind == PropertyKind::YesNo) {
                combo->setCurrentIndex(value.toBool() ? 0 : 1);
            } else if (kind == PropertyKind::EditableList) {
                // A value that is not an option leaves index -1; setEditText still shows the
                // stored text, and setModelData takes whatever text the box holds.
                combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly));
                combo->setEditText(value.toString());
                combo->lineEdit()->selectAll(); // what is typed replaces it, as in a text row
            } else {
                // A stored value not among the options leaves no item chosen, and setModelData
                // then keeps the stored value.
                combo->setCurrentIndex(combo->findText(value.toString(), Qt::MatchExactly));
            }
        }
    }

    // A failed parse or an unchosen combo returns early and leaves the model untouched; an
    // unchanged value is not written either, so no edit is reported for it.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        const PropertyKind kind = KindOf(index);
        QVariant value;
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (kind == PropertyKind::Text) {
                value = edit->text();
            } else if (!ParsePropertyNumber(edit->text(), kind, value)) {
                return; // not a number: the value stays
            }
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (kind == PropertyKind::YesNo) {
                if (combo->currentIndex() < 0) {
                    return;
                }
                value = combo->currentIndex() == 0;
            } else if (kind == PropertyKind::EditableList) {
                value = combo->currentText();
            } else {
                if (combo->currentIndex() < 0) {
                    return;
                }
                value = combo->itemText(combo->currentIndex());
            }
        }
        if (value.isValid() && value != index.data(Qt::EditRole)) {
            model->setData(index, value, Qt::EditRole);
        }
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && IsTabKey(*static_cast<QKeyEvent*>(event))) {
            // Tab takes the value and goes on to the next control, as from any other; it does not open
            // the next row's edit.
            auto* editor = qobject_cast<QWidget*>(object);
            // When the key reaches the line edit inside an editable combo, the editor the view
            // knows is the combo, so commit and close are sent for it instead.
            if (auto* combo = qobject_cast<QComboBox*>(editor != nullptr ? editor->parentWidget() : nullptr);
                combo != nullptr && combo->lineEdit() == editor) {
                editor = combo;
            }
            if (editor != nullptr) {
                const auto* key = static_cast<QKeyEvent*>(event);
                // A copy of the key is re-sent to the tree after the editor closes, so the tree
                // moves the focus just as a Tab pressed on it would; returning true keeps the
                // editor from also handling the original key.
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                QCoreApplication::sendEvent(grid_.Tree(), &again);
                return true;
            }
        }
        if (auto* line = qobject_cast<QLineEdit*>(object);
            line != nullptr && event->type() == QEvent::KeyPress) {
            auto* combo = qobject_cast<QComboBox*>(line->parentWidget());
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (combo != nullptr && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                emit commitData(combo);
                emit closeEditor(combo);
                return true;
            }
        }
        // The base filter handles Escape, focus loss and Enter for ordinary editors; Enter is
        // swallowed afterwards whatever it returned.
        const bool handled = QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                return true; // Enter ends the edit; it does not go on to the dialog's default button
            }
        }
        return handled;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& /*index*/) const override {
        // One pixel is left free at the bottom so the row's grid line stays visible beneath the
        // editor.
        editor->setGeometry(option.rect.adjusted(0, 0, 0, -1));
    }

private:
    const PropertyGrid& grid_;
};

// The rows are walked at their names and edited at their values: a key that starts an edit (a character,
// F2) or a double click on a row's name edits its value.
class GridTree : public QTreeView {
public:
    explicit GridTree(PropertyGrid& grid) : QTreeView(&grid), grid_(grid) {}

    using QTreeView::edit;

protected:
    // Any trigger on a name cell is redirected to its value cell when that is editable; otherwise
    // the base edit runs, and for group rows it finds nothing to edit.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (index.isValid() && index.column() == 0) {
            const QModelIndex value = index.siblingAtColumn(1);
            if ((value.flags() & Qt::ItemIsEditable) != 0) {
                return QTreeView::edit(value, trigger, event);
            }
        }
        return QTreeView::edit(index, trigger, event);
    }

    // The name column's width is capped by the viewport and measured from the names' text, so it
    // is refitted on resize and on font change.
    void resizeEvent(QResizeEvent* event) override {
        QTreeView::resizeEvent(event);
        grid_.FitNameColumn();
    }

    void changeEvent(QEvent* event) override {
        QTreeView::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            grid_.FitNameColumn();
        }
    }

private:
    PropertyGrid& grid_;
};

} // namespace

// Shared by the delegate, ValueText and list-group summaries so a value reads the same everywhere;
// Text and both list kinds show the stored string unchanged.
QString PropertyValueText(const QVariant& value, PropertyKind kind, const QString& yes, const QString& no) {
    switch (kind) {
    case PropertyKind::Real:
        return QString::fromStdString(FormatShortest(value.toDouble()));
    case PropertyKind::Integer:
        return QString::fromStdString(FormatInt(value.toInt()));
    case PropertyKind::YesNo:
        return value.toBool() ? yes : no;
    default:
        return value.toString();
    }
}

// Surrounding spaces are ignored. Integers must parse exactly into int32; any other kind is read
// as a double, and a NaN or infinite result is refused as well, so on any failure value is
// untouched and false is returned.
bool ParsePropertyNumber(const QString& text, PropertyKind kind, QVariant& value) {
    const std::u16string typed = FromQString(text.trimmed());
    if (kind == PropertyKind::Integer) {
        int32_t number = 0;
        if (!ParseInt32Exact(typed, number)) {
            return false;
        }
        value = number;
        return true;
    }
    double number = 0.0;
    if (!ParseDoubleExact(typed, number) || !std::isfinite(number)) {
        return false;
    }
    value = number;
    return true;
}

PropertyGrid::PropertyGrid(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    model_ = new QStandardItemModel(0, 2, this);
    tree_ = new GridTree(*this);
    tree_->setModel(model_);
    // The delegate keeps a reference to this grid and is owned by the tree, which the grid owns,
    // so it cannot outlive the grid.
    tree_->setItemDelegate(new PropertyGridDelegate(*this, tree_));
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click edits through `clicked` below; moving the current row with the keys does not.
    tree_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    tree_->header()->setStretchLastSection(true);
    QPalette palette = tree_->palette();
    palette.setColor(QPalette::Base, DarkQColor(kGridBack));
    palette.setColor(QPalette::Window, DarkQColor(kGridBack));
    palette.setColor(QPalette::Text, DarkQColor(kGridText));
    tree_->setPalette(palette);
    layout->addWidget(tree_, 1);

    description_ = new QLabel(this);
    description_->setWordWrap(true);
    description_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description_->setTextFormat(Qt::RichText);
    description_->setAutoFillBackground(true);
    QPalette descriptionPalette = description_->palette();
    descriptionPalette.setColor(QPalette::Window, DarkQColor(kGridBack));
    descriptionPalette.setColor(QPalette::WindowText, DarkQColor(kGridText));
    description_->setPalette(descriptionPalette);
    description_->setFrameShape(QFrame::Box);
    description_->setMargin(4);
    // Three rows of description under the row's name.
    description_->setFixedHeight(description_->fontMetrics().lineSpacing() * 4 + 12);
    layout->addWidget(description_);

    QObject::connect(model_, &QStandardItemModel::itemChanged, this,
                     [this](QStandardItem* item) { OnItemChanged(item); });
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex& current) { OnCurrentChanged(current); });
    // A single click on either cell of an editable row opens its value editor, unless one is
    // already open there, so clicking inside an open editor does not restart it.
    QObject::connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const QModelIndex value = index.siblingAtColumn(1);
        if ((value.flags() & Qt::ItemIsEditable) != 0 && tree_->indexWidget(value) == nullptr) {
            EditValue(value.data(KeyRole).toInt());
        }
    });
}

PropertyGrid::~PropertyGrid() = default;

// Key 0 and unknown keys both resolve to the top level, so an item given an unknown parent key is
// added at the root.
QStandardItem* PropertyGrid::Parent(int key) const {
    if (key == 0) {
        return model_->invisibleRootItem();
    }
    const auto it = names_.find(key);
    return it != names_.end() ? it->second : model_->invisibleRootItem();
}

// Group rows are bold, have no key role and start expanded; loading_ is raised while the items are
// appended.
void PropertyGrid::AddGroup(int key, const QString& name, int parentKey) {
    loading_ = true;
    auto* nameItem = new QStandardItem(name);
    nameItem->setEditable(false);
    QFont bold = font();
    bold.setBold(true);
    nameItem->setFont(bold);
    nameItem->setBackground(DarkQColor(kGroupBack));
    nameItem->setForeground(DarkQColor(kGridText));
    auto* valueItem = new QStandardItem;
    valueItem->setEditable(false);
    valueItem->setBackground(DarkQColor(kGroupBack));
    QStandardItem* parent = Parent(parentKey);
    parent->appendRow({nameItem, valueItem});
    // Spanning is set by row and parent, so it must come after appendRow, once the row exists.
    tree_->setFirstColumnSpanned(nameItem->row(), parent->index(), true);
    tree_->expand(nameItem->index());
    // Groups and properties share names_, so keys must be distinct across both: a repeated key
    // replaces the earlier entry.
    names_[key] = nameItem;
    loading_ = false;
}

// An ordinary name row whose value cell shows its children's values joined by commas;
// ListGroupRole marks it so adding or changing a child refreshes that text. Unlike a group, its
// name is not spanned, so NameColumnWidth counts it.
void PropertyGrid::AddValueListGroup(int key, const QString& name, const QString& description,
                                     int parentKey) {
    loading_ = true;
    auto* nameItem = new QStandardItem(name);
    nameItem->setEditable(false);
    auto* valueItem = new QStandardItem;
    valueItem->setEditable(false);
    valueItem->setData(true, ListGroupRole);
    valueItem->setData(description, DescriptionRole);
    Parent(parentKey)->appendRow({nameItem, valueItem});
    tree_->expand(nameItem->index());
    names_[key] = nameItem;
    loading_ = false;
}

void PropertyGrid::AddProperty(int key, int groupKey, const QString& name, PropertyKind kind,
                               const QVariant& value, const QString& description,
                               const QStringList& options) {
    loading_ = true;
    auto* nameItem = new QStandardItem(name);
    nameItem->setEditable(false);
    auto* valueItem = new QStandardItem;
    valueItem->setData(value, Qt::EditRole);
    // The starting value, kept so UpdateMarks can bold the value once it differs.
    valueItem->setData(value, OriginalRole);
    valueItem->setData(static_cast<int>(kind), KindRole);
    valueItem->setData(key, KeyRole);
    valueItem->setData(description, DescriptionRole);
    // Duplicate options are dropped keeping the first, so "A", "B", "A" becomes "A", "B".
    QStringList unique;
    for (const QString& option : options) {
        if (!unique.contains(option)) {
            unique.append(option);
        }
    }
    valueItem->setData(unique, OptionsRole);
    QStandardItem* parent = Parent(groupKey);
    parent->appendRow({nameItem, valueItem});
    names_[key] = nameItem;
    // Each child added to a value-list group refreshes its summary at once, so the summary is
    // complete after the last child.
    if (parent != model_->invisibleRootItem() &&
        parent->index().siblingAtColumn(1).data(ListGroupRole).toBool()) {
        RefreshListGroup(parent);
    }
    loading_ = false;
    // Refitted because the new name may be the widest.
    FitNameColumn();
}

// Each name counts one indentation per tree level above it, plus one when the root is decorated.
// Example: indentation 20, a decorated root and a property inside a group give depth 2, adding 40
// pixels to its text width.
int PropertyGrid::NameColumnWidth() const {
    int widest = 0;
    for (const auto& [key, item] : names_) {
        const QModelIndex index = item->index();
        if (tree_->isFirstColumnSpanned(index.row(), index.parent())) {
            continue; // a group's name runs across the grid
        }
        int depth = tree_->rootIsDecorated() ? 1 : 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent()) {
            ++depth;
        }
        widest = std::max(widest, tree_->indentation() * depth + tree_->sizeHintForIndex(index).width());
    }
    // The line between the columns, and a little room before it.
    return widest + 4;
}

void PropertyGrid::FitNameColumn() {
    if (tree_ == nullptr) {
        return; // still being made
    }
    // Hidden rows count too, so that the column does not change as they come and go. The values keep
    // a third of the grid however long a name is.
    const int room = tree_->viewport()->width();
    // Example: a viewport 300 wide caps the column at 200, so a 250-pixel name gets 200; a result
    // of 0 or less becomes 1.
    tree_->setColumnWidth(0, std::max(1, std::min(NameColumnWidth(), room - room / 3)));
}

QModelIndex PropertyGrid::NameIndex(int key) const {
    const auto it = names_.find(key);
    return it != names_.end() ? it->second->index() : QModelIndex();
}

// Unknown keys give an invalid index, so Value returns an empty QVariant and ValueText an empty
// text.
QModelIndex PropertyGrid::ValueIndex(int key) const {
    return NameIndex(key).siblingAtColumn(1);
}

QVariant PropertyGrid::Value(int key) const {
    return ValueIndex(key).data(Qt::EditRole);
}

QString PropertyGrid::ValueText(int key) const {
    const QModelIndex index = ValueIndex(key);
    // Group rows have no kind and return their display text, which for a value-list group is its
    // joined summary.
    if (!HasKind(index)) {
        return index.data(Qt::DisplayRole).toString();
    }
    return PropertyValueText(index.data(Qt::EditRole), KindOf(index), yes_, no_);
}

// loading_ keeps OnItemChanged silent, so onPropertyChanged is not called, but UpdateMarks still
// runs so the bold mark and any group summary follow the new value.
void PropertyGrid::SetValue(int key, const QVariant& value) {
    const QModelIndex index = ValueIndex(key);
    if (!index.isValid()) {
        return;
    }
    loading_ = true;
    model_->setData(index, value, Qt::EditRole);
    loading_ = false;
    UpdateMarks(model_->itemFromIndex(index));
}

// Hiding is per row under its parent, so a hidden group row hides its children as well.
void PropertyGrid::SetRowVisible(int key, bool visible) {
    const QModelIndex index = NameIndex(key);
    if (index.isValid()) {
        tree_->setRowHidden(index.row(), index.parent(), !visible);
    }
}

bool PropertyGrid::IsRowVisible(int key) const {
    const QModelIndex index = NameIndex(key);
    return index.isValid() && !tree_->isRowHidden(index.row(), index.parent());
}

// The repaint makes cells, drawn through initStyleOption, show the new labels; list-group
// summaries already built keep the old labels until a child changes.
void PropertyGrid::SetYesNoLabels(const QString& yes, const QString& no) {
    yes_ = yes;
    no_ = no;
    tree_->viewport()->update();
}

// Making the value cell current also shows its description; the editor opens only if none is open,
// and the view refuses cells that are not editable.
void PropertyGrid::EditValue(int key) {
    const QModelIndex index = ValueIndex(key);
    if (!index.isValid()) {
        return;
    }
    tree_->setCurrentIndex(index);
    if (tree_->indexWidget(index) == nullptr) {
        tree_->edit(index);
    }
}

// Rebuilds the summary from each child's value in row order, hidden children included; two yes/no
// children, true then false, give "Yes, No" with those labels. loading_ is restored rather than
// cleared, since callers may already hold it.
void PropertyGrid::RefreshListGroup(QStandardItem* group) {
    QStringList texts;
    for (int row = 0; row < group->rowCount(); ++row) {
        const QModelIndex value = group->child(row, 1)->index();
        texts.append(PropertyValueText(value.data(Qt::EditRole), KindOf(value), yes_, no_));
    }
    const bool wasLoading = loading_;
    loading_ = true;
    model_->setData(group->index().siblingAtColumn(1), texts.join(QStringLiteral(", ")), Qt::DisplayRole);
    loading_ = wasLoading;
}

// Only items with a key, which are property value cells, are reported; name cells, groups and
// writes made under loading_ are ignored.
void PropertyGrid::OnItemChanged(QStandardItem* item) {
    if (loading_ || item == nullptr || !item->data(KeyRole).isValid()) {
        return;
    }
    UpdateMarks(item);
    if (onPropertyChanged) {
        onPropertyChanged(item->data(KeyRole).toInt());
    }
}

// Runs for user edits and for SetValue alike. Setting the font changes the item itself, so
// loading_ is held to keep that change from re-entering OnItemChanged as an edit.
void PropertyGrid::UpdateMarks(QStandardItem* item) {
    const bool wasLoading = loading_;
    loading_ = true;
    // Values that differ from the ones the grid started with are marked.
    QFont font = item->font();
    // Setting a value back to its starting one removes the bold again.
    font.setBold(item->data(Qt::EditRole) != item->data(OriginalRole));
    item->setFont(font);
    QStandardItem* parent = item->parent();
    if (parent != nullptr && parent->index().siblingAtColumn(1).data(ListGroupRole).toBool()) {
        RefreshListGroup(parent);
    }
    loading_ = wasLoading;
}

// The name is shown in bold and the description below it, both escaped so any markup appears
// literally, with each newline in the description becoming a line break. Group rows have no
// description and show only their name.
void PropertyGrid::OnCurrentChanged(const QModelIndex& current) {
    if (!current.isValid()) {
        description_->clear();
        return;
    }
    const QString name = current.siblingAtColumn(0).data(Qt::DisplayRole).toString();
    const QString text = current.siblingAtColumn(1).data(DescriptionRole).toString();
    description_->setText(QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b><br>") +
                          text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}
