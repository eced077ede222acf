// File names are bytes: a chart whose name is not UTF-8 (a legacy Japanese encoding, stray bytes) opens
// from the editor's command line, saves back under the same name, is kept in the recent files across a
// restart and opens from there and from a drop; the window and the menu show the name readably.

#include "app/CommandLine.h"
#include "app/RecentFileList.h"
#include "app/courses/CDialogCreateCourse.h"
#include "resource/StringIds.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"
#include "tests/support/WorkingFolder.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>

#include <set>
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

// A name with a TAB and control characters, or with the invisible marks that turn the order of what
// follows or hide text: the File > Recent Files entry reads it on one line, each such character written
// out in letters the menu's font has (a TAB is no shortcut column, a right-to-left override turns nothing
// around), and opens the file; the window's title, where the program's name follows the file's, reads it
// so too. Names whose joiners and variation selectors shape their characters read as they are.
TEST_F(AppFixture, ARecentFileWithControlCharactersOrMarksInItsNameReadsAsItIsAndOpens) {
    const struct {
        const char* name;
        std::u16string shown;
        bool writtenOut; // every character shown is a printable one of the menu's font
    } cases[] = {
        {"a\tb\x07"
         "c\x7F"
         "d\x1B.tvxc",
         u"a\\tb\\x07c\\x7Fd\\x1B.tvxc", true},
        {"rlo\u202E"
         "abc.tvxc",
         u"rlo\\u202Eabc.tvxc", true},
        // Every mark once (the entry shows a name's first thirty characters, this one's all).
        {"\u061C\u200B\u200E\u200F\u202A\u202B\u202C\u202D\u202E\u2060\u2061\u2062\u2063\u2064"
         "\u2066\u2067\u2068\u2069\uFEFF\u2028\u2029.tvxc",
         u"\\u061C\\u200B\\u200E\\u200F\\u202A\\u202B\\u202C\\u202D\\u202E\\u2060\\u2061\\u2062"
         u"\\u2063\\u2064\\u2066\\u2067\\u2068\\u2069\\uFEFF\\u2028\\u2029.tvxc",
         true},
        {"\u05D0\u202B"
         "b\u202C\u2067"
         "c\u2069.tvxc",
         u"\u05D0\\u202Bb\\u202C\\u2067c\\u2069.tvxc", false},
        {"譜面テスト.tvxc", u"譜面テスト.tvxc", false},
        {"葛\U000E0100城.tvxc", u"葛\U000E0100城.tvxc", false}, // a variant kanji
        {"\u2764\uFE0F.tvxc", u"\u2764\uFE0F.tvxc", false},     // an emoji's presentation
        {"\U0001F468\u200D\U0001F469\u200D\U0001F467.tvxc",     // one emoji of three
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467.tvxc", false},
        {"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645.tvxc", // a Persian word with its joiner
         u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645.tvxc", false},
        {"back\\slash.tvxc", u"back\\slash.tvxc", true}, // a name's own "\" as it is
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.shown)); // a raw mark would turn the report around
        const std::filesystem::path chart = CopySample(c.name);
        const std::filesystem::path other = CopySample("other.tvxc");
        ASSERT_TRUE(Start({PathToWide(chart)}));
        Pump();
        EXPECT_EQ(FromQString(Frame().windowTitle()), c.shown + u" - Tovalund 1.8.0");
        ASSERT_TRUE(app->OpenDocumentFile(other));
        Pump();
        QAction* entry = Frame().Action(CommandId::FileMruFirst + 1);
        ASSERT_NE(entry, nullptr);
        const QString text = entry->text();
        EXPECT_EQ(FromQString(text), u"&2 " + c.shown);
        // Its tip, the whole path, reads the name so too.
        EXPECT_TRUE(entry->toolTip().endsWith(QLatin1Char('/') + ToQString(c.shown)))
            << entry->toolTip().toStdString();
        if (c.writtenOut) {
            QMenu* recent = nullptr;
            for (QMenu* menu : Frame().findChildren<QMenu*>()) {
                if (menu->actions().contains(entry)) {
                    recent = menu;
                }
            }
            ASSERT_NE(recent, nullptr);
            const QFontMetrics metrics(recent->font());
            for (QChar ch : text) {
                EXPECT_TRUE(ch.isPrint()) << "U+" << std::hex << static_cast<int>(ch.unicode());
                EXPECT_TRUE(metrics.inFont(ch))
                    << "U+" << std::hex << static_cast<int>(ch.unicode()) << " shows as a box";
            }
        }
        entry->trigger();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(Doc().GetPathName(), chart);
        EXPECT_FALSE(Doc().chart->notes.empty());
        // The window's title shows the name the same way.
        Pump();
        EXPECT_EQ(FromQString(Frame().windowTitle()), c.shown + u" - Tovalund 1.8.0");
        Quit();
        std::filesystem::remove(chart);
        boxes.clear();
    }
}

