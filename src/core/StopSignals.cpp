#include "core/StopSignals.h"

#include <csignal>
#include <string>

namespace hv {

namespace {

// Written by the handler: a lock-free store of a plain integer is all a handler may do.
volatile std::sig_atomic_t requestedStop = 0;

void storeStopSignal(int signal) {
    requestedStop = signal;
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
    return requestedStop;
}

void clearStopSignal() {
    requestedStop = 0;
}

OperationStopped::OperationStopped(int signal)
    : std::runtime_error("stopped by signal " + std::to_string(signal)), signal(signal) {}

void throwIfStopRequested() {
    if (const int signal = requestedStop; signal != 0)
        throw OperationStopped(signal);
}

} // namespace hv
