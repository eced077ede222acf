/*
 * Tests the native binary chart format in both directions. The writer's output is compared byte
 * for byte with hand-built layouts, and round trips check that reading what was written rebuilds
 * the chart and gives the same bytes again. The reader is fed truncated, malformed, oddly typed
 * and hostile input. Files are assembled with File and Chunk from the byte helpers, and Read
 * parses them into a fresh chart. ChunkContent cuts one inner chunk out of a written file, so a
 * writer test can compare only its meta, event or note section. Reader tests check parser.Losses()
 * only after Parse has run.
 */
#include "chart/ChuniChartTvxc.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/FormatFixtures.h"
#include "tests/chart/NoteTreeRules.h"
#include "tests/chart/TvxcFileBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <streambuf>

namespace {

// Each call parses into a new empty chart with header-only off. The chart is returned even when
// Parse fails, so a caller can inspect what was read. On a mismatch the first 64 bytes are printed
// in hex; substr takes the whole string when it is shorter.
ChuniChartPtr Read(const std::string& bytes, bool expectOk = true) {
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(bytes);
    EXPECT_EQ(parser.Parse(chart, false), expectOk) << ToHex(bytes.substr(0, 64));
    return chart;
}

// The content of the inner chunk with the given tag, found by walking the chunks after the version.
std::string ChunkContent(const std::string& file, std::string_view tag) {
    // Inner chunks start at byte 12, after the 4-byte magic, the 4-byte outer length and the
    // 4-byte version that File writes.
    size_t pos = 12;
    // A chunk needs a whole 8-byte header (4-byte tag, 4-byte length), so trailing bytes shorter
    // than that end the walk.
    while (pos + 8 <= file.size()) {
        uint32_t length = 0;
        // memcpy reads the length in the same host byte order that File and Chunk write it, and
        // pos + 4 need not be aligned.
        std::memcpy(&length, file.data() + pos + 4, 4);
        if (file.compare(pos, 4, tag) == 0) {
            // substr stops at the end of the string, so a length that runs past the file gives
            // whatever content is there.
            return file.substr(pos + 8, length);
        }
        // Skips the header plus the content. In the default file, the 376-byte meta chunk at 12
        // moves pos to 396 (evnt), its empty content to 404 (dat2), and then to 412, which is 8
        // plus the outer length 404.
        pos += 8 + length;
    }
    // A missing tag fails the test, but an empty string is still returned so the caller's
    // comparison runs and shows the difference.
    ADD_FAILURE() << "no chunk " << tag;
    return {};
}

// Byte layout of a file written for a new chart: every header value at its default, no events, no
// notes. Each line is one item, spelled out from the file layout.
const std::string kDefaultChartFile = Hex(R"(
    54565843 94010000  | "TVXC", content 404 bytes
    02000000  | format version 2
    6d657461 78010000  | "meta", 376 bytes
    7469746c 04 00 0000  | titl, text of 0 bytes
    736f7274 04 00 0000  | sort
    61727473 04 00 0000  | arts
    67656e72 04 00 0000  | genr
    6473676e 04 00 0000  | dsgn
    64696666 01 00 0000  | diff, int16 0
    706c766c 04 00 0000  | plvl
    77656174 04 00 0000  | weat
    636e7374 03 00 0000 0000000000000000  | cnst 0.0
    73676964 04 00 0000  | sgid
    7776666e 04 00 0000  | wvfn
    77766f66 03 00 0000 0000000000000000  | wvof
    77767030 03 00 0000 0000000000000000  | wvp0
    77767031 03 00 0000 0000000000000000  | wvp1
    6a61636b 04 00 0000  | jack
    6267666e 04 00 0000  | bgfn
    62677363 04 00 0000  | bgsc
    62677379 01 00 0100  | bgsy 1
    666c636c 04 00 0000  | flcl
    666c6378 01 00 ffff  | flcx -1
    666c6267 04 00 0000  | flbg
    666c7363 04 00 0000  | flsc
    6d74696c 01 00 0000  | mtil
    6d62706d 03 00 0000 0000000000000000  | mbpm
    7474726c 01 00 0000  | ttrl
    736f6673 01 00 0100  | sofs 1
    75636c6b 01 00 0100  | uclk 1
    786c6e67 01 00 0000  | xlng
    62676d77 01 00 0000  | bgmw
    61746c73 04 00 0000  | atls
    61747374 04 00 0000  | atst
    6475726c 04 00 0000  | durl
    6c637079 04 00 0000  | lcpy
    6c747970 04 00 0000  | ltyp
    6c75726c 04 00 0000  | lurl
    78766572 01 00 0000  | xver
    636d6d74 04 00 0000  | cmmt
    4354434b 01 00 0000  | CTCK
    4c58464e 04 00 0000  | LXFN
    4853434c 03 00 0000 0000000000002440  | HSCL 10.0
    00000000 00 00 0000  | end item
    65766e74 00000000  | "evnt", empty
    64617432 00000000  | "dat2", empty
)");

// The whole file of a new chart is compared, outer length and version included. Both sides go
// through ToHex so a mismatch prints readable bytes.
TEST(TvxcWriter, DefaultChartIsExact) {
    EXPECT_EQ(ToHex(TvxcBytes(ChuniChart::Create())), ToHex(kDefaultChartFile));
}

// Only the meta chunk is compared, so the outer length and the other chunks do not affect this
// test. As the table's own notes show, a number that fits in int16 is written as type 1 (CTCK
// -32768), while 40000 and -32769 move to type 2, int32.
TEST(TvxcWriter, EveryHeaderFieldIsExact) {
    const std::string expected = Hex(R"(
        7469746c 04 00 0a00 e8ad9c e99da2 f09f8eb5  | titl "譜面🎵" (non-BMP last)
        736f7274 04 00 0900 e381b5 e38281 e38293  | sort "ふめん"
        61727473 04 00 0200 4172
        67656e72 04 00 0100 47
        6473676e 04 00 0200 447a
        64696666 01 00 0500  | diff 5
        706c766c 04 00 0300 31332b
        77656174 04 00 0300 e78b82  | weat "狂"
        636e7374 03 00 0000 0000000000802b40  | cnst 13.75
        73676964 04 00 0200 7331
        7776666e 04 00 0500 6d2e6f6767
        77766f66 03 00 0000 000000000000d0bf  | wvof -0.25
        77767030 03 00 0000 000000000000f83f  | wvp0 1.5
        77767031 03 00 0000 0000000000000040  | wvp1 2.0
        6a61636b 04 00 0100 6a
        6267666e 04 00 0100 62
        62677363 04 00 0100 63
        62677379 01 00 0000  | bgsy false
        666c636c 04 00 0400 23464646
        666c6378 02 00 0000 409c0000  | flcx 40000: int32
        666c6267 04 00 0100 66
        666c7363 04 00 0100 67
        6d74696c 02 00 0000 ff7fffff  | mtil -32769: int32
        6d62706d 03 00 0000 0000000000806640  | mbpm 180.0
        7474726c 01 00 0100
        736f6673 01 00 0000
        75636c6b 01 00 0000
        786c6e67 01 00 0100
        62676d77 01 00 0100
        61746c73 04 00 0100 78
        61747374 04 00 0100 79
        6475726c 04 00 0100 7a
        6c637079 04 00 0200 c2a9
        6c747970 04 00 0200 4343
        6c75726c 04 00 0100 75
        78766572 01 00 0100
        636d6d74 04 00 0600 610d0a620d0a
        4354434b 01 00 0080  | CTCK -32768: int16
        4c58464e 04 00 0700 6f75742e727663
        4853434c 03 00 0000 0000000000002440
        00000000 00000000
    )");
    // BuildEveryShapeChart sets every header field to a value other than its default, including a
    // non-BMP character last in the title, so the UTF-8 conversion and each field's type choice
    // are checked.
    EXPECT_EQ(ToHex(ChunkContent(TvxcBytes(BuildEveryShapeChart()), "meta")), ToHex(expected));
}

// Events from the fixture chart, in the order the writer puts them. The beat change at a negative
// measure does not appear in the chunk at all.
TEST(TvxcWriter, EventsAreExact) {
    const std::string expected = Hex(R"(
        6d626b6d 0100 0300 00000000  | mbkm 3
        626d726b 0400 0000 20000000  | bmrk, id as 32 hex digits
                 3030313132323333343435353636373738383939414142424343444445454646
                 0200 0000 00800000  | tick 32768: int32
                 0400 0000 06000000 e382b5e38393  | caption "サビ"
                 0400 0000 04000000 46463030  | colour "FF00"
                 00000000
        72696d67 0100 0000 0100 8007  | rimg 0, 1920
                 0400 0000 0a000000 e58f82e88083 2e706e67 00000000  | "参考.png"
        62656174 0100 0000 0100 0400 0100 0400 00000000  | beat 0 4/4 (measure -1 left out)
        62656174 0100 0800 0100 0300 0100 0400 00000000  | beat 8 3/4
        62706d20 0100 0000 0300 0000 0000000000005e40 00000000  | "bpm " 0 120.0
        74696c20 0100 0100 0100 ff7f 0300 0000 000000000000e03f 00000000  | "til " 1 32767 0.5
        736d6f64 0200 0000 a0860100 0300 0000 0000000000000040 00000000  | smod 100000 2.0
    )");
    // Comparing the evnt content alone keeps this test independent of the meta bytes.
    EXPECT_EQ(ToHex(ChunkContent(TvxcBytes(BuildFixtureChart()), "evnt")), ToHex(expected));
}

// Notes are flat records in pre-order: each note comes before its children and before the next
// sibling. The reader rebuilds the trees from that order.
TEST(TvxcWriter, NotesAreExactInPreOrder) {
    const std::string expected = Hex(R"(
        06 01 00 00 00 02 04 00  5000 0000  00000000  00000000  | SLIDE BG
        06 02 00 00 00 04 06 00  5000 0000  e0010000  00000000  | ST 480
        06 05 00 00 00 06 02 00  5000 0000  c0030000  00000000  | EN 960
        07 00 02 01 00 06 02 00  5000 0000  c0030000  00000000  | AIR up, inverted
        08 01 00 00 00 06 02 00  5000 0000  c0030000  00000000  | AIR-HOLD BG
        08 06 00 00 00 06 02 00  5000 0000  a0050000  00000000  | EX 1440
        01 00 00 00 00 00 10 00  5000 0000  80070000  03000000  | TAP, timeline 3
        0a 01 00 00 05 04 08 00  7800 0000  80070000  00000000  | AIR-CRUSH BG, colour 5, height 120
                                                      e0010000  | interval 480
        0a 05 00 00 00 04 08 00  c800 0000  60090000  00000000  | EN
        02 00 0e 00 00 0f 01 00  5000 0000  ffffffff  00000000  | ExTAP OI at tick -1
    )");
    // The fixture's notes give one slide tree, a TAP, an AIR-CRUSH with its interval and an ExTAP
    // at tick -1.
    EXPECT_EQ(ToHex(ChunkContent(TvxcBytes(BuildFixtureChart()), "dat2")), ToHex(expected));
}

// Each byte-sized field at 255, the height at 65535 and the ticks at the int32 ends must come out
// unchanged. The crush interval is written only after the AIR-CRUSH begin record, not after its
// end and not after the unknown kind 255.
TEST(TvxcWriter, FieldsAtTheEndsOfTheirRangesAreExactAndTheIntervalFollowsTheCodes) {
    auto chart = ChuniChart::Create();
    auto crush = Note(NoteKind::AIRCRUSH, LongAttribute::BG, -7, 255, 255, 65535);
    crush->direction = 255;
    crush->extraFlag = 255;
    crush->crushColour = 255;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int. The expected
    // bytes 00000080 are INT32_MIN in little-endian order.
    crush->timeline = -2147483647 - 1;
    // A negative interval is still written as is; the test checks only that it follows the begin
    // record.
    crush->crushInterval = -2;
    Child(crush, Note(NoteKind::AIRCRUSH, LongAttribute::EN, 2147483647, 0, 0, 0));
    chart->AddNote(crush);
    chart->AddNote(Note(255, 255, 0, 0, 1, 80));
    const std::string expected = Hex(R"(
        0a 01 ff ff ff ff ff 00  ffff 0000  f9ffffff 00000080  feffffff  | AIR-CRUSH BG, interval -2
        0a 05 00 00 00 00 00 00  0000 0000  ffffff7f 00000000            | EN
        ff ff 00 00 00 00 01 00  5000 0000  00000000 00000000            | kind 255, role 255
    )");
    EXPECT_EQ(ToHex(ChunkContent(TvxcBytes(chart), "dat2")), ToHex(expected));
}

// A value that its field does not hold would be read back as another value (lane 300 as lane 44): the
// writer does not write such a chart at all. No way into the chart lets one in.
TEST(TvxcWriter, AValueItsFieldDoesNotHoldIsNotWritten) {
    // Each case is a name and a captureless lambda, which converts to the plain function pointer
    // the struct holds.
    const struct {
        const char* name;
        void (*set)(ChuniNote&);
    } cases[] = {
        {"lane 256", [](ChuniNote& n) { n.x = 256; }},
        {"lane -1", [](ChuniNote& n) { n.x = -1; }},
        {"width 256", [](ChuniNote& n) { n.width = 256; }},
        {"width -1", [](ChuniNote& n) { n.width = -1; }},
        {"height 65536", [](ChuniNote& n) { n.height = 65536; }},
        {"height -1", [](ChuniNote& n) { n.height = -1; }},
        {"kind 266", [](ChuniNote& n) { n.kind = 266; }},
        {"role -1", [](ChuniNote& n) { n.longAttribute = -1; }},
        {"direction 256", [](ChuniNote& n) { n.direction = 256; }},
        {"extra flag 300", [](ChuniNote& n) { n.extraFlag = 300; }},
        {"colour -1", [](ChuniNote& n) { n.crushColour = -1; }},
    };
    for (const auto& c : cases) {
        // Each bad value is tried both on a root note and on its end piece, so the writer's check
        // covers children as well as roots.
        for (bool onThePiece : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (onThePiece ? " on a piece" : " on a root"));
            // A fresh chart for every case keeps one case's bad value from reaching the next.
            auto chart = BuildFixtureChart();
            auto hold = Note(NoteKind::HOLD, LongAttribute::BG, 0);
            auto end = Child(hold, Note(NoteKind::HOLD, LongAttribute::EN, 480));
            chart->AddNote(hold);
            c.set(onThePiece ? *end : *hold);
            std::ostringstream out;
            // Export must refuse the whole chart rather than write a field that reads back as
            // another value.
            EXPECT_FALSE(ChuniChartTvxcExporterV2(chart).Export(out));
            // Nothing at all may reach the stream, not even the file header, so a refused chart
            // never leaves a partial file behind.
            EXPECT_TRUE(out.str().empty());
        }
    }
}

