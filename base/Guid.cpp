/*
 * Makes version-4 GUIDs from /dev/urandom, or from a source kept in one function-local static;
 * SetGuidSource swaps that static and CreateGuid looks at it on each call.
 */
#include "base/Guid.h"

#include <fstream>

namespace {

GuidSource& InstalledSource() {
    static GuidSource source;
    return source;
}

bool SystemGuid(GuidBytes& guid) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    GuidBytes bytes{};
    if (!random.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return false;
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // variant 1
    guid = bytes;
    return true;
}

} // namespace

bool CreateGuid(GuidBytes& guid) {
    // Zeroed first so that a failure leaves all bytes zero, and filled through a scratch array so
    // that a source failing midway puts nothing into `guid`.
    guid.fill(0);
    GuidBytes bytes{};
    const GuidSource& source = InstalledSource();
    if (!(source ? source(bytes) : SystemGuid(bytes))) {
        return false;
    }
    guid = bytes;
    return true;
}

GuidSource SetGuidSource(GuidSource source) {
    GuidSource previous = std::move(InstalledSource());
    InstalledSource() = std::move(source);
    return previous;
}
