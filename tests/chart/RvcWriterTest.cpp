/*
 * Checks the chart text writer against charts built by hand. FullChart fills every header field,
 * each event kind and each note kind, and the expected texts next to it spell out what the writer
 * emits, compact or pretty, for the editor or the converter. Smaller charts test single rules:
 * letters and digits for directions, places and colours, ticks at the top of the int32 range, line
 * ends inside texts, timeline records, pieces without their note, very deep trees and the count of
 * notes left without a record. Most tests use the WriteRvc and ReadRvc helpers; some call
 * ChuniChartRvcExporter directly, whose Export fills a string and reports success, and whose
 * NotesLeftOut gives the count from the last Export.
 */
#include "tests/chart/ChartTextDump.h"

#include "chart/ChuniChartRvcExporter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace chart_text_test;

// Returns the child so that calls can chain down a tree or set a field on the new note in one
// line.
ChuniNotePtr Add(const ChuniNotePtr& parent, ChuniNotePtr child) {
    parent->AddChild(child);
    return child;
}

// Creates an event of type T at the given tick; every other field keeps the value that create
// gives it.
template <class T>
std::shared_ptr<T> Event(int32_t tick) {
    auto e = ChuniChartObject::create<T>();
    e->tick = tick;
    return e;
}

// A chart with a value in every header field the format carries, each event kind and each note kind.
ChuniChartPtr FullChart() {
    auto chart = ChuniChart::Create();
    ChuniChartHeader& h = chart->header;
    h.exVersion = 1;
    h.title = u"Song";
    h.sortName = u"SONG";
    h.artist = u"Artist";
    h.genre = u"Pop";
    h.designer = u"Des";
    h.difficulty = 4;
    h.playLevel = u"3";
    h.weAttribute = u"嵐";
    h.chartConstant = 13.7;
    h.songId = u"s01";
    h.musicFile = u"m.ogg";
    h.musicOffset = -0.25;
    h.previewStart = 10;
    h.previewEnd = 25.5;
    h.jacketFile = u"j.png";
    h.backgroundFile = u"bg.png";
    h.backgroundSync = false;
    h.fieldColourIndex = 3;
    h.fieldBackgroundFile = u"field.png"; // not written: the scene is
    h.fieldScene = u"scene1";
    h.tutorial = true;
    h.leadInMeasure = false;
    h.clickSound = false;
    h.exLong = true;
    h.waitMusicEnd = true;
    h.authors = u"A;B";
    h.authorSites = u"x.org";
    h.downloadUrl = u"https://dl";
    h.copyright = u"(c)";
    h.licenseName = u"CC-BY";
    h.licenseUrl = u"https://cc";
    // The empty middle line becomes an empty @CMT record, and the trailing CRLF ends the last line
    // without adding a fourth.
    h.comment = u"line one\r\n\r\nline three\r\n";
    h.mainTimeline = 2;
    h.mainBpm = 150;

    // Adds a time signature that holds from the given measure on.
    auto beat = [&](int32_t measure, int32_t n, int32_t d) {
        auto e = ChuniChartObject::create<ChuniChartEventBeatChange>();
        e->measure = measure;
        e->numerator = n;
        e->denominator = d;
        chart->beatEvents.push_back(e);
    };
    beat(0, 4, 4);
    // From measure 2 on, each measure is 1440 ticks, so tick 3840 is written 2'0 and 5280 is 3'0.
    beat(2, 3, 4);
    auto bpm0 = Event<ChuniChartEventBPMChange>(0);
    bpm0->bpm = 150;
    auto bpm1 = Event<ChuniChartEventBPMChange>(3840);
    bpm1->bpm = 75.5;
    chart->bpmEvents = {bpm0, bpm1};
    auto til0 = Event<ChuniChartEventTimeline>(0);
    til0->speed = 1.0;
    auto til1 = Event<ChuniChartEventTimeline>(5280);
    til1->timeline = 2;
    til1->speed = -0.5;
    chart->timelineEvents = {til0, til1};
    // Tick 960 lies in measure 0 and is written 0'960.
    auto speed = Event<ChuniChartEventNoteSpeedModifier>(960);
    speed->speed = 2.0;
    chart->noteSpeedEvents = {speed};

    using namespace NoteKind;
    namespace LA = LongAttribute;
    auto& notes = chart->notes;
    // MakeNote takes kind, long attribute, tick, x and width, as the read-back dumps in this file
    // show. Here x 10 and width 16 appear in the record as the letters A and G.
    notes.push_back(MakeNote(TAP, 0, 0, 10, 16));
    notes.push_back(MakeNote(ExTAP, 0, 480, 0, 4));
    notes.back()->direction = NoteDirection::RL;
    notes.push_back(MakeNote(FLICK, 0, 960, 2, 3));
    notes.push_back(MakeNote(DAMAGE, 0, 1440, 15, 1));

    auto hold = MakeNote(HOLD, LA::BG, 1920, 4, 4);
    Add(hold, MakeNote(HOLD, LA::ST, 2400, 4, 4)); // relay points are not written
    // The end at 2880 is written as an offset from the begin's tick 1920, "#960>s", with no place
    // of its own.
    auto holdEnd = Add(hold, MakeNote(HOLD, LA::EN, 2880, 4, 4));
    // The AIR stands on the HOLD end and gets a record of its own at the end's tick, 1'960.
    auto airOnHold = Add(holdEnd, MakeNote(AIR, 0, 2880, 4, 4));
    airOnHold->direction = NoteDirection::DL;
    airOnHold->extraFlag = NoteExtraFlag::IV;
    notes.push_back(hold);

    // Slide pieces are written as offsets from the begin at 3840 (480, 960, 1200 and 1440), each
    // with its own place.
    auto slide = MakeNote(SLIDE, LA::BG, 3840, 0, 2);
    Add(slide, MakeNote(SLIDE, LA::CC, 4320, 1, 2));
    Add(slide, MakeNote(SLIDE, LA::LC, 4800, 2, 2));
    Add(slide, MakeNote(SLIDE, LA::ST, 5040, 3, 2));
    Add(slide, MakeNote(SLIDE, LA::EN, 5280, 4, 2));
    notes.push_back(slide);

    // An AIR pointing up that carries an AIR-HOLD has no record of its own. "#3'0:H84N" stands for
    // both and follows directly after the TAP's record.
    auto tap = MakeNote(TAP, 0, 5280, 8, 4);
    auto air = Add(tap, MakeNote(AIR, 0, 5280, 8, 4));
    air->direction = NoteDirection::U;
    auto airHold = Add(air, MakeNote(AIRHOLD, LA::BG, 5280, 8, 4));
    Add(airHold, MakeNote(AIRHOLD, LA::ST, 5520, 8, 4));
    Add(airHold, MakeNote(AIRHOLD, LA::LC, 5760, 8, 4)); // not written
    // Timeline 2 is written as @USETIL 2 before this piece and @USETIL 0 after it.
    Add(airHold, MakeNote(AIRHOLD, LA::EX, 6240, 8, 4))->timeline = 2;
    notes.push_back(tap);

    auto damage = MakeNote(DAMAGE, 0, 6720, 0, 4);
    auto airInverted = Add(damage, MakeNote(AIR, 0, 6720, 0, 4));
    airInverted->extraFlag = NoteExtraFlag::IV;
    auto airSlide = Add(airInverted, MakeNote(AIRSLIDE, LA::BG, 6720, 0, 4));
    // Heights are two base-36 digits: 120 = 3·36 + 12 is written 3C, and 200 = 5·36 + 20 on the
    // next piece is written 5K.
    airSlide->height = 120;
    Add(airSlide, MakeNote(AIRSLIDE, LA::ST, 7200, 2, 4))->height = 200;
    Add(airSlide, MakeNote(AIRSLIDE, LA::CC, 7440, 2, 4)); // not written
    Add(airSlide, MakeNote(AIRSLIDE, LA::LC, 7560, 3, 4));
    Add(airSlide, MakeNote(AIRSLIDE, LA::EN, 7680, 4, 4))->height =
        1300; // 36 * 36 + 4: first digit out of range
    notes.push_back(damage);

    // A nonzero interval is written after a comma, ",240", and the relay's timeline 3 writes
    // nothing.
    auto crush = MakeNote(AIRCRUSH, LA::BG, 8160, 0, 16);
    crush->crushColour = CrushColour::BlueViolet;
    crush->crushInterval = 240;
    auto crushRelay = Add(crush, MakeNote(AIRCRUSH, LA::ST, 8640, 2, 12));
    crushRelay->height = 100;
    crushRelay->timeline = 3; // interval not 0: no timeline record between the pieces
    Add(crush, MakeNote(AIRCRUSH, LA::EN, 9120, 4, 8))->height = 120;
    notes.push_back(crush);

    // Without an interval the begin writes ",0", and in the editor's text the piece's timeline 1
    // is framed by @USETIL records.
    auto crushNoInterval = MakeNote(AIRCRUSH, LA::BG, 9600, 1, 2);
    crushNoInterval->crushColour = CrushColour::RedViolet;
    Add(crushNoInterval, MakeNote(AIRCRUSH, LA::EN, 10080, 1, 2))->timeline = 1;
    notes.push_back(crushNoInterval);

    // A CLICK's record is only its tick and the kind letter.
    notes.push_back(MakeNote(CLICK, 0, 11040, 0, 1));

    auto crushHead = MakeNote(AIRCRUSH, LA::BG, 12480, 0, 1);
    // This interval is written as "$" instead of a number.
    crushHead->crushInterval = kCrushIntervalHeadOnly;
    Add(crushHead, MakeNote(AIRCRUSH, LA::EN, 12960, 0, 1));
    notes.push_back(crushHead);
    return chart;
}

