/*
 * Passes the record's five codes to the chart's shared code check.
 */
#include "plugin/PluginValueRules.h"

bool HasAcceptableCodes(const PluginNoteProperties& values) {
    return HasAcceptableCodes(values.kind, values.longAttribute, values.direction, values.extra,
                              values.airCrushColour);
}
