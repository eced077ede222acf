#include "base/TextHelpers.h"
#include "chart/ChartFileTypes.h"
#include "editor/AppState.h"
#include "tests/chart/OddChartText.h"
#include "tests/editor/ChartRoundTrip.h"
#include "tests/editor/EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace {

using Objects = std::vector<std::shared_ptr<ChuniChartObject>>;

class ClipboardTest : public EditorFixture {
public:
    ~ClipboardTest() override { GetAppState().TimelineIndex = 0; }

    template <class T>
    std::shared_ptr<T> AddEvent(int32_t tick, double value, int32_t timeline = 0) {
        auto e = ChuniChartObject::create<T>();
        e->tick = tick;
        if constexpr (std::is_same_v<T, ChuniChartEventBPMChange>) {
            e->bpm = value;
            doc.chart->AddBPMChange(e);
        } else if constexpr (std::is_same_v<T, ChuniChartEventTimeline>) {
            e->speed = value;
            e->timeline = timeline;
            doc.chart->AddTimelineEvent(e);
        } else {
            e->speed = value;
            doc.chart->AddNoteSpeedModifier(e);
        }
        e->objectId = doc.chart->DrawId();
        doc.chart->SortEvents();
        return e;
    }

    // Pastes in a group of its own (checking undo and redo) and returns the root notes it added.
    ChuniNoteList Paste(int32_t baseTick, bool mirror = false, bool expected = true,
                        CTovalundDoc::PasteLeftOut* leftOut = nullptr) {
        const ChuniNoteList before = doc.chart->notes;
        EditUndoRedo([&] { EXPECT_EQ(doc.PasteFromClipboard(baseTick, mirror, leftOut), expected); });
        ChuniNoteList added;
        for (const auto& n : doc.chart->notes) {
            if (std::find(before.begin(), before.end(), n) == before.end()) {
                added.push_back(n);
            }
        }
        return added;
    }

    static std::u16string Tvcf(const std::string& body, const char* fmtver = "FMTVER\t1\n") {
        return W(std::string("TVCF0\nVERSION\t3\n") + fmtver + body);
    }
};

const ChuniChartEventBPMChangePtr* FindBpm(const ChuniChart& c, int32_t tick) {
    for (const auto& e : c.bpmEvents) {
        if (e->tick == tick) {
            return &e;
        }
    }
    return nullptr;
}

TEST_F(ClipboardTest, CopyThenPasteReproducesNotesAndEventsAtTheNewTick) {
    auto tap = Root(NoteKind::TAP, 0, 1920, 3, 4);
    tap->timeline = 3;
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 2400, 6, 2);
    auto holdEnd = Child(hold, NoteKind::HOLD, LongAttribute::EN, 2880, 6, 2);
    auto bpm = AddEvent<ChuniChartEventBPMChange>(2400, 150.0);
    auto speed = AddEvent<ChuniChartEventNoteSpeedModifier>(1920, 2.0);
    auto line = AddEvent<ChuniChartEventTimeline>(2400, 0.5, 3);
    const int32_t lastId = doc.chart->nextId;

    // The band selection with the cursor at 960: the end is listed too but travels with its HOLD; the
    // beat change is not copied.
    ASSERT_TRUE(doc.CopyToClipboard(
        Objects{tap, hold, holdEnd, bpm, speed, line, doc.chart->beatEvents.front()}, 960));
    const std::string text = WideToUtf8(fakes.clipboard.ChartText());
    EXPECT_NE(text.find("\nt\tN\tN\tN\t960\t3\t4\t8.00000\t3\t0\t0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("BEAT"), std::string::npos) << text;

    GetAppState().TimelineIndex = 2;
    const ChuniNoteList added = Paste(3840);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0]->kind, NoteKind::TAP);
    EXPECT_EQ(added[0]->tick, 4800);
    EXPECT_EQ(added[0]->x, 3);
    EXPECT_EQ(added[0]->timeline, 3); // notes keep their timeline
    EXPECT_EQ(added[1]->tick, 5280);
    ASSERT_EQ(added[1]->children.size(), 1u);
    EXPECT_EQ(added[1]->children[0]->tick, 5760);
    EXPECT_EQ(added[1]->children[0]->parent.lock(), added[1]);
    EXPECT_GT(added[0]->noteId, lastId);
    // The pasted notes are new objects; the copied ones are untouched.
    EXPECT_EQ(tap->tick, 1920);

    auto pastedBpm = FindBpm(*doc.chart, 5280);
    ASSERT_NE(pastedBpm, nullptr);
    EXPECT_EQ((*pastedBpm)->bpm, 150.0);
    EXPECT_EQ(doc.chart->noteSpeedEvents.back()->tick, 4800);
    EXPECT_EQ(doc.chart->noteSpeedEvents.back()->speed, 2.0);
    // Timeline speeds land on the timeline being edited.
    auto pastedLine = std::find_if(doc.chart->timelineEvents.begin(), doc.chart->timelineEvents.end(),
                                   [](const auto& e) { return e->tick == 5280; });
    ASSERT_NE(pastedLine, doc.chart->timelineEvents.end());
    EXPECT_EQ((*pastedLine)->timeline, 2);
    EXPECT_EQ((*pastedLine)->speed, 0.5);
}

