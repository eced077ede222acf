/*
 * Reads the chart file named by the command line, converts it to the format its output extension
 * names, writes it, and reports what was lost on the way. ConverterMain parses the arguments and
 * runs a conversion only when the mode is 1, which -i or --input sets; otherwise it prints usage.
 * RunConversion opens the input, picks both types from the path extensions by exact match, parses,
 * prints the chart's header, and then encodes and saves the result. A PNG output goes to the image
 * writer instead. Each failure prints one line naming the path to the error stream and returns 1.
 */
#include "converter/Converter.h"

#include "base/FileIO.h"
#include "base/InputFile.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "chart/ChuniChart.h"
#include "converter/ConverterFormats.h"

#include <cstddef>
#include <filesystem>
#include <utility>

namespace {
// Header text is written as UTF-8, while paths go through PathLine as the bytes they were given
// as.
void Line(std::ostream& stream, std::string_view label, const std::u16string& value) {
    stream << label << WideToUtf8(value) << '\n';
}

// What the reader left out of the input and what the written file could not hold, one line each on the
// error stream, unless quiet: the reader's lines name the input, the writer's the output.
void LossLines(std::ostream& err, const ConverterOptions& options, const ChartReadLosses& read,
               const ChartWriteLosses& written) {
    // Quiet silences these warnings too, even though they go to the error stream.
    if (options.quiet) {
        return;
    }
    // Each row pairs a count with its singular and plural wording and the path it names. For
    // example, a count of 1 for notesLeftOut prints "warning: 1 note is left out, ...: in.sus".
    const struct {
        size_t count;
        const char* one;
        const char* many;
        const std::u16string& path;
    } lines[] = {
        {read.bytesMissing,
         " byte is missing from the end of the file, which is shorter than its header says: ",
         " bytes are missing from the end of the file, which is shorter than its header says: ",
         options.input},
        {read.notesLeftOut,
         " note is left out, as a chart file cannot keep its values or its place, or it cannot be read: ",
         " notes are left out, as a chart file cannot keep their values or their places, or they cannot be "
         "read: ",
         options.input},
        {read.eventsLeftOut, " event is left out, as its value means nothing: ",
         " events are left out, as their values mean nothing: ", options.input},
        {read.valuesHeld, " note height is held at the nearest a chart file keeps: ",
         " note heights are held at the nearest a chart file keeps: ", options.input},
        {written.notesLeftOut, " note is left out, as the .rvc format has no form for such notes: ",
         " notes are left out, as the .rvc format has no form for such notes: ", options.output},
        {written.notesChanged,
         " note is written with other values, as the .rvc format cannot hold the original ones: ",
         " notes are written with other values, as the .rvc format cannot hold the original ones: ",
         options.output}};
    // Rows with a count of 0 print nothing, and reader losses always come before writer losses.
    for (const auto& line : lines) {
        if (line.count != 0) {
            err << "warning: " << FormatInt(static_cast<int64_t>(line.count))
                << (line.count == 1 ? line.one : line.many) << WideToPathBytes(line.path) << '\n';
        }
    }
}

// A path is printed as the bytes it was given as, as every console program prints the names it was given.
void PathLine(std::ostream& stream, std::string_view label, const std::u16string& path) {
    stream << label << WideToPathBytes(path) << '\n';
}
} // namespace

void ParseCommandLine(ConverterOptions& options, const std::vector<std::u16string>& arguments) {
    // Only the argument right after -i or --input becomes the input. Any option in between clears
    // this, so "-i -q a.sus" makes a.sus the output.
    bool nextIsInput = false;
    for (const auto& arg : arguments) {
        // An unknown long name, or a bare "--", is ignored, but it still cancels a pending -i.
        if (arg.size() >= 2 && arg[0] == u'-' && arg[1] == u'-') {
            const std::u16string_view name = std::u16string_view(arg).substr(2);
            nextIsInput = false;
            if (name == u"help") {
                options.mode = 0;
            } else if (name == u"pretty") {
                options.pretty = true;
            } else if (name == u"quiet") {
                options.quiet = true;
            } else if (name == u"header") {
                options.header = true;
            } else if (name == u"input") {
                options.mode = 1;
                nextIsInput = true;
            }
        } else if (!arg.empty() && arg[0] == u'-') {
            // Letters are applied in order, and each letter resets nextIsInput. So "-pi x" reads x
            // as input, but "-ip x" makes x the output.
            for (size_t i = 1; i < arg.size(); ++i) {
                const char16_t letter = arg[i];
                nextIsInput = false;
                switch (letter) {
                case u'h':
                    options.mode = 0;
                    break;
                case u'p':
                    options.pretty = true;
                    break;
                case u'q':
                    options.quiet = true;
                    break;
                case u'e':
                    options.header = true;
                    break;
                case u'i':
                    options.mode = 1;
                    nextIsInput = true;
                    break;
                default:
                    break;
                }
            }
        } else {
            (nextIsInput ? options.input : options.output) = arg;
            nextIsInput = false;
        }
    }
}

