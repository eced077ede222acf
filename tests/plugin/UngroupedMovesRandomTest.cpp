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

#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <sstream>
#include <string>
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

    // One call of the plug-in's, chosen at random.
    void Call() {
        ITovalundPluginNote* a = Any();
        ITovalundPluginNote* b = Any();
        switch (Pick(18)) {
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

} // namespace
