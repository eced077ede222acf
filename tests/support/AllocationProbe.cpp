/*
 * Counts and sizes every request made of the global operator new while an AllocationProbe lives,
 * by replacing each global new and delete form with wrappers over malloc, aligned_alloc and free.
 * Each new form goes through Allocate or AllocateAligned, which call Note; Note does nothing until
 * the probe's constructor turns watching on, and then bumps the count and raises the largest size
 * seen. The figures are three process-wide atomics, so a second probe resets them, and the first
 * probe's destructor stops watching for both.
 */
#include "tests/support/AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> gWatching{false};
std::atomic<size_t> gLargest{0};
std::atomic<size_t> gCount{0};

void Note(size_t size) {
    if (!gWatching.load(std::memory_order_relaxed)) {
        return;
    }
    gCount.fetch_add(1, std::memory_order_relaxed);
    size_t largest = gLargest.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads largest, so the loop retries only while size still
    // beats the current maximum: with largest 64 and size 100 it stores 100, but if another thread
    // stored 200 meanwhile, the retry sees 200 and stops.
    while (size > largest && !gLargest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
    }
}

void* Allocate(size_t size) {
    Note(size);
    // malloc(0) may return null, which operator new would turn into bad_alloc; asking for one byte
    // gives a real pointer, while Note still records the size as 0.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
    Note(size);
    const auto align = static_cast<size_t>(alignment);
    // aligned_alloc wants the size to be a multiple of the alignment: size 100 with alignment 64
    // gives (100 + 63) / 64 * 64 = 128, and size 0 asks for one whole alignment.
    const size_t rounded = (size == 0 ? align : (size + align - 1) / align * align);
    return std::aligned_alloc(align, rounded);
}

} // namespace

AllocationProbe::AllocationProbe() {
    // The figures are reset before watching starts, so requests noted by this probe never mix with
    // earlier ones.
    gLargest = 0;
    gCount = 0;
    gWatching = true;
}

AllocationProbe::~AllocationProbe() {
    gWatching = false;
}

size_t AllocationProbe::Largest() const {
    return gLargest.load();
}

size_t AllocationProbe::Count() const {
    return gCount.load();
}

// The throwing forms turn a null from the allocator into bad_alloc; the nothrow forms below hand
// the null back.
void* operator new(size_t size) {
    if (void* p = Allocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    if (void* p = AllocateAligned(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment) {
    return operator new(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, alignment);
}
// Every delete form calls free, which takes memory from malloc and aligned_alloc alike; the size
// and alignment arguments are not used.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
