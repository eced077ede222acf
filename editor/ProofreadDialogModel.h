#pragma once

#include "editor/AppState.h"
#include "proofread/ChuniChartProofreadFilter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the proofreading dialog shows and decides, without its widgets: the two check lists (regulation
// rules and other settings), the template combo box and the stored choice.
//
// The model keeps two states per rule: the selection, which templates and restoring set and which OK
// takes from the lists, and the check state the lists show. A template works on the selection, so
// choosing one also undoes every check the user changed by hand since. A check the user changes so that it
// differs from the selection selects the custom entry; checks the program sets never do.
//
// A dialog drives it: `Open` when it opens, `SelectTemplate` when the combo box changes,
// `OnCheckChanged` for every check-box change of the lists, `Accept` on OK; after each it shows
// `IsChecked` and `SelectedTemplate`. While `showChecks` runs (the model's own check changes), the
// model ignores `OnCheckChanged`, so a dialog may push the states into its lists from there.
class ProofreadDialogModel {
public:
    // No entry selected in the combo box.
    static constexpr int32_t kNoTemplate = -1;

    // `rules`: the offered rules in list order; a rule's position is its rule index.
    ProofreadDialogModel(std::vector<ChuniChartProofreadFilter*> rules, ProofreadTextLookup texts);

    // The rule indices of the regulation list and of the other-settings list, in rule order.
    const std::vector<size_t>& RegulationItems() const { return regulationItems_; }
    const std::vector<size_t>& OtherItems() const { return otherItems_; }
    size_t RuleCount() const { return rules_.size(); }
    std::u16string RuleName(size_t index) const;
    // The template texts, in combo order.
    std::vector<std::u16string> TemplateTexts() const;

    // Opening: with no stored items the first template is applied; otherwise the stored rule ids are
    // checked (bytes that name no offered rule are ignored) and the combo box selects the stored entry
    // (none when the stored index names no entry).
    void Open(const AppState& state);
    // The combo box selected `entry` (`kNoTemplate` for none): entries 0..6 switch their rules; every
    // entry then shows the selection again.
    void SelectTemplate(int32_t entry);
    // A check box of the lists changed to `checked`.
    void OnCheckChanged(size_t index, bool checked);
    // OK: the checks become the selection and the stored choice; returns one flag per rule index.
    std::vector<uint8_t> Accept(AppState& state);

    bool IsChecked(size_t index) const { return index < checks_.size() && checks_[index]; }
    int32_t SelectedTemplate() const { return selectedTemplate_; }

    // Called while the model sets the lists' checks from the selection.
    std::function<void()> showChecks;

private:
    void ApplyChecksToLists();

    std::vector<ChuniChartProofreadFilter*> rules_;
    std::vector<int32_t> ruleIds_;
    ProofreadTextLookup texts_;
    std::vector<size_t> regulationItems_;
    std::vector<size_t> otherItems_;
    std::vector<bool> selection_;
    std::vector<bool> checks_;
    int32_t selectedTemplate_ = 0;
    bool ready_ = false;
};
