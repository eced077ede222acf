// Pasting text that another program put on the system clipboard: the paste command of the running editor
// refuses tempos and speeds that are no number or that the event dialogs could not have given, and leaves
// out notes and events whose ticks cannot be placed in the chart, silently.

#include "base/NumberText.h"
#include "editor/Clipboard.h"
#include "tests/app/AppFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <string>

namespace {

class PasteValidationTest : public AppFixture {
protected:
    void TearDown() override {
        if (app) {
            Doc().SetModifiedFlag(false); // nothing to save
            Quit();
        }
    }
    // Puts TVCF text on the system clipboard under the chart's type, as another editor would.
    void PutOnClipboard(const std::string& body) {
        const std::string text = "TVCF0\nVERSION\t3\nFMTVER\t1\n" + body;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kChartClipboardMimeType.data()),
                      QByteArray::fromStdString(EncodeClipboardText(Utf8ToWide(text))));
        QGuiApplication::clipboard()->setMimeData(data);
        Pump(2); // the clipboard says that it changed, and the paste command follows
    }
    // The chart's events and notes, one per line, in list order, the same under any locale.
    std::string Dump() const {
        const ChuniChart& chart = *app->Document()->chart;
        std::string out;
        for (const auto& e : chart.bpmEvents) {
            out += "BPM " + std::to_string(e->tick) + " " + FormatFixed(e->bpm, 6) + "\n";
        }
        for (const auto& e : chart.noteSpeedEvents) {
            out += "SPDMOD " + std::to_string(e->tick) + " " + FormatFixed(e->speed, 6) + "\n";
        }
        for (const auto& e : chart.timelineEvents) {
            out += "TIL " + std::to_string(e->tick) + " " + FormatFixed(e->speed, 6) + "\n";
        }
        for (const auto& n : chart.notes) {
            out += "note " + std::to_string(n->tick) + "\n";
        }
        return out;
    }
};

// Each case pastes a line that must be refused together with a TAP that must arrive, so that a paste that
// did nothing at all cannot pass.
TEST_F(PasteValidationTest, RefusedValuesAndUnplaceableTicksAreLeftOutSilently) {
    const std::string tap = "t\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    struct Case {
        const char* name;
        std::string header; // lines of the HEADER section
        std::string notes;  // lines of the NOTES section besides the TAP
        int32_t cursor = 0; // the edit cursor, where the paste puts tick 0
    };
    const Case cases[] = {
        {"a tempo that is no number", "BPM\t3360\tabc\n", ""},
        {"a tempo of 1e308", "BPM\t480\t1e308\n", ""},
        {"a tempo of -1e308", "BPM\t480\t-1e308\n", ""},
        {"a tempo above 10000000", "BPM\t480\t10000001\n", ""},
        {"a tempo below 0", "BPM\t480\t-1\n", ""},
        {"a note speed that is no number", "SPDMOD\t480\tabc\n", ""},
        {"a note speed of 1e308", "SPDMOD\t480\t1e308\n", ""},
        {"a note speed of -1e308", "SPDMOD\t480\t-1e308\n", ""},
        {"a timeline speed that is no number", "TIL\t0\t480\tfast\n", ""},
        {"a timeline speed of 1e308", "TIL\t0\t480\t1e308\n", ""},
        {"a timeline speed of -1e308", "TIL\t0\t480\t-1e308\n", ""},
        {"a tempo at tick 2147483648", "BPM\t2147483648\t150\n", ""},
        {"a tempo at tick 1e20", "BPM\t1e20\t150\n", ""},
        {"a note speed at tick 2147483648", "SPDMOD\t2147483648\t2\n", ""},
        {"a timeline speed at tick 1e20", "TIL\t0\t1e20\t2\n", ""},
        {"a note at tick 2147483648", "", "t\tN\tN\tN\t2147483648\t0\t4\t8.0\t0\t0\t0\n"},
        {"a note at tick 1e20", "", "t\tN\tN\tN\t1e20\t0\t4\t8.0\t0\t0\t0\n"},
        {"a note at a tick that is no number", "", "t\tN\tN\tN\tsoon\t0\t4\t8.0\t0\t0\t0\n"},
        {"a HOLD whose end is at tick 2147483648", "",
         "h\tBG\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n.h\tEN\tN\tN\t2147483648\t0\t4\t8.0\t0\t0\t0\n"},
        {"a note placed beyond the tick range", "", "t\tN\tN\tN\t2147483000\t0\t4\t8.0\t0\t0\t0\n", 1920},
        {"a tempo placed before the chart's start", "BPM\t-1921\t150\n", "", 1920},
    };
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    const std::string before = Dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S().cursorTick = c.cursor;
        PutOnClipboard("BEGIN\tHEADER\n" + c.header + "BEGIN\tNOTES\n" + tap + c.notes);
        ASSERT_TRUE(Frame().Action(CommandId::EditPaste)->isEnabled());
        Frame().Action(CommandId::EditPaste)->trigger();
        EXPECT_EQ(Dump(), before + "note " + std::to_string(c.cursor) + "\n");
        EXPECT_TRUE(boxes.empty()) << "a paste says nothing";
        // Back to the chart before, for the next case.
        ASSERT_TRUE(Doc().UndoAndRefresh());
        EXPECT_EQ(Dump(), before);
    }
}

// The ends of the dialogs' ranges and of the tick range are taken.
TEST_F(PasteValidationTest, ValuesAtTheEndsOfTheRangesArePasted) {
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    S().cursorTick = 0;
    PutOnClipboard("BEGIN\tHEADER\nBPM\t480\t10000000\nBPM\t960\t0\nSPDMOD\t480\t-10000000\n"
                   "TIL\t0\t480\t10000000\nBEGIN\tNOTES\nt\tN\tN\tN\t2147483647\t0\t4\t8.0\t0\t0\t0\n");
    Frame().Action(CommandId::EditPaste)->trigger();
    EXPECT_EQ(Dump(),
              "BPM 0 120.000000\nBPM 480 10000000.000000\nBPM 960 1.000000\n"
              "SPDMOD 480 -10000000.000000\nTIL 0 1.000000\nTIL 480 10000000.000000\nnote 2147483647\n");
    EXPECT_TRUE(boxes.empty());
}

} // namespace
