#pragma once

#include "base/AddressMix.h"

#include <cstddef>
#include <utility>
#include <vector>

// A table from keys made of addresses to values, held in one array (open addressing, at most half full):
// nothing is allocated for each entry, which a table of many thousand entries made for one question and
// dropped after it would otherwise spend most of its time on. Entries are never taken out. `Key{}` (no
// address) marks a free slot and is never a key; `Hash` gives a key's hash value.
template <class Key, class Value, class Hash>
class FlatAddressTable {
public:
    // Room for so many entries without growing.
    void Reserve(size_t entries) {
        size_t wanted = 16;
        while (wanted < entries * 2) {
            wanted *= 2;
        }
        if (wanted > slots_.size()) {
            Rehash(wanted);
        }
    }
    // The value of the key; null when the table has none.
    Value* Find(const Key& key) {
        if (slots_.empty()) {
            return nullptr;
        }
        std::pair<Key, Value>& slot = SlotOf(key);
        return slot.first == key ? &slot.second : nullptr;
    }
    // The value of the key, a value-initialised one put in when the table has none.
    Value& operator[](const Key& key) {
        if ((size_ + 1) * 2 > slots_.size()) {
            Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        }
        std::pair<Key, Value>& slot = SlotOf(key);
        if (!(slot.first == key)) {
            slot = {key, Value{}};
            ++size_;
        }
        return slot.second;
    }
    size_t Size() const { return size_; }

private:
    // The key's slot, or the free slot where it goes.
    std::pair<Key, Value>& SlotOf(const Key& key) {
        const size_t mask = slots_.size() - 1;
        const size_t hash = Hash{}(key);
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            if (slots_[at].first == key || slots_[at].first == Key{}) {
                return slots_[at];
            }
        }
    }
    void Rehash(size_t wanted) {
        std::vector<std::pair<Key, Value>> old(wanted);
        old.swap(slots_);
        for (std::pair<Key, Value>& entry : old) {
            if (!(entry.first == Key{})) {
                SlotOf(entry.first) = std::move(entry);
            }
        }
    }

    std::vector<std::pair<Key, Value>> slots_;
    size_t size_ = 0;
};

// The hash of a single address.
struct AddressHash {
    size_t operator()(const void* address) const {
        return MixAddressBits(reinterpret_cast<uintptr_t>(address));
    }
};