// The recent-file entries are made anew each time the list changes: the old ones go, also the one whose
// command opened the file, so that opening charts one after another does not pile up entries.
TEST_F(AppFixture, OpeningFromTheRecentFilesAgainAndAgainKeepsOneEntryPerFile) {
    const std::filesystem::path first = CopySample("first.tvxc");
    const std::filesystem::path second = CopySample("second.tvxc");
    ASSERT_TRUE(Start({PathToWide(first)}));
    ASSERT_TRUE(app->OpenDocumentFile(second));
    Pump();
    const auto actionCount = [this] { return Frame().findChildren<QAction*>().size(); };
    const auto before = actionCount();
    for (int round = 0; round < 20; ++round) {
        // The older of the two is the second entry; opening it makes it the first.
        QAction* entry = Frame().Action(CommandId::FileMruFirst + 1);
        ASSERT_NE(entry, nullptr) << "round " << round;
        entry->trigger();
        Pump();
        EXPECT_EQ(Doc().GetPathName(), round % 2 == 0 ? first : second) << "round " << round;
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(actionCount(), before);
    Quit();
}

// A name with a TAB and control characters, in the real boxes that name a file: the failure to open a
// folder of such a name, the question to save the changed chart, and the refusal to write over it once it
// is read-only. Each reads the name on its one line as the recent files do, every character of its texts
// one the box's fonts draw (the box's own line breaks aside).
TEST_F(AppFixture, TheBoxesThatNameAFileWriteOutItsControlCharacters) {
    const std::filesystem::path chart = CopySample("a\tb\x07"
                                                   "c.tvxc");
    const std::filesystem::path folder = dir / "d\te\x1B.tvxc";
    std::filesystem::create_directory(folder);
    const std::u16string place = PathDisplayText(dir.path()) + u"/";
    ASSERT_TRUE(Start({PathToWide(chart)}));
    Frame().show();

    struct Shown {
        std::u16string instruction;
        std::u16string content;
        bool visible = false;
    };
    std::vector<Shown> shown;
    app->messageBoxPresenter = [&](CTovalundMessageBox& box) {
        QTimer::singleShot(0, &box, [&] {
            shown.push_back({box.Instruction(), box.Content(), box.isVisible()});
            for (const auto& [text, control] : {std::pair{box.Instruction(), box.InstructionControl()},
                                                std::pair{box.Content(), box.ContentControl()}}) {
                if (text.empty()) {
                    continue;
                }
                ASSERT_NE(control, nullptr);
                const QFontMetrics metrics(control->font());
                for (const char16_t c : text) {
                    if (c == u'\n') {
                        continue; // between the message and the name
                    }
                    EXPECT_TRUE(QChar(c).isPrint()) << "U+" << std::hex << static_cast<int>(c);
                    EXPECT_TRUE(metrics.inFont(QChar(c)))
                        << "U+" << std::hex << static_cast<int>(c) << " shows as a box";
                }
            }
            box.reject();
        });
        return box.ShowModal(box.parentWidget());
    };

    // A folder of such a name opened as a chart (while the chart is unchanged: no question to save it
    // comes first): the chart stays.
    EXPECT_FALSE(app->OpenDocumentFile(folder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].visible);
    EXPECT_EQ(shown[0].content,
              app->GetResString(StringId::FailedToOpen) + u"\n" + place + u"d\\te\\x1B.tvxc (cannot open)");
    EXPECT_EQ(Doc().GetPathName(), chart);

    // The question to save it: cancelled, the chart stays.
    Doc().undoBuffer->ForceModified();
    Frame().Action(CommandId::FileNew)->trigger();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].instruction, u"a\\tb\\x07c.tvxc への変更を保存しますか?");
    EXPECT_EQ(Doc().GetPathName(), chart);

    // Read-only: Save asks for another name, the user gives the same one, and the box refuses it.
    ASSERT_EQ(::chmod(chart.c_str(), 0444), 0);
    fileAnswer = chart;
    Frame().Action(CommandId::FileSave)->trigger();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].content,
              app->GetResString(StringId::SaveTargetReadOnly) + u"\n" + place + u"a\\tb\\x07c.tvxc");
    app->messageBoxPresenter = [](CTovalundMessageBox&) { return int32_t{DialogResult::No}; };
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

