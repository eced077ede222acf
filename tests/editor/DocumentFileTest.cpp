#include "base/NumberText.h"
#include "editor/CTovalundDoc.h"
#include "tests/chart/OddChartFiles.h"
#include "tests/editor/ChartDump.h"
#include "tests/editor/ChartRoundTrip.h"
#include "tests/editor/FakeServices.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OutputTargets.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorkingFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class DocumentFileTest : public ::testing::Test {
protected:
    DocumentFileTest() : doc(fakes.Services()) {
        doc.AddView(&view);
        doc.NewDocument();
    }
    ~DocumentFileTest() override { doc.RemoveView(&view); }

    // A few edits of every kind, each its own undo step.
    void Edit() {
        auto step = [this](auto edit) {
            doc.undoBuffer->BeginGroup();
            edit();
            doc.CommitUndoGroup();
        };
        step([&] { doc.InsertNote(NoteKind::HOLD, LongAttribute::BG, 0, 0, 2, 4, 960, 0, 480, nullptr); });
        step([&] { doc.InsertSlide({{0, 4, 0}, {6, 4, 480}, {12, 4, 960}}, 0, 1920); });
        step([&] {
            auto tap = doc.InsertNote(NoteKind::TAP, 0, 0, 0, 5, 3, 3840, 0, 0, nullptr);
            doc.InsertNote(NoteKind::AIR, 0, NoteDirection::UL, 0, 0, 1, 0, 0, 0, tap);
        });
        step([&] { doc.SetBpmChange(1920, 150.0); });
        step([&] { doc.SetBeatChange(4, 3, 4); });
        ChuniChartBookmark mark;
        mark.id[3] = 9;
        mark.tick = 960;
        mark.caption = u"サビ";
        doc.SetBookmark(mark);
    }

    FakeServices fakes;
    FakeView view;
    CTovalundDoc doc;
    TempDir dir;
};

TEST_F(DocumentFileTest, SaveAndReopenKeepTheChart) {
    Edit();
    doc.chart->header.musicFile = u"music\\song.ogg";
    view.state.cursorTick = 1234;
    doc.exportPath = u"exports/out.rvc";
    ASSERT_TRUE(doc.IsModified());
    const fs::path path = dir / "chart.tvxc";
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.undoBuffer->SavedGroupId(), doc.undoBuffer->CurrentGroupId());
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"chart.tvxc"}); // nothing left behind
    ASSERT_EQ(fakes.app.sync.loads.size(), 1u);
    EXPECT_EQ(fakes.app.sync.loads[0], Utf8ToWide(dir.path().string()));
    EXPECT_TRUE(fakes.app.boxes.empty());
    // Undoing past the save makes the document modified again; redoing back does not.
    ASSERT_TRUE(doc.UndoAndRefresh());
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.RedoAndRefresh());
    EXPECT_FALSE(doc.IsModified());

    fs::create_directories(dir / "music");
    dir.Write("music/song.ogg", "not really music");
    FakeServices other;
    CTovalundDoc reopened(other.Services());
    ASSERT_TRUE(reopened.OpenDocumentFile(path));
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_TRUE(other.app.boxes.empty());
    EXPECT_TRUE(other.app.asked.empty()); // a current chart: no compatibility question
    EXPECT_TRUE(reopened.findings.empty());
    EXPECT_EQ(reopened.exportPath, u"exports/out.rvc");
    EXPECT_EQ(reopened.chart->cursorTick, 1234);
    EXPECT_EQ(reopened.chart->bookmarks.size(), 1u);
    // The music named by the chart is found beside it and decoded for the waveform.
    ASSERT_EQ(other.audio.paths.size(), 1u);
    EXPECT_EQ(other.audio.paths[0], dir / "music" / "song.ogg");
    EXPECT_FALSE(reopened.waveform.Empty());
    EXPECT_EQ(other.app.sync.loads.size(), 1u);
    // Same notes and events: saving the reopened chart writes the very same bytes.
    ASSERT_TRUE(reopened.DoSave(dir / "again.tvxc"));
    EXPECT_EQ(TempDir::Read(dir / "again.tvxc"), TempDir::Read(path));
    EXPECT_EQ(reopened.chart->notes.size(), doc.chart->notes.size());
}

