// Random runs of plug-in commands that add, remove, hang, take off, change, copy, mirror, shift and clone
// notes, inside and outside undo groups, and step through the history with the plug-in's Undo and Redo, mixed
// with the user's Undo and Redo: after every call and every step no note stands in two places and no parent
// links run in a circle, and after every command and every step of the user's the chart is what saving and
// opening it give.
//
// A broken step could close a loop that the editor's own walks after it (putting pieces back in order,
// rebuilding curves) would follow for ever. So every group the runs make carries a check at each end,
// which runs last when the group is undone, redone or rolled back, before those walks: a loop found there
// is reported, and the chart is cut loose (its roots and every children list emptied) so that the walks
// end.

#include "plugin/PluginCommandRunner.h"
#include "tests/editor/ChartRoundTrip.h"
#include "tests/plugin/FunctionCommand.h"
#include "tests/plugin/NoteTreeSoundness.h"
#include "tests/plugin/PluginTestSupport.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kSequences = 2000;
constexpr uint32_t kSeed = 20240659;

// What the runs found, and the notes the plug-in holds.
struct Watch {
    CTovalundDoc* doc = nullptr;
    std::vector<ITovalundPluginNote*> pool;
    std::string fault; // the first fault found; the runs stop there
    std::string where;

    std::vector<ChuniNotePtr> HeldNotes() const {
        std::vector<ChuniNotePtr> notes;
        for (ITovalundPluginNote* n : pool) {
            notes.push_back(CTovalundPluginNoteImpl::NoteOf(n));
        }
        return notes;
    }
    // Empties every children list that can be reached, and the roots, so that no walk goes round.
    void CutLoose() {
        std::vector<ChuniNotePtr> stack = HeldNotes();
        stack.insert(stack.end(), doc->chart->notes.begin(), doc->chart->notes.end());
        std::unordered_set<const ChuniNote*> seen;
        while (!stack.empty()) {
            ChuniNotePtr n = stack.back();
            stack.pop_back();
            if (!n || !seen.insert(n.get()).second) {
                continue;
            }
            stack.insert(stack.end(), n->children.begin(), n->children.end());
            if (ChuniNotePtr up = n->parent.lock()) {
                stack.push_back(up);
            }
            n->children.clear();
        }
        doc->chart->notes.clear();
    }
    // Looks at the trees; true while nothing was found.
    bool Check(const std::string& at) {
        if (!fault.empty()) {
            return false;
        }
        fault = FindTreeFault(*doc->chart, HeldNotes());
        if (!fault.empty()) {
            where = at;
            CutLoose();
            return false;
        }
        return true;
    }
    // Also whether the chart is what the file gives back.
    bool CheckWhole(const std::string& at) {
        if (!Check(at)) {
            return false;
        }

        const std::string content = ChartContent(*doc->chart);
        const std::string back = ContentAfterRoundTrip(doc->chart);
        if (content != back) {
            fault = "the chart is not what saving and opening it give:\n" + content + "against\n" + back;
            where = at;
            return false;
        }
        return true;
    }
};

// A record that changes nothing and looks at the trees whenever it is undone or redone.
class TreeCheckRecord : public UndoActionBase {
public:
    explicit TreeCheckRecord(Watch& watch) : watch_(watch) {}
    bool Undo(CTovalundDoc&) override {
        watch_.Check("inside an undo");
        return true;
    }
    bool Redo(CTovalundDoc&) override {
        watch_.Check("inside a redo");
        return true;
    }
    bool ListChangedNotes(NoteChangeList&) const override { return true; }

private:
    Watch& watch_;
};

