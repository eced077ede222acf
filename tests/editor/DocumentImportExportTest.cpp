/*
 * Tests how the editor document reads charts from sus and rvc text and writes them back out as rvc
 * text. The ImportExport fixture builds notes with the EditorFixture helpers Root and Child, works
 * in its own temporary folder, and checks what the fakes record: message boxes, simulator loads,
 * view hints and the findings pane. A successful import replaces the chart, its history, its
 * findings and its export settings, while a failed import changes none of them. The export tests
 * check the CR-LF bytes on disk, the warning box that counts lost notes or values, and that a
 * refused or failed write leaves any existing file whole. The last test imports each real-world
 * sus file, copies it into a second document, and checks that note values and judge points match.
 */
#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "chart/JudgePoint.h"
#include "editor/AppState.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

class ImportExport : public EditorFixture {
public:
    // Empties the recorded boxes so every box count below counts only the boxes raised by the test
    // body.
    ImportExport() { fakes.app.boxes.clear(); }
    // Puts the stored settings back to defaults so a setting changed in a test, such as PrettyRvc,
    // cannot reach the next test.
    ~ImportExport() override { GetAppState().StoredSettings = AppSettings{}; }

    // A read failure is recorded as a test failure rather than aborting, and the bytes read so far
    // are still returned, so the caller's comparison still runs and shows what was there.
    std::string Read(const fs::path& path) const {
        std::string bytes;
        EXPECT_EQ(tov::ReadWholeFile(path, bytes), tov::ReadFileResult::Ok) << path;
        return bytes;
    }

    // Each test gets a fresh folder, so counting its entries shows whether an export left anything
    // beside the target.
    TempDir dir;
};

// A sus chart of one TAP; read as the simulator's text it holds no note at all.
constexpr char kSusOneTap[] = "#00010:14\n";

// The same bytes are read twice under two extension spellings: ".SUS" reaches the sus reader and
// gives one TAP, while ".Rvc" reads them as rvc text and gives no note. The path, finding and
// export flag set first are there so the checks can show the import resets them.
TEST_F(ImportExport, TheReaderFollowsTheExtensionInAnyCase) {
    Root(NoteKind::TAP, 0, 0);
    doc.SetPathName(dir / "mine.tvxc");
    doc.findings.push_back({doc.chart->notes[0], 7});
    doc.exportAskAgain = false;
    ASSERT_EQ(doc.ImportChart(dir.Write("song.SUS", kSusOneTap)), ImportResult::Ok);
    ASSERT_EQ(doc.chart->notes.size(), 1u);
    EXPECT_EQ(doc.chart->notes[0]->kind, NoteKind::TAP);
    // A new, unnamed chart with its own history, findings and export settings.
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_TRUE(doc.findings.empty());
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
    EXPECT_TRUE(doc.exportAskAgain);
    EXPECT_FALSE(doc.IsModified());
    // Exactly one chart-changed hint. The simulator gets one load whose folder is empty, because
    // the imported chart has no path.
    EXPECT_EQ(view.hints, std::vector<int32_t>{UPDATE_HINT_CHART_CHANGED});
    EXPECT_EQ(fakes.app.sync.loads, std::vector<std::u16string>{u""});
    EXPECT_TRUE(fakes.app.boxes.empty());

    ASSERT_EQ(doc.ImportChart(dir.Write("song.Rvc", kSusOneTap)), ImportResult::Ok);
    EXPECT_TRUE(doc.chart->notes.empty());
}

// Builds a committed undo step, a path, a finding and a cleared hint list, so that each check in
// the loop can show the failed import kept that state.
TEST_F(ImportExport, AFailedImportLeavesTheChartAsItWas) {
    Root(NoteKind::TAP, 0, 480);
    doc.undoBuffer->BeginGroup();
    doc.SetBpmChange(960, 150.0);
    doc.CommitUndoGroup();
    doc.SetPathName(dir / "mine.tvxc");
    doc.findings.push_back({doc.chart->notes[0], 7});
    view.hints.clear();
    const std::string before = Dump();
    // The shared pointer is kept so the loop can check that the chart object is the same one, not
    // just that its contents match.
    const ChuniChartPtr chart = doc.chart;

    // A folder with a known extension passes the extension check and then fails to read, so it
    // gives CannotRead. A name with no or an unknown extension gives UnknownType before any read
    // is tried.
    fs::create_directory(dir / "folder.rvc");
    const std::pair<fs::path, ImportResult> attempts[] = {
        {dir.Write("chart.txt", kSusOneTap), ImportResult::UnknownType},
        {dir.Write("chart", kSusOneTap), ImportResult::UnknownType},
        {dir / "missing.sus", ImportResult::CannotRead},
        {dir / "folder.rvc", ImportResult::CannotRead},
    };
    for (const auto& [path, result] : attempts) {
        EXPECT_EQ(doc.ImportChart(path), result) << path;
        EXPECT_EQ(doc.chart, chart);
        EXPECT_EQ(Dump(), before);
        EXPECT_TRUE(doc.undoBuffer->CanUndo());
        EXPECT_EQ(doc.GetPathName(), dir / "mine.tvxc");
        EXPECT_EQ(doc.findings.size(), 1u);
        EXPECT_TRUE(view.hints.empty());
        EXPECT_TRUE(fakes.app.sync.loads.empty());
    }
}

