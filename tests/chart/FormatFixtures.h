/*
 * Builds the two shared charts the format tests compare against, each from a fresh ChuniChart
 * filled field by field and returned without writing anything. BuildFixtureChart holds events for
 * each list, a bookmark, a reference image and four note trees, with values set by hand so the
 * expected encoding can be spelled out. BuildEveryShapeChart sets every header field, adds one
 * event to each timing list, then lays out notes of each kind, their ticks drawn from a counter
 * that grows by 240 per call. Both attach pieces with Child, which returns the child so deeper
 * notes can hang from it, and pass only tree roots to AddNote.
 */
#pragma once

#include "chart/ChuniChart.h"
#include "tests/chart/ChartTestSupport.h"

// Charts shared by the format tests.

// A small chart with events of every kind, bookmarks and note trees of several shapes, whose encodings
// the tests spell out byte by byte.
inline ChuniChartPtr BuildFixtureChart() {
    auto chart = ChuniChart::Create();

    auto breaker = Event<ChuniChartEventMeasBreaker>();
    breaker->measure = 3;
    chart->measBreakers.push_back(breaker);

    ChuniChartBookmark bookmark;
    // Sixteen distinct byte values, so any reordering of the id changes the expected bytes.
    bookmark.id = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    // 32768 is one past the largest signed 16-bit value; the timeline event below sits on 32767
    // itself and the speed modifier at 100000 lies far beyond both.
    bookmark.tick = 32768;
    bookmark.caption = u"サビ";
    bookmark.colour = {0, 255, 0, 255};
    chart->bookmarks.push_back(bookmark);

    auto image = Event<ChuniChartEventReferenceImage>();
    image->tick = 0;
    image->length = 1920;
    image->path = u"参考.png";
    chart->referenceImages.push_back(image);

    // Pushed straight onto beatEvents, so the list keeps the written order of measures 0, -1, 8
    // rather than measure order.
    for (auto [measure, num, den] : {std::tuple{0, 4, 4}, std::tuple{-1, 3, 4}, std::tuple{8, 3, 4}}) {
        auto beat = Event<ChuniChartEventBeatChange>();
        beat->measure = measure;
        beat->numerator = num;
        beat->denominator = den;
        chart->beatEvents.push_back(beat);
    }
    auto bpm = Event<ChuniChartEventBPMChange>();
    bpm->tick = 0;
    bpm->bpm = 120.0;
    chart->bpmEvents.push_back(bpm);
    auto til = Event<ChuniChartEventTimeline>();
    til->timeline = 1;
    til->tick = 32767;
    til->speed = 0.5;
    chart->timelineEvents.push_back(til);
    auto mod = Event<ChuniChartEventNoteSpeedModifier>();
    mod->tick = 100000;
    mod->speed = 2.0;
    chart->noteSpeedEvents.push_back(mod);

    // A SLIDE with a relay point and an end that carries an AIR, which carries an AIR-HOLD.
    auto slide = Note(NoteKind::SLIDE, LongAttribute::BG, 0, 2, 4);
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::ST, 480, 4, 6));
    auto end = Child(slide, Note(NoteKind::SLIDE, LongAttribute::EN, 960, 6, 2));
    auto air = Child(end, Note(NoteKind::AIR, LongAttribute::N, 960, 6, 2));
    // The AIR and its AIR-HOLD begin repeat the end's tick 960, lane 6 and width 2. The AIR-HOLD
    // closes with EX at 1440 rather than EN.
    air->direction = NoteDirection::U;
    air->extraFlag = NoteExtraFlag::IV;
    auto airHold = Child(air, Note(NoteKind::AIRHOLD, LongAttribute::BG, 960, 6, 2));
    Child(airHold, Note(NoteKind::AIRHOLD, LongAttribute::EX, 1440, 6, 2));
    chart->AddNote(slide);

    auto tap = Note(NoteKind::TAP, LongAttribute::N, 1920, 0, 16);
    tap->timeline = 3;
    chart->AddNote(tap);

    auto crush = Note(NoteKind::AIRCRUSH, LongAttribute::BG, 1920, 4, 8, 120);
    crush->crushColour = CrushColour::Aqua;
    crush->crushInterval = 480;
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::EN, 2400, 4, 8, 200));
    chart->AddNote(crush);

    // Tick -1 lies before the chart start. Lane 15 with width 1 reaches the same right edge, 16,
    // as the TAP above at lane 0 with width 16.
    auto exTap = Note(NoteKind::ExTAP, LongAttribute::N, -1, 15, 1);
    exTap->direction = NoteDirection::OI;
    chart->AddNote(exTap);
    return chart;
}

