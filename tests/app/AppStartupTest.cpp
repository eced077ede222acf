/*
 * Runs the whole application through AppFixture. Each test starts it with a command line, drives
 * its frame, view and document, and answers its dialogs through the fixture's answers while the
 * boxes it shows are recorded. The sections cover a full editing session, chart files and flags
 * given on the command line, the display language taken from conf and the language modules, the
 * settings and layout stored in the profile, message boxes, and the message loop with its queue of
 * playback notifications. Each Start here is followed by Quit, a close of the frame or a reset
 * before the next Start. The last test uses an event filter and a watchdog thread to show that a
 * report from another thread wakes a loop blocked waiting for events.
 */
#include "tests/app/AppFixture.h"

#include "chart/NoteCodes.h"
#include "platform/IniFile.h"
#include "platform/QtSettingsStore.h"
#include "tests/editor/ChartDump.h"
#include "tests/support/TestData.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QToolBar>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads the profile's whole text so tests can search it for key=value lines.
std::string ProfileText(const std::filesystem::path& file) {
    return TempDir::Read(file);
}

// ---- A whole session ----

TEST_F(AppFixture, StartOpenScrollZoomSaveAndQuit) {
    const auto chart = CopySample();
    // The chart path is the only command-line argument, converted from the path's narrow string.
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Doc().GetPathName(), chart);
    ASSERT_FALSE(Doc().chart->notes.empty());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc - Tovalund 1.8.0"));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_GT(S().width, 0);
    EXPECT_GT(S().height, 0);
    // The vertical scroll range runs up to the chart's last tick.
    EXPECT_EQ(S().scrollExtent, Doc().chart->lastTick);

    // Zoom through the menu commands; their states follow.
    Pump();
    EXPECT_FALSE(Frame().Action(CommandId::ZoomOut)->isEnabled());
    ASSERT_TRUE(Frame().Action(CommandId::ZoomIn)->isEnabled());
    Frame().Action(CommandId::ZoomIn)->trigger();
    Frame().Action(CommandId::ZoomIn)->trigger();
    EXPECT_EQ(S().zoomLevel, 2);
    Pump();
    EXPECT_TRUE(Frame().Action(CommandId::ZoomOut)->isEnabled());
    Frame().Action(CommandId::ZoomOut)->trigger();
    EXPECT_EQ(S().zoomLevel, 1);

    // Scroll a line and a page toward later ticks.
    S().scrollTick = 4800;
    // LineUp moves toward later ticks here, so scrollTick grows by one LineStep.
    View().OnVScroll(ScrollCode::LineUp);
    EXPECT_EQ(S().scrollTick, 4800 + View().LineStep());
    // A page step is the number of ticks the computed layout shows, read after the line step so
    // the base is the current position.
    ChartViewLayout layout;
    ASSERT_TRUE(View().ComputeLayout(layout));
    const int32_t before = S().scrollTick;
    View().OnVScroll(ScrollCode::PageUp);
    EXPECT_EQ(S().scrollTick, before + layout.visibleTicks);

    // An edit marks the chart modified; saving writes it and clears the mark.
    const ChuniNotePtr note = Doc().chart->notes.front();
    // The edit goes inside an undo group. MoveNote puts the first note in column 1 if it sits at
    // 0, otherwise in column 0, and leaves its other values unchanged.
    Doc().undoBuffer->BeginGroup();
    ASSERT_TRUE(Doc().MoveNote(note, note->x == 0 ? 1 : 0, NOTE_VALUE_UNCHANGED, NOTE_VALUE_UNCHANGED,
                               NOTE_VALUE_UNCHANGED, true));
    Doc().CommitUndoGroup();
    EXPECT_TRUE(Doc().IsModified());
    // While the chart is modified the title shows an asterisk after the file name.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc * - Tovalund 1.8.0"));
    Pump();
    Frame().Action(CommandId::FileSave)->trigger();
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("sample.tvxc - Tovalund 1.8.0"));
    EXPECT_TRUE(boxes.empty());

    // Reopening the saved file in a separate document must give the same dump as the edited chart
    // in memory.
    CTovalundDoc reread;
    ASSERT_TRUE(reread.OpenDocumentFile(chart));
    EXPECT_EQ(DumpChart(*reread.chart), DumpChart(*Doc().chart));

    // Quitting asks nothing for a saved chart and stores the profile.
    ASSERT_TRUE(CloseAndRun());
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_FALSE(app->HasMainWindow());
    app->ExitInstance();
    EXPECT_TRUE(boxes.empty());
    app.reset();
    const std::string profile = ProfileText(configFolder() / "Tovalund2_ja_JP.ini");
    EXPECT_NE(profile.find("ConfVersion=1"), std::string::npos);
    EXPECT_NE(profile.find("sample.tvxc"), std::string::npos); // the recent-file list
}