// Derived by hand from the chart above: measures 0 and 1 are 4/4 (1920 ticks), from measure 2 on 3/4
// (1440 ticks), so measure 2 starts at 3840, 3 at 5280, 4 at 6720 and so on.
const char kFullHeader[] = "' Created with Tovalund v1.8.0-23b6ce2\n"
                           "@VER\t8\n"
                           "@EXVER\t1\n"
                           "@TITLE\tSong\n"
                           "@SORT\tSONG\n"
                           "@ARTIST\tArtist\n"
                           "@GENRE\tPop\n"
                           "@DESIGN\tDes\n"
                           "@DIFF\t4\n"
                           "@LEVEL\t3\n"
                           "@WEATTR\t嵐\n"
                           "@CONST\t13.70000\n"
                           "@SONGID\ts01\n"
                           "@BGM\tm.ogg\n"
                           "@BGMOFS\t-0.25000\n"
                           "@BGMPRV\t10.00000\t25.50000\n"
                           "@JACKET\tj.png\n"
                           "@BGIMG\tbg.png\n"
                           "@BGMODE\tPASSIVE\tTRUE\n"
                           "@FLDCOL\t3\n"
                           "@FLDSCENE\tscene1\n"
                           "@FLAG\tDIFFTTL\tTRUE\n"
                           "@FLAG\tSOFFSET\tFALSE\n"
                           "@FLAG\tCLICK\tFALSE\n"
                           "@FLAG\tEXLONG\tTRUE\n"
                           "@FLAG\tBGMWCMP\tTRUE\n"
                           "@FLAG\tHIPRECISION\tTRUE\n"
                           "@ATINFO\tAUTHORS\tA;B\n"
                           "@ATINFO\tSITES\tx.org\n"
                           "@DLURL\thttps://dl\n"
                           "@COPYRIGHT\t(c)\n"
                           "@LICENSE\tCC-BY\thttps://cc\n"
                           "@CMT\tline one\n"
                           "@CMT\t\n"
                           "@CMT\tline three\n"
                           "@TICKS\t480\n"
                           "@BEAT\t0\t4\t4\n"
                           "@BEAT\t2\t3\t4\n"
                           "@BPM\t0'0\t150.00000\n"
                           "@BPM\t2'0\t75.50000\n"
                           "@TIL\t0\t0'0\t1.00000\n"
                           "@TIL\t2\t3'0\t-0.50000\n"
                           "@SPDMOD\t0'960\t2.00000\n"
                           "@MAINTIL\t2\n"
                           "@MAINBPM\t150.00000\n"
                           "@ENDHEAD\n"
                           "\n";

