// Every way a file comes into the editor, given what is no file to read: a FIFO (never waited on), a link
// to /dev/zero (never read), a folder, and a regular file without a line end (read within limits). Each
// ends at once: the ways that open one file say what they say of a file that cannot be read, the ways
// that scan a folder leave the entry out.

#include "app/QtText.h"
#include "base/NumberText.h"
#include "chart/NoteKinds.h"
#include "platform/StringTable.h"
#include "plugin/PluginLoader.h"
#include "resource/StringIds.h"
#include "script/SlideScriptCatalogue.h"
#include "tests/app/AppFixture.h"
#include "tests/chart/OddChartFiles.h"
#include "tests/support/GuardedFifo.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

enum class Input { Missing, Fifo, DevZero, Folder, NoLineEnd };

const char* Name(Input input) {
    switch (input) {
    case Input::Missing:
        return "missing";
    case Input::Fifo:
        return "FIFO";
    case Input::DevZero:
        return "link to /dev/zero";
    case Input::Folder:
        return "folder";
    case Input::NoLineEnd:
        return "no line end";
    }
    return "?";
}

// Puts the input at `path`; a FIFO comes with its guard, which must outlive the reading.
std::unique_ptr<GuardedFifo> Make(Input input, const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    switch (input) {
    case Input::Missing:
        break;
    case Input::Fifo:
        return std::make_unique<GuardedFifo>(path);
    case Input::DevZero:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Input::Folder:
        std::filesystem::create_directory(path);
        break;
    case Input::NoLineEnd:
        // Longer than a script header read takes in, and no line anywhere.
        std::ofstream(path, std::ios::binary) << std::string(kMaxScriptFileBytes + 1, 'x');
        break;
    }
    return nullptr;
}

class FileEntryPointsTest : public AppFixture {
protected:
    // The boxes shown since the last call, the path written as <path>.
    std::string TakeBoxes(const std::filesystem::path& path) {
        std::string out;
        for (const ShownBox& box : boxes) {
            std::string text = WideToUtf8(box.instruction) + "|" + WideToUtf8(box.content);
            for (size_t at = text.find(path.string()); at != std::string::npos;
                 at = text.find(path.string())) {
                text.replace(at, path.string().size(), "<path>");
            }
            out += (out.empty() ? "" : " / ") + text;
        }
        boxes.clear();
        return out.empty() ? "no box" : out;
    }
    std::string Box(uint32_t id, const std::string& detail = {}) {
        return std::string("|").append(WideToUtf8(app->GetResString(id))).append(detail);
    }
    // The box that says what the reader left out or held: a line for the one count that is not 0.
    std::string ReadBox(size_t notes, size_t held) {
        const std::u16string count[] = {FormatIntW(static_cast<int64_t>(notes != 0 ? notes : held))};
        return "|" +
               WideToUtf8(tov::FormatMessageText(
                   app->GetResString(notes != 0 ? StringId::ReadNotesLeftOut : StringId::ReadHeightsHeld),
                   count));
    }
};