class UngroupedMovesRandom : public PluginHostFixture {
public:
    std::mt19937 random{kSeed};
    Watch watch;
    // Every change the plug-in makes to the chart is made inside a group.
    bool grouped = false;
    std::ostringstream log; // the calls of the current run, for the report

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }

    // Values of most kinds and roles, so that trees form and break.
    PluginNoteProperties RandomValues() {
        static const int32_t shapes[][2] = {
            {NoteKind::TAP, LongAttribute::N},       {NoteKind::AIR, LongAttribute::N},
            {NoteKind::HOLD, LongAttribute::BG},     {NoteKind::HOLD, LongAttribute::EN},
            {NoteKind::SLIDE, LongAttribute::BG},    {NoteKind::SLIDE, LongAttribute::ST},
            {NoteKind::SLIDE, LongAttribute::EN},    {NoteKind::AIRHOLD, LongAttribute::BG},
            {NoteKind::AIRHOLD, LongAttribute::EN},  {NoteKind::AIRSLIDE, LongAttribute::BG},
            {NoteKind::AIRSLIDE, LongAttribute::LC}, {NoteKind::AIRSLIDE, LongAttribute::EN},
            {NoteKind::AIRCRUSH, LongAttribute::BG}, {NoteKind::AIRCRUSH, LongAttribute::EN},
            {NoteKind::SLIDE, LongAttribute::CC},    {NoteKind::HOLD, LongAttribute::ST},
            {NoteKind::CLICK, LongAttribute::N},     {NoteKind::ExTAP, LongAttribute::N},
        };
        const auto& shape = shapes[Pick(static_cast<int>(std::size(shapes)))];
        PluginNoteProperties p{};
        p.kind = shape[0];
        p.longAttribute = shape[1];
        p.x = Pick(13);
        p.width = 4;
        p.height = 80;
        p.tick = 480 * Pick(9);
        return p;
    }

    ITovalundPluginNote* Any() {
        return watch.pool.empty()
                   ? nullptr
                   : watch.pool[static_cast<size_t>(Pick(static_cast<int>(watch.pool.size())))];
    }
    void Keep(ITovalundPluginNote* note) {
        if (note == nullptr) {
            return;
        }
        if (watch.pool.size() >= 8) {
            const size_t i = static_cast<size_t>(Pick(static_cast<int>(watch.pool.size())));
            watch.pool[i]->Release();
            watch.pool[i] = watch.pool.back();
            watch.pool.pop_back();
        }
        watch.pool.push_back(note);
    }
    int Index(ITovalundPluginNote* note) const {
        for (size_t i = 0; i < watch.pool.size(); ++i) {
            if (watch.pool[i] == note) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void BeginGroup() {
        const bool outermost = undo->IsInGroup() == 0;
        undo->BeginGroup();
        if (outermost) {
            doc.undoBuffer->Register(std::make_shared<TreeCheckRecord>(watch));
        }
    }
    void Commit() {
        if (doc.undoBuffer->GroupDepth() == 1 && doc.undoBuffer->HasPendingChanges()) {
            doc.undoBuffer->Register(std::make_shared<TreeCheckRecord>(watch));
        }
        log << " Commit=" << undo->Commit();
    }

    // One call of the plug-in's, chosen at random. While `grouped` is set, a call that changes the chart
    // is made only inside a group: outside one, a group is opened instead; and the plug-in's own Undo and
    // Redo are called only outside a group (a step that closes after them holds edits from both sides of the
    // place they moved to, and undoing it gives the chart the group started from, not that place's).
    void Call() {
        ITovalundPluginNote* a = Any();
        ITovalundPluginNote* b = Any();
        int call = Pick(18);
        if (grouped && undo->IsInGroup() == 0 && ((call >= 5 && call <= 9) || call >= 14)) {
            call = 10;
        }
        if (grouped && undo->IsInGroup() != 0 && (call == 12 || call == 13)) {
            call = 3;
        }
        switch (call) {
        case 14:
            if (a != nullptr) {
                a->Mirror(Pick(2));
                log << " Mirror(" << Index(a) << ")";
            }
            break;
        case 15:
            if (a != nullptr) {
                a->ShiftChildrenTick(240 * (Pick(5) - 2));
                log << " ShiftChildrenTick(" << Index(a) << ")";
            }
            break;
        case 16:
            if (a != nullptr && b != nullptr) {
                a->CopyTo(b);
                log << " CopyTo(" << Index(a) << "," << Index(b) << ")";
            }
            break;
        case 17:
            chart->ShiftAllTicks(480 * (Pick(3) - 1));
            log << " ShiftAllTicks";
            break;
        case 0:
        case 1: {
            ITovalundPluginNote* note = nullptr;
            chart->CreateNote(&note);
            const PluginNoteProperties p = RandomValues();
            note->SetProperties(&p);
            Keep(note);
            log << " Create(k" << p.kind << " a" << p.longAttribute << ")->" << Index(note);
            break;
        }
        case 2:
            if (a != nullptr) {
                ITovalundPluginNote* copy = nullptr;
                a->Clone(&copy);
                log << " Clone(" << Index(a) << ")";
                Keep(copy);
            }
            break;
        case 3: {
            ITovalundPluginNote* note = nullptr;
            const int count = chart->GetNoteCount();
            if (count > 0 && chart->GetNote(Pick(count), &note) == 1) {
                Keep(note);
                log << " GetNote->" << Index(note);
            }
            break;
        }
        case 4:
            if (a != nullptr && a->GetChildCount() > 0) {
                ITovalundPluginNote* child = nullptr;
                a->GetChild(Pick(a->GetChildCount()), &child);
                log << " GetChild(" << Index(a) << ")";
                Keep(child);
            }
            break;
        case 5:
            if (a != nullptr) {
                log << " AddNote(" << Index(a) << ")=" << chart->AddNote(a);
            }
            break;
        case 6:
            if (a != nullptr) {
                log << " RemoveNote(" << Index(a) << ")=" << chart->RemoveNote(a);
            }
            break;
        case 7:
            if (a != nullptr && b != nullptr) {
                log << " AddChild(" << Index(a) << "," << Index(b) << ")=" << a->AddChild(b);
            }
            break;
        case 8:
            if (a != nullptr && a->GetChildCount() > 0) {
                ITovalundPluginNote* child = nullptr;
                a->GetChild(Pick(a->GetChildCount()), &child);
                log << " RemoveChild(" << Index(a) << ", a child)=" << a->RemoveChild(child);
                child->Release();
            } else if (a != nullptr && b != nullptr) {
                log << " RemoveChild(" << Index(a) << "," << Index(b) << ")=" << a->RemoveChild(b);
            }
            break;
        case 9:
            if (a != nullptr) {
                const PluginNoteProperties p = RandomValues();
                a->SetProperties(&p);
                log << " Set(" << Index(a) << ", k" << p.kind << " a" << p.longAttribute << ")";
            }
            break;
        case 10:
            if (doc.undoBuffer->GroupDepth() < 2) {
                BeginGroup();
                log << " Begin";
            }
            break;
        case 11:
            if (undo->IsInGroup() != 0) {
                if (Chance(85)) {
                    Commit();
                } else {
                    log << " Cancel=" << undo->Cancel();
                }
            }
            break;
        case 12:
            log << " Undo=" << undo->Undo();
            break;
        default:
            log << " Redo=" << undo->Redo();
            break;
        }
    }

    // One command of a few calls, run as the editor runs it; groups are mostly closed by the command.
    void Command() {
        PluginRecord record;
        record.title = u"Random";
        record.enabled = true;
        record.command = PluginCommandRef::Adopt(new FunctionCommand([this](ITovalundPluginContext*) {
            const int calls = 1 + Pick(7);
            for (int i = 0; i < calls && watch.Check(log.str()); ++i) {
                Call();
            }
            while (watch.fault.empty() && undo->IsInGroup() != 0 && Chance(80)) {
                Commit();
            }
        }));
        log << "\n  command:";
        EXPECT_TRUE(RunPluginCommand(record, doc, &pluginView, &fakes.app));
        // The host's own records after the command join its last step: one more check after them.
        UndoBuffer& history = *doc.undoBuffer;
        if (!history.IsGroupOpen() && history.UndoneCount() == 0 && !history.Groups().empty()) {
            const UndoActionPtr check = std::make_shared<TreeCheckRecord>(watch);
            history.AppendToGroup(history.Groups().back().id, std::span(&check, 1));
        }
    }

    // One edit of the user's own, in its group: a TAP or a HOLD placed, a tree deleted or moved. (What the
    // editor's own edits make of other trees is theirs to answer for.)
    void UserEdit() {
        const ChuniNoteList& roots = doc.chart->notes;
        const ChuniNotePtr root =
            roots.empty() ? nullptr : roots[static_cast<size_t>(Pick(static_cast<int>(roots.size())))];
        doc.undoBuffer->BeginGroup();
        switch (Pick(4)) {
        case 0:
            doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, Pick(13), 4, 480 * Pick(9), 0, 0, nullptr);
            log << "\n  user places a TAP";
            break;
        case 1:
            doc.InsertNote(NoteKind::HOLD, LongAttribute::BG, 0, 0, Pick(13), 4, 480 * Pick(9), 0, 480,
                           nullptr);
            log << "\n  user places a HOLD";
            break;
        case 2:
            if (root) {
                doc.DeleteObjects({root});
                log << "\n  user deletes the tree of #" << root->noteId;
            }
            break;
        default:
            if (root) {
                doc.MoveNote(root, NOTE_VALUE_UNCHANGED, root->tick + 240, NOTE_VALUE_UNCHANGED,
                             NOTE_VALUE_UNCHANGED, true);
                log << "\n  user moves the tree of #" << root->noteId;
            }
            break;
        }
        doc.CommitUndoGroup();
    }

    void NewChart() {
        doc.NewDocument();
        auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 1920, 0, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::ST, 2400, 4, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::EN, 2880, 8, 4);
        auto tap = Root(NoteKind::TAP, LongAttribute::N, 3840, 4, 4);
        Child(tap, NoteKind::AIR, LongAttribute::N, 3840, 4, 4);
        Root(NoteKind::TAP, LongAttribute::N, 480, 10, 4);
        doc.undoBuffer->MarkSavedPosition();
    }
};

