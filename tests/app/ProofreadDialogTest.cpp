// The proofreading dialog through its real controls on the offscreen platform: the lists, the templates
// chosen in the combo box with the keyboard, checks changed with the space key, what OK stores and what
// an opening restores.

#include "app/DarkPalette.h"
#include "app/proofread/CDialogProofread.h"
#include "editor/ProofreadGate.h"
#include "platform/StringTable.h"
#include "tests/app/AppFixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

const ProofreadTextLookup kJapanese = [](uint32_t id) { return tov::JapaneseStringTable().Get(id); };

// The rule ids in the order the dialog is given them.
const std::vector<int32_t> kOffered = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
const std::set<int32_t> kAll(kOffered.begin(), kOffered.end());

// An open dialog over the fifteen offered rules with a stored choice.
class ProofreadDialogTest : public ::testing::Test {
public:
    ProofreadDialogTest() {
        EnsureApplication();
        ApplyDarkPalette(*qApp);
    }

    // Opens the dialog on the stored choice in `state`.
    void Open() {
        rules = MakeOfferedProofreadRules(ChuniChart::Create(), kJapanese);
        std::vector<ChuniChartProofreadFilter*> pointers;
        for (const auto& rule : rules) {
            pointers.push_back(rule.get());
        }
        dialog = std::make_unique<CDialogProofread>(nullptr, pointers, kJapanese, state);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }
    // The ids of the rules whose check box is checked, read from the lists.
    std::set<int32_t> Checked() const {
        std::set<int32_t> out;
        for (QListWidget* list : {dialog->RegulationList(), dialog->OtherList()}) {
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->checkState() == Qt::Checked) {
                    out.insert(IdOfItem(list->item(row)));
                }
            }
        }
        return out;
    }
    int32_t IdOfItem(QListWidgetItem* item) const {
        return rules[static_cast<size_t>(item->data(Qt::UserRole).toULongLong())]->GetId();
    }
    std::vector<int32_t> IdsOf(QListWidget* list) const {
        std::vector<int32_t> out;
        for (int row = 0; row < list->count(); ++row) {
            out.push_back(IdOfItem(list->item(row)));
        }
        return out;
    }
    QListWidgetItem* ItemOf(int32_t id) const {
        for (size_t i = 0; i < rules.size(); ++i) {
            if (rules[i]->GetId() == id) {
                return dialog->ItemOfRule(i);
            }
        }
        return nullptr;
    }
    // Chooses a combo entry the way the user does with the keyboard: each step through the entries
    // between is a choice of its own, as with the arrow keys on the real box.
    void ChooseTemplate(int entry) {
        QComboBox* combo = dialog->TemplateCombo();
        combo->setFocus();
        for (int guard = 0; guard < 20 && combo->currentIndex() != entry; ++guard) {
            QTest::keyClick(combo, combo->currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(combo->currentIndex(), entry);
    }
    // Toggles a rule's check box with the space key on its row.
    void Toggle(int32_t id) {
        QListWidgetItem* item = ItemOf(id);
        ASSERT_NE(item, nullptr) << id;
        QListWidget* list = item->listWidget();
        list->setFocus();
        list->setCurrentItem(item);
        const Qt::CheckState before = item->checkState();
        QTest::keyClick(list, Qt::Key_Space);
        ASSERT_NE(item->checkState(), before) << id;
    }

    AppState state;
    ProofreadRuleList rules;
    std::unique_ptr<CDialogProofread> dialog;
};

TEST_F(ProofreadDialogTest, FirstUseShowsTheRulesInTwoListsAndAppliesTheFirstTemplate) {
    Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("校閲"));
    EXPECT_EQ(IdsOf(dialog->RegulationList()),
              (std::vector<int32_t>{1, 2, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15, 18}));
    EXPECT_EQ(IdsOf(dialog->OtherList()), (std::vector<int32_t>{8, 16}));
    EXPECT_EQ(ItemOf(1)->text(), QStringLiteral("厳格なノーツ幅 (初代)"));
    EXPECT_EQ(ItemOf(16)->text(), ToQString(tov::JapaneseStringTable().Get(StringId::RuleNameLongEndNoAir)));
    ASSERT_EQ(dialog->TemplateCombo()->count(), 8);
    EXPECT_EQ(dialog->TemplateCombo()->itemText(0), QStringLiteral("本家準拠 煌"));
    EXPECT_EQ(dialog->TemplateCombo()->itemText(7), QStringLiteral("独自設定"));
    EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), 0);
    EXPECT_EQ(Checked(), (std::set<int32_t>{7, 8, 9}));
    EXPECT_EQ(dialog->RunButton()->text(), QStringLiteral("実行"));
    EXPECT_TRUE(dialog->RunButton()->isDefault());
    EXPECT_EQ(dialog->CloseButton()->text(), QStringLiteral("閉じる"));
}