TEST(TvxcWriter, LongMetaTextIsCutAtACharacterBoundary) {
    auto chart = ChuniChart::Create();
    // 21845 three-byte characters make 65535 bytes; one more ASCII byte is then too much, and a
    // following three-byte character must not be split.
    chart->header.comment = std::u16string(21845, u'あ') + u"x";
    // 21844 characters are 65532 bytes, and "xy" makes 65534. The final three-byte あ would reach
    // 65537, so it is dropped whole and the title ends at "xy".
    chart->header.title = std::u16string(21844, u'あ') + u"xyあ";
    const auto read = Read(TvxcBytes(chart));
    // 21845 characters fill the limit of 65535 exactly, so the trailing "x" (byte 65536) is cut.
    EXPECT_EQ(read->header.comment, std::u16string(21845, u'あ'));
    EXPECT_EQ(read->header.title, std::u16string(21844, u'あ') + u"xy");
}

// A stream buffer that accepts `room` bytes and then refuses, as a full disk does.
class FullBuffer : public std::streambuf {
public:
    // room_ counts the bytes still accepted; it only goes down.
    explicit FullBuffer(std::streamsize room) : room_(room) {}

protected:
    // Takes at most room_ bytes and returns how many it took. A short count is what makes
    // std::ostream::write set badbit.
    std::streamsize xsputn(const char*, std::streamsize n) override {
        const std::streamsize taken = std::min(n, room_);
        room_ -= taken;
        return taken;
    }
    // A default std::streambuf has no put area, so each single-character put comes here. eof is
    // returned once room_ is spent, which fails the stream.
    int_type overflow(int_type c) override {
        if (room_ <= 0) {
            return traits_type::eof();
        }
        --room_;
        return traits_type::not_eof(c);
    }

private:
    std::streamsize room_;
};