TEST_F(DocumentFileTest, SaveOfAnUnnamedChartAsksForThePath) {
    EXPECT_FALSE(doc.DoFileSave()); // the user cancels
    ASSERT_EQ(fakes.app.suggestedPaths.size(), 1u);
    EXPECT_EQ(fakes.app.suggestedPaths[0], fs::current_path() / "無題.tvxc");
    EXPECT_TRUE(FilesIn(dir.path()).empty());
    EXPECT_TRUE(fakes.app.sync.loads.empty());

    fakes.app.savePathAnswer = dir / "named.tvxc";
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(doc.GetPathName(), dir / "named.tvxc");
    Edit();
    ASSERT_TRUE(doc.DoFileSave()); // now saved where it is, without asking
    EXPECT_EQ(fakes.app.suggestedPaths.size(), 2u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"named.tvxc"});
}

TEST_F(DocumentFileTest, AFailedSaveKeepsTheOldFileAndReportsIt) {
    const fs::path path = dir.Write("chart.tvxc", "the old file");
    Edit();
    const uint32_t saved = doc.undoBuffer->SavedGroupId();
    {
        FileSizeLimit full(8); // every write past 8 bytes fails, as on a full disk
        EXPECT_FALSE(doc.DoSave(path));
    }
    EXPECT_EQ(TempDir::Read(path), "the old file");
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"chart.tvxc"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(doc.undoBuffer->SavedGroupId(), saved);
    EXPECT_TRUE(fakes.app.sync.loads.empty()); // the after-save work did not run
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text.rfind(u"ドキュメントの保存に失敗しました。", 0), 0u);

    // A folder that does not exist fails the same way.
    EXPECT_FALSE(doc.DoSave(dir / "missing" / "chart.tvxc"));
    EXPECT_EQ(fakes.app.boxes.size(), 2u);
    EXPECT_TRUE(doc.IsModified());
}

// A chart the user made read-only is never replaced: save asks for another name as save-as does (here
// cancelled), save-as onto the read-only file says so, and another name saves there.
TEST_F(DocumentFileTest, AReadOnlyChartIsSavedOnlyUnderAnotherName) {
    const fs::path path = dir / "chart.tvxc";
    ASSERT_TRUE(doc.DoSave(path));
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const std::string bytes = TempDir::Read(path);
    auto expectUntouched = [&] {
        struct stat now {};
        ASSERT_EQ(::stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino);
        EXPECT_EQ(now.st_mode & 07777, 0444u);
        EXPECT_EQ(TempDir::Read(path), bytes);
    };
    Edit();

    EXPECT_FALSE(doc.DoFileSave()); // save-as asked, the user cancels
    ASSERT_EQ(fakes.app.suggestedPaths.size(), 1u);
    EXPECT_EQ(fakes.app.suggestedPaths[0], path);
    EXPECT_TRUE(fakes.app.boxes.empty());
    expectUntouched();
    EXPECT_TRUE(doc.IsModified());

    fakes.app.savePathAnswer = path; // the same file again
    EXPECT_FALSE(doc.DoFileSave());
    ASSERT_EQ(fakes.app.boxes.size(), 1u);
    EXPECT_EQ(fakes.app.boxes[0].text,
              u"このファイルは読み取り専用に設定されています。別のファイル名で保存してください。\n" +
                  Utf8ToWide(path.string()));
    expectUntouched();
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_TRUE(doc.IsModified());

    fakes.app.savePathAnswer = dir / "copy.tvxc";
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(doc.GetPathName(), dir / "copy.tvxc");
    EXPECT_FALSE(doc.IsModified());
    expectUntouched();
    EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{"chart.tvxc", "copy.tvxc"}));
}

