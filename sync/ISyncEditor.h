#pragma once

#include <cstdint>
#include <string>

class CTovalundDoc;
class CTovalundView;

// What the sync dialog needs of the document and the view it serves: the chart as text, its folder and
// tempo map, and the playback and cursor operations that an incoming command carries out.
class ISyncEditor {
public:
    virtual ~ISyncEditor() = default;
    // Binds the document and the view the link serves (set by the view's initial update).
    virtual void Serve(CTovalundDoc* doc, CTovalundView* view) = 0;
    // The served chart as the simulator's chart text (line feeds only). False when there is no chart or
    // the writer failed.
    virtual bool WriteChartText(std::u16string& text) = 0;
    // The folder of the served document's file; empty for a chart never saved (or no document).
    virtual std::u16string ChartFolder() const = 0;
    // The tick at a time in seconds on the served chart's tempo map.
    virtual int32_t SecondsToTick(double seconds) const = 0;
    // The document's playback start and stop (which ask the sync dialog to send Play and Pause).
    virtual void StartPlayback(int32_t tick, float rate) = 0;
    virtual void StopPlayback() = 0;
    // The view's edit cursor (which asks the sync dialog to send SetCursor).
    virtual void SetCursorTick(int32_t tick) = 0;
};
