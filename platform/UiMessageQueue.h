#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace tov {

// One window message waiting for the user-interface loop: the window it is addressed to (a handle that
// the application hands out), the message number and its two parameters, and when it was queued.
struct UiMessageRecord {
    uint64_t window = 0;
    uint32_t message = 0;
    uint64_t wParam = 0;
    uint64_t lParam = 0;
    uint64_t time = 0; // milliseconds of a monotonic clock
    int32_t pointX = 0;
    int32_t pointY = 0;

    // Records that would do the same: same window, message and parameters.
    bool SameMessage(const UiMessageRecord& other) const {
        return window == other.window && message == other.message && wParam == other.wParam &&
               lParam == other.lParam;
    }
};

// The queue through which other threads report to the user-interface thread. Producers remove any
// waiting record that says the same, then append theirs and wake the loop while the lock is held; the
// loop takes at most one record from the front per pass. Only the list is guarded; dispatching a taken
// record happens outside the lock, so a handler may queue new records.
class UiMessageQueue {
public:
    // Called under the lock after a record was appended, to wake the loop.
    using WakeFunction = std::function<void(const UiMessageRecord&)>;

    // Removes every waiting record that says the same as `record`. Returns how many were removed.
    size_t RemoveSame(const UiMessageRecord& record);
    // Appends a record at the back and, while the lock is still held, calls `wake` with it.
    void Append(const UiMessageRecord& record, const WakeFunction& wake);
    // Takes the front record; false when the queue is empty.
    bool TakeFront(UiMessageRecord& out);
    // Drops every waiting record.
    void Clear();
    size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::deque<UiMessageRecord> records_;
};

// Milliseconds of the monotonic clock, for `UiMessageRecord::time`.
uint64_t UiTickCount();

} // namespace tov