// Covers a null chart, a stream that runs out of room, and a stream that arrives already failed.
TEST(TvxcWriter, FailuresAreReported) {
    std::ostringstream out;
    // A null chart makes Export return false and write nothing.
    ChuniChartTvxcExporterV2 none(nullptr);
    EXPECT_FALSE(none.Export(out));
    EXPECT_TRUE(out.str().empty());

    // 100 bytes is less than even the 412-byte default chart file, so the fixture chart's write
    // must run out of room.
    FullBuffer full(100);
    std::ostream failing(&full);
    ChuniChartTvxcExporterV2 exporter(BuildFixtureChart());
    EXPECT_FALSE(exporter.Export(failing));

    // A stream left in a failed state by an earlier write is cleared first.
    std::ostringstream used;
    // failbit is set before the call; Export is expected to clear it, succeed and write the file.
    used.setstate(std::ios::failbit);
    EXPECT_TRUE(exporter.Export(used));
    EXPECT_FALSE(used.str().empty());
}

// Each of the three charts is written, read back, compared with the original, and written again.
TEST(TvxcRoundTrip, ReadOfWriteRebuildsTheChart) {
    for (const auto& chart : {BuildEveryShapeChart(), BuildFixtureChart(), ChuniChart::Create()}) {
        const std::string bytes = TvxcBytes(chart);
        const auto read = Read(bytes);
        // An empty string means the rebuilt trees break no tree rule.
        EXPECT_EQ(FindNoteTreeViolation(*read), "");
        // What the file does not keep: the beat change at a negative measure; ids are drawn anew; the
        // version read is the current one.
        std::erase_if(chart->beatEvents, [](const auto& b) { return b->measure < 0; });
        // The reader reports version 1 for a file written at version 2 (see
        // VersionsAndHeightScale), so the original is set to match.
        chart->header.formatVersion = 1;
        // The reader sorts events and bookmarks after reading, so the original is sorted the same
        // way before the comparison.
        chart->SortEvents();
        chart->bookmarks.Sort();
        ExpectSameChart(*chart, *read);
        // lastTick is not in the file. The reader's value must equal what UpdateLastTick computes
        // on the original.
        EXPECT_EQ(read->lastTick, [&] {
            chart->UpdateLastTick();
            return chart->lastTick;
        }());
        // Ids are drawn in pre-order, then the events.
        int32_t expectedId = 0;
        // The pre-increment makes the first note's id 1, so ids run 1..n in pre-order.
        ForEachNoteRecursive(read->notes, [&](const ChuniNotePtr& n) { EXPECT_EQ(n->noteId, ++expectedId); });
        // And the bytes come out the same again.
        EXPECT_EQ(ToHex(TvxcBytes(read)), ToHex(bytes));
    }
}

