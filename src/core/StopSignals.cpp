#include "core/StopSignals.h"

#include <atomic>
#include <csignal>
#include <string>

namespace hv {

namespace {

// Written by the handler and read by the build's worker threads as well: a lock-free atomic is both safe
// in a handler and free of a data race between threads.
std::atomic<int> requestedStop{0};
static_assert(std::atomic<int>::is_always_lock_free);

void storeStopSignal(int signal) {
    requestedStop.store(signal, std::memory_order_relaxed);
}

} // namespace

void installStopSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = &storeStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int stopSignal() {
    return requestedStop.load(std::memory_order_relaxed);
}

void clearStopSignal() {
    requestedStop.store(0, std::memory_order_relaxed);
}

OperationStopped::OperationStopped(int signal)
    : std::runtime_error("stopped by signal " + std::to_string(signal)), signal(signal) {}

void throwIfStopRequested() {
    if (const int signal = requestedStop.load(std::memory_order_relaxed); signal != 0)
        throw OperationStopped(signal);
}

} // namespace hv