// Every template from two restored states: all rules checked and only 16 and 18 checked. A template sets
// its own rules and leaves 16 and 18 as they were restored.
TEST_F(ProofreadDialogTest, EachTemplateSwitchesItsRulesAndLeavesTheOthers) {
    struct Template {
        std::set<int32_t> on;
        std::set<int32_t> off;
    };
    const Template templates[] = {
        {{7, 8, 9}, {1, 2, 3, 4, 10, 11, 12, 13, 14, 15}}, {{4, 7, 8, 9}, {1, 2, 3, 10, 11, 12, 13, 14, 15}},
        {{4, 7, 8, 9, 11, 13, 15}, {1, 2, 3, 10, 12, 14}}, {{3, 7, 8, 9, 11, 13, 15}, {1, 2, 4, 10, 12, 14}},
        {{3, 7, 8, 9, 10, 11, 12, 15}, {1, 2, 4, 13, 14}}, {{2, 7, 8, 9, 10, 11, 12, 15}, {1, 3, 4, 13, 14}},
        {{1, 7, 8, 9, 10, 11, 12, 14, 15}, {2, 3, 4, 13}},
    };
    const std::vector<uint8_t> restoredSets[] = {
        std::vector<uint8_t>(kOffered.begin(), kOffered.end()),
        {16, 18},
    };
    for (const auto& restored : restoredSets) {
        for (int entry = 0; entry < 7; ++entry) {
            SCOPED_TRACE(testing::Message() << "entry " << entry << ", restored " << restored.size());
            state.LastProofreadItems = restored;
            state.LastProofreadTemplateIndex = -1; // the custom entry
            Open();
            ASSERT_EQ(dialog->TemplateCombo()->currentIndex(), 7);
            ChooseTemplate(entry);
            const std::set<int32_t> checked = Checked();
            for (int32_t id : kOffered) {
                const Template& t = templates[entry];
                const bool expected =
                    t.on.count(id) != 0 ||
                    (t.off.count(id) == 0 && std::count(restored.begin(), restored.end(), id));
                EXPECT_EQ(checked.count(id) != 0, expected) << "rule " << id;
            }
            // The template stays chosen: its own check changes are not the user's.
            EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), entry);
        }
    }
}

TEST_F(ProofreadDialogTest, HandChangesSelectTheCustomEntryAndATemplateUndoesThem) {
    Open();
    ChooseTemplate(2);
    EXPECT_EQ(Checked(), (std::set<int32_t>{4, 7, 8, 9, 11, 13, 15}));
    Toggle(7);
    EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), 7);
    EXPECT_EQ(Checked(), (std::set<int32_t>{4, 8, 9, 11, 13, 15}));
    // Back to the template's state by hand: still the custom entry.
    Toggle(7);
    EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), 7);

    // Hand changes on 16 and 18 are undone by the next template: they return to the state of the opening.
    Toggle(16);
    Toggle(18);
    Toggle(1);
    EXPECT_EQ(Checked(), (std::set<int32_t>{1, 4, 7, 8, 9, 11, 13, 15, 16, 18}));
    ChooseTemplate(3);
    EXPECT_EQ(Checked(), (std::set<int32_t>{3, 7, 8, 9, 11, 13, 15}));
    EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), 3);

    // Choosing the custom entry again from its popup switches no rule; like every entry it shows the
    // selection again, so the hand change goes.
    Toggle(12);
    ASSERT_EQ(dialog->TemplateCombo()->currentIndex(), 7);
    EXPECT_EQ(Checked(), (std::set<int32_t>{3, 7, 8, 9, 11, 12, 13, 15}));
    QComboBox* combo = dialog->TemplateCombo();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(combo->currentIndex(), 7);
    EXPECT_EQ(Checked(), (std::set<int32_t>{3, 7, 8, 9, 11, 13, 15}));
}