// Note trees are written in the order of chart->notes. A root record starts with measure'tick and
// a colon, and each piece starts with its tick offset from the begin followed by ">".
const char kFullNotes[] = "#0'0:tAG\n"
                          "#0'480:x04A\n"
                          "#0'960:f23A\n"
                          "#0'1440:dF1\n"
                          "#1'0:h44\n"
                          "#960>s\n"
                          "#1'960:a44DLI\n"
                          "#2'0:s02\n"
                          "#480>v12\n"
                          "#960>c22\n"
                          "#1200>s32\n"
                          "#1440>s42\n"
                          "#3'0:t84\n"
                          "#3'0:H84N\n"
                          "#240>s\n"
                          "@USETIL\t2\n"
                          "#960>c\n"
                          "@USETIL\t0\n"
                          "#4'0:d04\n"
                          "#4'0:S043CI\n"
                          "#480>s245K\n"
                          "#840>c3428\n"
                          "#960>s44Z4\n"
                          "#5'0:C0G28A,240\n"
                          "#480>c2C2S\n"
                          "#960>c483C\n"
                          "#6'0:C1228Y,0\n"
                          "@USETIL\t1\n"
                          "#480>c1228\n"
                          "@USETIL\t0\n"
                          "#7'0:c\n"
                          "#8'0:C01280,$\n"
                          "#480>c0128\n";

// The default write is compact, with no blank lines between groups and no section comments.
TEST(RvcWriter, EveryHeaderKeyEventAndNoteKind) {
    EXPECT_EQ(WriteRvc(FullChart()), std::string(kFullHeader) + kFullNotes);
}

