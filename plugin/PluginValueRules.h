#pragma once

#include <cstdint>

class ChuniNote;

// The limits the host keeps values written by plug-ins in. A BPM that is not a finite number above 0
// breaks the tempo map (a division by it); a signature with a numerator or denominator below 1 makes a
// measure of no or negative length, which grid walks never leave. Such values are refused. Lanes and
// widths outside the field are brought into it.

// Lane 0..15 and width 1..(16 - lane).
void KeepNoteInField(ChuniNote& note);
bool IsAcceptableBpm(double bpm);
bool IsAcceptableBeat(int32_t numerator, int32_t denominator);
