// The script-slide dialog in the running application: opened by its two commands, driven through its
// real controls, and inserting its slide at the edit cursor.

#include "app/scripts/CDialogInsertScriptSlide.h"
#include "app/scripts/CSlidePreviewWnd.h"
#include "app/scripts/CTovalundScriptControlPanelWnd.h"
#include "base/FileIO.h"
#include "tests/app/AppFixture.h"
#include "tests/app/ModalDriver.h"
#include "tests/support/GuardedFifo.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

namespace {

class ScriptSlideDialogTest : public AppFixture {
protected:
    // Time that a script which ends by itself does not come near on a busy machine; a test whose script
    // is to run out of time shortens it.
    ScriptSlideDialogTest() {
        scriptBudget.time = std::chrono::seconds(60);
        scriptBudget.memoryBytes = size_t{8} * 1024 * 1024;
    }
    void TearDown() override {
        if (app) {
            // The slides inserted are not to be saved.
            Doc().SetModifiedFlag(false);
            Quit();
        }
    }
    std::filesystem::path ScriptFolder() const { return programFolder / "scripts" / "slide"; }
    void WriteScript(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(ScriptFolder());
        std::ofstream(ScriptFolder() / name, std::ios::binary) << text;
    }
    void InstallShipped(const char* name) {
        std::filesystem::create_directories(ScriptFolder());
        std::filesystem::copy_file(SourcePath((std::string("slide-scripts/") + name).c_str()),
                                   ScriptFolder() / name, std::filesystem::copy_options::overwrite_existing);
    }
    // The whole text of a box, however it was split.
    static std::string BoxText(const ShownBox& box) { return WideToUtf8(box.instruction + box.content); }
    static QSlider* SliderOf(CDialogInsertScriptSlide& dialog, const char* name) {
        auto* row = dynamic_cast<UITrack*>(dialog.Panel()->RowFor(name));
        return row != nullptr ? row->Slider() : nullptr;
    }
    static QImage Picture(CSlidePreviewWnd& preview) { return preview.grab().toImage(); }
    CDialogInsertScriptSlide* VisibleDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<CDialogInsertScriptSlide*>(widget);
                dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }
};

TEST_F(ScriptSlideDialogTest, WithoutScriptsTheMessageComesBeforeTheDialogAndNothingIsInserted) {
    ASSERT_TRUE(Start());
    Pump();
    for (int32_t id : {int32_t{CommandId::InsertZigzagSlide}, int32_t{CommandId::InsertScriptSlide}}) {
        SCOPED_TRACE(id);
        boxes.clear();
        ASSERT_TRUE(app->QueryCommandState(id).enabled);
        bool dialogVisibleAtBox = true;
        onBox = [&](CTovalundMessageBox&) { dialogVisibleAtBox = VisibleDialog() != nullptr; };
        ModalWatchdog watchdog(60000);
        app->OnCommand(id);
        EXPECT_FALSE(watchdog.Fired());
        ASSERT_EQ(boxes.size(), 1U);
        EXPECT_EQ(BoxText(boxes[0]), "No scripts loaded");
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);
        EXPECT_FALSE(dialogVisibleAtBox);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_TRUE(Doc().chart->notes.empty());
        EXPECT_FALSE(Doc().undoBuffer->CanUndo());
    }
}