// Pretty text puts two blank lines and a section comment before each section, a blank line between
// groups of header records, and a blank line after each note tree written on more than one line. A
// return to timeline 0 comes after that blank line, before the next note.
TEST(RvcWriter, PrettyAddsBlankLinesAndSectionComments) {
    const std::string expected = "' Created with Tovalund v1.8.0-23b6ce2\n"
                                 "\n"
                                 "\n"
                                 "' Header Section\n"
                                 "@VER\t8\n"
                                 "@EXVER\t1\n"
                                 "@TITLE\tSong\n"
                                 "@SORT\tSONG\n"
                                 "@ARTIST\tArtist\n"
                                 "@GENRE\tPop\n"
                                 "@DESIGN\tDes\n"
                                 "@DIFF\t4\n"
                                 "@LEVEL\t3\n"
                                 "@WEATTR\t嵐\n"
                                 "@CONST\t13.70000\n"
                                 "@SONGID\ts01\n"
                                 "\n"
                                 "@BGM\tm.ogg\n"
                                 "@BGMOFS\t-0.25000\n"
                                 "@BGMPRV\t10.00000\t25.50000\n"
                                 "\n"
                                 "@JACKET\tj.png\n"
                                 "@BGIMG\tbg.png\n"
                                 "@BGMODE\tPASSIVE\tTRUE\n"
                                 "@FLDCOL\t3\n"
                                 "@FLDSCENE\tscene1\n"
                                 "\n"
                                 "@FLAG\tDIFFTTL\tTRUE\n"
                                 "@FLAG\tSOFFSET\tFALSE\n"
                                 "@FLAG\tCLICK\tFALSE\n"
                                 "@FLAG\tEXLONG\tTRUE\n"
                                 "@FLAG\tBGMWCMP\tTRUE\n"
                                 "@FLAG\tHIPRECISION\tTRUE\n"
                                 "\n"
                                 "@ATINFO\tAUTHORS\tA;B\n"
                                 "@ATINFO\tSITES\tx.org\n"
                                 "@DLURL\thttps://dl\n"
                                 "@COPYRIGHT\t(c)\n"
                                 "@LICENSE\tCC-BY\thttps://cc\n"
                                 "@CMT\tline one\n"
                                 "@CMT\t\n"
                                 "@CMT\tline three\n"
                                 "@TICKS\t480\n"
                                 "\n"
                                 "@BEAT\t0\t4\t4\n"
                                 "@BEAT\t2\t3\t4\n"
                                 "\n"
                                 "@BPM\t0'0\t150.00000\n"
                                 "@BPM\t2'0\t75.50000\n"
                                 "\n"
                                 "@TIL\t0\t0'0\t1.00000\n"
                                 "@TIL\t2\t3'0\t-0.50000\n"
                                 "\n"
                                 "@SPDMOD\t0'960\t2.00000\n"
                                 "@MAINTIL\t2\n"
                                 "@MAINBPM\t150.00000\n"
                                 "@ENDHEAD\n"
                                 "\n"
                                 "\n"
                                 "\n"
                                 "' Notes Section\n"
                                 "#0'0:tAG\n"
                                 "#0'480:x04A\n"
                                 "#0'960:f23A\n"
                                 "#0'1440:dF1\n"
                                 "#1'0:h44\n"
                                 "#960>s\n"
                                 "#1'960:a44DLI\n"
                                 "\n"
                                 "#2'0:s02\n"
                                 "#480>v12\n"
                                 "#960>c22\n"
                                 "#1200>s32\n"
                                 "#1440>s42\n"
                                 "\n"
                                 "#3'0:t84\n"
                                 "#3'0:H84N\n"
                                 "#240>s\n"
                                 "@USETIL\t2\n"
                                 "#960>c\n"
                                 "\n"
                                 "@USETIL\t0\n"
                                 "#4'0:d04\n"
                                 "#4'0:S043CI\n"
                                 "#480>s245K\n"
                                 "#840>c3428\n"
                                 "#960>s44Z4\n"
                                 "\n"
                                 "#5'0:C0G28A,240\n"
                                 "#480>c2C2S\n"
                                 "#960>c483C\n"
                                 "\n"
                                 "#6'0:C1228Y,0\n"
                                 "@USETIL\t1\n"
                                 "#480>c1228\n"
                                 "\n"
                                 "@USETIL\t0\n"
                                 "#7'0:c\n"
                                 "#8'0:C01280,$\n"
                                 "#480>c0128\n"
                                 "\n";
    EXPECT_EQ(WriteRvc(FullChart(), true), expected);
}

// With a default header the writer leaves out @GENRE, @WEATTR and @CMT and writes no @BEAT, @BPM,
// @TIL or @MAINBPM, yet still writes the other empty texts with an empty value. @FLDIMG appears
// because no field scene is set.
TEST(RvcWriter, EmptyChartWithDefaultHeader) {
    const std::string expected = "' Created with Tovalund v1.8.0-23b6ce2\n"
                                 "@VER\t8\n"
                                 "@EXVER\t0\n"
                                 "@TITLE\t\n"
                                 "@SORT\t\n"
                                 "@ARTIST\t\n"
                                 "@DESIGN\t\n"
                                 "@DIFF\t0\n"
                                 "@LEVEL\t\n"
                                 "@CONST\t0.00000\n"
                                 "@SONGID\t\n"
                                 "@BGM\t\n"
                                 "@BGMOFS\t0.00000\n"
                                 "@BGMPRV\t0.00000\t0.00000\n"
                                 "@JACKET\t\n"
                                 "@BGIMG\t\n"
                                 "@BGMODE\tPASSIVE\tFALSE\n"
                                 "@FLDCOL\t-1\n"
                                 "@FLDIMG\t\n"
                                 "@FLAG\tDIFFTTL\tFALSE\n"
                                 "@FLAG\tSOFFSET\tTRUE\n"
                                 "@FLAG\tCLICK\tTRUE\n"
                                 "@FLAG\tEXLONG\tFALSE\n"
                                 "@FLAG\tBGMWCMP\tFALSE\n"
                                 "@FLAG\tHIPRECISION\tTRUE\n"
                                 "@ATINFO\tAUTHORS\t\n"
                                 "@ATINFO\tSITES\t\n"
                                 "@DLURL\t\n"
                                 "@COPYRIGHT\t\n"
                                 "@LICENSE\t\t\n"
                                 "@TICKS\t480\n"
                                 "@MAINTIL\t0\n"
                                 "@ENDHEAD\n"
                                 "\n";
    EXPECT_EQ(WriteRvc(ChuniChart::Create()), expected);

    // With no chart, Export returns false and leaves the output empty, dropping what the string
    // held before.
    ChuniChartRvcExporter exporter(nullptr);
    std::u16string text = u"stale";
    EXPECT_FALSE(exporter.Export(text, false, false, ChuniChartRvcExporter::kEditorCreatorLine));
    EXPECT_TRUE(text.empty());
}

