/*
 * Turns declared script variables into panel rows and turns the rows back into the values a run
 * receives. SetVariables lays the rows out from the top by kind and clamps each control's starting
 * state. Value derives one integer per row from a slider position (or 2 to its power), a check
 * state, or a length in ticks at 1920 per measure. Globals reads those values back by name for
 * each declared variable. Rows point into the vector passed to SetVariables, so that vector must
 * stay alive and unmoved while the rows are used.
 */
#include "script/ScriptControlPanelModel.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Items are matched by the start of their text, so their order decides which item a division
// picks: 1 finds "1" before it could reach "12".
const std::array<std::u16string_view, 20> kBeatDivisionItems = {
    u"1",  u"2",  u"3",   u"4",   u"8",     u"12",  u"16",    u"24",    u"32",    u"48",
    u"64", u"96", u"128", u"192", u"240 *", u"384", u"480 *", u"640 *", u"960 *", u"1920 *",
};

// A division of 0 or below finds no item and gives -1, since no item's text starts with "0" or
// "-".
int32_t BeatDivisionIndex(int32_t division) {
    const std::u16string text = FormatIntW(division);
    for (size_t i = 0; i < kBeatDivisionItems.size(); ++i) {
        if (kBeatDivisionItems[i].starts_with(text)) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t BeatDivisionOfItem(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(kBeatDivisionItems.size())) {
        return 0;
    }
    int32_t value = 0;
    ParseInt32Prefix(kBeatDivisionItems[static_cast<size_t>(index)], value);
    return value;
}

int32_t TrackValue(const ScriptTrackParameters& track, int32_t position) {
    if (!track.pow2) {
        return position;
    }
    if (position < 0) {
        return 0;
    }
    // Positions 0 to 30 give powers that exp2 computes exactly in a double, so the cast loses
    // nothing: position 10 gives 1024.
    if (position >= 31) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(std::exp2(static_cast<double>(position)));
}

int32_t BeatValue(int32_t measures, int32_t numerator, int32_t division) {
    // The sum is kept in int64 so measures times 1920 cannot overflow; measures 2, numerator 3 and
    // division 4 give 3840 + 1440 = 5280.
    int64_t ticks = int64_t{measures} * 1920;
    if (division != 0) {
        const double fraction = static_cast<double>(numerator) / division * 1920.0;
        // The clamp keeps the conversion from double to int64 in range; the final clamp then fits
        // the total into int32.
        ticks += static_cast<int64_t>(std::clamp(fraction, -1e12, 1e12));
    }
    return static_cast<int32_t>(
        std::clamp<int64_t>(ticks, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t ScriptControlRow::Value() const {
    if (variable == nullptr) {
        return 0;
    }
    switch (variable->kind) {
    case ScriptVariableKind::Track:
        return TrackValue(variable->track, position);
    case ScriptVariableKind::Check:
        return checked ? 1 : 0;
    case ScriptVariableKind::Beat:
        // A divisionIndex of -1 gives a division of 0, so only the measures count.
        return BeatValue(measures, numerator, BeatDivisionOfItem(divisionIndex));
    }
    return 0;
}

std::u16string ScriptControlRow::ValueText() const {
    return FormatIntW(Value());
}

std::u16string ScriptControlRow::WidestValueText() const {
    if (variable == nullptr || variable->kind != ScriptVariableKind::Track) {
        return ValueText();
    }
    const std::u16string low = FormatIntW(TrackValue(variable->track, minimum));
    const std::u16string high = FormatIntW(TrackValue(variable->track, maximum));
    // When both texts are equally long, the high end's text is returned.
    return low.size() > high.size() ? low : high;
}

void ScriptControlRow::SetPosition(int32_t value) {
    position = std::clamp(value, minimum, maximum);
}

void ScriptControlRow::SetMeasures(int32_t value) {
    measures = std::clamp(value, 0, ScriptPanelMetrics::MaxMeasures);
}

void ScriptControlRow::SetNumerator(int32_t value) {
    numerator = std::clamp(value, 0, ScriptPanelMetrics::MaxNumerator);
}

void ScriptControlPanelModel::SetVariables(const std::vector<ScriptVariable>& variables) {
    rows_.clear();
    int32_t y = 0;
    for (const auto& variable : variables) {
        ScriptControlRow row;
        row.variable = &variable;
        row.top = y;
        switch (variable.kind) {
        case ScriptVariableKind::Track:
            row.height = ScriptPanelMetrics::TrackRowHeight;
            // A range given upside down is taken the right way up.
            row.minimum = std::min(variable.track.min, variable.track.max);
            row.maximum = std::max(variable.track.min, variable.track.max);
            // The clamp uses the range fixed above, so a declared value outside it starts at the
            // nearer end.
            row.SetPosition(variable.track.value);
            break;
        case ScriptVariableKind::Check:
            row.height = ScriptPanelMetrics::CheckRowHeight;
            row.checked = variable.check.checked;
            break;
        case ScriptVariableKind::Beat:
            row.height = ScriptPanelMetrics::BeatRowHeight;
            row.SetMeasures(variable.beat.measures);
            row.SetNumerator(variable.beat.numerator);
            row.divisionIndex = BeatDivisionIndex(variable.beat.division);
            break;
        // A variable of any other kind gets no row and adds no height, because continue skips the
        // advance of y.
        default:
            continue;
        }
        y += row.height;
        // The check scans every row, so the first declaration of a name keeps its row.
        if (RowFor(variable.name) == nullptr) {
            rows_.push_back(row);
        }
    }
    contentHeight_ = y;
}

ScriptControlRow* ScriptControlPanelModel::RowFor(std::string_view name) {
    for (auto& row : rows_) {
        // Every row comes from SetVariables, which always sets variable, so the dereference has a
        // target.
        if (row.variable->name == name) {
            return &row;
        }
    }
    return nullptr;
}

const ScriptControlRow* ScriptControlPanelModel::RowFor(std::string_view name) const {
    // The const overload reuses the same search, which writes nothing.
    return const_cast<ScriptControlPanelModel*>(this)->RowFor(name);
}

std::vector<ScriptGlobal>
ScriptControlPanelModel::Globals(const std::vector<ScriptVariable>& variables) const {
    std::vector<ScriptGlobal> globals;
    globals.reserve(variables.size());
    for (const auto& variable : variables) {
        if (const auto* row = RowFor(variable.name); row != nullptr) {
            globals.push_back({variable.name, row->Value()});
        }
    }
    return globals;
}

int32_t ScriptControlPanelModel::ScrollOffset(int32_t position, int32_t rangeEnd, int32_t page) {
    // The difference is taken in int64 so it cannot overflow; rangeEnd 500, page 200 and position
    // 400 give 300, and a page longer than the range gives 0.
    const int64_t limit = int64_t{rangeEnd} - page;
    return static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(position, limit)));
}