TEST_F(UngroupedMovesRandom, NoStepLeavesANoteInTwoPlacesALoopOrAChartTheFileDoesNotGiveBack) {
    watch.doc = &doc;
    for (int run = 0; run < kSequences && watch.fault.empty(); ++run) {
        NewChart();
        log.str("");
        log << "run " << run << ":";
        const int commands = 2 + Pick(6);
        for (int i = 0; i < commands && watch.fault.empty(); ++i) {
            Command();
            if (!watch.CheckWhole("after the command")) {
                break;
            }
            if (Chance(50)) {
                UserEdit();
                if (!watch.CheckWhole("after the user's edit")) {
                    break;
                }
            }
            for (int steps = Pick(4); steps > 0 && watch.fault.empty(); --steps) {
                const bool back = Chance(55);
                const bool done = back ? doc.UndoAndRefresh() : doc.RedoAndRefresh();
                log << "\n  user " << (back ? "Undo=" : "Redo=") << done;
                watch.CheckWhole("after the user's step");
            }
        }
        for (ITovalundPluginNote* note : watch.pool) {
            note->Release();
        }
        watch.pool.clear();
    }
    EXPECT_EQ(watch.fault, "") << watch.where << "\n" << log.str();
}

// ---- The history: exact where every change is recorded, the modified flag, no note lost ----