// A deleted note leaves the chart modified, so closing asks whether to save. Cancel keeps the
// frame, and the profile was already written before the question.
TEST_F(AppFixture, QuittingWithChangesAsksAndCancelKeepsTheWindow) {
    const auto chart = CopySample();
    const std::string original = TempDir::Read(chart);
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    Doc().undoBuffer->BeginGroup();
    Doc().DeleteObjects({Doc().chart->notes.front()});
    Doc().CommitUndoGroup();

    answers = {DialogResult::Cancel};
    app->MainFrame()->close();
    Pump(5);
    ASSERT_NE(app->MainFrame(), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, u"sample.tvxc への変更を保存しますか?");
    EXPECT_EQ(boxes[0].content, u"");
    EXPECT_EQ(boxes[0].buttons,
              (std::vector<std::u16string>{u"上書き保存(&S)", u"保存しない(&N)", u"キャンセル"}));
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::None);
    // The settings were stored before the question, and stay stored.
    EXPECT_NE(ProfileText(configFolder() / "Tovalund2_ja_JP.ini").find("ConfVersion=1"), std::string::npos);

    answers = {DialogResult::No};
    // Answering No quits without saving, so the chart file keeps its original bytes.
    ASSERT_TRUE(CloseAndRun());
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(TempDir::Read(chart), original);
}

TEST_F(AppFixture, AnsweringYesSavesBeforeQuitting) {
    const auto chart = CopySample();
    const std::string original = TempDir::Read(chart);
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    Doc().undoBuffer->BeginGroup();
    Doc().DeleteObjects({Doc().chart->notes.front()});
    Doc().CommitUndoGroup();
    const std::string edited = WithoutIds(DumpChart(*Doc().chart));
    answers = {DialogResult::Yes};
    ASSERT_TRUE(CloseAndRun());
    EXPECT_NE(TempDir::Read(chart), original);
    CTovalundDoc reread;
    ASSERT_TRUE(reread.OpenDocumentFile(chart));
    EXPECT_EQ(WithoutIds(DumpChart(*reread.chart)), edited); // the reader numbers the chart anew
}

// ---- Command line ----

struct BadChartCase {
    const char* name;
    const char* file;
    const char* bytes; // nullptr: the file does not exist; "/": a folder
    // Only this prefix of the box content is compared, so any text after the expected message is
    // allowed.
    std::u16string message;
};

// Each file that cannot be read gives exactly one box and leaves an untitled new chart with a
// single BPM event, with the renderer still bound to the document. The .sus import is chosen by
// extension without regard to case, but a name that ends in .tvxc opens as a native chart even
// with .sus before it.
TEST_F(AppFixture, AChartThatCannotBeReadGivesAMessageAndAnEmptyChart) {
    const BadChartCase cases[] = {
        {"missing native chart", "gone.tvxc", nullptr, u"ドキュメントを開けませんでした。"},
        {"garbage native chart", "garbage.tvxc", "\x01\x02 this is not a chart",
         u"予期しないファイル形式です。"},
        {"missing sus", "gone.sus", nullptr, u"読み込みに失敗しました。"},
        {"folder named rvc", "folder.rvc", "/", u"読み込みに失敗しました。"},
        {"missing upper-case SUS is imported", "GONE.SUS", nullptr, u"読み込みに失敗しました。"},
        {"sus.tvxc is a native chart", "gone.sus.tvxc", nullptr, u"ドキュメントを開けませんでした。"},
    };
    for (const BadChartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes from the previous case are cleared so that each case counts its own message.
        boxes.clear();
        const auto path = dir / c.file;
        if (c.bytes != nullptr && std::string_view(c.bytes) == "/") {
            std::filesystem::create_directories(path);
        } else if (c.bytes != nullptr) {
            // Writes the bytes up to the terminating zero, so the leading control bytes go in
            // unchanged.
            dir.Write(c.file, std::string(c.bytes, c.bytes + std::char_traits<char>::length(c.bytes)));
        }
        ASSERT_TRUE(Start({Utf8ToWide(path.string())}));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].content.substr(0, c.message.size()), c.message);
        EXPECT_TRUE(Doc().GetPathName().empty());
        EXPECT_EQ(Doc().chart->header.title, u"無題");
        EXPECT_EQ(Doc().chart->bpmEvents.size(), 1u); // a proper new chart
        EXPECT_EQ(Frame().windowTitle(), QStringLiteral("無題 - Tovalund 1.8.0"));
        EXPECT_EQ(View().GetRenderer().GetDocument(), &Doc());
        Quit();
    }
}

