// The proofreading dialog's model: the rule lists, the templates, hand changes and the stored choice.

#include "editor/ProofreadDialogModel.h"
#include "editor/ProofreadGate.h"
#include "platform/StringTable.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Rule names and template texts come from the Japanese string table, so the expected strings below
// are in Japanese.
const ProofreadTextLookup kJapanese = [](uint32_t id) { return tov::JapaneseStringTable().Get(id); };

// The offered rules and a model over them.
class DialogModel : public ::testing::Test {
public:
    // The rules are built first because Pointers() reads them. Members start in declaration order,
    // and rules is declared before model.
    DialogModel()
        : rules(MakeOfferedProofreadRules(ChuniChart::Create(), kJapanese)), model(Pointers(), kJapanese) {
        // Each showing bumps shown, which FirstUseAppliesTheFirstTemplate uses to prove the checks
        // were shown at least once.
        model.showChecks = [this] {
            ++shown;
            // Whatever the lists report while the model sets their checks is not the user's doing, not
            // even a report of the opposite state.
            for (size_t i = 0; i < model.RuleCount(); ++i) {
                model.OnCheckChanged(i, !model.IsChecked(i));
            }
        };
    }

    // Raw pointers borrowed from rules. Every model in these tests, including the local ones,
    // depends on the fixture's rules outliving it.
    std::vector<ChuniChartProofreadFilter*> Pointers() const {
        std::vector<ChuniChartProofreadFilter*> out;
        for (const auto& r : rules) {
            out.push_back(r.get());
        }
        return out;
    }
    // The ids of the checked rules.
    std::set<int32_t> Checked() const {
        std::set<int32_t> out;
        // Index i of the model is read as index i of rules. This relies on the model keeping the
        // order it was given.
        for (size_t i = 0; i < model.RuleCount(); ++i) {
            if (model.IsChecked(i)) {
                out.insert(rules[i]->GetId());
            }
        }
        return out;
    }
    // This is a linear search by id. An unknown id marks the test failed but returns 0, so the
    // test goes on against the first rule.
    size_t IndexOf(int32_t id) const {
        for (size_t i = 0; i < rules.size(); ++i) {
            if (rules[i]->GetId() == id) {
                return i;
            }
        }
        ADD_FAILURE() << "no rule " << id;
        return 0;
    }
    // This goes through OnCheckChanged, as a click in the list would, so it counts as a hand
    // change.
    void Check(int32_t id, bool checked) { model.OnCheckChanged(IndexOf(id), checked); }

    ProofreadRuleList rules;
    ProofreadDialogModel model;
    // A default AppState holds no stored items, so opening with it applies the first template.
    AppState state;
    int shown = 0;
};

TEST_F(DialogModel, ListsNamesAndTemplateTexts) {
    std::vector<int32_t> regulation;
    for (size_t i : model.RegulationItems()) {
        regulation.push_back(rules[i]->GetId());
    }
    std::vector<int32_t> other;
    for (size_t i : model.OtherItems()) {
        other.push_back(rules[i]->GetId());
    }
    // Ids 5, 6 and 17 appear in neither list: only these fifteen rules are offered.
    EXPECT_EQ(regulation, (std::vector<int32_t>{1, 2, 3, 4, 7, 9, 10, 11, 12, 13, 14, 15, 18}));
    EXPECT_EQ(other, (std::vector<int32_t>{8, 16}));

    EXPECT_EQ(model.RuleName(IndexOf(1)), u"厳格なノーツ幅 (初代)");
    EXPECT_EQ(model.RuleName(IndexOf(4)), u"厳格なノーツ幅 (密林+)");
    EXPECT_EQ(model.RuleName(IndexOf(13)),
              u"新しいやべー ExTAP (ExTAP 上 / ExTAP 下 / ExTAP 集中線 以外) 禁止");
    EXPECT_EQ(model.RuleName(IndexOf(18)), u"不完全な ExSLIDE / ExHOLD 検出");
    EXPECT_EQ(model.TemplateTexts(),
              (std::vector<std::u16string>{u"本家準拠 煌", u"本家準拠 新",
                                           u"本家準拠 密林+ / 水晶 / 水晶+ / 楽園 / 失楽園 ver.",
                                           u"本家準拠 星+ / 密林 ver.", u"本家準拠 星", u"本家準拠 空",
                                           u"本家準拠 初代", u"独自設定"}));
}

TEST_F(DialogModel, FirstUseAppliesTheFirstTemplate) {
    // Only a non-empty item list makes Open read the index, so -3 is never mapped to an entry.
    state.LastProofreadTemplateIndex = -3; // not looked at without stored items
    model.Open(state);
    EXPECT_EQ(model.SelectedTemplate(), 0);
    EXPECT_EQ(Checked(), (std::set<int32_t>{7, 8, 9}));
    EXPECT_GE(shown, 1);
}

