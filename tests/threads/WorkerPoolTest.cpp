// The build threads: every item of a batch runs once, on a worker the task is told of, and an exception on
// any thread reaches the caller.
#include "core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace hv {
namespace {

TEST(WorkerPool, EveryItemOfEveryBatchRunsOnceOnANamedWorker) {
    for (const size_t threads : {0, 1, 2, 4}) {
        SCOPED_TRACE(threads);
        WorkerPool pool(threads);
        EXPECT_EQ(pool.size(), std::max<size_t>(threads, 1));
        for (const size_t count : {0, 1, 2, 5, 1000}) {
            std::vector<std::atomic<int>> runs(count);
            std::vector<std::thread::id> ranOn(count);
            std::vector<size_t> workers(count);
            pool.run(count, [&](size_t item, size_t worker) {
                ++runs[item];
                ranOn[item] = std::this_thread::get_id();
                workers[item] = worker;
            });
            std::set<std::thread::id> threadsOf[8];
            for (size_t item = 0; item < count; ++item) {
                EXPECT_EQ(runs[item].load(), 1) << item;
                ASSERT_LT(workers[item], pool.size());
                threadsOf[workers[item]].insert(ranOn[item]);
            }
            // A worker number stands for one thread, and worker 0 for the caller.
            for (const std::set<std::thread::id>& ids : threadsOf)
                EXPECT_LE(ids.size(), 1u);
            if (!threadsOf[0].empty()) {
                EXPECT_EQ(*threadsOf[0].begin(), std::this_thread::get_id());
            }
        }
    }
}

TEST(WorkerPool, AnExceptionOnAnyThreadReachesTheCallerAndThePoolRunsOn) {
    WorkerPool pool(4);
    for (int round = 0; round < 20; ++round) {
        // Only the pool's own threads throw; the caller's items wait until one of them has.
        std::atomic<bool> thrown = false;
        EXPECT_THROW(pool.run(10000,
                              [&](size_t, size_t worker) {
                                  if (worker != 0) {
                                      thrown = true;
                                      throw std::runtime_error("item failed");
                                  }
                                  while (!thrown)
                                      std::this_thread::yield();
                              }),
                     std::runtime_error);
        std::atomic<int> after = 0;
        pool.run(100, [&](size_t, size_t) { ++after; });
        EXPECT_EQ(after.load(), 100);
    }
}

} // namespace
} // namespace hv