// Checks the shape rebuilt from the fixture's flat records: a slide begin with its ST and EN
// pieces, an AIR on the EN, and an AIR-HOLD on that AIR with its EX piece.
TEST(TvxcRoundTrip, TheReaderRebuildsTreesFromTheRecordOrder) {
    const auto read = Read(TvxcBytes(BuildFixtureChart()));
    ASSERT_EQ(read->notes.size(), 4u);
    const auto& slide = read->notes[0];
    ASSERT_EQ(slide->children.size(), 2u);
    const auto& end = slide->children[1];
    EXPECT_EQ(end->longAttribute, LongAttribute::EN);
    ASSERT_EQ(end->children.size(), 1u);
    const auto& air = end->children[0];
    EXPECT_EQ(air->kind, NoteKind::AIR);
    ASSERT_EQ(air->children.size(), 1u);
    EXPECT_EQ(air->children[0]->kind, NoteKind::AIRHOLD);
    EXPECT_EQ(air->children[0]->children.size(), 1u);
    // GetRoot walks up three levels from the AIR-HOLD and must reach the slide begin.
    EXPECT_EQ(air->children[0]->GetRoot(), slide);
    EXPECT_EQ(read->notes[1]->kind, NoteKind::TAP);
    // 480 comes from the 4 bytes written after the AIR-CRUSH begin record.
    EXPECT_EQ(read->notes[2]->crushInterval, 480);
    EXPECT_EQ(read->notes[3]->direction, NoteDirection::OI); // the reader itself converts nothing
}

// ---- reading ----

TEST(TvxcReader, EveryFailureCaseReturnsFalse) {
    // A meta chunk holding only its end item. Event and note cases put it first, so their failure
    // comes from the later chunk.
    const std::string meta = Chunk("meta", kEndItem);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Every case must make Parse return false. Some cut a built file short. A file of one meta
    // chunk holding only the end item is 12 + 8 + 8 = 28 bytes, so substr(0, 23) ends 3 bytes into
    // its content. 12 + meta.size() + 18 ends 10 bytes into the first note record. The version
    // cases treat only the low 16 bits as the version: -1 fails as 65535, while 0x10002 passes
    // elsewhere as 2.
    const std::vector<Case> cases = {
        {"empty input", ""},
        {"shorter than five bytes", "TVXC"},
        {"neither magic", "TVXD" + Hex("04000000 02000000")},
        {"text magic cut short", "TVCF"},
        {"first chunk's length cut short", "TVXC" + Hex("04")},
        {"first chunk's length cut shorter", "TVXC" + Hex("040000")},
        {"version missing", "TVXC" + Hex("04000000")},
        {"version cut short", "TVXC" + Hex("04000000 0200")},
        {"version 4", File("", 4)},
        {"version -1 (65535 in its low bits)", File("", -1)},
        {"meta item header cut short", File(Chunk("meta", Hex("7469746c 0400")))},
        {"meta without end item", File(Chunk("meta", Hex("7469746c 04000000")))},
        {"meta text shorter than its length", File(Chunk("meta", Hex("7469746c 04000500 4142")))},
        {"meta int32 cut short", File(Chunk("meta", Hex("64696666 02000000 0100")))},
        {"meta float64 cut short", File(Chunk("meta", Hex("636e7374 03000000 00000000")))},
        {"skipped meta text cut short", File(Chunk("meta", Hex("7a7a7a7a 04000300 41")))},
        {"event tag cut short", File(meta + Chunk("evnt", Hex("6270")))},
        {"event value header cut short", File(meta + Chunk("evnt", "bpm " + Hex("0100")))},
        {"event int32 cut short", File(meta + Chunk("evnt", "bpm " + Hex("0200 0000 0100")))},
        {"event float64 cut short", File(meta + Chunk("evnt", "bpm " + Hex("0100 0000 0300 0000 00000000")))},
        {"event text length cut short",
         File(meta + Chunk("evnt", "rimg" + Hex("0100 0000 0100 0000 0400 0000")))},
        {"event text cut short",
         File(meta + Chunk("evnt", "rimg" + Hex("0100 0000 0100 0000 0400 0000 ffffff7f")))},
        {"event text of negative length",
         File(meta + Chunk("evnt", "rimg" + Hex("0100 0000 0100 0000 0400 0000 ffffffff")))},
        {"record without end item", File(meta + Chunk("evnt", "mbkm" + Hex("0100 0300")))},
        {"unknown record without end item", File(meta + Chunk("evnt", "zzzz" + Hex("0100 0300")))},
        {"note record cut short", File(meta + Chunk("dat2", kTapRecord.substr(0, 12)))},
        {"old note record cut short", File(meta + Chunk("data", Hex("01 00 00 00 00 03 02 50 e001")))},
        {"crush interval missing",
         File(meta + Chunk("dat2", Hex("0a 01 00 00 00 00 04 00 5000 0000 00000000 00000000")))},
        {"meta chunk cut inside its content", File(Chunk("meta", kEndItem)).substr(0, 23)},
        {"event chunk cut inside its content",
         File(meta + Chunk("evnt", "mbkm" + Hex("0100 0300 00000000"))).substr(0, 12 + meta.size() + 8 + 6)},
        {"note chunk cut inside its content",
         File(meta + Chunk("dat2", kTapRecord)).substr(0, 12 + meta.size() + 18)},
        {"six bytes", "TVXC" + Hex("0400")},
        {"note chunk longer than the file",
         File(meta + Chunk("dat2", kTapRecord).replace(4, 4, Hex("28000000")))},
        {"text of a version above 3", "TVCF0\nVERSION\t4\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\t0\t0\n"},
    };
    // A fresh chart for each case, so nothing read by an earlier case can affect a later one.
    for (const auto& c : cases) {
        auto chart = ChuniChart::Create();
        ChuniChartTvxcParserV2 parser(c.bytes);
        EXPECT_FALSE(parser.Parse(chart, false)) << c.what;
    }
    // A valid file still fails when there is no chart to fill.
    ChuniChartTvxcParserV2 parser(kDefaultChartFile);
    EXPECT_FALSE(parser.Parse(nullptr, false));
}

