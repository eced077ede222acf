// Import of .sus and .rvc files and export to the simulator's chart text.

#include "editor/CTovalundDoc.h"

#include "base/FileIO.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "chart/ChartFileTypes.h"
#include "chart/ChuniChartLegacyFixer.h"
#include "chart/ChuniChartRvcExporter.h"
#include "editor/AppState.h"
#include "editor/CountLines.h"
#include "editor/ExportTargetMessage.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

namespace {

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

std::filesystem::path CTovalundDoc::ProposedExportPath() const {
    std::filesystem::path wanted = WideToPath(exportPath);
    if (wanted.empty()) {
        if (GetPathName().empty()) {
            return {};
        }
        wanted = GetPathName();
        wanted.replace_extension(".rvc");
    }
    return tov::ProposedSavePath(
        wanted, services_.app != nullptr ? services_.app->GetResString(StringId::Untitled) : u"無題",
        u".rvc");
}

ImportResult CTovalundDoc::ImportChart(const std::filesystem::path& path) {
    if (IsHeld()) {
        return ImportResult::Held;
    }
    const ChartFileTypeInfo* type =
        FindChartFileType(ChartFileTypeOfPath(path, ExtensionMatch::AnyAsciiCase));
    if (type == nullptr || !type->importedByEditor) {
        return ImportResult::UnknownType;
    }
    std::string bytes;
    if (tov::ReadWholeFile(path, bytes) != tov::ReadFileResult::Ok) {
        return ImportResult::CannotRead;
    }
    // Read into a chart of its own: the user's chart goes only once the new one is there.
    auto imported = ChuniChart::Create();
    ChartReadLosses losses;
    if (!type->read(bytes, imported, &losses)) {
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
    ChuniChart::UpdateCurveCache(chart->notes);
    UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        // As for a new chart, the tool bar shows the snap and the first timeline.
        services_.app->SelectComboBoxItem(CommandId::SnapCombo, GetAppState().SnapTick);
        services_.app->SelectComboBoxItem(CommandId::TimelineCombo, GetAppState().TimelineIndex);
        if (ISyncDialog* sync = services_.app->GetSyncDialog()) {
            sync->SendLoadChart(u"");
        }
    }
    // The notices, once the views show the imported chart.
    if (!fixes.empty()) {
        if (services_.app != nullptr) {
            services_.app->DoMessageBox(services_.app->GetResString(StringId::LegacyNotesFixed),
                                        MessageBoxType::IconInformation);
        }
        findings = std::move(fixes);
        ShowLoadFindings();
    }
    TellReadLosses(losses);
    return ImportResult::Ok;
}

bool CTovalundDoc::ExportRvcText(std::string& out, size_t* notesLeftOut, size_t* notesChanged) {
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
            services_.app->DoMessageBox(services_.app->GetResString(StringId::ExportFailed),
                                        MessageBoxType::IconError);
        }
        return false;
    }
    out = WideToUtf8(text);
    if (notesLeftOut != nullptr) {
        *notesLeftOut = writer.NotesLeftOut();
    }
    if (notesChanged != nullptr) {
        *notesChanged = writer.NotesWithChangedValues();
    }
    return true;
}

bool CTovalundDoc::ExportRvcFile(const std::filesystem::path& path) {
    std::string text;
    size_t leftOut = 0;
    size_t changed = 0;
    if (!ExportRvcText(text, &leftOut, &changed)) {
        return false;
    }
    // Whichever way the path came (asked for or remembered), only a file this user may write is replaced.
    std::string reason;
    const tov::SaveFileResult written = tov::SaveFileAtomically(path, WithCrLf(text), &reason);
    if (written != tov::SaveFileResult::Ok) {
        if (services_.app != nullptr) {
            ShowOutputFailure(*services_.app, written, path, reason, StringId::ExportFileUnwritable);
        }
        return false;
    }
    exportAskAgain = false;
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    // The next export goes to the same bytes; the chart file keeps the name as text (`WideToUtf8`).
    exportPath = PathToWide(error ? path : full);
    if (services_.app == nullptr) {
        return true;
    }
    if (leftOut == 0 && changed == 0) {
        services_.app->DoMessageBox(services_.app->GetResString(StringId::ExportSucceeded),
                                    MessageBoxType::IconInformation);
        return true;
    }
    // Written, but not every note as it is: the user hears what is missing and what changed.
    const std::u16string lines = CountLines(
        *services_.app, {{leftOut, StringId::ExportNotesLeftOut}, {changed, StringId::ExportNotesChanged}});
    services_.app->DoMessageBox(services_.app->GetResString(StringId::ExportSucceeded) + u"\r\n" + lines,
                                MessageBoxType::SplitInstruction | MessageBoxType::IconWarning);
    return true;
}
