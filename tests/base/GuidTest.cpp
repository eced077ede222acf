/*
 * Checks CreateGuid two ways: from the system source, which must give distinct version-4 GUIDs,
 * and under ScopedGuidSource objects, which replace the source for their lifetime. Scopes nest, so
 * the inner one wins, and the outer one is used again once the inner ends.
 */
#include "base/Guid.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, TheSystemSourceGivesDistinctVersion4Guids) {
    GuidBytes a{};
    GuidBytes b{};
    ASSERT_TRUE(CreateGuid(a));
    ASSERT_TRUE(CreateGuid(b));
    EXPECT_NE(a, b);
    // The high nibble of byte 6 is the version, 4; the top two bits of byte 8 hold the variant,
    // binary 10.
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] & 0xC0, 0x80);
}

TEST(Guid, AnInstalledSourceIsUsedUntilTheScopeEndsAndAFailureLeavesZeros) {
    const GuidBytes fixed{0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                          0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89};
    GuidBytes guid{};
    {
        ScopedGuidSource source([&](GuidBytes& out) {
            out = fixed;
            return true;
        });
        ASSERT_TRUE(CreateGuid(guid));
        EXPECT_EQ(guid, fixed);
        {
            // A failing source: false, and no byte of what it may have written is kept.
            ScopedGuidSource failing([](GuidBytes& out) {
                out.fill(0x11);
                return false;
            });
            EXPECT_FALSE(CreateGuid(guid));
            EXPECT_EQ(guid, GuidBytes{});
        }
        ASSERT_TRUE(CreateGuid(guid));
        EXPECT_EQ(guid, fixed);
    }
    // With every scope gone, the system source is back, so the bytes differ from the fixed ones
    // and are version 4 again.
    ASSERT_TRUE(CreateGuid(guid));
    EXPECT_NE(guid, fixed);
    EXPECT_EQ(guid[6] >> 4, 4);
}

} // namespace