// Versions 0 to 3 are read. Version 0 keeps formatVersion 0, and every other accepted version
// reads as 1. With a height scale of 10.0 the stored 80 stays 80. With no scale, a scale of 0.0,
// or a scale given as an int16 item, 80 is taken as whole units and becomes 800 tenths.
TEST(TvxcReader, VersionsAndHeightScale) {
    struct Case {
        int32_t version;
        std::string meta;
        int32_t formatVersion;
        int32_t height; // of a record whose stored height is 80
    };
    const std::string scale10 = Hex("4853434c 03000000 0000000000002440");
    const std::string scale0 = Hex("4853434c 03000000 0000000000000000");
    const std::string scaleWrongType = Hex("4853434c 01000a00");
    const std::vector<Case> cases = {
        {0, scale10, 0, 80},       {1, scale10, 1, 80}, {2, scale10, 1, 80}, {3, scale10, 1, 80},
        {0x10002, scale10, 1, 80}, {2, "", 1, 800},     {2, scale0, 1, 800}, {2, scaleWrongType, 1, 800},
    };
    for (const auto& c : cases) {
        // Each file holds one TAP between the meta under test and an empty event chunk, so only
        // the version and the scale vary.
        const auto chart = Read(File(
            Chunk("meta", c.meta + kEndItem) + Chunk("evnt", "") + Chunk("dat2", kTapRecord), c.version));
        EXPECT_EQ(chart->header.formatVersion, c.formatVersion) << c.version;
        ASSERT_EQ(chart->notes.size(), 1u);
        EXPECT_EQ(chart->notes[0]->height, c.height) << c.version << " " << ToHex(c.meta);
    }
}

// Without a height scale the stored heights are whole units: one that comes to more tenths than the file
// keeps (65535) is held at 65535 and counted, and its note stays with everything on it. So in a file whose
// second meta chunk sets the scale to 0.0, which reads as 1.0: its note chunk's TAP, the AIR on it and the
// AIR-SLIDE on the AIR all stay; the notes of the chunk before, at the file's own scale, are as stored.
TEST(TvxcReader, AHeightTheScaleTakesPastWhatTheFileKeepsIsHeld) {
    const std::string tap = Hex("01 00 00 00 00 03 02 00  5000 0000  00000000 00000000");
    const std::string air = Hex("07 00 02 00 00 03 02 00  5000 0000  00000000 00000000");
    const std::string airSlide = Hex("09 01 00 00 00 03 02 00  ffff 0000  00000000 00000000");
    const std::string airSlideEnd = Hex("09 05 00 00 00 03 02 00  5000 0000  e0010000 00000000");
    const std::string scale10 = Hex("4853434c 03000000 0000000000002440");
    const std::string scale0 = Hex("4853434c 03000000 0000000000000000");
    const std::string first = Hex("01 00 00 00 00 05 02 00  ffff 0000  c0030000 00000000"); // tick 960
    const std::string file =
        File(Chunk("meta", scale10 + kEndItem) + Chunk("evnt", "") + Chunk("dat2", first) +
                 Chunk("meta", scale0 + kEndItem) + Chunk("dat2", tap + air + airSlide + airSlideEnd),
             2);
    auto chart = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(file);
    // The second meta chunk changes the scale partway through the file, and the notes after it are
    // read with the new one.
    ASSERT_TRUE(parser.Parse(chart, false));
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");
    ASSERT_EQ(chart->notes.size(), 2u);
    EXPECT_EQ(chart->notes[0]->tick, 960);
    // The first chunk's note is read at scale 10.0, so the stored 65535 stays 65535 and is not
    // counted.
    EXPECT_EQ(chart->notes[0]->height, 65535);
    const ChuniNotePtr& second = chart->notes[1];
    EXPECT_EQ(second->kind, NoteKind::TAP);
    // Stored 80 in whole units becomes 800 tenths.
    EXPECT_EQ(second->height, 800);
    ASSERT_EQ(second->children.size(), 1u);
    const ChuniNotePtr& onTap = second->children[0];
    EXPECT_EQ(onTap->kind, NoteKind::AIR);
    ASSERT_EQ(onTap->children.size(), 1u);
    const ChuniNotePtr& slide = onTap->children[0];
    EXPECT_EQ(slide->kind, NoteKind::AIRSLIDE);
    // Stored 65535 units would be 655350 tenths, so it is held at 65535. The slide stays, with its
    // end piece on it.
    EXPECT_EQ(slide->height, 65535);
    ASSERT_EQ(slide->children.size(), 1u);
    EXPECT_EQ(slide->children[0]->height, 800);
    // Only the third loss count moves: one held height.
    EXPECT_EQ(parser.Losses(), (ChartReadLosses{0, 0, 1}));

    // Without a height scale the same: 6554 units are held at 65535 tenths, 6553 kept as 65530.
    const std::string tooHigh = Hex("01 00 00 00 00 03 02 00  9a19 0000  e0010000 00000000"); // 6554 units
    const std::string highest = Hex("01 00 00 00 00 03 02 00  9919 0000  c0030000 00000000"); // 6553 units
    auto unscaled = ChuniChart::Create();
    const std::string plain =
        File(Chunk("meta", kEndItem) + Chunk("evnt", "") + Chunk("dat2", tooHigh + highest), 2);
    ChuniChartTvxcParserV2 plainParser(plain);
    ASSERT_TRUE(plainParser.Parse(unscaled, false));
    ASSERT_EQ(unscaled->notes.size(), 2u);
    EXPECT_EQ(unscaled->notes[0]->height, 65535);
    EXPECT_EQ(unscaled->notes[1]->height, 65530);
    // Of the two notes only the first is held, so the count is 1.
    EXPECT_EQ(plainParser.Losses(), (ChartReadLosses{0, 0, 1}));
}