// The converter leaves out the timeline records between AIR-CRUSH pieces; the rest is the same.
TEST(RvcWriter, CrushPieceTimelinesOnlyForTheEditor) {
    // The fourth argument chooses the editor's text (true) or the converter's text (false).
    const std::string editor = WriteRvc(FullChart(), false, false, true);
    const std::string converter = WriteRvc(FullChart(), false, false, false);
    std::string expected = editor;
    // Only the interval-0 crush differs; the crush with interval 240 has no @USETIL between its
    // pieces in either text.
    const std::string removed = "#6'0:C1228Y,0\n@USETIL\t1\n#480>c1228\n@USETIL\t0\n";
    const size_t at = expected.find(removed);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, removed.size(), "#6'0:C1228Y,0\n#480>c1228\n");
    EXPECT_EQ(converter, expected);

    ChuniChartRvcExporter exporter(FullChart());
    std::u16string text;
    // The converter's creator line passed here is written as the first line, in place of the
    // editor's.
    ASSERT_TRUE(exporter.Export(text, false, false, ChuniChartRvcExporter::kConverterCreatorLine, false));
    EXPECT_EQ(text.substr(0, 39), u"' Created with Tovalund v1.7.8-6320c9f\n");
}

// With the third argument true, an AIR-SLIDE whose end keeps the begin's x, width and unset height
// is written as an AIR-HOLD (H…), while one that moves sideways stays an AIR-SLIDE (S…).
TEST(RvcWriter, StraightAirSlideAsAirHoldOnlyWhenAsked) {
    auto chart = ChuniChart::Create();
    // Each call builds a TAP carrying an up AIR with the inverted flag, and on it a two-piece
    // AIR-SLIDE 480 ticks long.
    auto makeAirSlide = [&](int32_t tick, int32_t endX) {
        auto tap = MakeNote(NoteKind::TAP, 0, tick, 2, 4);
        auto air = Add(tap, MakeNote(NoteKind::AIR, 0, tick, 2, 4));
        air->direction = NoteDirection::U;
        air->extraFlag = NoteExtraFlag::IV;
        auto slide = Add(air, MakeNote(NoteKind::AIRSLIDE, LongAttribute::BG, tick, 2, 4));
        Add(slide, MakeNote(NoteKind::AIRSLIDE, LongAttribute::EN, tick + 480, endX, 4));
        chart->notes.push_back(tap);
    };
    makeAirSlide(0, 2);    // straight, standard height
    makeAirSlide(1920, 3); // moves sideways
    // The cut position comes from the default text, whose header is the same, so it fits both
    // texts.
    EXPECT_EQ(WriteRvc(chart, false, true).substr(WriteRvc(chart).find("#0'0")),
              "#0'0:t24\n#0'0:H24I\n#480>s2428\n#1'0:t24\n#1'0:S2428I\n#480>s3428\n");
    EXPECT_EQ(WriteRvc(chart, false, false).substr(WriteRvc(chart).find("#0'0")),
              "#0'0:t24\n#0'0:S2428I\n#480>s2428\n#1'0:t24\n#1'0:S2428I\n#480>s3428\n");
}

TEST(RvcWriter, LettersDigitsAndColours) {
    auto chart = ChuniChart::Create();
    // The expected letters show that N and UL are both written as U.
    const int32_t exTap[] = {NoteDirection::N,  NoteDirection::U,  NoteDirection::D,  NoteDirection::C,
                             NoteDirection::L,  NoteDirection::R,  NoteDirection::RL, NoteDirection::RR,
                             NoteDirection::IO, NoteDirection::OI, NoteDirection::UL};
    for (int32_t d : exTap) {
        chart->notes.push_back(MakeNote(NoteKind::ExTAP, 0, 0, 0, 1));
        chart->notes.back()->direction = d;
    }
    // A FLICK pointing U is written as A.
    for (int32_t d : {NoteDirection::L, NoteDirection::R, NoteDirection::A, NoteDirection::U}) {
        chart->notes.push_back(MakeNote(NoteKind::FLICK, 0, 0, 0, 1));
        chart->notes.back()->direction = d;
    }
    // An AIR each on a TAP of its own: a note carries one AIR.
    for (int32_t d : {NoteDirection::U, NoteDirection::D, NoteDirection::UL, NoteDirection::UR,
                      NoteDirection::DL, NoteDirection::DR, NoteDirection::A}) {
        // x 35 and width 10 lie past the 16 lanes, yet they are written as the digits Z and A
        // rather than clamped.
        auto tap = MakeNote(NoteKind::TAP, 0, 0, 35, 10);
        Add(tap, MakeNote(NoteKind::AIR, 0, 0, 35, 10))->direction = d;
        chart->notes.push_back(tap);
    }
    chart->notes.push_back(MakeNote(NoteKind::TAP, 0, 0, -1, 36)); // digits out of range are written Z
    std::string colours;
    for (int32_t colour = 0; colour <= 36; ++colour) {
        // Each crush is at x 0 and width 1 with the unset height, so its colour character always
        // sits at index 10 of the line.
        auto crush = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 1);
        crush->crushColour = colour;
        Add(crush, MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, 1, 0, 1));
        chart->notes.push_back(crush);
    }
    const std::string text = WriteRvc(chart);
    const std::string notes = text.substr(text.find("#0'0"));
    std::string letters;
    std::string airs;
    std::string taps;
    // Every line ends in '\n', so the last find returns the final newline and pos then reaches the
    // end, which stops the loop.
    for (size_t pos = 0; pos < notes.size();) {
        const size_t end = notes.find('\n', pos);
        const std::string line = notes.substr(pos, end - pos);
        pos = end + 1;
        // Index 5 is the kind letter after the five characters "#0'0:"; ExTAP and FLICK direction
        // letters follow the two place digits, from index 8 on.
        if (line[5] == 'x' || line[5] == 'f') {
            letters += line.substr(8);
        } else if (line[5] == 'a') {
            airs += line.substr(6) + " ";
        } else if (line[5] == 'C') {
            colours += line[10];
        } else if (line[5] == 't') {
            taps += line.substr(6) + " ";
        }
    }
    EXPECT_EQ(letters, "UUDCLRAWIOU"
                       "LRAA");
    // Direction A on an AIR is written like U, so the first and last records match.
    EXPECT_EQ(airs, "ZAUCN ZADCN ZAULN ZAURN ZADLN ZADRN ZAUCN ");
    EXPECT_EQ(taps, "ZA ZA ZA ZA ZA ZA ZA ZZ ");
    // Colours 0..36: 9 and 16..34 have no character of their own.
    EXPECT_EQ(colours, "0123569AB0CD478Y0000000000000000000Z0");
}

