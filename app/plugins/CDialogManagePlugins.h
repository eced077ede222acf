#pragma once

#include "app/CTovalundDialog.h"
#include "plugin/PluginRecord.h"

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The plug-in manager (dialog 570): every plug-in of the list by its module's file name with a check box
// that switches it on or off, and the title, developer and description of the selected one. "確定"
// keeps the checks for the caller to apply; "キャンセル" changes nothing. The dialog never touches the
// records itself.
class CDialogManagePlugins : public CTovalundDialog {
public:
    CDialogManagePlugins(QWidget* parent, const std::vector<PluginRecord>& records,
                         std::function<std::u16string(uint32_t)> texts);

    // After OK: one flag per record, in list order, set for the checked ones.
    const std::vector<bool>& Checks() const { return checks_; }

    // The parts, for those who drive the dialog.
    QListWidget* List() const { return list_; }
    QLineEdit* TitleField() const { return title_; }
    QLineEdit* DeveloperField() const { return developer_; }
    QPlainTextEdit* DescriptionField() const { return description_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // The dialog's size in dialog units (the base units of its font).
    static constexpr int kWidthUnits = 307;
    static constexpr int kHeightUnits = 208;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowRecord(int row);

    const std::vector<PluginRecord>& records_;
    std::vector<bool> checks_;
    QListWidget* list_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* developer_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
