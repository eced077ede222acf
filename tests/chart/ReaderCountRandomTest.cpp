// Odd chart files through every reader: the notes a file names minus the notes the chart holds is exactly
// the number the reader says it left out, every height it held is counted, and no note is left out whose own
// lane, width and place a chart file keeps and whose long note it keeps. A read of the header alone counts
// nothing.

#include "chart/ChartFileTypes.h"
#include "chart/ChartValueRules.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"
#include "chart/ChuniChartTvxc.h"
#include "chart/NoteKinds.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/OddChartText.h"
#include "tests/chart/SaveAndReopen.h"
#include "tests/chart/TvxcFileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace LA = LongAttribute;

struct Read {
    ChuniChartPtr chart;
    ChartReadLosses losses;
};

Read ReadAs(ChartFileType type, const std::string& bytes) {
    Read read{ChuniChart::Create(), {}};
    EXPECT_TRUE(FindChartFileType(type)->read(bytes, read.chart, &read.losses));
    return read;
}

size_t NotesIn(const ChuniChart& chart) {
    size_t count = 0;
    ForEachNoteRecursive(chart.notes, [&count](const ChuniNotePtr&) { ++count; });
    return count;
}

// The same bytes read for the header alone (the native file's records are read all the same).
Read ReadHeaderOnly(ChartFileType type, const std::string& bytes) {
    Read read{ChuniChart::Create(), {}};
    std::unique_ptr<ChuniChartParser> parser;
    if (type == ChartFileType::Tvxc) {
        parser = std::make_unique<ChuniChartTvxcParserV2>(bytes);
    } else if (type == ChartFileType::Rvc) {
        parser = std::make_unique<ChuniChartRvcParser>(std::string_view(bytes));
    } else {
        parser = std::make_unique<ChuniChartSusParser>(std::string_view(bytes));
    }
    EXPECT_TRUE(parser->Parse(read.chart, true));
    read.losses = parser->Losses();
    return read;
}

// What every reading must show: the count exact, the held heights counted, no value the file does not keep,
// the tree rules kept and a chart that saving and opening give back as it is.
::testing::AssertionResult CountsHold(const Read& read, size_t notesNamed, size_t heightsHeld) {
    const size_t held = NotesIn(*read.chart);
    if (notesNamed - held != read.losses.notesLeftOut) {
        return ::testing::AssertionFailure() << notesNamed << " notes named, " << held << " held, "
                                             << read.losses.notesLeftOut << " said to be left out";
    }
    if (read.losses.valuesHeld != heightsHeld) {
        return ::testing::AssertionFailure()
               << heightsHeld << " heights to hold, " << read.losses.valuesHeld << " said to be held";
    }
    bool storable = true;
    ForEachNoteRecursive(read.chart->notes, [&storable](const ChuniNotePtr& n) {
        storable = storable && HasStorableValues(*n);
    });
    if (!storable) {
        return ::testing::AssertionFailure() << "the chart holds a value a chart file does not keep";
    }
    return SurvivesSaveAndReopen(read.chart);
}

// ---- TVCF text ----