TEST_F(ProofreadDialogTest, RunStoresTheChecksAndTheEntryAndCloseStoresNothing) {
    Open();
    ChooseTemplate(4);
    Toggle(16);
    QTest::mouseClick(dialog->RunButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), DialogResult::Ok);
    EXPECT_FALSE(dialog->isVisible());
    // One byte per checked rule, in list order; the entry counted back from the end of the box.
    EXPECT_EQ(state.LastProofreadItems, (std::vector<uint8_t>{3, 7, 8, 9, 10, 11, 12, 15, 16}));
    EXPECT_EQ(state.LastProofreadTemplateIndex, 7 - 8);
    std::vector<uint8_t> expected(kOffered.size(), 0);
    for (size_t i = 0; i < kOffered.size(); ++i) {
        expected[i] = std::set<int32_t>{3, 7, 8, 9, 10, 11, 12, 15, 16}.count(kOffered[i]) != 0 ? 1 : 0;
    }
    EXPECT_EQ(dialog->Checked(), expected);

    // The next opening shows that choice again; closing it keeps what was stored.
    Open();
    EXPECT_EQ(Checked(), (std::set<int32_t>{3, 7, 8, 9, 10, 11, 12, 15, 16}));
    EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), 7);
    ChooseTemplate(0);
    QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), DialogResult::Cancel);
    EXPECT_EQ(state.LastProofreadItems, (std::vector<uint8_t>{3, 7, 8, 9, 10, 11, 12, 15, 16}));
    EXPECT_EQ(state.LastProofreadTemplateIndex, -1);
    EXPECT_EQ(dialog->Checked(), std::vector<uint8_t>(kOffered.size(), 0));

    // Enter runs too.
    Open();
    ChooseTemplate(1);
    QTest::keyClick(dialog->RegulationList(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), DialogResult::Ok);
    EXPECT_EQ(state.LastProofreadItems, (std::vector<uint8_t>{4, 7, 8, 9, 16}));
    EXPECT_EQ(state.LastProofreadTemplateIndex, 1 - 8);
}

TEST_F(ProofreadDialogTest, WhatAnOpeningRestores) {
    struct Case {
        const char* what;
        std::vector<uint8_t> items;
        int32_t index;
        std::set<int32_t> checked;
        int entry;
    };
    const Case cases[] = {
        // Bytes that name no offered rule are ignored (6 and 19 are rules, but not offered ones).
        {"unknown bytes", {0, 5, 6, 17, 19, 200, 255, 10, 18}, -3, {10, 18}, 5},
        // Index 0 names no entry: the box shows none.
        {"index 0", {1, 2}, 0, {1, 2}, -1},
        {"index below the box", {14}, -9, {14}, -1},
        {"index above the box", {14}, 5, {14}, -1},
        // Nothing stored: the first template, whatever the index says.
        {"no items", {}, -2, {7, 8, 9}, 0},
        {"every rule", std::vector<uint8_t>(kOffered.begin(), kOffered.end()), -8, kAll, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.LastProofreadItems = c.items;
        state.LastProofreadTemplateIndex = c.index;
        Open();
        EXPECT_EQ(Checked(), c.checked);
        EXPECT_EQ(dialog->TemplateCombo()->currentIndex(), c.entry);
        // Restoring is not the user's doing: nothing moved to the custom entry.
        EXPECT_NE(dialog->TemplateCombo()->currentIndex(), 7);
    }
}

} // namespace
