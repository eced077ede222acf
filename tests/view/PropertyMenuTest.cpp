// The attribute tool's note property menu: which items each note gets with which marks, and what a
// choice does to the clicked note or the selection, as one undo step.

#include "tests/view/GestureFixture.h"

#include "view/NotePropertyMenu.h"

#include <algorithm>

namespace {

namespace PM = PropertyMenuCommand;

class PropertyMenuTest : public GestureTest {
protected:
    // Selects the attribute tool so that a click on a note opens its property menu instead of
    // starting another gesture.
    PropertyMenuTest() { GetAppState().Tool = CommandId::ToolAttributeEdit; }

    // The menu a click on the point shows, answered with `choice`; empty when none was shown.
    PopupMenu Choose(ClientPoint p, int32_t choice = 0) {
        // The fake host answers the next popup with `choice`, so the whole click, menu and apply
        // run inside this one `Click`; 0 acts as a dismissed menu.
        host.menuAnswers = {choice};
        // The menu count before the click tells whether this click showed a menu at all, so menus
        // from earlier calls are never returned.
        const size_t shown = host.menus.size();
        Click(p);
        host.menuAnswers.clear();
        return host.menus.size() > shown ? host.menus.back().items : PopupMenu{};
    }
    PopupMenu Choose(const ChuniNotePtr& note, int32_t choice = 0) { return Choose(On(note), choice); }

