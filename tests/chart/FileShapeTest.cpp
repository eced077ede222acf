// What a list of trees becomes when it is written to the binary file and read back, told without the
// file (`PlanFileShape`), against the real writer and reader, for trees of any shape: notes of every kind
// and role below notes of every kind, trees deeper than the reader builds.

#include "chart/ChartTreeRules.h"
#include "chart/ChuniChartTvxc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string NoteLine(const ChuniNote& n, size_t depth) {
    std::ostringstream line;
    line << depth << ": k" << n.kind << " a" << n.longAttribute << " t" << n.tick << " x" << n.x << "\n";
    return line.str();
}

// One block per root (its notes in pre-order with their depths), the blocks in root order.
std::string ContentOf(const ChuniNoteList& roots) {
    std::string out;
    for (const ChuniNotePtr& root : roots) {
        std::vector<std::pair<const ChuniNote*, size_t>> stack{{root.get(), 0}};
        while (!stack.empty()) {
            const auto [n, depth] = stack.back();
            stack.pop_back();
            out += NoteLine(*n, depth);
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
                stack.emplace_back(it->get(), depth + 1);
            }
        }
        out += "--\n";
    }
    return out;
}

// The same picture of the trees the plan gives.
std::string ContentOf(const NoteFileShape& shape) {
    std::string out;
    for (size_t root : shape.roots) {
        std::vector<std::pair<size_t, size_t>> stack{{root, 0}};
        while (!stack.empty()) {
            const auto [i, depth] = stack.back();
            stack.pop_back();
            const NoteFileShape::Entry& e = shape.entries[i];
            EXPECT_TRUE(e.kept);
            out += NoteLine(*e.note, depth);
            for (auto it = e.children.rbegin(); it != e.children.rend(); ++it) {
                stack.emplace_back(*it, depth + 1);
            }
        }
        out += "--\n";
    }
    return out;
}

ChuniChartPtr WrittenAndRead(const ChuniChartPtr& chart) {
    std::ostringstream out;
    ChuniChartTvxcExporterV2 writer(chart);
    EXPECT_TRUE(writer.Export(out));
    auto read = ChuniChart::Create();
    const std::string bytes = out.str(); // the reader reads it in place
    ChuniChartTvxcParserV2 reader(bytes);
    EXPECT_TRUE(reader.Parse(read, false));
    return read;
}

// Random trees: every kind the reader tells apart (and codes it does not know), every role, hung below
// any note already made, now and then as a long chain.
ChuniChartPtr RandomChart(std::mt19937& random) {
    static const int32_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 255};
    auto chart = ChuniChart::Create();
    std::vector<ChuniNotePtr> made;
    const int count = std::uniform_int_distribution<int>(1, 60)(random);
    for (int i = 0; i < count; ++i) {
        auto note =
            MakeNote(kKinds[random() % std::size(kKinds)], static_cast<int32_t>(random() % 7),
                     static_cast<int32_t>(random() % 8) * 240, static_cast<int32_t>(random() % 16), 1);
        note->noteId = chart->DrawId();
        if (made.empty() || random() % 4 == 0) {
            chart->AddNote(note);
        } else {
            made[random() % made.size()]->AddChild(note);
        }
        made.push_back(note);
    }
    if (random() % 8 == 0) {
        // A chain deeper than the reader builds, below a note of a kind that starts trees.
        ChuniNotePtr below = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
        chart->AddNote(below);
        const int32_t kind = random() % 2 == 0 ? NoteKind::AIR : NoteKind::TAP;
        for (int depth = 0; depth < kMaxNoteDepth + 10; ++depth) {
            auto note = MakeNote(kind, LongAttribute::N, depth);
            below->AddChild(note);
            below = note;
        }
    }
    return chart;
}

