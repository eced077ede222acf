// Builds the sample chart bundled as data/sample.tvxc and writes it to the path given:
//
//   make_sample_chart data/sample.tvxc
//
// 32 measures at 150 BPM, 180 BPM from the chorus at measure 16; 4/4 with two measures of 3/4 at 12;
// every note kind and every long-note shape the editor makes; its music is "sample.wav" beside it, which
// tools/make_sample_music synthesizes. Running it again gives the same bytes.

#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "chart/ChuniChart.h"
#include "chart/ChuniChartTvxc.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

class SampleBuilder {
public:
    SampleBuilder() : chart_(ChuniChart::Create()) {}

    ChuniChartPtr Build() {
        Header();
        Events();
        Intro();
        Verse();
        Bridge();
        Chorus();
        Outro();
        chart_->SortEvents();
        chart_->bookmarks.Sort();
        chart_->UpdateLastTick();
        chart_->RenumberIds();
        return chart_;
    }

private:
    // Tick of a beat (a quarter note, counted from 0) within a measure.
    int32_t At(int32_t measure, double beat = 0.0) const {
        return chart_->MeasureToTick(measure) + static_cast<int32_t>(std::lround(beat * kTicksPerBeat));
    }

    static ChuniNotePtr Make(int32_t kind, int32_t role, int32_t tick, int32_t x, int32_t width) {
        return MakeNote(kind, role, tick, x, width);
    }

    ChuniNotePtr Root(int32_t kind, int32_t tick, int32_t x, int32_t width) {
        auto n = Make(kind, kind >= NoteKind::HOLD && kind != NoteKind::CLICK ? LongAttribute::BG : 0, tick,
                      x, width);
        chart_->AddNote(n);
        return n;
    }

    static ChuniNotePtr Piece(const ChuniNotePtr& begin, int32_t role, int32_t tick, int32_t x, int32_t width,
                              int32_t height = 80) {
        auto n = Make(begin->kind, role, tick, x, width);
        n->height = height;
        begin->AddChild(n);
        return n;
    }

    // An AIR on a ground note or long-note end, in the given direction.
    static ChuniNotePtr Air(const ChuniNotePtr& base, int32_t direction) {
        auto n = Make(NoteKind::AIR, 0, base->tick, base->x, base->width);
        n->direction = direction;
        base->AddChild(n);
        return n;
    }

    static ChuniNotePtr AirLong(const ChuniNotePtr& air, int32_t kind, int32_t height) {
        auto n = Make(kind, LongAttribute::BG, air->tick, air->x, air->width);
        n->height = height;
        air->AddChild(n);
        return n;
    }

    void Header() {
        ChuniChartHeader& h = chart_->header;
        h.title = u"Tovalund サンプル";
        h.sortName = u"TOVALUNDSAMPLE";
        h.artist = u"Tovalund";
        h.genre = u"ORIGINAL";
        h.designer = u"Tovalund";
        h.difficulty = Difficulty::EXPERT;
        h.playLevel = u"9";
        h.chartConstant = 9.4;
        h.songId = u"tovalund-sample";
        // Music beside the chart, made by tools/make_sample_music (not kept in the tree).
        h.musicFile = u"sample.wav";
        h.mainBpm = 150.0;
        h.exVersion = 1;
        h.formatVersion = 1;
        h.comment = u"Sample chart bundled with Tovalund.\r\n";
    }

    void Events() {
        const auto beat = [this](int32_t measure, int32_t num, int32_t den) {
            auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
            e->measure = measure;
            e->numerator = num;
            e->denominator = den;
            chart_->AddBeatChange(e);
        };
        beat(0, 4, 4);
        beat(12, 3, 4);
        beat(14, 4, 4);
        chart_->SortEvents();

        const auto bpm = [this](int32_t tick, double value) {
            auto e = ChuniChartObject::create<ChuniChartEventBPMChange>();
            e->tick = tick;
            e->bpm = value;
            chart_->AddBPMChange(e);
        };
        bpm(0, 150.0);
        bpm(At(16), 180.0);

        const auto timeline = [this](int32_t tick, double speed) {
            auto e = ChuniChartObject::create<ChuniChartEventTimeline>();
            e->tick = tick;
            e->speed = speed;
            chart_->AddTimelineEvent(e);
        };
        timeline(0, 1.0);
        timeline(At(23, 2), 0.5);
        timeline(At(24), 1.0);

        auto speed = ChuniChartObject::create<ChuniChartEventNoteSpeedModifier>();
        speed->tick = At(28);
        speed->speed = 1.25;
        chart_->AddNoteSpeedModifier(speed);

        auto breaker = ChuniChartObject::create<ChuniChartEventMeasBreaker>();
        breaker->measure = 16;
        chart_->AddMeasBreaker(breaker);

        const auto bookmark = [this](uint8_t id, int32_t tick, const char16_t* caption,
                                     std::array<uint8_t, 4> colour) {
            ChuniChartBookmark b;
            b.id = {0x54, 0x6f, 0x76, 0x61, 0x6c, 0x75, 0x6e, 0x64,
                    0x53, 0x61, 0x6d, 0x70, 0x6c, 0x65, 0x00, id};
            b.tick = tick;
            b.caption = caption;
            b.colour = colour;
            chart_->bookmarks.push_back(b);
        };
        bookmark(1, At(0), u"Intro", {0x40, 0x80, 0xFF, 0xFF});
        bookmark(2, At(16), u"サビ", {0xFF, 0x80, 0x00, 0xFF});
    }

