// Every dialog and sheet, opened by its command in the running application in both interface languages,
// as the user first sees it: the caption shows the whole title, the buttons of the row that holds the
// default button stand apart, by the one spacing of button rows wherever a layout makes the row, and in
// English no label, button or check box reads Japanese (its text comes from the language module).

#include "app/CDialogTovalundToolbarSliderButtonAdjust.h"
#include "app/ToolbarControls.h"
#include "app/courses/CDialogCourseModifiersConfig.h"
#include "app/courses/CDialogCourseTrackSelectRandomCharts.h"
#include "app/courses/CDialogCourseTrackSelectRandomLevel.h"
#include "app/courses/CDialogCreateCourse.h"
#include "app/dialogs/CDialogAirCrushInterval.h"
#include "app/dialogs/CDialogCustomSnapTick.h"
#include "app/dialogs/CDialogEditBookmarks.h"
#include "app/dialogs/CDialogInsertBeatEvent.h"
#include "app/dialogs/CDialogInsertBookmark.h"
#include "app/dialogs/CDialogInsertCurvedTimelineSpeedEvent.h"
#include "app/dialogs/CValueEventDialog.h"
#include "app/dialogs/DialogButtonRow.h"
#include "app/image/CDialogConvertToImage.h"
#include "app/plugins/CDialogManagePlugins.h"
#include "app/proofread/CDialogProofread.h"
#include "app/scripts/CDialogInsertScriptSlide.h"
#include "app/scripts/CTovalundScriptControlPanelWnd.h"
#include "app/sheets/CDialogAbout.h"
#include "app/sheets/CDialogChartProperty.h"
#include "app/sheets/CDialogSettings.h"
#include "app/sync/CDialogRivelkaSync.h"
#include "editor/AppState.h"
#include "sync/RivelkaGameOptions.h"
#include "sync/RivelkaSyncDialogController.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <fstream>
#include <set>

namespace {

// What one dialog showed when it opened.
struct SeenDialog {
    QString title;
    QString shownTitle;          // as the caption draws it
    std::vector<int> buttonGaps; // between neighbours in the default button's row, left to right
    bool laidOut = false;        // its controls are placed by a layout
    int spacing = 0;             // the one spacing of button rows
    QStringList texts;           // of its labels, buttons and check boxes
};

bool HoldsJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) ||
               (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
    });
}

SeenDialog Inspect(CTovalundDialog& dialog) {
    SeenDialog seen;
    seen.title = dialog.windowTitle();
    const FrameLayout layout = dialog.Frame()->Core().ComputeLayout();
    const QFontMetrics metrics(dialog.font(), dialog.Frame()->Caption());
    seen.shownTitle = metrics.elidedText(seen.title, Qt::ElideRight, std::max(0, layout.title.Width()));
    seen.laidOut = dialog.layout() != nullptr;
    seen.spacing = DialogButtonSpacing(dialog);
    std::vector<QRect> row;
    QPushButton* defaultButton = nullptr;
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    for (QPushButton* button : buttons) {
        if (button->isVisibleTo(&dialog) && button->window() == &dialog && button->isDefault()) {
            defaultButton = button;
        }
    }
    if (defaultButton != nullptr) {
        const int middle = defaultButton->mapTo(&dialog, defaultButton->rect().center()).y();
        for (QPushButton* button : buttons) {
            const QRect r(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            if (button->isVisibleTo(&dialog) && button->window() == &dialog &&
                std::abs(r.center().y() - middle) <= 2) {
                row.push_back(r);
            }
        }
    }
    // The labels of a slide script's variables are the script's own words, not the program's.
    const auto ofScript = [](const QWidget* widget) {
        for (; widget != nullptr; widget = widget->parentWidget()) {
            if (dynamic_cast<const CTovalundScriptControlPanelWnd*>(widget) != nullptr) {
                return true;
            }
        }
        return false;
    };
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!ofScript(label)) {
            seen.texts.push_back(label->text());
        }
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (!ofScript(button)) {
            seen.texts.push_back(button->text());
        }
    }
    std::sort(row.begin(), row.end(), [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    for (size_t i = 1; i < row.size(); ++i) {
        seen.buttonGaps.push_back(row[i].left() - row[i - 1].right() - 1);
    }
    return seen;
}

class DialogLayoutTest : public AppFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        InstallEnglishModule();
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << GetParam() << "\n";
        std::filesystem::create_directories(programFolder / "scripts" / "slide");
        for (const char* script : {"curve.lua", "stairs.lua", "zigzag.lua"}) {
            std::filesystem::copy_file(SourcePath((std::string("slide-scripts/") + script).c_str()),
                                       programFolder / "scripts" / "slide" / script);
        }
        ASSERT_TRUE(Start({Utf8ToWide(CopySample().string())}));
        ASSERT_EQ(app->LanguageCode(), Utf8ToWide(GetParam()));
        Pump(2);
    }
    void TearDown() override {
        if (app) {
            Doc().SetModifiedFlag(false);
            Quit();
        }
        GetAppState() = AppState{};
    }
    // A step that records the dialog of the type and closes it, after `then` (which may open others).
    template <class Dialog>
    void Look(ModalScript& script, std::function<void(Dialog&)> then = {}) {
        script.Then<Dialog>([this, then](Dialog& dialog) {
            seen.push_back(Inspect(dialog));
            if (then) {
                then(dialog);
            }
            dialog.reject();
        });
    }

    std::vector<SeenDialog> seen;
};

