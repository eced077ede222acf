// The settings sheet in the running application, opened by its command: what the pages write into the
// stored settings, what the running program takes at once and what only the next start takes, and the
// volumes handed to the playback engine.

#include "app/sheets/CDialogSettings.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

namespace {

class SettingsSheetTest : public AppFixture {
protected:
    bool StartCounting() {
        if (!Start()) {
            return false;
        }
        app->updateVolumes = [this] {
            ++volumeUpdates;
            volumesSeen = {Stored().PlayVolumeBGM, Stored().PlayVolumeNote, Stored().PlayVolumeMet};
        };
        Pump();
        return true;
    }

    void RunSheet(std::function<void(CDialogSettings&)> step) {
        ModalWatchdog watchdog;
        bool ran = false;
        WhenModal<CDialogSettings>([&](CDialogSettings& sheet) {
            ran = true;
            step(sheet);
        });
        app->OnCommand(CommandId::Settings);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    static void OpenPage(CDialogSettings& sheet, int index) {
        QTabBar* tabs = sheet.Tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        ASSERT_EQ(sheet.GetActiveIndex(), index);
    }

    static void TypeRecentFileCount(CDialogSettings& sheet, const QString& text) {
        QLineEdit* line = sheet.GeneralPage()->RecentFileCount()->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        TypeText(line, text);
    }

    AppSettings& Stored() { return app->State().StoredSettings; }
    AppSettings& Applied() { return app->State().AppliedSettings; }

    int volumeUpdates = 0;
    std::array<int32_t, 3> volumesSeen{};
};

TEST_F(SettingsSheetTest, OkStoresWhatTheUserChangedAndHandsTheVolumesToTheEngine) {
    ASSERT_TRUE(StartCounting());
    ASSERT_TRUE(Frame().Action(CommandId::Settings)->isEnabled());
    const AppSettings before = Stored();
    ASSERT_EQ(Applied(), before);
    ASSERT_FALSE(before.GhostNote);
    ASSERT_TRUE(before.EnableAntialias);

    RunSheet([&](CDialogSettings& sheet) {
        CDialogSettings_General& general = *sheet.GeneralPage();
        EXPECT_EQ(general.RecentFileCount()->text(), QStringLiteral("10"));
        TypeRecentFileCount(sheet, QStringLiteral("40"));
        QTest::mouseClick(general.GhostNote(), Qt::LeftButton);
        QTest::mouseClick(general.EnableAntialias(), Qt::LeftButton);
        QTest::mouseClick(general.PrettyRvc(), Qt::LeftButton);
        QTest::keyClick(general.ConvertNextChart(), Qt::Key_End);
        TypeText(general.DefaultNotesDesigner(), QStringLiteral("譜面太郎"));

        OpenPage(sheet, 1);
        CDialogSettings_Play& play = *sheet.PlayPage();
        EXPECT_EQ(play.VolumeLabel(0)->text(), QStringLiteral("10"));
        QTest::keyClick(play.MusicVolume(), Qt::Key_Home);
        QTest::keyClick(play.NoteVolume(), Qt::Key_Left);
        QTest::keyClick(play.NoteVolume(), Qt::Key_Left);
        EXPECT_EQ(play.VolumeLabel(0)->text(), QStringLiteral("0"));
        EXPECT_EQ(play.VolumeLabel(1)->text(), QStringLiteral("8"));
        QTest::mouseClick(play.HighResTimer(), Qt::LeftButton);
        // Nothing is stored before OK.
        EXPECT_EQ(Stored(), before);
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });

    AppSettings expected = before;
    expected.MRUFiles = 16;
    expected.GhostNote = true;
    expected.EnableAntialias = false;
    expected.PrettyRvc = true;
    expected.ConvertNextChart = 2;
    expected.DefaultNotesDesigner = u"譜面太郎";
    expected.PlayVolumeBGM = 0;
    expected.PlayVolumeNote = 8;
    expected.PlayHighResTimer = true;
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(volumeUpdates, 1);
    EXPECT_EQ(volumesSeen, (std::array<int32_t, 3>{0, 8, 10}));

    // What acts only after a restart stays as the program started: the applied copy (which the views
    // take their antialiasing from) and the recent-file list's length.
    EXPECT_EQ(Applied(), before);
    EXPECT_EQ(app->RecentFiles().Capacity(), 10u);
    // A new chart takes the default designer at once.
    ASSERT_TRUE(app->OnFileNew());
    EXPECT_EQ(Doc().chart->header.designer, u"譜面太郎");

    // The next start takes them.
    Quit();
    ASSERT_TRUE(StartCounting());
    EXPECT_EQ(Applied(), Stored());
    EXPECT_EQ(Stored().MRUFiles, 16);
    EXPECT_FALSE(Applied().EnableAntialias);
    EXPECT_TRUE(Applied().PlayHighResTimer);
    EXPECT_EQ(app->RecentFiles().Capacity(), 16u);
}

TEST_F(SettingsSheetTest, CancelEscAndTheCloseBoxChangeNothing) {
    ASSERT_TRUE(StartCounting());
    const AppSettings before = Stored();
    for (Dismissal way : {Dismissal::CancelButton, Dismissal::Escape, Dismissal::CloseBox}) {
        SCOPED_TRACE(DismissalName(way));
        RunSheet([&](CDialogSettings& sheet) {
            TypeRecentFileCount(sheet, QStringLiteral("3"));
            QTest::mouseClick(sheet.GeneralPage()->GhostNote(), Qt::LeftButton);
            OpenPage(sheet, 1);
            QTest::keyClick(sheet.PlayPage()->MetronomeVolume(), Qt::Key_Home);
            Dismiss(sheet, sheet.CancelButton(), way);
        });
        EXPECT_EQ(Stored(), before);
        EXPECT_EQ(volumeUpdates, 0);
    }
}

// A page the user never opened writes nothing, the volumes are handed over all the same; the recent-file
// count is brought into range; a stored choice outside the list shows none and OK stores none.
TEST_F(SettingsSheetTest, AnUnopenedPageWritesNothing) {
    ASSERT_TRUE(StartCounting());
    Stored().PlayVolumeBGM = 3;
    Stored().PlayHighPerformance = false;
    Stored().ConvertNextChart = 7;
    const struct {
        const char* typed;
        int32_t stored;
    } counts[] = {{"0", 1}, {"", 1}, {"7", 7}, {"16", 16}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.typed);
        const int updatesBefore = volumeUpdates;
        RunSheet([&](CDialogSettings& sheet) {
            EXPECT_FALSE(sheet.PlayPage()->Initialised());
            EXPECT_EQ(sheet.GeneralPage()->ConvertNextChart()->currentIndex(), -1);
            TypeRecentFileCount(sheet, QString::fromLatin1(c.typed));
            QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
            EXPECT_FALSE(sheet.PlayPage()->Initialised());
        });
        EXPECT_EQ(Stored().MRUFiles, c.stored);
        EXPECT_EQ(Stored().ConvertNextChart, -1);
        Stored().ConvertNextChart = 7;
        EXPECT_EQ(Stored().PlayVolumeBGM, 3);
        EXPECT_FALSE(Stored().PlayHighPerformance);
        EXPECT_EQ(volumeUpdates, updatesBefore + 1);
        EXPECT_EQ(volumesSeen[0], 3);
    }
}

// The arrows of the recent-file count step within 1..16, from whatever was typed.
TEST_F(SettingsSheetTest, TheRecentFileArrowsStayInRange) {
    ASSERT_TRUE(StartCounting());
    RunSheet([&](CDialogSettings& sheet) {
        QSpinBox* count = sheet.GeneralPage()->RecentFileCount();
        TypeRecentFileCount(sheet, QStringLiteral("40"));
        QTest::keyClick(count, Qt::Key_Up);
        EXPECT_EQ(count->text(), QStringLiteral("16"));
        TypeRecentFileCount(sheet, QStringLiteral("1"));
        QTest::keyClick(count, Qt::Key_Down);
        EXPECT_EQ(count->text(), QStringLiteral("1"));
        QTest::keyClick(count, Qt::Key_Up);
        EXPECT_EQ(count->text(), QStringLiteral("2"));
        // Only digits can be typed.
        TypeText(count->findChild<QLineEdit*>(), QStringLiteral("-x"));
        EXPECT_EQ(count->text(), QStringLiteral("2"));
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(Stored().MRUFiles, 2);
}

// The sheet opens with the focus on the first control of its first page, its value ready to be typed
// over; Enter there is OK.
TEST_F(SettingsSheetTest, TheKeysGoToThePagesFirstControlAndEnterIsOk) {
    ASSERT_TRUE(StartCounting());
    RunSheet([&](CDialogSettings& sheet) {
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet, 5000));
        QSpinBox* count = sheet.GeneralPage()->RecentFileCount();
        ASSERT_EQ(sheet.focusWidget(), count) << "the focus is not on the page's first control";
        TypeText(sheet.focusWidget(), QStringLiteral("12"));
        QTest::keyClick(sheet.focusWidget(), Qt::Key_Return);
        if (sheet.isVisible()) {
            ADD_FAILURE() << "Enter did not end the sheet";
            sheet.reject();
        }
    });
    EXPECT_EQ(Stored().MRUFiles, 12);
}

} // namespace