TEST(FileShape, ThePlanIsWhatTheReaderMakesOfTheWrittenTrees) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const ChuniChartPtr chart = RandomChart(random);
        const NoteFileShape shape = PlanFileShape(chart->notes);
        const ChuniChartPtr read = WrittenAndRead(chart);
        ASSERT_EQ(ContentOf(shape), ContentOf(read->notes));

        size_t kept = 0;
        for (const auto& entry : shape.entries) {
            kept += entry.kept ? 1 : 0;
        }
        size_t readCount = 0;
        ForEachNoteRecursive(read->notes, [&readCount](const ChuniNotePtr&) { ++readCount; });
        EXPECT_EQ(kept, readCount) << "every note the plan keeps, and no other, comes back";
    }
}

// Trees a plug-in can build whose first reading places a note where the next reading places it otherwise:
// a HOLD whose begin carries an AIR (with an AIR-HOLD on it) later than the HOLD's end, which carries an
// AIR with an AIR-HOLD of its own. Read, the later AIR goes onto the end's AIR-HOLD; read again, the end's
// AIR-HOLD's piece goes below the later AIR-HOLD, which now sorts before it.
ChuniChartPtr TreesThatSettleOnTheThirdReading() {
    using namespace NoteKind;
    auto chart = ChuniChart::Create();
    auto hold = MakeNote(HOLD, LongAttribute::BG, 0);
    auto end = MakeNote(HOLD, LongAttribute::EN, 100);
    auto lateAir = MakeNote(AIR, LongAttribute::N, 500);
    auto lateAirHold = MakeNote(AIRHOLD, LongAttribute::BG, 500);
    lateAirHold->AddChild(MakeNote(AIRHOLD, LongAttribute::EN, 600));
    lateAir->AddChild(lateAirHold);
    auto endAir = MakeNote(AIR, LongAttribute::N, 100);
    auto endAirHold = MakeNote(AIRHOLD, LongAttribute::BG, 100);
    endAirHold->AddChild(MakeNote(AIRHOLD, LongAttribute::EN, 700));
    endAir->AddChild(endAirHold);
    end->AddChild(endAir);
    hold->AddChild(end);
    hold->AddChild(lateAir);
    chart->AddNote(hold);
    return chart;
}

// The plan reads until a reading changes nothing: its trees, given to the chart, read back as themselves;
// and trees that read back as themselves are the ones the plan leaves as they are.
TEST(FileShape, ThePlannedTreesReadBackAsThemselves) {
    std::mt19937 random(7012);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const ChuniChartPtr chart = round == 0 ? TreesThatSettleOnTheThirdReading() : RandomChart(random);
        const std::string before = ContentOf(chart->notes);
        const NoteFileShape shape = PlanFileShape(chart->notes);
        const bool allStay =
            std::all_of(shape.entries.begin(), shape.entries.end(),
                        [](const NoteFileShape::Entry& e) { return e.kept && e.parent == e.holder; });
        size_t kept = 0;
        for (const auto& entry : shape.entries) {
            kept += entry.kept ? 1 : 0;
        }
        const std::string planned = ContentOf(shape);
        EXPECT_EQ(HasFileShape(chart->notes), allStay && planned == before);

        BringIntoFileShape(chart->notes);
        EXPECT_EQ(ContentOf(chart->notes), planned);
        size_t count = 0;
        ForEachNoteRecursive(chart->notes, [&count](const ChuniNotePtr&) { ++count; });
        EXPECT_EQ(count, kept);
        EXPECT_TRUE(HasFileShape(chart->notes));
        EXPECT_EQ(ContentOf(WrittenAndRead(chart)->notes), planned);
    }
}

// The plan names where each note is now (its holder) and where it goes; the trees are left as they are.
TEST(FileShape, ThePlanChangesNoNote) {
    auto chart = ChuniChart::Create();
    auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0);
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = MakeNote(NoteKind::HOLD, LongAttribute::EN, 480);
    hold->AddChild(end);
    tap->AddChild(hold);
    chart->AddNote(tap);
    const std::string before = ContentOf(chart->notes);

    const NoteFileShape shape = PlanFileShape(chart->notes);
    EXPECT_EQ(ContentOf(chart->notes), before);
    ASSERT_EQ(shape.entries.size(), 3u);
    EXPECT_EQ(shape.entries[0].note, tap);
    EXPECT_EQ(shape.entries[1].holder, 0u);
    EXPECT_EQ(shape.entries[1].parent, NoteFileShape::kNone) << "a HOLD begin starts a tree of its own";
    EXPECT_EQ(shape.entries[2].holder, 1u);
    EXPECT_EQ(shape.entries[2].parent, 1u);
    EXPECT_EQ(shape.roots, (std::vector<size_t>{0, 1}));
}

