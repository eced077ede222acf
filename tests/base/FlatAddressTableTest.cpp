#include "base/FlatAddressTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

struct AddressPair {
    const int* first = nullptr;
    const int* second = nullptr;
    bool operator==(const AddressPair&) const = default;
};

// A poor hash on purpose: every key in one of four runs, so that looks go past taken slots and wrap round.
struct CrowdedHash {
    size_t operator()(const AddressPair& p) const { return static_cast<size_t>(p.second - p.first) % 4; }
};

} // namespace

// Entries made while the table grows from nothing are all found after it, with the values last given;
// keys never put in are not, and the size counts each key once.
TEST(FlatAddressTable, EveryEntryIsFoundAfterTheTableGrows) {
    std::vector<int> cells(5000);
    FlatAddressTable<const int*, size_t, AddressHash> table;
    EXPECT_EQ(table.Find(&cells[0]), nullptr) << "an empty table holds nothing";
    for (size_t i = 0; i < cells.size(); i += 2) {
        table[&cells[i]] = i;
    }
    for (size_t i = 0; i < cells.size(); i += 4) {
        table[&cells[i]] += 1; // put in already: the same entry
    }
    EXPECT_EQ(table.Size(), cells.size() / 2);
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t* value = table.Find(&cells[i]);
        if (i % 2 != 0) {
            EXPECT_EQ(value, nullptr) << i;
            continue;
        }
        ASSERT_NE(value, nullptr) << i;
        EXPECT_EQ(*value, i % 4 == 0 ? i + 1 : i);
    }
}

// Keys of two addresses whose hashes collide are told apart by the whole key, across a reserve that
// moves them.
TEST(FlatAddressTable, CollidingKeysKeepTheirOwnValues) {
    std::vector<int> cells(200);
    FlatAddressTable<AddressPair, int, CrowdedHash> table;
    for (size_t i = 1; i < cells.size(); ++i) {
        table[AddressPair{&cells[0], &cells[i]}] = static_cast<int>(i);
        table[AddressPair{&cells[i], &cells[0]}] = -static_cast<int>(i);
    }
    table.Reserve(4096);
    EXPECT_EQ(table.Size(), 2 * (cells.size() - 1));
    for (size_t i = 1; i < cells.size(); ++i) {
        const int* forth = table.Find(AddressPair{&cells[0], &cells[i]});
        const int* back = table.Find(AddressPair{&cells[i], &cells[0]});
        ASSERT_TRUE(forth && back) << i;
        EXPECT_EQ(*forth, static_cast<int>(i));
        EXPECT_EQ(*back, -static_cast<int>(i));
    }
    EXPECT_EQ(table.Find(AddressPair{&cells[1], &cells[2]}), nullptr);
}
