// File names are bytes: a chart whose name is not UTF-8 (a legacy Japanese encoding, stray bytes) opens
// from the editor's command line, saves back under the same name, is kept in the recent files across a
// restart and opens from there and from a drop; the window and the menu show the name readably.

#include "app/CommandLine.h"
#include "app/RecentFileList.h"
#include "tests/app/AppFixture.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
    return TempDir::Read(path);
}

// A URL for a local file with every byte of its path percent-encoded but the safe ASCII ones, as a file
// manager hands a dropped file over.
QUrl LocalFileUrl(const std::filesystem::path& path) {
    return QUrl::fromEncoded(QByteArray("file://") +
                             QByteArray::fromStdString(path.native()).toPercentEncoding("/"));
}

TEST_F(AppFixture, ANameThatIsNotUtf8OpensSavesAndIsRememberedAsItsBytes) {
    // "譜面" in Shift_JIS, then a byte no encoding of the name explains.
    const std::filesystem::path chart = CopySample("\x95\x88\x96\xCA\xFF.tvxc");
    const std::filesystem::path other = CopySample("other.tvxc");
    const std::string original = ReadBytes(chart);

    // The command line as the program receives it.
    const std::string argument = chart.native();
    const char* argv[] = {"Tovalund", argument.c_str(), nullptr};
    ASSERT_TRUE(Start(ParametersFromArgv(2, argv)));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Doc().GetPathName(), chart);
    EXPECT_FALSE(Doc().chart->notes.empty());
    // Each byte that is no UTF-8 shows as U+FFFD.
    EXPECT_EQ(FromQString(Frame().windowTitle()), u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.tvxc - Tovalund 1.8.0");

    // The .rvc export: asked once, then written again to the same name without asking.
    const std::filesystem::path exported = dir / "\x95\x88\x96\xCA.rvc";
    fileAnswer = exported;
    app->OnCommand(CommandId::ExportAs);
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_TRUE(std::filesystem::is_regular_file(exported));
    std::filesystem::remove(exported);
    app->OnCommand(CommandId::Export);
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(exported));
    std::filesystem::remove(exported);
    boxes.clear(); // each export's own report

    // Save writes the same file, under the same bytes, and nothing beside it.
    Doc().chart->header.title = u"saved under its own name";
    Doc().SetModifiedFlag(true);
    Pump();
    Frame().Action(CommandId::FileSave)->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_NE(ReadBytes(chart), original);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.is_regular_file()) {
            names.push_back(entry.path().filename().native());
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other.tvxc", "\x95\x88\x96\xCA\xFF.tvxc"}));
    ASSERT_TRUE(app->OpenDocumentFile(other));
    Quit();

    // The recent files come back from the profile as they were, shown readably, and open.
    ASSERT_TRUE(Start());
    ASSERT_EQ(app->RecentFiles().Files(), (std::vector<std::filesystem::path>{other, chart}));
    Pump();
    QAction* entry = Frame().Action(CommandId::FileMruFirst + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(FromQString(entry->text()), u"&2 \uFFFD\uFFFD\uFFFD\uFFFD\uFFFD.tvxc");
    entry->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Doc().GetPathName(), chart);
    EXPECT_EQ(Doc().chart->header.title, u"saved under its own name");

    // A drop: the other chart first, then the one whose name is not UTF-8.
    for (const std::filesystem::path& dropped : {other, chart}) {
        SCOPED_TRACE(dropped.native());
        QMimeData data;
        data.setUrls({LocalFileUrl(dropped)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Doc().GetPathName(), dropped);
    }
    Quit();
}

// A chart under a folder whose name is not UTF-8 (an archive made on a Japanese system, unpacked without
// converting its names): the .rvc export's dialog, which shows only names that are text, is proposed the
// nearest folder above that it can show, and a name without U+FFFD (the chart's own, or the untitled
// chart's when nothing of it is text); the file is written there and nowhere else.
TEST_F(AppFixture, TheExportOfAChartInAFolderThatIsNotUtf8GoesWhereItsDialogShows) {
    const std::filesystem::path folder = dir / "\x95\x88\x96\xCA"; // "譜面" in Shift_JIS
    std::filesystem::create_directory(folder);
    const struct {
        const char* chart;
        const char* proposed;
    } cases[] = {
        {"chart.tvxc", "chart.rvc"},
        {"\x95\x88\x96\xCA.tvxc", "無題.rvc"},
    };
    ASSERT_TRUE(Start());
    // What an export could have put in the working folder (where a dialog that cannot show its folder
    // opens): .rvc files and names of U+FFFD. Other tests may write other files there meanwhile.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    auto exportsInWorkingFolder = [&] {
        std::vector<std::string> names = TempDir::Names(workingFolder);
        std::erase_if(names, [](const std::string& name) {
            return name.find("\xEF\xBF\xBD") == std::string::npos &&
                   std::filesystem::path(name).extension() != ".rvc";
        });
        return names;
    };
    const std::vector<std::string> workingBefore = exportsInWorkingFolder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        const std::filesystem::path chart = folder / c.chart;
        std::filesystem::copy_file(SourcePath("data/sample.tvxc"), chart);
        ASSERT_TRUE(app->OpenDocumentFile(chart));
        dialogs.clear();
        fileAnswer.clear(); // a first look at the dialog: cancelled
        app->OnCommand(CommandId::Export);
        ASSERT_EQ(dialogs.size(), 1u);
        const std::filesystem::path proposed = dialogs[0].second;
        EXPECT_EQ(proposed, dir.path() / c.proposed);
        EXPECT_TRUE(std::filesystem::is_directory(proposed.parent_path()));
        EXPECT_EQ(PathDisplayText(proposed).find(u'\uFFFD'), std::u16string::npos);

        fileAnswer = proposed; // Save, as proposed
        boxes.clear();
        app->OnCommand(CommandId::Export);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(
            (boxes[0].instruction + boxes[0].content).find(app->GetResString(StringId::ExportSucceeded)),
            std::u16string::npos);
        EXPECT_EQ(TempDir::Read(proposed).rfind("' Created with", 0), 0u);
        EXPECT_EQ(WideToPath(Doc().exportPath), proposed);
        // Nothing elsewhere: the chart's folder holds the chart, the working folder what it held.
        EXPECT_EQ(TempDir::Names(folder), std::vector<std::string>{c.chart});
        EXPECT_EQ(exportsInWorkingFolder(), workingBefore);
        std::filesystem::remove(proposed);
        std::filesystem::remove(chart);
    }
    Quit();
}

} // namespace
