// The root-note index followed edit by edit. Random sequences of the document's edits (notes and pieces
// inserted, notes deleted, moved, flipped, scaled, joined, split, cut and pasted, mirrored, pieces handed
// between trees, groups cancelled, undo and redo, and changes seen in the middle of an open group as a
// drag's frames see them) run on a chart;
// after each step the index, brought up to date from the undo buffer's change journal, must answer every
// query exactly as an index built afresh from the chart, and must have followed the step rather than
// given up.

#include "render/NoteSpanIndex.h"
#include "tests/editor/EditorFixture.h"

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Answer = std::vector<std::tuple<const ChuniNote*, int32_t, int32_t>>;

Answer Ask(const NoteSpanIndex& index, int64_t low, int64_t high) {
    std::vector<const NoteSpanIndex::Entry*> found;
    index.Query(low, high, found);
    Answer answer;
    for (const auto* e : found) {
        answer.emplace_back(e->note.get(), e->low, e->high);
    }
    return answer;
}

class NoteSpanIndexTest : public EditorFixture {
protected:
    static constexpr int32_t kChartTicks = 40000;

    // A chart of every tree shape: short notes, HOLDs, SLIDEs with pieces, AIR-CRUSHes, TAPs carrying
    // AIRs, and AIRs carrying AIR-SLIDEs.
    void MakeChart() {
        for (int32_t i = 0; i < 160; ++i) {
            const int32_t tick = Tick();
            const int32_t lane = Lane();
            switch (i % 6) {
            case 0:
            case 1:
                Root(NoteKind::TAP, LongAttribute::N, tick, lane, 2);
                break;
            case 2: {
                auto hold = Root(NoteKind::HOLD, LongAttribute::BG, tick, lane, 2);
                Child(hold, NoteKind::HOLD, LongAttribute::EN, tick + 480, lane, 2);
                break;
            }
            case 3: {
                auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, tick, lane, 2);
                Child(slide, NoteKind::SLIDE, LongAttribute::ST, tick + 240, lane, 2);
                Child(slide, NoteKind::SLIDE, LongAttribute::EN, tick + 720, lane, 2);
                break;
            }
            case 4: {
                auto crush = Root(NoteKind::AIRCRUSH, LongAttribute::BG, tick, lane, 2, 160);
                crush->crushInterval = 120;
                Child(crush, NoteKind::AIRCRUSH, LongAttribute::EN, tick + 960, lane, 2, 160);
                break;
            }
            default: {
                auto tap = Root(NoteKind::TAP, LongAttribute::N, tick, lane, 2);
                auto air = Child(tap, NoteKind::AIR, LongAttribute::N, tick, lane, 2);
                auto airSlide = Child(air, NoteKind::AIRSLIDE, LongAttribute::BG, tick, lane, 2, 120);
                Child(airSlide, NoteKind::AIRSLIDE, LongAttribute::EN, tick + 480, lane, 2, 240);
                break;
            }
            }
        }
        ChuniChart::UpdateCurveCache(doc.chart->notes);
        followed.Build(doc.chart->notes);
        revision = doc.chart->EditRevision();
    }

    int32_t Tick() { return std::uniform_int_distribution<int32_t>(0, kChartTicks)(rng) / 30 * 30; }
    int32_t Lane() { return std::uniform_int_distribution<int32_t>(0, 13)(rng); }
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(rng); }
    bool Chance(int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; }

    std::vector<ChuniNotePtr> AllNotes() const {
        std::vector<ChuniNotePtr> all;
        ForEachNoteRecursive(doc.chart->notes, [&](const ChuniNotePtr& n) { all.push_back(n); });
        return all;
    }
    ChuniNotePtr AnyNote() {
        const auto all = AllNotes();
        return all.empty() ? nullptr : all[Pick(all.size())];
    }
    ChuniNotePtr AnyRoot(int32_t kind = 0) {
        std::vector<ChuniNotePtr> roots;
        for (const auto& r : doc.chart->notes) {
            if (kind == 0 || r->kind == kind) {
                roots.push_back(r);
            }
        }
        return roots.empty() ? nullptr : roots[Pick(roots.size())];
    }
    ChuniNoteList SomeRoots(size_t most) {
        ChuniNoteList list;
        for (size_t n = Pick(most) + 1; n > 0; --n) {
            if (auto r = AnyRoot(); r && std::find(list.begin(), list.end(), r) == list.end()) {
                list.push_back(r);
            }
        }
        return list;
    }

    // One edit of the document's, inside the open group.
    void Edit() {
        switch (Pick(14)) {
        case 0:
            doc.InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, Lane(), 2, Tick(), 0, 0, nullptr);
            break;
        case 1: {
            const int32_t kinds[] = {NoteKind::HOLD, NoteKind::SLIDE, NoteKind::AIRCRUSH};
            doc.InsertNote(kinds[Pick(3)], LongAttribute::BG, 0, 0, Lane(), 2, Tick(), 0,
                           240 * int32_t(Pick(4) + 1), nullptr, NOTE_VALUE_UNCHANGED, 120);
            break;
        }
        case 2: // a piece into a SLIDE, between its begin and end
            if (auto slide = AnyRoot(NoteKind::SLIDE); slide && !slide->children.empty()) {
                const int32_t span = slide->children.back()->tick - slide->tick;
                if (span > 2) {
                    const int32_t at = slide->tick + 1 + int32_t(Pick(size_t(span - 1)));
                    doc.InsertNote(NoteKind::SLIDE, LongAttribute::ST, 0, 0, Lane(), 2, at, 0, 0, slide);
                }
            }
            break;
        case 3: // an AIR on a TAP, and at times an AIR-SLIDE on it
            if (auto tap = AnyRoot(NoteKind::TAP); tap && tap->children.empty()) {
                auto air =
                    doc.InsertNote(NoteKind::AIR, LongAttribute::N, NoteDirection::U, 0, 0, 0, 0, 0, 0, tap);
                if (air && Chance(50)) {
                    doc.InsertNote(NoteKind::AIRSLIDE, LongAttribute::BG, 0, 0, tap->x, 2, tap->tick, 0, 480,
                                   air);
                }
            }
            break;
        case 4: {
            std::vector<std::shared_ptr<ChuniChartObject>> doomed;
            for (size_t n = Pick(3) + 1; n > 0; --n) {
                if (auto note = AnyNote()) {
                    doomed.push_back(note);
                }
            }
            doc.DeleteObjects(doomed);
            break;
        }
        case 5:
        case 6:
            if (auto note = AnyNote()) {
                const int32_t tick = note->tick + std::uniform_int_distribution<int32_t>(-2000, 2000)(rng);
                doc.MoveNote(note, Lane(), std::max(tick, 0), NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED,
                             Chance(70));
            }
            break;
        case 7: {
            const int32_t low = Tick();
            doc.FlipNotesInTime(SomeRoots(4), low, low + 1 + int32_t(Pick(3000)));
            break;
        }
        case 8: {
            const float factors[] = {0.5f, 1.5f, 2.0f, 0.25f};
            const int32_t pivot = Tick();
            doc.ScaleNotesInTime(SomeRoots(4), factors[Pick(4)], pivot, Chance(50) ? pivot : Tick());
            break;
        }
        case 9:
            if (Chance(50)) {
                doc.JoinSlides(SomeRoots(6), Chance(50));
            } else if (auto slide = AnyRoot(NoteKind::SLIDE); slide && slide->children.size() > 1) {
                doc.SplitSlides(slide->children.front()->tick);
            }
            break;
        case 10:
            if (Chance(50)) {
                doc.JoinAirCrushes(SomeRoots(6));
            } else if (auto crush = AnyRoot(NoteKind::AIRCRUSH); crush && !crush->children.empty()) {
                doc.SplitAirCrushes(crush->children.front()->tick);
            }
            break;
        case 11: {
            const ChuniNoteList roots = SomeRoots(5);
            std::vector<std::shared_ptr<ChuniChartObject>> objects(roots.begin(), roots.end());
            if (Chance(30)) {
                doc.CutToClipboard(objects, Tick());
            } else if (doc.CopyToClipboard(objects, 0)) {
                doc.PasteFromClipboard(Tick(), Chance(30));
            }
            break;
        }
        case 12:
            if (auto note = AnyNote()) {
                doc.MirrorNote(note);
            }
            break;
        default: {
            // A piece handed from one tree to another, recorded as the plug-in interface records it.
            const ChuniNotePtr from = AnyRoot();
            const ChuniNotePtr to = AnyRoot();
            if (!from || !to || from == to || from->children.empty()) {
                break;
            }
            const ChuniNotePtr piece = from->children.back();
            auto leaving = std::make_shared<UndoActionNoteDelete>();
            leaving->SetNote(piece);
            doc.undoBuffer->Register(leaving);
            from->DetachChild(piece);
            to->AddChild(piece);
            auto joining = std::make_shared<UndoActionNoteInsert>();
            joining->SetNote(piece);
            doc.undoBuffer->Register(joining);
            break;
        }
        }
    }

    // Brings the followed index up to date with the chart and compares it with one built afresh.
    void FollowAndCompare(const std::string& step) {
        SCOPED_TRACE(step);
        if (doc.chart->EditRevision() != revision) {
            NoteChangeList changes;
            const bool told = doc.undoBuffer->ChangeJournal().ChangesSince(*doc.chart, revision, changes);
            EXPECT_TRUE(told);
            const bool kept =
                told && followed.Update(doc.chart->notes, changes.changed, changes.rootsInOrOut);
            EXPECT_TRUE(kept);
            if (!kept) {
                followed.Build(doc.chart->notes);
            }
            revision = doc.chart->EditRevision();
        }
        NoteSpanIndex fresh;
        fresh.Build(doc.chart->notes);
        ASSERT_EQ(followed.Size(), fresh.Size());
        std::vector<std::pair<int64_t, int64_t>> windows = {
            {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}, {-1, -1}, {0, 0}};
        for (int i = 0; i < 24; ++i) {
            const int64_t low = int64_t{Tick()} - 2000;
            const int64_t widths[] = {0, 1, 120, 1920, 8000};
            windows.emplace_back(low, low + widths[Pick(5)]);
        }
        for (int i = 0; i < 8; ++i) {
            if (auto note = AnyNote()) {
                windows.emplace_back(note->tick, note->tick);
            }
        }
        for (const auto& [low, high] : windows) {
            ASSERT_EQ(Ask(followed, low, high), Ask(fresh, low, high)) << low << ".." << high;
        }
    }

    std::mt19937 rng;
    NoteSpanIndex followed;
    uint64_t revision = 0;
};