    // The menu's items in order as command ids ("c" for a caption, "-" for a separator), a chosen one
    // with "*".
    static std::string Summary(const PopupMenu& menu) {
        std::string out;
        for (const PopupMenuItem& item : menu) {
            if (!out.empty()) {
                out += ' ';
            }
            switch (item.kind) {
            case PopupMenuItem::Kind::Caption:
                out += 'c';
                break;
            case PopupMenuItem::Kind::Separator:
                out += '-';
                break;
            default:
                // An item shows as its command id, then "*" when checked, then "x" when disabled;
                // a hold's menu, for example, reads "0x" for one disabled item with id 0.
                out += std::to_string(item.commandId) + (item.checked ? "*" : "") + (item.enabled ? "" : "x");
                break;
            }
        }
        return out;
    }
    // Builds an AIRCRUSH in lane 8, width 4, with one EN piece 480 ticks later, and sets interval
    // and colour before the note goes into the chart.
    ChuniNotePtr AddCrush(int32_t tick, int32_t interval, int32_t colour = 0) {
        auto crush = MakeLong(NoteKind::AIRCRUSH, tick, 8, 4, {{LongAttribute::EN, tick + 480, 8, 4}});
        crush->crushInterval = interval;
        crush->crushColour = colour;
        return Add(crush);
    }
};

TEST_F(PropertyMenuTest, EachNoteGetsItsMenuWithItsValuesMarked) {
    auto exTap = Add(MakeNote(NoteKind::ExTAP, LongAttribute::N, 480, 0, 4));
    exTap->direction = NoteDirection::D;
    auto flick = Add(MakeNote(NoteKind::FLICK, LongAttribute::N, 960, 0, 4));
    flick->direction = NoteDirection::R;
    auto tap = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 1440, 0, 4));
    auto damage = Add(MakeNote(NoteKind::DAMAGE, LongAttribute::N, 1920, 0, 4));
    auto air = AddTapWithAir(2400, 0, 4, NoteDirection::UR);
    air->extraFlag = NoteExtraFlag::IV;
    auto carrying = AddTapWithAir(2880, 0, 4);
    auto airHold = MakeLong(NoteKind::AIRHOLD, 2880, 0, 4, {{LongAttribute::EX, 3360, 0, 4}});
    carrying->AddChild(airHold);
    auto slide = Add(MakeLong(NoteKind::SLIDE, 480, 4, 4,
                              {{LongAttribute::ST, 960, 4, 4}, {LongAttribute::EN, 1440, 4, 4}}));
    auto stand = AddTapWithAir(3840, 0, 4);
    auto airSlide = MakeLong(NoteKind::AIRSLIDE, 3840, 0, 4,
                             {{LongAttribute::LC, 4320, 4, 4}, {LongAttribute::EN, 4800, 4, 4}});
    stand->AddChild(airSlide);
    auto crushHead = AddCrush(480, kCrushIntervalHeadOnly, CrushColour::Transparent);
    auto crushRepeating = AddCrush(1440, 240);
    auto hold = Add(MakeLong(NoteKind::HOLD, 5280, 0, 4, {{LongAttribute::EN, 5760, 0, 4}}));
    Refresh();

    // The colour items in menu order; each id here has five digits, which the repeating-line case
    // below uses to mark only the first one checked.
    const std::string colours =
        "32965 32966 32967 32968 32977 32969 32970 32978 32979 32971 32972 32980 32973 32975 32976";
    struct Case {
        ClientPoint at;
        std::string items;
    };
    auto on = [this](const ChuniNotePtr& note) { return On(note); };
    // Each case gives the point clicked and the menu expected there; the same 32984 item closes
    // every menu after a separator.
    const Case cases[] = {
        {on(exTap), "c 8000 8001* 8002 8003 8004 8005 8006 8007 c 8019 8020* 8021 8022 - 32984"},
        {on(flick), "c 8000 8001 8002* c 8019 8020 8021* 8022 - 32984"},
        {on(tap), "c 8019* 8020 8021 8022 - 32984"},
        {on(damage), "c 8019 8020 8021 8022* - 32984"},
        {Arrow(air), "c 8000 8001 8002* 8003 8004 8005 8009* - 32984"},
        {Arrow(carrying), "8009 - 32984"},
        {on(slide->children[0]), "8000* 8001 - 32984"},
        {on(airSlide->children[0]), "8000 8001* - 32984"},
        {on(airHold->children[0]), "8000 8001* - 32984"},
        {on(airSlide->children[1]), "8000* 8001 - 32984"},
        {on(crushHead->children[0]), "8000 8001* - 32984"},
        {on(crushRepeating->children[0]), "8000* 8001 - 32984"},
        {on(crushHead), "8000 8002* 8001 8003 c " + colours + " 33000* - 32984"},
        {on(crushRepeating),
         "8000* 8002 8001 8003 c " + colours.substr(0, 5) + "*" + colours.substr(5) + " 33000 - 32984"},
        {on(hold), "0x - 32984"},
        {on(hold->children[0]), "0x - 32984"},
    };
    for (const Case& c : cases) {
        // The point is streamed on failure, so a broken case shows which note's menu differed.
        EXPECT_EQ(Summary(Choose(c.at)), c.items) << c.at.x << "," << c.at.y;
    }
    // The texts come from the string table.
    const PopupMenu menu = Choose(tap);
    // Each expected text is "#" followed by the formatted string id, so this checks that items
    // take their captions from the string ids.
    EXPECT_EQ(menu[0].text, std::u16string(u"#").append(FormatIntW(StringId::PropMenuConvert)));
    EXPECT_EQ(menu[1].text, std::u16string(u"#").append(FormatIntW(StringId::PropMenuToTap)));
    EXPECT_EQ(menu.back().text, std::u16string(u"#").append(FormatIntW(StringId::PropMenuCancel)));
    // The menu opens at the pointer position the host reports.
    EXPECT_EQ(host.menus.back().x, host.pointerX);
    EXPECT_EQ(host.menus.back().y, host.pointerY);
    // None of the menus above was answered with a command, so the undo buffer holds no step.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(PropertyMenuTest, AChoiceOnASelectedNoteAppliesToTheSuitableSelectedNotesAsOneStep) {
    auto a = Add(MakeNote(NoteKind::ExTAP, LongAttribute::N, 480, 0, 4));
    auto b = Add(MakeNote(NoteKind::ExTAP, LongAttribute::N, 960, 4, 4));
    auto c = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 1440, 0, 4));
    auto air = AddTapWithAir(1920, 0, 4);
    auto unselected = Add(MakeNote(NoteKind::ExTAP, LongAttribute::N, 2400, 0, 4));
    // The selection mixes two ExTAPs, a TAP, an AIR and the TAP that carries it, so only some
    // selected notes suit a conversion to FLICK.
    S().selection = {a, b, c, air, air->parent.lock()};
    Choose(a, PM::ToFlick);
    EXPECT_EQ(a->kind, NoteKind::FLICK);
    EXPECT_EQ(b->kind, NoteKind::FLICK);
    // The TAP and the AIR were selected but are not converted, while both ExTAPs are.
    EXPECT_EQ(c->kind, NoteKind::TAP);
    EXPECT_EQ(air->kind, NoteKind::AIR);
    EXPECT_EQ(unselected->kind, NoteKind::ExTAP);
    EXPECT_EQ(S().selection.size(), 5u);
    // All changed notes share one new step after the initial count of 0.
    ExpectOneStep(0);
    // A single undo restores both ExTAPs, which shows the conversion was recorded as one step.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(a->kind, NoteKind::ExTAP);
    EXPECT_EQ(b->kind, NoteKind::ExTAP);

    // A note outside the selection: only that note changes, and the selection stays.
    Choose(unselected, PM::ItemFirst + 4); // R
    EXPECT_EQ(unselected->direction, NoteDirection::R);
    EXPECT_EQ(a->direction, NoteDirection::N);
    EXPECT_EQ(S().selection.size(), 5u);
    ExpectOneStep(0);
}

