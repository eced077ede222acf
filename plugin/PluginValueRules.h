#pragma once

#include "plugin/TovalundPluginSdk.h"

#include <cstdint>

class ChuniNote;

// The limits the host keeps values written by plug-ins in: what the chart file can hold, so that a chart
// saved and opened again is the chart that was in memory, and what the editor's timing needs.
//
// Notes. The file keeps the five codes (kind, long attribute, direction, extra flag, AIR-CRUSH colour)
// and the lane and the width in a byte each, the height (in tenths) in 16 bits without sign, the tick and
// the timeline whole, and an interval only for an AIR-CRUSH begin note, where 0 means no notes and any
// positive count a spacing in ticks. A code outside 0..255 has no nearest code: values carrying one are
// refused whole. The rest is brought into range: lane 0..15, width 1..(16 - lane), height 0..65535, the
// interval of an AIR-CRUSH begin not below 0 and that of any other note 0.
//
// Events. A BPM that is not a finite number above 0 breaks the tempo map (a division by it); a signature
// with a numerator or denominator below 1 makes a measure of no or negative length, which grid walks
// never leave, and one before measure 0 is not saved; a speed that is no finite number is no speed. Such
// values are refused.

constexpr int32_t kMaxStoredCode = 255;
constexpr int32_t kMaxStoredHeight = 65535;

bool HasStorableCodes(const PluginNoteProperties& values);
// Brings the lane, width, height and interval into range.
void KeepNoteStorable(ChuniNote& note);
bool IsAcceptableBpm(double bpm);
bool IsAcceptableBeat(int32_t measure, int32_t numerator, int32_t denominator);
bool IsAcceptableSpeed(double speed);
