#pragma once

#include "app/CTovalundDialog.h"
#include "editor/AppState.h"
#include "editor/ProofreadDialogModel.h"

#include <cstdint>
#include <vector>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The proofreading dialog (dialog 336): a combo box of rule templates, one per target game version and
// the custom entry, the list of regulation rules and the list of other settings, each rule with a check
// box. "実行" keeps the checked rules and the choice (stored for the next opening); "閉じる" changes
// nothing.
//
// What it decides is `ProofreadDialogModel`; the dialog only shows it and hands it the user's changes.
// Checks the dialog sets itself (a template, the restored choice) never count as the user's: only a check
// the user changes selects the custom entry.
class CDialogProofread : public CTovalundDialog {
public:
    // `rules`: the offered rules in list order (a rule's position is its rule index); `texts`: the string
    // table; `state`: where the last choice is restored from and stored to.
    CDialogProofread(QWidget* parent, const std::vector<ChuniChartProofreadFilter*>& rules,
                     ProofreadTextLookup texts, AppState& state);
    ~CDialogProofread() override;

    // After OK: one flag per rule index, set for every rule left checked.
    const std::vector<uint8_t>& Checked() const { return checked_; }

    // The parts, for those who drive the dialog.
    QComboBox* TemplateCombo() const { return combo_; }
    QListWidget* RegulationList() const { return regulationList_; }
    QListWidget* OtherList() const { return otherList_; }
    QPushButton* RunButton() const { return run_; }
    QPushButton* CloseButton() const { return close_; }
    // The list item of a rule index (nullptr for none).
    QListWidgetItem* ItemOfRule(size_t index) const;

    // The dialog's size in dialog units (the base units of its font).
    static constexpr int kWidthUnits = 277;
    static constexpr int kHeightUnits = 220;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnRegulationChanged(int entry);
    void OnListItemChanged(QListWidgetItem* item);
    void ApplyChecksToLists();
    void ShowSelectedTemplate();

    ProofreadTextLookup texts_;
    AppState& state_;
    ProofreadDialogModel model_;
    std::vector<uint8_t> checked_;
    QComboBox* combo_ = nullptr;
    QListWidget* regulationList_ = nullptr;
    QListWidget* otherList_ = nullptr;
    QPushButton* run_ = nullptr;
    QPushButton* close_ = nullptr;
};
