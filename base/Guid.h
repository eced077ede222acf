#pragma once

#include "base/TextHelpers.h"

#include <functional>

// Makes a new random GUID (version 4), its 16 bytes in text order. False, with all bytes zero, when the
// system's random source cannot be read (or the installed source fails).
bool CreateGuid(GuidBytes& guid);

// Where `CreateGuid` takes its GUIDs from: the system's random source unless a source is installed. A
// source fills the bytes and answers whether it could. Tests install one to fix the GUIDs or to make
// them fail; the previous source is returned so that it can be put back.
using GuidSource = std::function<bool(GuidBytes&)>;
GuidSource SetGuidSource(GuidSource source);

// Installs a source for the lifetime of the object and then puts the previous one back.
class ScopedGuidSource {
public:
    explicit ScopedGuidSource(GuidSource source) : previous_(SetGuidSource(std::move(source))) {}
    ~ScopedGuidSource() { SetGuidSource(std::move(previous_)); }
    ScopedGuidSource(const ScopedGuidSource&) = delete;
    ScopedGuidSource& operator=(const ScopedGuidSource&) = delete;

private:
    GuidSource previous_;
};
