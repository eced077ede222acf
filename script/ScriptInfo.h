#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a slide script declares about itself in its header block.

// The kinds of variable a header line can declare. "track" and "pow2track" both give `Track`.
enum class ScriptVariableKind : int32_t {
    Track = 0,
    Check = 2,
    Beat = 3,
};

// A slider: the script receives the position, or 2 to the power of it with `pow2`.
struct ScriptTrackParameters {
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 0;
    bool pow2 = false;
};

// A check box: the script receives 1 when checked, else 0.
struct ScriptCheckParameters {
    bool checked = false;
};

// A length: measures plus numerator / division of a measure; the script receives ticks. The length row
// offers 0..kMaxMeasures measures and 0..kMaxNumerator for the numerator, and the declared values are
// brought within those ranges when the header is read, so that the row shows what was declared.
struct ScriptBeatParameters {
    static constexpr int32_t kMaxMeasures = 999;
    static constexpr int32_t kMaxNumerator = 1920;

    int32_t measures = 0;
    int32_t numerator = 0;
    int32_t division = 0;
};

// One declared variable. Only the parameter record of its kind is meaningful.
struct ScriptVariable {
    ScriptVariableKind kind = ScriptVariableKind::Track;
    // The header field's bytes as they stand; the name of the Lua global the script receives.
    std::string name;
    std::u16string label;
    ScriptTrackParameters track;
    ScriptCheckParameters check;
    ScriptBeatParameters beat;
};

// One script file of the catalogue.
struct ScriptInfo {
    // The file title unless the header gives one.
    std::u16string title;
    // Full path of the file.
    std::u16string path;
    // In the order of their header lines; a name declared twice gives two entries.
    std::vector<ScriptVariable> variables;
};