TEST_F(FileEntryPointsTest, WhatIsNoFileToReadEndsAtOnce) {
    ASSERT_TRUE(Start());
    // A chart that names its music: the music is decoded when the chart opens.
    const auto musicChart = dir / "music" / "song.tvxc";
    std::filesystem::create_directories(musicChart.parent_path());
    {
        CTovalundDoc doc;
        doc.NewDocument();
        doc.chart->header.musicFile = u"input.wav";
        ASSERT_TRUE(doc.DoSave(musicChart));
    }

    struct EntryPoint {
        const char* name;
        // Where the input goes, below the case's folder.
        std::filesystem::path place;
        std::function<std::string(const std::filesystem::path& folder, const std::filesystem::path& input)>
            run;
        // The outcome for a missing file, a FIFO, /dev/zero and a folder; and for a file without a line end.
        std::string refused;
        std::string noLineEnd;
    };
    const EntryPoint entryPoints[] = {
        {"chart open", "input.tvxc",
         [&](const auto&, const auto& input) {
             app->OpenDocumentFile(input);
             return TakeBoxes(input);
         },
         Box(StringId::FailedToOpen, "\n<path> (cannot open)"), Box(StringId::InvalidFormat)},
        {"import", "input.rvc",
         [&](const auto&, const auto& input) {
             const bool imported = app->ImportChartFile(input);
             return TakeBoxes(input) + (imported ? ", imported" : "");
         },
         // The simulator's text reader takes any text; an imported chart is offered the conversion.
         Box(StringId::ReadFailed),
         WideToUtf8(app->GetResString(StringId::ConvertCompatibilityQuestion)) +
             Box(StringId::ConvertCompatibilityDetail) + ", imported"},
        {"script catalogue", "scripts/slide/input.lua",
         [&](const auto& folder, const auto&) {
             SlideScriptCatalogue catalogue;
             LoadScripts(catalogue, folder, u"slide");
             return std::string(catalogue.count(u"input") != 0 ? "listed" : "left out") +
                    (catalogue.count(u"other") != 0 ? "" : ", the other script lost");
         },
         "left out", "left out"},
        {"plug-in list", "plugins/input.ini",
         [&](const auto& folder, const auto&) {
             std::string listed;
             for (const PluginRecord& record : ScanPluginFolder(folder / "plugins", u"ja_JP", {})) {
                 listed += WideToUtf8(record.name) + " ";
             }
             return listed.empty() ? std::string("none") : listed;
         },
         "other.so ", "input.so other.so "},
        {"language module", "i18n/en_US.lang",
         [&](const auto&, const auto& input) {
             tov::StringTable table;
             return std::string(tov::StringTable::Load(input, table) ? "loaded" : "refused");
         },
         "refused", "refused"},
        {"music", "music/input.wav",
         [&](const auto&, const auto&) {
             const bool opened = app->OpenDocumentFile(musicChart);
             return TakeBoxes(musicChart) + (opened ? ", opened" : "") +
                    (Doc().waveform.length == 0 ? ", no music" : ", music");
         },
         "no box, opened, no music", "no box, opened, no music"},
    };

    int caseNumber = 0;
    for (const EntryPoint& entry : entryPoints) {
        for (Input kind : {Input::Missing, Input::Fifo, Input::DevZero, Input::Folder, Input::NoLineEnd}) {
            SCOPED_TRACE(std::string(entry.name) + ", " + Name(kind));
            // Each case in a folder of its own, beside another script and plug-in that must stay listed.
            const auto folder = dir / ("case" + std::to_string(++caseNumber));
            std::filesystem::create_directories(folder / "scripts" / "slide");
            std::filesystem::create_directories(folder / "plugins");
            std::ofstream(folder / "scripts" / "slide" / "other.lua") << "--!tvscr-begin\n";
            std::ofstream(folder / "plugins" / "other.ini") << "[ja_JP]\ntitle=other\n";
            const bool music = entry.place.parent_path() == "music";
            const auto input =
                music ? musicChart.parent_path() / entry.place.filename() : folder / entry.place;
            std::error_code ec;
            std::filesystem::remove_all(input, ec);
            boxes.clear();

            const auto fifo = Make(kind, input);
            const std::string outcome = entry.run(folder, input);
            EXPECT_EQ(outcome, kind == Input::NoLineEnd ? entry.noLineEnd : entry.refused);
            if (fifo) {
                EXPECT_FALSE(fifo->Unblocked()) << "waited on the FIFO for a writer";
            }
        }
    }
    Quit();
}

// Odd chart files, opened with File > Open and dropped on the window: the reader holds a height the chart
// file does not keep and keeps its note with everything on it, keeps a TAP whatever its height, leaves out
// an AIR with no note to stand on; the box says what it left out and held, and nothing else is lost.
TEST_F(FileEntryPointsTest, OddChartsOpenWithTheLeastLeftOutAndTheBoxSaysWhat) {
    const OddChartFiles odd = MakeOddChartFiles();
    const struct {
        const char* name;
        std::string bytes;
        size_t leftOut, held;
        const char* outline;
    } cases[] = {
        {"an AIR-SLIDE end of height 7000.0", odd.slide, 0, 1,
         "6.1@0 h80\n.6.5@480 h80\n..7.0@480 h80\n...9.1@480 h40\n....9.6@960 h65535\n1.0@1920 h80\n"},
        {"a TAP of height -1.0", odd.tap, 0, 1, "1.0@0 h0\n"},
        {"an AIR with no note to stand on", odd.air, 1, 0, "1.0@120 h80\n"},
        {"a native chunk read at scale 1.0", odd.native, 0, 1,
         "1.0@0 h80\n1.0@480 h800\n.7.0@480 h800\n..9.1@480 h65535\n...9.6@960 h800\n"},
    };
    ASSERT_TRUE(Start());
    const std::string question = WideToUtf8(app->GetResString(StringId::ConvertCompatibilityQuestion)) +
                                 Box(StringId::ConvertCompatibilityDetail);
    int number = 0;
    for (const auto& c : cases) {
        for (const bool dropped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dropped ? ", dropped" : ", File > Open"));
            const auto path = dir / ("odd" + std::to_string(++number) + ".tvxc");
            std::ofstream(path, std::ios::binary) << c.bytes;
            boxes.clear();
            if (dropped) {
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(ToQString(Utf8ToWide(path.string())))});
                QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&Frame(), &enter);
                QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&Frame(), &drop);
            } else {
                fileAnswer = path;
                Frame().Action(CommandId::FileOpen)->trigger();
            }
            Pump();
            EXPECT_EQ(Doc().GetPathName(), path);
            // Then the question every chart of the older behaviour brings.
            EXPECT_EQ(TakeBoxes(path), ReadBox(c.leftOut, c.held) + " / " + question);
            EXPECT_EQ(NoteOutline(Doc().chart->notes, true), c.outline);
        }
    }
    Quit();
}

