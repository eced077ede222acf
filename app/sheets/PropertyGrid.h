#pragma once

#include "app/sheets/ChartPropertyRows.h"

#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

// A grid of named values in groups, with a description area under it: the name on the left, the value
// on the right, edited in place. Text, real, integer, yes/no, editable-list and fixed-list values; a
// group may also show as one row whose value is its rows' values together ("1.5, 20"). Rows and groups
// are keyed by the caller's numbers. A changed value is shown in bold.
//
// The keyboard walks the rows at their names; a character or F2 starts an edit of the current row's
// value (the character typed into it), Enter or Tab takes the edit, Escape drops it. Enter outside an edit
// is left to the dialog.
//
// Numbers are shown and read without the locale ("1.5" everywhere); a typed text that is not a number
// (or not a finite one) leaves the value as it was.
class PropertyGrid : public QWidget {
public:
    explicit PropertyGrid(QWidget* parent = nullptr);
    ~PropertyGrid() override;

    // A group at the top (parentKey 0) or inside another group.
    void AddGroup(int key, const QString& name, int parentKey = 0);
    // A group inside `parentKey` shown as one row that lists the values of its rows.
    void AddValueListGroup(int key, const QString& name, const QString& description, int parentKey);
    // A row of a group. `value` is a QString for text and list rows, a double, an int or a bool.
    // `options` are the list rows' suggestions or choices (repeats are left out).
    void AddProperty(int key, int groupKey, const QString& name, PropertyKind kind, const QVariant& value,
                     const QString& description, const QStringList& options = {});

    QVariant Value(int key) const;
    // Sets a value without reporting a change.
    void SetValue(int key, const QVariant& value);
    // Hidden rows keep their values.
    void SetRowVisible(int key, bool visible);
    bool IsRowVisible(int key) const;
    // The labels of yes/no values (true first).
    void SetYesNoLabels(const QString& yes, const QString& no);
    const QString& YesLabel() const { return yes_; }
    const QString& NoLabel() const { return no_; }

    // Called after the user changed a row's value.
    std::function<void(int key)> onPropertyChanged;

    // The parts, for those who drive the grid.
    QTreeView* Tree() const { return tree_; }
    QLabel* Description() const { return description_; }
    QModelIndex NameIndex(int key) const;
    QModelIndex ValueIndex(int key) const;
    // The text a row's value is shown with.
    QString ValueText(int key) const;
    // Starts editing a row's value, as a click on it does.
    void EditValue(int key);
    // The width the name column needs for the longest name, hidden rows included, with its indentation.
    int NameColumnWidth() const;
    // Gives the name column that width, within two thirds of the grid.
    void FitNameColumn();

    // Item-data roles of the value cells.
    enum Role {
        KindRole = Qt::UserRole + 1,
        OptionsRole,
        KeyRole,
        OriginalRole,
        DescriptionRole,
        ListGroupRole,
    };

private:
    QStandardItem* Parent(int key) const;
    void OnItemChanged(QStandardItem* item);
    // Marks a changed value and refreshes the row of its list group.
    void UpdateMarks(QStandardItem* item);
    void OnCurrentChanged(const QModelIndex& current);
    void RefreshListGroup(QStandardItem* group);

    QTreeView* tree_ = nullptr;
    QLabel* description_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    std::map<int, QStandardItem*> names_;
    QString yes_ = QStringLiteral("true");
    QString no_ = QStringLiteral("false");
    bool loading_ = false;
};

// The text a value is shown with: numbers without the locale, flags as the grid's labels.
QString PropertyValueText(const QVariant& value, PropertyKind kind, const QString& yes, const QString& no);
// Reads a typed number; false for a text that is not a finite number of the kind.
bool ParsePropertyNumber(const QString& text, PropertyKind kind, QVariant& value);
