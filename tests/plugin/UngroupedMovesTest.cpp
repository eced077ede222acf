// A plug-in that moves notes outside an undo group (which leaves no record) after steps of the history
// that name those notes: Undo and Redo, the user's and the plug-in's own, take no step whose records no
// longer find the notes where they left them. Such a step changes nothing and is dropped together with
// the steps beyond it, so that the chart keeps every note in one place, no tree runs in a circle, and the
// chart is what saving and opening it give. Changes of values outside a group, and moves of notes no
// record names, leave the history as it is.

#include "plugin/PluginCommandRunner.h"
#include "tests/editor/ChartRoundTrip.h"
#include "tests/plugin/FunctionCommand.h"
#include "tests/plugin/NoteTreeSoundness.h"
#include "tests/plugin/PluginTestSupport.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

PluginNoteProperties Values(int32_t kind, int32_t attribute, int32_t tick, int32_t x = 4) {
    PluginNoteProperties p{};
    p.kind = kind;
    p.longAttribute = attribute;
    p.x = x;
    p.width = 4;
    p.height = 80;
    p.tick = tick;
    return p;
}

class UngroupedMoves : public PluginHostFixture {
public:
    // A chart of a HOLD with its end (the first root) and a TAP, saved.
    UngroupedMoves() {
        hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        Root(NoteKind::TAP, LongAttribute::N, 1920, 8, 4);
        doc.undoBuffer->MarkSavedPosition();
    }

    void TearDown() override {
        second.Reset();
        third.Reset();
        PluginHostFixture::TearDown();
    }

    // A new note with the values, not in the chart.
    ITovalundPluginNote* New(Ref<ITovalundPluginNote>& note, int32_t kind, int32_t attribute, int32_t tick) {
        NewNote(note);
        const PluginNoteProperties p = Values(kind, attribute, tick);
        note->SetProperties(&p);
        held.push_back(CTovalundPluginNoteImpl::NoteOf(note.Get()));
        return note.Get();
    }
    ITovalundPluginNote* First(Ref<ITovalundPluginNote>& note) {
        EXPECT_EQ(chart->GetNote(0, note.Out()), 1);
        return note.Get();
    }

    // Runs the calls as one plug-in command, as the editor runs it (the host's work after it included).
    void Run(const std::function<void()>& calls) {
        PluginRecord record;
        record.title = u"Moves";
        record.enabled = true;
        record.command =
            PluginCommandRef::Adopt(new FunctionCommand([&calls](ITovalundPluginContext*) { calls(); }));
        EXPECT_TRUE(RunPluginCommand(record, doc, &pluginView, &fakes.app));
    }

    // Every note in one place, no circle, and the chart as the file gives it back.
    void ExpectSound() {
        const std::string fault = FindTreeFault(*doc.chart, held);
        EXPECT_EQ(fault, "");
        if (fault.empty()) {
            EXPECT_EQ(ChartContent(*doc.chart), ContentAfterRoundTrip(doc.chart)) << "saved and opened";
        }
    }

    ChuniNotePtr hold;
    std::vector<ChuniNotePtr> held;
    // Notes a case of a table makes besides.
    Ref<ITovalundPluginNote> second, third;
};

// A HOLD end P added outside a group, a HOLD begin X hung below it in a step, then, outside a group, X
// taken off, P taken out, X added and P hung below X: the step's record would take X from P, which no longer
// holds it; redoing it would hang X below P again, below X.
TEST_F(UngroupedMoves, AnUndoWhoseNoteMovedOutsideAGroupIsRefusedWithTheStepsBeforeIt) {
    Ref<ITovalundPluginNote> p, x;
    New(p, NoteKind::HOLD, LongAttribute::EN, 960);
    New(x, NoteKind::HOLD, LongAttribute::BG, 0);
    ASSERT_EQ(chart->AddNote(p.Get()), 1);
    // An earlier step that the refused one takes with it.
    Ref<ITovalundPluginNote> tap;
    New(tap, NoteKind::TAP, LongAttribute::N, 2880);
    undo->BeginGroup();
    ASSERT_EQ(chart->AddNote(tap.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);
    undo->BeginGroup();
    ASSERT_EQ(p->AddChild(x.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);
    ASSERT_EQ(p->RemoveChild(x.Get()), 1);
    ASSERT_EQ(chart->RemoveNote(p.Get()), 1);
    ASSERT_EQ(chart->AddNote(x.Get()), 1);
    ASSERT_EQ(x->AddChild(p.Get()), 1);
    const std::string moved = Dump();
    ExpectSound();

    ASSERT_FALSE(doc.UndoAndRefresh()) << "X is no longer below P";
    EXPECT_EQ(Dump(), moved);
    EXPECT_FALSE(doc.undoBuffer->CanUndo()) << "no step is left that cannot be undone";
    EXPECT_FALSE(doc.undoBuffer->CanRedo());
    EXPECT_FALSE(doc.RedoAndRefresh());
    EXPECT_EQ(Dump(), moved);
    EXPECT_TRUE(doc.IsModified());
    ExpectSound();
}

// The same in two commands, as the editor runs them: the grouped edit in the first, the moves (and the
// kinds exchanged, so that the chart keeps its shape) without a group in the second.
TEST_F(UngroupedMoves, TheSameInTwoCommandsIsRefusedToo) {
    Ref<ITovalundPluginNote> p, x;
    New(p, NoteKind::HOLD, LongAttribute::BG, 0);
    New(x, NoteKind::HOLD, LongAttribute::EN, 960);
    Run([&] {
        EXPECT_EQ(chart->AddNote(p.Get()), 1);
        undo->BeginGroup();
        EXPECT_EQ(p->AddChild(x.Get()), 1);
        EXPECT_EQ(undo->Commit(), 1);
    });
    ExpectSound();
    Run([&] {
        EXPECT_EQ(p->RemoveChild(x.Get()), 1);
        EXPECT_EQ(chart->RemoveNote(p.Get()), 1);
        PluginNoteProperties v = Values(NoteKind::HOLD, LongAttribute::BG, 0);
        x->SetProperties(&v);
        v = Values(NoteKind::HOLD, LongAttribute::EN, 960);
        p->SetProperties(&v);
        EXPECT_EQ(chart->AddNote(x.Get()), 1);
        EXPECT_EQ(x->AddChild(p.Get()), 1);
    });
    const std::string moved = Dump();
    ExpectSound();

    ASSERT_FALSE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), moved);
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
    EXPECT_FALSE(doc.RedoAndRefresh());
    ExpectSound();
}