TEST(ReaderCounts, RandomOddTextGenerationFiles) {
    std::mt19937 random(6511);
    size_t leftOutForValues = 0;
    size_t heldSeen = 0;
    size_t unreadSeen = 0;
    size_t shortVersionOneNotes = 0;
    for (int round = 0; round < 3000; ++round) {
        const OddChartText odd = RandomOddChartText(random);
        const std::string text = odd.Text();
        const Read read = ReadAs(ChartFileType::Tvxc, text);
        ASSERT_TRUE(CountsHold(ReadHeaderOnly(ChartFileType::Tvxc, text), 0, 0)) << "round " << round;
        const Read twin = ReadAs(ChartFileType::Tvxc, odd.Text(true));
        const std::set<int32_t> kept = KeptNumbers(*read.chart);
        size_t heights = 0;
        for (int32_t number : kept) {
            heights += odd.HeightIsHeld(static_cast<size_t>(number - 1));
        }
        ASSERT_TRUE(CountsHold(read, odd.lines.size(), heights)) << "round " << round << "\n" << text;
        // Exactly the notes of the twin but those that go with a value a chart file does not keep.
        std::set<int32_t> expected = KeptNumbers(*twin.chart);
        const std::set<int32_t> mustGo = NotesThatMustGo(
            *twin.chart, [&odd](int32_t n) { return odd.HasUnkeptValues(static_cast<size_t>(n - 1)); });
        for (int32_t n : mustGo) {
            expected.erase(n);
        }
        ASSERT_EQ(kept, expected) << "round " << round << "\n" << text;
        leftOutForValues += mustGo.size();
        heldSeen += heights;
        for (size_t i = 0; i < odd.lines.size(); ++i) {
            unreadSeen += odd.IsUnread(i);
            shortVersionOneNotes +=
                odd.version == 1 && odd.lines[i].fields == 9 && kept.count(static_cast<int32_t>(i + 1)) != 0;
        }
    }
    // The runs met what they are about.
    EXPECT_GT(leftOutForValues, 300u);
    EXPECT_GT(heldSeen, 300u);
    EXPECT_GT(unreadSeen, 300u);
    EXPECT_GT(shortVersionOneNotes, 20u);
}

// ---- the native file ----

struct OddRecord {
    int32_t kind;
    int32_t role;
    int32_t tick;
    uint16_t storedHeight;
};

// A native file of note chunks, each after a meta chunk with its height scale (none: no "HSCL" item); the
// note with timeline i + 1 is the record i, in the order of the chunks.
std::string
NativeFileOf(const std::vector<std::pair<std::optional<double>, std::vector<OddRecord>>>& chunks) {
    std::string content;
    int32_t number = 0;
    for (const auto& [scale, records] : chunks) {
        std::string meta;
        if (scale) {
            meta += "HSCL" + Hex("03000000");
            meta.append(reinterpret_cast<const char*>(&*scale), 8);
        }
        content += Chunk("meta", meta + kEndItem);
        std::string notes;
        for (const OddRecord& r : records) {
            std::string record = Hex("00 00 00 00 00 03 04 00 0000 0000 00000000 00000000");
            record[0] = static_cast<char>(r.kind);
            record[1] = static_cast<char>(r.role);
            std::memcpy(record.data() + 8, &r.storedHeight, 2);
            std::memcpy(record.data() + 12, &r.tick, 4);
            ++number;
            std::memcpy(record.data() + 16, &number, 4);
            if (r.kind == NoteKind::AIRCRUSH && r.role == LA::BG) {
                record += Hex("00000000");
            }
            notes += record;
        }
        content += Chunk("dat2", notes);
    }
    return File(content, 2);
}