TEST_F(PropertyMenuTest, ADirectionSkipsAirsThatCarryAnAirHoldOrAirSlide) {
    auto plain = AddTapWithAir(480, 0, 4);
    auto carrying = AddTapWithAir(960, 0, 4);
    carrying->AddChild(MakeLong(NoteKind::AIRHOLD, 960, 0, 4, {{LongAttribute::EN, 1440, 0, 4}}));
    Refresh();
    S().selection = {plain, carrying};
    // The choice is made on the arrow of the plain AIR, with both AIRs selected.
    Choose(Arrow(plain), PM::ItemFirst + 3); // down
    EXPECT_EQ(plain->direction, NoteDirection::D);
    // The AIR carrying an AIR-HOLD keeps its U direction even though it was selected.
    EXPECT_EQ(carrying->direction, NoteDirection::U);
    ExpectOneStep(0);

    // Inverting the colour, chosen on the carrying AIR, inverts both.
    Choose(Arrow(carrying), PM::InvertColour);
    EXPECT_EQ(plain->extraFlag, NoteExtraFlag::IV);
    EXPECT_EQ(carrying->extraFlag, NoteExtraFlag::IV);
    // The colour inversion is the second step, counted from the 1 left by the direction change.
    ExpectOneStep(1);
}

TEST_F(PropertyMenuTest, AirCrushNotesAndLineColours) {
    // `WithNotes` takes its interval from the snap, so with a snap of 120 it sets 120.
    GetAppState().SnapTick = 120;
    auto repeating = AddCrush(480, 240);
    auto noNotes = AddCrush(1440, 0);
    struct Case {
        ChuniNotePtr clicked;
        int32_t choice;
        ChuniNotePtr begin;
        int32_t interval;
        const char* what;
    };
    const Case cases[] = {
        {repeating, PM::WithoutNotes, repeating, 0, "begin: no notes"},
        {repeating, PM::WithNotes, repeating, 120, "begin: notes at the snap"},
        {repeating, PM::HeadOnly, repeating, kCrushIntervalHeadOnly, "begin: the head only"},
        {noNotes->children[0], PM::WithNotes, noNotes, 120, "end of a line without notes: notes"},
        {noNotes->children[0], PM::WithoutNotes, noNotes, kCrushIntervalHeadOnly, "end: the head only"},
    };
    for (const Case& c : cases) {
        // Each case counts steps first, so every choice must add exactly one step of its own.
        const size_t before = Steps();
        Choose(c.clicked, c.choice);
        EXPECT_EQ(c.begin->crushInterval, c.interval) << c.what;
        ExpectOneStep(before);
    }
    Choose(repeating, PM::ColourLast);
    EXPECT_EQ(repeating->crushColour, CrushColour::Transparent);
    // The colour is chosen by its raw command id, one of the ids in the menu's colour list.
    Choose(repeating, 32977);
    EXPECT_EQ(repeating->crushColour, CrushColour::GrassGreen);
    // Five interval cases and two colour choices add up to seven steps.
    EXPECT_EQ(Steps(), 7u);
}

