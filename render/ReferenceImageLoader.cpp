/*
 * Reads reference images on one worker thread that takes path-and-ticket jobs from a queue shared
 * under `mutex_`, reads each with `ReadReferenceImage` while the lock is released, and puts each
 * result in `done_` for `TakeResults`. `Request` queues a job and starts the thread on first use;
 * `Forget` drops queued jobs and flags the read under way through `cancelWork_`. Each finished job
 * posts `ready_` to `notifier_`'s thread. The destructor stops the thread and joins it before any
 * member goes.
 */
#include "render/ReferenceImageLoader.h"

#include <QMetaObject>
#include <QObject>

#include <algorithm>

ReferenceImageLoader::ReferenceImageLoader(int32_t maxSide, std::function<void()> ready)
    : maxSide_(maxSide), ready_(std::move(ready)), notifier_(std::make_unique<QObject>()) {}

ReferenceImageLoader::~ReferenceImageLoader() {
    {
        // Stop, empty queue and cancel are set together under the lock, so `Run` cannot take
        // another job in between and its read under way starts failing at once.
        std::lock_guard lock(mutex_);
        stop_ = true;
        waiting_.clear();
        cancelWork_ = true;
    }
    wake_.notify_all();
    // The join must come before the members are destroyed, since `Run` uses the mutex, the queues
    // and `cancelWork_` to its end.
    if (thread_.joinable()) {
        thread_.join();
    }
    // The notifier goes with the loader, and with it any call of `ready_` still queued for it.
}

void ReferenceImageLoader::Request(const std::u16string& path, uint64_t ticket) {
    {
        // The thread is started under the same lock as the push, so two concurrent first requests
        // cannot both start one.
        std::lock_guard lock(mutex_);
        waiting_.push_back({path, ticket});
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    wake_.notify_one();
}

void ReferenceImageLoader::Forget(uint64_t ticket) {
    std::lock_guard lock(mutex_);
    // The ticket check keeps a stale `Forget` from cancelling another job; `Run` clears
    // `cancelWork_` at each new job, so a flag set too late does not carry over.
    if (working_ && workingTicket_ == ticket) {
        cancelWork_ = true;
    }
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [ticket](const Job& job) { return job.ticket == ticket; }),
                   waiting_.end());
}

std::vector<ReferenceImageLoader::Result> ReferenceImageLoader::TakeResults() {
    std::lock_guard lock(mutex_);
    std::vector<Result> results;
    results.swap(done_);
    return results;
}

bool ReferenceImageLoader::Busy() const {
    std::lock_guard lock(mutex_);
    return working_ || !waiting_.empty() || !done_.empty();
}

void ReferenceImageLoader::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        // The predicate guards against spurious wake-ups; `stop_` is checked first, so shutdown
        // wins over any job still queued.
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (stop_) {
            return;
        }
        const Job job = std::move(waiting_.front());
        waiting_.pop_front();
        working_ = true;
        workingTicket_ = job.ticket;
        // `working_`, the ticket and the cleared flag are set before unlocking, so `Forget` sees
        // this job as under way from then on.
        cancelWork_ = false;
        lock.unlock();
        // The read runs unlocked so that `Request`, `Forget` and `TakeResults` never wait on a
        // file.
        ReferenceImageRead read = ReadReferenceImage(job.path, maxSide_, &cancelWork_);
        lock.lock();
        working_ = false;
        // A cancelled read's result is still pushed; the caller drops it by its ticket.
        done_.push_back({job.ticket, std::move(read)});
        if (ready_) {
            // Queued to the notifier's thread; dropped there if the loader is gone by then.
            QMetaObject::invokeMethod(notifier_.get(), ready_, Qt::QueuedConnection);
        }
    }
}
