// Import of .sus and .rvc files and export to the simulator's chart text.

#include "editor/CTovalundDoc.h"

#include "base/FileIO.h"
#include "base/TextHelpers.h"
#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartRvcExporter.h"
#include "chart/ChuniChartRvcParser.h"
#include "chart/ChuniChartSusParser.h"
#include "editor/AppState.h"

#include <memory>

namespace {

// The reader for a file by its extension (ASCII letters in any case); none for other files. It reads
// the file's UTF-8 bytes, which must outlive it.
std::unique_ptr<ChuniChartParser> ReaderFor(const std::filesystem::path& path, std::string_view bytes) {
    const std::u16string extension = ToLowerAscii(Utf8ToWide(path.extension().string()));
    if (extension == u".sus") {
        return std::make_unique<ChuniChartSusParser>(bytes);
    }
    if (extension == u".rvc") {
        return std::make_unique<ChuniChartRvcParser>(bytes);
    }
    return nullptr;
}

bool IsImportable(const std::filesystem::path& path) {
    const std::u16string extension = ToLowerAscii(Utf8ToWide(path.extension().string()));
    return extension == u".sus" || extension == u".rvc";
}

// Text files the editor writes end their lines in CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            out.push_back('\r');
        }
        out.push_back(c);
    }
    return out;
}

} // namespace

ImportResult CTovalundDoc::ImportChart(const std::filesystem::path& path) {
    if (!IsImportable(path)) {
        return ImportResult::UnknownType;
    }
    std::string bytes;
    if (tov::ReadWholeFile(path, bytes) != tov::ReadFileResult::Ok) {
        return ImportResult::CannotRead;
    }
    // Read into a chart of its own: the user's chart goes only once the new one is there.
    auto imported = ChuniChart::Create();
    std::unique_ptr<ChuniChartParser> reader = ReaderFor(path, bytes);
    if (!reader || !reader->Parse(imported, false)) {
        return ImportResult::NotAChart;
    }

    DeleteContents();
    chart = imported;
    SetPathName({});
    waveform.Clear();
    GetAppState().TimelineIndex = 0;
    SetModifiedFlag(false);

    ProofreadFindingList fixes;
    ChuniChartLegacyFixer::FixIfNeeded(chart, fixes);
    if (!fixes.empty()) {
        if (services_.app != nullptr) {
            services_.app->DoMessageBox(services_.app->GetResString(DocStringId::LegacyNotesFixed),
                                        MessageBoxType::IconInformation);
        }
        findings = std::move(fixes);
        ShowLoadFindings();
    }
    ChuniChart::UpdateCurveCache(chart->notes);
    UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        // As for a new chart, the tool bar shows the snap and the first timeline.
        services_.app->SelectComboBoxItem(DocCommandId::NotePlacementInterval, GetAppState().SnapTick);
        services_.app->SelectComboBoxItem(DocCommandId::TimelineSwitch, GetAppState().TimelineIndex);
        if (ISyncDialog* sync = services_.app->GetSyncDialog()) {
            sync->SendLoadChart(u"");
        }
    }
    return ImportResult::Ok;
}

bool CTovalundDoc::ExportRvcText(std::string& out) {
    out.clear();
    if (!CheckBeforeExport()) {
        return false;
    }
    const AppSettings& settings = GetAppState().StoredSettings;
    std::u16string text;
    ChuniChartRvcExporter writer(chart);
    if (!writer.Export(text, settings.PrettyRvc, settings.ConvertStraightAirSlide,
                       ChuniChartRvcExporter::kEditorCreatorLine)) {
        if (services_.app != nullptr) {
            services_.app->DoMessageBox(services_.app->GetResString(DocStringId::ExportFailed),
                                        MessageBoxType::IconError);
        }
        return false;
    }
    out = WideToUtf8(text);
    return true;
}

bool CTovalundDoc::ExportRvcFile(const std::filesystem::path& path) {
    std::string text;
    if (!ExportRvcText(text)) {
        return false;
    }
    if (tov::SaveFileAtomically(path, WithCrLf(text)) != tov::SaveFileResult::Ok) {
        ShowFailure(DocStringId::ExportFailed, DocStringId::ExportFileUnwritable, MessageBoxType::IconError);
        return false;
    }
    exportAskAgain = false;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    exportPath = Utf8ToWide((error ? path : full).string());
    if (services_.app != nullptr) {
        services_.app->DoMessageBox(services_.app->GetResString(DocStringId::ExportSucceeded),
                                    MessageBoxType::IconInformation);
    }
    return true;
}