// A record that has no note to stand on (a piece or an AIR at the start of a chunk) is left out as it is
// read, and counted with the notes the clean-up takes (a begin without pieces).
TEST(TvxcReader, RecordsWithNoNoteToStandOnAreCounted) {
    // The AIR and the hold end come first in the chunk and have nothing to stand on. The hold
    // begin that follows gets no pieces, because the TAP is not one of its pieces. That makes
    // three losses, and only the TAP remains.
    const std::string air = Hex("07 00 02 00 00 03 02 00  5000 0000  00000000 00000000");
    const std::string holdEnd = Hex("05 05 00 00 00 03 02 00  5000 0000  e0010000 00000000");
    const std::string hold = Hex("05 01 00 00 00 03 02 00  5000 0000  00000000 00000000");
    auto chart = ChuniChart::Create();
    const std::string file = File(Chunk("dat2", air + holdEnd + hold + kTapRecord), 2);
    ChuniChartTvxcParserV2 parser(file);
    ASSERT_TRUE(parser.Parse(chart, false));
    ASSERT_EQ(chart->notes.size(), 1u);
    EXPECT_EQ(chart->notes[0]->kind, NoteKind::TAP);
    EXPECT_EQ(parser.Losses(), (ChartReadLosses{3, 0, 0}));
}

// From version 1 on, 4 interval bytes follow an AIR-CRUSH begin record. At version 0 the end
// record follows directly, the interval stays 0, and the end still joins its begin.
TEST(TvxcReader, CrushIntervalOnlyFromVersionOne) {
    const std::string crush = Hex("0a 01 00 00 00 00 04 00 5000 0000 00000000 00000000");
    const std::string end = Hex("0a 05 00 00 00 00 04 00 5000 0000 e0010000 00000000");
    const std::string interval = Hex("e0010000");
    const auto current = Read(File(Chunk("dat2", crush + interval + end), 2));
    ASSERT_EQ(current->notes.size(), 1u);
    EXPECT_EQ(current->notes[0]->crushInterval, 480);
    const auto old = Read(File(Chunk("dat2", crush + end), 0));
    ASSERT_EQ(old->notes.size(), 1u);
    EXPECT_EQ(old->notes[0]->crushInterval, 0);
    EXPECT_EQ(old->notes[0]->children.size(), 1u);
}

TEST(TvxcReader, ChunkStructureIsTolerant) {
    const std::string dat2 = Chunk("dat2", kTapRecord);
    // The outer length is not used: a file that ends after a complete chunk is complete, and chunks
    // after the outer chunk's end are read too.
    std::string shortOuter = File(Chunk("meta", kEndItem) + dat2);
    // The outer length is set far past the file's end; the complete dat2 chunk is still read.
    shortOuter.replace(4, 4, Hex("ffffff00"));
    EXPECT_EQ(Read(shortOuter)->notes.size(), 1u);
    std::string longOuter = File(Chunk("meta", kEndItem));
    // An outer length of 4 covers only the version, yet the dat2 chunk appended after it is read.
    longOuter.replace(4, 4, Hex("04000000"));
    EXPECT_EQ(Read(longOuter + dat2)->notes.size(), 1u);
    // An unknown chunk is skipped by its length; one that runs past the end ends the file.
    EXPECT_EQ(Read(File(Chunk("meta", kEndItem) + Chunk("zzzz", "abcdef") + dat2))->notes.size(), 1u);
    // An unknown chunk whose length runs far past the end stops reading there, after the dat2
    // chunk before it has already been taken.
    EXPECT_EQ(Read(File(dat2 + "zzzz" + Hex("ffffffff") + "abc"))->notes.size(), 1u);
    // Trailing bytes shorter than a chunk header end the file quietly.
    EXPECT_EQ(Read(File(dat2) + "abc")->notes.size(), 1u);
    // The older note chunk: 16-byte records with a one-byte height.
    const auto old = Read(File(Chunk("data", Hex("01 00 00 00 00 03 02 08 e0010000 05000000"))));
    ASSERT_EQ(old->notes.size(), 1u);
    EXPECT_EQ(old->notes[0]->height, 80);
    EXPECT_EQ(old->notes[0]->tick, 480);
    EXPECT_EQ(old->notes[0]->timeline, 5);
    // With header-only set, a binary file still yields its notes.
    auto headerOnly = ChuniChart::Create();
    const std::string bytes = File(dat2);
    ChuniChartTvxcParserV2 parser(bytes);
    // Header-only does not hold back notes in a binary file. In TextInputGoesToTheTextReader the
    // same flag leaves the text file's notes out.
    EXPECT_TRUE(parser.Parse(headerOnly, true));
    EXPECT_EQ(headerOnly->notes.size(), 1u);
}