TEST_P(DialogLayoutTest, EveryDialogShowsItsWholeTitleSpacedButtonsAndTextsInItsLanguage) {
    ModalScript script(120000);
    Look<CValueEventDialog>(script);                     // BPM
    Look<CValueEventDialog>(script);                     // timeline speed
    Look<CValueEventDialog>(script);                     // note speed
    Look<CDialogInsertBeatEvent>(script);                // time signature
    Look<CDialogInsertCurvedTimelineSpeedEvent>(script); // curved timeline speed
    Look<CDialogInsertBookmark>(script);                 // a bookmark
    Look<CDialogEditBookmarks>(script);                  // the bookmark list
    Look<CValueEventDialog>(script);                     // time scale
    Look<CDialogCustomSnapTick>(script);                 // the snap box's own length
    Look<CDialogAirCrushInterval>(script);               // the AIR-CRUSH interval
    Look<CDialogChartProperty>(script);                  // chart properties
    Look<CDialogSettings>(script);                       // settings
    Look<CDialogAbout>(script);                          // about
    Look<CDialogCreateCourse>(script, [](CDialogCreateCourse& course) {
        QTest::keyClick(course.TrackKindBox(1), Qt::Key_Down); // a level to draw from
        QTest::mouseClick(course.ChooseButton(1), Qt::LeftButton);
        QTest::keyClick(course.TrackKindBox(2), Qt::Key_End); // charts to draw from
        QTest::mouseClick(course.ChooseButton(2), Qt::LeftButton);
        QTest::mouseClick(course.ModifiersButton(), Qt::LeftButton);
    });
    Look<CDialogCourseTrackSelectRandomLevel>(script);
    Look<CDialogCourseTrackSelectRandomCharts>(script);
    Look<CDialogCourseModifiersConfig>(script);
    Look<CDialogProofread>(script);                         // proofreading
    Look<CDialogConvertToImage>(script);                    // chart to image
    Look<CDialogInsertScriptSlide>(script);                 // zigzag SLIDE
    Look<CDialogInsertScriptSlide>(script);                 // script SLIDE
    Look<CDialogManagePlugins>(script);                     // plug-ins
    Look<CDialogTovalundToolbarSliderButtonAdjust>(script); // the playback rate's drop button

    const auto run = [&](int32_t command) {
        ASSERT_TRUE(app->QueryCommandState(command).enabled) << command;
        app->OnCommand(command);
    };
    for (int32_t command : {CommandId::InsertBpm, CommandId::InsertTimelineSpeed, CommandId::InsertNoteSpeed,
                            CommandId::InsertBeat, CommandId::InsertCurvedTimelineSpeed,
                            CommandId::InsertBookmark, CommandId::EditBookmarks}) {
        run(command);
    }
    run(CommandId::EditSelectAll);
    run(CommandId::ScaleTime);
    QComboBox* snap = Frame().SnapCombo();
    ASSERT_NE(snap, nullptr);
    QTest::keyClick(snap, Qt::Key_End); // the custom item
    (void)Doc().Services().valueDialogs->AskAirCrushInterval(480);
    for (int32_t command :
         {CommandId::ChartProperties, CommandId::Settings, CommandId::AppAbout, CommandId::CreateCourse,
          CommandId::Proofread, CommandId::ConvertToImage, CommandId::InsertZigzagSlide,
          CommandId::InsertScriptSlide, CommandId::ManagePlugins}) {
        run(command);
    }
    ToolbarSliderAction* rate = Frame().RateAction();
    ASSERT_NE(rate, nullptr);
    ASSERT_FALSE(rate->Copies().empty());
    QTest::mouseClick(rate->DropButton(rate->Copies().front()), Qt::LeftButton);
    EXPECT_TRUE(script.Finished()) << script.StepsRun() << " dialogs seen";

    // The simulator link's window, shown without a simulator to link to.
    CDialogRivelkaSync* sync = Frame().GetSyncDialog();
    sync->show();
    seen.push_back(Inspect(*sync));
    sync->hide();

    const bool english = std::string(GetParam()) == "en_US";
    for (const SeenDialog& dialog : seen) {
        SCOPED_TRACE(dialog.title.toStdString());
        EXPECT_FALSE(dialog.title.isEmpty());
        for (const QString& text : dialog.texts) {
            EXPECT_FALSE(english && HoldsJapanese(text)) << text.toStdString();
        }
        EXPECT_EQ(dialog.shownTitle.toStdString(), dialog.title.toStdString());
        for (int gap : dialog.buttonGaps) {
            EXPECT_GE(gap, dialog.spacing);
        }
        if (dialog.laidOut && !dialog.buttonGaps.empty()) {
            EXPECT_EQ(*std::min_element(dialog.buttonGaps.begin(), dialog.buttonGaps.end()), dialog.spacing);
        }
    }
    // OK and Cancel rows were seen, among them the random level's.
    EXPECT_GE(
        std::count_if(seen.begin(), seen.end(), [](const SeenDialog& d) { return !d.buttonGaps.empty(); }),
        20);
}

