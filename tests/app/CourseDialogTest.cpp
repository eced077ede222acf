// The course dialog and its track dialogs in the running application, opened by the command: the test
// fills the tracks through the chart picker and the nested dialogs, writes course files and checks what
// they hold and what the user is told.

#include "app/courses/CDialogCourseModifiersConfig.h"
#include "app/courses/CDialogCourseTrackSelectRandomCharts.h"
#include "app/courses/CDialogCourseTrackSelectRandomLevel.h"
#include "app/courses/CDialogCreateCourse.h"
#include "resource/StringIds.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestData.h"
#include "tests/support/TestIdentity.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <deque>
#include <fstream>

#include <sys/stat.h>

namespace {

// Starts the application with no chart and replaces its file dialog with a queue of answers. Tests
// fill `files` in the order in which the dialogs will ask for paths.
class CourseDialogTest : public AppFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Pump();
        // Each request is logged by kind, then answered with the front of the queue. An empty
        // queue answers with an empty path, which the dialog treats as the user cancelling, so a
        // test can provoke a cancel by leaving the queue empty.
        app->fileDialogPresenter = [this](FileDialogKind kind, const std::filesystem::path&) {
            askedKinds.push_back(kind);
            if (files.empty()) {
                return std::filesystem::path(); // cancelled
            }
            const std::filesystem::path answer = files.front();
            files.pop_front();
            return answer;
        };
    }

    // WhenModal registers `step` before the command runs, because OnCommand only returns once the
    // modal dialog has ended. `ran` shows that the handler actually got the dialog, and the last
    // check shows that no modal window outlived it.
    void RunCourse(std::function<void(CDialogCreateCourse&)> step) {
        ModalWatchdog watchdog;
        bool ran = false;
        WhenModal<CDialogCreateCourse>([&](CDialogCreateCourse& dialog) {
            ran = true;
            step(dialog);
        });
        app->OnCommand(CommandId::CreateCourse);
        EXPECT_TRUE(ran);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    static std::filesystem::path Fixture(const char* name) {
        return std::filesystem::path(TOV_SOURCE_DIR) / "tests/app/fixtures" / name;
    }

    // A chart file of the simulator's format with a song id and a difficulty.
    std::filesystem::path RvcChart(const char* name, const char* songId, int difficulty) {
        // Writes a minimal tab-separated header with only the song id and difficulty varying,
        // enough for the picker to accept the file as a chart.
        return dir.Write(name, std::string("@VER\t8\n@SONGID\t") + songId +
                                   "\n@TITLE\tT\n@ARTIST\tA\n@DIFF\t" + std::to_string(difficulty) +
                                   "\n@LEVEL\t10\n");
    }

    // A key on the closed kind box changes the track's kind without opening the list. In these
    // tests, Down from the first kind gives a level and End gives a list of charts.
    static void ChooseKind(CDialogCreateCourse& dialog, int track, Qt::Key key) {
        QTest::keyClick(dialog.TrackKindBox(track), key);
    }

    // Expected message texts come from the Japanese string table, which is the language the
    // application starts in here.
    static std::string Text(uint32_t id) { return WideToUtf8(tov::JapaneseStringTable().Get(id)); }
    // Joins the last box's instruction and content with "|", so "|" followed by a text means a box
    // with no instruction. The result is empty when no box was shown.
    std::string LastBoxText() const {
        return boxes.empty() ? std::string()
                             : WideToUtf8(boxes.back().instruction + u"|" + boxes.back().content);
    }
    // The file as written, with its course id replaced by the one of the fixture.
    static std::string WithFixtureId(std::string text) {
        // "CRSID\t" is 6 characters. The id after it starts with "CRS" and is 35 characters long,
        // the same length as the placeholder.
        const size_t at = text.find("CRSID\tCRS");
        // If the text is too short to hold a whole id, it is returned unchanged and the later
        // comparison with the fixture fails.
        if (at != std::string::npos && text.size() >= at + 6 + 35) {
            text.replace(at + 6, 35, "CRSabcdef0123456789ABCDEF0123456789");
        }
        return text;
    }

    std::deque<std::filesystem::path> files;
    std::vector<FileDialogKind> askedKinds;
};