// Random runs of records of every kind below every kind, in chunks read at odd height scales (the file's
// own 10, a missing scale or 0 which give 1, a tiny, a negative and an infinite one, no number), with
// heights at both ends of what the record stores.
TEST(ReaderCounts, RandomOddNativeFiles) {
    using namespace NoteKind;
    static const int32_t kKinds[] = {TAP,      HOLD,     SLIDE, AIR,   AIR, AIR, AIRHOLD, AIRHOLD,
                                     AIRSLIDE, AIRCRUSH, CLICK, ExTAP, 0,   12,  200};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::optional<double> kScales[] = {
        10.0, 10.0, 10.0, std::nullopt, 0.0, 1e-3, -1.0, std::numeric_limits<double>::infinity(), nan};
    std::mt19937 random(3319);
    const auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    size_t heldSeen = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::pair<std::optional<double>, std::vector<OddRecord>>> chunks;
        std::vector<double> factors; // per note: 10 / the scale it is read at
        std::vector<uint16_t> stored;
        double scale = 1.0; // the reader's, kept from one meta chunk to the next
        for (size_t c = 0, n = 1 + pick(3); c < n; ++c) {
            const std::optional<double> chunkScale = kScales[pick(std::size(kScales))];
            if (chunkScale) {
                scale = *chunkScale == 0.0 ? 1.0 : *chunkScale;
            }
            std::vector<OddRecord> records;
            for (size_t i = 0, count = 1 + pick(25); i < count; ++i) {
                const int32_t kind = kKinds[pick(std::size(kKinds))];
                const int32_t role = pick(3) == 0 ? LA::BG : static_cast<int32_t>(pick(7));
                const uint16_t h = pick(4) == 0   ? static_cast<uint16_t>(pick(65536))
                                   : pick(6) == 0 ? uint16_t{65535}
                                                  : uint16_t{80};
                records.push_back({kind, role, static_cast<int32_t>(pick(6)) * 120, h});
                factors.push_back(10.0 / scale);
                stored.push_back(h);
            }
            chunks.emplace_back(chunkScale, records);
        }
        const std::string file = NativeFileOf(chunks);
        // The twin: every chunk at the file's own scale; the heights change nothing else.
        auto twinChunks = chunks;
        for (auto& [s, records] : twinChunks) {
            s = 10.0;
        }
        const Read read = ReadAs(ChartFileType::Tvxc, file);
        const Read twin = ReadAs(ChartFileType::Tvxc, NativeFileOf(twinChunks));
        const std::set<int32_t> kept = KeptNumbers(*read.chart);
        size_t heights = 0;
        for (int32_t number : kept) {
            const auto i = static_cast<size_t>(number - 1);
            const double tenths = stored[i] == 0 ? 0.0 : factors[i] * stored[i];
            heights +=
                std::isnan(tenths) || std::trunc(tenths) < 0.0 || std::trunc(tenths) > kMaxStoredHeight;
        }
        ASSERT_TRUE(CountsHold(read, stored.size(), heights)) << "round " << round << "\n" << ToHex(file);
        ASSERT_TRUE(CountsHold(ReadHeaderOnly(ChartFileType::Tvxc, file), stored.size(), heights))
            << "the records are read for the header too; round " << round;
        ASSERT_EQ(kept, KeptNumbers(*twin.chart)) << "no note goes for its height; round " << round;
        heldSeen += heights;
    }
    EXPECT_GT(heldSeen, 1000u);
}

// ---- the simulator's chart text ----

std::string Base36(uint32_t value) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    return std::string(1, kDigits[value % 36]);
}