TEST_F(ScriptSlideDialogTest, EachCommandOpensOnItsScript) {
    // Keys are listed by code unit: "B" before "a" before "zigzag".
    WriteScript("B.lua", "--!tvscr-begin\n--title,Bee\n--!tvscr-end\nfunction main() end\n");
    WriteScript("a.lua", "function main() end\n");
    InstallShipped("zigzag.lua");
    ASSERT_TRUE(Start());
    Pump();
    const struct {
        int32_t command;
        std::u16string key;
        QString title;
    } cases[] = {
        {CommandId::InsertZigzagSlide, u"zigzag", QStringLiteral("ギザギザ")},
        {CommandId::InsertScriptSlide, u"B", QStringLiteral("Bee")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ModalWatchdog watchdog(60000);
        bool shown = false;
        WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
            shown = true;
            EXPECT_EQ(dialog.parentWidget(), &Frame());
            EXPECT_EQ(dialog.CurrentKey(), c.key);
            EXPECT_EQ(dialog.ScriptList()->currentText(), c.title);
            const QStringList titles = {QStringLiteral("Bee"), QStringLiteral("a"),
                                        QStringLiteral("ギザギザ")};
            ASSERT_EQ(dialog.ScriptList()->count(), titles.size());
            for (int i = 0; i < titles.size(); ++i) {
                EXPECT_EQ(dialog.ScriptList()->itemText(i), titles[i]);
            }
            QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
        });
        app->OnCommand(c.command);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(Doc().chart->notes.empty());
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ScriptSlideDialogTest, ASliderRerunsTheScriptAndInsertMakesOneUndoableSlideAtTheCursor) {
    InstallShipped("zigzag.lua");
    ASSERT_TRUE(Start());
    Pump();
    S().cursorTick = 3840; // the start of the third 4/4 measure
    ModalWatchdog watchdog(60000);
    bool shown = false;
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        // The defaults: lane 2, width 4, eight folds of 240 ticks.
        ASSERT_EQ(dialog.elements.size(), 9U);
        EXPECT_EQ(dialog.elements.front().lane, 2);
        EXPECT_EQ(dialog.elements.back().tick, 1920);
        EXPECT_EQ(dialog.Preview()->Elements().size(), 9U);
        const QImage before = Picture(*dialog.Preview());

        // One step to the right on the start lane's slider.
        QSlider* lane = SliderOf(dialog, "x");
        ASSERT_NE(lane, nullptr);
        lane->setFocus();
        QTest::keyClick(lane, Qt::Key_Right);
        // The change runs once the event loop comes round.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.ChangePending(); }, 5000));
        EXPECT_EQ(lane->value(), 3);
        auto* row = dynamic_cast<UITrack*>(dialog.Panel()->RowFor("x"));
        EXPECT_EQ(row->ValueLabel()->text(), QStringLiteral("3"));
        ASSERT_EQ(dialog.elements.size(), 9U);
        EXPECT_EQ(dialog.elements.front().lane, 3);
        EXPECT_EQ(dialog.Preview()->Elements().front().lane, 3);
        EXPECT_NE(Picture(*dialog.Preview()), before);

        QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    });
    app->OnCommand(CommandId::InsertZigzagSlide);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(boxes.empty());

    ChuniChart& chart = *Doc().chart;
    ASSERT_EQ(chart.notes.size(), 1U);
    const ChuniNotePtr slide = chart.notes.front();
    EXPECT_EQ(slide->kind, NoteKind::SLIDE);
    EXPECT_EQ(slide->longAttribute, LongAttribute::BG);
    EXPECT_EQ(slide->tick, 3840);
    EXPECT_EQ(slide->x, 3);
    ASSERT_EQ(slide->children.size(), 8U);
    const ChuniNotePtr end = slide->children.back();
    EXPECT_EQ(end->longAttribute, LongAttribute::EN);
    // The point at 1920 lands one measure later.
    EXPECT_EQ(end->tick, 3840 + 1920);
    EXPECT_EQ(chart.TickToMeasure(end->tick), chart.TickToMeasure(slide->tick) + 1);
    EXPECT_EQ(end->x, 3);
    // The new slide, and all of it, is selected.
    ASSERT_EQ(S().selection.size(), 9U);
    EXPECT_EQ(S().selection.front(), slide);
    EXPECT_EQ(S().selection.back(), end);

    // One undo step takes all of it away, and brings it back.
    app->OnCommand(CommandId::EditUndo);
    EXPECT_TRUE(chart.notes.empty());
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());
    app->OnCommand(CommandId::EditRedo);
    ASSERT_EQ(chart.notes.size(), 1U);
    EXPECT_EQ(chart.notes.front()->children.size(), 8U);
}

