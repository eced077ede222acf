#pragma once

#include "script/ScriptInfo.h"
#include "script/SlideScriptRunner.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The variable panel of the script-slide dialog without its widgets: one row per declared variable,
// where it stands, what the user set in it and the value the script receives. The panel's window
// creates one control row per model row and writes the user's changes back into it.

// Row heights and the scroll step, in DIPs.
namespace ScriptPanelMetrics {
constexpr int32_t TrackRowHeight = 34;
constexpr int32_t CheckRowHeight = 34;
constexpr int32_t BeatRowHeight = 38;
constexpr int32_t LineStep = 20;
// The ranges of a length row's two up-down controls.
constexpr int32_t MaxMeasures = ScriptBeatParameters::kMaxMeasures;
constexpr int32_t MaxNumerator = ScriptBeatParameters::kMaxNumerator;
} // namespace ScriptPanelMetrics

// The items of a length row's division list, in list order.
extern const std::array<std::u16string_view, 20> kBeatDivisionItems;

// The item a declared division starts on: the first whose text begins with the division's decimal
// text (6 gives "64", 240 gives "240 *"); -1 when none does.
int32_t BeatDivisionIndex(int32_t division);
// The number at the start of an item's text ("240 *" gives 240); 0 for no item.
int32_t BeatDivisionOfItem(int32_t index);

// The value of a slider at a position: the position, or with `pow2` 2 to the power of it, cut to an
// integer (0 below position 0) and held at the largest int32 from position 31 on.
int32_t TrackValue(const ScriptTrackParameters& track, int32_t position);
// A length in ticks: measures times 1920 plus numerator / division of 1920 cut toward zero; a division
// of 0 (no item selected) adds nothing.
int32_t BeatValue(int32_t measures, int32_t numerator, int32_t division);

// One row and the state of its controls.
struct ScriptControlRow {
    const ScriptVariable* variable = nullptr;
    // Position and height in DIPs from the top of the panel's content.
    int32_t top = 0;
    int32_t height = 0;
    // Slider: its range and position (the position stays within the range).
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t position = 0;
    // Check box.
    bool checked = false;
    // Length: the two up-down positions and the selected division item (-1: none).
    int32_t measures = 0;
    int32_t numerator = 0;
    int32_t divisionIndex = -1;

    // What the script receives for this row.
    int32_t Value() const;
    // The text beside a slider: the value in decimal.
    std::u16string ValueText() const;
    // The longest text the slider's value can show over its range (the value at one of its ends: a
    // slider's value grows with its position), so that its label can be made wide enough for any.
    std::u16string WidestValueText() const;
    // Setters used by the controls; they keep the values within their ranges.
    void SetPosition(int32_t value);
    void SetMeasures(int32_t value);
    void SetNumerator(int32_t value);
};

class ScriptControlPanelModel {
public:
    // Replaces all rows. Rows follow one another from the top; a variable whose name already has a row
    // gets none, but its band stays empty in the panel. The variables must outlive the rows.
    void SetVariables(const std::vector<ScriptVariable>& variables);

    const std::vector<ScriptControlRow>& Rows() const { return rows_; }
    std::vector<ScriptControlRow>& Rows() { return rows_; }
    // The row stored under a variable's name, or null.
    ScriptControlRow* RowFor(std::string_view name);
    const ScriptControlRow* RowFor(std::string_view name) const;
    // Height of all bands in DIPs.
    int32_t ContentHeight() const { return contentHeight_; }

    // The globals for a run: one per variable, in declaration order, with the value of the row under
    // its name (so a name declared twice gives the first row's value twice).
    std::vector<ScriptGlobal> Globals(const std::vector<ScriptVariable>& variables) const;

    // The scroll offset for a scroll position: at most the range's end minus the page, at least 0.
    static int32_t ScrollOffset(int32_t position, int32_t rangeEnd, int32_t page);

private:
    std::vector<ScriptControlRow> rows_;
    int32_t contentHeight_ = 0;
};