// Records of versions 4 to 8 of every letter, as beginnings and as pieces, in any order (so that AIRs meet
// notes that carry none, pieces meet no long note and long notes end in no end), each on a timeline of its
// own, with data of any length, too short for the letter now and then; among them letters that name no
// note, records with no letter or not of the record syntax, bare "#" lines, records before "@VER" and, now
// and then, a byte-order mark before the first line. Every "#" line with anything after the "#" is a note
// record: an "H" or "S" begin record from version 5 on names two notes (the AIR and the air long note on
// it), every other record one, whatever its letter and data (a "T" record too, which version 8 no longer
// reads). A bare "#" line names none.
TEST(ReaderCounts, RandomOddSimulatorTextFiles) {
    static const char kLetters[] = {'t', 'x', 'f', 'd', 'a', 'a', 'a', 'h',
                                    's', 'H', 'S', 'C', 'c', 'T', 'q'};
    static const char* const kNotRecords[] = {"#0'0:\n", "#480>\n", "#0'0 :t44\n", "#0'0: t44\n",
                                              "#x\n",    "#\t\n",   "#:t44\n",     "#0'0Zt44\n"};
    std::mt19937 random(8123);
    const auto pick = [&random](size_t n) { return static_cast<uint32_t>(random() % n); };
    size_t tSeen = 0;
    size_t bareSeen = 0;
    size_t shortSeen = 0;
    size_t notRecordsSeen = 0;
    size_t beforeVersionSeen = 0;
    size_t markSeen = 0;
    size_t versionFourSeen = 0;
    for (int round = 0; round < 3000; ++round) {
        const int version = 4 + static_cast<int>(pick(5));
        const bool precise = version == 8 && pick(2) == 0;
        std::string text;
        if (pick(5) == 0) {
            text += "\xEF\xBB\xBF";
            ++markSeen;
        }
        size_t named = 0;
        for (size_t i = 0, n = pick(6) == 0 ? 1 + pick(3) : 0; i < n; ++i) {
            if (pick(3) == 0) {
                text += "#\n";
            } else {
                text += "#0'0:t44\n";
                ++named;
                ++beforeVersionSeen;
            }
        }
        text += "@VER\t" + std::to_string(version) + "\n@TICKS\t480\n";
        if (precise) {
            text += "@FLAG\tHIPRECISION\tTRUE\n";
        }
        for (size_t i = 0, n = 1 + pick(30); i < n; ++i) {
            text += "@USETIL\t" + std::to_string(i + 1) + "\n";
            if (pick(15) == 0) {
                if (pick(3) == 0) {
                    text += "#\n"; // bare: no record
                } else {
                    text += kNotRecords[pick(std::size(kNotRecords))];
                    ++named;
                    ++notRecordsSeen;
                }
                continue;
            }
            const char letter = kLetters[pick(std::size(kLetters))];
            const bool piece = pick(3) == 0;
            std::string data = Base36(pick(3)) + Base36(1 + pick(3));
            if (letter == 'C' && !piece) {
                data += Base36(pick(36)) + (precise ? Base36(pick(36)) : "") + Base36(pick(12)) + "," +
                        (pick(2) == 0 ? "$" : std::to_string(pick(500)));
            } else if (piece && pick(3) == 0) {
                data.clear(); // a piece with no data
                ++bareSeen;
            } else {
                for (int d = 0; d < 4; ++d) {
                    data += Base36(pick(36));
                }
            }
            if (!data.empty() && pick(6) == 0) {
                data.resize(pick(data.size())); // cut short
                ++shortSeen;
            }
            const std::string position =
                piece ? std::to_string(pick(4) * 120) : "0'" + std::to_string(pick(6) * 120);
            text += "#" + position + (piece ? ">" : ":") + letter + data + "\n";
            named += !piece && (letter == 'H' || letter == 'S') && version >= 5 ? 2 : 1;
            tSeen += letter == 'T';
            versionFourSeen += version == 4 && !piece && (letter == 'H' || letter == 'S');
        }
        const Read read = ReadAs(ChartFileType::Rvc, text);
        ASSERT_TRUE(CountsHold(read, named, 0)) << "round " << round << "\n" << text;
        ASSERT_TRUE(CountsHold(ReadHeaderOnly(ChartFileType::Rvc, text), 0, 0)) << "round " << round;
    }
    EXPECT_GT(tSeen, 2000u);
    EXPECT_GT(bareSeen, 2000u);
    EXPECT_GT(shortSeen, 2000u);
    EXPECT_GT(notRecordsSeen, 1000u);
    EXPECT_GT(beforeVersionSeen, 300u);
    EXPECT_GT(markSeen, 300u);
    EXPECT_GT(versionFourSeen, 300u);
}

