#pragma once

#include "chart/ChartValueRules.h"
#include "plugin/TovalundPluginSdk.h"

// The host holds what plug-ins write to the chart's value rules (chart/ChartValueRules.h), the rules by
// which every value that comes into the chart is judged: like the editor's own tools, a plug-in may set
// no value that the chart file would not keep (a code outside its byte, or a kind no tool knows, refuses
// the call), and the lane, the width and the height it sets are brought into the field and into range.
// This is their face for a plug-in's note record.

// The record's five codes are codes that a plug-in may set.
bool HasAcceptableCodes(const PluginNoteProperties& values);
