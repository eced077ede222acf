#include "converter/ConverterFormats.h"

#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "chart/ChuniChartLegacyFixer.h"

#if TOV_WITH_RENDER
#include "render/ChuniChartBitmapExporter.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QStringList>

#include <cstdlib>
#include <memory>
#endif

ConvertResult ReadChartBytes(ChartFileType type, std::string_view bytes, const ChuniChartPtr& chart,
                             ChartReadLosses* losses) {
    const ChartFileTypeInfo* info = FindChartFileType(type);
    const ConvertResult result = info != nullptr && info->read != nullptr && info->read(bytes, chart, losses)
                                     ? ConvertResult::Ok
                                     : ConvertResult::Failed;
    // A chart in the old note encodings is converted as the editor converts it on loading; otherwise the
    // writers would store the old encodings under the current format version, where nothing converts
    // them any more. The notices are for the editor's proofreading pane and are dropped here.
    if (result == ConvertResult::Ok) {
        ProofreadFindingList notices;
        ChuniChartLegacyFixer::FixIfNeeded(chart, notices);
    }
    return result;
}

ConvertResult WriteChartBytes(ChartFileType type, const ChuniChartPtr& chart, bool pretty, std::string& bytes,
                              ChartWriteLosses* losses) {
    bytes.clear();
    const ChartFileTypeInfo* info = FindChartFileType(type);
    if (info == nullptr || info->write == nullptr) {
        return ConvertResult::Failed;
    }
    ChartWriteOptions options;
    options.pretty = pretty;
    options.losses = losses;
    return info->write(chart, options, bytes) ? ConvertResult::Ok : ConvertResult::Failed;
}

std::string OutputFailureLabel(tov::SaveFileResult result, std::string_view openError,
                               std::string_view writeError) {
    switch (result) {
    case tov::SaveFileResult::Ok:
        break;
    case tov::SaveFileResult::CannotCreate:
    case tov::SaveFileResult::NotAFile:
    case tov::SaveFileResult::ReadOnly:
    case tov::SaveFileResult::FolderNotWritable:
        return std::string(openError) + ": ";
    case tov::SaveFileResult::WriteFailed:
        return std::string(writeError) + ": ";
    case tov::SaveFileResult::WriteFailedInPlace:
        return std::string(writeError) + " (written in place, the file may be cut short): ";
    }
    return {};
}

#if TOV_WITH_RENDER
namespace {
// Qt's own notes (such as a missing runtime folder) are not the converter's messages: a successful run
// prints nothing, a failed one its one line.
void QuietQtMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

class QuietQt {
public:
    QuietQt() : previous_(qInstallMessageHandler(QuietQtMessages)) {}
    ~QuietQt() { qInstallMessageHandler(previous_); }
    QuietQt(const QuietQt&) = delete;
    QuietQt& operator=(const QuietQt&) = delete;

private:
    QtMessageHandler previous_;
};

// Whether Qt can start its offscreen platform here; without the plugin it would end the process.
bool OffscreenPlatformAvailable() {
    QStringList folders;
    const QString fromEnvironment = qEnvironmentVariable("QT_PLUGIN_PATH");
    if (!fromEnvironment.isEmpty()) {
        folders = fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        if (!QDir(folder + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("*qoffscreen*")})
                 .isEmpty()) {
            return true;
        }
    }
    return false;
}
} // namespace
#endif

int WriteChartImage(const ChuniChartPtr& chart, const ConverterOptions& options, std::ostream& err,
                    const std::string& programFolder) {
#if TOV_WITH_RENDER
    // The sprite sheet is looked up beside the program; without the program's folder there is none.
    if (programFolder.empty()) {
        return 1;
    }
    // Text needs a GUI application; the converter never shows a window, so it runs on the offscreen
    // platform whatever the environment says.
    const QuietQt quiet;
    std::unique_ptr<QGuiApplication> app;
    if (QGuiApplication::instance() == nullptr) {
        if (!OffscreenPlatformAvailable()) {
            err << "gdiplus init error!\n";
            return 1;
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "rvcconv";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    chart->UpdateLastTick();
    ChuniChart::UpdateCurveCache(chart->notes);

    ChuniChartBitmapExporter exporter;
    exporter.pixelsPerMeasure = 256;
    exporter.measuresPerColumn = 4;
    exporter.laneAreaWidth = 96;
    exporter.columnGap = 32;
    exporter.margin = 12;
    exporter.lineWidth = 2;
    exporter.lineInset = 1;
    exporter.chart = chart;
    exporter.resourceDir = Utf8ToWide(programFolder);
    // The band counts in the size checked before drawing: a chart that fits only without it is refused
    // at once.
    exporter.reserveInfoBand = options.header;
    if (!exporter.Render() || !exporter.AddInfoHeader(options.header)) {
        if (exporter.LastStatus() == ChuniChartBitmapExporter::Status::TooLarge) {
            err << "image too large (" << FormatInt(exporter.PlannedWidth()) << " x "
                << FormatInt(exporter.PlannedHeight()) << " pixels or more"
                << (options.header ? " with the information band" : "") << "; at most "
                << FormatInt(ChuniChartBitmapExporter::kMaxImageSide) << " on a side and "
                << FormatInt(ChuniChartBitmapExporter::kMaxImagePixels)
                << " in all): " << WideToPathBytes(options.output) << '\n';
        } else {
            err << "image export failed: " << WideToPathBytes(options.output) << '\n';
        }
        return 1;
    }
    tov::SaveFileResult written = tov::SaveFileResult::Ok;
    if (!exporter.SaveAsPng(options.output, &written)) {
        // An image that could not be encoded was never written.
        err << OutputFailureLabel(written == tov::SaveFileResult::Ok ? tov::SaveFileResult::CannotCreate
                                                                     : written,
                                  "image export failed", "image export failed")
            << WideToPathBytes(options.output) << '\n';
        return 1;
    }
    if (!exporter.SpriteSheetLoaded()) {
        // The image is still written, without what the sheet draws; the exit code stays 0.
        const std::filesystem::path sheet = std::filesystem::path(programFolder) / "data" / "note_icons.png";
        err << "warning: sprite sheet not found, the image has no note heads or measure numbers: "
            << sheet.string() << '\n';
    }
    return 0;
#else
    (void)chart;
    (void)programFolder;
    err << "file type not supported by this build: " << WideToPathBytes(options.output) << '\n';
    return 1;
#endif
}