TEST_F(DialogModel, EachTemplateSwitchesItsRulesAndLeavesTheOthers) {
    struct Expect {
        std::set<int32_t> on;
        std::set<int32_t> off;
    };
    // Entry 7 is the custom one and switches nothing. Rules 16 and 18 are in no set: a template
    // returns them to how Open found them, which is checked in fromAll and unchecked in fromNone.
    const Expect table[] = {
        {{7, 8, 9}, {1, 2, 3, 4, 10, 11, 12, 13, 14, 15}}, {{4, 7, 8, 9}, {1, 2, 3, 10, 11, 12, 13, 14, 15}},
        {{4, 7, 8, 9, 11, 13, 15}, {1, 2, 3, 10, 12, 14}}, {{3, 7, 8, 9, 11, 13, 15}, {1, 2, 4, 10, 12, 14}},
        {{3, 7, 8, 9, 10, 11, 12, 15}, {1, 2, 4, 13, 14}}, {{2, 7, 8, 9, 10, 11, 12, 15}, {1, 3, 4, 13, 14}},
        {{1, 7, 8, 9, 10, 11, 12, 14, 15}, {2, 3, 4, 13}}, {{}, {}},
    };
    // Every offered rule id, stored so that Open starts with all of them checked.
    const std::vector<uint8_t> all = {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};
    for (int32_t entry = 0; entry < 8; ++entry) {
        // From everything checked, what stays checked is all but the off set; from nothing checked (but a
        // stored item that names no rule), what becomes checked is the on set.
        ProofreadDialogModel fromAll(Pointers(), kJapanese);
        AppState allState;
        allState.LastProofreadItems = all;
        fromAll.Open(allState);
        fromAll.SelectTemplate(entry);
        ProofreadDialogModel fromNone(Pointers(), kJapanese);
        AppState noneState;
        // An empty list would make Open apply template 0 instead, which would hide what the
        // template itself turns on.
        noneState.LastProofreadItems = {0};
        fromNone.Open(noneState);
        fromNone.SelectTemplate(entry);
        std::set<int32_t> on;
        std::set<int32_t> off;
        for (size_t i = 0; i < rules.size(); ++i) {
            if (fromNone.IsChecked(i)) {
                on.insert(rules[i]->GetId());
            }
            if (!fromAll.IsChecked(i)) {
                off.insert(rules[i]->GetId());
            }
        }
        EXPECT_EQ(on, table[entry].on) << "entry " << entry;
        EXPECT_EQ(off, table[entry].off) << "entry " << entry;
        EXPECT_EQ(fromAll.SelectedTemplate(), entry);
    }
}

TEST_F(DialogModel, ATemplateUndoesHandChangesAndRestoresSixteenAndEighteen) {
    state.LastProofreadItems = {16, 7};
    state.LastProofreadTemplateIndex = -1; // the custom entry
    model.Open(state);
    EXPECT_EQ(Checked(), (std::set<int32_t>{7, 16}));
    // Stored indices -8 to -1 map to entries 0 to 7 by adding 8, so -1 becomes 7.
    EXPECT_EQ(model.SelectedTemplate(), 7);

    Check(16, false);
    Check(18, true);
    Check(1, true);
    model.SelectTemplate(3);
    // Template 3 turns 3, 11, 13 and 15 on and 1 off. The hand-unchecked 16 comes back because it
    // was stored checked, and 18 goes back to unchecked.
    EXPECT_EQ(Checked(), (std::set<int32_t>{3, 7, 8, 9, 11, 13, 15, 16}));
    EXPECT_EQ(model.SelectedTemplate(), 3);

    // First use: 16 and 18 go back to unchecked.
    ProofreadDialogModel first(Pointers(), kJapanese);
    first.Open(AppState{});
    first.OnCheckChanged(IndexOf(16), true);
    first.OnCheckChanged(IndexOf(18), true);
    first.SelectTemplate(3);
    EXPECT_FALSE(first.IsChecked(IndexOf(16)));
    EXPECT_FALSE(first.IsChecked(IndexOf(18)));
}

TEST_F(DialogModel, AHandChangeSelectsTheCustomEntryAndATemplateNever) {
    model.Open(state);
    model.SelectTemplate(2);
    EXPECT_EQ(model.SelectedTemplate(), 2);
    Check(7, false);
    // Template 2 has 7 on, so unchecking it departs from the template. Re-checking 7 does not
    // return to entry 2.
    EXPECT_EQ(model.SelectedTemplate(), 7);
    Check(7, true);
    EXPECT_EQ(model.SelectedTemplate(), 7);
    EXPECT_TRUE(model.IsChecked(IndexOf(7)));

    // A change that agrees with the selection keeps the template.
    model.SelectTemplate(4);
    // Template 4 already has 12 on, so this change agrees with it and the entry stays 4.
    Check(12, true);
    EXPECT_EQ(model.SelectedTemplate(), 4);
    // The program's own check changes (echoed back while it shows them) never select the custom entry.
    for (int32_t entry : {0, 1, 2, 3, 4, 5, 6}) {
        model.SelectTemplate(entry);
        EXPECT_EQ(model.SelectedTemplate(), entry);
    }
    // Choosing the custom entry itself switches nothing and shows the selection again.
    Check(13, true);
    // The loop last applied template 6. Afterwards 13 is back off and 1 is on, as template 6 set
    // them.
    model.SelectTemplate(7);
    EXPECT_FALSE(model.IsChecked(IndexOf(13)));
    EXPECT_TRUE(model.IsChecked(IndexOf(1)));
    EXPECT_EQ(model.SelectedTemplate(), 7);
    // Before the model has shown any checks, changes are not the user's.
    ProofreadDialogModel fresh(Pointers(), kJapanese);
    // This model was never opened and has no showChecks, so it has shown nothing and the change is
    // ignored.
    fresh.OnCheckChanged(0, true);
    EXPECT_FALSE(fresh.IsChecked(0));
    EXPECT_EQ(fresh.SelectedTemplate(), 0);
    // Index 99 is past the 15 rules. The test only requires that the call does not fail.
    fresh.OnCheckChanged(99, true); // no such rule
}