// A successful import shows an information box, leaves the document without a path, and takes its
// scroll range from the imported chart.
TEST_F(AppFixture, ASusChartOnTheCommandLineIsImported) {
    const std::filesystem::path sus = TestDataPath("sus-realworld/ched32_sirius_notation_til.sus");
    TOV_NEED_TESTDATA(sus);
    const auto score = dir / "SCORE.SUS"; // the extension is compared without regard to case
    std::filesystem::copy_file(sus, score);
    ASSERT_TRUE(Start({Utf8ToWide(score.string())}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().content, u"インポートに成功しました。");
    EXPECT_EQ(boxes.back().icon, MessageBoxIcon::Information);
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_FALSE(Doc().chart->notes.empty());
    EXPECT_EQ(S().scrollExtent, Doc().chart->lastTick);
    EXPECT_GT(S().scrollExtent, 0);
    EXPECT_EQ(View().GetRenderer().GetDocument(), &Doc());
    // Saving an imported chart asks for a file name.
    fileAnswer = dir / "imported";
    Pump();
    Frame().Action(CommandId::FileSave)->trigger();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].first, FileDialogKind::SaveChart);
    EXPECT_EQ(Doc().GetPathName(), dir / "imported.tvxc");
    EXPECT_TRUE(std::filesystem::exists(dir / "imported.tvxc"));
    Quit();
}

// The simulator's chart text, made from the bundled sample by the document's export: needs no shared
// file.
TEST_F(AppFixture, AnRvcChartOnTheCommandLineIsImported) {
    // The rvc text is exported from the sample so that the import can be checked against its
    // source by song id and note count.
    CTovalundDoc source;
    ASSERT_TRUE(source.OpenDocumentFile(CopySample()));
    std::string text;
    ASSERT_TRUE(source.ExportRvcText(text));
    const auto rvc = dir.Write("CHART.Rvc", text);
    ASSERT_TRUE(Start({Utf8ToWide(rvc.string())}));
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().content, u"インポートに成功しました。");
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_EQ(Doc().chart->header.songId, source.chart->header.songId);
    EXPECT_EQ(Doc().chart->notes.size(), source.chart->notes.size());
    EXPECT_FALSE(Doc().chart->notes.empty());
    EXPECT_EQ(View().GetRenderer().GetDocument(), &Doc());
    Quit();
}

// Each failed import shows one box, and the open chart keeps its path and its notes.
TEST_F(AppFixture, AFailedImportKeepsTheOpenChart) {
    const auto chart = CopySample();
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    const size_t notes = Doc().chart->notes.size();
    EXPECT_FALSE(app->ImportChartFile(dir / "missing.rvc"));
    EXPECT_FALSE(app->ImportChartFile(dir.Write("chart.txt", "not a chart")));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].content, u"読み込みに失敗しました。");
    EXPECT_EQ(boxes[1].content, u"予期しないファイル形式です。");
    EXPECT_EQ(Doc().GetPathName(), chart);
    EXPECT_EQ(Doc().chart->notes.size(), notes);
    Quit();
}

// A window position is taken only when both left and top are given. The flag names match without
// regard to case and may start with - or /.
TEST_F(AppFixture, BothPositionFlagsPlaceTheWindow) {
    ASSERT_TRUE(Start({u"-WINDOWPOSLEFT=-50", u"/windowPosTop=20"}));
    EXPECT_EQ(Frame().pos(), QPoint(-50, 20));
    EXPECT_TRUE(app->CommandLine().HasWindowPosition());
    Quit();

    // Left alone is not enough: the window goes elsewhere, and the flag is not taken as a chart to
    // open.
    ASSERT_TRUE(Start({u"/windowPosLeft=100"}));
    EXPECT_NE(Frame().pos().x(), 100);
    EXPECT_FALSE(app->CommandLine().HasWindowPosition());
    EXPECT_TRUE(Doc().GetPathName().empty());
    Quit();
}

// A plain file where the config folder must go makes Start fail before any window or box appears.
TEST_F(AppFixture, AConfigurationFolderThatCannotBeMadeEndsStartUp) {
    std::filesystem::remove_all(configBase);
    dir.Write("config", "a file where the folder should be");
    EXPECT_FALSE(Start());
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_TRUE(boxes.empty());
    app.reset();
}

// ---- Language ----

