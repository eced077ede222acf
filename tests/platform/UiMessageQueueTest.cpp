/*
 * Exercises UiMessageQueue as the mailbox between producers and the UI loop. A producer first
 * calls RemoveSame to drop any waiting record equal to the new one. It then calls Append, which
 * stores the record at the back and runs the wake callback with it. The loop calls TakeFront until
 * it answers false. The tests cover order and coalescing, removal and Clear, and producers on
 * several threads.
 */
#include "platform/UiMessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

using tov::UiMessageQueue;
using tov::UiMessageRecord;

namespace {

// The records differ only in window, wParam and lParam; the message number is fixed and the time
// is stamped when each record is built.
UiMessageRecord Record(uint64_t window, uint64_t code, uint64_t document) {
    UiMessageRecord r;
    r.window = window;
    r.message = 0x8002;
    r.wParam = code;
    r.lParam = document;
    r.time = tov::UiTickCount();
    return r;
}

// The producer's two steps: drop what says the same, then append and wake.
void Post(UiMessageQueue& queue, const UiMessageRecord& record, std::vector<uint64_t>* wakes = nullptr) {
    // Removing before appending moves a repeated record behind whatever was posted in between, so
    // posting 1, 3, 5, 3 leaves 1, 5, 3.
    queue.RemoveSame(record);
    queue.Append(record, [wakes](const UiMessageRecord& r) {
        // Without a wakes vector the callback does nothing.
        if (wakes != nullptr) {
            wakes->push_back(r.wParam);
        }
    });
}

std::vector<uint64_t> DrainCodes(UiMessageQueue& queue) {
    std::vector<uint64_t> codes;
    UiMessageRecord r;
    while (queue.TakeFront(r)) {
        codes.push_back(r.wParam);
    }
    return codes;
}

TEST(UiMessageQueueTest, KeepsOrderAndCoalescesOnlyIdenticalRecords) {
    UiMessageQueue queue;
    std::vector<uint64_t> wakes;
    Post(queue, Record(1, 1, 100), &wakes);                      // started
    Post(queue, Record(1, 3, 100), &wakes);                      // position
    Post(queue, Record(1, 5, 100), &wakes);                      // status
    Post(queue, Record(1, 3, 100), &wakes);                      // position again: the earlier one goes
    Post(queue, Record(1, 3, 200), &wakes);                      // another document: kept apart
    Post(queue, Record(2, 3, 100), &wakes);                      // another window: kept apart
    // The callback runs on every Append, whether or not an earlier copy was dropped.
    EXPECT_EQ(wakes, (std::vector<uint64_t>{1, 3, 5, 3, 3, 3})); // every append wakes the loop
    // There were six posts, and the second "3" for window 1 and document 100 dropped the first.
    ASSERT_EQ(queue.Size(), 5u);

    UiMessageRecord r;
    ASSERT_TRUE(queue.TakeFront(r));
    EXPECT_EQ(r.wParam, 1u);
    ASSERT_TRUE(queue.TakeFront(r));
    EXPECT_EQ(r.wParam, 5u);
    ASSERT_TRUE(queue.TakeFront(r));
    EXPECT_EQ(r.wParam, 3u);
    EXPECT_EQ(r.lParam, 100u);
    EXPECT_EQ(r.window, 1u);
    ASSERT_TRUE(queue.TakeFront(r));
    EXPECT_EQ(r.lParam, 200u);
    ASSERT_TRUE(queue.TakeFront(r));
    EXPECT_EQ(r.window, 2u);
    EXPECT_FALSE(queue.TakeFront(r));
}

TEST(UiMessageQueueTest, ARemovalLeavesOtherRecordsAndClearDropsAll) {
    UiMessageQueue queue;
    Post(queue, Record(1, 3, 1));
    Post(queue, Record(1, 2, 1));
    // RemoveSame answers how many records it dropped: 1, then 0 once none is left.
    EXPECT_EQ(queue.RemoveSame(Record(1, 3, 1)), 1u);
    EXPECT_EQ(queue.RemoveSame(Record(1, 3, 1)), 0u);
    EXPECT_EQ(DrainCodes(queue), (std::vector<uint64_t>{2}));
    Post(queue, Record(1, 2, 1));
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0u);
}

// Four producers post 2000 records each, alternating codes 3 and 4 and using their thread number
// as the document. That allows at most 8 distinct records, and no two threads ever post the same
// one, while this thread calls TakeFront 5000 times.
TEST(UiMessageQueueTest, ProducersOnOtherThreadsNeverPileUpIdenticalRecords) {
    UiMessageQueue queue;
    std::atomic<int> wakes{0};
    constexpr int kThreads = 4;
    constexpr int kPosts = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&queue, &wakes, t] {
            for (int i = 0; i < kPosts; ++i) {
                const UiMessageRecord r =
                    Record(1, static_cast<uint64_t>(3 + (i % 2)), static_cast<uint64_t>(t));
                queue.RemoveSame(r);
                queue.Append(r, [&wakes](const UiMessageRecord&) { ++wakes; });
            }
        });
    }
    // The loop takes records meanwhile.
    int taken = 0;
    UiMessageRecord r;
    for (int i = 0; i < 5000; ++i) {
        if (queue.TakeFront(r)) {
            ++taken;
        }
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // 4 × 2000 = 8000 appends, each waking once.
    EXPECT_EQ(wakes.load(), kThreads * kPosts);
    // Whatever is left holds at most one record per producer and code: nothing piled up.
    std::set<std::pair<uint64_t, uint64_t>> seen;
    while (queue.TakeFront(r)) {
        EXPECT_TRUE(seen.insert({r.lParam, r.wParam}).second) << "duplicate record left";
        ++taken;
    }
    EXPECT_LE(seen.size(), static_cast<size_t>(kThreads * 2));
    // After the joins, each producer's last posts stay queued unless the loop took them earlier,
    // so at least one record was taken in all.
    EXPECT_GE(taken, 1);
}

} // namespace
