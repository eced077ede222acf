/*
 * Adapts the served document and view to the sync editor interface. Serve must come first: until
 * it sets a document, every call falls back to an empty text, an empty folder, tick 0 or no
 * action, and a document without a chart gives tick 0 and false.
 */
#include "sync/SyncDocumentEditor.h"

#include "chart/ChuniChartRvcExporter.h"
#include "editor/AppState.h"
#include "editor/CTovalundDoc.h"

SyncDocumentEditor::SyncDocumentEditor(SetViewCursor setViewCursor)
    : setViewCursor_(std::move(setViewCursor)) {}

void SyncDocumentEditor::Serve(CTovalundDoc* doc, CTovalundView* view) {
    doc_ = doc;
    view_ = view;
}

bool SyncDocumentEditor::WriteChartText(std::u16string& text) {
    // Cleared first so that a caller never keeps an older text when false comes back for a missing
    // chart.
    text.clear();
    if (doc_ == nullptr || !doc_->chart) {
        return false;
    }
    ChuniChartRvcExporter writer(doc_->chart);
    return writer.Export(text, GetAppState().StoredSettings.PrettyRvc, false,
                         ChuniChartRvcExporter::kEditorCreatorLine);
}

std::u16string SyncDocumentEditor::ChartFolder() const {
    return doc_ != nullptr ? doc_->GetChartFolder() : std::u16string();
}

int32_t SyncDocumentEditor::SecondsToTick(double seconds) const {
    return doc_ != nullptr && doc_->chart ? doc_->chart->SecondsToTick(seconds) : 0;
}

void SyncDocumentEditor::StartPlayback(int32_t tick, float rate) {
    if (doc_ != nullptr) {
        doc_->StartPlayback(tick, rate);
    }
}

void SyncDocumentEditor::StopPlayback() {
    if (doc_ != nullptr) {
        doc_->StopPlayback();
    }
}

void SyncDocumentEditor::SetCursorTick(int32_t tick) {
    if (setViewCursor_) {
        // The view goes out exactly as Serve stored it, which may be null.
        setViewCursor_(view_, tick);
    }
}