TEST_F(CourseDialogTest, OpensWithItsDefaultsAndWritingWaitsForThreeTracks) {
    ASSERT_TRUE(Frame().Action(CommandId::CreateCourse)->isEnabled());
    RunCourse([&](CDialogCreateCourse& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("コース作成"));
        EXPECT_EQ(dialog.CourseName()->text(), QStringLiteral("My Course"));
        EXPECT_EQ(dialog.CourseClass()->currentText(), QStringLiteral("Ⅰ (1)"));
        EXPECT_EQ(dialog.Life()->value(), 10);
        EXPECT_EQ(dialog.Damage()->value(), 1);
        EXPECT_EQ(dialog.DamageCondition()->currentText(), QStringLiteral("MISS"));
        EXPECT_EQ(dialog.Heal()->value(), 0);
        EXPECT_EQ(dialog.HealPerJudgement()->value(), 0);
        EXPECT_EQ(dialog.HealCondition()->currentText(), QStringLiteral("ATTACK, JUSTICE, J-CRITICAL"));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog.TrackKindBox(i)->currentIndex(), 0);
            EXPECT_EQ(dialog.TrackTextBox(i)->text(), QString());
        }
        // Writing needs all three tracks complete, and a fresh chart track is empty.
        EXPECT_FALSE(dialog.WriteButton()->isEnabled());
        // Enter does not write an incomplete course.
        QTest::keyClick(dialog.CourseName(), Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        // Levels make tracks complete at once; back to a chart, the track is empty again.
        ChooseKind(dialog, 0, Qt::Key_Down);
        ChooseKind(dialog, 1, Qt::Key_Down);
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), QStringLiteral("[RANDOM] Lv. 1"));
        EXPECT_FALSE(dialog.WriteButton()->isEnabled());
        ChooseKind(dialog, 2, Qt::Key_Down);
        EXPECT_TRUE(dialog.WriteButton()->isEnabled());
        ChooseKind(dialog, 2, Qt::Key_Up);
        EXPECT_EQ(dialog.TrackTextBox(2)->text(), QString());
        EXPECT_FALSE(dialog.WriteButton()->isEnabled());
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    // Nothing here reached the file dialog or showed a box.
    EXPECT_TRUE(askedKinds.empty());
    EXPECT_TRUE(boxes.empty());
}

