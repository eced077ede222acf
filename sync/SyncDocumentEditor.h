#pragma once

#include "sync/ISyncEditor.h"

#include <functional>

// The sync dialog's side of a `CTovalundDoc`: the chart text comes from the `.rvc` writer (the pretty
// form when the stored setting asks for it, without the export's gate and without its straight
// AIR-SLIDE conversion), times convert on the chart's tempo map, playback runs through the document.
// The view lives in a layer above this one: its cursor is moved through the function given, which gets
// the served view as it was set (null when none is). That view may have gone since: the function never
// reaches it without making sure it is still a view of the document.
class SyncDocumentEditor : public ISyncEditor {
public:
    using SetViewCursor = std::function<void(CTovalundView* view, int32_t tick)>;

    explicit SyncDocumentEditor(SetViewCursor setViewCursor);

    void Serve(CTovalundDoc* doc, CTovalundView* view) override;
    bool WriteChartText(std::u16string& text) override;
    std::u16string ChartFolder() const override;
    int32_t SecondsToTick(double seconds) const override;
    void StartPlayback(int32_t tick, float rate) override;
    void StopPlayback() override;
    void SetCursorTick(int32_t tick) override;

    CTovalundDoc* Document() const { return doc_; }

private:
    SetViewCursor setViewCursor_;
    CTovalundDoc* doc_ = nullptr;
    CTovalundView* view_ = nullptr;
};