TEST_F(ClipboardTest, APieceWithoutItsRootIsNotCopied) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
    auto end = Child(hold, NoteKind::HOLD, LongAttribute::EN, 480);
    ASSERT_TRUE(doc.CopyToClipboard(Objects{end}, 0));
    EXPECT_TRUE(Paste(960).empty());
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
}

TEST_F(ClipboardTest, ObjectsThatAreNotCopiedGiveAnEmptyPaste) {
    doc.ToggleMeasureBreaker(2);
    auto image = ChuniChartObject::create<ChuniChartEventReferenceImage>();
    const std::string before = Dump();
    ASSERT_TRUE(doc.CopyToClipboard(
        Objects{doc.chart->beatEvents.front(), doc.chart->measBreakers.front(), image}, 0));
    const std::string text = WideToUtf8(fakes.clipboard.ChartText());
    EXPECT_EQ(text, "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tHEADER\nBEGIN\tNOTES\n");
    doc.undoBuffer->BeginGroup();
    EXPECT_TRUE(doc.PasteFromClipboard(480, false));
    EXPECT_FALSE(doc.undoBuffer->HasPendingChanges());
    doc.CommitUndoGroup();
    EXPECT_EQ(Dump(), before);
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
}

TEST_F(ClipboardTest, MirroredPaste) {
    auto full = Root(NoteKind::TAP, 0, 0, 0, 16);
    auto flick = Root(NoteKind::FLICK, 0, 240, 2, 3);
    flick->direction = NoteDirection::UL;
    auto extap = Root(NoteKind::ExTAP, 0, 480, 4, 4);
    extap->direction = NoteDirection::C;
    auto air = Child(extap, NoteKind::AIR, 0, 480, 4, 4);
    air->direction = NoteDirection::DR;
    ASSERT_TRUE(doc.CopyToClipboard(Objects{full, flick, extap}, 0));
    const ChuniNoteList added = Paste(1920, true);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0]->x, 0);
    EXPECT_EQ(added[1]->x, 11);
    EXPECT_EQ(added[1]->direction, NoteDirection::UR);
    EXPECT_EQ(added[2]->x, 8);
    EXPECT_EQ(added[2]->direction, NoteDirection::C);
    EXPECT_EQ(added[2]->children[0]->x, 8);
    EXPECT_EQ(added[2]->children[0]->direction, NoteDirection::DL);
}

TEST_F(ClipboardTest, PastingTwiceGivesFreshIds) {
    auto slide = Root(NoteKind::SLIDE, LongAttribute::BG, 0);
    Child(slide, NoteKind::SLIDE, LongAttribute::ST, 240);
    Child(slide, NoteKind::SLIDE, LongAttribute::EN, 480);
    ASSERT_TRUE(doc.CopyToClipboard(Objects{slide}, 0));
    Paste(960);
    Paste(1920);
    std::set<int32_t> ids;
    size_t count = 0;
    ForEachNoteRecursive(doc.chart->notes, [&](const ChuniNotePtr& n) {
        ids.insert(n->noteId);
        ++count;
    });
    EXPECT_EQ(count, 9u);
    EXPECT_EQ(ids.size(), count);
    // Pre-order from the chart's counter: the begin, then each piece.
    const ChuniNotePtr second = doc.chart->notes.back();
    EXPECT_EQ(second->children[0]->noteId, second->noteId + 1);
    EXPECT_EQ(second->children[1]->noteId, second->noteId + 2);
    EXPECT_EQ(doc.chart->nextId, second->noteId + 2);
}