// The last ticks of the range are written in the measure they lie in (4/4: 1118481 starts at tick
// 2147483520), as notes, as the pieces' begins and as events.
TEST(RvcWriter, TheLastTicksAreWrittenInTheirMeasure) {
    // 2147483647 − 2147483520 = 127, so the largest tick is written 1118481'127 and the one below
    // it 1118481'126.
    auto chart = ChuniChart::Create();
    chart->notes.push_back(MakeNote(NoteKind::TAP, 0, 2147483647, 0, 1));
    chart->notes.push_back(MakeNote(NoteKind::TAP, 0, 2147483646, 0, 1));
    // The begin is at the measure's start and the end at the largest tick, so the piece is written
    // with offset 127 as "#127>s".
    auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 2147483520, 0, 4);
    Add(hold, MakeNote(NoteKind::HOLD, LongAttribute::EN, 2147483647, 0, 4));
    chart->notes.push_back(hold);
    auto bpm = Event<ChuniChartEventBPMChange>(2147483647);
    bpm->bpm = 150;
    chart->bpmEvents.push_back(bpm);
    auto speed = Event<ChuniChartEventNoteSpeedModifier>(2147483647);
    speed->speed = 2;
    chart->noteSpeedEvents.push_back(speed);
    const std::string text = WriteRvc(chart);
    EXPECT_NE(text.find("@BPM\t1118481'127\t150.00000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("@SPDMOD\t1118481'127\t2.00000\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.find("@ENDHEAD")),
              "@ENDHEAD\n\n#1118481'127:t01\n#1118481'126:t01\n#1118481'0:h04\n#127>s\n");
    // And they read back at their ticks.
    auto back = ReadRvc(text);
    EXPECT_EQ(DumpNotes(*back), "TAP@2147483647:0,1\nTAP@2147483646:0,1\n"
                                "HOLD.BG@2147483520:0,4 {HOLD.EN@2147483647:0,4}");
    ASSERT_EQ(back->bpmEvents.size(), 1u);
    EXPECT_EQ(back->bpmEvents[0]->tick, 2147483647);
}

// A line end inside a header text would end its record and let the rest be read as records of its own.
TEST(RvcWriter, LineEndsInsideTextsCannotInjectRecords) {
    // Line ends become spaces: a lone CR or LF one each, a CRLF two. The injected text thus stays
    // inside its own record.
    auto chart = ChuniChart::Create();
    chart->header.title = u"evil\n#0'0:t44\r@BPM\t0'0\t999";
    chart->header.artist = u"a\r\n@VER\t1";
    chart->header.comment = u"first\rsecond\n#0'0:d44\r\n";
    const std::string text = WriteRvc(chart);
    EXPECT_NE(text.find("@TITLE\tevil #0'0:t44 @BPM\t0'0\t999\n"), std::string::npos);
    EXPECT_NE(text.find("@ARTIST\ta  @VER\t1\n"), std::string::npos);
    // In the comment a lone CR becomes a space, while LF and CRLF start a new @CMT record.
    EXPECT_NE(text.find("@CMT\tfirst second\n@CMT\t#0'0:d44\n"), std::string::npos);

    auto back = ReadRvc(text);
    EXPECT_TRUE(back->notes.empty());
    ASSERT_TRUE(back->bpmEvents.empty());
    EXPECT_EQ(back->header.title, u"evil #0'0:t44 @BPM"); // cut at the TAB, as any text with one
    EXPECT_EQ(back->header.artist, u"a  @VER");
    EXPECT_EQ(back->header.formatVersion, 1);
    // Reading rejoins the @CMT records with a CRLF after each one.
    EXPECT_EQ(back->header.comment, u"first second\r\n#0'0:d44\r\n");
}

