// What the editor is given from elsewhere cannot stop it or be overwritten unasked, run in the
// application as the user meets it: a reference image too large to show or slow to read, inserted or
// named by a chart that is opened, and a chart or an export the user made read-only, saved with the
// menu's Save and exported with its Export.

#include "render/ReferenceImageEntry.h"
#include "render/ReferenceImageReader.h"
#include "resource/CommandIds.h"
#include "resource/StringIds.h"
#include "tests/app/AppFixture.h"
#include "tests/support/BlankPng.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OddImageFiles.h"

#include <QAction>

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

class FileGuardsTest : public AppFixture {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    void TearDown() override {
        answers = {DialogResult::No}; // a changed chart is not saved
        Quit();
    }
};

// A 30000 x 30000 PNG (its decode held the editor for many seconds): inserting it is refused with the
// bound, opening a chart that names it says the same, and neither decodes it; the editor goes on at once.
TEST_F(FileGuardsTest, AReferenceImageTooLargeToShowIsRefusedWhenInsertedAndWhenOpened) {
    const auto huge = blank_png::Write(dir / "huge.png", 30000, 30000);
    const std::u16string named = Utf8ToWide(huge.string()) + u" (30000 × 30000)";
    auto expectOneBoxNamingIt = [&] {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].instruction,
                  u"参照画像が大きすぎるため表示できません。表示できるのは 16777216 ピクセル (4096 × 4096) "
                  u"までの画像です。");
        EXPECT_EQ(boxes[0].content, named);
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
    };

    fileAnswer = huge;
    Frame().Action(CommandId::InsertReferenceImage)->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    Pump(10);
    expectOneBoxNamingIt();
    EXPECT_TRUE(Doc().chart->referenceImages.empty());
    EXPECT_FALSE(Doc().IsModified());

    // A chart that names it, as the editor writes it.
    const auto chart = dir / "names-huge.tvxc";
    {
        CTovalundDoc writer{EditorServices{}};
        writer.NewDocument();
        auto event = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        event->length = 1920;
        event->path = Utf8ToWide(huge.string());
        writer.chart->referenceImages.push_back(event);
        ASSERT_TRUE(writer.DoSave(chart));
    }
    // Opened with the view split in two: both halves meet the image, the message comes once.
    Frame().Action(CommandId::SplitView)->trigger();
    boxes.clear();
    ASSERT_TRUE(app->OpenDocumentFile(chart));
    ASSERT_EQ(Doc().chart->referenceImages.size(), 1u);
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }));
    Pump(10);
    expectOneBoxNamingIt();
    const auto& cache = View().GetRenderer().ReferenceImageCache();
    ASSERT_EQ(cache.count(Utf8ToWide(huge.string())), 1u);
    const auto& entry = *cache.at(Utf8ToWide(huge.string()));
    EXPECT_TRUE(entry.tooLarge);
    EXPECT_FALSE(entry.pending);
    EXPECT_FALSE(View().GetRenderer().ReferenceImagesPending());

    // The editor answers: a command runs and the chart keeps its event.
    app->OnCommand(CommandId::EditSelectAll);
    EXPECT_FALSE(S().selection.empty());
    EXPECT_EQ(Doc().chart->referenceImages.size(), 1u);
}

