// Pasting through the system clipboard: the paste command of the running editor gives back what the copy
// command took, values at the ends of what a chart holds included (lanes and widths as the chart text
// gives them); text that another program put there is held to the chart's value rules (tempos and speeds
// that are no finite number refused, note values the file cannot hold refused or brought into range), and
// notes and events whose ticks cannot be placed in the chart are left out; the paste says how many.

#include "base/NumberText.h"
#include "editor/Clipboard.h"
#include "editor/UndoActions.h"
#include "tests/app/AppFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <type_traits>

namespace {

class PasteValidationTest : public AppFixture {
protected:
    void TearDown() override {
        if (app) {
            Doc().SetModifiedFlag(false); // nothing to save
            Quit();
        }
        QGuiApplication::clipboard()->clear(); // no chart text left for the tests that run after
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
    // Every value of the chart's notes (roots in list order, each followed by its pieces) and of its BPM,
    // timeline-speed and note-speed events, without ids; numbers in the shortest text that reads back as
    // the same double.
    std::string Content() const {
        const ChuniChart& chart = *app->Document()->chart;
        auto number = [](double v) {
            char text[64];
            const auto end = std::to_chars(text, text + sizeof text, v).ptr;
            return std::string(text, end);
        };
        std::string out;
        ForEachNoteRecursive(chart.notes, [&](const ChuniNotePtr& n) {
            const int32_t values[] = {
                n->kind,  n->longAttribute, n->direction, n->extraFlag, n->crushColour,  n->x,
                n->width, n->height,        n->tick,      n->timeline,  n->crushInterval};
            out += n->parent.expired() ? "note" : " piece";
            for (int32_t v : values) {
                out.append(" ").append(std::to_string(v));
            }
            out += "\n";
        });
        for (const auto& e : chart.bpmEvents) {
            out += "BPM " + std::to_string(e->tick) + " " + number(e->bpm) + "\n";
        }
        for (const auto& e : chart.timelineEvents) {
            out += "TIL " + std::to_string(e->timeline) + " " + std::to_string(e->tick) + " " +
                   number(e->speed) + "\n";
        }
        for (const auto& e : chart.noteSpeedEvents) {
            out += "SPDMOD " + std::to_string(e->tick) + " " + number(e->speed) + "\n";
        }
        return out;
    }
    ChuniNotePtr AddNote(int32_t kind, int32_t attribute, int32_t tick, int32_t x, int32_t width,
                         int32_t height, const ChuniNotePtr& parent = nullptr) {
        auto n = MakeNote(kind, attribute, tick, x, width, height);
        n->noteId = Doc().chart->DrawId();
        if (parent) {
            parent->AddChild(n);
        } else {
            Doc().chart->AddNote(n);
        }
        return n;
    }
    template <class T>
    void AddEvent(int32_t tick, double value) {
        auto e = ChuniChartObject::create<T>();
        e->tick = tick;
        if constexpr (std::is_same_v<T, ChuniChartEventBPMChange>) {
            e->bpm = value;
        } else {
            e->speed = value;
        }
        e->objectId = Doc().chart->DrawId();
        ChartEventList<T>::Add(*Doc().chart, e);
    }
    // The paste's box for what it left out and held: a line for each count that is not 0.
    static std::u16string PasteBox(int notes, int events, int held = 0) {
        std::u16string box;
        const auto line = [&box](int count, const char16_t* before, const char16_t* after) {
            if (count != 0) {
                box += (box.empty() ? u"" : u"\r\n") + (before + FormatIntW(count)) + after;
            }
        };
        line(notes, u"ノーツ ",
             u" 個は、この位置の譜面に置けないか、譜面ファイルに保存できない値を持つか、読み取れない形で書か"
             u"れているため、貼り付けませんでした。");
        line(events, u"イベント ",
             u" 個は、この位置の譜面に置けないか、意味をなさない値を持つため、貼り付けませんでした。");
        line(held, u"ノーツ ", u" 個の高さは、譜面ファイルに保存できる最も近い値に変えて貼り付けました。");
        return box;
    }
    void Trigger(int32_t command) {
        QAction* action = Frame().Action(command);
        ASSERT_TRUE(action->isEnabled()) << command;
        action->trigger();
        Pump(2); // the clipboard says that it changed, and the commands follow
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
// did nothing at all cannot pass; the paste says how many notes (every note left out, those that went with
// another too) and events it left out.
TEST_F(PasteValidationTest, RefusedValuesAndUnplaceableTicksAreLeftOutAndCounted) {
    const std::string tap = "t\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n";
    struct Case {
        const char* name;
        std::string header; // lines of the HEADER section
        std::string notes;  // lines of the NOTES section besides the TAP
        int32_t cursor = 0; // the edit cursor, where the paste puts tick 0
        int leftOutNotes = 0;
        int leftOutEvents = 0;
    };
    const std::string holdTo2147483648 =
        "h\tBG\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n.h\tEN\tN\tN\t2147483648\t0\t4\t8.0\t0\t0\t0\n";
    const Case cases[] = {
        {"a tempo that is no number", "BPM\t3360\tabc\n", "", 0, 0, 1},
        {"a tempo of NaN", "BPM\t480\tnan\n", "", 0, 0, 1},
        {"an infinite tempo", "BPM\t480\tinf\n", "", 0, 0, 1},
        {"a tempo beyond the double range", "BPM\t480\t1e309\n", "", 0, 0, 1},
        {"a note speed that is no number", "SPDMOD\t480\tabc\n", "", 0, 0, 1},
        {"a note speed of NaN", "SPDMOD\t480\tnan\n", "", 0, 0, 1},
        {"an infinite note speed", "SPDMOD\t480\t-inf\n", "", 0, 0, 1},
        {"a timeline speed that is no number", "TIL\t0\t480\tfast\n", "", 0, 0, 1},
        {"a timeline speed of NaN", "TIL\t0\t480\tnan\n", "", 0, 0, 1},
        {"an infinite timeline speed", "TIL\t0\t480\tinf\n", "", 0, 0, 1},
        {"a tempo at tick 2147483648", "BPM\t2147483648\t150\n", "", 0, 0, 1},
        {"a tempo at tick 1e20", "BPM\t1e20\t150\n", "", 0, 0, 1},
        {"a note speed at tick 2147483648", "SPDMOD\t2147483648\t2\n", "", 0, 0, 1},
        {"a timeline speed at tick 1e20", "TIL\t0\t1e20\t2\n", "", 0, 0, 1},
        {"a note at tick 2147483648", "", "t\tN\tN\tN\t2147483648\t0\t4\t8.0\t0\t0\t0\n", 0, 1, 0},
        {"a note at tick 1e20", "", "t\tN\tN\tN\t1e20\t0\t4\t8.0\t0\t0\t0\n", 0, 1, 0},
        {"a note at a tick that is no number", "", "t\tN\tN\tN\tsoon\t0\t4\t8.0\t0\t0\t0\n", 0, 1, 0},
        {"a HOLD whose end is at tick 2147483648", "", holdTo2147483648, 0, 2, 0},
        {"a note placed beyond the tick range", "", "t\tN\tN\tN\t2147483000\t0\t4\t8.0\t0\t0\t0\n", 1920, 1,
         0},
        {"a tempo placed before the chart's start", "BPM\t-1921\t150\n", "", 1920, 0, 1},
        {"a note of a kind without a letter", "", "?\tN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n", 0, 1, 0},
        {"a note of a kind outside the Basic Multilingual Plane", "",
         "\xF0\x9D\x84\x9E\tN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n", 0, 1, 0},
        {"a note line with too few fields", "", "t\tN\tN\tN\t480\t0\t4\t8.0\t0\n", 0, 1, 0},
        {"a HOLD's end with no HOLD to belong to", "", "h\tEN\tN\tN\t480\t0\t4\t8.0\t0\t0\t0\n", 0, 1, 0},
        {"a note of colour 300", "", "t\tN\tN\tN\t480\t0\t4\t8.0\t0\t300\t0\n", 0, 1, 0},
        {"an AIR-CRUSH whose end has colour -1", "",
         "C\tBG\tN\tN\t480\t0\t4\t8.0\t0\t5\t0\n.C\tEN\tN\tN\t960\t0\t4\t8.0\t0\t-1\t0\n", 0, 2, 0},
        {"two trees and two events", "BPM\t480\tnan\nTIL\t0\t960\tnan\n",
         holdTo2147483648 + "t\tN\tN\tN\t1e20\t0\t4\t8.0\t0\t0\t0\n", 0, 3, 2},
    };
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    const std::string before = Dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S().cursorTick = c.cursor;
        PutOnClipboard("BEGIN\tHEADER\n" + c.header + "BEGIN\tNOTES\n" + tap + c.notes);
        ASSERT_TRUE(Frame().Action(CommandId::EditPaste)->isEnabled());
        boxes.clear();
        Frame().Action(CommandId::EditPaste)->trigger();
        EXPECT_EQ(Dump(), before + "note " + std::to_string(c.cursor) + "\n");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].content, PasteBox(c.leftOutNotes, c.leftOutEvents));
        EXPECT_EQ(boxes[0].icon, MessageBoxIcon::Warning);
        // Back to the chart before, for the next case.
        ASSERT_TRUE(Doc().UndoAndRefresh());
        EXPECT_EQ(Dump(), before);
    }

