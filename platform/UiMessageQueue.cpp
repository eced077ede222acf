/*
 * Each method holds the one mutex for its whole body, so RemoveSame followed by Append are two
 * separately locked steps.
 */
#include "platform/UiMessageQueue.h"

#include <algorithm>
#include <chrono>

namespace tov {

// remove_if keeps the order of the remaining records. The count is the length of the tail that is
// cut off.
size_t UiMessageQueue::RemoveSame(const UiMessageRecord& record) {
    std::lock_guard lock(mutex_);
    const auto first = std::remove_if(records_.begin(), records_.end(),
                                      [&record](const UiMessageRecord& r) { return r.SameMessage(record); });
    const size_t removed = static_cast<size_t>(records_.end() - first);
    records_.erase(first, records_.end());
    return removed;
}

void UiMessageQueue::Append(const UiMessageRecord& record, const WakeFunction& wake) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
    if (wake) {
        // wake runs while the mutex is held, and std::mutex is not recursive. A wake function that
        // calls back into this queue would therefore block forever.
        wake(record);
    }
}

bool UiMessageQueue::TakeFront(UiMessageRecord& out) {
    std::lock_guard lock(mutex_);
    if (records_.empty()) {
        return false;
    }
    out = records_.front();
    records_.pop_front();
    return true;
}

void UiMessageQueue::Clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

size_t UiMessageQueue::Size() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

// The steady clock's epoch is unspecified, so only differences between two of these values carry
// meaning.
uint64_t UiTickCount() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

} // namespace tov