#if defined(__SANITIZE_ADDRESS__)
#define TOV_UNDER_SANITIZERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOV_UNDER_SANITIZERS 1
#endif
#endif

// The same random runs, half of them with every change of the plug-in's inside a group, mixed with saves and
// reopens. After every command, edit and step of the user's:
//  - the title shows the chart modified whenever it differs from what was last saved (or, before any save,
//    from the chart the run started with);
//  - where every change is recorded, each place of the history gives the chart it gave before: Undo to the
//    bottom gives the starting chart and Redo to the top the chart at the top, the roots in their order, and
//    no enabled Undo or Redo is refused;
//  - an enabled Undo or Redo is taken, or refused, changing nothing, with its step left out of the history;
//  - a note that a step takes out of the chart, beyond the notes its records take out (with what hangs
//    below them, and the note they leave), comes back with the step the other way right after it.
class CommandHistoryRandom : public UngroupedMovesRandom, public ::testing::WithParamInterface<uint32_t> {
public:
    TempDir dir;
    std::string saved;                              // the chart as last saved
    std::string inFile;                             // the chart the file holds
    std::unordered_map<uint32_t, std::string> seen; // by the id of the current step (0: none done)

    std::string Content() const { return ChartContent(*doc.chart); }

    static std::unordered_set<const ChuniNote*> NotesIn(const ChuniChart& chart) {
        std::unordered_set<const ChuniNote*> notes;
        ForEachNoteRecursive(chart.notes, [&notes](const ChuniNotePtr& n) { notes.insert(n.get()); });
        return notes;
    }