    // A paste that leaves nothing out says nothing, and so does one that brings nothing.
    for (const std::string& notes : {tap, std::string()}) {
        PutOnClipboard("BEGIN\tHEADER\nBEGIN\tNOTES\n" + notes);
        boxes.clear();
        Frame().Action(CommandId::EditPaste)->trigger();
        EXPECT_TRUE(boxes.empty());
    }
}

// A paste that leaves nothing out but holds a height says so: the note arrives with the nearest height a
// chart file keeps.
TEST_F(PasteValidationTest, AHeightHeldIsSaidWhenNothingIsLeftOut) {
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    S().cursorTick = 0;
    PutOnClipboard("BEGIN\tHEADER\nBEGIN\tNOTES\nt\tN\tN\tN\t480\t0\t4\t7000.0\t0\t0\t0\n");
    boxes.clear();
    Frame().Action(CommandId::EditPaste)->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].content, PasteBox(0, 0, 1));
    ASSERT_EQ(Doc().chart->notes.size(), 1u);
    EXPECT_EQ(Doc().chart->notes[0]->height, 65535);
}

// Values beyond the event dialogs' ranges and the end of the tick range are taken as they are: a chart file
// holds them.
TEST_F(PasteValidationTest, ValuesAtTheEndsOfTheRangesArePasted) {
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    S().cursorTick = 0;
    PutOnClipboard("BEGIN\tHEADER\nBPM\t480\t10000000\nBPM\t960\t0\nBPM\t1440\t-1\nBPM\t1920\t1e300\n"
                   "SPDMOD\t480\t-10000000\nSPDMOD\t960\t-1e9\nTIL\t0\t480\t10000000\n"
                   "TIL\t0\t960\t20000000\nBEGIN\tNOTES\nt\tN\tN\tN\t2147483647\t0\t4\t8.0\t0\t0\t0\n");
    Frame().Action(CommandId::EditPaste)->trigger();
    EXPECT_EQ(Dump(),
              "BPM 0 120.000000\nBPM 480 10000000.000000\nBPM 960 0.000000\nBPM 1440 -1.000000\nBPM 1920 " +
                  FormatFixed(1e300, 6) +
                  "\nSPDMOD 480 -10000000.000000\nSPDMOD 960 -1000000000.000000\nTIL 0 1.000000\n"
                  "TIL 480 10000000.000000\nTIL 960 20000000.000000\nnote 2147483647\n");
    EXPECT_TRUE(boxes.empty());
}