// A chart with every note kind and every long-note shape the editor makes, and every header field set.
inline ChuniChartPtr BuildEveryShapeChart() {
    auto chart = ChuniChart::Create();
    ChuniChartHeader& h = chart->header;
    // The emoji lies outside the Basic Multilingual Plane, so this UTF-16 string holds it as a
    // surrogate pair.
    h.title = u"譜面🎵";
    h.sortName = u"ふめん";
    h.artist = u"Ar";
    h.genre = u"G";
    h.designer = u"Dz";
    h.difficulty = 5;
    h.playLevel = u"13+";
    h.weAttribute = u"狂";
    h.chartConstant = 13.75;
    h.songId = u"s1";
    h.musicFile = u"m.ogg";
    h.musicOffset = -0.25;
    h.previewStart = 1.5;
    h.previewEnd = 2.0;
    h.jacketFile = u"j";
    h.backgroundFile = u"b";
    h.backgroundScene = u"c";
    h.backgroundSync = false;
    h.fieldColour = u"#FFF";
    // 40000 fits an unsigned 16-bit value but not a signed one. The mainTimeline of -32769 and the
    // cursorTick of -32768 sit one below and exactly on the signed 16-bit minimum.
    h.fieldColourIndex = 40000;
    h.fieldBackgroundFile = u"f";
    h.fieldScene = u"g";
    h.mainTimeline = -32769;
    h.mainBpm = 180.0;
    h.tutorial = true;
    h.leadInMeasure = false;
    h.clickSound = false;
    h.exLong = true;
    h.waitMusicEnd = true;
    h.authors = u"x";
    h.authorSites = u"y";
    h.downloadUrl = u"z";
    h.copyright = u"©";
    h.licenseName = u"CC";
    h.licenseUrl = u"u";
    h.exVersion = 1;
    // Line breaks are CR LF, including a trailing one after the last line.
    h.comment = u"a\r\nb\r\n";
    h.formatVersion = 1;
    chart->cursorTick = -32768;
    chart->exportPath = u"out.rvc";

    // Events, already in the order a reader leaves them.
    auto beat = Event<ChuniChartEventBeatChange>();
    beat->numerator = 4;
    beat->denominator = 4;
    chart->beatEvents.push_back(beat);
    auto bpm = Event<ChuniChartEventBPMChange>();
    bpm->bpm = 150.0;
    chart->bpmEvents.push_back(bpm);
    auto til = Event<ChuniChartEventTimeline>();
    til->speed = 1.0;
    chart->timelineEvents.push_back(til);

    int32_t t = 0;
    // Adds 240 before returning, so the first call yields 240 and each later call a later tick.
    // Traced through, the short notes take 240 to 1200, the HOLD begins at 1440, the SLIDE at
    // 2640, and the last AIR-CRUSH line ends at 6720.
    const auto next = [&t] { return t += 240; };
    // Short notes, each kind, with AIRs on the ground notes that carry them.
    for (int32_t kind :
         {NoteKind::TAP, NoteKind::ExTAP, NoteKind::FLICK, NoteKind::DAMAGE, NoteKind::CLICK}) {
        auto n = Note(kind, LongAttribute::N, next(), 4, 4);
        // DAMAGE and CLICK carry no AIR. TAP, ExTAP and FLICK each carry one on their own tick and
        // lane.
        if (kind != NoteKind::DAMAGE && kind != NoteKind::CLICK) {
            auto a = Child(n, Note(NoteKind::AIR, LongAttribute::N, n->tick, 4, 4));
            a->direction = NoteDirection::UL;
        }
        chart->AddNote(n);
    }
    // HOLD with a relay point and an end carrying an AIR that carries an AIR-HOLD with relay and end.
    auto hold = Note(NoteKind::HOLD, LongAttribute::BG, next(), 0, 2);
    Child(hold, Note(NoteKind::HOLD, LongAttribute::ST, next(), 0, 2));
    auto holdEnd = Child(hold, Note(NoteKind::HOLD, LongAttribute::EN, next(), 0, 2));
    // The AIR and the AIR-HOLD begin take holdEnd's tick, 1920, instead of calling next(). Their
    // relay and end therefore land at 2160 and 2400.
    auto air = Child(holdEnd, Note(NoteKind::AIR, LongAttribute::N, holdEnd->tick, 0, 2));
    air->direction = NoteDirection::U;
    auto airHold = Child(air, Note(NoteKind::AIRHOLD, LongAttribute::BG, air->tick, 0, 2));
    Child(airHold, Note(NoteKind::AIRHOLD, LongAttribute::ST, next(), 0, 2));
    Child(airHold, Note(NoteKind::AIRHOLD, LongAttribute::EN, next(), 0, 2));
    chart->AddNote(hold);
    // SLIDE with every kind of inner point and an end carrying an AIR with an AIR-SLIDE.
    auto slide = Note(NoteKind::SLIDE, LongAttribute::BG, next(), 2, 4);
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::ST, next(), 4, 4));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::LC, next(), 6, 3));
    Child(slide, Note(NoteKind::SLIDE, LongAttribute::CC, next(), 8, 2));
    auto slideEnd = Child(slide, Note(NoteKind::SLIDE, LongAttribute::EN, next(), 10, 6));
    auto slideAir = Child(slideEnd, Note(NoteKind::AIR, LongAttribute::N, slideEnd->tick, 10, 6));
    slideAir->direction = NoteDirection::DR;
    slideAir->extraFlag = NoteExtraFlag::IV;
    // The AIR-SLIDE's last argument runs 80, 120, 160, 160, 200 over its pieces at 3600 to 4560,
    // and it closes with EX. The FLICK's AIR-SLIDE below closes with EN instead.
    auto airSlide = Child(slideAir, Note(NoteKind::AIRSLIDE, LongAttribute::BG, slideAir->tick, 10, 6, 80));
    Child(airSlide, Note(NoteKind::AIRSLIDE, LongAttribute::ST, next(), 8, 4, 120));
    Child(airSlide, Note(NoteKind::AIRSLIDE, LongAttribute::LC, next(), 6, 4, 160));
    Child(airSlide, Note(NoteKind::AIRSLIDE, LongAttribute::CC, next(), 6, 4, 160));
    Child(airSlide, Note(NoteKind::AIRSLIDE, LongAttribute::EX, next(), 4, 4, 200));
    chart->AddNote(slide);
    // AIR-SLIDE ending with an end note, on an AIR of a FLICK.
    auto flick = Note(NoteKind::FLICK, LongAttribute::N, next(), 12, 4);
    flick->direction = NoteDirection::A;
    auto flickAir = Child(flick, Note(NoteKind::AIR, LongAttribute::N, flick->tick, 12, 4));
    auto flickSlide = Child(flickAir, Note(NoteKind::AIRSLIDE, LongAttribute::BG, flick->tick, 12, 4, 40));
    Child(flickSlide, Note(NoteKind::AIRSLIDE, LongAttribute::EN, next(), 12, 4, 60));
    chart->AddNote(flick);
    // AIR-CRUSH lines: with an interval and control points; head only; and without notes.
    auto crush = Note(NoteKind::AIRCRUSH, LongAttribute::BG, next(), 0, 16, 40);
    crush->crushColour = CrushColour::Pink;
    crush->crushInterval = 120;
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::CC, next(), 4, 8, 80));
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::LC, next(), 4, 8, 80));
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::EN, next(), 0, 16, 160));
    chart->AddNote(crush);
    auto headOnly = Note(NoteKind::AIRCRUSH, LongAttribute::BG, next(), 3, 3, 100);
    headOnly->crushColour = CrushColour::Transparent;
    // The end sits one tick after the begin, 6240 to 6241, without calling next(). The counter is
    // left alone, so the next line begins at 6480.
    headOnly->crushInterval = kCrushIntervalHeadOnly;
    Child(headOnly, Note(NoteKind::AIRCRUSH, LongAttribute::EN, headOnly->tick + 1, 3, 3, 100));
    chart->AddNote(headOnly);
    auto silent = Note(NoteKind::AIRCRUSH, LongAttribute::BG, next(), 5, 6, 60);
    silent->timeline = 2;
    // Child returns the end note, so it is set to timeline 2 like its begin.
    Child(silent, Note(NoteKind::AIRCRUSH, LongAttribute::EN, next(), 5, 6, 60))->timeline = 2;
    chart->AddNote(silent);
    // Called only after every root has been added.
    chart->UpdateLastTick();
    return chart;
}