// Every note visited says its timeline, also one that then writes no record of its own: a HOLD's relay
// point, an AIR-SLIDE's curve control point, an AIR-HOLD's relay without a note, an AIR on an AIR. The
// pieces of an AIR-CRUSH say theirs only without an interval, and only in the editor's text.
TEST(RvcWriter, EveryNoteVisitedSaysItsTimeline) {
    namespace LA = LongAttribute;
    auto chart = ChuniChart::Create();
    auto hold = MakeNote(NoteKind::HOLD, LA::BG, 0, 0, 4);
    Add(hold, MakeNote(NoteKind::HOLD, LA::ST, 480, 0, 4))->timeline = 3;
    Add(hold, MakeNote(NoteKind::HOLD, LA::EN, 960, 0, 4));
    chart->AddNote(hold);
    auto tap = MakeNote(NoteKind::TAP, LA::N, 1920, 0, 4);
    auto air = Add(tap, MakeNote(NoteKind::AIR, LA::N, 1920, 0, 4));
    air->direction = NoteDirection::U;
    Add(air, MakeNote(NoteKind::AIR, LA::N, 1920, 0, 4))->timeline = 5; // left out: an AIR on an AIR
    auto slide = Add(air, MakeNote(NoteKind::AIRSLIDE, LA::BG, 1920, 0, 4));
    Add(slide, MakeNote(NoteKind::AIRSLIDE, LA::CC, 2160, 0, 4))->timeline = 2;
    Add(slide, MakeNote(NoteKind::AIRSLIDE, LA::EN, 2400, 0, 4));
    chart->AddNote(tap);
    auto tap2 = MakeNote(NoteKind::TAP, LA::N, 3840, 4, 4);
    auto air2 = Add(tap2, MakeNote(NoteKind::AIR, LA::N, 3840, 4, 4));
    auto airHold = Add(air2, MakeNote(NoteKind::AIRHOLD, LA::BG, 3840, 4, 4));
    Add(airHold, MakeNote(NoteKind::AIRHOLD, LA::LC, 4080, 4, 4))->timeline = 4;
    Add(airHold, MakeNote(NoteKind::AIRHOLD, LA::EN, 4320, 4, 4));
    chart->AddNote(tap2);
    auto crush = MakeNote(NoteKind::AIRCRUSH, LA::BG, 5760, 0, 4);
    Add(crush, MakeNote(NoteKind::TAP, LA::N, 6000, 0, 4))->timeline = 6; // no piece: left out
    Add(crush, MakeNote(NoteKind::AIRCRUSH, LA::EN, 6240, 0, 4));
    chart->AddNote(crush);
    chart->AddNote(MakeNote(NoteKind::TAP, LA::N, 7680, 0, 4));

    // Each visited note on a timeline other than 0 writes @USETIL with its timeline, then @USETIL
    // 0. A note with no record leaves the pair standing alone, in the order the children were
    // added, so the nested AIR's pair comes before the AIR-SLIDE record.
    const std::string editor = WriteRvc(chart);
    EXPECT_EQ(editor.substr(editor.find("@ENDHEAD")), "@ENDHEAD\n\n"
                                                      "#0'0:h04\n"
                                                      "@USETIL\t3\n"
                                                      "@USETIL\t0\n"
                                                      "#960>s\n"
                                                      "#1'0:t04\n"
                                                      "@USETIL\t5\n"
                                                      "@USETIL\t0\n"
                                                      "#1'0:S0428N\n"
                                                      "@USETIL\t2\n"
                                                      "@USETIL\t0\n"
                                                      "#480>s0428\n"
                                                      "#2'0:t44\n"
                                                      "#2'0:H44N\n"
                                                      "@USETIL\t4\n"
                                                      "@USETIL\t0\n"
                                                      "#480>s\n"
                                                      "#3'0:C04280,0\n"
                                                      "@USETIL\t6\n"
                                                      "@USETIL\t0\n"
                                                      "#480>c0428\n"
                                                      "#4'0:t04\n");
    // The lines change nothing that reads back: the timelines of the written notes are as they were.
    auto back = ReadRvc(editor);
    // Reading back drops the relay point, the control points, the AIR on an AIR and the TAP inside
    // the crush, none of which had records.
    EXPECT_EQ(DumpNotes(*back), "HOLD.BG@0:0,4 {HOLD.EN@960:0,4}\n"
                                "TAP@1920:0,4 {AIR@1920:0,4<U {ASLIDE.BG@1920:0,4 {ASLIDE.EN@2400:0,4}}}\n"
                                "TAP@3840:4,4 {AIR@3840:4,4<U {AHOLD.BG@3840:4,4 {AHOLD.EN@4320:4,4}}}\n"
                                "CRUSH.BG@5760:0,4 {CRUSH.EN@6240:0,4}\n"
                                "TAP@7680:0,4");
    // The converter's text has no timeline lines between the pieces of an AIR-CRUSH.
    const std::string converter = WriteRvc(chart, false, false, false);
    // Without those lines, the crush's begin and its end piece sit on adjacent lines.
    EXPECT_NE(converter.find("#3'0:C04280,0\n#480>c0428\n"), std::string::npos);
}

// Pieces and air long notes need the note they belong to; alone at the root they write nothing.
TEST(RvcWriter, PiecesWithoutTheirNoteWriteNothing) {
    // A HOLD end, a SLIDE relay and an AIR-HOLD begin at the root each need a note above them, so
    // only the TAP is written.
    auto chart = ChuniChart::Create();
    chart->notes.push_back(MakeNote(NoteKind::HOLD, LongAttribute::EN, 0, 0, 4));
    chart->notes.push_back(MakeNote(NoteKind::SLIDE, LongAttribute::ST, 0, 0, 4));
    chart->notes.push_back(MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, 0, 0, 4));
    chart->notes.push_back(MakeNote(NoteKind::TAP, 0, 480, 1, 2));
    const std::string text = WriteRvc(chart);
    EXPECT_EQ(text.substr(text.find("@ENDHEAD")), "@ENDHEAD\n\n#0'480:t12\n");
}

