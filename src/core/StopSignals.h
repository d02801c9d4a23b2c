#pragma once

// A stop asked for by SIGINT or SIGTERM. The handler only stores the signal's number; the long loops of the
// geometry, light and path builds look at it between steps and throw OperationStopped, so that the
// operation ends through the code that would end it on any other exception.

#include <stdexcept>

namespace hv {

// Installs the handler for SIGINT and SIGTERM.
void installStopSignalHandlers();

// The number of the signal that asked for a stop, or 0 when none did.
int stopSignal();

// Forgets a stop: for tests, and for a handler that answered it.
void clearStopSignal();

// Thrown by a long loop once a stop was asked for; `signal` is the signal's number.
class OperationStopped : public std::runtime_error {
public:
    explicit OperationStopped(int signal);
    int signal;
};

// Throws OperationStopped when a stop was asked for; one load of a flag otherwise.
void throwIfStopRequested();

} // namespace hv