// A chart names a JPEG whose size is found only by reading through its application segments (a file
// built so took about a minute to look at, on the user-interface thread, at every edit). The editor reads
// it on its reader's thread when the chart opens, and after an edit does not read it again; the chart
// keeps its event. Inserted, the file is read there too, and named as one that cannot be read.
TEST_F(FileGuardsTest, AReferenceImageSlowToReadIsNeverReadOnTheUserInterfaceThread) {
    const auto slow = odd_images::WriteSlowHeaderJpeg(dir / "slow.jpg", 256); // 16 MiB, mostly holes
    const std::u16string path = Utf8ToWide(slow.string());
    const auto chart = dir / "names-slow.tvxc";
    {
        CTovalundDoc writer{EditorServices{}};
        writer.NewDocument();
        auto event = ChuniChartObject::create<ChuniChartEventReferenceImage>();
        event->length = 1920;
        event->path = path;
        writer.chart->referenceImages.push_back(event);
        ASSERT_TRUE(writer.DoSave(chart));
    }
    const int64_t readsBefore = ReferenceImageOpensOnMainThread();
    auto entry = [&]() -> const CChartRenderer::ReferenceImageEntry* {
        const auto& cache = View().GetRenderer().ReferenceImageCache();
        const auto it = cache.find(path);
        return it != cache.end() ? it->second.get() : nullptr;
    };
    ASSERT_TRUE(app->OpenDocumentFile(chart));
    ASSERT_TRUE(PumpUntil([&] { return entry() != nullptr && !entry()->pending; }, std::chrono::seconds(60)));
    EXPECT_TRUE(entry()->failed);
    const int32_t reads = View().GetRenderer().ReferenceImageLoadAttempts();
    EXPECT_EQ(reads, 1);

    // An edit, its undo and more frames: the file that could not be read is not read again.
    Doc().undoBuffer->BeginGroup();
    Doc().InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4, 4, 480, 0, 0, nullptr);
    Doc().CommitUndoGroup();
    Pump(10);
    ASSERT_TRUE(Doc().UndoAndRefresh());
    Pump(10);
    EXPECT_EQ(View().GetRenderer().ReferenceImageLoadAttempts(), reads);
    ASSERT_EQ(Doc().chart->referenceImages.size(), 1u);
    EXPECT_EQ(Doc().chart->referenceImages[0]->path, path);
    EXPECT_TRUE(boxes.empty());

    // Inserted: read off the command, then named.
    fileAnswer = slow;
    Frame().Action(CommandId::InsertReferenceImage)->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.empty(); }, std::chrono::seconds(60)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, app->GetResString(StringId::ReferenceImageUnreadable));
    EXPECT_EQ(boxes[0].content, path);
    EXPECT_EQ(Doc().chart->referenceImages.size(), 1u);

    EXPECT_EQ(ReferenceImageOpensOnMainThread(), readsBefore) << "an image file was read on the UI thread";
}

// The menu's Save of a chart without write permission asks for another name, as save-as does, and leaves
// the file as it was; choosing the read-only file again says so. (Tests run as root here: the bits decide.)
TEST_F(FileGuardsTest, SaveOfAReadOnlyChartAsksForAnotherNameAndKeepsTheFile) {
    const auto chart = CopySample("protected.tvxc");
    ASSERT_TRUE(app->OpenDocumentFile(chart));
    ASSERT_EQ(::chmod(chart.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(chart.c_str(), &before), 0);
    const std::string bytes = TempDir::Read(chart);
    Doc().undoBuffer->ForceModified();

    dialogs.clear();
    fileAnswer = chart; // the user picks the same file
    Frame().Action(CommandId::FileSave)->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::SaveChart);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].content,
              app->GetResString(StringId::SaveTargetReadOnly) + u"\n" + Utf8ToWide(chart.string()));
    struct stat after {};
    ASSERT_EQ(::stat(chart.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0444u);
    EXPECT_EQ(TempDir::Read(chart), bytes);
    EXPECT_TRUE(Doc().IsModified());

    fileAnswer = dir / "copy.tvxc";
    Frame().Action(CommandId::FileSave)->trigger();
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(Doc().GetPathName(), dir / "copy.tvxc");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(TempDir::Read(chart), bytes);
}

// The .rvc export never replaces a file the user made read-only, whichever way the path comes: chosen in
// the dialog (the file stays as it was and the path is not kept), or remembered from an export before
// (the user made the file read-only in between): each time the box says that the export failed and names
// the file and why. (Tests run as root here: the editor goes by the bits, as Save does.)
TEST_F(FileGuardsTest, TheExportRefusesAReadOnlyFileChosenOrRemembered) {
    ASSERT_TRUE(app->OpenDocumentFile(CopySample("chart.tvxc")));
    const auto target = dir / "譜面.rvc";
    std::ofstream(target, std::ios::binary) << "the old export";
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(target.c_str(), &before), 0);
    const std::u16string refusal = app->GetResString(StringId::ExportFileUnwritable) + u"\n" +
                                   PathDisplayText(target) + u" (" +
                                   app->GetResString(StringId::OutputReadOnly) + u")";
    auto expectRefused = [&] {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].instruction, app->GetResString(StringId::ExportFailed));
        EXPECT_EQ(boxes[0].content, refusal);
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
        struct stat now {};
        ASSERT_EQ(::stat(target.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino);
        EXPECT_EQ(now.st_mode & 07777, 0444u);
        EXPECT_EQ(TempDir::Read(target), "the old export");
    };

    // Chosen in the dialog.
    fileAnswer = target;
    boxes.clear();
    Frame().Action(CommandId::Export)->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    expectRefused();
    EXPECT_TRUE(Doc().exportPath.empty());

    // Written while the user lets it be written; then made read-only again.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    boxes.clear();
    Frame().Action(CommandId::Export)->trigger();
    ASSERT_EQ(dialogs.size(), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE((boxes[0].instruction + boxes[0].content).find(app->GetResString(StringId::ExportSucceeded)),
              std::u16string::npos);
    EXPECT_EQ(WideToPath(Doc().exportPath), target);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    std::ofstream(target, std::ios::binary | std::ios::trunc) << "the old export";
    ASSERT_EQ(::stat(target.c_str(), &before), 0);

    // Remembered: asked nothing, refused all the same, twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        boxes.clear();
        Frame().Action(CommandId::Export)->trigger();
        EXPECT_EQ(dialogs.size(), 2u);
        expectRefused();
        EXPECT_EQ(WideToPath(Doc().exportPath), target);
    }
}

