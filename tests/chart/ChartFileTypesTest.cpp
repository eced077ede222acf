/*
 * Checks how a path's extension picks a chart format under exact and ASCII-case-insensitive
 * comparison, which paths count as imported, the text of the import dialog filter, and that each
 * format with a writer reads back its own bytes. The cases table gives every path one expected
 * result per comparison mode. The round-trip test also feeds each written text to every other
 * reader.
 */
#include "chart/ChartFileTypes.h"
#include "chart/NoteCodes.h"
#include "tests/chart/ChartTestSupport.h"
#include "tests/chart/ChartTextDump.h"

#include <gtest/gtest.h>

namespace {

using chart_text_test::DumpNotes;

TEST(ChartFileTypes, ExtensionsAsTheConverterAndTheEditorCompareThem) {
    struct Case {
        const char* path;
        ChartFileType exact;   // the converter
        ChartFileType anyCase; // the editor
        bool imported;
    };
    // Only the last dot after the last slash counts, so "a.b.sus" is Sus while "a.rvc." and
    // "dir.rvc/" are Unknown. Import follows the case-insensitive result but covers only .rvc and
    // .sus, so "a.RVC" is imported and "a.tvxc" is not.
    const Case cases[] = {
        {"a.rvc", ChartFileType::Rvc, ChartFileType::Rvc, true},
        {"a.RVC", ChartFileType::Unknown, ChartFileType::Rvc, true},
        {"dir.x/a.Sus", ChartFileType::Unknown, ChartFileType::Sus, true},
        {"a.tvxc", ChartFileType::Tvxc, ChartFileType::Tvxc, false},
        {"a.TVXC", ChartFileType::Unknown, ChartFileType::Tvxc, false},
        {"a.png", ChartFileType::Png, ChartFileType::Png, false},
        {"a.b.sus", ChartFileType::Sus, ChartFileType::Sus, true},
        {".rvc", ChartFileType::Unknown, ChartFileType::Unknown, false}, // a hidden file without extension
        {"a.rvc.", ChartFileType::Unknown, ChartFileType::Unknown, false},
        {"dir.rvc/", ChartFileType::Unknown, ChartFileType::Unknown, false},
        {"a.txt", ChartFileType::Unknown, ChartFileType::Unknown, false},
        {"", ChartFileType::Unknown, ChartFileType::Unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ChartFileTypeOfPath(c.path, ExtensionMatch::Exact), c.exact);
        EXPECT_EQ(ChartFileTypeOfPath(c.path, ExtensionMatch::AnyAsciiCase), c.anyCase);
        EXPECT_EQ(IsImportedChartPath(c.path), c.imported);
    }
}

TEST(ChartFileTypes, ImportFilterListsTheImportedTypes) {
    EXPECT_EQ(ImportDialogFilter("All"),
              "All (*.rvc *.sus);;RIVELKA Chart (*.rvc);;Sliding Universal Score (*.sus)");
}

// Each row's writer and reader belong to its format: what a row writes, the same row reads back.
TEST(ChartFileTypes, EachWritableTypeReadsBackWhatItWrote) {
    // A root TAP and a HOLD with one child piece, so the round trip covers both root notes and
    // children.
    auto chart = ChuniChart::Create();
    chart->header.title = u"Tune";
    chart->AddNote(Note(NoteKind::TAP, LongAttribute::N, 480, 3, 2));
    auto hold = Note(NoteKind::HOLD, LongAttribute::BG, 960, 5, 4);
    Child(hold, Note(NoteKind::HOLD, LongAttribute::EN, 1440, 5, 4));
    chart->AddNote(hold);
    int written = 0;
    for (const ChartFileTypeInfo& info : ChartFileTypes()) {
        // Rows without a writer (such as .png) are skipped and not counted.
        if (info.write == nullptr) {
            continue;
        }
        SCOPED_TRACE(std::string(info.extension));
        ASSERT_NE(info.read, nullptr);
        std::string bytes;
        ASSERT_TRUE(info.write(chart, ChartWriteOptions{}, bytes));
        auto back = ChuniChart::Create();
        ASSERT_TRUE(info.read(bytes, back, nullptr));
        EXPECT_EQ(DumpNotes(*back), DumpNotes(*chart));
        EXPECT_EQ(back->header.title, u"Tune");
        // The bytes are of this format, not another row's: the other readers refuse them or read no notes.
        for (const ChartFileTypeInfo& other : ChartFileTypes()) {
            if (other.read == nullptr || other.type == info.type) {
                continue;
            }
            auto wrong = ChuniChart::Create();
            // Another reader may accept the bytes. That passes only if it then reads notes
            // different from the written ones.
            if (other.read(bytes, wrong, nullptr)) {
                EXPECT_NE(DumpNotes(*wrong), DumpNotes(*chart)) << "read by " << other.extension;
            }
        }
        ++written;
    }
    // Exactly two rows have a writer, so a new writable type must raise this count.
    EXPECT_EQ(written, 2); // .tvxc and .rvc
}

} // namespace
