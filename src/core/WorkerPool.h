#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hv {

// A fixed set of threads that run the items of one batch at a time, for the builds that split their work
// into independent items (the light build's lightmaps). Standard threads rather than a task library: a
// build only ever asks "run these n items and wait", the threads live exactly as long as their owner
// (std::jthread stops and joins them in the destructor), and nothing is added to the dependencies for it.
// One thread at a time hands in batches; a task must not hand in a batch of its own.
class WorkerPool {
public:
    // The task of a batch: item is the item to run, worker (below size()) the thread running it, so that a
    // task can use scratch of its own per worker.
    using Task = std::function<void(size_t item, size_t worker)>;

    // `threads` workers counting the caller of run, at least one: a pool of one starts no thread and runs
    // every batch on its caller.
    explicit WorkerPool(size_t threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    size_t size() const { return threads_.size() + 1; }

    // Runs task(item, worker) for every item below `count`, each once, on the caller and the pool's
    // threads, and returns when all have ended. Once an item throws no further item starts, and the first
    // exception caught is rethrown here.
    void run(size_t count, const Task& task);

    // The editor's choice: one worker a core, at most four.
    static size_t defaultThreadCount();

private:
    void serve(const std::stop_token& stop, size_t worker);
    void runItems(size_t worker);

    std::mutex mutex_;
    std::condition_variable_any wake_; // a new batch, or a stop asked for
    std::condition_variable finished_; // a thread ended its part of the batch
    const Task* task_ = nullptr;
    size_t count_ = 0;
    uint64_t batch_ = 0; // counts the batches handed in
    size_t busy_ = 0;    // pool threads still in the current batch
    std::exception_ptr error_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> failed_{false};
    std::vector<std::jthread> threads_; // last: stopped and joined before the members they use go
};

} // namespace hv
