/*
 * Replaces the program's global operators new and delete with ones built on malloc and free. They
 * keep a running count of the bytes held, measured with malloc_usable_size so that every
 * allocation and its free count the same amount. Between StartTrackingAllocations and
 * StopTrackingAllocations, each allocation also raises two values: the largest request seen and
 * the peak held. All of these are atomics that any thread may update.
 */
#include "tests/sync/AllocationTracking.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gTracking{false};
std::atomic<size_t> gLargest{0};
std::atomic<size_t> gHeld{0};
std::atomic<size_t> gPeak{0};

// Raises value to candidate unless another thread has already stored more. A failed
// compare_exchange reloads seen, so the loop ends once value is at least candidate.
void RaiseTo(std::atomic<size_t>& value, size_t candidate) {
    size_t seen = value.load(std::memory_order_relaxed);
    while (candidate > seen && !value.compare_exchange_weak(seen, candidate)) {
    }
}

void* Allocate(size_t size) noexcept {
    // A zero-byte request asks malloc for one byte, so new of zero bytes still gets its own
    // non-null pointer.
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        return nullptr;
    }
    // The usable size may be larger than size. Counting it is what lets Free subtract exactly the
    // same amount. held is the total just after this allocation.
    const size_t held = gHeld.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    if (gTracking.load(std::memory_order_relaxed)) {
        RaiseTo(gLargest, size);
        RaiseTo(gPeak, held);
    }
    return p;
}

void Free(void* p) noexcept {
    if (p != nullptr) {
        gHeld.fetch_sub(malloc_usable_size(p));
        std::free(p);
    }
}

void* AllocateOrThrow(size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

void StartTrackingAllocations() {
    gLargest = 0;
    // The peak starts from what is already held, so it never reads below the bytes held when
    // tracking began.
    gPeak = gHeld.load();
    gTracking = true;
}

size_t StopTrackingAllocations() {
    gTracking = false;
    return gLargest.load();
}

size_t HeldAllocationBytes() {
    return gHeld.load();
}

size_t PeakHeldAllocationBytes() {
    return gPeak.load();
}

// Every form without an alignment goes through malloc and free, so that all of them pair up; g++
// cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) {
    return AllocateOrThrow(size);
}
void* operator new[](size_t size) {
    return AllocateOrThrow(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, size_t) noexcept {
    Free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Free(p);
}
#pragma GCC diagnostic pop