    // Measures 0-3: clicks count in, then TAPs walk across the lanes.
    void Intro() {
        for (int beat = 0; beat < 4; ++beat) {
            Root(NoteKind::CLICK, At(0, beat), 6, 4);
        }
        for (int32_t m = 1; m < 4; ++m) {
            for (int beat = 0; beat < 4; ++beat) {
                Root(NoteKind::TAP, At(m, beat), ((m + beat) % 4) * 4, 4);
            }
            Root(NoteKind::TAP, At(m, 3.5), 14 - m * 2, 2);
        }
    }

    // Measures 4-11: HOLDs under TAPs, FLICKs, DAMAGE, then SLIDEs with every kind of point.
    void Verse() {
        for (int32_t m = 4; m < 8; m += 2) {
            auto hold = Root(NoteKind::HOLD, At(m), m == 4 ? 0 : 12, 4);
            Piece(hold, LongAttribute::EN, At(m + 1), hold->x, 4);
            for (int beat = 0; beat < 8; ++beat) {
                Root(NoteKind::TAP, At(m, beat / 2.0), m == 4 ? 6 + (beat % 2) * 4 : 2 + (beat % 2) * 4, 3);
            }
            auto flick = Root(NoteKind::FLICK, At(m + 1, 2), 4, 8);
            flick->direction = NoteDirection::A;
            Root(NoteKind::DAMAGE, At(m + 1, 3), m == 4 ? 0 : 12, 4);
        }
        // A long HOLD with a relay step whose end carries an AIR.
        auto hold = Root(NoteKind::HOLD, At(8), 6, 4);
        Piece(hold, LongAttribute::ST, At(8, 2), 6, 4);
        auto holdEnd = Piece(hold, LongAttribute::EN, At(9), 6, 4);
        Air(holdEnd, NoteDirection::U);
        for (int beat = 0; beat < 4; ++beat) {
            Root(NoteKind::TAP, At(8, beat), beat % 2 == 0 ? 0 : 12, 4);
        }
        // A SLIDE across the field: relay step, control point, curve point and an end with an AIR that
        // carries an AIR-HOLD.
        auto slide = Root(NoteKind::SLIDE, At(10), 0, 4);
        Piece(slide, LongAttribute::ST, At(10, 1), 4, 4);
        Piece(slide, LongAttribute::LC, At(10, 2), 8, 4);
        Piece(slide, LongAttribute::CC, At(10, 3), 12, 4);
        auto slideEnd = Piece(slide, LongAttribute::EN, At(11), 12, 4);
        auto air = Air(slideEnd, NoteDirection::U);
        auto airHold = AirLong(air, NoteKind::AIRHOLD, 80);
        Piece(airHold, LongAttribute::ST, At(11, 2), 12, 4);
        Piece(airHold, LongAttribute::EN, At(11, 3), 12, 4);
        for (int beat = 0; beat < 4; ++beat) {
            auto ex = Root(NoteKind::ExTAP, At(11, beat), 2, 6);
            ex->direction = beat % 2 == 0 ? NoteDirection::U : NoteDirection::D;
        }
    }

    // Measures 12-15: two bars of 3/4 with triplets, then a build-up of ExTAPs and FLICKs with AIRs.
    void Bridge() {
        for (int32_t m = 12; m < 14; ++m) {
            for (int step = 0; step < 9; ++step) {
                Root(NoteKind::TAP, At(m, step / 3.0), 2 + (step % 3) * 4, 4);
            }
            Root(NoteKind::DAMAGE, At(m, 2.5), 14, 2);
        }
        for (int beat = 0; beat < 8; ++beat) {
            const int32_t m = 14 + beat / 4;
            auto ex = Root(NoteKind::ExTAP, At(m, beat % 4), (beat % 2) * 8, 8);
            ex->direction = beat < 4 ? NoteDirection::C : NoteDirection::IO;
            if (beat % 2 == 1) {
                Air(ex, beat < 4 ? NoteDirection::UL : NoteDirection::UR);
            }
        }
        auto flick = Root(NoteKind::FLICK, At(15, 3.5), 6, 4);
        flick->direction = NoteDirection::R;
        Air(flick, NoteDirection::D);
    }