// Every menu of the menu bar has a title of its own, in both languages.
TEST_F(AppFixture, TheMenuBarsTitlesAreDistinctInBothLanguages) {
    // The conf for each language is written before start; every top-level menu title must be
    // non-empty and appear only once.
    InstallEnglishModule();
    for (const char* conf : {"[app]\nlang=ja_JP\n", "[app]\nlang=en_US\n"}) {
        SCOPED_TRACE(conf);
        std::ofstream(configFolder() / "conf") << conf;
        ASSERT_TRUE(Start());
        std::set<QString> titles;
        const QList<QAction*> menus = Frame().menuBar()->actions();
        ASSERT_GE(menus.size(), 10);
        for (const QAction* menu : menus) {
            EXPECT_FALSE(menu->text().isEmpty());
            EXPECT_TRUE(titles.insert(menu->text()).second) << menu->text().toStdString() << " twice";
        }
        Quit();
    }
}

TEST_F(AppFixture, TheLanguageComesFromConfAndAModuleWhenThereIsOne) {
    struct Case {
        const char* conf;
        bool module;
        const char16_t* code;
        const char16_t* untitled;
        const char* profile;
    };
    // Section and key names in conf match without regard to case, and the value may be quoted and
    // spaced, but the code must match exactly. EN_US, an unknown code, an empty code and a missing
    // conf all give ja_JP. With en_US and no module the code is still en_US while the texts stay
    // Japanese.
    const Case cases[] = {
        {"[app]\nlang=en_US\n", true, u"en_US", u"Untitled", "Tovalund2_en_US.ini"},
        {"[APP]\n LANG = \"en_US\" \n", true, u"en_US", u"Untitled", "Tovalund2_en_US.ini"},
        {"[app]\nlang=en_US\n", false, u"en_US", u"無題", "Tovalund2_en_US.ini"},
        {"[app]\nlang=EN_US\n", true, u"ja_JP", u"無題", "Tovalund2_ja_JP.ini"},
        {"[app]\nlang=de_DE\n", true, u"ja_JP", u"無題", "Tovalund2_ja_JP.ini"},
        {"[app]\nlang=\n", true, u"ja_JP", u"無題", "Tovalund2_ja_JP.ini"},
        {nullptr, true, u"ja_JP", u"無題", "Tovalund2_ja_JP.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf != nullptr ? c.conf : "no conf");
        // Each case starts from fresh i18n and config folders, so no earlier case's module, conf
        // or profile carries over.
        std::filesystem::remove_all(programFolder / "i18n");
        std::filesystem::create_directories(programFolder / "i18n");
        if (c.module) {
            InstallEnglishModule();
        }
        std::filesystem::remove_all(configFolder());
        std::filesystem::create_directories(configFolder());
        if (c.conf != nullptr) {
            std::ofstream(configFolder() / "conf") << c.conf;
        }
        ASSERT_TRUE(Start());
        EXPECT_EQ(app->LanguageCode(), c.code);
        EXPECT_EQ(Doc().chart->header.title, c.untitled);
        const bool english = std::u16string(c.untitled) == u"Untitled";
        EXPECT_EQ(Frame().Action(CommandId::FileNew)->text(),
                  english ? QStringLiteral("&New") : QStringLiteral("新規作成(&N)"));
        Quit();
        // The profile written at exit is named after the language code in use.
        EXPECT_TRUE(std::filesystem::exists(configFolder() / c.profile));
        // "conf" is only read at start-up, never written.
        EXPECT_EQ(std::filesystem::exists(configFolder() / "conf"), c.conf != nullptr);
    }
}

// Choosing a language writes conf at once and reports in the chosen language, but the running
// menus keep their texts until the next start.
TEST_F(AppFixture, ChoosingALanguageWritesConfAndTakesEffectAtTheNextStart) {
    InstallEnglishModule();
    ASSERT_TRUE(Start());
    Frame().LanguageMenu()->actions().at(1)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, u"Changed the display language to English (US).");
    EXPECT_EQ(boxes[0].content, u"Restart this app for the changes to take effect.");
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Information);
    EXPECT_EQ(app->LanguageCode(), u"en_US");
    EXPECT_EQ(tov::ReadIniString(configFolder() / "conf", "app", "lang", ""), "en_US");
    // The running program keeps its texts.
    EXPECT_EQ(Frame().Action(CommandId::FileNew)->text(), QStringLiteral("新規作成(&N)"));
    // The menu marks the new choice when it opens again.
    QMenu* languages = Frame().LanguageMenu();
    // Emitting aboutToShow makes the menu refresh its check marks as it does when it opens.
    emit languages->aboutToShow();
    EXPECT_FALSE(languages->actions().at(0)->isChecked());
    EXPECT_TRUE(languages->actions().at(1)->isChecked());
    EXPECT_EQ(languages->actions().at(1)->text(), QStringLiteral("English (US)"));
    Quit();

    ASSERT_TRUE(Start());
    EXPECT_EQ(app->LanguageCode(), u"en_US");
    EXPECT_EQ(Frame().Action(CommandId::FileNew)->text(), QStringLiteral("&New"));
    boxes.clear();
    Frame().LanguageMenu()->actions().at(0)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].instruction, u"表示言語を日本語に変更しました。");
    EXPECT_EQ(tov::ReadIniString(configFolder() / "conf", "app", "lang", ""), "ja_JP");
    Quit();
}