TEST_F(ClipboardTest, TextOfAnOlderVersionGetsTheLegacyFixUps) {
    const std::string line = "BEGIN\tNOTES\ne\tN\tOI\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    fakes.clipboard.SetChartText(Tvcf(line, ""));
    ChuniNoteList added = Paste(0);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->direction, NoteDirection::C);
    // Findings of a paste are not shown.
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_TRUE(fakes.app.boxes.empty());

    fakes.clipboard.SetChartText(Tvcf(line));
    added = Paste(0);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->direction, NoteDirection::OI);
}

// Clipboard text comes from any program: lanes and widths come in as the chart text gives them where the
// chart file holds them (in a byte: notes at lane -3 are left out), trees whose ticks cannot be placed are
// left out, tempos that are no number are refused, and every other tempo comes in as it is, also where a
// tempo stands already. What was left out is counted.
TEST_F(ClipboardTest, OutsideTextIsPlacedSafely) {
    AddEvent<ChuniChartEventBPMChange>(3840, 150.0);
    fakes.clipboard.SetChartText(Tvcf("BEGIN\tHEADER\n"
                                      "BPM\t0\t0.00000\n"            // the tempo at 3840 becomes 0
                                      "BPM\t480\tnan\n"              // no number: refused
                                      "BPM\t960\t0.50000\n"          // as it is
                                      "BPM\t1440\t-5.00000\n"        // as it is
                                      "BPM\t2147483000\t100.00000\n" // beyond the tick range
                                      "BPM\t-4000\t100.00000\n"      // before the chart's start
                                      "SPDMOD\t0\tinf\n"
                                      "BEGIN\tNOTES\n"
                                      "t\tN\tN\tN\t0\t20\t4\t8.0\t0\t0\t0\n"
                                      "t\tN\tN\tN\t10\t15\t0\t8.0\t0\t0\t0\n"
                                      "t\tN\tN\tN\t20\t200\t40\t8.0\t0\t0\t0\n"
                                      "t\tN\tN\tN\t30\t-3\t2\t8.0\t0\t0\t0\n"
                                      "t\tN\tN\tN\t2147483000\t0\t4\t8.0\t0\t0\t0\n"
                                      "t\tN\tN\tN\t-3841\t0\t4\t8.0\t0\t0\t0\n"
                                      "h\tBG\tN\tN\t40\t0\t4\t8.0\t0\t0\t0\n"
                                      ".h\tEN\tN\tN\t2147483000\t0\t4\t8.0\t0\t0\t0\n"));
    CTovalundDoc::PasteLeftOut leftOut;
    const ChuniNoteList added = Paste(3840, false, true, &leftOut);
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(leftOut.notes, 5u);  // the TAP at lane -3, two TAPs and the HOLD's two notes
    EXPECT_EQ(leftOut.events, 4u); // three tempos and the note speed
    const std::pair<int32_t, int32_t> expected[] = {{20, 4}, {15, 0}, {200, 40}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(added[i]->x, expected[i].first) << i;
        EXPECT_EQ(added[i]->width, expected[i].second) << i;
        EXPECT_EQ(added[i]->tick, 3840 + static_cast<int32_t>(i) * 10) << i;
    }
    ASSERT_NE(FindBpm(*doc.chart, 3840), nullptr);
    EXPECT_EQ((*FindBpm(*doc.chart, 3840))->bpm, 0.0);
    EXPECT_EQ(FindBpm(*doc.chart, 4320), nullptr);
    ASSERT_NE(FindBpm(*doc.chart, 4800), nullptr);
    EXPECT_EQ((*FindBpm(*doc.chart, 4800))->bpm, 0.5);
    ASSERT_NE(FindBpm(*doc.chart, 5280), nullptr);
    EXPECT_EQ((*FindBpm(*doc.chart, 5280))->bpm, -5.0);
    EXPECT_EQ(doc.chart->bpmEvents.size(), 4u); // the new chart's, the one at 3840, those at 4800 and 5280
    EXPECT_TRUE(doc.chart->noteSpeedEvents.empty());
}

// One note line of the text: a dot per level below the root, the kind letter, the role, the tick.
std::string NoteLine(int depth, char kind, const char* role, int32_t tick) {
    return std::string(static_cast<size_t>(depth), '.') + kind + "\t" + role + "\tU\tN\t" +
           std::to_string(tick) + "\t0\t4\t8.0\t0\t0\t0\n";
}