// Every file below a folder, by its path from there (bytes).
std::set<std::string> FilesBelow(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_directory()) {
            names.insert(entry.path().lexically_relative(folder).native());
        }
    }
    return names;
}

// What the working folder holds of what a save could have put there: charts and names of U+FFFD (other
// tests may write other files there meanwhile).
std::set<std::string> ChartsInWorkingFolder() {
    std::set<std::string> names;
    for (const std::string& name : TempDir::Names(std::filesystem::current_path())) {
        if (name.find("\xEF\xBF\xBD") != std::string::npos ||
            std::filesystem::path(name).extension() == ".tvxc") {
            names.insert(name);
        }
    }
    return names;
}

// Save As of a chart unpacked from an archive made on a Japanese system (folder and name in Shift_JIS), and
// Save of it once it is read-only, in Qt's own file dialog: the dialog shows a folder and a name; Return
// writes the chart there, under a name without U+FFFD, and nowhere else. Return on the question whether to
// replace a file answers no, and nothing is written; yes replaces the file the dialog showed.
TEST_F(AppFixture, SavingAChartWhoseFolderAndNameAreNotUtf8GoesWhereTheDialogShows) {
    // "テスト譜面" / "譜面テスト.tvxc" in Shift_JIS.
    const std::filesystem::path folder = dir / "\x83\x65\x83\x58\x83\x67\x95\x88\x96\xCA";
    const std::filesystem::path chart = folder / "\x95\x88\x96\xCA\x83\x65\x83\x58\x83\x67.tvxc";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(SourcePath("data/sample.tvxc"), chart);
    ASSERT_TRUE(Start());
    app->fileDialogPresenter = nullptr; // Qt's own dialog
    const std::set<std::string> workingBefore = ChartsInWorkingFolder();

    // Runs a save through the dialog: what it shows, then Return; `question`, where given, answers the
    // question to replace a file (a question that comes unasked for is left to the watchdog).
    struct Shown {
        std::filesystem::path folder;
        std::u16string name;
        bool asked = false;
    };
    auto saveThroughDialog = [&](int32_t command, std::function<void(QMessageBox&)> question = {}) {
        Shown shown;
        ModalWatchdog watchdog;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            shown.folder = PathFromQString(dialog.directory().absolutePath());
            shown.name = FromQString(name->text());
            if (question) {
                WhenModal<QMessageBox>([&](QMessageBox& box) {
                    shown.asked = true;
                    question(box);
                });
            }
            QTest::keyClick(name, Qt::Key_Return);
            if (dialog.isVisible()) {
                QTest::keyClick(&dialog, Qt::Key_Escape); // kept open by a question answered no
            }
        });
        Frame().Action(command)->trigger();
        EXPECT_FALSE(watchdog.Fired());
        return shown;
    };
    auto returnKey = [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); };
    auto yes = [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); };

    const struct {
        const char* name;
        int32_t command;
        bool readOnly;
    } ways[] = {
        {"save as", CommandId::FileSaveAs, false},
        {"save of the chart made read-only", CommandId::FileSave, true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(app->OpenDocumentFile(chart));
        if (way.readOnly) {
            ASSERT_EQ(::chmod(chart.c_str(), 0444), 0);
        }
        const std::set<std::string> before = FilesBelow(dir.path());
        boxes.clear();
        const Shown shown = saveThroughDialog(way.command);
        // The nearest folder above that is UTF-8, the name without what is not ("ʃeXg": of the Shift_JIS
        // bytes, CA 83 read as UTF-8 and three are ASCII letters).
        EXPECT_EQ(shown.folder, dir.path());
        EXPECT_EQ(shown.name, u"\u0283eXg.tvxc");
        EXPECT_TRUE(boxes.empty());
        const std::filesystem::path saved = shown.folder / WideToPath(shown.name);
        EXPECT_EQ(Doc().GetPathName(), saved);
        std::set<std::string> expected = before;
        expected.insert(saved.lexically_relative(dir.path()).native());
        EXPECT_EQ(FilesBelow(dir.path()), expected);

        // Again from the saved chart: its own place, which holds a file; Return on the question keeps it,
        // yes replaces it.
        const std::string kept = TempDir::Read(saved);
        Doc().chart->header.title = u"replaced";
        const Shown asked = saveThroughDialog(CommandId::FileSaveAs, returnKey);
        EXPECT_EQ(asked.folder, dir.path());
        EXPECT_EQ(asked.name, shown.name);
        EXPECT_TRUE(asked.asked);
        EXPECT_EQ(TempDir::Read(saved), kept);
        EXPECT_TRUE(saveThroughDialog(CommandId::FileSaveAs, yes).asked);
        EXPECT_NE(TempDir::Read(saved), kept);
        EXPECT_EQ(FilesBelow(dir.path()), expected);

        EXPECT_EQ(ChartsInWorkingFolder(), workingBefore);
        ::chmod(chart.c_str(), 0644);
        std::filesystem::remove(saved);
    }
    Quit();
}