// The box is checked against one information notice. The first finding must carry code 21, and the
// findings pane must be bound to this document and list every finding. The fixes made while
// reading leave no undo step.
TEST_F(ImportExport, ImportingObsoleteEncodingsShowsTheNotices) {
    // Version 2 text: an AIR-CRUSH marked the old way, with an uneven mark.
    const fs::path path = dir.Write("old.rvc", "@VER\t2\n@TICKS\t480\n"
                                               "#2'0\tCB0G5A\t6\n"
                                               "#2'480\tCA\t6\n"
                                               "#2'960\tCE0G6_\t6\n");
    ASSERT_EQ(doc.ImportChart(path), ImportResult::Ok);
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text, u"廃止されたノーツ形式が譜面に含まれていたため、修正しました。");
    EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::IconInformation);
    ASSERT_FALSE(doc.findings.empty());
    EXPECT_EQ(doc.findings[0].code, 21);
    EXPECT_EQ(fakes.app.proofread.bound, &doc);
    EXPECT_EQ(fakes.app.proofread.listed, doc.findings.size());
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
}

// A HOLD from tick 0 to 960 and a TAP at 1920 give the writer both a long note and a plain note to
// write.
TEST_F(ImportExport, ExportWritesCrLfLinesAtomically) {
    auto hold = Root(NoteKind::HOLD, LongAttribute::BG, 0, 2, 4);
    Child(hold, NoteKind::HOLD, LongAttribute::EN, 960, 2, 4);
    Root(NoteKind::TAP, 0, 1920, 8, 4);
    const fs::path target = dir / "out.rvc";

    std::string text;
    ASSERT_TRUE(doc.ExportRvcText(text));
    // The text form uses LF only. The CR is added only when the file is written, as the loop below
    // rebuilds.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.rfind("' Created with Tovalund v1.8.0-23b6ce2\n", 0), 0u) << text;

    ASSERT_TRUE(doc.ExportRvcFile(target));
    const std::string bytes = Read(target);
    std::string expected;
    // Builds the expected file bytes by putting a CR before each LF, so "a\nb\n" becomes
    // "a\r\nb\r\n".
    for (char c : text) {
        if (c == '\n') {
            expected += '\r';
        }
        expected += c;
    }
    EXPECT_EQ(bytes, expected);
    // A successful export stores the absolute target as the export path and turns off asking
    // again.
    EXPECT_EQ(doc.exportPath, Utf8ToWide(fs::absolute(target).string()));
    EXPECT_FALSE(doc.exportAskAgain);
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text, u"出力に成功しました。");
    EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::IconInformation);
    // Nothing is left beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // The settings choose the writer's form.
    GetAppState().StoredSettings.PrettyRvc = true;
    std::string pretty;
    ASSERT_TRUE(doc.ExportRvcText(pretty));
    EXPECT_GT(pretty.size(), text.size());
}