TEST_F(ScriptSlideDialogTest, FailingScriptsAreReportedInTheDialogAndTheEditorGoesOn) {
    WriteScript("a_syntax.lua", "function main(\n  g_Elements = 1\n");
    WriteScript("b_main.lua", "function main() error(\"boom\") end\n");
    WriteScript("c_top.lua", "error(\"top level fails\")\nfunction main() end\n");
    WriteScript("d_loop.lua", "function main() while true do end end\n");
    WriteScript("e_noelements.lua", "function main() g_Elements = 5 end\n");
    // The editor's own call of "main" or of the top level (the function at level 2), called by the
    // script; the io library's default input replaced through the registry. Each ended the editor.
    WriteScript("f_call.lua", "function main() debug.getinfo(2, 'f').func() end\n");
    WriteScript("g_callwithafile.lua", "function main()\n  debug.getinfo(2, 'f').func(io.stdout)\nend\n");
    WriteScript("h_loader.lua", "debug.getinfo(2, 'f').func()\nfunction main() end\n");
    WriteScript("i_input.lua", "function main()\n  debug.getregistry()._IO_input = {}\n  io.read()\nend\n");
    InstallShipped("zigzag.lua");
    // d_loop runs out of it; the others take a fraction of it.
    scriptBudget.time = std::chrono::milliseconds(300);
    ASSERT_TRUE(Start());
    Pump();
    const struct {
        const char* expected; // the status text
        const char* fragment; // part of Lua's message
    } failures[] = {
        {"Syntax error.\r\n", "a_syntax.lua:2:"},
        {"Runtime error.\r\n", "boom"},
        {"Runtime error.\r\n", "top level fails"},
        {"Runtime error.\r\n", "time limit"},
        {"Runtime error.\r\n", "g_Elements"},
        {"Runtime error.\r\n", "f_call.lua:1: a slide script cannot call the editor's own functions"},
        {"Runtime error.\r\n",
         "g_callwithafile.lua:2: a slide script cannot call the editor's own functions"},
        {"Runtime error.\r\n", "h_loader.lua:1: a slide script cannot call the editor's own functions"},
        {"Runtime error.\r\n", "i_input.lua:3: standard input file is not a file but a table"},
    };
    ModalWatchdog watchdog(60000);
    bool shown = false;
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        // The first script failed as the dialog opened; the others fail as they are chosen.
        for (int i = 0; i < static_cast<int>(std::size(failures)); ++i) {
            SCOPED_TRACE(i);
            if (i > 0) {
                dialog.ScriptList()->setCurrentIndex(i);
            }
            ASSERT_EQ(boxes.size(), static_cast<size_t>(i) + 1);
            const std::string text = BoxText(boxes.back());
            EXPECT_EQ(text.rfind(failures[i].expected, 0), 0U) << text;
            EXPECT_NE(text.find(failures[i].fragment), std::string::npos) << text;
            EXPECT_EQ(boxes.back().icon, MessageBoxIcon::Error);
            EXPECT_TRUE(dialog.elements.empty());
        }
        // A good script after them runs, and a failing run then keeps its picture but leaves nothing to
        // insert.
        dialog.ScriptList()->setCurrentIndex(static_cast<int>(std::size(failures)));
        EXPECT_EQ(boxes.size(), std::size(failures));
        EXPECT_EQ(dialog.elements.size(), 9U);
        dialog.ScriptList()->setCurrentIndex(1);
        EXPECT_EQ(boxes.size(), std::size(failures) + 1);
        EXPECT_TRUE(dialog.elements.empty());
        EXPECT_EQ(dialog.Preview()->Elements().size(), 9U);
        QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    });
    app->OnCommand(CommandId::InsertScriptSlide);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(Doc().chart->notes.empty());
    EXPECT_FALSE(Doc().undoBuffer->CanUndo());

    // The editor goes on: the next slide is inserted.
    WhenModal<CDialogInsertScriptSlide>(
        [](CDialogInsertScriptSlide& dialog) { QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton); });
    app->OnCommand(CommandId::InsertZigzagSlide);
    EXPECT_EQ(Doc().chart->notes.size(), 1U);
}

TEST_F(ScriptSlideDialogTest, AZigzagScriptThatCallsOsExitIsAnErrorAndTheEditorKeepsItsEdits) {
    WriteScript("zigzag.lua", "function main() os.exit(3) end\n");
    ASSERT_TRUE(Start());
    Pump();
    // An edit the user has not saved.
    Doc().undoBuffer->BeginGroup();
    const ChuniNotePtr tap =
        Doc().InsertNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4, 4, 480, 0, 0, nullptr);
    Doc().CommitUndoGroup();
    ASSERT_NE(tap, nullptr);
    ASSERT_TRUE(Doc().IsModified());

    ModalWatchdog watchdog(60000);
    bool shown = false;
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        EXPECT_TRUE(dialog.elements.empty());
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    // Z in the chart view, as the user presses it (without a window manager nothing activates the frame).
    QApplication::setActiveWindow(&Frame());
    ChartViewWidget* view = Frame().ActiveViewWidget();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_FALSE(watchdog.Fired());
    ASSERT_TRUE(shown) << "Z opened no dialog";
    ASSERT_EQ(boxes.size(), 1U);
    const std::string text = BoxText(boxes[0]);
    EXPECT_EQ(text.rfind("Runtime error.\r\n", 0), 0U) << text;
    EXPECT_NE(text.find("os.exit"), std::string::npos) << text;
    EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Error);

    // The editor is still there, with the chart as the user left it.
    Pump();
    ASSERT_NE(app->MainFrame(), nullptr);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_EQ(Doc().chart->notes.size(), 1U);
    EXPECT_EQ(Doc().chart->notes[0], tap);
    EXPECT_TRUE(Doc().undoBuffer->CanUndo());
}

