#include "editor/CTovalundDoc.h"

#include "chart/ChartFileTypes.h"

#include "base/FileIO.h"
#include "base/Guid.h"
#include "base/NumberText.h"
#include "base/TextHelpers.h"
#include "editor/AppState.h"
#include "editor/CTovalundViewState.h"
#include "editor/ChartFileCodec.h"
#include "editor/CountLines.h"
#include "editor/NoteTreeFileShape.h"
#include "platform/StringTable.h"
#include "resource/StringIds.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace {
// The notice after a load that converted obsolete note encodings. Built into the load path; it does not
// follow the interface language.
constexpr char16_t kLegacyFixNotice[] = u"廃止されたノーツ形式が譜面に含まれていたため、修正しました。";
} // namespace

CTovalundDoc::CTovalundDoc(EditorServices services) : services_(services) {
    // Every operation finds a chart and a history from the start, also before the first new or open.
    chart = ChuniChart::Create();
    undoBuffer = std::make_unique<UndoBuffer>(this);
}

CTovalundDoc::~CTovalundDoc() {
    if (services_.playback != nullptr) {
        services_.playback->ReleaseDocument(this, false);
    }
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        ReleaseProofreadPane();
        if (IWaveformPane* pane = services_.app->GetWaveformPane()) {
            pane->AttachActiveView(false);
        }
    }
    // The history refers back to the document; it goes before anything else.
    undoBuffer.reset();
}

void CTovalundDoc::SetModifiedFlag(bool modified) {
    TovalundDocumentBase::SetModifiedFlag(modified);
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        services_.app->UpdateFrameTitle();
    }
}

void CTovalundDoc::ReleaseProofreadPane() {
    if (services_.app == nullptr || !services_.app->HasMainWindow()) {
        return;
    }
    IProofreadPane* pane = services_.app->GetProofreadPane();
    if (pane == nullptr || pane->GetBoundDocument() != this) {
        return;
    }
    if (!pane->IsAutoHideMode()) {
        pane->Hide();
    }
    pane->BindDocument(nullptr);
    pane->UpdateList();
}

void CTovalundDoc::DeleteContents() {
    if (services_.playback != nullptr) {
        services_.playback->ReleaseDocument(this, true);
    }
    exportPath.clear();
    exportAskAgain = true;
    ReleaseProofreadPane();
    chart = ChuniChart::Create();
    undoBuffer = std::make_unique<UndoBuffer>(this);
    resortMarks = NoteResortMarks{};
    findings.clear();
    floatingObjects.clear();
}

bool CTovalundDoc::OnNewDocument() {
    if (!TovalundDocumentBase::OnNewDocument()) {
        return false;
    }
    ChuniChartHeader& header = chart->header;
    GuidBytes guid{};
    CreateGuid(guid); // all zero when no GUID can be made
    header.songId = u"TVC" + GuidToHexString(guid);
    header.title = services_.app != nullptr ? services_.app->GetResString(StringId::Untitled) : u"";
    header.designer = GetAppState().StoredSettings.DefaultNotesDesigner;
    header.exVersion = 1;

    auto beat = ChuniChartObject::create<ChuniChartEventBeatChange>();
    beat->measure = 0;
    beat->numerator = 4;
    beat->denominator = 4;
    beat->objectId = chart->DrawId();
    chart->AddBeatChange(beat);
    auto bpm = ChuniChartObject::create<ChuniChartEventBPMChange>();
    bpm->tick = 0;
    bpm->bpm = 120.0;
    bpm->objectId = chart->DrawId();
    chart->AddBPMChange(bpm);
    auto timeline = ChuniChartObject::create<ChuniChartEventTimeline>();
    timeline->tick = 0;
    timeline->timeline = header.mainTimeline;
    timeline->speed = 1.0;
    timeline->objectId = chart->DrawId();
    chart->AddTimelineEvent(timeline);

    GetAppState().TimelineIndex = 0;
    exportPath.clear();
    exportAskAgain = true;
    waveform.Clear();
    floatingObjects.clear();
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        services_.app->SelectComboBoxItem(CommandId::SnapCombo, GetAppState().SnapTick);
        services_.app->SelectComboBoxItem(CommandId::TimelineCombo, GetAppState().TimelineIndex);
    }
    return true;
}