    bool Fail(const std::string& what, const std::string& at) {
        if (watch.fault.empty()) {
            watch.fault = what;
            watch.where = at;
        }
        return false;
    }

    // The checks after a command, an edit, a save or a step of the user's.
    bool Observe(const std::string& at) {
        if (!watch.CheckWhole(at)) {
            return false;
        }
        const std::string content = Content();
        if (content != saved && !doc.IsModified()) {
            return Fail("the title shows no change, but the chart is not the saved one:\n" + content +
                            "against\n" + saved,
                        at);
        }
        if (grouped) {
            const auto [it, first] = seen.emplace(doc.undoBuffer->CurrentGroupId(), content);
            if (!first && it->second != content) {
                return Fail("this place of the history gave another chart before:\n" + content + "against\n" +
                                it->second,
                            at);
            }
        }
        return true;
    }

    // The notes the step's records take out of the chart when it is run this way, with what hangs below them
    // (and, with `withParents`, the notes they hang below).
    std::unordered_set<const ChuniNote*> TakenOutByRecords(bool back, bool withParents) const {
        std::unordered_set<const ChuniNote*> out;
        const UndoBuffer& history = *doc.undoBuffer;
        const size_t done = history.Groups().size() - history.UndoneCount();
        const size_t at = back ? done - 1 : done;
        if (at >= history.Groups().size()) {
            return out;
        }
        for (const UndoActionPtr& record : history.Groups()[at].actions) {
            const auto* note = dynamic_cast<const ChuniNote*>(record->PlacedObject());
            if (note == nullptr || record->TakesOut() == back) {
                continue;
            }
            out.insert(note);
            if (const ChuniNotePtr up = note->parent.lock(); up && withParents) {
                out.insert(up.get());
            }
            ForEachNoteRecursive(note->children, [&out](const ChuniNotePtr& n) { out.insert(n.get()); });
        }
        return out;
    }

    // One Undo or Redo of the user's, with its checks.
    bool Step(bool back) {
        const std::string name = back ? "Undo" : "Redo";
        UndoBuffer& history = *doc.undoBuffer;
        const bool enabled = back ? history.CanUndo() : history.CanRedo();
        const std::string before = Content();
        const std::unordered_set<const ChuniNote*> notesBefore = NotesIn(*doc.chart);
        // A step kept before a change without a record takes out only what its records take out.
        const size_t done0 = history.Groups().size() - history.UndoneCount();
        const size_t at = back ? done0 - 1 : done0;
        const bool uncertain = at < history.Groups().size() && history.IsUncertain(history.Groups()[at].id);
        const std::unordered_set<const ChuniNote*> allowed = TakenOutByRecords(back, !uncertain);
        const bool done = back ? doc.UndoAndRefresh() : doc.RedoAndRefresh();
        log << "\n  user " << name << "=" << done;
        if (!done) {
            if (Content() != before) {
                return Fail("a refused " + name + " changed the chart", name);
            }
            if (enabled && grouped) {
                return Fail("an enabled " + name + " is refused where every change is recorded", name);
            }
            if (enabled && (back ? history.CanUndo() : history.CanRedo())) {
                return Fail("a refused " + name + " stays in the history", name);
            }
            return Observe("after a refused " + name);
        }
        if (!Observe("after the user's " + name)) {
            return false;
        }
        const std::unordered_set<const ChuniNote*> notesAfter = NotesIn(*doc.chart);
        std::vector<const ChuniNote*> gone;
        for (const ChuniNote* n : notesBefore) {
            if (notesAfter.count(n) == 0 && allowed.count(n) == 0) {
                gone.push_back(n);
            }
        }
        if (gone.empty()) {
            return true;
        }
        if (uncertain) {
            std::ostringstream what;
            what << "note #" << gone.front()->noteId << " left the chart with a " << name
                 << " of a step kept before a change without a record, and its records do not take it out";
            return Fail(what.str(), name);
        }
        // Taken out by the file's shape after the step: the step the other way gives them back.
        const bool back2 = back ? doc.RedoAndRefresh() : doc.UndoAndRefresh();
        log << "\n  user " << (back ? "Redo=" : "Undo=") << back2 << " (the way back)";
        if (!back2) {
            return Fail("the step the other way is refused after notes left with a " + name, name);
        }
        const std::unordered_set<const ChuniNote*> notesBack = NotesIn(*doc.chart);
        for (const ChuniNote* n : gone) {
            if (notesBack.count(n) == 0) {
                std::ostringstream what;
                what << "note #" << n->noteId << " left the chart with a " << name
                     << " and the step the other way does not give it back";
                return Fail(what.str(), name);
            }
        }
        return Observe("after the way back");
    }