TEST_F(PropertyMenuTest, TheIntervalItemAsksTheDialogAndSetsEverySelectedLine) {
    auto first = AddCrush(480, 240);
    auto second = AddCrush(1440, 0);
    S().selection = {first, second};
    // The fake dialog answers the interval question with 600.
    dialogs.crushInterval = 600;
    Choose(first, PM::CrushInterval);
    EXPECT_EQ(dialogs.asked, (std::vector<std::string>{"interval"}));
    // The dialog starts from the clicked line's current interval, 240.
    EXPECT_DOUBLE_EQ(dialogs.starts.back(), 240.0);
    EXPECT_EQ(dialogs.depths.back(), 0);
    EXPECT_EQ(first->crushInterval, 600);
    // The second line, which had interval 0, also takes the answer because it is selected.
    EXPECT_EQ(second->crushInterval, 600);
    ExpectOneStep(0);

    // Clearing the answer makes the dialog report a cancel, so the interval stays and no step is
    // added after the first.
    dialogs.crushInterval.reset(); // cancelled
    Choose(first, PM::CrushInterval);
    EXPECT_EQ(first->crushInterval, 600);
    ExpectNoStep(1);

    // Without value dialogs the item is shown disabled, and choosing it anyway does nothing.
    CTovalundDoc bare(EditorServices{&shell, nullptr, nullptr, nullptr, nullptr});
    bare.NewDocument();
    const PopupMenu menu = NotePropertyMenu::Build(bare, *first);
    const auto item = std::find_if(menu.begin(), menu.end(),
                                   [](const PopupMenuItem& i) { return i.commandId == PM::CrushInterval; });
    ASSERT_NE(item, menu.end());
    EXPECT_FALSE(item->enabled);
    // The trailing space in "8003 " rules out "8003x", so in the fixture's document the interval
    // item is enabled.
    EXPECT_TRUE(Summary(Choose(first)).find("8003 ") != std::string::npos); // enabled with dialogs
    auto line = MakeLong(NoteKind::AIRCRUSH, 480, 8, 4, {{LongAttribute::EN, 960, 8, 4}});
    line->crushInterval = 240;
    bare.chart->AddNote(line);
    // `Apply` is called directly on the bare document, bypassing the disabled item.
    NotePropertyMenu::Apply(bare, line, {line}, PM::CrushInterval, 120);
    EXPECT_EQ(line->crushInterval, 240);
    // Besides leaving the interval alone, the call leaves no undo group open and records none.
    EXPECT_EQ(bare.undoBuffer->GroupDepth(), 0);
    EXPECT_TRUE(bare.undoBuffer->Groups().empty());
}

TEST_F(PropertyMenuTest, DismissingCancellingOrChoosingTheCurrentValueRecordsNothing) {
    auto exTap = Add(MakeNote(NoteKind::ExTAP, LongAttribute::N, 480, 0, 4));
    exTap->direction = NoteDirection::U;
    // The chart dump before any choice is the reference every choice below is compared with.
    const std::string before = DumpChart(Chart());
    for (int32_t choice : {0, static_cast<int32_t>(PM::Cancel), static_cast<int32_t>(PM::ToExTap),
                           static_cast<int32_t>(PM::ItemFirst), static_cast<int32_t>(PM::ItemFirst + 15)}) {
        Choose(exTap, choice);
        EXPECT_EQ(DumpChart(Chart()), before) << choice;
        ExpectNoStep(0);
    }
}

TEST_F(PropertyMenuTest, OnlyANotesHeadOpensTheMenu) {
    Add(MakeLong(NoteKind::HOLD, 480, 4, 4, {{LongAttribute::EN, 1440, 4, 4}}));
    auto kept = Add(MakeNote(NoteKind::TAP, LongAttribute::N, 2400, 0, 4));
    S().selection = {kept};
    const ChartViewLayout l = Layout();
    // The points are a HOLD's body between its begin and end, an empty spot, a marker column at
    // tick 0 and the scroll bar's down button.
    for (ClientPoint p : {At(6.0, 960), At(2.0, 4800), ClientPoint{l.laneRight + 25, l.TickToY(0) - 10},
                          Middle(ScrollBar().downButton)}) {
        // `Choose` returns an empty menu when the click showed none, even though an answer was
        // offered.
        EXPECT_TRUE(Choose(p, PM::ToFlick).empty()) << p.x << "," << p.y;
    }
    EXPECT_TRUE(host.menus.empty());
    EXPECT_EQ(S().selection.size(), 1u); // a click on nothing keeps the selection with this tool
    ExpectNoStep(0);
}

} // namespace
