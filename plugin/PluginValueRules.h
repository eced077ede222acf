#pragma once

#include "chart/ChartValueRules.h"
#include "plugin/TovalundPluginSdk.h"

// The host holds what plug-ins write to the chart's value rules (chart/ChartValueRules.h), the same rules
// by which pasted notes and events are judged, but for lanes and widths, which a plug-in sets within the
// play field. This is their face for a plug-in's note record.

// The record's five codes are codes that a note may come in with.
bool HasAcceptableCodes(const PluginNoteProperties& values);