// An export that leaves notes out (the format has no record for them, or none that reads back in their
// tree) or writes notes with values the format cannot hold says how many, as a warning. An AIR on the end
// of a HOLD whose twin end stands on another timeline is written right after its HOLD's end, and import
// sets it onto the twin: written with other values.
TEST_F(ImportExport, AnExportThatLosesNotesOrValuesSaysHowMany) {
    const std::u16string succeeded = u"出力に成功しました。\r\n";
    const std::u16string leftOutLine = u"2 個のノーツは .rvc 形式で表せないため、出力していません。";
    const std::u16string changedLine =
        u"1 個のノーツは .rvc 形式で表せない値を持つため、値を変えて出力しました。";
    // Each case gives the expected left-out and changed counts and the exact box text. It also
    // gives a substring the text must contain; the default "" is found in any text, so only the
    // last case checks its records.
    const struct {
        const char* name;
        std::function<void(ImportExport&)> build;
        size_t leftOut;
        size_t changed;
        std::u16string box;
        std::string records = "";
    } cases[] = {
        {"left out",
         [](ImportExport& t) {
             t.Root(NoteKind::TAP, 0, 1920, 8, 4);
             // A kind of 0 matches no NoteKind, so the writer has no record for this note and
             // leaves it out.
             t.Root(0, 0, 960, 0, 4); // a note of no kind, as a plug-in makes it
             t.Root(NoteKind::SLIDE, LongAttribute::ST, 480, 4, 4); // a piece without its long note
         },
         2, 0, succeeded + leftOutLine},
        {"changed",
         [](ImportExport& t) {
             auto crush = t.Root(NoteKind::AIRCRUSH, LongAttribute::BG, 0);
             crush->crushColour = 40; // no character of its own
             t.Child(crush, NoteKind::AIRCRUSH, LongAttribute::EN, 480);
         },
         0, 1, succeeded + changedLine},
        {"both",
         [](ImportExport& t) {
             auto tap = t.Root(NoteKind::TAP, 0, 0, 8, 4);
             auto air = t.Child(tap, NoteKind::AIR, 0, 0, 8, 4);
             // The tree here is TAP, AIR, AIR, AIR, each on the last. The case expects two notes
             // left out across the whole chart.
             t.Child(t.Child(air, NoteKind::AIR, 0, 0, 8, 4), NoteKind::AIR, 0, 0, 8, 4); // AIRs on an AIR
             auto crush = t.Root(NoteKind::AIRCRUSH, LongAttribute::BG, 960, 0, 4, 2000); // past the digits
             t.Child(crush, NoteKind::AIRCRUSH, LongAttribute::EN, 1440);
         },
         2, 1, succeeded + leftOutLine + u"\r\n" + changedLine},
        {"an AIR on a twin of another timeline",
         [](ImportExport& t) {
             auto first = t.Root(NoteKind::HOLD, LongAttribute::BG, 0, 4, 4);
             t.Child(first, NoteKind::HOLD, LongAttribute::EN, 960, 4, 4);
             // The first HOLD and its end move to timeline 1. The second HOLD's end at tick 960,
             // in the same x and width, is the twin on another timeline, which the expected
             // records show.
             first->timeline = first->children[0]->timeline = 1;
             auto second = t.Root(NoteKind::HOLD, LongAttribute::BG, 480, 4, 4);
             t.Child(t.Child(second, NoteKind::HOLD, LongAttribute::EN, 960, 4, 4), NoteKind::AIR, 0, 960, 4,
                     4);
         },
         0, 1, succeeded + changedLine, "#0'480:h44\n#480>s\n#0'960:a44UCN\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty note list and no boxes, so exactly one box per export is
        // checked.
        doc.chart->notes.clear();
        fakes.app.boxes.clear();
        c.build(*this);
        ASSERT_TRUE(doc.ExportRvcFile(dir / "out.rvc"));
        ASSERT_EQ(fakes.app.boxes.size(), 1u);
        EXPECT_EQ(fakes.app.boxes[0].text, c.box);
        // Both flags together: the first line of the box is the success line, and the warning
        // lines follow.
        EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
        std::string text;
        size_t leftOut = 0;
        size_t changed = 0;
        // The same counts are returned by the text export through its optional out-parameters,
        // without any box.
        ASSERT_TRUE(doc.ExportRvcText(text, &leftOut, &changed));
        EXPECT_EQ(leftOut, c.leftOut);
        EXPECT_EQ(changed, c.changed);
        EXPECT_NE(text.find(c.records), std::string::npos) << text;
    }
}

// Two TAPs at tick 960, at x 0 and x 2 and each 4 wide, make the export refuse. The refusal
// records one finding per note, and neither the file nor the export settings are touched.
TEST_F(ImportExport, ARefusedExportTouchesNoFile) {
    Root(NoteKind::TAP, 0, 960, 0, 4);
    Root(NoteKind::TAP, 0, 960, 2, 4);
    const fs::path target = dir.Write("out.rvc", "old contents");
    doc.exportPath = u"/somewhere/else.rvc";
    EXPECT_FALSE(doc.ExportRvcFile(target));
    EXPECT_EQ(Read(target), "old contents");
    EXPECT_EQ(doc.exportPath, u"/somewhere/else.rvc");
    EXPECT_TRUE(doc.exportAskAgain);
    EXPECT_EQ(doc.findings.size(), 2u);
    std::string text = "stale";
    EXPECT_FALSE(doc.ExportRvcText(text));
    // A refused text export empties the output string instead of leaving its old contents.
    EXPECT_TRUE(text.empty());
}

TEST_F(ImportExport, AFailedWriteIsReportedAndKeepsTheOldFile) {
    Root(NoteKind::TAP, 0, 960, 0, 4);
    // The parent folder does not exist, so opening fails with ENOENT. The box holds the failure
    // lines, then the path and the system's text for that error.
    EXPECT_FALSE(doc.ExportRvcFile(dir / "missing" / "out.rvc"));
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text, u"出力に失敗しました。\r\nファイルが現在他のアプリで使用中です。\n" +
                                           Utf8ToWide((dir / "missing" / "out.rvc").string()) + u" (" +
                                           Utf8ToWide(std::strerror(ENOENT)) + u")");
    EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::SplitInstruction | MessageBoxType::IconError);
    // On failure the export path stays empty and asking again stays on; only success changes them.
    EXPECT_TRUE(doc.exportPath.empty());
    EXPECT_TRUE(doc.exportAskAgain);

    // A full disk: the old file stays whole, nothing is left beside it.
    const fs::path target = dir.Write("out.rvc", "the old file");
    {
        // The limit is held only for this scope, so the export fails partway through writing. The
        // old file must still read back whole, and no partial file may remain in the folder.
        FileSizeLimit full(16);
        EXPECT_FALSE(doc.ExportRvcFile(target));
    }
    EXPECT_EQ(Read(target), "the old file");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(fakes.app.boxes.size(), 2u);
    EXPECT_TRUE(doc.exportPath.empty());
}

} // namespace