// Records of version 1, with lanes, widths and heights of any size: a lane or width outside 0..255 leaves
// its note out, a height past what the file keeps is held. Now and then a record has too few fields or a
// code that names nothing in this version; it names a note all the same. Bare "#" lines name none.
TEST(ReaderCounts, RandomOddOldSimulatorTextFiles) {
    struct Code {
        const char* code;
        int fields;      // after the position and the code
        int heightField; // 0: none
    };
    static const Code kCodes[] = {
        {"ts", 2, 0}, {"ds", 2, 0}, {"es", 3, 0}, {"fs", 3, 0}, {"hb", 3, 0}, {"sb", 3, 0}, {"ss", 3, 0},
        {"se", 3, 0}, {"as", 3, 0}, {"as", 3, 0}, {"he", 1, 0}, {"HA", 1, 0}, {"HE", 1, 0}, {"HX", 1, 0},
        {"HB", 4, 3}, {"SB", 4, 3}, {"SA", 4, 3}, {"SE", 4, 3}, {"SX", 4, 3}, {"CB", 5, 3}, {"CE", 5, 3},
    };
    static const char* const kUnknownCodes[] = {"zz", "t", "tss", "HS", "Hb", "SS", "TB"};
    std::mt19937 random(2707);
    const auto pick = [&random](size_t n) { return static_cast<int64_t>(random() % n); };
    size_t heldSeen = 0;
    size_t unknownSeen = 0;
    size_t shortSeen = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = "@VER\t1\n@TICKS\t480\n";
        std::map<int32_t, bool> heldIfKept;
        size_t named = 0;
        for (int32_t i = 1, n = 1 + static_cast<int32_t>(pick(30)); i <= n; ++i) {
            const Code& c = kCodes[pick(std::size(kCodes))];
            std::string code = c.code;
            if (pick(10) == 0) {
                code = kUnknownCodes[pick(std::size(kUnknownCodes))];
                ++unknownSeen;
            }
            text += std::string(pick(20) == 0 ? "#\n" : "") + "@USETIL\t" + std::to_string(i) + "\n#" +
                    std::to_string(pick(3)) + "'" + std::to_string(pick(4) * 120) + "\t" + code;
            auto laneOrWidth = [&](int64_t usual) {
                return pick(10) == 0 ? (pick(2) == 0 ? -1 - pick(50) : 256 + pick(500)) : usual;
            };
            const std::string chain = std::to_string(pick(3));
            bool held = false;
            std::vector<std::string> fields;
            if (c.fields == 1) {
                fields = {chain};
            } else {
                fields = {std::to_string(laneOrWidth(pick(16))), std::to_string(laneOrWidth(1 + pick(4)))};
                if (c.heightField != 0) {
                    const int64_t height =
                        pick(5) == 0 ? (pick(2) == 0 ? -1 - pick(100) : 6554 + pick(100000)) : pick(6554);
                    held = height < 0 || height * 10 > kMaxStoredHeight;
                    fields.push_back(std::to_string(height));
                }
                if (std::string(c.code) == "es" || std::string(c.code) == "fs" ||
                    std::string(c.code) == "as") {
                    fields.push_back("U");
                } else if (std::string(c.code) == "CB" || std::string(c.code) == "CE") {
                    fields.push_back("ACT");
                }
                if (static_cast<int>(fields.size()) < c.fields) {
                    fields.push_back(chain);
                }
            }
            if (pick(10) == 0) {
                fields.resize(static_cast<size_t>(pick(fields.size()))); // too few fields
                ++shortSeen;
            }
            for (const std::string& f : fields) {
                text += "\t" + f;
            }
            text += "\n";
            heldIfKept[i] = held;
            ++named;
        }
        const Read read = ReadAs(ChartFileType::Rvc, text);
        size_t heights = 0;
        ForEachNoteRecursive(read.chart->notes,
                             [&](const ChuniNotePtr& note) { heights += heldIfKept[note->timeline]; });
        ASSERT_TRUE(CountsHold(read, named, heights)) << "round " << round << "\n" << text;
        ASSERT_TRUE(CountsHold(ReadHeaderOnly(ChartFileType::Rvc, text), 0, 0)) << "round " << round;
        heldSeen += heights;
    }
    EXPECT_GT(heldSeen, 30u);
    EXPECT_GT(unknownSeen, 3000u);
    EXPECT_GT(shortSeen, 3000u);
}

