/*
 * Keeps the proofreading dialog's per-rule state in parallel vectors indexed by rule position: the
 * rule id, the selection and the shown check. Templates and restoring write the selection, and
 * ApplyChecksToLists copies it into the checks while ready_ is false, so check echoes raised from
 * showChecks are dropped. Accept then turns the checks into the selection, one flag per rule and
 * the stored choice.
 */
#include "editor/ProofreadDialogModel.h"

#include "proofread/ProofreadRegulationTable.h"

#include <utility>

ProofreadDialogModel::ProofreadDialogModel(std::vector<ChuniChartProofreadFilter*> rules,
                                           ProofreadTextLookup texts)
    : rules_(std::move(rules)), texts_(std::move(texts)), selection_(rules_.size(), false),
      checks_(rules_.size(), false) {
    for (size_t i = 0; i < rules_.size(); ++i) {
        // A null rule keeps its slot with id 0, so every vector stays aligned with the rule index,
        // but it joins neither list.
        ruleIds_.push_back(rules_[i] != nullptr ? rules_[i]->GetId() : 0);
        if (rules_[i] == nullptr) {
            continue;
        }
        (rules_[i]->IsRegulation() ? regulationItems_ : otherItems_).push_back(i);
    }
}

std::u16string ProofreadDialogModel::RuleName(size_t index) const {
    return index < rules_.size() && rules_[index] != nullptr ? rules_[index]->GetName() : std::u16string();
}

std::vector<std::u16string> ProofreadDialogModel::TemplateTexts() const {
    std::vector<std::u16string> out;
    for (const ProofreadRegulation& regulation : ProofreadRegulationTable) {
        out.push_back(texts_ ? texts_(regulation.nameId) : std::u16string());
    }
    return out;
}

void ProofreadDialogModel::Open(const AppState& state) {
    selectedTemplate_ = 0;
    if (state.LastProofreadItems.empty()) {
        SelectTemplate(0);
        return;
    }
    for (uint8_t item : state.LastProofreadItems) {
        for (size_t i = 0; i < ruleIds_.size(); ++i) {
            // Stored bytes are compared with the full id, so an id above 255 never matches, and a
            // null rule's placeholder 0 is skipped.
            if (rules_[i] != nullptr && item == ruleIds_[i]) {
                selection_[i] = true;
            }
        }
    }
    ApplyChecksToLists();
    // The stored index counts back from the table's end: with eight entries, -3 gives entry 5, and
    // the -9 stored for no entry gives -1, which is kNoTemplate.
    const int64_t entry =
        static_cast<int64_t>(ProofreadRegulationTable.size()) + state.LastProofreadTemplateIndex;
    selectedTemplate_ = entry >= 0 && entry < static_cast<int64_t>(ProofreadRegulationTable.size())
                            ? static_cast<int32_t>(entry)
                            : kNoTemplate;
}

void ProofreadDialogModel::SelectTemplate(int32_t entry) {
    selectedTemplate_ =
        entry >= 0 && static_cast<size_t>(entry) < ProofreadRegulationTable.size() ? entry : kNoTemplate;
    if (selectedTemplate_ != kNoTemplate) {
        ApplyProofreadRegulation(static_cast<size_t>(selectedTemplate_), ruleIds_, selection_);
    }
    ApplyChecksToLists();
}

void ProofreadDialogModel::OnCheckChanged(size_t index, bool checked) {
    if (!ready_ || index >= selection_.size()) {
        return;
    }
    checks_[index] = checked;
    // The check is compared with the selection, not with its last state, so setting a box back to
    // the selection's state leaves the custom entry selected.
    if (checked != selection_[index]) {
        selectedTemplate_ = static_cast<int32_t>(kProofreadCustomRegulation);
    }
}

std::vector<uint8_t> ProofreadDialogModel::Accept(AppState& state) {
    selection_ = checks_;
    std::vector<uint8_t> flags(selection_.size(), 0);
    state.LastProofreadItems.clear();
    for (size_t i = 0; i < selection_.size(); ++i) {
        if (selection_[i]) {
            flags[i] = 1;
            state.LastProofreadItems.push_back(static_cast<uint8_t>(ruleIds_[i] & 0xFF));
        }
    }
    // The entry counted back from the end of the combo box; no entry is stored as one before the first.
    state.LastProofreadTemplateIndex =
        selectedTemplate_ - static_cast<int32_t>(ProofreadRegulationTable.size());
    return flags;
}

void ProofreadDialogModel::ApplyChecksToLists() {
    ready_ = false;
    checks_ = selection_;
    if (showChecks) {
        showChecks();
    }
    ready_ = true;
}