// How often a text stands in another.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// The profile written at exit is written whole or not at all: with a file-size limit smaller than it (as a
// nearly full disk does) or without a write bit (also for root, whom the system lets write it), the old
// profile stays as it was, with its mode, and one line on the standard error names it and says why; no
// box. The language, written to "conf" when chosen, is refused the same way.
TEST_F(AppFixture, AProfileThatCannotBeWrittenStaysAsItWasAndTheErrorOutputSaysSo) {
    const std::filesystem::path profile = configFolder() / "Tovalund2_ja_JP.ini";
    ASSERT_TRUE(Start());
    // A profile of some size: a limit below it still lets the error output through.
    app->State().StoredSettings.DefaultNotesDesigner = std::u16string(8000, u'x');
    Quit();
    const std::string before = TempDir::Read(profile);
    ASSERT_NE(before.find("[Settings]"), std::string::npos);
    const std::string line =
        "Tovalund: the profile could not be written and stays as it was: " + profile.native();

    const struct {
        const char* name;
        mode_t mode;
        rlim_t sizeLimit; // 0: none
    } cases[] = {
        {"a file-size limit smaller than the profile", 0644, 4096},
        {"a profile with no write bit", 0444, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(profile.c_str(), c.mode), 0);
        struct stat kept {};
        ASSERT_EQ(::stat(profile.c_str(), &kept), 0);
        ASSERT_GT(static_cast<rlim_t>(kept.st_size), c.sizeLimit);
        ASSERT_TRUE(Start());
        app->State().PlaybackRate = 77; // the profile would change
        ::testing::internal::CaptureStderr();
        {
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit != 0) {
                limit.emplace(c.sizeLimit);
            }
            Quit(); // the window closes (the settings are written), then the program ends (written again)
        }
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(CountOf(errors, "Tovalund: the profile"), 1u) << errors;
        EXPECT_EQ(CountOf(errors, line + " ("), 1u) << errors;
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(TempDir::Read(profile), before);
        struct stat now {};
        ASSERT_EQ(::stat(profile.c_str(), &now), 0);
        EXPECT_EQ(now.st_ino, kept.st_ino);
        EXPECT_EQ(now.st_mode & 07777, c.mode);
        EXPECT_EQ(TempDir::Names(configFolder()), std::vector<std::string>{"Tovalund2_ja_JP.ini"});
    }

    // Writable again: written, and nothing said.
    ASSERT_EQ(::chmod(profile.c_str(), 0644), 0);
    ASSERT_TRUE(Start());
    app->State().PlaybackRate = 77;
    ::testing::internal::CaptureStderr();
    Quit();
    EXPECT_EQ(CountOf(::testing::internal::GetCapturedStderr(), "Tovalund: the profile"), 0u);
    EXPECT_NE(TempDir::Read(profile).find("PlaybackRate=77"), std::string::npos);

    // The language's file, read-only: left as it was, and said.
    const std::filesystem::path conf = configFolder() / "conf";
    std::ofstream(conf) << "[app]\nlang=ja_JP\n";
    ASSERT_EQ(::chmod(conf.c_str(), 0444), 0);
    ASSERT_TRUE(Start());
    ::testing::internal::CaptureStderr();
    app->SetLanguage(1);
    EXPECT_EQ(
        CountOf(::testing::internal::GetCapturedStderr(),
                "Tovalund: the language could not be stored and the file stays as it was: " + conf.native()),
        1u);
    EXPECT_EQ(boxes.size(), 1u); // the language's own box, as ever
    EXPECT_EQ(TempDir::Read(conf), "[app]\nlang=ja_JP\n");
    Quit();
}

} // namespace
