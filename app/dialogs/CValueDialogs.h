#pragma once

#include "editor/EditorServices.h"

#include <functional>

class QWidget;

// The value dialogs of the editor behind the interface that the view's commands and the mouse gestures
// ask: each question runs its dialog modally over the main window, with the program's message boxes for
// its warnings, and answers the value, or nothing when the user cancelled.
class CValueDialogs : public IValueDialogs {
public:
    // `parent` gives the window the dialogs open over (the main window; none is fine).
    CValueDialogs(IAppShell& shell, std::function<QWidget*()> parent);

    std::optional<float> AskBpm(float start) override;
    std::optional<float> AskTimelineSpeed(float start) override;
    std::optional<float> AskNoteSpeed(float start) override;
    std::optional<Beat> AskBeat(Beat start) override;
    std::optional<std::vector<CurvedSpeedPoint>> AskCurvedTimelineSpeed() override;
    std::optional<int32_t> AskAirCrushInterval(int32_t interval) override;
    std::optional<Fraction> AskCustomSnap() override;
    std::optional<float> AskTimeScale(float start, float largest) override;
    bool AskBookmark(ChuniChartBookmark& bookmark, const ChuniChart& chart, bool editMode) override;

private:
    QWidget* Parent() const;

    IAppShell& shell_;
    std::function<QWidget*()> parent_;
};
