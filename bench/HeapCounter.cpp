/*
 * Replaces the global operator new and delete forms so that heap allocations through them are
 * counted. Each allocation goes to malloc or aligned_alloc and adds the block's usable size to a
 * running total, and each free subtracts it before releasing. The peak only rises, by
 * compare-and-swap, until ResetHeapPeak restarts it at the current total.
 */
#include "bench/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_current{0};
std::atomic<size_t> g_peak{0};

void* CountedAlloc(size_t size) {
    // A zero-byte request still takes one byte, so each call gets a distinct non-null pointer.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    // The usable size is counted rather than the size asked for, so a free subtracts exactly what
    // was added; fetch_add returns the old total, hence the second addition.
    const size_t now = g_current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    // On failure compare_exchange_weak reloads peak; the loop ends once the store succeeds or
    // another thread has already recorded a total at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void* CountedAlignedAlloc(size_t size, std::align_val_t alignment) {
    const auto align = static_cast<size_t>(alignment);
    // aligned_alloc takes a multiple of the alignment: 20 bytes at alignment 16 become 32; zero
    // asks for one alignment unit.
    void* p = std::aligned_alloc(align, size == 0 ? align : (size + align - 1) / align * align);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    const size_t now = g_current.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void CountedFree(void* p) {
    if (p != nullptr) {
        g_current.fetch_sub(malloc_usable_size(p));
        std::free(p);
    }
}
} // namespace

void* operator new(size_t size) {
    return CountedAlloc(size);
}
void* operator new[](size_t size) {
    return CountedAlloc(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        // The nothrow forms turn bad_alloc into nullptr.
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    CountedFree(p);
}
void operator delete[](void* p) noexcept {
    CountedFree(p);
}
void operator delete(void* p, size_t) noexcept {
    // The size passed in is ignored because CountedFree reads the usable size from the block
    // itself.
    CountedFree(p);
}
void operator delete[](void* p, size_t) noexcept {
    CountedFree(p);
}

void* operator new(size_t size, std::align_val_t alignment) {
    return CountedAlignedAlloc(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return CountedAlignedAlloc(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return CountedAlignedAlloc(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return CountedAlignedAlloc(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    CountedFree(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    CountedFree(p);
}

size_t HeapInUse() {
    return g_current.load();
}

size_t ResetHeapPeak() {
    const size_t now = g_current.load();
    g_peak.store(now);
    return now;
}

size_t HeapPeak() {
    return g_peak.load();
}
