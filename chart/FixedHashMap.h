#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Mixes the bits of a key for a hash.
inline uint64_t MixBits(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// A note's place as the text formats match notes by it: tick, lane, width and kind.
struct PlaceKey {
    int32_t tick = 0;
    int32_t x = 0;
    int32_t width = 0;
    int32_t kind = 0;
    bool operator==(const PlaceKey&) const = default;
};

struct PlaceKeyHash {
    size_t operator()(const PlaceKey& k) const {
        const uint64_t a =
            (static_cast<uint64_t>(static_cast<uint32_t>(k.tick)) << 32) | static_cast<uint32_t>(k.x);
        const uint64_t b =
            (static_cast<uint64_t>(static_cast<uint32_t>(k.width)) << 32) | static_cast<uint32_t>(k.kind);
        return static_cast<size_t>(MixBits(a ^ MixBits(b)));
    }
};

// A hash map for the working tables of the text readers and writers. Open addressing with linear probing,
// sized once for the number of insertions it will see (no more may be made): every key ever inserted
// keeps its slot (an erased one is marked and reused), so at most half the slots are in use and every
// probe ends at an empty slot. One allocation, no rehashing.
template <class Key, class Value, class Hash>
class FixedHashMap {
public:
    explicit FixedHashMap(size_t insertions) {
        size_t capacity = 16;
        while (capacity < insertions * 2 + 2) {
            capacity *= 2;
        }
        slots_.resize(capacity);
        mask_ = capacity - 1;
    }

    Value* Find(const Key& key) {
        for (size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.state == State::Empty) {
                return nullptr;
            }
            if (slot.state == State::Full && slot.key == key) {
                return &slot.value;
            }
        }
    }

    // The value of the key, made with `value` when the key is not in the map.
    Value& Insert(const Key& key, const Value& value) {
        Slot* reuse = nullptr;
        for (size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.state == State::Full && slot.key == key) {
                return slot.value;
            }
            if (slot.state == State::Erased && !reuse) {
                reuse = &slot;
            }
            if (slot.state == State::Empty) {
                Slot& target = reuse ? *reuse : slot;
                target = {key, value, State::Full};
                return target.value;
            }
        }
    }

    void Erase(const Key& key) {
        for (size_t i = Hash{}(key)&mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (slot.state == State::Empty) {
                return;
            }
            if (slot.state == State::Full && slot.key == key) {
                slot.state = State::Erased;
                return;
            }
        }
    }

private:
    enum class State : uint8_t { Empty, Full, Erased };
    struct Slot {
        Key key{};
        Value value{};
        State state = State::Empty;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
};
