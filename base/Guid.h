#pragma once

#include "base/TextHelpers.h"

// Makes a new random GUID (version 4), its 16 bytes in text order. False, with all bytes zero, when the
// system's random source cannot be read.
bool CreateGuid(GuidBytes& guid);