// Copy and paste through the editor's own commands and the system clipboard give back every value a chart
// holds: the chart is copied whole, deleted and pasted at the same cursor, and comes back equal.
TEST_F(PasteValidationTest, CopyThenPasteGivesBackExtremeButLegalValues) {
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    ChuniChart& chart = *Doc().chart;
    // Beside the new chart's tempo of 120 and timeline speed of 1 at tick 0.
    AddEvent<ChuniChartEventTimeline>(480, 20000000.0);
    AddEvent<ChuniChartEventTimeline>(960, -1e9);
    AddEvent<ChuniChartEventNoteSpeedModifier>(480, -1e9);
    AddEvent<ChuniChartEventNoteSpeedModifier>(960, 1e-5);
    AddEvent<ChuniChartEventBPMChange>(480, 0.0);
    AddEvent<ChuniChartEventBPMChange>(960, -150.0);
    AddEvent<ChuniChartEventBPMChange>(1440, 1e300);
    AddEvent<ChuniChartEventBPMChange>(1920, 123.456789);
    AddEvent<ChuniChartEventNoteSpeedModifier>(1440, static_cast<double>(0.1f)); // as a dialog gives it
    chart.SortEvents();
    auto crush = AddNote(NoteKind::AIRCRUSH, LongAttribute::BG, 1920, 0, 16, 65535);
    crush->crushInterval = -1;
    crush->crushColour = CrushColour::Transparent;
    crush->timeline = -3;
    auto crushEnd = AddNote(NoteKind::AIRCRUSH, LongAttribute::EN, 2400, 15, 1, 0, crush);
    crushEnd->crushColour = 255;
    crushEnd->timeline = 70000;
    auto headOnly = AddNote(NoteKind::AIRCRUSH, LongAttribute::BG, 2880, 4, 4, 80);
    headOnly->crushInterval = kCrushIntervalHeadOnly;
    AddNote(NoteKind::AIRCRUSH, LongAttribute::EN, 3360, 4, 4, 80, headOnly);
    auto extap = AddNote(NoteKind::ExTAP, LongAttribute::N, 3840, 15, 1, 0);
    extap->direction = NoteDirection::IO;
    extap->extraFlag = NoteExtraFlag::EJ;
    auto hold = AddNote(NoteKind::HOLD, LongAttribute::BG, 4320, 2, 4, 80);
    AddNote(NoteKind::HOLD, LongAttribute::EN, std::numeric_limits<int32_t>::max(), 2, 4, 80, hold);
    AddNote(NoteKind::TAP, LongAttribute::N, std::numeric_limits<int32_t>::max(), 0, 16, 80);
    // Beyond the field, as a chart file holds them (the native file keeps a lane and a width in a byte).
    AddNote(NoteKind::TAP, LongAttribute::N, 4800, 200, 200, 80);
    AddNote(NoteKind::FLICK, LongAttribute::N, 5280, 255, 0, 80);
    ChuniChart::UpdateCurveCache(chart.notes);
    const std::string before = Content();
    ASSERT_NE(before.find("BPM 480 0\n"), std::string::npos) << before;

    S().cursorTick = 0;
    Trigger(CommandId::EditSelectAll);
    Trigger(CommandId::EditCopy);
    Trigger(CommandId::EditClear);
    ASSERT_EQ(Content(), "") << "the chart is empty before the paste";
    Trigger(CommandId::EditPaste);
    EXPECT_EQ(Content(), before);
    EXPECT_TRUE(boxes.empty());
    // One step undoes the paste whole.
    ASSERT_TRUE(Doc().UndoAndRefresh());
    EXPECT_EQ(Content(), "");
}