// A slider dragged over a slow script: the values that arrive while the script runs merge into one run
// with the latest, the value where the drag ends always runs, and a drag shows one error box at most:
// that of the value where it ends.
TEST_F(ScriptSlideDialogTest, ADragRunsTheLatestValueAndTheEndOfTheDragWithOneBoxAtMost) {
    const auto log = programFolder / "runs.txt";
    // Each run writes its value to LOG, then takes a while; from 10 on it fails.
    WriteScript("slow.lua", "LOG = '" + log.string() + "'\n" + R"(--!tvscr-begin
--variable,track,x,X,0,15,2
--!tvscr-end
function main()
  local f = assert(io.open(LOG, 'a')) f:write(x, '\n') f:close()
  local busy = os.clock() + 0.2 while os.clock() < busy do end
  if x >= 10 then error('too far') end
  g_Elements = {{x = x, width = 1, tick = 0}, {x = x, width = 1, tick = 480}}
end
)");
    ASSERT_TRUE(Start());
    Pump();
    const auto runs = [&] {
        std::vector<int> values;
        std::ifstream in(log);
        for (int value = 0; in >> value;) {
            values.push_back(value);
        }
        return values;
    };

    ModalWatchdog watchdog(60000);
    bool shown = false;
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        QSlider* slider = SliderOf(dialog, "x");
        ASSERT_NE(slider, nullptr);
        ASSERT_EQ(runs(), std::vector<int>{2}); // the run as the dialog opened
        std::filesystem::remove(log);
        const auto settled = [&] { return QTest::qWaitFor([&] { return !dialog.ChangePending(); }, 20000); };
        const auto previewLane = [&] {
            const auto& shown = dialog.Preview()->Elements();
            return shown.empty() ? -1 : shown.front().lane;
        };

        // The first move runs; while it runs, six more moves arrive (from another thread, as the window
        // system queues them), and all of them make one run.
        slider->setSliderDown(true);
        slider->setSliderPosition(3);
        std::atomic<bool> posted = false;
        std::thread mover([&] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (runs().empty() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            for (int value = 4; value <= 9; ++value) {
                QMetaObject::invokeMethod(
                    slider, [slider, value] { slider->setSliderPosition(value); }, Qt::QueuedConnection);
            }
            posted = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return posted && slider->value() == 9 && !dialog.ChangePending(); },
                                    30000));
        mover.join();
        EXPECT_EQ(runs(), (std::vector<int>{3, 9}));
        EXPECT_EQ(previewLane(), 9);

        // Values the script fails on show no box during the drag; the drag ends on a value it takes.
        for (int value : {10, 12, 7}) {
            slider->setSliderPosition(value);
            EXPECT_TRUE(settled());
        }
        EXPECT_TRUE(boxes.empty());
        slider->setSliderDown(false);
        EXPECT_FALSE(dialog.ChangePending());
        EXPECT_EQ(runs(), (std::vector<int>{3, 9, 10, 12, 7, 7}));
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(dialog.elements.size(), 2U);
        EXPECT_EQ(previewLane(), 7);

        // A drag that ends on a value the script fails on: its one box, after the drag.
        slider->setSliderDown(true);
        for (int value : {11, 13}) {
            slider->setSliderPosition(value);
        }
        EXPECT_TRUE(settled());
        EXPECT_TRUE(boxes.empty());
        slider->setSliderDown(false);
        ASSERT_EQ(boxes.size(), 1U);
        const std::string text = BoxText(boxes[0]);
        EXPECT_EQ(text.rfind("Runtime error.\r\n", 0), 0U) << text;
        EXPECT_NE(text.find("slow.lua:8: too far"), std::string::npos) << text;
        EXPECT_EQ(runs().back(), 13);
        EXPECT_TRUE(dialog.elements.empty());
        EXPECT_EQ(previewLane(), 7);
        EXPECT_TRUE(settled());
        EXPECT_EQ(boxes.size(), 1U);

        // Insert right after a change runs it first: the slide is that of the value shown.
        slider->setValue(4);
        EXPECT_TRUE(dialog.ChangePending());
        QTest::mouseClick(dialog.InsertButton(), Qt::LeftButton);
    });
    app->OnCommand(CommandId::InsertScriptSlide);
    ASSERT_TRUE(shown);
    EXPECT_EQ(runs().back(), 4);
    ASSERT_EQ(Doc().chart->notes.size(), 1U);
    EXPECT_EQ(Doc().chart->notes.front()->x, 4);
}