    // A save: mostly the history's side of it alone (what the document does once the file is written), now
    // and then the whole save to a file, which a reopen reads.
    void Save() {
        if (Chance(20)) {
            if (!doc.DoSave(dir / "random.tvxc")) {
                Fail("the save failed", "save");
                return;
            }
            inFile = Content();
            log << "\n  user saves";
        } else {
            doc.undoBuffer->MarkSavedPosition();
            log << "\n  user saves (the history's side)";
        }
        saved = Content();
        Observe("after the save");
    }

    void Reopen() {
        if (inFile.empty()) {
            return;
        }
        if (!doc.OpenDocumentFile(dir / "random.tvxc")) {
            Fail("the reopen failed", "reopen");
            return;
        }
        log << "\n  user reopens";
        if (Content() != inFile) {
            Fail("the file does not hold the chart saved:\n" + Content() + "against\n" + inFile, "reopen");
            return;
        }
        seen.clear();
        saved = inFile;
        Observe("after the reopen");
    }

    void Run(int runs) {
        watch.doc = &doc;
        random.seed(GetParam());
        for (int run = 0; run < runs && watch.fault.empty(); ++run) {
            NewChart();
            seen.clear();
            inFile.clear();
            grouped = Chance(50);
            saved = Content();
            log.str("");
            log << "run " << run << (grouped ? " (every change in a group):" : ":");
            Observe("at the start");
            const int commands = 2 + Pick(6);
            for (int i = 0; i < commands && watch.fault.empty(); ++i) {
                Command();
                if (!Observe("after the command")) {
                    break;
                }
                if (Chance(40)) {
                    UserEdit();
                    if (!Observe("after the user's edit")) {
                        break;
                    }
                }
                for (int steps = Pick(5); steps > 0 && watch.fault.empty(); --steps) {
                    Step(Chance(55));
                    if (watch.fault.empty() && Chance(5)) {
                        Save();
                    }
                }
                if (watch.fault.empty() && Chance(10)) {
                    Save();
                }
                if (watch.fault.empty() && Chance(3)) {
                    Reopen();
                }
            }
            // To the bottom of the history and back to the top.
            if (grouped) {
                while (watch.fault.empty() && doc.undoBuffer->CanUndo() && Step(true)) {
                }
                while (watch.fault.empty() && doc.undoBuffer->CanRedo() && Step(false)) {
                }
            }
            for (ITovalundPluginNote* note : watch.pool) {
                note->Release();
            }
            watch.pool.clear();
        }
        EXPECT_EQ(watch.fault, "") << watch.where << "\n" << log.str();
    }
};

TEST_P(CommandHistoryRandom, EveryPlaceOfTheHistoryGivesItsChartAndTheTitleShowsEveryChange) {
    Run(kSequences);
}

// Under the sanitizers (several times slower) one seed; the release build runs them all.
#ifdef TOV_UNDER_SANITIZERS
INSTANTIATE_TEST_SUITE_P(Seeds, CommandHistoryRandom, ::testing::Values(1u));
#else
INSTANTIATE_TEST_SUITE_P(Seeds, CommandHistoryRandom, ::testing::Values(20240664u, 1u, 7919u, 31337u));
#endif

} // namespace