// The writer walks trees of any depth: of a chain of AIRs far deeper than any reader builds, the first
// AIR is written and the rest counted (the reader drops an AIR record that follows an AIR).
TEST(RvcWriter, TreesOfAnyDepthAreWalked) {
    // Builds 5000 AIRs, each stacked on the one before.
    auto chart = ChuniChart::Create();
    ChuniNotePtr below = MakeNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4);
    chart->AddNote(below);
    const int airs = 5000;
    for (int i = 0; i < airs; ++i) {
        below = Add(below, MakeNote(NoteKind::AIR, LongAttribute::N, 0, 0, 4));
    }
    ChuniChartRvcExporter exporter(chart);
    std::u16string text;
    ASSERT_TRUE(exporter.Export(text, false, false, ChuniChartRvcExporter::kEditorCreatorLine));
    size_t records = 0;
    // Counts the occurrences of ":a", the start of an AIR record at a root's time.
    for (size_t at = text.find(u":a"); at != std::u16string::npos; at = text.find(u":a", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 1u);
    // Every AIR after the first is left out and counted: 4999.
    EXPECT_EQ(exporter.NotesLeftOut(), static_cast<size_t>(airs - 1));
}

// What the format has no record for is counted, so that the export can say what it left out; a note
// carried by another's record is not.
TEST(RvcWriter, NotesWithoutARecordAreCounted) {
    // Each case names the chart it builds and how many notes the export should report as left out.
    const struct {
        const char* name;
        std::function<void(ChuniChart&)> build;
        size_t leftOut;
    } cases[] = {
        {"a TAP", [](ChuniChart& c) { c.AddNote(MakeNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4)); }, 0},
        {"a note of kind 0", [](ChuniChart& c) { c.AddNote(MakeNote(0, LongAttribute::N, 0, 0, 4)); }, 1},
        {"a note of kind 255", [](ChuniChart& c) { c.AddNote(MakeNote(255, LongAttribute::N, 0, 0, 4)); }, 1},
        {"a piece without its note",
         [](ChuniChart& c) { c.AddNote(MakeNote(NoteKind::SLIDE, LongAttribute::ST, 0, 0, 4)); }, 1},
        {"a HOLD with a relay point",
         [](ChuniChart& c) {
             auto hold = MakeNote(NoteKind::HOLD, LongAttribute::BG, 0, 0, 4);
             Add(hold, MakeNote(NoteKind::HOLD, LongAttribute::ST, 240, 0, 4));
             Add(hold, MakeNote(NoteKind::HOLD, LongAttribute::EN, 480, 0, 4));
             c.AddNote(hold);
         },
         1},
        {"an AIR carrying an AIR-HOLD",
         [](ChuniChart& c) {
             // The AIR shares the AIR-HOLD begin's record, so it is not counted even though it has
             // no record of its own.
             auto tap = MakeNote(NoteKind::TAP, LongAttribute::N, 0, 0, 4);
             auto air = Add(tap, MakeNote(NoteKind::AIR, LongAttribute::N, 0, 0, 4));
             auto begin = Add(air, MakeNote(NoteKind::AIRHOLD, LongAttribute::BG, 0, 0, 4));
             Add(begin, MakeNote(NoteKind::AIRHOLD, LongAttribute::EN, 480, 0, 4));
             c.AddNote(tap);
         },
         0},
        {"an AIR on the piece of an AIR-CRUSH",
         [](ChuniChart& c) {
             auto crush = MakeNote(NoteKind::AIRCRUSH, LongAttribute::BG, 0, 0, 4);
             auto end = Add(crush, MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, 480, 0, 4));
             Add(end, MakeNote(NoteKind::AIR, LongAttribute::N, 480, 0, 4));
             c.AddNote(crush);
         },
         1},
        {"what stands on an AIR-CRUSH piece without its begin",
         [](ChuniChart& c) {
             // The piece has no record, so neither AIR standing on it gets one, and all three are
             // counted.
             auto piece = MakeNote(NoteKind::AIRCRUSH, LongAttribute::EN, 0, 0, 4);
             auto air = Add(piece, MakeNote(NoteKind::AIR, LongAttribute::N, 0, 0, 4));
             Add(air, MakeNote(NoteKind::AIR, LongAttribute::N, 0, 0, 4));
             c.AddNote(piece);
         },
         3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = ChuniChart::Create();
        c.build(*chart);
        ChuniChartRvcExporter exporter(chart);
        std::u16string text;
        ASSERT_TRUE(exporter.Export(text, false, false, ChuniChartRvcExporter::kEditorCreatorLine));
        EXPECT_EQ(exporter.NotesLeftOut(), c.leftOut);
        // Counted afresh by every export.
        ASSERT_TRUE(exporter.Export(text, true, false, ChuniChartRvcExporter::kEditorCreatorLine));
        EXPECT_EQ(exporter.NotesLeftOut(), c.leftOut);
    }
}

} // namespace