// ---- Settings ----

TEST_F(AppFixture, SettingsAndLayoutSurviveARestart) {
    // Panes start hidden and tool bars movable, and the rate defaults to 100.
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetAppState().PlaybackRate, 100);
    EXPECT_EQ(GetAppState().StoredSettings.ConfVersion, 0);
    EXPECT_EQ(Frame().SnapCombo()->currentText(), QStringLiteral("8 分"));
    EXPECT_EQ(Frame().TimelineCombo()->currentText(), QStringLiteral("TIL 0"));
    EXPECT_TRUE(Frame().Pane(PaneId::Proofread)->isHidden()); // panes start hidden
    EXPECT_TRUE(Frame().Toolbar(ToolbarId::Edit)->isMovable());

    // Pump lets the slider's change reach the state before the quit saves it.
    Frame().RateSlider()->setValue(75);
    Pump();
    Frame().Action(CommandId::LockToolbars)->trigger();
    EXPECT_FALSE(Frame().Toolbar(ToolbarId::Edit)->isMovable());
    Frame().Pane(PaneId::Proofread)->show();
    // SnapTick is not in the profile, so after the restart it is 240 again and the snap combo
    // shows its starting entry.
    GetAppState().SnapTick = 120; // not stored
    GetAppState().StoredSettings.GhostNote = true;
    Quit();

    ASSERT_TRUE(Start());
    EXPECT_EQ(GetAppState().PlaybackRate, 75);
    EXPECT_EQ(Frame().RateSlider()->value(), 75);
    EXPECT_TRUE(GetAppState().LockToolbars);
    EXPECT_FALSE(Frame().Toolbar(ToolbarId::Edit)->isMovable());
    EXPECT_EQ(GetAppState().StoredSettings.ConfVersion, 1);
    EXPECT_TRUE(GetAppState().StoredSettings.GhostNote);
    EXPECT_FALSE(Frame().Pane(PaneId::Proofread)->isHidden()); // the saved layout came back
    EXPECT_EQ(GetAppState().SnapTick, 240);
    EXPECT_EQ(Frame().SnapCombo()->currentText(), QStringLiteral("8 分"));
    Quit();
}

TEST_F(AppFixture, BrokenProfileValuesAreClampedAtStartUp) {
    // Every value written here is out of range before start. MRUFiles 999 becomes 16, which also
    // sizes the recent-file list; PlaybackRate 0 becomes 50 and the slider follows it;
    // ConvertNextChart 7 falls back to 0.
    std::ofstream(configFolder() / "Tovalund2_ja_JP.ini") << "[Settings]\nPlaybackRate=0\nMRUFiles=999\n"
                                                             "PlayVolumeBGM=-4\nConvertNextChart=7\n";
    ASSERT_TRUE(Start());
    EXPECT_EQ(GetAppState().PlaybackRate, 50);
    EXPECT_EQ(Frame().RateSlider()->value(), 50);
    EXPECT_EQ(GetAppState().AppliedSettings.MRUFiles, 16);
    EXPECT_EQ(app->RecentFiles().Capacity(), 16u);
    EXPECT_EQ(GetAppState().StoredSettings.PlayVolumeBGM, 0);
    EXPECT_EQ(GetAppState().StoredSettings.ConvertNextChart, 0);
    Quit();
}