// Pasted text may hold trees of any shape. The paste adds them in the shape that the chart file gives
// them, so that the chart after the paste is the chart that saving and opening it give.
TEST_F(ClipboardTest, PastedTreesAreWhatSavingAndOpeningGive) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0);
    Child(hold, NoteKind::HOLD, LongAttribute::EN, 480);
    Root(NoteKind::TAP, 0, 960);
    const struct {
        const char* name;
        std::string notes;
        const char* outline; // kind.role@tick of the pasted notes, with their depths
    } cases[] = {
        {"an AIR on a HOLD's begin, later than the HOLD's end",
         NoteLine(0, 'h', "BG", 0) + NoteLine(1, 'a', "N", 480) + NoteLine(1, 'h', "EN", 240),
         "5.1@1920 .5.5@2160 ..7.0@2400 "},
        {"an AIR as a root after a CLICK", NoteLine(0, 'c', "N", 0) + NoteLine(0, 'a', "N", 120),
         "11.0@1920 .7.0@2040 "},
        {"an AIR first, with nothing to stand on", NoteLine(0, 'a', "N", 0) + NoteLine(0, 't', "N", 0),
         "1.0@1920 "},
        {"a CLICK below a TAP", NoteLine(0, 't', "N", 0) + NoteLine(1, 'c', "N", 0), "1.0@1920 11.0@1920 "},
        {"two AIRs on one TAP",
         NoteLine(0, 't', "N", 0) + NoteLine(1, 'a', "N", 0) + NoteLine(1, 'a', "N", 0),
         "1.0@1920 .7.0@1920 ..7.0@1920 "},
        {"an AIR-HOLD's piece after the AIR-HOLD on its AIR",
         NoteLine(0, 't', "N", 0) + NoteLine(1, 'a', "N", 0) + NoteLine(2, 'H', "BG", 0) +
             NoteLine(3, 'a', "N", 50) + NoteLine(4, 'H', "BG", 50) + NoteLine(5, 'H', "EN", 60) +
             NoteLine(3, 'H', "EN", 100),
         "1.0@1920 .7.0@1920 ..8.1@1920 ...7.0@1970 ....8.1@1970 .....8.5@1980 .....8.5@2020 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.clipboard.SetChartText(Tvcf("BEGIN\tNOTES\n" + c.notes));
        const ChuniNoteList added = Paste(1920);
        std::string outline;
        ForEachNoteRecursive(added, [&outline](const ChuniNotePtr& n) {
            int depth = 0;
            for (auto p = n->parent.lock(); p; p = p->parent.lock()) {
                ++depth;
            }
            outline += std::string(static_cast<size_t>(depth), '.') + std::to_string(n->kind) + "." +
                       std::to_string(n->longAttribute) + "@" + std::to_string(n->tick) + " ";
        });
        EXPECT_EQ(outline, c.outline);
        EXPECT_EQ(ChartContent(*doc.chart), ContentAfterRoundTrip(doc.chart));
        ASSERT_TRUE(doc.UndoAndRefresh());
    }

    // Random texts: note lines of every kind and role at any depth the lines before allow.
    static const char kKinds[] = "tefdhsaHSCc";
    static const char* const kRoles[] = {"N", "BG", "ST", "LC", "CC", "EN", "EX"};
    std::mt19937 random(3301);
    for (int round = 0; round < 300; ++round) {
        std::string notes;
        int depth = 0;
        for (int i = 0, count = 1 + static_cast<int>(random() % 20); i < count; ++i) {
            depth = static_cast<int>(random() % static_cast<uint32_t>(depth + 2));
            notes += NoteLine(depth, kKinds[random() % 11], kRoles[random() % 7],
                              static_cast<int32_t>(random() % 5) * 120);
        }
        fakes.clipboard.SetChartText(Tvcf("BEGIN\tNOTES\n" + notes));
        doc.undoBuffer->BeginGroup();
        ASSERT_TRUE(doc.PasteFromClipboard(static_cast<int32_t>(random() % 4) * 480, round % 2 == 1));
        doc.CommitUndoGroup();
        ASSERT_EQ(ChartContent(*doc.chart), ContentAfterRoundTrip(doc.chart)) << notes;
    }
}