// Records of versions 2 and 3 of every code of either version, with words of any length and the chain field
// now and then missing: a code of the other version names nothing in this one, a word too short for its
// code or a chain missing builds no note, and every such record names a note all the same.
TEST(ReaderCounts, RandomOddOldSimulatorWordFiles) {
    static const char* const kCodes[] = {
        "ts", "ds", "es", "fs", "hb", "he", "sb", "ss", "sc", "sv", "se", "as", "as", "HB", "HA", "HS", "HE",
        "HX", "SB", "SA", "SS", "SC", "SE", "SX", "CB", "CA", "CS", "CC", "CE", "CX", "TB", "TC", "TE", "zz"};
    static const char kCharacters[] = "0123456789abcdefgAILNUWZ_";
    std::mt19937 random(4421);
    const auto pick = [&random](size_t n) { return static_cast<uint32_t>(random() % n); };
    size_t withoutChain = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = "@VER\t" + std::to_string(2 + pick(2)) + "\n@TICKS\t480\n";
        size_t named = 0;
        for (size_t i = 0, n = 1 + pick(30); i < n; ++i) {
            if (pick(20) == 0) {
                text += "#\n";
            }
            text += "#" + std::to_string(pick(3)) + "'" + std::to_string(pick(4) * 120) + "\t" +
                    kCodes[pick(std::size(kCodes))];
            // Lane, width, height and the flags after them: lane 0..2, width 1..3 as the first two.
            const uint32_t length = pick(6);
            for (uint32_t k = 0; k < length; ++k) {
                text += k == 0   ? Base36(pick(3))
                        : k == 1 ? Base36(1 + pick(3))
                                 : std::string(1, kCharacters[pick(std::size(kCharacters) - 1)]);
            }
            if (pick(5) == 0) {
                ++withoutChain;
            } else {
                text += "\t" + std::to_string(pick(3));
            }
            text += "\n";
            ++named;
        }
        const Read read = ReadAs(ChartFileType::Rvc, text);
        ASSERT_TRUE(CountsHold(read, named, 0)) << "round " << round << "\n" << text;
        ASSERT_TRUE(CountsHold(ReadHeaderOnly(ChartFileType::Rvc, text), 0, 0)) << "round " << round;
    }
    EXPECT_GT(withoutChain, 5000u);
}

// ---- sus ----

// Random note channels of every type, lane and long-note channel, with codes a type has and codes it has
// not (which name no note).
TEST(ReaderCounts, RandomOddSusFiles) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // The highest code of each note type 1 to 5.
    static const int kHighestCode[] = {0, 6, 2, 5, 3, 6};
    std::mt19937 random(1187);
    for (int round = 0; round < 3000; ++round) {
        std::string file = "#REQUEST \"ticks_per_beat 480\"\n";
        size_t named = 0;
        for (int i = 0, lines = 1 + static_cast<int>(random() % 24); i < lines; ++i) {
            const int type = 1 + static_cast<int>(random() % 5);
            file += "#00" + std::to_string(random() % 3) + std::to_string(type) + kDigits[random() % 3];
            if (type >= 2 && type <= 4) {
                file += kDigits[random() % 3];
            }
            file += ":";
            for (int p = 0, pairs = 1 + static_cast<int>(random() % 4); p < pairs; ++p) {
                const int code = random() % 3 == 0 ? 0 : 1 + static_cast<int>(random() % 6);
                file += kDigits[code];
                file += kDigits[1 + random() % 2];
                named += code != 0 && code <= kHighestCode[type];
            }
            file += "\n";
        }
        const Read read = ReadAs(ChartFileType::Sus, file);
        ASSERT_TRUE(CountsHold(read, named, 0)) << "round " << round << "\n" << file;
        ASSERT_TRUE(CountsHold(ReadHeaderOnly(ChartFileType::Sus, file), 0, 0)) << "round " << round;
    }
}

} // namespace
