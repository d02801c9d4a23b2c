#pragma once

// Two ways of doing the same work timed in one run: each round runs both, the first alternating, so that a
// load that comes and goes falls on both alike; the medians of the rounds and their ratio are reported.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

class SideBySide {
public:
    // How a round's work is timed: by the wall clock, or by the calling thread's processor time, which a
    // loaded machine's other processes do not stretch (for work that runs on the calling thread alone).
    enum class Clock { Wall, ThreadCpu };

    explicit SideBySide(Clock clock = Clock::Wall) : clock_(clock) {}

    // Runs one round: `before` and `after` once each, in the order the round's number asks for.
    template <class Before, class After> void round(Before&& before, After&& after) {
        if (rounds_++ % 2 == 0) {
            before_.push_back(timed(before));
            after_.push_back(timed(after));
        } else {
            after_.push_back(timed(after));
            before_.push_back(timed(before));
        }
    }

    // Counters `<before>_ms`, `<after>_ms` (medians) and `ratio` (after over before).
    void report(benchmark::State& state, const std::string& before, const std::string& after) const {
        const double b = median(before_);
        const double a = median(after_);
        state.counters[before + "_ms"] = b;
        state.counters[after + "_ms"] = a;
        state.counters["ratio"] = b > 0 ? a / b : 0;
    }

    static double median(std::vector<double> values) {
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        const size_t half = values.size() / 2;
        return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
    }

private:
    template <class Work> double timed(Work&& work) const {
        if (clock_ == Clock::ThreadCpu) {
            const double start = threadCpuMs();
            work();
            return threadCpuMs() - start;
        }
        const auto start = std::chrono::steady_clock::now();
        work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    static double threadCpuMs() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }

    Clock clock_;
    size_t rounds_ = 0;
    std::vector<double> before_;
    std::vector<double> after_;
};

} // namespace bench