TEST_F(ClipboardTest, CutDeletesOnlyWhatReachedTheClipboard) {
    auto tap = Root(NoteKind::TAP, 0, 480);
    auto bpm = AddEvent<ChuniChartEventBPMChange>(960, 180.0);
    const std::string before = Dump();

    fakes.clipboard.failWrites = true;
    EXPECT_FALSE(doc.CopyToClipboard(Objects{tap}, 0));
    doc.undoBuffer->BeginGroup();
    EXPECT_FALSE(doc.CutToClipboard(Objects{tap, bpm}, 0));
    EXPECT_FALSE(doc.undoBuffer->HasPendingChanges());
    doc.CommitUndoGroup();
    EXPECT_EQ(Dump(), before);

    fakes.clipboard.failWrites = false;
    EditUndoRedo([&] { EXPECT_TRUE(doc.CutToClipboard(Objects{tap, bpm}, 0)); });
    EXPECT_TRUE(doc.chart->notes.empty());
    EXPECT_EQ(FindBpm(*doc.chart, 960), nullptr);
    const ChuniNoteList added = Paste(0);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->tick, 480);
    EXPECT_NE(FindBpm(*doc.chart, 960), nullptr);
}

TEST_F(ClipboardTest, PasteWithoutUsableTextLeavesTheChart) {
    Root(NoteKind::TAP, 0, 480);
    const std::string before = Dump();
    auto attempt = [&] {
        doc.undoBuffer->BeginGroup();
        EXPECT_FALSE(doc.PasteFromClipboard(0, false));
        doc.CommitUndoGroup();
        EXPECT_EQ(Dump(), before);
    };
    attempt(); // nothing on the clipboard
    fakes.clipboard.data["text/plain"] = "TVCF0\n";
    attempt(); // other data only
    fakes.clipboard.SetChartText(u"hello");
    attempt();
    fakes.clipboard.SetChartText(Tvcf("BEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"));
    fakes.clipboard.failReads = true;
    attempt();
    fakes.clipboard.failReads = false;
    // Data beyond the size a paste takes.
    std::string& bytes = fakes.clipboard.data[std::string(kChartClipboardMimeType)];
    bytes.resize(kMaxChartClipboardBytes + 2, ' ');
    attempt();
    EXPECT_FALSE(doc.undoBuffer->CanUndo());

    // A document without a clipboard.
    CTovalundDoc bare;
    bare.undoBuffer->BeginGroup();
    EXPECT_FALSE(bare.PasteFromClipboard(0, false));
    EXPECT_FALSE(bare.CopyToClipboard(Objects{}, 0));
    bare.CancelUndoGroup();
}

// Pasted lanes, widths and heights are read as a chart file's: each lane and width field gives the lane and
// the width that the file reader gives (and that the table says), each height field the height; ticks are
// still whole numbers or nothing.
TEST_F(ClipboardTest, PastedLanesWidthsAndHeightsAreReadAsAFilesAre) {
    std::string notes;
    std::vector<int32_t> expected;
    int32_t tick = 0;
    for (const auto& [field, value] : kLaneFieldsAsRead) {
        notes += "t\tN\tN\tN\t" + std::to_string(tick) + "\t" + field + "\t4\t8.0\t0\t0\t0\n";
        notes += "t\tN\tN\tN\t" + std::to_string(tick + 1) + "\t3\t" + field + "\t" + field + "\t0\t0\t0\n";
        tick += 10;
        expected.push_back(value);
    }
    const std::string text = "BEGIN\tNOTES\n" + notes + "t\tN\tN\tN\t4.5\t0\t4\t8.0\t0\t0\t0\n";
    auto file = ChuniChart::Create();
    ChartReadLosses fileLosses;
    ASSERT_TRUE(FindChartFileType(ChartFileType::Tvxc)->read(WideToUtf8(Tvcf(text)), file, &fileLosses));
    ASSERT_EQ(file->notes.size(), 2 * expected.size() + 1);

    fakes.clipboard.SetChartText(Tvcf(text));
    CTovalundDoc::PasteLeftOut leftOut;
    const ChuniNoteList added = Paste(0, false, true, &leftOut);
    ASSERT_EQ(added.size(), 2 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("\"" + std::string(kLaneFieldsAsRead[i].first) + "\"");
        const ChuniNote& lane = *added[2 * i];
        const ChuniNote& width = *added[2 * i + 1];
        EXPECT_EQ(lane.x, expected[i]);
        EXPECT_EQ(lane.x, file->notes[2 * i]->x);
        EXPECT_EQ(width.width, expected[i]);
        EXPECT_EQ(width.width, file->notes[2 * i + 1]->width);
        EXPECT_EQ(width.height, expected[i] * 10);
        EXPECT_EQ(width.height, file->notes[2 * i + 1]->height);
    }
    // The TAP at tick 4.5 is no whole number: the file reads it at 4, the paste leaves it out.
    EXPECT_EQ(file->notes.back()->tick, 4);
    EXPECT_EQ(leftOut.notes, 1u);
    EXPECT_EQ(leftOut.valuesHeld, 0u);
    EXPECT_EQ(fileLosses, ChartReadLosses{});
}