// Error values of many megabytes, or of many thousand lines: the box gets their start only (a box given
// the whole value would take minutes to lay out), is shown, fits the screen and closes. Each box is shown
// for real, in its own modal loop.
TEST_F(ScriptSlideDialogTest, AHugeErrorValueShowsItsStartInABoxThatFitsTheScreen) {
    WriteScript("a_long.lua", "function main() error(string.rep('x', 20 * 1024 * 1024), 0) end\n");
    WriteScript("b_lines.lua", "function main() error(string.rep('line\\n', 100000), 0) end\n");
    // Characters twice as wide as a letter: the most lines the characters kept can wrap to.
    WriteScript("c_wide.lua", "function main() error(string.rep('\xE6\x9B\xB2', 100000), 0) end\n");
    scriptBudget.memoryBytes = size_t{64} * 1024 * 1024;
    ASSERT_TRUE(Start());
    Pump();

    std::vector<QSize> boxSizes;
    QRect screen;
    onBox = [&](CTovalundMessageBox& box) {
        // A box given the whole value would take minutes to lay out: it is not shown.
        const size_t length = box.Instruction().size() + box.Content().size();
        EXPECT_LE(length, kMaxErrorMessageChars + 20);
        if (length > kMaxErrorMessageChars + 20) {
            return;
        }
        bool seen = false;
        QTimer::singleShot(0, &box, [&] {
            seen = box.isVisible();
            boxSizes.push_back(box.frameGeometry().size());
            screen = box.screen()->availableGeometry();
            QPushButton* ok = box.FindButton(DialogResult::Ok);
            ASSERT_NE(ok, nullptr);
            // The button is inside the box.
            EXPECT_TRUE(box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())));
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        box.ShowModal(&Frame());
        EXPECT_TRUE(seen);
    };
    ModalWatchdog watchdog(60000);
    bool shown = false;
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        dialog.ScriptList()->setCurrentIndex(1);
        dialog.ScriptList()->setCurrentIndex(2);
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    app->OnCommand(CommandId::InsertScriptSlide);
    ASSERT_TRUE(shown);

    // The whole text the box got: the status and the start of the value.
    ASSERT_EQ(boxes.size(), 3U);
    EXPECT_EQ(BoxText(boxes[0]), "Runtime error.\r\n" + std::string(kMaxErrorMessageChars, 'x') + "\u2026");
    std::string lines;
    for (size_t i = 0; i + 1 < kMaxErrorMessageLines; ++i) {
        lines += "line\n";
    }
    EXPECT_EQ(BoxText(boxes[1]), "Runtime error.\r\n" + lines + "line\u2026");
    std::string wide;
    for (size_t i = 0; i < kMaxErrorMessageChars; ++i) {
        wide += "\xE6\x9B\xB2";
    }
    EXPECT_EQ(BoxText(boxes[2]), "Runtime error.\r\n" + wide + "\u2026");
    ASSERT_EQ(boxSizes.size(), 3U);
    for (size_t i = 0; i < boxSizes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(boxSizes[i].width(), screen.width());
        EXPECT_LE(boxSizes[i].height(), screen.height());
    }
    EXPECT_TRUE(Doc().chart->notes.empty());
    EXPECT_FALSE(Doc().IsModified());
}