// The link window's check boxes and option labels, by the ids of their texts: the language's texts (the
// English ones, not the Japanese, in English), none of them the genre help that string 551 holds.
TEST_P(DialogLayoutTest, TheLinkWindowShowsItsTextsUnderTheirOwnIds) {
    CDialogRivelkaSync* sync = Frame().GetSyncDialog();
    ASSERT_NE(sync, nullptr);
    std::vector<std::pair<const QAbstractButton*, uint32_t>> boxes = {
        {sync->AutoUpdateBox(), SyncDialogResource::kAutoUpdateText},
        {sync->GameSettingsBox(), SyncDialogResource::kGameSettingsText}};
    std::vector<std::pair<const QLabel*, uint32_t>> labels;
    for (size_t i = 0; i < RivelkaSyncMessage::kOptionCount; ++i) {
        labels.emplace_back(sync->OptionLabel(i), RivelkaGameOptions()[i].labelId);
    }
    const bool english = std::string(GetParam()) == "en_US";
    std::vector<std::pair<QString, uint32_t>> shown;
    for (const auto& [box, id] : boxes) {
        shown.emplace_back(box->text(), id);
    }
    for (const auto& [label, id] : labels) {
        shown.emplace_back(label->text(), id);
    }
    std::set<uint32_t> ids;
    for (const auto& [text, id] : shown) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(ids.insert(id).second) << "two texts under one id";
        EXPECT_NE(id, uint32_t{StringId::PropGenreHelp});
        EXPECT_EQ(text, ToQString(app->GetResString(id)));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(HoldsJapanese(text), !english) << text.toStdString();
    }
    EXPECT_EQ(shown.size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLayoutTest, ::testing::Values("ja_JP", "en_US"));

// A language module is outside input: a caption longer than the screen is wide is cut rather than making
// the dialog wider than the screen.
TEST_F(AppFixture, ADialogGrowsForItsTitleNoWiderThanTheScreen) {
    std::ofstream(programFolder / "i18n" / "en_US.lang") << "9843=" << std::string(20000, 'W') << "\n";
    std::ofstream(configFolder() / "conf") << "[app]\nlang=en_US\n";
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app->LanguageModuleLoaded());
    int width = 0;
    int screenWidth = 0;
    ModalScript script;
    script.Then<CDialogCreateCourse>([](CDialogCreateCourse& course) {
        QTest::keyClick(course.TrackKindBox(1), Qt::Key_Down);
        QTest::mouseClick(course.ChooseButton(1), Qt::LeftButton);
        course.reject();
    });
    script.Then<CDialogCourseTrackSelectRandomLevel>([&](CDialogCourseTrackSelectRandomLevel& level) {
        width = level.width();
        screenWidth = level.screen()->availableGeometry().width();
        level.reject();
    });
    app->OnCommand(CommandId::CreateCourse);
    ASSERT_TRUE(script.Finished());
    EXPECT_GT(width, 0);
    EXPECT_LE(width, screenWidth);
    Quit();
}

} // namespace