// A note of a kind without a letter is copied as "?", which no reader builds a note of: the paste counts it.
TEST_F(ClipboardTest, ACopiedNoteOfAKindWithoutALetterIsCountedWhenPasted) {
    auto odd = Root(NoteKind::TAP, 0, 480);
    odd->kind = 0;
    auto tap = Root(NoteKind::TAP, 0, 960);
    ASSERT_TRUE(doc.CopyToClipboard(Objects{odd, tap}, 0));
    CTovalundDoc::PasteLeftOut leftOut;
    const ChuniNoteList added = Paste(1920, false, true, &leftOut);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->tick, 2880);
    EXPECT_EQ(leftOut.notes, 1u);
}

// Odd pasted text, random trees of any shape with values a chart file does not keep here and there, pasted
// and pasted mirrored: the notes the text names minus the notes the paste adds is exactly the count the
// paste gives, every height it held is counted, and no note is left out whose own lane (as it comes into
// the chart), width and place a chart file keeps and whose long note it keeps: the paste adds what its twin
// with those values kept adds, but for the notes that go with the values.
TEST_F(ClipboardTest, OddTextIsPastedLeavingOutTheLeastAndCountingIt) {
    std::mt19937 random(4242);
    size_t leftOutForValues = 0;
    for (int round = 0; round < 800; ++round) {
        const OddChartText odd = RandomOddChartText(random);
        const bool mirror = round % 2 == 1;
        const auto base = static_cast<int32_t>(random() % 4) * 480;
        const auto paste = [&](const std::string& text, CTovalundDoc::PasteLeftOut& left) {
            fakes.clipboard.SetChartText(Utf8ToWide(text));
            doc.chart->notes.clear();
            doc.undoBuffer->BeginGroup();
            EXPECT_TRUE(doc.PasteFromClipboard(base, mirror, &left));
            doc.CommitUndoGroup();
            return KeptNumbers(*doc.chart);
        };
        CTovalundDoc::PasteLeftOut left;
        const std::string text = odd.Text();
        const std::set<int32_t> kept = paste(text, left);
        size_t notes = 0;
        size_t held = 0;
        ForEachNoteRecursive(doc.chart->notes, [&](const ChuniNotePtr& n) {
            ++notes;
            held += odd.HeightIsHeld(static_cast<size_t>(n->timeline - 1));
        });
        ASSERT_EQ(odd.lines.size() - notes, left.notes) << "round " << round << "\n" << text;
        ASSERT_EQ(left.valuesHeld, held) << "round " << round << "\n" << text;
        ASSERT_EQ(ChartContent(*doc.chart), ContentAfterRoundTrip(doc.chart)) << "round " << round << "\n"
                                                                              << text;

        CTovalundDoc::PasteLeftOut twinLeft;
        paste(odd.Text(true, mirror), twinLeft);
        std::set<int32_t> expected = KeptNumbers(*doc.chart);
        const std::set<int32_t> mustGo = NotesThatMustGo(
            *doc.chart, [&](int32_t n) { return odd.HasUnkeptValues(static_cast<size_t>(n - 1), mirror); });
        for (int32_t n : mustGo) {
            expected.erase(n);
        }
        ASSERT_EQ(kept, expected) << "round " << round << "\n" << text;
        leftOutForValues += mustGo.size();
    }
    EXPECT_GT(leftOutForValues, 100u);
}

TEST(ClipboardText, EncodingIsLittleEndianUtf16WithoutTerminator) {
    const std::u16string text = u"TVCF0\n\u8b5c\U0001F3B5";
    const std::string bytes = EncodeClipboardText(text);
    ASSERT_EQ(bytes.size(), text.size() * 2);
    EXPECT_EQ(bytes.substr(0, 4), std::string("T\0V\0", 4));
    EXPECT_EQ(static_cast<unsigned char>(bytes[12]), 0x5c);
    EXPECT_EQ(static_cast<unsigned char>(bytes[13]), 0x8b);
    EXPECT_EQ(DecodeClipboardText(bytes), text);
    EXPECT_EQ(DecodeClipboardText(bytes + "x"), text); // an odd last byte is dropped
}

} // namespace