TEST_F(AppFixture, RecentFilesAreKeptAndOpenedFromTheMenu) {
    const auto first = CopySample("first.tvxc");
    const auto second = CopySample("second.tvxc");
    ASSERT_TRUE(Start({Utf8ToWide(first.string())}));
    ASSERT_TRUE(app->OpenDocumentFile(second));
    // The most recent file comes first: after second is opened it is entry 0, so first is the
    // menu's second entry, labelled &2.
    ASSERT_EQ(app->RecentFiles().Files().size(), 2u);
    EXPECT_EQ(app->RecentFiles().Files()[0], second);
    Quit();

    ASSERT_TRUE(Start());
    ASSERT_EQ(app->RecentFiles().Files().size(), 2u);
    Pump();
    QAction* entry = Frame().Action(CommandId::FileMruFirst + 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&2 first.tvxc"));
    entry->trigger();
    EXPECT_EQ(Doc().GetPathName(), first);
    EXPECT_EQ(app->RecentFiles().Files()[0], first);

    // A file that is gone leaves the list when chosen.
    std::filesystem::remove(second);
    Pump();
    Frame().Action(CommandId::FileMruFirst + 1)->trigger();
    EXPECT_EQ(Doc().GetPathName(), first);
    EXPECT_EQ(app->RecentFiles().Files().size(), 1u);
    Quit();
}

// ---- Message boxes through the application ----

TEST_F(AppFixture, DontShowAgainAnswersAreRememberedInTheProfile) {
    ASSERT_TRUE(Start());
    const std::u16string key = u"{2C5E29DA-E20F-4E21-AC44-61FC29AEFB6A}";
    // With these flags and an empty key the call returns -1 and shows no box.
    EXPECT_EQ(app->ShowMessageBox(u"content", u"instruction", 0, 0, true, 99, u""), -1);
    EXPECT_TRUE(boxes.empty());

    onBox = [](CTovalundMessageBox& box) { box.checked = false; };
    EXPECT_EQ(app->ShowMessageBox(u"content", u"instruction", 0x40, 0, true, 99, key), DialogResult::Ok);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].checkBoxText, u"今後このダイアログ ボックスを表示しない");
    // Once the box is answered with its check box ticked, later calls with this key show nothing
    // and return the given default 99, and the profile records 1 under the key.
    onBox = [](CTovalundMessageBox& box) { box.checked = true; };
    EXPECT_EQ(app->ShowMessageBox(u"content", u"instruction", 0x40, 0, true, 99, key), DialogResult::Ok);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(app->ShowMessageBox(u"content", u"instruction", 0x40, 0, true, 99, key), 99);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(app->Settings().ReadInt(u"DontShowMeThisDialogAgain", key), 1);

    // A box without the offer is shown whatever the profile holds.
    app->DoMessageBox(u"A\r\nB\nC", 0x80000040);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].instruction, u"A");
    EXPECT_EQ(boxes[2].content, u"B\nC");
    EXPECT_EQ(boxes[2].buttons, (std::vector<std::u16string>{u"OK"}));
    EXPECT_EQ(boxes[2].icon, MessageBoxIcon::Information);
    Quit();
}

// Cancelling the save question during an import ends the import quietly. No failure box follows,
// and the edited chart keeps its path, its modified mark and its contents.
TEST_F(AppFixture, CancellingTheSaveQuestionOfAnImportShowsNothingElse) {
    const auto chart = CopySample();
    const auto score = dir.Write("score.sus", "#00002: 4\n");
    ASSERT_TRUE(Start({Utf8ToWide(chart.string())}));
    Doc().undoBuffer->BeginGroup();
    Doc().DeleteObjects({Doc().chart->notes.front()});
    Doc().CommitUndoGroup();
    const std::string edited = DumpChart(*Doc().chart);

    answers = {DialogResult::Cancel};
    EXPECT_FALSE(app->ImportChartFile(score));
    ASSERT_EQ(boxes.size(), 1u); // the question only, no "作成に失敗しました。"
    EXPECT_EQ(boxes[0].instruction, u"sample.tvxc への変更を保存しますか?");
    EXPECT_EQ(Doc().GetPathName(), chart);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(DumpChart(*Doc().chart), edited);
    answers = {DialogResult::No};
    Quit();
}

TEST_F(AppFixture, CursorsComeFromTheSystemOrTheProgramAndUnknownIdsGiveNone) {
    ASSERT_TRUE(Start());
    // Known ids map to system cursor shapes, or to a program cursor with a pixmap; an unknown id
    // gives no cursor, on a repeated call too.
    EXPECT_EQ(app->GetCachedCursor(32512)->shape(), Qt::ArrowCursor);
    EXPECT_EQ(app->GetCachedCursor(32645)->shape(), Qt::SizeVerCursor);
    EXPECT_EQ(app->GetCachedCursor(32648)->shape(), Qt::ForbiddenCursor);
    EXPECT_EQ(app->GetCachedCursor(533)->shape(), Qt::CrossCursor);
    const auto eraser = app->GetCachedCursor(532);
    ASSERT_TRUE(eraser.has_value());
    EXPECT_EQ(eraser->shape(), Qt::BitmapCursor);
    EXPECT_FALSE(eraser->pixmap().isNull());
    EXPECT_FALSE(app->GetCachedCursor(12345).has_value());
    EXPECT_FALSE(app->GetCachedCursor(12345).has_value());
    Quit();
}