TEST_F(NoteSpanIndexTest, FollowingRandomEditsAnswersAsAFreshIndex) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        rng.seed(seed);
        doc.NewDocument();
        MakeChart();
        for (int step = 0; step < 200; ++step) {
            const std::string name = "step " + std::to_string(step);
            const int what = static_cast<int>(Pick(10));
            if (what == 0) {
                doc.UndoAndRefresh();
            } else if (what == 1) {
                doc.RedoAndRefresh();
            } else if (what == 2) {
                // A gesture's group: frames in between see the changes so far, then it is cancelled.
                doc.undoBuffer->BeginGroup();
                Edit();
                ASSERT_NO_FATAL_FAILURE(FollowAndCompare(name + " in a group"));
                Edit();
                ASSERT_NO_FATAL_FAILURE(FollowAndCompare(name + " later in the group"));
                doc.CancelUndoGroup();
            } else if (what == 3) {
                // A drag: the same edit over and over in one group, seen between the moves.
                doc.undoBuffer->BeginGroup();
                if (auto note = AnyNote()) {
                    for (int move = 0; move < 3; ++move) {
                        doc.MoveNote(note, Lane(), note->tick + 120, NOTE_VALUE_UNCHANGED,
                                     NOTE_VALUE_UNCHANGED, true);
                        ASSERT_NO_FATAL_FAILURE(FollowAndCompare(name + " dragging"));
                    }
                }
                doc.CommitUndoGroup();
            } else {
                doc.undoBuffer->BeginGroup();
                for (size_t n = Pick(3) + 1; n > 0; --n) {
                    Edit();
                }
                doc.CommitUndoGroup();
            }
            ASSERT_NO_FATAL_FAILURE(FollowAndCompare(name));
        }
    }
}

