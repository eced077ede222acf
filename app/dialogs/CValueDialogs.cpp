/*
 * Answers the editor's value questions by running one modal dialog per question. The starting
 * value is written into the dialog's public fields, DoModal runs it, and on OK the fields are read
 * back into the result. Any other result gives an empty optional, or false for the bookmark.
 */
#include "app/dialogs/CValueDialogs.h"

#include "app/MessageBoxStyle.h"
#include "app/dialogs/CDialogAirCrushInterval.h"
#include "app/dialogs/CDialogCustomSnapTick.h"
#include "app/dialogs/CDialogInsertBPMEvent.h"
#include "app/dialogs/CDialogInsertBeatEvent.h"
#include "app/dialogs/CDialogInsertBookmark.h"
#include "app/dialogs/CDialogInsertCurvedTimelineSpeedEvent.h"
#include "app/dialogs/CDialogInsertNoteSpeedEvent.h"
#include "app/dialogs/CDialogInsertTimelineSpeedEvent.h"
#include "app/dialogs/CDialogTransScale.h"

namespace {

// Shared by the three dialogs whose only input and output is the float value; the dialog lives on
// the stack for one question.
template <class Dialog>
std::optional<float> AskValue(IAppShell& shell, QWidget* parent, float start) {
    Dialog dialog(shell, parent);
    dialog.value = start;
    if (dialog.DoModal() != DialogResult::Ok) {
        return std::nullopt;
    }
    return dialog.value;
}

} // namespace

CValueDialogs::CValueDialogs(IAppShell& shell, std::function<QWidget*()> parent)
    : shell_(shell), parent_(std::move(parent)) {}

QWidget* CValueDialogs::Parent() const {
    // The parent is asked for anew on each question, so a changed main window is picked up; with
    // no function set, the dialog has no parent.
    return parent_ ? parent_() : nullptr;
}

std::optional<float> CValueDialogs::AskBpm(float start) {
    return AskValue<CDialogInsertBPMEvent>(shell_, Parent(), start);
}

std::optional<float> CValueDialogs::AskTimelineSpeed(float start) {
    return AskValue<CDialogInsertTimelineSpeedEvent>(shell_, Parent(), start);
}

std::optional<float> CValueDialogs::AskNoteSpeed(float start) {
    return AskValue<CDialogInsertNoteSpeedEvent>(shell_, Parent(), start);
}

// This also hands over largest, which CDialogTransScale uses as an upper bound besides its fixed
// maximum.
std::optional<float> CValueDialogs::AskTimeScale(float start, float largest) {
    CDialogTransScale dialog(shell_, Parent());
    dialog.value = start;
    dialog.largest = largest;
    if (dialog.DoModal() != DialogResult::Ok) {
        return std::nullopt;
    }
    return dialog.value;
}

std::optional<IValueDialogs::Beat> CValueDialogs::AskBeat(Beat start) {
    CDialogInsertBeatEvent dialog(shell_, Parent());
    dialog.numerator = start.numerator;
    dialog.denominator = start.denominator;
    if (dialog.DoModal() != DialogResult::Ok) {
        return std::nullopt;
    }
    return Beat{dialog.numerator, dialog.denominator};
}

std::optional<std::vector<IValueDialogs::CurvedSpeedPoint>> CValueDialogs::AskCurvedTimelineSpeed() {
    CDialogInsertCurvedTimelineSpeedEvent dialog(shell_, Parent());
    if (dialog.DoModal() != DialogResult::Ok) {
        return std::nullopt;
    }
    return dialog.result;
}

std::optional<int32_t> CValueDialogs::AskAirCrushInterval(int32_t interval) {
    CDialogAirCrushInterval dialog(shell_, Parent());
    dialog.interval = interval;
    if (dialog.DoModal() != DialogResult::Ok) {
        return std::nullopt;
    }
    return dialog.interval;
}

// No starting fraction is passed in, so the dialog opens with its own defaults.
std::optional<IValueDialogs::Fraction> CValueDialogs::AskCustomSnap() {
    CDialogCustomSnapTick dialog(shell_, Parent());
    if (dialog.DoModal() != DialogResult::Ok) {
        return std::nullopt;
    }
    return Fraction{dialog.numerator, dialog.denominator};
}

// The dialog gets pointers to the caller's bookmark and chart, which stay valid for the whole
// DoModal; the return says only whether the user pressed OK.
bool CValueDialogs::AskBookmark(ChuniChartBookmark& bookmark, const ChuniChart& chart, bool editMode) {
    CDialogInsertBookmark dialog(shell_, Parent());
    dialog.editMode = editMode;
    dialog.chart = &chart;
    dialog.bookmark = &bookmark;
    return dialog.DoModal() == DialogResult::Ok;
}