TEST(FileShape, RecordsStartTreesByKindAndRole) {
    const struct {
        int32_t kind;
        int32_t role;
        bool root;
    } cases[] = {
        {NoteKind::TAP, LongAttribute::N, true},
        {NoteKind::CLICK, LongAttribute::EN, true},
        {0, LongAttribute::N, true},
        {255, LongAttribute::BG, true},
        {NoteKind::HOLD, LongAttribute::BG, true},
        {NoteKind::HOLD, LongAttribute::EN, false},
        {NoteKind::SLIDE, LongAttribute::BG, true},
        {NoteKind::AIRCRUSH, LongAttribute::BG, true},
        {NoteKind::AIRCRUSH, LongAttribute::EN, false},
        {NoteKind::AIR, LongAttribute::N, false},
        {NoteKind::AIRHOLD, LongAttribute::BG, false},
        {NoteKind::AIRSLIDE, LongAttribute::EN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlacesAsRoot(c.kind, c.role), c.root) << c.kind << "/" << c.role;
    }
}

} // namespace

namespace {

// A note with an id of its own, for the violation table.
ChuniNotePtr IdNote(int32_t kind, int32_t role, int32_t tick,
                    const std::vector<ChuniNotePtr>& children = {}) {
    static int32_t nextId = 1;
    ChuniNotePtr note = MakeNote(kind, role, tick, 0, 4);
    note->noteId = nextId++;
    for (const ChuniNotePtr& child : children) {
        note->AddChild(child);
    }
    return note;
}

} // namespace

// The tree check names the first rule a chart breaks, and nothing for a chart that breaks none.
TEST(NoteTreeViolation, EachBrokenRuleIsNamed) {
    namespace LA = LongAttribute;
    const struct {
        const char* name;
        std::function<ChuniNotePtr()> root;
        const char* violation; // the start of the message; "" for none
    } cases[] = {
        {"a HOLD with its end",
         [] { return IdNote(NoteKind::HOLD, LA::BG, 0, {IdNote(NoteKind::HOLD, LA::EN, 480)}); }, ""},
        {"a TAP below a TAP",
         [] { return IdNote(NoteKind::TAP, LA::N, 0, {IdNote(NoteKind::TAP, LA::N, 0)}); },
         "ground note below another note"},
        {"a lone HOLD begin", [] { return IdNote(NoteKind::HOLD, LA::BG, 0); },
         "long note begin below another note or without pieces"},
        {"a lone AIR-HOLD begin on an AIR",
         [] {
             return IdNote(NoteKind::TAP, LA::N, 0,
                           {IdNote(NoteKind::AIR, LA::N, 0, {IdNote(NoteKind::AIRHOLD, LA::BG, 0)})});
         },
         "air long note without pieces"},
        {"a HOLD end as a root", [] { return IdNote(NoteKind::HOLD, LA::EN, 0); },
         "long-note piece not below a begin note of its kind"},
        {"a note without an id",
         [] {
             ChuniNotePtr tap = MakeNote(NoteKind::TAP, LA::N, 0, 0, 4);
             tap->noteId = 0;
             return tap;
         },
         "note without id"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChuniChartPtr chart = ChuniChart::Create();
        chart->notes.clear();
        chart->notes.push_back(c.root());
        const std::string violation = FindNoteTreeViolation(*chart);
        if (*c.violation == '\0') {
            EXPECT_EQ(violation, "");
        } else {
            EXPECT_EQ(violation.rfind(c.violation, 0), 0u) << violation;
        }
    }
}