// An undo gives the roots it takes back their places inside the list: the index follows them there,
// whether it saw them leave or not, and answers as a fresh one, in the list's order.
TEST_F(NoteSpanIndexTest, RootsPutBackIntoTheirPlacesAreFollowed) {
    rng.seed(11);
    MakeChart();
    for (const bool seenLeaving : {true, false}) {
        SCOPED_TRACE(seenLeaving ? "seen leaving" : "not seen leaving");
        const ChuniNoteList& roots = doc.chart->notes;
        const std::vector<std::shared_ptr<ChuniChartObject>> doomed = {roots[3], roots[40], roots[41],
                                                                       roots[0], roots.back()};
        doc.undoBuffer->BeginGroup();
        ASSERT_TRUE(doc.DeleteObjects(doomed));
        doc.CommitUndoGroup();
        if (seenLeaving) {
            ASSERT_NO_FATAL_FAILURE(FollowAndCompare("deleted"));
        }
        ASSERT_TRUE(doc.UndoAndRefresh());
        EXPECT_EQ(roots[3], doomed[0]);
        EXPECT_EQ(roots[41], doomed[2]);
        ASSERT_NO_FATAL_FAILURE(FollowAndCompare("put back"));
        ASSERT_TRUE(doc.RedoAndRefresh());
        ASSERT_NO_FATAL_FAILURE(FollowAndCompare("deleted again"));
        ASSERT_TRUE(doc.UndoAndRefresh());
        ASSERT_NO_FATAL_FAILURE(FollowAndCompare("put back again"));
    }
}