// The writer gives the outer chunk the length of all that follows its header: a file that ends before
// that is read as far as its last complete chunk (a cut inside a chunk's header or inside a chunk of an
// unknown tag ends it there), and the losses say how many bytes it lacks. A file as long as its outer
// chunk says, or longer, lacks nothing.
TEST(TvxcReader, AFileShorterThanItsOuterChunkSaysHowMuchIsMissing) {
    // The parts are kept separate so each cut point can be worked out from their sizes.
    const std::string meta = Chunk("meta", Hex("7469746c 04000100 41") + kEndItem);
    const std::string events = Chunk("evnt", "bpm " + Hex("0100 0000 0300 0000 0000000000c06240 00000000"));
    const std::string notes = Chunk("dat2", kTapRecord);
    const std::string unknown = Chunk("zzzz", std::string(40, 'z'));
    const std::string whole = File(meta + events + unknown + notes);
    // Each after... value is the file size at which that part ends. afterMeta starts at 12 because
    // of the magic, outer length and version.
    const size_t afterMeta = 12 + meta.size();
    const size_t afterEvents = afterMeta + events.size();
    const size_t afterUnknown = afterEvents + unknown.size();
    const struct {
        const char* what;
        size_t size;
        size_t events;
        size_t notes;
    } cases[] = {
        {"the version alone", 12, 0, 0},
        {"cut inside the events' chunk header", afterMeta + 5, 0, 0},
        {"cut where the events end", afterEvents, 1, 0},
        {"cut inside an unknown chunk", afterEvents + 20, 1, 0},
        {"cut where an unknown chunk ends", afterUnknown, 1, 0},
        {"cut inside the notes' chunk header", afterUnknown + 4, 1, 0},
        {"whole", whole.size(), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto chart = ChuniChart::Create();
        // Every case cuts the whole file at c.size, so bytesMissing is exactly whole.size() -
        // c.size. The "whole" case lacks 0.
        const std::string bytes = whole.substr(0, c.size);
        ChuniChartTvxcParserV2 parser(bytes);
        ASSERT_TRUE(parser.Parse(chart, false));
        // The title is there only once the complete meta chunk has been read.
        EXPECT_EQ(chart->header.title, c.size >= afterMeta ? u"A" : u"");
        EXPECT_EQ(chart->bpmEvents.size(), c.events);
        EXPECT_EQ(chart->notes.size(), c.notes);
        ChartReadLosses expected;
        expected.bytesMissing = whole.size() - c.size;
        EXPECT_EQ(parser.Losses(), expected);
    }
    // Longer than its outer chunk: the rest is read, and nothing is missing.
    {
        auto chart = ChuniChart::Create();
        // File(meta) gives an outer length that covers only meta. The events and notes after it
        // are still read, and a longer file reports nothing missing.
        const std::string longer = File(meta) + events + notes;
        ChuniChartTvxcParserV2 parser(longer);
        ASSERT_TRUE(parser.Parse(chart, false));
        EXPECT_EQ(chart->notes.size(), 1u);
        EXPECT_EQ(parser.Losses(), ChartReadLosses{});
    }
    // A 12-byte file that its outer chunk says is whole is an empty chart and lacks nothing.
    auto empty = ChuniChart::Create();
    // File("") is 12 bytes with an outer length of 4, which covers just the version, so the file
    // is whole.
    const std::string twelve = File("");
    ChuniChartTvxcParserV2 parser(twelve);
    ASSERT_TRUE(parser.Parse(empty, false));
    EXPECT_EQ(parser.Losses(), ChartReadLosses{});
}

// As the layout tables show, meta items carry a type (1 int16, 2 int32, 3 float64, 4 text). A
// field is set only from a type the test expects it to accept, and other items are skipped by
// their size. Type 0 ends the chunk whatever the tag, so the title after it is never read.
TEST(TvxcReader, MetaItemsOfUnexpectedTypesAreSkipped) {
    const std::string meta = Hex(R"(
        7469746c 02000000 01000000  | titl as int32: skipped
        64696666 03000000 0000000000001040  | diff as float64: skipped
        64696666 01000300  | diff 3
        7a7a7a7a 04000200 4142  | unknown tag with text: skipped
        62677379 02000000 00000000  | bgsy as int32 0
        636e7374 04000100 41  | cnst as text: skipped
        4354434b 01000080  | CTCK -32768
        4c58464e 04000300 612e62  | LXFN "a.b"
        61727473 05000000  | type 5: nothing follows
        61727473 04000200 c3a9  | arts "é"
        ffffffff 00000000  | end item, whatever its tag
        7469746c 04000100 41  | never read
    )");
    const auto chart = Read(File(Chunk("meta", meta)));
    EXPECT_EQ(chart->header.title, u"");
    EXPECT_EQ(chart->header.difficulty, 3);
    // bgsy also accepts an int32, and 0 reads as false.
    EXPECT_FALSE(chart->header.backgroundSync);
    // The text item for cnst is skipped, so the constant keeps its default 0.0.
    EXPECT_EQ(chart->header.chartConstant, 0.0);
    EXPECT_EQ(chart->cursorTick, -32768);
    EXPECT_EQ(chart->exportPath, u"a.b");
    EXPECT_EQ(chart->header.artist, u"é");
}

// Event records hold typed values closed by an end item. A record whose values do not fit its tag
// is dropped, extra values are ignored, and an unknown tag is skipped by walking its values.
TEST(TvxcReader, EventRecordsAreReadTolerantly) {
    const std::string events = Hex(R"(
        62706d20 0100 e001 0300 0000 0000000000005e40 00000000  | bpm 480 120
        62706d20 0100 0000 0300 0000 0000000000806640 0100 0700 00000000  | bpm 0 180, extra value ignored
        62706d20 00000000  | bpm with no values: dropped
        62706d20 0100 c003 0400 0000 01000000 41 00000000  | bpm with a text for its tempo: dropped
        7a7a7a7a 0200 0000 01000000 0400 0000 02000000 4142 0500 0000 00000000  | unknown record: skipped
        62656174 0100 0100 0100 0300 00000000  | beat cut short by its end item: dropped
        62656174 0100 0200 0100 0300 0100 0400 00000000  | beat 2 3/4
        626d726b 0400 0000 03000000 414243 0100 0a00 0400 0000 00000000 0400 0000 06000000 303046463030 00000000
    )");
    // There is no meta chunk here; events and an empty note chunk are enough for a successful
    // parse.
    const auto chart = Read(File(Chunk("evnt", events) + Chunk("dat2", "")));
    // Sorted after reading.
    ASSERT_EQ(chart->bpmEvents.size(), 2u);
    // The bpm at tick 0 comes second in the file but first after sorting.
    EXPECT_EQ(chart->bpmEvents[0]->tick, 0);
    EXPECT_EQ(chart->bpmEvents[0]->bpm, 180.0);
    EXPECT_EQ(chart->bpmEvents[1]->tick, 480);
    ASSERT_EQ(chart->beatEvents.size(), 1u);
    EXPECT_EQ(chart->beatEvents[0]->measure, 2);
    ASSERT_EQ(chart->bookmarks.size(), 1u);
    // An identifier of too few digits is taken as far as it goes; the colour's alpha is opaque.
    EXPECT_EQ(chart->bookmarks[0].id[0], 0xAB);
    EXPECT_EQ(chart->bookmarks[0].tick, 10);
    EXPECT_EQ(chart->bookmarks[0].caption, u"");
    // A six-digit colour gets an opaque alpha of 255 added.
    EXPECT_EQ(chart->bookmarks[0].colour, (std::array<uint8_t, 4>{0, 255, 0, 255}));
    // The reader gives each event a new object id, so it is not 0.
    EXPECT_NE(chart->bpmEvents[0]->objectId, 0);
}

// Input that starts with the text magic is handed to the text reader. With header-only set, the
// text reader keeps the BPM but leaves out the notes.
TEST(TvxcReader, TextInputGoesToTheTextReader) {
    const std::string text =
        "TVCF0\nFMTVER\t1\nBEGIN\tHEADER\nBPM\t0\t150.0\nBEGIN\tNOTES\nt\tN\tN\tN\t0\t0\t4\t8.0\t0\n";
    const auto chart = Read(text);
    EXPECT_EQ(chart->header.formatVersion, 1);
    ASSERT_EQ(chart->bpmEvents.size(), 1u);
    EXPECT_EQ(chart->notes.size(), 1u);
    auto headerOnly = ChuniChart::Create();
    ChuniChartTvxcParserV2 parser(text);
    EXPECT_TRUE(parser.Parse(headerOnly, true));
    EXPECT_EQ(headerOnly->bpmEvents.size(), 1u);
    EXPECT_TRUE(headerOnly->notes.empty());
}

// ---- hostile input ----

std::string Record(uint8_t kind, uint8_t role, int32_t tick) {
    // A blank record whose first two bytes are set to kind and role below, and whose tick goes at
    // offset 12.
    std::string r = Hex("00 00 00 00 00 00 04 00 5000 0000 00000000 00000000");
    r[0] = static_cast<char>(kind);
    r[1] = static_cast<char>(role);
    // memcpy writes the tick in host byte order, the same order the other byte helpers use.
    std::memcpy(r.data() + 12, &tick, 4);
    return r;
}

// Each case lists records in file order and the outline expected after the reader places them. The
// tree must also break no tree rule.
TEST(TvxcReader, PlacementKeepsTheTreeRules) {
    struct Case {
        const char* what;
        std::vector<std::string> records;
        std::string expected; // DescribeNotes-like outline: kind.role per note, dots for depth
    };
    // The tick defaults to 0; only cases whose placement depends on tick order pass one.
    const auto R = [](uint8_t k, uint8_t r, int32_t t = 0) { return Record(k, r, t); };
    const std::vector<Case> cases = {
        {"pieces before any begin note are dropped", {R(5, 5), R(7, 0), R(8, 1), R(1, 0)}, "1.0\n"},
        {"a piece of another kind does not join a long note",
         {R(5, 1), R(6, 5, 10), R(5, 5, 20)},
         "5.1\n.5.5\n"},
        {"a begin note that gets no pieces is removed", {R(6, 1), R(1, 0)}, "1.0\n"},
        {"an AIR-HOLD begin without pieces is removed", {R(1, 0), R(7, 0), R(8, 1)}, "1.0\n.7.0\n"},
        {"a piece after an AIR on the end joins its begin note",
         {R(5, 1), R(5, 5, 10), R(7, 0, 10), R(5, 2, 5)},
         "5.1\n.5.2\n.5.5\n..7.0\n"},
        {"kinds outside the known ones are roots",
         {R(0, 0), R(12, 1), R(255, 3), R(7, 0)},
         "0.0\n12.1\n255.3\n.7.0\n"},
        {"an AIR-CRUSH piece joins only an AIR-CRUSH",
         {R(1, 0), R(10, 5), R(10, 1), R(10, 2, 5)},
         "1.0\n10.1\n.10.2\n"},
    };
    for (const auto& c : cases) {
        std::string content;
        for (const auto& r : c.records) {
            content += r;
            // An AIR-CRUSH begin (kind 10, role 1) gets its 4 interval bytes, because the reader
            // expects them from version 1 on. Without them the next record would be read from the
            // wrong offset.
            if (static_cast<uint8_t>(r[0]) == 10 && r[1] == 1) {
                content += Hex("00000000");
            }
        }
        const auto chart = Read(File(Chunk("dat2", content)));
        EXPECT_EQ(FindNoteTreeViolation(*chart), "") << c.what;
        std::string outline;
        std::vector<std::pair<const ChuniNote*, int>> stack;
        // Roots are pushed in reverse so the first root is popped first. Together with the
        // reversed children, this gives pre-order with a dot per level of depth.
        for (auto it = chart->notes.rbegin(); it != chart->notes.rend(); ++it) {
            stack.emplace_back(it->get(), 0);
        }
        while (!stack.empty()) {
            auto [n, d] = stack.back();
            stack.pop_back();
            outline += std::string(static_cast<size_t>(d), '.') + std::to_string(n->kind) + "." +
                       std::to_string(n->longAttribute) + "\n";
            for (auto it = n->children.rbegin(); it != n->children.rend(); ++it) {
                stack.emplace_back(it->get(), d + 1);
            }
        }
        EXPECT_EQ(outline, c.expected) << c.what;
    }
}

// 200000 AIRs are each placed on the one before, starting from a TAP. The test expects the chain
// cut so that exactly kMaxNoteDepth notes remain, the TAP included, and the tree still breaks no
// rule.
TEST(TvxcReader, DeepAirChainsAreCutAtTheDepthLimit) {
    std::string content = Record(NoteKind::TAP, 0, 0);
    for (int i = 0; i < 200000; ++i) {
        content += Record(NoteKind::AIR, 0, 0);
    }
    const auto chart = Read(File(Chunk("dat2", content)));
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");
    EXPECT_EQ(CountNotes(chart->notes), static_cast<size_t>(kMaxNoteDepth));
    // Writing and reading it again works and gives the same bytes.
    const std::string again = TvxcBytes(chart);
    // Writing, reading and writing the cut chain again must give identical bytes.
    EXPECT_EQ(TvxcBytes(Read(again)), again);
}

TEST(TvxcReader, ManyPiecesOnOneNoteAreSortedOnce) {
    // Pieces in falling tick order: one sort at the end puts them right.
    const int count = 100000;
    // One slide begin with 100000 ST pieces in falling tick order, from tick 100000 down to tick
    // 1.
    std::string content = Record(NoteKind::SLIDE, LongAttribute::BG, 0);
    for (int i = count; i > 0; --i) {
        content += Record(NoteKind::SLIDE, LongAttribute::ST, i);
    }
    const auto chart = Read(File(Chunk("dat2", content)));
    ASSERT_EQ(chart->notes.size(), 1u);
    ASSERT_EQ(chart->notes[0]->children.size(), static_cast<size_t>(count));
    // After sorting, the last record in the file, at tick 1, is the first child.
    EXPECT_EQ(chart->notes[0]->children.front()->tick, 1);
    EXPECT_EQ(FindNoteTreeViolation(*chart), "");
}

} // namespace
