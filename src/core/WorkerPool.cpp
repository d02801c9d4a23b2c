/*
 * Runs batches of indexed items on the calling thread and a fixed set of helper threads. run
 * publishes a batch under the mutex and wakes the helpers, which wait in serve for a changed batch
 * number. Caller and helpers then draw indices from one atomic counter in runItems. run waits
 * until busy_ reaches 0, so no helper still uses the caller's task when it returns.
 */
#include "core/WorkerPool.h"

#include <algorithm>
#include <utility>

namespace hv {

namespace {

constexpr size_t maxDefaultWorkers = 4;

} // namespace

WorkerPool::WorkerPool(size_t threads) {
    // The caller is worker 0, so 4 workers mean 3 started threads, numbered 1 to 3.
    const size_t workers = std::max<size_t>(threads, 1);
    threads_.reserve(workers - 1);
    for (size_t worker = 1; worker < workers; ++worker)
        threads_.emplace_back([this, worker](const std::stop_token& stop) { serve(stop, worker); });
}

size_t WorkerPool::defaultThreadCount() {
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, maxDefaultWorkers);
}

void WorkerPool::run(size_t count, const Task& task) {
    if (threads_.empty() || count <= 1) {
        for (size_t item = 0; item < count; ++item)
            task(item, 0);
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        task_ = &task;
        count_ = count;
        next_.store(0, std::memory_order_relaxed);
        failed_.store(false, std::memory_order_relaxed);
        // Helpers that find no item left are counted too, since each one decrements busy_ once per
        // batch.
        busy_ = threads_.size();
        ++batch_;
    }
    wake_.notify_all();
    runItems(0);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    task_ = nullptr;
    if (error_ != nullptr)
        std::rethrow_exception(std::exchange(error_, nullptr));
}

void WorkerPool::serve(const std::stop_token& stop, size_t worker) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [&] { return batch_ != seen; }))
                return;
            seen = batch_;
        }
        runItems(worker);
        {
            const std::lock_guard lock(mutex_);
            --busy_;
        }
        finished_.notify_one();
    }
}

void WorkerPool::runItems(size_t worker) {
    while (!failed_.load(std::memory_order_relaxed)) {
        // Each index is handed out once; the counter may pass count_, which just ends the loop.
        const size_t item = next_.fetch_add(1, std::memory_order_relaxed);
        if (item >= count_)
            return;
        try {
            (*task_)(item, worker);
        } catch (...) {
            const std::lock_guard lock(mutex_);
            if (error_ == nullptr)
                error_ = std::current_exception();
            failed_.store(true, std::memory_order_relaxed);
        }
    }
}

} // namespace hv