// The index follows only what the changes tell; a root list that reads otherwise is refused, and so is
// an edit too large to follow note by note. The index is then built again.
TEST_F(NoteSpanIndexTest, AListThatDoesNotReadAsTheChangesSayIsRefused) {
    rng.seed(7);
    MakeChart();
    ChuniNoteList& roots = doc.chart->notes;
    const std::vector<ChuniNotePtr> none;

    roots.push_back(MakeNote(NoteKind::TAP, LongAttribute::N, 480)); // appended, not told
    EXPECT_FALSE(followed.Update(roots, none, none));
    followed.Build(roots);

    roots.erase(roots.begin() + 3); // taken out, not told
    EXPECT_FALSE(followed.Update(roots, none, none));
    followed.Build(roots);

    const ChuniNotePtr gone = roots[5];
    roots.erase(roots.begin() + 5);
    roots.push_back(MakeNote(NoteKind::TAP, LongAttribute::N, 960)); // the count alone looks right
    const std::vector<ChuniNotePtr> toldGone = {gone};
    EXPECT_FALSE(followed.Update(roots, toldGone, toldGone));
    followed.Build(roots);

    const std::vector<ChuniNotePtr> tooMany(NoteSpanIndex::kMaxUpdateNotes + 1, roots.front());
    EXPECT_FALSE(followed.Update(roots, tooMany, none));

    NoteSpanIndex never;
    EXPECT_FALSE(never.Update(roots, none, none));

    // A list holding a root twice, or an empty slot, cannot be told from its changes.
    for (const ChuniNotePtr& odd : {roots.front(), ChuniNotePtr()}) {
        ChuniNoteList list = roots;
        list.push_back(odd);
        NoteSpanIndex index;
        index.Build(list);
        EXPECT_FALSE(index.Update(list, none, none));
    }
}

} // namespace
