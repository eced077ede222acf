/*
 * Builds random charts from a seeded engine and checks that each one survives the chart text
 * writer and reader unchanged. Make clears the per-chart state, then MakeHeader, MakeEvents and
 * MakeRoot fill the chart in a fixed order, so one seed always yields the same charts. MakeRoot
 * grows one note tree per root tick and may hand its last piece to MakeAir; the two share used_
 * and airPlaces_ so that every AIR place stays unambiguous. The test writes each chart compact and
 * pretty, reads it back, compares the dumps and the header, and requires a second write to repeat
 * the first text.
 */
#include "tests/chart/ChartTextDump.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

namespace {

using namespace chart_text_test;

// Generates charts in the form the simulator's chart text carries without loss: every note kind with
// the pieces the writer writes, AIR notes on the notes they stand on, time signatures whose measures
// are not whole ticks long, tempo, timeline and note-speed events, and every header field the format
// keeps, with reals that 5 decimals hold exactly.
class ChartGenerator {
public:
    // A fixed seed makes every run produce the same 400 charts, so a failing round number points
    // to a chart that can be reproduced.
    explicit ChartGenerator(uint32_t seed) : random_(seed) {}

    // Both sets describe one chart only; if they stayed filled, they would block AIRs on places
    // used by earlier charts.
    ChuniChartPtr Make() {
        chart_ = ChuniChart::Create();
        used_.clear();
        airPlaces_.clear();
        MakeHeader();
        MakeEvents();
        // The first root tick is 0, 480, 960 or 1440, and each later one lies 1 to 2000 ticks
        // further on. Root ticks therefore strictly rise and stay at or below 1440 + 40 × 2000 =
        // 81440.
        int32_t tick = Int(0, 3) * 480;
        const int count = Int(0, 40);
        for (int i = 0; i < count; ++i) {
            tick += Int(1, 2000);
            MakeRoot(tick);
        }
        return chart_;
    }

private:
    // Both bounds are included, as with any std::uniform_int_distribution.
    int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random_); }
    // Chance(60) is true for the 60 values 0..59 out of 0..99.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // Multiples of 1/32: exact in 5 decimals.
    double Real(int32_t lo, int32_t hi) { return Int(lo * 32, hi * 32) / 32.0; }
    // One index is drawn uniformly, so a value listed twice is picked twice as often, as with the
    // 0 among the crush intervals.
    template <class T>
    T Pick(std::initializer_list<T> values) {
        return *(values.begin() + Int(0, static_cast<int32_t>(values.size()) - 1));
    }

    // Zero to eight pieces, so empty texts occur. The pieces mix spaces, quotes, record-like
    // punctuation and characters beyond ASCII, but include no TAB or line end, which the writer
    // test shows a text cannot keep.
    std::u16string Text() {
        static const char16_t* const kPieces[] = {u"a", u"Z", u"9", u" ", u"曲", u"♪",
                                                  u"'", u"#", u"@", u":", u"\"", u"é"};
        std::u16string out;
        for (int i = Int(0, 8); i > 0; --i) {
            out += kPieces[Int(0, 11)];
        }
        return out;
    }

    // Of the background scene and file, and of the field scene and file, exactly one is filled per
    // chart. For the field, the writer test shows that the file is not written when a scene is
    // set.
    void MakeHeader() {
        ChuniChartHeader& h = chart_->header;
        h.formatVersion = 1;
        h.exVersion = Int(-2, 3);
        h.title = Text();
        h.sortName = Text();
        h.artist = Text();
        h.genre = Text();
        h.designer = Text();
        h.difficulty = Int(0, 5);
        h.playLevel = Text();
        h.weAttribute = h.difficulty == 4 ? Text() : u"";
        h.chartConstant = Real(0, 16);
        h.songId = Text();
        h.musicFile = Text();
        h.musicOffset = Real(-3, 3);
        h.previewStart = Real(0, 60);
        h.previewEnd = Real(0, 60);
        h.jacketFile = Text();
        // The "scene" and "field" prefixes keep a chosen scene non-empty even when Text() returns
        // nothing.
        if (Chance(50)) {
            h.backgroundScene = u"scene" + Text();
        } else {
            h.backgroundFile = Text();
        }
        h.backgroundSync = Chance(50);
        h.fieldColourIndex = Int(-1, 20);
        if (Chance(50)) {
            h.fieldScene = u"field" + Text();
        } else {
            h.fieldBackgroundFile = Text();
        }
        h.mainTimeline = Int(0, 3);
        // Real(1, 300) is at least 1, so a zero main BPM only comes from the other branch.
        h.mainBpm = Chance(50) ? Real(1, 300) : 0.0;
        h.tutorial = Chance(50);
        h.leadInMeasure = Chance(50);
        h.clickSound = Chance(50);
        h.exLong = Chance(50);
        h.waitMusicEnd = Chance(50);
        h.downloadUrl = Text();
        h.copyright = Text();
        h.licenseName = Text();
        h.licenseUrl = Text();
        // Every comment line starts with "c" and ends in CRLF, which is the shape the reader
        // rebuilds from @CMT records, as the writer test's read-back shows.
        for (int i = Int(0, 3); i > 0; --i) {
            h.comment.append(u"c").append(Text()).append(u"\r\n");
        }
    }

    // Makes one to four signatures, the first at measure 0 and each next one 1 to 6 measures
    // later. With 1920 ticks in a 4/4 measure, 5/7 spans 1920 × 5 / 7 ≈ 1371.43 ticks, so later
    // measures start off whole ticks.
    void MakeEvents() {
        int32_t measure = 0;
        // A chart read from text always has a signature at measure 0.
        for (int i = Int(1, 4); i > 0; --i) {
            auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
            beat->measure = measure;
            const auto signature =
                Pick<std::pair<int, int>>({{4, 4}, {3, 4}, {5, 7}, {7, 8}, {1, 3}, {13, 16}});
            beat->numerator = signature.first;
            beat->denominator = signature.second;
            chart_->beatEvents.push_back(beat);
            measure += Int(1, 6);
        }
        // Zero to five BPM changes at strictly rising ticks from 0; a chart may have none.
        int32_t tick = 0;
        for (int i = Int(0, 5); i > 0; --i) {
            auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
            bpm->tick = tick;
            bpm->bpm = Real(30, 400);
            chart_->bpmEvents.push_back(bpm);
            tick += Int(1, 20000);
        }
        // Timeline events also start at 0, but a step of 0 lets two of them share a tick.
        tick = 0;
        for (int i = Int(0, 5); i > 0; --i) {
            auto til = ChuniChartObject::create<ChuniChartEventTimeline>();
            til->tick = tick;
            til->timeline = Int(0, 3);
            til->speed = Real(-4, 8);
            chart_->timelineEvents.push_back(til);
            tick += Int(0, 20000);
        }
        // The step comes before the push, so note-speed changes start at tick 1 or later and never
        // share a tick.
        tick = 0;
        for (int i = Int(0, 3); i > 0; --i) {
            tick += Int(1, 20000);
            auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
            speed->tick = tick;
            speed->speed = Real(0, 4);
            chart_->noteSpeedEvents.push_back(speed);
        }
    }

    // x is 0..15 and width is 1..16−x, which keeps x + width within 16; for example, x = 15 forces
    // width 1.
    ChuniNotePtr Note(int32_t kind, int32_t attribute, int32_t tick) {
        auto n = ChuniChartObject::create<ChuniNote>();
        n->kind = kind;
        n->longAttribute = attribute;
        n->tick = tick;
        n->x = Int(0, 15);
        n->width = Int(1, 16 - n->x);
        n->timeline = Int(0, 3);
        return n;
    }

    // A note an AIR can stand on must be the only one of its kind at its place, and an AIR the only one
    // at its place, or the reader may set the AIR (or what rises from it) onto another.
    bool Claim(const ChuniNote& n) { return used_.insert({n.tick, n.x, n.width, n.kind}).second; }

    // Long kinds start with the BG attribute. The switch sets the fields of each kind, and the
    // branches after it add pieces and decide which note may carry an AIR.
    void MakeRoot(int32_t tick) {
        using namespace NoteKind;
        namespace LA = LongAttribute;
        const int32_t kind = Pick({TAP, ExTAP, FLICK, DAMAGE, HOLD, SLIDE, AIRCRUSH, CLICK});
        ChuniNotePtr root = Note(kind, (kind >= HOLD && kind <= AIRCRUSH) ? LA::BG : LA::N, tick);
        switch (kind) {
        case ExTAP:
            root->direction = Pick({NoteDirection::U, NoteDirection::D, NoteDirection::C, NoteDirection::L,
                                    NoteDirection::R, NoteDirection::RL, NoteDirection::RR, NoteDirection::IO,
                                    NoteDirection::OI});
            break;
        case FLICK:
            root->direction = Pick({NoteDirection::L, NoteDirection::R, NoteDirection::A});
            break;
        case CLICK:
            // A CLICK record carries only its tick (the writer test writes #7'0:c), so the
            // generator gives it the place that test uses.
            root->x = 0;
            root->width = 1;
            break;
        default:
            break;
        }
        // The carrier is the note an AIR may stand on: the root itself, or the end piece for HOLD
        // and SLIDE. AIR-CRUSH and CLICK get none.
        ChuniNotePtr carrier = root;
        if (kind == HOLD) {
            auto end = Note(HOLD, LA::EN, tick + Int(1, 3000));
            // The end copies the begin's place because a HOLD end record carries only its tick
            // offset.
            end->x = root->x;
            end->width = root->width;
            root->AddChild(end);
            carrier = end;
        } else if (kind == SLIDE) {
            // Each piece lies 1 to 800 ticks after the one before, so piece ticks strictly rise
            // and the end comes last.
            int32_t t = tick;
            for (int i = Int(0, 3); i > 0; --i) {
                t += Int(1, 800);
                root->AddChild(Note(SLIDE, Pick({LA::ST, LA::LC, LA::CC}), t));
            }
            auto end = Note(SLIDE, LA::EN, t + Int(1, 800));
            root->AddChild(end);
            carrier = end;
        } else if (kind == AIRCRUSH) {
            // 1295 is 36 × 36 − 1, the largest height that two base-36 digits hold; the writer
            // test's 1300 shows what happens beyond it.
            root->height = Int(0, 1295);
            root->crushColour = Pick({0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 35});
            // 0 is listed twice, so half the crushes have no interval.
            root->crushInterval = Pick({0, 0, 120, 2147483647});
            int32_t t = tick;
            const int pieces = Int(1, 4);
            for (int i = 0; i < pieces; ++i) {
                t += Int(1, 900);
                auto piece = Note(AIRCRUSH, i + 1 == pieces ? LA::EN : LA::LC, t);
                piece->height = Int(0, 1295);
                // With a nonzero interval, neither text writes timeline records between the
                // pieces, so a piece's own timeline could not come back.
                if (root->crushInterval != 0) {
                    piece->timeline = root->timeline; // only the editor's text keeps their own
                }
                root->AddChild(piece);
            }
            // No AIR is put on crush pieces, because the writer counts such an AIR as left out.
            carrier = nullptr;
        } else if (kind == CLICK) {
            carrier = nullptr;
        }
        // Claim runs first and records the carrier's place and kind even when the later tests
        // fail. A second carrier of the same kind at that place therefore never gets an AIR, and
        // airPlaces_ keeps each place to one AIR whatever kind lies below it.
        if (carrier && Claim(*carrier) &&
            airPlaces_.insert({carrier->tick, carrier->x, carrier->width}).second && Chance(60)) {
            MakeAir(carrier);
        }
        chart_->notes.push_back(root);
    }

    // An AIR shares its carrier's tick and place. Shape 0 is a plain AIR in one of six directions;
    // shapes 1 and 2 put an AIR-HOLD or an AIR-SLIDE on top of it.
    void MakeAir(const ChuniNotePtr& carrier) {
        using namespace NoteKind;
        namespace LA = LongAttribute;
        auto air = Note(AIR, LA::N, carrier->tick);
        air->x = carrier->x;
        air->width = carrier->width;
        air->extraFlag = Int(0, 1);
        const int shape = Int(0, 2);
        if (shape == 0) {
            air->direction = Pick({NoteDirection::U, NoteDirection::D, NoteDirection::UL, NoteDirection::UR,
                                   NoteDirection::DL, NoteDirection::DR});
            carrier->AddChild(air);
            return;
        }
        // An AIR-HOLD or AIR-SLIDE rising from an AIR that points up; the begin takes the AIR's flag.
        air->direction = NoteDirection::U;
        const int32_t kind = shape == 1 ? AIRHOLD : AIRSLIDE;
        // The writer gives such an AIR no record of its own: the begin's record (H… or S… in the
        // writer test) stands for both. The begin therefore copies the AIR's place, flag and
        // timeline, since they could not differ after reading.
        auto begin = Note(kind, LA::BG, air->tick);
        begin->x = air->x;
        begin->width = air->width;
        begin->extraFlag = air->extraFlag;
        begin->timeline = air->timeline;
        // Only AIR-SLIDE records carry a height.
        if (kind == AIRSLIDE) {
            begin->height = Int(0, 1295);
        }
        int32_t t = air->tick;
        const int pieces = Int(1, 4);
        for (int i = 0; i < pieces; ++i) {
            t += Int(1, 900);
            const bool last = i + 1 == pieces;
            // Middle pieces use only attributes the writer writes: ST for AIR-HOLD, ST or LC for
            // AIR-SLIDE. An AIR-HOLD LC and an AIR-SLIDE CC write nothing, and the last piece is
            // EN or EX.
            auto piece =
                Note(kind,
                     last ? Pick({LA::EN, LA::EX}) : (kind == AIRSLIDE ? Pick({LA::ST, LA::LC}) : LA::ST), t);
            // AIR-HOLD piece records carry no place ("#240>s" in the writer test), so those pieces
            // keep the begin's place. AIR-SLIDE pieces keep their own random place and get a
            // height.
            if (kind == AIRHOLD) {
                piece->x = begin->x;
                piece->width = begin->width;
            } else {
                piece->height = Int(0, 1295);
            }
            begin->AddChild(piece);
        }
        air->AddChild(begin);
        carrier->AddChild(air);
    }

    // Seeded once; every draw in a Make call advances it, so each round's chart depends on all
    // earlier rounds.
    std::mt19937 random_;
    ChuniChartPtr chart_;
    // The (tick, x, width, kind) of every carrier offered to MakeAir in the current chart.
    std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> used_;
    // The (tick, x, width) of every place that already holds an AIR.
    std::set<std::tuple<int32_t, int32_t, int32_t>> airPlaces_;
};

// Written, read and written again, a chart gives the same text, and reading gives back its header,
// events and note trees.
TEST(RvcRoundTrip, GeneratedChartsSurviveWriteAndRead) {
    ChartGenerator generator(4242);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto chart = generator.Make();
        // Each chart is checked in both compact and pretty text.
        for (const bool pretty : {false, true}) {
            const std::string text = WriteRvc(chart, pretty);
            auto back = ReadRvc(text);
            // An empty report means the tree that was read breaks no structural rule.
            ASSERT_EQ(FindNoteTreeViolation(*back), "");
            ASSERT_EQ(DumpNotes(*back), DumpNotes(*chart)) << text;
            ASSERT_EQ(DumpEvents(*back), DumpEvents(*chart)) << text;
            ASSERT_TRUE(back->header == chart->header) << text;
            // Writing what was read must reproduce the text byte for byte.
            ASSERT_EQ(WriteRvc(back, pretty), text);
        }
        // The converter's text (no timeline records between crush pieces) is stable as well.
        const std::string converter = WriteRvc(chart, false, false, false);
        ASSERT_EQ(WriteRvc(ReadRvc(converter), false, false, false), converter);
    }
}

} // namespace