// ---- The message loop and its queue ----

TEST_F(AppFixture, TheLoopTakesOneQueuedRecordPerPassInOrder) {
    // NotifyPlayback queues records, and each PumpMessagePass takes one from the front.
    ASSERT_TRUE(Start());
    Pump();
    auto& queue = app->MessageQueue();
    app->NotifyPlayback(PlaybackNotifyCode::Started, &Doc());
    app->NotifyPlayback(PlaybackNotifyCode::Stopped, &Doc());
    app->NotifyPlayback(PlaybackNotifyCode::Started, &Doc()); // the first one goes
    // Three reports leave two queued, so the passes apply Stopped and then Started.
    ASSERT_EQ(queue.Size(), 2u);
    ASSERT_TRUE(app->PumpMessagePass(false));
    EXPECT_EQ(queue.Size(), 1u);
    EXPECT_FALSE(S().playing); // "stopped" came first
    ASSERT_TRUE(app->PumpMessagePass(false));
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_TRUE(S().playing);

    // A record naming another document reaches no view.
    CTovalundDoc other;
    // A record for another document, or for none, leaves the queue but changes nothing in this
    // view.
    app->NotifyPlayback(PlaybackNotifyCode::Stopped, &other);
    app->PumpMessagePass(false);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_TRUE(S().playing);
    app->NotifyPlayback(PlaybackNotifyCode::Stopped, nullptr);
    app->PumpMessagePass(false);
    EXPECT_TRUE(S().playing);
    Quit();
}

TEST_F(AppFixture, AModalLoopLeavesTheQueueAlone) {
    ASSERT_TRUE(Start());
    size_t waitingDuringBox = 0;
    // The box's own loop processes window-system events many times yet takes no queued record; all
    // three stay queued until the outer passes apply them one at a time.
    onBox = [this, &waitingDuringBox](CTovalundMessageBox&) {
        // What a modal loop does: process the window system's events, many times.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        waitingDuringBox = app->MessageQueue().Size();
    };
    app->NotifyPlayback(PlaybackNotifyCode::Started, &Doc());
    app->NotifyPlayback(PlaybackNotifyCode::Stopped, &Doc());
    app->NotifyPlayback(PlaybackNotifyCode::EndReached, &Doc());
    app->DoMessageBox(u"modal", 0);
    EXPECT_EQ(waitingDuringBox, 3u);
    EXPECT_FALSE(S().playing);
    app->PumpMessagePass(false);
    EXPECT_TRUE(S().playing);
    app->PumpMessagePass(false);
    EXPECT_FALSE(S().playing);
    app->PumpMessagePass(false);
    EXPECT_EQ(app->MessageQueue().Size(), 0u);
    Quit();
}

TEST_F(AppFixture, TheLastPassTakesOneRecordAndNothingIsQueuedAfterTheWindowIsGone) {
    // Closing the frame makes the next pass return false. That pass still takes one record, and
    // once the window is gone new reports are not queued.
    ASSERT_TRUE(Start());
    Pump();
    app->NotifyPlayback(PlaybackNotifyCode::Started, &Doc());
    app->NotifyPlayback(PlaybackNotifyCode::Stopped, &Doc());
    app->MainFrame()->close();
    EXPECT_FALSE(app->PumpMessagePass(false)); // the pass that ends the loop
    EXPECT_EQ(app->MessageQueue().Size(), 1u);
    app->NotifyPlayback(PlaybackNotifyCode::PositionChanged, &Doc());
    // The report after the close is dropped, so the size stays 1.
    EXPECT_EQ(app->MessageQueue().Size(), 1u);
    app->ExitInstance();
}

// Every event the application delivers while it records, with its receiver.
class DeliveredEvents : public QObject {
public:
    // A filter on the application instance sees events bound for every object in its thread;
    // returning false lets each event through unchanged.
    DeliveredEvents() { QCoreApplication::instance()->installEventFilter(this); }
    ~DeliveredEvents() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (recording) {
            seen.emplace_back(receiver, event->type());
        }
        return false;
    }
    // Only events delivered while recording is true are kept, so the set-up before the pass adds
    // nothing.
    bool recording = false;
    std::vector<std::pair<QObject*, QEvent::Type>> seen;
};