// A chart file shorter than its outer chunk says opens with what it holds, and the box after the open says
// how many bytes it lacks, in the language of the editor; the whole file opens without a box.
TEST_F(FileEntryPointsTest, AChartFileCutShortOpensWithTheBytesItLacksSaid) {
    std::string sample;
    {
        std::ifstream in(SourcePath("data/sample.tvxc"), std::ios::binary);
        sample.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(sample.size(), 5085u);
    const struct {
        const char* language;
        std::string line;
    } languages[] = {
        {"ja_JP", "ファイルは、ヘッダーに書かれた長さより 4156 バイト短くなっています。続きが失われている"
                  "可能性があります。"},
        {"en_US",
         "Bytes missing from the end of the file: 4156. The file is shorter than its header says, so "
         "what followed it may be lost."},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        InstallEnglishModule();
        std::ofstream(configFolder() / "conf") << "[app]\nlang=" << language.language << "\n";
        ASSERT_TRUE(Start());
        ASSERT_EQ(WideToUtf8(app->LanguageCode()), language.language);
        const auto cut = dir / "cut.tvxc";
        std::ofstream(cut, std::ios::binary) << sample.substr(0, 929);
        boxes.clear();
        fileAnswer = cut;
        Frame().Action(CommandId::FileOpen)->trigger();
        Pump();
        EXPECT_EQ(Doc().GetPathName(), cut);
        EXPECT_EQ(TakeBoxes(cut), "|" + language.line);
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_TRUE(Doc().chart->notes.empty());
        EXPECT_EQ(WideToUtf8(Doc().chart->header.title), "Tovalund サンプル");
        EXPECT_FALSE(Doc().chart->bpmEvents.empty());

        const auto whole = CopySample();
        fileAnswer = whole;
        Frame().Action(CommandId::FileOpen)->trigger();
        Pump();
        EXPECT_EQ(Doc().GetPathName(), whole);
        EXPECT_EQ(TakeBoxes(whole), "no box");
        EXPECT_FALSE(Doc().chart->notes.empty());
        Quit();
    }
}

// The running editor, with FIFOs in the place of the chart on its command line, its language module,
// its profile, a slide script and a plug-in's .ini file: the window comes up with the one message of a
// chart that cannot be opened, in Japanese (the module is not read), and the FIFOs are left out of the
// lists.
TEST_F(FileEntryPointsTest, AFifoOnTheCommandLineGivesTheWindowWithTheMessage) {
    std::ofstream(configFolder() / "conf") << "[app]\nlang=en_US\n";
    std::filesystem::create_directories(programFolder / "scripts" / "slide");
    std::filesystem::create_directories(programFolder / "plugins");
    GuardedFifo chart(dir / "chart.tvxc");
    GuardedFifo module(programFolder / "i18n" / "en_US.lang");
    GuardedFifo profile(configFolder() / "Tovalund2_en_US.ini");
    GuardedFifo script(programFolder / "scripts" / "slide" / "fifo.lua");
    GuardedFifo plugin(programFolder / "plugins" / "fifo.ini");

    ASSERT_TRUE(Start({Utf8ToWide(chart.Path().string())}));
    Pump();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(TakeBoxes(chart.Path()), Box(StringId::FailedToOpen, "\n<path> (cannot open)"));
    EXPECT_EQ(app->GetResString(StringId::FailedToOpen), u"ドキュメントを開けませんでした。");
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_TRUE(app->SlideScripts().empty());
    EXPECT_TRUE(app->Plugins().Records().empty());
    Quit();
    for (const GuardedFifo* fifo : {&chart, &module, &profile, &script, &plugin}) {
        EXPECT_FALSE(fifo->Unblocked()) << fifo->Path() << ": waited on the FIFO for a writer";
    }
    // The profile's FIFO is left in its place: nothing was written over it.
    EXPECT_TRUE(std::filesystem::is_fifo(profile.Path()));
}

} // namespace