// The course of the example, built as a user builds it: the file holds the rule lines byte for byte
// (its id aside), and the dialog stays open for the next course.
TEST_F(CourseDialogTest, AUserBuildsTheExampleCourseAndWritesIt) {
    const auto output = dir / "course.rvr";
    // The queue order matches the requests: the track 0 chart, the two charts added in the list
    // dialog, then the output path for Write.
    files = {Fixture("course-mas.rvc"), RvcChart("s002.rvc", "S002", 0), Fixture("course-ult.sus"), output};
    RunCourse([&](CDialogCreateCourse& dialog) {
        // Track 0: one chart.
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), QStringLiteral("[MAS 13+] Song One / Artist One"));

        // Track 1: a level, refused until it is well-formed.
        ChooseKind(dialog, 1, Qt::Key_Down);
        // The handler for the level dialog is registered before the click that opens it. The level
        // box offers 24 levels and starts at "1".
        WhenModal<CDialogCourseTrackSelectRandomLevel>([&](CDialogCourseTrackSelectRandomLevel& level) {
            EXPECT_EQ(level.Level()->currentText(), QStringLiteral("1"));
            EXPECT_EQ(level.Level()->count(), 24);
            QLineEdit* line = level.Level()->lineEdit();
            line->selectAll();
            // "13++" is refused with a box and the dialog stays open. Backspace leaves "13+",
            // which is then accepted.
            TypeText(line, QStringLiteral("13++"));
            QTest::keyClick(line, Qt::Key_Return);
            EXPECT_TRUE(level.isVisible());
            EXPECT_EQ(LastBoxText(), std::string("|").append(Text(StringId::LevelFormatInvalid)));
            QTest::keyClick(line, Qt::Key_Backspace);
            QTest::keyClick(line, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.ChooseButton(1), Qt::LeftButton);
        EXPECT_EQ(dialog.TrackTextBox(1)->text(), QStringLiteral("[RANDOM] Lv. 13+"));

        // Track 2: two charts to draw from.
        ChooseKind(dialog, 2, Qt::Key_End);
        WhenModal<CDialogCourseTrackSelectRandomCharts>([&](CDialogCourseTrackSelectRandomCharts& charts) {
            // Each Add takes the next queued file. The newest entry becomes current (row 1). The
            // first button of the box accepts the list.
            QTest::mouseClick(charts.AddButton(), Qt::LeftButton);
            QTest::mouseClick(charts.AddButton(), Qt::LeftButton);
            ASSERT_EQ(charts.List()->count(), 2);
            EXPECT_EQ(charts.List()->item(1)->text(), QStringLiteral("[ULT 14+] A / B"));
            EXPECT_EQ(charts.List()->currentRow(), 1);
            QTest::mouseClick(charts.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ChooseButton(2), Qt::LeftButton);
        EXPECT_EQ(dialog.TrackTextBox(2)->text(), QStringLiteral("[RANDOM] 2 chart(s)"));

        // Class ∞, no repeats, the field wall with its defaults.
        QTest::keyClick(dialog.CourseClass(), Qt::Key_End);
        QTest::keyClick(dialog.CourseClass(), Qt::Key_Up);
        QTest::mouseClick(dialog.NoDuplicates(), Qt::LeftButton);
        // The modifiers dialog shows its defaults. Only the field wall is switched on, and Enter
        // accepts it.
        WhenModal<CDialogCourseModifiersConfig>([&](CDialogCourseModifiersConfig& modifiers) {
            EXPECT_EQ(modifiers.Speed()->text(), QStringLiteral("1.0"));
            EXPECT_EQ(modifiers.WallInit()->text(), QStringLiteral("0.0"));
            EXPECT_EQ(modifiers.WallFar()->text(), QStringLiteral("0.0"));
            EXPECT_EQ(modifiers.WallNear()->text(), QStringLiteral("15.0"));
            EXPECT_EQ(modifiers.WallStepS()->text(), QStringLiteral("-0.1"));
            EXPECT_EQ(modifiers.WallStepF()->text(), QStringLiteral("0.1"));
            EXPECT_EQ(modifiers.Skill()->currentText(), QStringLiteral("None"));
            QTest::mouseClick(modifiers.FieldWall(), Qt::LeftButton);
            QTest::keyClick(&modifiers, Qt::Key_Return);
        });
        QTest::mouseClick(dialog.ModifiersButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.Modifiers().fieldWall);

        ASSERT_TRUE(dialog.WriteButton()->isEnabled());
        // A successful write reports it in a box and leaves the course dialog open.
        QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(LastBoxText(), std::string("|").append(Text(StringId::ExportSucceeded)));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(askedKinds,
              (std::vector<FileDialogKind>{FileDialogKind::CourseChart, FileDialogKind::CourseChart,
                                           FileDialogKind::CourseChart, FileDialogKind::CourseRuleFile}));
    const std::string written = TempDir::Read(output);
    // Apart from its id, the written file must equal the fixture byte for byte. The next check
    // shows that the id was freshly made and not copied from the placeholder.
    EXPECT_EQ(WithFixtureId(written), TempDir::Read(Fixture("course-example.rvr")));
    EXPECT_EQ(written.find("CRSabcdef0123456789ABCDEF0123456789"), std::string::npos); // a fresh id
}

// 0.05 stays 0.05: the modifiers are shown so that confirming them unchanged keeps them; Cancel keeps
// what was there.
TEST_F(CourseDialogTest, ModifiersReadBackUnchanged) {
    const auto output = dir / "course.rvr";
    files = {output};
    RunCourse([&](CDialogCreateCourse& dialog) {
        for (int i = 0; i < 3; ++i) {
            ChooseKind(dialog, i, Qt::Key_Down);
        }
        // Unreadable or partly readable numbers: "fast" is read as 0 and "12.5x" as 12.5. End on
        // the skill box picks "Hard3".
        WhenModal<CDialogCourseModifiersConfig>([&](CDialogCourseModifiersConfig& modifiers) {
            QTest::mouseClick(modifiers.FieldWall(), Qt::LeftButton);
            QTest::mouseClick(modifiers.ForceSpeed(), Qt::LeftButton);
            modifiers.WallStepS()->selectAll();
            TypeText(modifiers.WallStepS(), QStringLiteral("0.05"));
            modifiers.Speed()->selectAll();
            TypeText(modifiers.Speed(), QStringLiteral("fast"));
            modifiers.WallNear()->selectAll();
            TypeText(modifiers.WallNear(), QStringLiteral("12.5x"));
            QTest::keyClick(modifiers.Skill(), Qt::Key_End);
            QTest::mouseClick(modifiers.SkillEnabled(), Qt::LeftButton);
            // Enter in a text box accepts the whole dialog.
            QTest::keyClick(modifiers.WallNear(), Qt::Key_Return);
        });
        QTest::mouseClick(dialog.ModifiersButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.Modifiers().fieldWallStepS, 0.05);
        EXPECT_EQ(dialog.Modifiers().speed, 0.0);
        EXPECT_EQ(dialog.Modifiers().fieldWallNear, 12.5);
        EXPECT_EQ(dialog.Modifiers().skill, u"Hard3");
        // Confirmed unchanged, twice.
        for (int round = 0; round < 2; ++round) {
            WhenModal<CDialogCourseModifiersConfig>([&](CDialogCourseModifiersConfig& modifiers) {
                EXPECT_EQ(modifiers.WallStepS()->text(), QStringLiteral("0.05"));
                EXPECT_EQ(modifiers.Skill()->currentText(), QStringLiteral("Hard3"));
                QTest::keyClick(&modifiers, Qt::Key_Return);
            });
            QTest::mouseClick(dialog.ModifiersButton(), Qt::LeftButton);
        }
        const CourseModifiers kept = dialog.Modifiers();
        EXPECT_EQ(kept.fieldWallStepS, 0.05);
        // Changed and cancelled every way.
        for (Dismissal way : {Dismissal::CancelButton, Dismissal::Escape, Dismissal::CloseBox}) {
            WhenModal<CDialogCourseModifiersConfig>([&](CDialogCourseModifiersConfig& modifiers) {
                QTest::mouseClick(modifiers.HideRecords(), Qt::LeftButton);
                modifiers.WallStepS()->selectAll();
                TypeText(modifiers.WallStepS(), QStringLiteral("9"));
                Dismiss(modifiers, modifiers.findChild<QDialogButtonBox*>()->buttons().back(), way);
            });
            QTest::mouseClick(dialog.ModifiersButton(), Qt::LeftButton);
            EXPECT_EQ(dialog.Modifiers(), kept) << DismissalName(way);
        }
        // The queue now holds only `output`, so Write goes there. The lines checked below use CRLF
        // endings.
        QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    const std::string written = TempDir::Read(output);
    EXPECT_NE(written.find("REWRITE\tSPEED\t0\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("FIELDWALL\tNEAR\t12.5\r\nFIELDWALL\tSTEP_S\t0.05\r\n"), std::string::npos)
        << written;
    EXPECT_NE(written.find("REWRITE\tSKILL\tHard3\r\n"), std::string::npos) << written;
}

// The picker reads only .rvc and .sus charts; anything else is reported and leaves the track as it was.
TEST_F(CourseDialogTest, ThePickerRefusesOtherFilesAndKeepsTheTrack) {
    const auto text = dir.Write("notes.txt", "VER\t8\nSONGID\tX\n");
    RunCourse([&](CDialogCreateCourse& dialog) {
        // A missing .rvc gives an error box for a failed read, and the track stays empty.
        files = {dir / "missing.rvc"};
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        EXPECT_EQ(LastBoxText(), std::string("|").append(Text(StringId::ReadFailed)));
        EXPECT_EQ(boxes.back().icon, MessageBoxIcon::Error);
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), QString());

        // Two queued paths for two clicks: the first chart is accepted, then the .txt is refused
        // with an invalid-format box and the earlier choice stays.
        files = {Fixture("course-mas.rvc"), text};
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        const QString chosen = dialog.TrackTextBox(0)->text();
        EXPECT_EQ(chosen, QStringLiteral("[MAS 13+] Song One / Artist One"));
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        EXPECT_EQ(LastBoxText(), std::string("|").append(Text(StringId::InvalidFormat)));
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), chosen);

        // Cancelling the file dialog: nothing at all.
        const size_t shown = boxes.size();
        // The queue is empty now, so this click is a cancel: no box and no change.
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        EXPECT_EQ(boxes.size(), shown);
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), chosen);
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
}

// A chart without a song id leaves a chart track unchosen but counts in a list to draw from.
TEST_F(CourseDialogTest, AChartWithoutASongIdCountsOnlyInAList) {
    const auto path = TestDataPath("sus-realworld/ched262_tellyourworld_expert.sus");
    TOV_NEED_TESTDATA(path);
    RunCourse([&](CDialogCreateCourse& dialog) {
        files = {path};
        // The file is read without complaint but has no song id, so the chart track stays empty
        // and no box is shown.
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), QString());
        ChooseKind(dialog, 0, Qt::Key_End);
        files = {path};
        WhenModal<CDialogCourseTrackSelectRandomCharts>([&](CDialogCourseTrackSelectRandomCharts& charts) {
            QTest::mouseClick(charts.AddButton(), Qt::LeftButton);
            // In a list of charts the same file is taken and shown with its difficulty and title.
            EXPECT_EQ(charts.List()->item(0)->text(), QStringLiteral("[BAS ] Tell your world / exp"));
            QTest::mouseClick(charts.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ChooseButton(0), Qt::LeftButton);
        EXPECT_EQ(dialog.TrackTextBox(0)->text(), QStringLiteral("[RANDOM] 1 chart(s)"));
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
}

TEST_F(CourseDialogTest, TheRandomChartListAddsRemovesAndKeepsTheCourseOnCancel) {
    RunCourse([&](CDialogCreateCourse& dialog) {
        ChooseKind(dialog, 2, Qt::Key_End);
        files = {RvcChart("a.rvc", "A", 0), RvcChart("b.rvc", "B", 1), RvcChart("c.rvc", "C", 2)};
        WhenModal<CDialogCourseTrackSelectRandomCharts>([&](CDialogCourseTrackSelectRandomCharts& charts) {
            EXPECT_EQ(charts.List()->count(), 0);
            // Remove with nothing there does nothing.
            QTest::mouseClick(charts.RemoveButton(), Qt::LeftButton);
            for (int i = 0; i < 3; ++i) {
                QTest::mouseClick(charts.AddButton(), Qt::LeftButton);
            }
            ASSERT_EQ(charts.List()->count(), 3);
            // Removing B (row 1) leaves A and C, and the current row stays at 1, now on C.
            // Removing C leaves A and moves the current row back to 0.
            charts.List()->setCurrentRow(1);
            QTest::mouseClick(charts.RemoveButton(), Qt::LeftButton);
            ASSERT_EQ(charts.WorkingCopy().size(), 2u);
            EXPECT_EQ(charts.WorkingCopy()[1].songId, u"C");
            EXPECT_EQ(charts.List()->currentRow(), 1);
            QTest::mouseClick(charts.RemoveButton(), Qt::LeftButton);
            EXPECT_EQ(charts.List()->currentRow(), 0);
            QTest::mouseClick(charts.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
        });
        QTest::mouseClick(dialog.ChooseButton(2), Qt::LeftButton);
        // The third alternative of a track's variant holds the chart list; after accepting it
        // holds A alone.
        ASSERT_EQ(std::get<2>(dialog.Tracks()[2]).size(), 1u);
        EXPECT_EQ(std::get<2>(dialog.Tracks()[2])[0].songId, u"A");

        files = {RvcChart("d.rvc", "D", 3)};
        // Each reopened list starts with the kept chart current. Emptying it and dismissing it any
        // way leaves the course's list at one chart.
        for (Dismissal way : {Dismissal::CancelButton, Dismissal::Escape, Dismissal::CloseBox}) {
            WhenModal<CDialogCourseTrackSelectRandomCharts>(
                [&](CDialogCourseTrackSelectRandomCharts& charts) {
                    EXPECT_EQ(charts.List()->currentRow(), 0);
                    QTest::mouseClick(charts.RemoveButton(), Qt::LeftButton);
                    EXPECT_EQ(charts.List()->count(), 0);
                    EXPECT_EQ(charts.List()->currentRow(), -1);
                    Dismiss(charts, charts.findChild<QDialogButtonBox*>()->buttons().back(), way);
                });
            QTest::mouseClick(dialog.ChooseButton(2), Qt::LeftButton);
            ASSERT_EQ(std::get<2>(dialog.Tracks()[2]).size(), 1u) << DismissalName(way);
        }
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
}

// A full disk, a file that cannot be made and texts that would break the file's lines are reported; the
// old file stays whole.
TEST_F(CourseDialogTest, FailedWritesAreReportedAndLeaveTheOldFile) {
    const auto output = dir.Write("course.rvr", "the old course");
    RunCourse([&](CDialogCreateCourse& dialog) {
        for (int i = 0; i < 3; ++i) {
            ChooseKind(dialog, i, Qt::Key_Down);
        }
        {
            files = {output};
            // The size limit lasts only for this block's write. The old file must survive the
            // failed write whole, and the box carries a reason.
            FileSizeLimit full(16);
            QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        }
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(WideToUtf8(boxes.back().instruction), Text(StringId::ExportFailed));
        EXPECT_FALSE(boxes.back().content.empty()); // the reason
        EXPECT_EQ(boxes.back().icon, MessageBoxIcon::Error);
        EXPECT_EQ(TempDir::Read(output), "the old course");

        files = {dir / "no-such-folder" / "course.rvr"};
        QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        EXPECT_EQ(WideToUtf8(boxes.back().instruction), Text(StringId::ExportFailed));
        // rfind at position 0 tests that the content begins with the unwritable-file text.
        EXPECT_EQ(WideToUtf8(boxes.back().content).rfind(Text(StringId::ExportFileUnwritable), 0), 0u);

        // A course name pasted with a tab in it.
        QApplication::clipboard()->setText(QStringLiteral("My\tCourse"));
        dialog.CourseName()->selectAll();
        QTest::keyClick(dialog.CourseName(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(dialog.CourseName()->text(), QStringLiteral("My\tCourse"));
        files = {output};
        QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        EXPECT_EQ(WideToUtf8(boxes.back().instruction), Text(StringId::ExportFailed));
        EXPECT_NE(boxes.back().content.find(tov::JapaneseStringTable().Get(StringId::CourseFieldTitle)),
                  std::u16string::npos);
        EXPECT_EQ(TempDir::Read(output), "the old course");

        // A level with a line break, as a level dialog takes it from the clipboard.
        dialog.CourseName()->setText(QStringLiteral("My Course"));
        // The level dialog refuses the pasted line break itself. Escape leaves track 1 at its
        // earlier "Lv. 1".
        QApplication::clipboard()->setText(QStringLiteral("13\nNODUP"));
        WhenModal<CDialogCourseTrackSelectRandomLevel>([&](CDialogCourseTrackSelectRandomLevel& level) {
            QLineEdit* line = level.Level()->lineEdit();
            line->selectAll();
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
            QTest::keyClick(line, Qt::Key_Return);
            // The level check refuses it before the file could.
            EXPECT_TRUE(level.isVisible());
            QTest::keyClick(&level, Qt::Key_Escape);
        });
        QTest::mouseClick(dialog.ChooseButton(1), Qt::LeftButton);
        EXPECT_EQ(dialog.TrackTextBox(1)->text(), QStringLiteral("[RANDOM] Lv. 1"));
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    EXPECT_EQ(TempDir::Read(output), "the old course");
}

// A course file this user may not write is refused with the box of a file that cannot be opened for
// writing, naming it and why; a writable file in a folder that takes no new file (a read-only folder, for
// an unprivileged user) with the box that names the folder. Both stay as they were.
TEST_F(CourseDialogTest, AFileTheUserMayNotReplaceIsRefusedWithItsName) {
    const auto locked = dir.Write("locked.rvr", "the locked course");
    // Read-only file; a writable file inside a folder that is read-only (0555); and the test
    // folder set back to 0755.
    ASSERT_EQ(::chmod(locked.c_str(), 0444), 0);
    const auto shut = dir / "shut";
    std::filesystem::create_directory(shut);
    const auto inShut = shut / "course.rvr";
    std::ofstream(inShut, std::ios::binary) << "the course in a shut folder";
    ASSERT_EQ(::chmod(inShut.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(shut.c_str(), 0555), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    RunCourse([&](CDialogCreateCourse& dialog) {
        for (int i = 0; i < 3; ++i) {
            ChooseKind(dialog, i, Qt::Key_Down);
        }
        files = {locked};
        boxes.clear();
        QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u);
        // The box gives the unwritable-file text, the path and the read-only reason, separated by
        // a newline and parentheses.
        EXPECT_EQ(WideToUtf8(boxes[0].instruction), Text(StringId::ExportFailed));
        EXPECT_EQ(WideToUtf8(boxes[0].content), Text(StringId::ExportFileUnwritable) + "\n" +
                                                    locked.string() + " (" + Text(StringId::OutputReadOnly) +
                                                    ")");
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);

        files = {inShut};
        boxes.clear();
        {
            // Access is checked as an unprivileged identity only during this click. The box names
            // the folder instead of the file.
            FileAccessAs user(Identity::Unprivileged);
            QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(WideToUtf8(boxes[0].instruction), Text(StringId::ExportFailed));
        EXPECT_EQ(WideToUtf8(boxes[0].content), Text(StringId::SaveFolderNotWritable) + "\n" + shut.string());
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    EXPECT_EQ(TempDir::Read(locked), "the locked course");
    EXPECT_EQ(TempDir::Read(inShut), "the course in a shut folder");
    // The shut folder holds only its original file afterwards.
    EXPECT_EQ(TempDir::Names(shut), std::vector<std::string>{"course.rvr"});
    ::chmod(shut.c_str(), 0755);
}

// "消去" puts every value back but the no-repeat box; the dialog ends by its close button, Esc and the
// close box, and remembers nothing.
TEST_F(CourseDialogTest, ResetAndTheWaysOut) {
    for (Dismissal way : {Dismissal::CancelButton, Dismissal::Escape, Dismissal::CloseBox}) {
        SCOPED_TRACE(DismissalName(way));
        // Each round opens a new dialog, which must start from the defaults again: name, class,
        // life and an unchecked no-repeat box.
        RunCourse([&](CDialogCreateCourse& dialog) {
            EXPECT_EQ(dialog.CourseName()->text(), QStringLiteral("My Course"));
            EXPECT_FALSE(dialog.NoDuplicates()->isChecked());
            dialog.CourseName()->selectAll();
            TypeText(dialog.CourseName(), QStringLiteral("Other"));
            QTest::keyClick(dialog.Life(), Qt::Key_Up);
            QTest::keyClick(dialog.CourseClass(), Qt::Key_Down);
            QTest::mouseClick(dialog.NoDuplicates(), Qt::LeftButton);
            ChooseKind(dialog, 1, Qt::Key_Down);
            // Reset restores name, life, class and the track kinds, but the no-repeat box keeps
            // the check given just before.
            QTest::mouseClick(dialog.ResetButton(), Qt::LeftButton);
            EXPECT_EQ(dialog.CourseName()->text(), QStringLiteral("My Course"));
            EXPECT_EQ(dialog.Life()->value(), 10);
            EXPECT_EQ(dialog.CourseClass()->currentIndex(), 0);
            EXPECT_EQ(dialog.TrackKindBox(1)->currentIndex(), 0);
            EXPECT_EQ(TrackKind(dialog.Tracks()[1]), CourseTrackKind::Chart);
            EXPECT_TRUE(dialog.NoDuplicates()->isChecked());
            Dismiss(dialog, dialog.CloseButton(), way);
        });
    }
}

} // namespace