// A save dialog given no place (the image, the course rule file, the export of a chart never saved)
// opens in the working folder, and a chart never saved is proposed its title there. Where the working
// folder's name is not UTF-8, Qt's dialog cannot show it: it showed no folder, and a name typed there went
// into the working folder. Each is proposed the nearest folder above that it shows, and Return in Qt's own
// dialog writes there.
TEST_F(AppFixture, SaveDialogsInAWorkingFolderThatIsNotUtf8OpenWhereTheyShow) {
    const std::filesystem::path working = dir / "\x95\x88\x96\xCA" / "\x83\x65\x83\x58\x83\x67";
    std::filesystem::create_directories(working);
    const WorkingFolder inWorking(working);
    ASSERT_TRUE(Start());
    Pump();

    app->OnCommand(CommandId::ExportAs);
    app->ChooseImagePath(nullptr);
    {
        ModalWatchdog watchdog;
        WhenModal<CDialogCreateCourse>([&](CDialogCreateCourse& dialog) {
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(dialog.TrackKindBox(i), Qt::Key_Down); // a level: the track is complete
            }
            QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        });
        app->OnCommand(CommandId::CreateCourse);
    }
    Frame().Action(CommandId::FileSave)->trigger();
    const std::vector<std::pair<FileDialogKind, std::filesystem::path>> expected = {
        {FileDialogKind::ExportRvc, dir.path()},
        {FileDialogKind::SaveImage, dir.path()},
        {FileDialogKind::CourseRuleFile, dir.path()},
        {FileDialogKind::SaveChart, dir / "無題.tvxc"},
    };
    EXPECT_EQ(dialogs, expected);

    // In Qt's own dialog: the folder it shows is where Return writes the file, and nothing goes to the
    // working folder.
    app->fileDialogPresenter = nullptr;
    std::filesystem::path shown;
    {
        ModalWatchdog watchdog;
        WhenModal<QFileDialog>([&](QFileDialog& dialog) {
            shown = PathFromQString(dialog.directory().absolutePath());
            auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("out.rvc"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        app->OnCommand(CommandId::ExportAs);
    }
    EXPECT_EQ(shown, dir.path());
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out.rvc"));
    EXPECT_TRUE(TempDir::Names(working).empty());
    Quit();
}

} // namespace