// A relay point X added in a step, then moved below the chart's first HOLD outside a group. The user's Undo
// is refused (it would leave X where it is, and Redo would then make it a root besides); a later command's
// own Redo inside its group finds nothing to redo.
TEST_F(UngroupedMoves, ANoteMovedOutsideAGroupNeverEndsUpInTwoPlaces) {
    Ref<ITovalundPluginNote> x, first;
    New(x, NoteKind::HOLD, LongAttribute::ST, 480);
    undo->BeginGroup();
    ASSERT_EQ(chart->AddNote(x.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);
    ASSERT_EQ(chart->RemoveNote(x.Get()), 1);
    ASSERT_EQ(First(first)->AddChild(x.Get()), 1);
    const std::string moved = Dump();
    ExpectSound();

    EXPECT_FALSE(doc.UndoAndRefresh());
    EXPECT_EQ(Dump(), moved);
    EXPECT_FALSE(doc.RedoAndRefresh());
    ExpectSound();

    undo->BeginGroup();
    EXPECT_EQ(chart->AddNote(x.Get()), 0) << "X has a place";
    EXPECT_EQ(undo->Redo(), 0);
    EXPECT_EQ(undo->Commit(), 1);
    EXPECT_EQ(Dump(), moved);
    EXPECT_EQ(hold->children.size(), 2u);
    ExpectSound();
}

// The plug-in's own Undo and Redo inside its open group: a step that would put a note where the group
// already put it answers 0, changes nothing and is dropped with the steps beyond it (the older ones for
// an Undo, the newer ones for a Redo); a step that holds but would leave the open group unable to take
// back its own records answers 0 and stays.
TEST_F(UngroupedMoves, ThePluginsOwnStepsInsideItsGroupAreCheckedToo) {
    using Calls = std::function<void(UngroupedMoves&, ITovalundPluginNote * x)>;
    const struct {
        const char* name;
        Calls history; // commands and the user's steps before the one that tries the step
        Calls group;   // that command's calls inside its group before the step
        bool undoStep; // the step tried: Undo, else Redo
        bool canUndoAfter, canRedoAfter;
        bool cancel; // the group is cancelled rather than committed
    } cases[] = {
        {"Redo of an addition, the note added again in the group",
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             f.Run([&] {
                 f.undo->BeginGroup();
                 EXPECT_EQ(f.chart->AddNote(x), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
             EXPECT_TRUE(f.doc.UndoAndRefresh());
         },
         [](UngroupedMoves& f, ITovalundPluginNote* x) { EXPECT_EQ(f.chart->AddNote(x), 1); }, false, true,
         false, false},
        {"Undo of a removal, the note hung below the HOLD in the group",
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             f.Run([&] {
                 EXPECT_EQ(f.chart->AddNote(x), 1);
                 f.undo->BeginGroup();
                 EXPECT_EQ(f.chart->RemoveNote(x), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         },
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             Ref<ITovalundPluginNote> first;
             EXPECT_EQ(f.First(first)->AddChild(x), 1);
         },
         true, false, false, false},
        {"Redo that would hang a note below a note that now hangs below it",
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             // X (an AIR carrying an AIR, Y) hung below the TAP P in a step, which the user undid.
             ITovalundPluginNote* air = f.New(f.second, NoteKind::AIR, LongAttribute::N, 480);
             ITovalundPluginNote* above = f.New(f.third, NoteKind::AIR, LongAttribute::N, 480);
             f.Run([&] {
                 EXPECT_EQ(f.chart->AddNote(x), 1);
                 EXPECT_EQ(air->AddChild(above), 1);
                 f.undo->BeginGroup();
                 EXPECT_EQ(x->AddChild(air), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
             EXPECT_TRUE(f.doc.UndoAndRefresh());
         },
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             // P below Y, after X had a place and left it (so that X no longer names P as its parent).
             EXPECT_EQ(f.chart->AddNote(f.second.Get()), 1);
             EXPECT_EQ(f.chart->RemoveNote(f.second.Get()), 1);
             EXPECT_EQ(f.chart->RemoveNote(x), 1);
             EXPECT_EQ(f.third->AddChild(x), 1);
         },
         false, true, false, false},
        {"Undo of an addition that the group took out and put back",
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             f.Run([&] {
                 f.undo->BeginGroup();
                 EXPECT_EQ(f.chart->AddNote(x), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         },
         [](UngroupedMoves& f, ITovalundPluginNote* x) {
             EXPECT_EQ(f.chart->RemoveNote(x), 1);
             EXPECT_EQ(f.chart->AddNote(x), 1);
         },
         true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        held.clear();
        Ref<ITovalundPluginNote> x;
        New(x, NoteKind::TAP, LongAttribute::N, 480);
        // A first step of the user's, which a refused Undo drops and a refused Redo keeps.
        doc.undoBuffer->BeginGroup();
        doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 12, 4, 2880, 0, 0, nullptr);
        doc.CommitUndoGroup();
        c.history(*this, x.Get());
        Run([&] {
            undo->BeginGroup();
            c.group(*this, x.Get());
            const std::string before = Dump();
            EXPECT_EQ(c.undoStep ? undo->Undo() : undo->Redo(), 0);
            EXPECT_EQ(Dump(), before);
            EXPECT_EQ(undo->CanUndo(), c.canUndoAfter ? 1 : 0);
            EXPECT_EQ(undo->CanRedo(), c.canRedoAfter ? 1 : 0);
            EXPECT_EQ(c.cancel ? undo->Cancel() : undo->Commit(), 1);
        });
        ExpectSound();
        // Whatever is left of the history steps through soundly, both ways.
        while (doc.UndoAndRefresh()) {
            ExpectSound();
        }
        while (doc.RedoAndRefresh()) {
            ExpectSound();
        }
    }
}

// A command's steps have another side than the one the host shaped when the command ended: the state
// before the last step it closed (when it went on from an earlier one), or after a step it undid itself.
// The user's Undo and Redo onto such a side bring the trees into the file's shape as part of the step,
// so that stepping back and forth gives the same charts again.
TEST_F(UngroupedMoves, AStepOntoTreesACommandLeftUnshapedIsShapedWithTheStep) {
    const struct {
        const char* name;
        std::function<void(UngroupedMoves&)> command;
        bool undoFirst; // the user's first step: Undo, else Redo
    } cases[] = {
        {"the command undid its own step",
         [](UngroupedMoves& f) {
             Ref<ITovalundPluginNote> first, end;
             f.undo->BeginGroup();
             EXPECT_EQ(f.First(first)->GetChild(0, end.Out()), 1);
             EXPECT_EQ(first->RemoveChild(end.Get()), 1); // a HOLD without its end
             EXPECT_EQ(f.undo->Commit(), 1);
             EXPECT_EQ(f.undo->Undo(), 1);
         },
         false},
        {"the command went on from a step",
         [](UngroupedMoves& f) {
             Ref<ITovalundPluginNote> first, end, other;
             f.undo->BeginGroup();
             EXPECT_EQ(f.First(first)->GetChild(0, end.Out()), 1);
             EXPECT_EQ(first->RemoveChild(end.Get()), 1);
             EXPECT_EQ(f.undo->Commit(), 1);
             f.undo->BeginGroup();
             EXPECT_EQ(first->AddChild(f.New(other, NoteKind::HOLD, LongAttribute::EN, 1440)), 1);
             EXPECT_EQ(f.undo->Commit(), 1);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
        Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
        Root(NoteKind::TAP, LongAttribute::N, 1920, 8, 4);
        held.clear();
        Run([&] { c.command(*this); });
        ExpectSound();
        const std::string left = Dump();
        auto step = [this](bool back) { return back ? doc.UndoAndRefresh() : doc.RedoAndRefresh(); };
        ASSERT_TRUE(step(c.undoFirst));
        ExpectSound();
        EXPECT_EQ(doc.chart->notes.size(), 1u) << "the HOLD without pieces left the chart";
        const std::string stepped = Dump();
        ASSERT_TRUE(step(!c.undoFirst));
        EXPECT_EQ(Dump(), left);
        ASSERT_TRUE(step(c.undoFirst));
        EXPECT_EQ(Dump(), stepped);
    }
}

// Changes of values outside a group, and moves of notes that no kept record names, leave the history
// as it is: Undo and Redo step through it as before.
TEST_F(UngroupedMoves, ValuesAndNotesNoRecordNamesLeaveTheHistoryAlone) {
    Ref<ITovalundPluginNote> x, y, first;
    New(x, NoteKind::TAP, LongAttribute::N, 480);
    New(y, NoteKind::AIR, LongAttribute::N, 1920);
    undo->BeginGroup();
    ASSERT_EQ(chart->AddNote(x.Get()), 1);
    ASSERT_EQ(undo->Commit(), 1);

    PluginNoteProperties v = Values(NoteKind::TAP, LongAttribute::N, 720, 6);
    x->SetProperties(&v);
    x->Mirror(1);
    chart->ShiftAllTicks(480);
    First(first)->ShiftChildrenTick(240);
    Ref<ITovalundPluginNote> tap;
    ASSERT_EQ(chart->GetNote(1, tap.Out()), 1);
    ASSERT_EQ(tap->AddChild(y.Get()), 1);
    ASSERT_EQ(tap->RemoveChild(y.Get()), 1);
    ASSERT_EQ(chart->AddNote(y.Get()), 1);
    ASSERT_EQ(chart->RemoveNote(y.Get()), 1);
    ASSERT_EQ(doc.undoBuffer->Groups().size(), 1u);

    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(doc.chart->notes.size(), 2u) << "X taken out";
    ExpectSound();
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(doc.chart->notes.size(), 3u);
    ExpectSound();
}

// ---- A command's steps undo to the chart it started from ----

// The chart the editor ships as a sample, opened as the user opens it, with the notes the cases work on.
class CommandSteps : public UngroupedMoves {
public:
    void OpenSample() {
        ASSERT_TRUE(doc.OpenDocumentFile(std::filesystem::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc"));
        held.clear();
        ASSERT_FALSE(doc.IsModified());
    }
    // The first root of the kind (and role).
    ChuniNotePtr FirstRoot(int32_t kind, int32_t attribute) const {
        for (const ChuniNotePtr& root : doc.chart->notes) {
            if (root->kind == kind && root->longAttribute == attribute) {
                return root;
            }
        }
        return nullptr;
    }
    static ChuniNotePtr EndOf(const ChuniNotePtr& begin) {
        for (const ChuniNotePtr& child : begin->children) {
            if (child->kind == begin->kind && child->longAttribute == LongAttribute::EN) {
                return child;
            }
        }
        return nullptr;
    }
    // The chart root by root, in the order of the roots (what the file holds).
    std::string Content() const { return ChartContent(*doc.chart); }
};

// One command leaves two steps: a HOLD's end taken off (the host then leaves the HOLD out, as the file
// would), and a TAP moved. Undo of both gives back the chart the command started from, note for note and
// in the order of its roots, and the title shows it unchanged; Redo of both gives the command's chart.
// The same when the HOLD and the TAP came from an earlier command.
TEST_F(CommandSteps, UndoOfACommandsStepsGivesBackTheChartItStartedFrom) {
    for (const bool earlierCommand : {false, true}) {
        SCOPED_TRACE(earlierCommand ? "a HOLD and a TAP an earlier command added"
                                    : "the sample's first HOLD and TAP");
        OpenSample();
        const std::string sample = Content();
        ChuniNotePtr hold = FirstRoot(NoteKind::HOLD, LongAttribute::BG);
        ChuniNotePtr tap = FirstRoot(NoteKind::TAP, LongAttribute::N);
        ASSERT_TRUE(hold && EndOf(hold) && tap);
        int steps = 2;
        std::string added;
        if (earlierCommand) {
            Ref<ITovalundPluginNote> newHold, newEnd, newTap;
            New(newHold, NoteKind::HOLD, LongAttribute::BG, 3840);
            New(newEnd, NoteKind::HOLD, LongAttribute::EN, 4800);
            New(newTap, NoteKind::TAP, LongAttribute::N, 5760);
            Run([&] {
                undo->BeginGroup();
                EXPECT_EQ(chart->AddNote(newHold.Get()), 1);
                EXPECT_EQ(newHold->AddChild(newEnd.Get()), 1);
                EXPECT_EQ(chart->AddNote(newTap.Get()), 1);
                EXPECT_EQ(undo->Commit(), 1);
            });
            hold = CTovalundPluginNoteImpl::NoteOf(newHold.Get());
            tap = CTovalundPluginNoteImpl::NoteOf(newTap.Get());
            added = Content();
            ++steps;
        }
        Ref<ITovalundPluginNote> holdObject(Wrap(hold)), endObject(Wrap(EndOf(hold))), tapObject(Wrap(tap));
        Run([&] {
            undo->BeginGroup();
            EXPECT_EQ(holdObject->RemoveChild(endObject.Get()), 1);
            EXPECT_EQ(undo->Commit(), 1);
            undo->BeginGroup();
            PluginNoteProperties p{};
            tapObject->GetProperties(&p);
            p.tick += 240;
            tapObject->SetProperties(&p);
            EXPECT_EQ(undo->Commit(), 1);
        });
        ExpectSound();
        const std::string top = Content();
        EXPECT_TRUE(doc.IsModified());

        for (int i = 0; i < steps; ++i) {
            ASSERT_TRUE(doc.UndoAndRefresh()) << "Undo " << i + 1;
            ExpectSound();
            EXPECT_TRUE(doc.IsModified() || i + 1 == steps) << "Undo " << i + 1;
            if (earlierCommand && i == 1) {
                EXPECT_EQ(Content(), added) << "the earlier command's chart";
            }
        }
        EXPECT_EQ(Content(), sample);
        EXPECT_FALSE(doc.IsModified());
        EXPECT_FALSE(doc.undoBuffer->CanUndo());
        for (int i = 0; i < steps; ++i) {
            ASSERT_TRUE(doc.RedoAndRefresh()) << "Redo " << i + 1;
            ExpectSound();
            EXPECT_TRUE(doc.IsModified());
        }
        EXPECT_EQ(Content(), top);
        EXPECT_FALSE(doc.undoBuffer->CanRedo());
    }
}

// A root taken out comes back in its place: by the plug-in's removal in a group and by the user's delete.
TEST_F(CommandSteps, ARootTakenOutComesBackInItsPlace) {
    const struct {
        const char* name;
        std::function<void(CommandSteps&, const ChuniNotePtr& root)> remove;
    } cases[] = {
        {"a command's RemoveNote",
         [](CommandSteps& f, const ChuniNotePtr& root) {
             Ref<ITovalundPluginNote> note(f.Wrap(root));
             f.Run([&] {
                 f.undo->BeginGroup();
                 EXPECT_EQ(f.chart->RemoveNote(note.Get()), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        {"a command that takes a root out and adds it again",
         [](CommandSteps& f, const ChuniNotePtr& root) {
             Ref<ITovalundPluginNote> note(f.Wrap(root));
             f.Run([&] {
                 f.undo->BeginGroup();
                 EXPECT_EQ(f.chart->RemoveNote(note.Get()), 1);
                 EXPECT_EQ(f.chart->AddNote(note.Get()), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        {"the user's delete",
         [](CommandSteps& f, const ChuniNotePtr& root) {
             f.doc.undoBuffer->BeginGroup();
             EXPECT_TRUE(f.doc.DeleteObjects({root}));
             f.doc.CommitUndoGroup();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenSample();
        const std::string sample = Content();
        c.remove(*this, doc.chart->notes.front());
        const std::string top = Content();
        ASSERT_NE(top, sample);
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Content(), sample);
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(doc.RedoAndRefresh());
        EXPECT_EQ(Content(), top);
    }
}

// The user moves a TAP and takes it back; a command shifts every tick outside a group; the chart is saved.
// Stepping forward and back again lands on charts the file does not hold: the title says so until the next
// save.
TEST_F(CommandSteps, TheTitleShowsEveryChartTheFileDoesNotHold) {
    TempDir dir;
    const ChuniNotePtr tap = Root(NoteKind::TAP, LongAttribute::N, 480, 12, 4);
    doc.undoBuffer->MarkSavedPosition();
    doc.undoBuffer->BeginGroup();
    ASSERT_TRUE(
        doc.MoveNote(tap, NOTE_VALUE_UNCHANGED, 720, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED, true));
    doc.CommitUndoGroup();
    ASSERT_TRUE(doc.UndoAndRefresh());
    Run([&] { chart->ShiftAllTicks(480); });
    ASSERT_EQ(tap->tick, 960);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.DoSave(dir / "shifted.tvxc"));
    const std::string saved = Content();
    EXPECT_FALSE(doc.IsModified());

    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_EQ(tap->tick, 720);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_EQ(tap->tick, 480);
    EXPECT_NE(Content(), saved);
    EXPECT_TRUE(doc.IsModified()) << "the file holds the TAP at 960";
    ASSERT_TRUE(doc.DoSave(dir / "shifted.tvxc"));
    EXPECT_FALSE(doc.IsModified());
}

// Two commands, every change in a group: the first takes a TAP with its AIR out of the chart; the second
// takes the AIR off the TAP, adds it, hangs the TAP below it and takes it out again. Undo of the second
// gives the TAP back the link it had (none): it does not go on naming the AIR, which takes its place below
// the TAP again, so no links run in a circle and both Undos are taken, back to the chart the first
// started from; Redo of both gives the chart without the TAP again.
TEST_F(CommandSteps, UndoGivesANoteOutOfTheChartBackTheLinkItHad) {
    const ChuniNotePtr tap = Root(NoteKind::TAP, LongAttribute::N, 2880, 4, 4);
    const ChuniNotePtr air = Child(tap, NoteKind::AIR, LongAttribute::N, 2880, 4, 4);
    held = {tap, air};
    const std::string before = Content();
    Ref<ITovalundPluginNote> tapObject(Wrap(tap)), airObject(Wrap(air));
    Run([&] {
        undo->BeginGroup();
        EXPECT_EQ(chart->RemoveNote(tapObject.Get()), 1);
        EXPECT_EQ(undo->Commit(), 1);
    });
    const std::string top = Content();
    Run([&] {
        undo->BeginGroup();
        EXPECT_EQ(tapObject->RemoveChild(airObject.Get()), 1);
        EXPECT_EQ(chart->AddNote(airObject.Get()), 1);
        EXPECT_EQ(airObject->AddChild(tapObject.Get()), 1);
        EXPECT_EQ(chart->RemoveNote(airObject.Get()), 1);
        EXPECT_EQ(undo->Commit(), 1);
    });
    ExpectSound();
    ASSERT_EQ(Content(), top);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(doc.UndoAndRefresh()) << "Undo " << i + 1;
        ExpectSound();
    }
    EXPECT_EQ(Content(), before);
    EXPECT_EQ(air->parent.lock(), tap);
    EXPECT_EQ(tap->parent.lock(), nullptr);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(doc.RedoAndRefresh()) << "Redo " << i + 1;
        ExpectSound();
    }
    EXPECT_EQ(Content(), top);
}

// A command opens a group, shifts the chart, takes back the step before it with its own Undo and shifts
// again. The group's records were taken on both sides of the place that Undo moved to: undoing or
// cancelling the group gives back the chart the group started from, which is not the chart of that place,
// here the saved one. The title says so until the next save, also after Redo and Undo again.
TEST_F(CommandSteps, AStepTakenInsideAnOpenGroupNeverHidesAChange) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "the group committed, then undone" : "the group cancelled");
        TempDir dir;
        doc.NewDocument();
        held.clear();
        const ChuniNotePtr tap = Root(NoteKind::TAP, LongAttribute::N, 480, 12, 4);
        ASSERT_TRUE(doc.DoSave(dir / "saved.tvxc"));
        const std::string saved = Content();
        Run([&] {
            undo->BeginGroup();
            chart->ShiftAllTicks(480);
            EXPECT_EQ(undo->Commit(), 1);
        });
        Run([&] {
            undo->BeginGroup();
            chart->ShiftAllTicks(480);
            EXPECT_EQ(undo->Undo(), 1); // back to the saved chart's place
            if (commit) {
                chart->ShiftAllTicks(480);
                EXPECT_EQ(undo->Commit(), 1);
            } else {
                EXPECT_EQ(undo->Cancel(), 1);
            }
        });
        if (commit) {
            ASSERT_TRUE(doc.UndoAndRefresh());
        }
        EXPECT_EQ(doc.undoBuffer->CurrentGroupId(), doc.undoBuffer->SavedGroupId());
        EXPECT_EQ(tap->tick, 960) << "the chart the group started from";
        EXPECT_NE(Content(), saved);
        EXPECT_TRUE(doc.IsModified()) << "the file holds the TAP at 480";
        if (commit) {
            ASSERT_TRUE(doc.RedoAndRefresh());
            ASSERT_TRUE(doc.UndoAndRefresh());
            EXPECT_TRUE(doc.IsModified());
        }
        ASSERT_TRUE(doc.DoSave(dir / "saved.tvxc"));
        EXPECT_FALSE(doc.IsModified());
    }
}

// A command takes a TAP out of the chart; the next hangs it below a note of its own in a group and then
// asks for Undo, which is refused (the TAP has a place now) and leaves the history with the step before.
// The place the history starts from now holds the chart without the TAP, which the file does not hold: the
// title says so, also after Undo of the second command's step.
TEST_F(CommandSteps, AStepRefusedInsideAnOpenGroupNeverHidesAChange) {
    const ChuniNotePtr tap = Root(NoteKind::TAP, LongAttribute::N, 2880, 4, 4);
    doc.undoBuffer->MarkSavedPosition();
    const std::string saved = Content();
    Ref<ITovalundPluginNote> tapObject(Wrap(tap)), holder;
    Run([&] {
        undo->BeginGroup();
        EXPECT_EQ(chart->RemoveNote(tapObject.Get()), 1);
        EXPECT_EQ(undo->Commit(), 1);
    });
    Run([&] {
        New(holder, NoteKind::TAP, LongAttribute::N, 4800);
        undo->BeginGroup();
        EXPECT_EQ(holder->AddChild(tapObject.Get()), 1);
        EXPECT_EQ(undo->Undo(), 0);
        EXPECT_EQ(undo->Commit(), 1);
    });
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
    EXPECT_NE(Content(), saved);
    EXPECT_TRUE(doc.IsModified()) << "the file holds the TAP";
}

// A command moves a HOLD's begin in a group; the next makes it a TAP outside any group (the host then
// takes its end away, as the file would). Undo of the first command's step puts the begin back or is
// refused; either way the note stays in the chart, and so it does after Redo (which puts it at 480 again
// or is refused).
TEST_F(CommandSteps, UndoAfterACarelessChangeNeverTakesANoteAway) {
    Ref<ITovalundPluginNote> begin(Wrap(hold));
    Run([&] {
        undo->BeginGroup();
        PluginNoteProperties p = Values(NoteKind::HOLD, LongAttribute::BG, 480, 2);
        begin->SetProperties(&p);
        EXPECT_EQ(undo->Commit(), 1);
    });
    Run([&] {
        PluginNoteProperties p = Values(NoteKind::TAP, LongAttribute::N, 480, 2);
        begin->SetProperties(&p);
    });
    ExpectSound();
    ASSERT_TRUE(hold->children.empty()) << "the end left with its HOLD";
    auto inChart = [this] {
        return std::find(doc.chart->notes.begin(), doc.chart->notes.end(), hold) != doc.chart->notes.end();
    };
    const bool undone = doc.UndoAndRefresh();
    ExpectSound();
    EXPECT_TRUE(inChart());
    if (undone) {
        EXPECT_EQ(hold->tick, 0);
        const std::string back = Dump();
        const bool redone = doc.RedoAndRefresh();
        ExpectSound();
        EXPECT_TRUE(inChart());
        if (redone) {
            EXPECT_EQ(hold->tick, 480);
        } else {
            EXPECT_EQ(Dump(), back);
            EXPECT_FALSE(doc.undoBuffer->CanRedo());
        }
    } else {
        EXPECT_EQ(hold->tick, 480);
        EXPECT_FALSE(doc.undoBuffer->CanUndo());
    }
    EXPECT_TRUE(doc.IsModified());
}

// Undo gives back the order of a long note's pieces, also among pieces of equal ticks: of a piece taken out
// (by the user's delete or a command's RemoveChild), and of the pieces the host puts in tick order after a
// plug-in's edits, when its group closes (pieces whose values it set) and when the command ends (pieces a
// copy moved, which the file reads in tick order).
TEST_F(CommandSteps, UndoGivesBackTheOrderOfPieces) {
    const struct {
        const char* name;
        std::function<void(CommandSteps&, const ChuniNotePtr& slide)> command;
    } cases[] = {
        {"the user's delete of a piece",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             f.doc.undoBuffer->BeginGroup();
             EXPECT_TRUE(f.doc.DeleteObjects({slide->children[0]}));
             f.doc.CommitUndoGroup();
         }},
        {"a command's RemoveChild",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             Ref<ITovalundPluginNote> begin(f.Wrap(slide)), first(f.Wrap(slide->children[0]));
             f.Run([&] {
                 f.undo->BeginGroup();
                 EXPECT_EQ(begin->RemoveChild(first.Get()), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        {"a piece's tick set in a group",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             Ref<ITovalundPluginNote> first(f.Wrap(slide->children[0]));
             f.Run([&] {
                 f.undo->BeginGroup();
                 const PluginNoteProperties p = Values(NoteKind::SLIDE, LongAttribute::ST, 960, 4);
                 first->SetProperties(&p);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        {"a piece's tick copied, and another piece taken off",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             Ref<ITovalundPluginNote> begin(f.Wrap(slide)), second(f.Wrap(slide->children[1])),
                 third(f.Wrap(slide->children[2])), copy;
             f.Run([&] {
                 EXPECT_EQ(second->Clone(copy.Out()), 1);
                 const PluginNoteProperties p = Values(NoteKind::SLIDE, LongAttribute::ST, 240, 4);
                 copy->SetProperties(&p);
                 f.undo->BeginGroup();
                 EXPECT_EQ(begin->RemoveChild(third.Get()), 1);
                 second->CopyFrom(copy.Get(), 0);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        // The slots below put pieces in tick order at once, while a piece whose tick was set in the group
        // stands out of order.
        {"a piece's tick set, then a piece hung below its long note",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             Ref<ITovalundPluginNote> begin(f.Wrap(slide)), second(f.Wrap(slide->children[1])), piece;
             f.Run([&] {
                 f.New(piece, NoteKind::SLIDE, LongAttribute::ST, 1440);
                 f.undo->BeginGroup();
                 const PluginNoteProperties p = Values(NoteKind::SLIDE, LongAttribute::ST, 240, 8);
                 second->SetProperties(&p);
                 EXPECT_EQ(begin->AddChild(piece.Get()), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        {"a piece's tick set, then another piece's values copied with its long note re-sorted",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             Ref<ITovalundPluginNote> first(f.Wrap(slide->children[0])), second(f.Wrap(slide->children[1])),
                 copy;
             f.Run([&] {
                 EXPECT_EQ(first->Clone(copy.Out()), 1);
                 PluginNoteProperties p = Values(NoteKind::SLIDE, LongAttribute::ST, 480, 6);
                 copy->SetProperties(&p);
                 f.undo->BeginGroup();
                 p = Values(NoteKind::SLIDE, LongAttribute::ST, 240, 8);
                 second->SetProperties(&p);
                 first->CopyFrom(copy.Get(), 1);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
        {"a piece's tick set, then the long note's values copied from a copy of it",
         [](CommandSteps& f, const ChuniNotePtr& slide) {
             Ref<ITovalundPluginNote> begin(f.Wrap(slide)), second(f.Wrap(slide->children[1])), copy;
             f.Run([&] {
                 f.undo->BeginGroup();
                 const PluginNoteProperties p = Values(NoteKind::SLIDE, LongAttribute::ST, 240, 8);
                 second->SetProperties(&p);
                 EXPECT_EQ(begin->Clone(copy.Out()), 1); // its pieces as they stand, out of order
                 begin->CopyFrom(copy.Get(), 0);
                 EXPECT_EQ(f.undo->Commit(), 1);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        held.clear();
        // Two relay points at one tick, first the one at lane 4.
        const ChuniNotePtr slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0, 0, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::ST, 480, 4, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::ST, 480, 8, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::ST, 960, 0, 4);
        Child(slide, NoteKind::SLIDE, LongAttribute::EN, 1920, 4, 4);
        doc.undoBuffer->MarkSavedPosition();
        const std::string before = Content();
        c.command(*this, slide);
        ExpectSound();
        const std::string after = Content();
        ASSERT_NE(after, before);
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Content(), before);
        EXPECT_FALSE(doc.IsModified());
        ASSERT_TRUE(doc.RedoAndRefresh());
        EXPECT_EQ(Content(), after);
    }
}

// A command that changes no note of the chart leaves no step and no mark of a change: changes to a note it
// made, or to a copy and the pieces that came with it, while it has had no place.
TEST_F(CommandSteps, ACommandThatChangesNothingLeavesNoMark) {
    const auto setValues = [](ITovalundPluginNote* note) {
        const PluginNoteProperties p = Values(NoteKind::TAP, LongAttribute::N, 1440, 6);
        note->SetProperties(&p);
    };
    const struct {
        const char* name;
        bool group;
        bool clone;
        std::function<void(ITovalundPluginNote*)> change;
    } cases[] = {
        {"a new note's values, outside a group", false, false, setValues},
        {"a new note's values, in a group", true, false, setValues},
        {"a copy's values, in a group", true, true, setValues},
        {"a copy mirrored with its pieces, in a group", true, true,
         [](ITovalundPluginNote* note) { note->Mirror(1); }},
        {"a copy's pieces shifted, in a group", true, true,
         [](ITovalundPluginNote* note) { note->ShiftChildrenTick(480); }},
        // Through the piece's own object.
        {"a copy's piece's values, outside a group", false, true,
         [](ITovalundPluginNote* note) {
             Ref<ITovalundPluginNote> piece;
             ASSERT_EQ(note->GetChild(0, piece.Out()), 1);
             PluginNoteProperties p{};
             piece->GetProperties(&p);
             p.x += 1;
             p.tick += 240;
             piece->SetProperties(&p);
         }},
        {"a copy's piece mirrored, outside a group", false, true,
         [](ITovalundPluginNote* note) {
             Ref<ITovalundPluginNote> piece;
             ASSERT_EQ(note->GetChild(0, piece.Out()), 1);
             piece->Mirror(0);
         }},
        {"a copy's piece given a new note's values, in a group", true, true,
         [](ITovalundPluginNote* note) {
             Ref<ITovalundPluginNote> piece;
             ASSERT_EQ(note->GetChild(0, piece.Out()), 1);
             note->CopyTo(piece.Get());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = Dump();
        const size_t steps = doc.undoBuffer->Groups().size();
        Run([&] {
            Ref<ITovalundPluginNote> note, first;
            if (c.clone) {
                EXPECT_EQ(First(first)->Clone(note.Out()), 1); // the HOLD with its end
                EXPECT_EQ(note->GetChildCount(), 1);
            } else {
                NewNote(note);
            }
            if (c.group) {
                undo->BeginGroup();
            }
            c.change(note.Get());
            if (c.group) {
                EXPECT_EQ(undo->Commit(), 1);
            }
        });
        EXPECT_EQ(Dump(), before);
        EXPECT_EQ(doc.undoBuffer->Groups().size(), steps);
        EXPECT_FALSE(doc.IsModified());
    }
}

// A command takes a TAP out of the chart, hangs it below a copy that it never adds and changes the copy with
// what hangs below it, all in one group. The TAP is a note of the chart that Undo puts back: its change is
// recorded, and Undo gives it back as it was.
TEST_F(CommandSteps, UndoGivesBackANoteOfTheChartChangedBelowACopy) {
    const struct {
        const char* name;
        std::function<void(ITovalundPluginNote* copy)> change;
    } cases[] = {
        {"Mirror", [](ITovalundPluginNote* copy) { copy->Mirror(1); }},
        {"ShiftChildrenTick", [](ITovalundPluginNote* copy) { copy->ShiftChildrenTick(480); }},
        {"the TAP's own values",
         [](ITovalundPluginNote* copy) {
             Ref<ITovalundPluginNote> piece;
             ASSERT_EQ(copy->GetChild(0, piece.Out()), 1);
             PluginNoteProperties p{};
             piece->GetProperties(&p);
             p.x += 1;
             piece->SetProperties(&p);
         }},
        {"the TAP mirrored alone",
         [](ITovalundPluginNote* copy) {
             Ref<ITovalundPluginNote> piece;
             ASSERT_EQ(copy->GetChild(0, piece.Out()), 1);
             piece->Mirror(0);
         }},
        {"CopyFrom",
         [](ITovalundPluginNote* copy) {
             // A second copy of the same ids, its piece moved one lane, copied into the first.
             Ref<ITovalundPluginNote> source, piece;
             ASSERT_EQ(copy->Clone(source.Out()), 1);
             ASSERT_EQ(source->GetChild(0, piece.Out()), 1);
             PluginNoteProperties p{};
             piece->GetProperties(&p);
             p.x += 1;
             piece->SetProperties(&p);
             copy->CopyFrom(source.Get(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.NewDocument();
        held.clear();
        const ChuniNotePtr tap = Root(NoteKind::TAP, LongAttribute::N, 480, 10, 4);
        doc.undoBuffer->MarkSavedPosition();
        const std::string before = Content();
        Ref<ITovalundPluginNote> tapObject(Wrap(tap)), copy;
        Run([&] {
            undo->BeginGroup();
            EXPECT_EQ(chart->RemoveNote(tapObject.Get()), 1);
            EXPECT_EQ(tapObject->Clone(copy.Out()), 1);
            EXPECT_EQ(copy->AddChild(tapObject.Get()), 1);
            c.change(copy.Get());
            EXPECT_EQ(undo->Commit(), 1);
        });
        ASSERT_TRUE(tap->x != 10 || tap->tick != 480) << "the TAP changed below the copy";
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(Content(), before);
        EXPECT_FALSE(doc.IsModified());
    }
}

} // namespace
