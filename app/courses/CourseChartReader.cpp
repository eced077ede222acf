#include "app/courses/CourseChartReader.h"

#include "base/FileIO.h"
#include "chart/ChartFileTypes.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"

#include <memory>
#include <string>

CourseChartReadResult ReadCourseChart(const std::filesystem::path& path, CourseChartRef& chart) {
    // Only the header is wanted, but a chart file of any size is read whole; the limit keeps an
    // unreasonable file from taking all memory, and only plain files are read (a pipe could block).
    std::error_code ec;
    std::string bytes;
    if (!std::filesystem::is_regular_file(path, ec) ||
        tov::ReadWholeFile(path, bytes, size_t{256} * 1024 * 1024) != tov::ReadFileResult::Ok) {
        return CourseChartReadResult::CannotRead;
    }
    std::unique_ptr<ChuniChartParser> parser;
    switch (ChartFileTypeOfPath(path, ExtensionMatch::AnyAsciiCase)) {
    case ChartFileType::Rvc:
        parser = std::make_unique<ChuniChartRvcParser>(std::string_view(bytes));
        break;
    case ChartFileType::Sus:
        parser = std::make_unique<ChuniChartSusParser>(std::string_view(bytes));
        break;
    default:
        return CourseChartReadResult::UnknownType;
    }
    const ChuniChartPtr parsed = ChuniChart::Create();
    if (!parser->Parse(parsed, true)) {
        return CourseChartReadResult::NotAChart;
    }
    const ChuniChartHeader& header = parsed->header;
    chart.songId = header.songId;
    chart.difficulty = header.difficulty;
    chart.label = CourseChartLabel(header.difficulty, header.playLevel, header.title, header.artist);
    return CourseChartReadResult::Ok;
}