    // Measures 16-23 at 180 BPM: AIR-SLIDEs on AIRs, AIR-CRUSH lines and a SLIDE.
    void Chorus() {
        for (int32_t m = 16; m < 24; m += 2) {
            auto tap = Root(NoteKind::TAP, At(m), m % 4 == 0 ? 0 : 8, 8);
            auto air = Air(tap, NoteDirection::U);
            air->extraFlag = m == 20 ? NoteExtraFlag::IV : 0;
            // The AIR-SLIDE rises from 4.0 and sways across the field; every second one ends without an
            // end note.
            auto airSlide = AirLong(air, NoteKind::AIRSLIDE, 40);
            Piece(airSlide, LongAttribute::ST, At(m, 2), tap->x + 2, 4, 80);
            Piece(airSlide, LongAttribute::CC, At(m, 3), tap->x + 4, 4, 100);
            Piece(airSlide, LongAttribute::LC, At(m + 1), tap->x + 4, 4, 120);
            Piece(airSlide, m % 4 == 0 ? LongAttribute::EN : LongAttribute::EX, At(m + 1, 2), tap->x, 8, 120);
            for (int beat = 1; beat < 8; ++beat) {
                Root(NoteKind::TAP, At(m, beat / 2.0 + (beat >= 4 ? 2.0 : 0.0)), m % 4 == 0 ? 10 : 2, 2);
            }
        }
        // AIR-CRUSH lines: one with a note every eighth, coloured, through a control point; one silent.
        auto crush = Root(NoteKind::AIRCRUSH, At(18, 1), 0, 16);
        crush->height = 60;
        crush->crushColour = CrushColour::Aqua;
        crush->crushInterval = kTicksPerBeat / 2;
        Piece(crush, LongAttribute::CC, At(18, 2), 4, 8, 120);
        Piece(crush, LongAttribute::EN, At(18, 3), 0, 16, 160);
        auto silent = Root(NoteKind::AIRCRUSH, At(22, 1), 4, 8);
        silent->height = 100;
        silent->crushColour = CrushColour::Pink;
        Piece(silent, LongAttribute::ST, At(22, 2), 6, 4, 140);
        Piece(silent, LongAttribute::EN, At(22, 3), 4, 8, 100);
        // A SLIDE that narrows and widens while the TAPs alternate beside it.
        auto slide = Root(NoteKind::SLIDE, At(23), 4, 8);
        Piece(slide, LongAttribute::ST, At(23, 1), 6, 4);
        Piece(slide, LongAttribute::ST, At(23, 2), 4, 8);
        Piece(slide, LongAttribute::EN, At(23, 3), 4, 8);
    }

    // Measures 24-31: a head-only AIR-CRUSH, an AIR-HOLD ending without an end note, and the finale.
    void Outro() {
        auto headOnly = Root(NoteKind::AIRCRUSH, At(24), 6, 4);
        headOnly->height = 120;
        headOnly->crushColour = CrushColour::Yellow;
        headOnly->crushInterval = kCrushIntervalHeadOnly;
        Piece(headOnly, LongAttribute::EN, At(24) + 1, 6, 4, 120);
        for (int32_t m = 24; m < 30; ++m) {
            for (int beat = 0; beat < 4; ++beat) {
                if (m == 24 && beat == 0) {
                    continue;
                }
                Root(NoteKind::TAP, At(m, beat), (beat % 2) * 12, 4);
            }
            if (m % 2 == 1) {
                auto hold = Root(NoteKind::HOLD, At(m), 6, 4);
                auto end = Piece(hold, LongAttribute::EN, At(m, 3), 6, 4);
                auto air = Air(end, NoteDirection::U);
                auto airHold = AirLong(air, NoteKind::AIRHOLD, 80);
                Piece(airHold, LongAttribute::EX, At(m + 1), 6, 4);
            }
        }
        auto last = Root(NoteKind::ExTAP, At(30), 0, 16);
        last->direction = NoteDirection::C;
        Air(last, NoteDirection::U);
        Root(NoteKind::CLICK, At(31), 6, 4);
    }

    ChuniChartPtr chart_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_chart <output.tvxc>\n");
        return 2;
    }
    std::ostringstream out;
    ChuniChartTvxcExporterV2 exporter(SampleBuilder().Build());
    if (!exporter.Export(out)) {
        std::fprintf(stderr, "chart export failed\n");
        return 1;
    }
    if (tov::SaveFileAtomically(argv[1], out.str()) != tov::SaveFileResult::Ok) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