namespace {

// The values of every note in tree order, without ids.
std::string NoteValues(const ChuniChart& chart) {
    // Writes one line per note in tree order, with each value followed by a space. The child count
    // comes last, so two charts only compare equal when their trees have the same shape. Ids are
    // left out so the copy's ids do not affect the comparison.
    std::string out;
    ForEachNoteRecursive(chart.notes, [&out](const ChuniNotePtr& n) {
        for (int32_t v :
             {n->kind, n->longAttribute, n->direction, n->extraFlag, n->crushColour, n->x, n->width,
              n->height, n->tick, n->timeline, n->crushInterval, static_cast<int32_t>(n->children.size())}) {
            out += std::to_string(v) + ' ';
        }
        out += '\n';
    });
    return out;
}

// Real-world sus charts: imported, copied whole and pasted into another chart, they come out the same,
// with the same combo points under both rule sets.
TEST(ImportRealWorld, SusChartsSurviveImportCopyAndPaste) {
    const fs::path folder = TestDataPath("sus-realworld");
    TOV_NEED_TESTDATA(folder);
    size_t charts = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".sus") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        // Fresh fakes and documents for each file, so nothing recorded for one chart reaches the
        // next.
        FakeServices fakes;
        CTovalundDoc source(fakes.Services());
        ASSERT_EQ(source.ImportChart(entry.path()), ImportResult::Ok);
        // A sus file that imports with no notes is skipped and is not counted in charts.
        if (source.chart->notes.empty()) {
            continue; // a file of notes about the format, with no chart in it
        }
        // BPM events are copied together with the notes, so the pasted chart has the same tempo
        // map, which the judge-point comparison depends on.
        std::vector<std::shared_ptr<ChuniChartObject>> all(source.chart->notes.begin(),
                                                           source.chart->notes.end());
        all.insert(all.end(), source.chart->bpmEvents.begin(), source.chart->bpmEvents.end());
        ASSERT_TRUE(source.CopyToClipboard(all, 0));

        CTovalundDoc target(fakes.Services());
        // The paste runs inside an undo group, as the editor's commands run it.
        target.undoBuffer->BeginGroup();
        ASSERT_TRUE(target.PasteFromClipboard(0, false));
        target.CommitUndoGroup();
        EXPECT_EQ(NoteValues(*target.chart), NoteValues(*source.chart));
        ASSERT_EQ(target.chart->bpmEvents.size(), source.chart->bpmEvents.size());
        // Compares judge points under both collection rules, the older and the newer.
        for (bool newer : {false, true}) {
            std::vector<JudgePoint> a;
            std::vector<JudgePoint> b;
            if (newer) {
                source.chart->CollectJudgePointsNew(source.chart->notes, a);
                target.chart->CollectJudgePointsNew(target.chart->notes, b);
            } else {
                source.chart->CollectJudgePoints(source.chart->notes, a);
                target.chart->CollectJudgePoints(target.chart->notes, b);
            }
            // A chart with no judge points would make the equality hold trivially, so each list
            // must hold at least one point.
            EXPECT_FALSE(a.empty());
            EXPECT_EQ(a, b);
        }
        ++charts;
    }
    // At least one chart must have been checked, so a folder with no usable sus file makes the
    // test fail.
    EXPECT_GT(charts, 0u);
}

} // namespace