TEST_F(DialogModel, OkStoresTheChecksAndTheEntry) {
    model.Open(state);
    model.SelectTemplate(5);
    Check(16, true);
    Check(10, false);
    // Template 5 gives {2,7,8,9,10,11,12,15}, and 16 and 18 return to unchecked. Checking 16 moves
    // to the custom entry, which is stored as 7-8 = -1, and unchecking 10 yields the items below.
    const std::vector<uint8_t> flags = model.Accept(state);
    EXPECT_EQ(state.LastProofreadItems, (std::vector<uint8_t>{2, 7, 8, 9, 11, 12, 15, 16}));
    EXPECT_EQ(state.LastProofreadTemplateIndex, -1);
    ASSERT_EQ(flags.size(), rules.size());
    // Accept returns one flag per rule, in model order, non-zero where the rule is checked.
    for (size_t i = 0; i < rules.size(); ++i) {
        const int32_t id = rules[i]->GetId();
        EXPECT_EQ(flags[i] != 0,
                  id == 2 || id == 7 || id == 8 || id == 9 || id == 11 || id == 12 || id == 15 || id == 16)
            << id;
    }

    // The next opening shows the same.
    ProofreadDialogModel again(Pointers(), kJapanese);
    again.Open(state);
    EXPECT_EQ(again.SelectedTemplate(), 7);
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(again.IsChecked(i), flags[i] != 0);
    }
    // Accepting an unchanged reopening must write back exactly what was stored: a round trip.
    AppState stored = state;
    again.Accept(stored);
    EXPECT_EQ(stored.LastProofreadItems, state.LastProofreadItems);
    EXPECT_EQ(stored.LastProofreadTemplateIndex, state.LastProofreadTemplateIndex);
}

TEST_F(DialogModel, RestoringWhatTheProfileHolds) {
    struct Case {
        const char* what;
        std::vector<uint8_t> items;
        int32_t index;
        std::set<int32_t> checked;
        int32_t entry;
    };
    const Case cases[] = {
        {"unknown bytes are ignored", {0, 5, 6, 17, 19, 200, 255, 3, 3}, -5, {3}, 3},
        {"index 0 leaves the combo box without a selection", {1, 14}, 0, {1, 14}, -1},
        {"an index past either end", {9}, 7, {9}, -1},
        {"an index far below", {9}, -2147483647 - 1, {9}, -1},
        {"the first entry", {9}, -8, {9}, 0},
        {"no items: the first template, whatever the index", {}, -1, {7, 8, 9}, 0},
        {"no items and index 0", {}, 0, {7, 8, 9}, 0},
    };
    for (const auto& c : cases) {
        ProofreadDialogModel m(Pointers(), kJapanese);
        AppState s;
        s.LastProofreadItems = c.items;
        s.LastProofreadTemplateIndex = c.index;
        m.Open(s);
        std::set<int32_t> checked;
        for (size_t i = 0; i < rules.size(); ++i) {
            if (m.IsChecked(i)) {
                checked.insert(rules[i]->GetId());
            }
        }
        EXPECT_EQ(checked, c.checked) << c.what;
        EXPECT_EQ(m.SelectedTemplate(), c.entry) << c.what;
    }

    // With no entry selected, OK stores one before the first, which restores to no selection again.
    ProofreadDialogModel m(Pointers(), kJapanese);
    AppState s;
    s.LastProofreadItems = {1};
    m.Open(s);
    m.Accept(s);
    // With no entry selected, Accept stores -9, one below -8. Since -9+8 = -1 is no entry, it
    // opens with no selection again.
    EXPECT_EQ(s.LastProofreadTemplateIndex, -9);
    ProofreadDialogModel again(Pointers(), kJapanese);
    again.Open(s);
    EXPECT_EQ(again.SelectedTemplate(), ProofreadDialogModel::kNoTemplate);

    // Nothing checked stores no items, so the next opening applies the first template.
    model.Open(state);
    for (size_t i = 0; i < rules.size(); ++i) {
        model.OnCheckChanged(i, false);
    }
    model.Accept(state);
    EXPECT_TRUE(state.LastProofreadItems.empty());
    EXPECT_EQ(state.LastProofreadTemplateIndex, -1);
    ProofreadDialogModel next(Pointers(), kJapanese);
    next.Open(state);
    EXPECT_EQ(next.SelectedTemplate(), 0);
}

} // namespace