// Wakes a loop that nothing else wakes, after a bound, and says whether it had to.
class LoopWatchdog {
public:
    explicit LoopWatchdog(std::chrono::milliseconds bound) {
        // The thread waits up to bound for Stop. On timeout it sets fired_ and posts a User event
        // to target, which ends a blocked event wait.
        thread_ = std::thread([this, bound] {
            std::unique_lock lock(mutex_);
            if (!stopped_.wait_for(lock, bound, [this] { return stop_; })) {
                fired_ = true;
                // postEvent may be called from another thread, and the queue takes ownership of
                // the event.
                QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
            }
        });
    }
    ~LoopWatchdog() { Stop(); }
    // stop_ is set under the mutex before notifying, so the waiting predicate cannot miss it.
    // Joining makes Stop wait for the thread, and a second call finds nothing left to join.
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        stopped_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool Fired() const { return fired_; }
    QObject target; // receives the watchdog's event

private:
    std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    // Atomic because the watchdog thread writes it and the test thread reads it.
    std::atomic<bool> fired_{false};
    std::thread thread_;
};

// The timers still running on the application's objects, each named by its object's chain of classes
// (a combo box of the tool bars adjusts its popup's size 20 ms after its items change, for example).
std::vector<std::string> RunningTimers() {
    // Collects the application object, every widget and all their descendants; the set keeps an
    // object from being counted twice.
    QAbstractEventDispatcher* dispatcher = QCoreApplication::instance()->eventDispatcher();
    std::set<QObject*> objects{QCoreApplication::instance()};
    for (QWidget* widget : QApplication::allWidgets()) {
        objects.insert(widget);
        for (QObject* child : widget->findChildren<QObject*>()) {
            objects.insert(child);
        }
    }
    std::vector<std::string> running;
    for (QObject* object : objects) {
        if (dispatcher->registeredTimers(object).isEmpty()) {
            continue;
        }
        std::string name;
        // The name runs from the object's class outward through its parents, joined by " in ".
        for (const QObject* o = object; o != nullptr; o = o->parent()) {
            name += (name.empty() ? "" : " in ") + std::string(o->metaObject()->className());
        }
        running.push_back(name);
    }
    return running;
}

// Another thread reports while the loop waits for events: the record is taken in the pass that the
// report's wake ends. Nothing else may end that wait: only the wake is delivered, and when the wake is
// missing the watchdog ends the wait after a few seconds and the test fails. The wait starts once the
// timers that start-up (or anything before this test) left running have run out, however fast the
// start-up was.
TEST_F(AppFixture, APostedNotificationWakesABlockedLoop) {
    ASSERT_TRUE(Start());
    Pump();
    std::vector<std::string> timers;
    // PumpUntil keeps running events until no timer is left on any object; if one stays, its name
    // is reported.
    ASSERT_TRUE(PumpUntil([&timers] {
        timers = RunningTimers();
        return timers.empty();
    })) << "a timer keeps running: "
        << timers.front();
    // Drains every pending event without waiting, so the pass below starts with nothing to
    // process.
    while (QCoreApplication::instance()->eventDispatcher()->processEvents(QEventLoop::AllEvents)) {
    }
    ASSERT_EQ(app->MessageQueue().Size(), 0u);
    ASSERT_FALSE(S().playing);

    DeliveredEvents events;
    // Five seconds bounds the wait in case no wake arrives.
    LoopWatchdog watchdog(std::chrono::seconds(5));
    // The producer waits 50 ms before reporting, giving the pass time to block first.
    std::thread producer([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        app->NotifyPlayback(PlaybackNotifyCode::Started, &Doc());
    });
    events.recording = true;
    app->PumpMessagePass(true); // one pass, waiting for events
    events.recording = false;
    producer.join();
    // Stopped before Fired is read, so the flag can no longer change.
    watchdog.Stop();

    EXPECT_FALSE(watchdog.Fired()) << "nothing woke the loop: the report posted no wake";
    EXPECT_TRUE(S().playing) << "the pass did not take the record";
    size_t wakes = 0;
    // A wake is a User-or-later event sent to the application object. The watchdog's own event
    // goes to its target and is ignored here; any other event fails the test.
    for (const auto& [receiver, type] : events.seen) {
        if (receiver == app.get() && type >= QEvent::User) {
            ++wakes;
        } else if (receiver != &watchdog.target) {
            ADD_FAILURE() << "another event was delivered in the pass: type " << type;
        }
    }
    EXPECT_EQ(wakes, 1u);
    Quit();
}

} // namespace