void PrintUsage(std::ostream& out) {
    out << "rvcconv v1.0\n"
           "\n"
           "usage: rvcconv [options] [-i infile] [outfile]\n"
           "\n"
           "options:\n"
           "  -h, --help    print this help\n"
           "  -p, --pretty  export with formatting\n"
           "  -q, --quiet   do not output any message\n"
           "  -e, --header  add a header (for image output)\n"
           "  -\n"
           "supported file types:\n"
           "  in:  rvc, sus, tvxc\n"
           "  out: rvc, tvxc\n"
           "\n";
}

ChartFileType FileTypeOfPath(const std::u16string& path) {
    // The type comes only from the path's extension, never from the file's content.
    return ChartFileTypeOfPath(WideToPath(path), ExtensionMatch::Exact);
}

int RunConversion(const ConverterOptions& options, std::ostream& out, std::ostream& err,
                  const std::string& programFolder) {
    // The input is read as any console program reads its input: a FIFO or a device too, waiting for it
    // as it makes a reader wait; only a folder is refused. It is opened before its type is looked at, and
    // read only once the type is known.
    tov::InputFile input;
    // The input is opened before its type is checked, so a missing file with an unknown extension
    // reports "file not found".
    if (input.Open(WideToPath(options.input)) != tov::ReadFileResult::Ok) {
        PathLine(err, "file not found: ", options.input);
        return 1;
    }

    const ChartFileType inputType = FileTypeOfPath(options.input);
    const ChartFileTypeInfo* inputInfo = FindChartFileType(inputType);
    if (inputInfo == nullptr || inputInfo->read == nullptr) {
        PathLine(err, "unexpected file type: ", options.input);
        return 1;
    }

    std::string bytes;
    const tov::ReadFileResult read = input.ReadAll(bytes);
    auto chart = ChuniChart::Create();
    ChartReadLosses readLosses;
    // A failed read is turned into Failed, so it reports as a parse failure, not as a read error.
    const ConvertResult parsed = read == tov::ReadFileResult::Ok
                                     ? ReadChartBytes(inputType, bytes, chart, &readLosses)
                                     : ConvertResult::Failed;
    if (parsed == ConvertResult::NotAvailable) {
        PathLine(err, "file type not supported by this build: ", options.input);
        return 1;
    }
    if (parsed != ConvertResult::Ok) {
        PathLine(err, "chart parse failed: ", options.input);
        return 1;
    }
    // Releases the input bytes before encoding, so both buffers are not held at the same time.
    bytes.clear();
    bytes.shrink_to_fit();

    if (!options.quiet) {
        PathLine(out, "input file path: ", options.input);
        PathLine(out, "output file path: ", options.output);
        Line(out, "song name: ", chart->header.title);
        Line(out, "song artist: ", chart->header.artist);
        out << "chart diff: " << FormatInt(chart->header.difficulty) << '\n';
        // The flush puts these lines out before the output work and any later error line.
        out.flush();
    }

    const ChartFileType outputType = FileTypeOfPath(options.output);
    const ChartFileTypeInfo* outputInfo = FindChartFileType(outputType);
    // PNG needs no write function in the table, because WriteChartImage handles it below.
    if (outputInfo == nullptr || (outputInfo->write == nullptr && outputType != ChartFileType::Png)) {
        PathLine(err, "unexpected file type: ", options.output);
        return 1;
    }
    if (outputType == ChartFileType::Png) {
        const int status = WriteChartImage(chart, options, err, programFolder);
        if (status == 0) {
            // Only the reader's losses can be reported here; the writer side is passed empty, and
            // nothing is printed unless the image writer returned 0.
            LossLines(err, options, readLosses, {});
        }
        return status;
    }

    std::string encoded;
    ChartWriteLosses losses;
    const ConvertResult written = WriteChartBytes(outputType, chart, options.pretty, encoded, &losses);
    if (written == ConvertResult::NotAvailable) {
        PathLine(err, "file type not supported by this build: ", options.output);
        return 1;
    }
    if (written != ConvertResult::Ok) {
        PathLine(err, "chart export failed: ", options.output);
        return 1;
    }
    // A regular file is replaced only by a whole conversion where its folder allows that, and written in
    // place where it does not; a FIFO or a device takes the bytes as a console program's output. What this
    // user could not open for writing is left as it is.
    const tov::SaveFileResult saved = tov::WriteOutputFile(WideToPath(options.output), encoded);
    if (saved != tov::SaveFileResult::Ok) {
        // One of the two labels is picked from the kind of save failure.
        PathLine(err, OutputFailureLabel(saved, "file open error", "file write error"), options.output);
        return 1;
    }
    // Loss warnings are printed only after a successful save; an export or save failure prints
    // only its error line.
    LossLines(err, options, readLosses, losses);
    return 0;
}

int ConverterMain(const std::vector<std::u16string>& arguments, std::ostream& out, std::ostream& err,
                  const std::string& programFolder) {
    ConverterOptions options;
    ParseCommandLine(options, arguments);
    // A later -h after -i sets the mode back to 0, so only usage is printed.
    if (options.mode == 1) {
        return RunConversion(options, out, err, programFolder);
    }
    PrintUsage(out);
    return 0;
}