// Text from another program with note and event values that no chart file holds: each comes in as the
// chart's value rules say (a code, a lane or width outside a byte refused with what stands on it, a height
// outside 0..65535 held at the nearest of the two and one that is no number at 80, other lanes and widths as
// the text gives them, an interval kept only on an AIR-CRUSH begin, a speed that is no number refused), and
// the paste says what it left out and held.
TEST_F(PasteValidationTest, OutOfFormatValuesComeInAsTheValueRulesSay) {
    ASSERT_TRUE(Start());
    Doc().chart->notes.clear();
    const std::string before = Content();
    S().cursorTick = 0;
    PutOnClipboard("BEGIN\tHEADER\nSPDMOD\t480\tnan\nTIL\t0\t960\tnan\nBPM\t480\tnan\nBEGIN\tNOTES\n"
                   "t\tN\tN\tN\t0\t4\t4\t8.0\t0\t300\t0\n"       // colour 300: refused
                   "t\tN\tN\tN\t480\t4\t4\t-0.1\t0\t0\t0\n"      // height -1 tenth: held at 0
                   "t\tN\tN\tN\t960\t4\t4\t7000.0\t0\t0\t0\n"    // height 70000 tenths: held at 65535
                   "t\tN\tN\tN\t1200\t4\t4\t6553.5\t0\t0\t0\n"   // height 65535 tenths: kept
                   "t\tN\tN\tN\t1440\t20\t4\t8.0\t0\t0\t0\n"     // lane 20: kept, as the text says
                   "t\tN\tN\tN\t1920\t4\t4\t8.0\t0\t0\t480\n"    // an interval on a TAP: 0
                   "t\tN\tN\tN\t2400\t4\t4\tnan\t0\t0\t0\n"      // a height that is no number: 80
                   "C\tBG\tN\tN\t2880\t4\t4\t8.0\t0\t5\t-1\n"    // an AIR-CRUSH of interval -1: kept
                   ".C\tEN\tN\tN\t3360\t4\t4\t8.0\t0\t5\t480\n"  // ... its end's interval: 0
                   "C\tBG\tN\tN\t3840\t4\t4\t8.0\t0\t5\t240\n"   // a colour outside a byte on the only
                   ".C\tEN\tN\tN\t4320\t4\t4\t8.0\t0\t-1\t0\n"); // piece: the whole line is refused
    Trigger(CommandId::EditPaste);
    EXPECT_EQ(Content(), before.substr(0, before.find("BPM")) +
                             "note 1 0 0 0 0 4 4 0 480 0 0\n"
                             "note 1 0 0 0 0 4 4 65535 960 0 0\n"
                             "note 1 0 0 0 0 4 4 65535 1200 0 0\n"
                             "note 1 0 0 0 0 20 4 80 1440 0 0\n"
                             "note 1 0 0 0 0 4 4 80 1920 0 0\n"
                             "note 1 0 0 0 0 4 4 80 2400 0 0\n"
                             "note 10 1 0 0 5 4 4 80 2880 0 -1\n"
                             " piece 10 5 0 0 5 4 4 80 3360 0 0\n" +
                             before.substr(before.find("BPM")));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].content, PasteBox(3, 3, 3));
}