void CTovalundDoc::Serialize(TovalundArchive& archive) {
    if (archive.IsLoading()) {
        const std::string_view bytes = archive.Bytes();
        // A file of no bytes is an empty chart; it is not given to the reader.
        // What the reader left out and what the load converted are told once the opened chart is shown
        // (`TellAboutTheOpenedChart`), not half-way.
        openLosses_ = {};
        openFixed_ = false;
        if (!bytes.empty() && !ReadNativeChart(bytes, chart, &openLosses_)) {
            throw TovalundArchiveException{TovalundArchiveException::badIndex};
        }
        ProofreadFindingList fixes;
        FixLegacyEncodings(chart, fixes);
        if (!fixes.empty()) {
            findings = std::move(fixes);
            openFixed_ = true;
        }
        ChuniChart::UpdateCurveCache(chart->notes);
        return;
    }

    if (!GetViews().empty()) {
        if (CTovalundViewState* state = GetViews().front()->GetViewState()) {
            chart->cursorTick = state->cursorTick;
        }
    }
    chart->exportPath = exportPath;
    std::ostringstream out(std::ios::out | std::ios::binary);
    if (!WriteNativeChart(chart, out) || !out) {
        throw TovalundArchiveException{TovalundArchiveException::none};
    }
    archive.Write(out.view());
}

void CTovalundDoc::ShowLoadFindings() {
    const ChuniChart& c = *chart;
    std::stable_sort(findings.begin(), findings.end(),
                     [&c](const ProofreadFinding& a, const ProofreadFinding& b) {
                         return c.GetObjectTick(a.object) < c.GetObjectTick(b.object);
                     });
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        if (IProofreadPane* pane = services_.app->GetProofreadPane()) {
            pane->BindDocument(this);
            pane->UpdateList();
            pane->ShowAndFocus();
        }
    }
    UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
}

void CTovalundDoc::TellReadLosses(const ChartReadLosses& losses) {
    if (services_.app == nullptr || losses == ChartReadLosses{}) {
        return;
    }
    services_.app->DoMessageBox(
        CountLines(*services_.app, {{losses.bytesMissing, StringId::ReadFileCutShort},
                                    {losses.notesLeftOut, StringId::ReadNotesLeftOut},
                                    {losses.eventsLeftOut, StringId::ReadEventsLeftOut},
                                    {losses.valuesHeld, StringId::ReadHeightsHeld}}),
        MessageBoxType::IconWarning);
}

std::u16string CTovalundDoc::GetChartFolder() const {
    if (GetPathName().empty()) {
        return {};
    }
    return PathToWide(GetPathName().parent_path());
}

void CTovalundDoc::OnDocumentEvent(DocumentEvent event) {
    TovalundDocumentBase::OnDocumentEvent(event);
    if (event == DocumentEvent::AfterOpenDocument) {
        AfterOpen();
    } else if (event == DocumentEvent::OpenDocumentShown) {
        TellAboutTheOpenedChart();
    } else if (event == DocumentEvent::AfterSaveDocument) {
        AfterSave();
    }
}

void CTovalundDoc::AfterOpen() {
    exportPath = chart->exportPath;
    if (services_.audio != nullptr) {
        services_.audio->DecodeAudioFile(MusicPath(), waveform);
    } else {
        waveform.Clear();
    }
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        if (IWaveformPane* pane = services_.app->GetWaveformPane()) {
            pane->Redraw();
        }
        if (ISyncDialog* sync = services_.app->GetSyncDialog()) {
            sync->SendLoadChart(GetChartFolder());
        }
    }
}

void CTovalundDoc::TellAboutTheOpenedChart() {
    // The window is named after the opened chart before anything is said about it.
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        services_.app->UpdateFrameTitle();
    }
    if (std::exchange(openFixed_, false)) {
        if (services_.app != nullptr) {
            services_.app->DoMessageBox(kLegacyFixNotice, MessageBoxType::IconInformation);
        }
        ShowLoadFindings();
    }
    TellReadLosses(std::exchange(openLosses_, {}));
    OfferCompatibilityConversion(PathLineText(GetPathName().filename()));
}

void CTovalundDoc::AfterSave() {
    if (services_.app != nullptr && services_.app->HasMainWindow()) {
        if (ISyncDialog* sync = services_.app->GetSyncDialog()) {
            sync->SendLoadChart(GetChartFolder());
        }
    }
    undoBuffer->MarkSavedPosition();
}