// Save As and the .rvc export write a regular file, through a link too (one to nothing yet gets its file
// made and stays a link); a folder, a FIFO or a device, also behind a link, is refused with a message that
// names it and left as it was: no writer opens it, nothing is put in its place, no temporary file stays.
// A file this user may not write (read-only, also behind a link; for root, one with no write bit) is
// refused with the box that says so and names it, and a writable file in a folder that takes no new file
// (a read-only folder, for an unprivileged user) with the box that names the folder: either stays as it
// was. Each row runs as root and as an unprivileged user.
TEST_F(DocumentFileTest, SaveAsAndTheExportReplaceOnlyARegularFileThisUserMayWrite) {
    ASSERT_TRUE(doc.OpenDocumentFile(fs::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc"));
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    auto app = [&](uint32_t id) { return fakes.app.GetResString(id); };
    const struct {
        const char* name;
        const char* file;
        std::function<bool(const fs::path&)> write;
        // The box of a refusal, with the start of its text (the instruction) before the reason.
        std::u16string start;
        uint32_t readOnly;   // the text for a file this user may not write
        std::u16string open; // what stands between the reason and the file's name
    } writers[] = {
        {"save as", "chart.tvxc", [&](const fs::path& path) { return doc.DoSave(path); }, u"",
         StringId::SaveTargetReadOnly, u""},
        {".rvc export", "chart.rvc", [&](const fs::path& path) { return doc.ExportRvcFile(path); },
         app(StringId::ExportFailed) + u"\r\n", 0, app(StringId::ExportFileUnwritable) + u"\n"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const fs::path plain = dir / "plain" / writer.file;
        fs::create_directories(plain.parent_path());
        ASSERT_TRUE(writer.write(plain));
        const std::string expected = TempDir::Read(plain);
        ForEachPlacedTarget(
            dir / writer.name, writer.file, WriterRule::Editor,
            [&](PlacedTarget& place, TargetOutcome outcome, Identity who) {
                fakes.app.boxes.clear();
                const fs::path before = doc.GetPathName();
                bool written = false;
                {
                    FileAccessAs user(who);
                    written = writer.write(place.Named());
                }
                EXPECT_TRUE(place.Holds(outcome, expected));
                EXPECT_EQ(FilesIn(place.Folder()), place.Names()) << "a temporary file was left";
                if (outcome == TargetOutcome::Written) {
                    EXPECT_TRUE(written);
                    for (const auto& box : fakes.app.boxes) { // the export says that it succeeded
                        EXPECT_EQ(box.text.find(app(StringId::ExportFailed)), std::u16string::npos)
                            << WideToUtf8(box.text);
                    }
                    return;
                }
                EXPECT_FALSE(written);
                EXPECT_EQ(doc.GetPathName(), before);
                EXPECT_TRUE(place.FifoUntouched()) << "the FIFO was opened for writing";
                ASSERT_EQ(fakes.app.boxes.size(), 1u);
                const std::u16string named = PathDisplayText(place.Named());
                std::u16string text;
                switch (outcome) {
                case TargetOutcome::NotAFile:
                    text = app(StringId::SaveTargetNotAFile) + u"\n" + named;
                    break;
                case TargetOutcome::ReadOnly:
                    text = writer.readOnly != 0
                               ? app(writer.readOnly) + u"\n" + named
                               : writer.open + named + u" (" + app(StringId::OutputReadOnly) + u")";
                    break;
                default: // the folder that holds the file is named
                    text = app(StringId::SaveFolderNotWritable) + u"\n" + PathDisplayText(place.Folder());
                    break;
                }
                EXPECT_EQ(fakes.app.boxes[0].text, writer.start + text);
            });
    }
}

// The export's file dialog is proposed a place it can show (a folder that exists and whose name is text,
// a name without U+FFFD), so that the file goes where the dialog shows it going: the chart's own folder
// and name where they are text, otherwise the nearest folder above that is, and the name without what
// is no text (the untitled chart's name when nothing is left).
TEST_F(DocumentFileTest, TheExportIsProposedAPlaceItsDialogCanShow) {
    const std::string sjis = "\x95\x88\x96\xCA"; // "譜面" in Shift_JIS
    fs::create_directories(dir / sjis / "deeper");
    fs::create_directories(dir / "譜面");
    const std::string root = dir.path().native();
    const struct {
        const char* name;
        std::string chart;      // the chart's path (bytes)
        std::u16string export_; // the export path as the document holds it
        std::string proposed;
    } cases[] = {
        {"the chart's own place", root + "/譜面/chart.tvxc", u"", root + "/譜面/chart.rvc"},
        {"a chart in a folder of Shift_JIS", root + "/" + sjis + "/chart.tvxc", u"", root + "/chart.rvc"},
        {"two such folders", root + "/" + sjis + "/deeper/chart.tvxc", u"", root + "/chart.rvc"},
        {"a chart named in Shift_JIS", root + "/" + sjis + "/" + sjis + ".tvxc", u"", root + "/無題.rvc"},
        {"stray bytes in a name", root + "/x\xFFy.tvxc", u"", root + "/xy.rvc"},
        {"the export path", root + "/" + sjis + "/chart.tvxc", PathBytesToWide(root) + u"/譜面/out.rvc",
         root + "/譜面/out.rvc"},
        {"an export path read from a chart file", "",
         PathBytesToWide(root) + u"/\uFFFD\uFFFD/\uFFFD\uFFFD.rvc", root + "/無題.rvc"},
        {"an export path of Shift_JIS bytes", "", PathBytesToWide(root + "/" + sjis + "/" + sjis + "x.rvc"),
         root + "/x.rvc"},
        {"an export folder that is gone", "", PathBytesToWide(root) + u"/gone/deeper/out.rvc",
         root + "/out.rvc"},
        {"neither", "", u"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.SetPathName(c.chart);
        doc.exportPath = c.export_;
        const fs::path proposed = doc.ProposedExportPath();
        EXPECT_EQ(proposed.native(), c.proposed);
    }
}

// The same rule for the chart itself: Save As, and Save where it asks (a chart never saved, a chart the
// user may not write), propose the chart's own place where its folder and name are text, otherwise the
// nearest folder above that is, and the name without what is no text; a chart never saved is proposed its
// title in the working folder, by the same rule.
TEST_F(DocumentFileTest, TheSaveIsProposedAPlaceItsDialogCanShow) {
    const std::string sjis = "\x95\x88\x96\xCA";         // "譜面" in Shift_JIS
    const std::string test = "\x83\x65\x83\x58\x83\x67"; // "テスト" in Shift_JIS
    fs::create_directories(dir / (test + sjis));
    fs::create_directories(dir / "譜面");
    const std::string root = dir.path().native();
    const struct {
        const char* name;
        std::string chart;    // the chart's path (bytes); empty for a chart never saved
        std::u16string title; // the title of a chart never saved
        std::string working;  // the working folder while it is saved, below the test's folder
        std::string proposed;
    } cases[] = {
        {"the chart's own place", root + "/譜面/chart.tvxc", u"", "", root + "/譜面/chart.tvxc"},
        {"a chart in a folder of Shift_JIS", root + "/" + test + sjis + "/chart.tvxc", u"", "",
         root + "/chart.tvxc"},
        {"a chart named in Shift_JIS there", root + "/" + test + sjis + "/" + sjis + ".tvxc", u"", "",
         root + "/無題.tvxc"},
        // "譜面テスト": of its bytes, CA 83 read as UTF-8 and three are ASCII letters.
        {"a name of Shift_JIS with bytes that are UTF-8",
         root + "/" + test + sjis + "/" + sjis + test + ".tvxc", u"", "", root + "/\u0283eXg.tvxc"},
        {"stray bytes in a name", root + "/x\xFFy.tvxc", u"", "", root + "/xy.tvxc"},
        {"a folder that is gone", root + "/gone/chart.tvxc", u"", "", root + "/chart.tvxc"},
        {"a title", "", u"譜面", "譜面", root + "/譜面/譜面.tvxc"},
        {"a title with separators", "", u"a/b\\c", "譜面", root + "/譜面/a_b_c.tvxc"},
        {"an empty title", "", u"", "譜面", root + "/譜面/無題.tvxc"},
        {"a title of dots", "", u"..", "譜面", root + "/譜面/無題.tvxc"},
        {"a working folder of Shift_JIS", "", u"譜面", test + sjis, root + "/譜面.tvxc"},
    };
    const WorkingFolder working;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        working.Change(c.working.empty() ? working.Before() : dir / c.working);
        std::vector<std::pair<const char*, std::function<bool()>>> asks = {
            {"save as", [&] { return doc.DoSave({}); }}};
        if (c.chart.empty()) {
            asks.emplace_back("save", [&] { return doc.DoFileSave(); });
        } else if (fs::is_directory(fs::path(c.chart).parent_path())) {
            // A chart the user may not write: save asks for another name.
            const fs::path chart = c.chart;
            asks.emplace_back("save of a read-only chart", [&, chart] {
                std::ofstream(chart) << "chart";
                ::chmod(chart.c_str(), 0444);
                const bool saved = doc.DoFileSave();
                fs::remove(chart);
                return saved;
            });
        }
        for (const auto& [way, ask] : asks) {
            SCOPED_TRACE(way);
            doc.SetPathName(c.chart);
            doc.chart->header.title = c.title;
            fakes.app.suggestedPaths.clear();
            EXPECT_FALSE(ask()); // cancelled
            ASSERT_EQ(fakes.app.suggestedPaths.size(), 1u);
            EXPECT_EQ(fakes.app.suggestedPaths[0].native(), c.proposed);
        }
    }
}

// An export name that is not UTF-8 is kept as its bytes for the next export; the chart file holds names as
// text, each such byte as U+FFFD, never the bytes themselves.
TEST_F(DocumentFileTest, AnExportNameThatIsNotUtf8IsKeptAsItsBytesAndStoredAsText) {
    ASSERT_TRUE(doc.OpenDocumentFile(fs::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc"));
    const fs::path exported = dir / "\x95\x88\x96\xCA.rvc"; // "譜面" in Shift_JIS
    ASSERT_TRUE(doc.ExportRvcFile(exported));
    EXPECT_EQ(WideToPath(doc.exportPath), exported);
    ASSERT_TRUE(doc.DoSave(dir / "chart.tvxc"));
    const std::string file = TempDir::Read(dir / "chart.tvxc");
    EXPECT_EQ(file.find(exported.native()), std::string::npos);
    EXPECT_NE(file.find(WideToUtf8(PathDisplayText(exported))), std::string::npos);
    CTovalundDoc reopened(fakes.Services());
    ASSERT_TRUE(reopened.OpenDocumentFile(dir / "chart.tvxc"));
    EXPECT_EQ(reopened.exportPath, PathDisplayText(exported));
}

TEST_F(DocumentFileTest, OpeningALegacyChartShowsItsNotices) {
    // TVCF text without a format version: a chart of the old encodings, with two ExTAPs whose effect
    // no longer exists.
    const fs::path path = dir.Write("old.tvxc", "TVCF0\n"
                                                "VERSION\t3\n"
                                                "BEGIN\tHEADER\n"
                                                "BEAT\t0\t4\t4\n"
                                                "BPM\t0\t120.00000\n"
                                                "BEGIN\tNOTES\n"
                                                "e\tN\tOI\tN\t960\t0\t4\t8.00000\t0\t0\t0\n"
                                                "t\tN\tN\tN\t0\t0\t4\t8.00000\t0\t0\t0\n"
                                                "e\tN\tOI\tN\t480\t4\t4\t8.00000\t0\t0\t0\n");
    doc.undoBuffer->BeginGroup();
    doc.SetBpmChange(480, 90);
    doc.CommitUndoGroup();
    view.hints.clear();
    fakes.app.answer = MessageBoxButton::No;
    std::vector<fs::path> behindTheBox; // the chart the user sees behind the notice
    fakes.app.whileBoxShows = [&] { behindTheBox.push_back(doc.GetPathName()); };
    ASSERT_TRUE(doc.OpenDocumentFile(path));
    fakes.app.whileBoxShows = nullptr;

    EXPECT_EQ(behindTheBox, std::vector<fs::path>{path});
    ASSERT_EQ(fakes.app.boxes.size(), 1u); // shown once
    EXPECT_EQ(fakes.app.boxes[0].text, u"廃止されたノーツ形式が譜面に含まれていたため、修正しました。");
    EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::IconInformation);
    ASSERT_EQ(doc.findings.size(), 2u);
    EXPECT_EQ(doc.findings[0].code, 20);
    EXPECT_EQ(doc.chart->GetObjectTick(doc.findings[0].object), 480); // sorted by tick
    EXPECT_EQ(doc.chart->GetObjectTick(doc.findings[1].object), 960);
    for (const auto& note : doc.chart->notes) {
        EXPECT_NE(note->direction, NoteDirection::OI);
    }
    EXPECT_EQ(fakes.app.proofread.bound, &doc);
    EXPECT_TRUE(fakes.app.proofread.visible);
    EXPECT_EQ(fakes.app.proofread.listed, 2u);
    EXPECT_EQ(view.hints, std::vector<int32_t>{UPDATE_HINT_CHART_CHANGED});
    // The fix-ups are no edit: no history (the old chart's history is gone too), not modified.
    EXPECT_TRUE(doc.undoBuffer->Groups().empty());
    EXPECT_FALSE(doc.undoBuffer->CanUndo());
    EXPECT_FALSE(doc.IsModified());
    // Still in compatibility mode after answering no.
    EXPECT_EQ(fakes.app.asked.size(), 1u);
    EXPECT_EQ(doc.chart->header.exVersion, 0);
}

// What a reader leaves out of an opened or imported file (a note with a value no chart file keeps and what
// stands on it, a note with no note to stand on, a note line or record of which no note is built, an event
// whose value means nothing) and the heights it held are said in one box, once the chart is there under its
// name, a line for each count that is not 0; what stays saves and reopens as it is, without a box.
TEST_F(DocumentFileTest, WhatTheReaderLeavesOutIsSaidOnOpeningAndImporting) {
    const std::string tvcf = "TVCF0\nVERSION\t3\nFMTVER\t1\nBEGIN\tHEADER\nBPM\t0\t120.0\nBPM\t960\tnan\n"
                             "BEGIN\tNOTES\n"
                             "a\tN\tU\tN\t0\t4\t4\t8.0\t0\t0\t0\n"   // an AIR with no note to stand on
                             "t\tN\tN\tN\t0\t300\t4\t8.0\t0\t0\t0\n" // lane 300: left out, with its AIR
                             ".a\tN\tU\tN\t0\t4\t4\t8.0\t0\t0\t0\n"
                             "t\tN\tN\tN\t480\t4\t4\t6553.6\t0\t0\t0\n" // height 65536 tenths: held
                             "?\tN\tN\tN\t480\t4\t4\t8.0\t0\t0\t0\n"    // a kind without a letter
                             "t\tN\tN\tN\t480\t4\t4\t8.0\t0\n"          // too few fields
                             "t\tN\tN\tN\t960\t200\t200\t8.0\t0\t0\t0\n";
    // A "T" record, no longer read, and its piece.
    const std::string rvc =
        "@VER\t8\n@TICKS\t480\n@BPM\t0'0\t120.0\n@BPM\t1'0\tnan\n#0'960:t44\n#0'0:T0414\n#120>c\n";
    const auto box = [](const std::vector<std::u16string>& lines) {
        std::u16string text;
        for (const auto& line : lines) {
            text += (text.empty() ? u"" : u"\r\n") + line;
        }
        return text;
    };
    const std::u16string notesLine =
        u"ノーツ 5 個は、譜面ファイルに保存できない値を持つか、譜面ファイルに置けない位"
        u"置にあるか、読み取れない形で書かれているため、読み込みませんでした。";
    const std::u16string eventsLine = u"イベント 1 個は、意味をなさない値を持つため、読み込みませんでした。";
    const std::u16string heldLine =
        u"ノーツ 1 個の高さは、譜面ファイルに保存できる最も近い値に変えて読み込みました。";
    const std::u16string twoNotesLine =
        u"ノーツ 2 個は、譜面ファイルに保存できない値を持つか、譜面ファイルに置けない"
        u"位置にあるか、読み取れない形で書かれているため、読み込みませんでした。";
    const struct {
        const char* name;
        std::function<bool(const fs::path&)> open;
        std::string bytes;
        std::u16string box;
        std::vector<int32_t> ticks; // of the notes the chart holds
    } ways[] = {
        {"open.tvxc",
         [this](const fs::path& p) { return doc.OpenDocumentFile(p); },
         tvcf,
         box({notesLine, eventsLine, heldLine}),
         {480, 960}},
        {"import.rvc",
         [this](const fs::path& p) { return doc.ImportChart(p) == ImportResult::Ok; },
         rvc,
         box({twoNotesLine, eventsLine}),
         {960}},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        fakes.app.boxes.clear();
        const fs::path path = dir.Write(way.name, way.bytes);
        const fs::path named = way.name == std::string("open.tvxc") ? path : fs::path();
        // Behind the box: the chart opened, under its name, in views that show it and a titled window.
        fakes.app.mainWindow = true;
        const int views = view.initialUpdates;
        view.hints.clear();
        const int titles = fakes.app.titleUpdates;
        std::vector<std::string> behindTheBox;
        fakes.app.whileBoxShows = [&] {
            behindTheBox.push_back(
                doc.GetPathName().string() + " " + std::to_string(doc.chart->notes.size()) +
                (view.initialUpdates > views || !view.hints.empty() ? " shown" : " not shown") +
                (fakes.app.titleUpdates > titles ? " titled" : " not titled"));
        };
        ASSERT_TRUE(way.open(path));
        fakes.app.whileBoxShows = nullptr;
        fakes.app.mainWindow = false;
        EXPECT_EQ(behindTheBox, std::vector<std::string>{named.string() + " " +
                                                         std::to_string(way.ticks.size()) + " shown titled"});
        ASSERT_EQ(fakes.app.boxes.size(), 1u);
        EXPECT_EQ(fakes.app.boxes[0].text, way.box);
        EXPECT_EQ(fakes.app.boxes[0].type, MessageBoxType::IconWarning);
        std::vector<int32_t> ticks;
        for (const auto& note : doc.chart->notes) {
            ticks.push_back(note->tick);
        }
        EXPECT_EQ(ticks, way.ticks);
        ASSERT_EQ(doc.chart->bpmEvents.size(), 1u);

        const std::string held = ChartContent(*doc.chart);
        ASSERT_TRUE(doc.DoSave(dir / "saved.tvxc"));
        fakes.app.boxes.clear();
        FakeServices other;
        CTovalundDoc reopened(other.Services());
        ASSERT_TRUE(reopened.OpenDocumentFile(dir / "saved.tvxc"));
        EXPECT_TRUE(other.app.boxes.empty());
        EXPECT_EQ(ChartContent(*reopened.chart), held);
    }
}

// A lane, width or height field of chart text that does not begin with a number reads as 0, as every
// number of the text does: the notes open where the text puts them, and the open says nothing. A height
// that reads as no number or as infinity is held, and said.
TEST_F(DocumentFileTest, ChartTextFieldsThatDoNotBeginWithANumberOpenAsZero) {
    const std::u16string heldLine =
        u"ノーツ 1 個の高さは、譜面ファイルに保存できる最も近い値に変えて読み込みました。";
    for (const auto& c : MakeFieldReadAsZeroFiles()) {
        SCOPED_TRACE(c.name);
        fakes.app.boxes.clear();
        ASSERT_TRUE(doc.OpenDocumentFile(dir.Write("chart.tvxc", c.bytes)));
        std::string outline;
        ForEachNoteRecursive(doc.chart->notes, [&outline](const ChuniNotePtr& n) {
            int depth = 0;
            for (auto p = n->parent.lock(); p; p = p->parent.lock()) {
                ++depth;
            }
            outline += std::string(static_cast<size_t>(depth), '.') + std::to_string(n->kind) + "." +
                       std::to_string(n->longAttribute) + "@" + std::to_string(n->tick) + " " +
                       std::to_string(n->x) + "," + std::to_string(n->width) + " h" +
                       std::to_string(n->height) + "\n";
        });
        EXPECT_EQ(outline, c.outline);
        if (c.held) {
            ASSERT_EQ(fakes.app.boxes.size(), 1u);
            EXPECT_EQ(fakes.app.boxes[0].text, heldLine);
        } else {
            EXPECT_TRUE(fakes.app.boxes.empty());
        }
    }
}

// The temporary file beside the target keeps within the file system's limit on a name, so Save, Save
// As and the .rvc export work under every name the file system takes.
TEST_F(DocumentFileTest, ChartsAreSavedAndExportedUnderNamesUpToTheFileSystemsLimit) {
    if (::pathconf(dir.path().c_str(), _PC_NAME_MAX) < 255) {
        GTEST_SKIP() << "the temporary folder's file system takes shorter names";
    }
    ASSERT_TRUE(doc.OpenDocumentFile(fs::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc"));
    for (const size_t bytes : {size_t{245}, size_t{255}}) {
        SCOPED_TRACE(bytes);
        const std::string chartName = std::string(bytes - 5, 'c') + ".tvxc";
        const std::string exportName = std::string(bytes - 4, 'e') + ".rvc";
        fakes.app.savePathAnswer = dir / chartName;
        ASSERT_TRUE(doc.DoSave({})); // Save As, to the name chosen
        EXPECT_EQ(doc.GetPathName(), dir / chartName);
        doc.chart->header.title = u"saved again";
        doc.SetModifiedFlag(true);
        ASSERT_TRUE(doc.DoFileSave()); // Save, over it
        ASSERT_TRUE(doc.ExportRvcFile(dir / exportName));
        EXPECT_EQ(FilesIn(dir.path()), (std::vector<std::string>{chartName, exportName}));
        EXPECT_EQ(TempDir::Read(dir / exportName).rfind("' Created with", 0), 0u);
        CTovalundDoc reopened(fakes.Services());
        ASSERT_TRUE(reopened.OpenDocumentFile(dir / chartName));
        EXPECT_EQ(reopened.chart->notes.size(), doc.chart->notes.size());
        EXPECT_EQ(reopened.chart->header.title, u"saved again");
        fs::remove(dir / chartName);
        fs::remove(dir / exportName);
    }
    // Only "exported", once a name (with the count of the sample's notes the format has no record for).
    EXPECT_EQ(fakes.app.boxes.size(), 2u);
    const std::u16string exported = fakes.app.GetResString(StringId::ExportSucceeded);
    for (const auto& box : fakes.app.boxes) {
        EXPECT_EQ(box.text.rfind(exported, 0), 0u) << WideToUtf8(box.text);
    }
}

TEST_F(DocumentFileTest, TheSampleChartSurvivesOpenAndSave) {
    const fs::path sample = fs::path(TOV_SOURCE_DIR) / "data" / "sample.tvxc"; // part of the tree
    ASSERT_TRUE(doc.OpenDocumentFile(sample));
    EXPECT_FALSE(doc.chart->notes.empty());
    doc.RemoveView(&view); // keep the chart's own cursor
    const fs::path copy = dir / "copy.tvxc";
    ASSERT_TRUE(doc.DoSave(copy));
    EXPECT_EQ(TempDir::Read(copy), TempDir::Read(sample));
    doc.AddView(&view);
}

} // namespace