// The chart file keeps a lane and a width in a byte each: a pasted note whose lane or width lies outside
// 0..255 (after mirroring, for the mirrored paste) would be saved as another value (lane -5 as 251, 300 as
// 44), so it is left out with what stands on it (a HOLD's only end takes its HOLD along) and counted; what
// the paste brings in comes back the same after saving and opening the chart again.
TEST_F(PasteValidationTest, LanesAndWidthsAChartFileCannotHoldAreLeftOutAndTheRestSurvivesSaving) {
    auto note = [](int64_t lane, int64_t width) {
        return "t\tN\tN\tN\t480\t" + std::to_string(lane) + "\t" + std::to_string(width) + "\t8.0\t0\t0\t0\n";
    };
    const std::string notes =
        note(-5, 1) + note(255, 1) + note(256, 1) + note(300, 1) + note(2147483647, 1) + note(0, 0) +
        note(0, 255) + note(0, 256) +
        // A HOLD whose only end lies at lane 300: the HOLD cannot be kept without it.
        "h\tBG\tN\tN\t960\t4\t4\t8.0\t0\t0\t0\n.h\tEN\tN\tN\t1440\t300\t4\t8.0\t0\t0\t0\n";
    const struct {
        const char* name;
        int32_t command;
        int leftOut;
        std::string kept; // the notes the chart holds after the paste
    } cases[] = {
        {"paste", CommandId::EditPaste, 7,
         "note 1 0 0 0 0 255 1 80 480 0 0\nnote 1 0 0 0 0 0 0 80 480 0 0\nnote 1 0 0 0 0 0 255 80 480 0 0\n"},
        // Lane 16 - width - lane: -5 comes in as 20, width 0 at lane 0 as lane 16; 255 with width 1 would
        // be -240, lane 0 with width 255 would be -239.
        {"mirrored paste", CommandId::PasteMirrored, 8,
         "note 1 0 0 0 0 20 1 80 480 0 0\nnote 1 0 0 0 0 16 0 80 480 0 0\n"},
    };
    ASSERT_TRUE(Start());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().chart->notes.clear();
        const std::string events = Content();
        S().cursorTick = 0;
        PutOnClipboard("BEGIN\tHEADER\nBEGIN\tNOTES\n" + notes);
        boxes.clear();
        Trigger(c.command);
        const std::string pasted = Content();
        EXPECT_EQ(pasted, c.kept + events);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].content, PasteBox(c.leftOut, 0));

        const std::filesystem::path file = dir / (std::string(c.name) + ".tvxc");
        ASSERT_TRUE(Doc().DoSave(file));
        ASSERT_TRUE(app->OpenDocumentFile(file));
        EXPECT_EQ(Content(), pasted);
    }
}

} // namespace