void CTovalundDoc::OfferCompatibilityConversion(const std::u16string& fileName) {
    ChuniChartHeader& header = chart->header;
    if (header.exVersion == 1) {
        return;
    }
    int32_t& choice = GetAppState().StoredSettings.ConvertNextChart;
    if (choice == 2) {
        return;
    }
    if (choice == 1) {
        header.exVersion = 1;
        return;
    }
    if (services_.app == nullptr) {
        return;
    }
    IAppShell& app = *services_.app;
    CustomMessageBox box;
    box.title = fileName;
    box.instruction = app.GetResString(StringId::ConvertCompatibilityQuestion);
    box.content = app.GetResString(StringId::ConvertCompatibilityDetail);
    box.buttons = {{MessageBoxButton::Yes, app.GetResString(StringId::Yes)},
                   {MessageBoxButton::No, app.GetResString(StringId::No)}};
    box.checkBoxText = app.GetResString(StringId::DontShowAgain);
    app.RunMessageBox(box);
    if (box.pressed == MessageBoxButton::Yes) {
        header.exVersion = 1;
        if (box.checked) {
            choice = 1;
        }
    } else if (box.pressed == MessageBoxButton::No && box.checked) {
        choice = 2;
    }
}

void CTovalundDoc::ReportError(uint32_t messageId, const std::u16string& detail) {
    if (services_.app == nullptr) {
        return;
    }
    std::u16string text = services_.app->GetResString(messageId);
    if (!detail.empty()) {
        text += u"\n";
        text += detail;
    }
    services_.app->DoMessageBox(text, MessageBoxType::IconWarning);
}

std::filesystem::path CTovalundDoc::ChooseSavePath() {
    if (services_.app == nullptr) {
        return {};
    }
    const std::u16string extension = Utf8ToWide(FindChartFileType(ChartFileType::Tvxc)->extension);
    std::filesystem::path wanted = GetPathName();
    if (wanted.empty()) {
        // The chart's title as a file name in the working folder: separators would make it a path.
        std::u16string name = chart->header.title;
        std::replace_if(
            name.begin(), name.end(), [](char16_t c) { return c == u'/' || c == u'\\'; }, u'_');
        wanted = WideToPath(name + extension);
    }
    // The dialog is proposed a place it shows, so that what it answers is where the chart goes.
    return services_.app->ChooseSavePath(
        tov::ProposedSavePath(wanted, services_.app->GetResString(StringId::Untitled), extension));
}

// Undo groups.

bool CTovalundDoc::CommitUndoGroup() {
    if (undoBuffer->HasPendingChanges()) {
        UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    }
    // Closing the outermost level also ends the buffer's per-group records.
    const bool closed = undoBuffer->CloseUndoGroup();
    if (closed) {
        chart->SortEvents();
    }
    return closed;
}

bool CTovalundDoc::CancelUndoGroup() {
    // Only the canceller's own level: a gesture cancelled while a plug-in's group is open (the plug-in
    // runs a nested event loop) takes back its own edits, and the plug-in's group goes on.
    if (!undoBuffer->CancelInnermostGroup()) {
        return false;
    }
    // The same clean-up as after an undo step: restored ticks put the pieces of long notes back in order,
    // and a restored event may have been appended behind later ones.
    RestoreChartOrder();
    return true;
}

bool CTovalundDoc::RollBackUndoGroup() {
    if (!undoBuffer->RollBackInnermostLevel()) {
        return false;
    }
    RestoreChartOrder();
    return true;
}

void CTovalundDoc::RestoreChartOrder(std::vector<UndoActionPtr>* orders) {
    resortMarks.SortChildrenIfFlagged(chart->notes, orders);
    chart->SortEvents();
    ChuniChart::UpdateCurveCache(chart->notes);
}

bool CTovalundDoc::UndoAndRefresh() {
    // A step whose records no longer find their notes is not taken (and leaves the history), nor one that
    // the shaping after it refuses.
    FileShapeAfterStep followUp(*this);
    if (undoBuffer->IsGroupOpen() || !undoBuffer->UndoStep(&followUp)) {
        return false;
    }
    UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    return true;
}

bool CTovalundDoc::RedoAndRefresh() {
    FileShapeAfterStep followUp(*this);
    if (undoBuffer->IsGroupOpen() || !undoBuffer->RedoStep(&followUp)) {
        return false;
    }
    UpdateAllViews(nullptr, UPDATE_HINT_CHART_CHANGED);
    return true;
}

void SortChildrenRecorded(CTovalundDoc& doc, const ChuniNotePtr& note) {
    ChuniNoteList before = note->children;
    note->SortChildren();
    if (note->children != before) {
        doc.undoBuffer->Register(
            std::make_shared<UndoActionChildOrder>(note, std::move(before), note->children));
    }
}