// A script file that became a named pipe after start-up: Z reports it at once instead of waiting for a
// writer, and the editor goes on.
TEST_F(ScriptSlideDialogTest, AZigzagScriptReplacedByAPipeIsAFileErrorAtOnce) {
    WriteScript("zigzag.lua", "function main() end\n");
    ASSERT_TRUE(Start());
    Pump();
    std::filesystem::remove(ScriptFolder() / "zigzag.lua");
    GuardedFifo fifo(ScriptFolder() / "zigzag.lua");

    ModalWatchdog watchdog(60000);
    bool shown = false;
    WhenModal<CDialogInsertScriptSlide>([&](CDialogInsertScriptSlide& dialog) {
        shown = true;
        EXPECT_TRUE(dialog.elements.empty());
        QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);
    });
    QApplication::setActiveWindow(&Frame());
    ChartViewWidget* view = Frame().ActiveViewWidget();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z);
    EXPECT_FALSE(fifo.Unblocked()) << "the script's file was opened as a pipe and waited on";
    ASSERT_TRUE(shown);
    ASSERT_EQ(boxes.size(), 1U);
    const std::string text = BoxText(boxes[0]);
    EXPECT_EQ(text.rfind("File io error.\r\n", 0), 0U) << text;
    EXPECT_NE(text.find("zigzag.lua: not a regular file"), std::string::npos) << text;
    EXPECT_TRUE(Doc().chart->notes.empty());
    EXPECT_FALSE(Doc().IsModified());
}

// ---- The preview's picture ----

struct PreviewProbe {
    const char* name;
    float lane; // where across, in lanes
    float tick; // where up, in ticks
    int dy;     // rows below (+) or above (-) that place
    QColor colour;
};

TEST(SlidePreviewPicture, PixelsAtComputedPlaces) {
    EnsureApplication();
    const int width = 315;
    const int height = 324;
    const SlidePreviewGeometry box = SlidePreviewGeometry::ForSize(width, height);
    CSlidePreviewWnd preview;
    preview.resize(width, height);

    const auto pixel = [&](const QImage& image, float lane, float tick, int dy) {
        const int x = static_cast<int>(std::floor(box.X(lane)));
        const int y = static_cast<int>(std::round(box.Y(tick))) + dy;
        return image.pixelColor(x, y);
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
               std::abs(a.blue() - b.blue()) <= 3;
    };

    // Without a slide: the grid and the two lines only.
    preview.SetElements({{0, 16, 0}});
    QImage image = preview.grab().toImage();
    ASSERT_EQ(image.size(), QSize(width, height));
    for (int i = 0; i <= 16; ++i) {
        const int x = static_cast<int>(std::round(box.X(static_cast<float>(i))));
        EXPECT_TRUE(
            near(image.pixelColor(x, height / 2), i % 2 == 0 ? QColor(85, 85, 85) : QColor(34, 34, 34)))
            << "lane line " << i;
        EXPECT_TRUE(near(image.pixelColor(x + 3, height / 2), Qt::black)) << "between lines " << i;
    }
    EXPECT_TRUE(near(pixel(image, 0.5F, 0, 0), QColor(255, 0, 0)));
    EXPECT_TRUE(near(pixel(image, 0.5F, 480, 0), QColor(85, 85, 85)));
    EXPECT_TRUE(near(pixel(image, 0.5F, 240, 0), Qt::black));

    // A slide of the whole field over one beat: it spans from the red line to the top line.
    preview.SetElements({{0, 16, 0}, {0, 16, 480}});
    image = preview.grab().toImage();
    const PreviewProbe probes[] = {
        {"body, halfway up the gradient", 3.5F, 240, 0, QColor(0, 172, 172)},
        {"centre band", 8.0F, 240, 0, QColor(0, 238, 255)},
        {"start head below its strip", 0.5F, 0, 1, QColor(0, 51, 238)},
        {"start head strip", 4.0F, 0, -1, QColor(238, 238, 238)},
        {"end head", 4.0F, 480, 1, QColor(0, 51, 238)},
        {"left of the box", -1.0F, 240, 0, QColor(0, 0, 0)},
    };
    for (const auto& probe : probes) {
        const QColor seen = pixel(image, probe.lane, probe.tick, probe.dy);
        EXPECT_TRUE(near(seen, probe.colour))
            << probe.name << ": " << seen.red() << "," << seen.green() << "," << seen.blue();
    }
}

} // namespace
