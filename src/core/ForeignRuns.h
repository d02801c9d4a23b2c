#pragma once

// The count of foreign runs: code the verified statement loop cannot see into, which may change code in
// place, the layouts, the native table or the trace switch, and every new layout. A statement whose checks
// passed at one count still passes them while the count stays, so the loop checks it once rather than at
// every round.

#include <cstdint>

namespace hv {

// Grows after every native, warning sink and critical-error handler, after every layout, and when the
// outermost statement loop of verified code ends (the host changes code only between runs or from inside a
// native). It only grows, so that no later state shares a count with an earlier one.
inline constinit uint64_t foreignRunCount = 1;

// Counts a foreign run when it ends, returning or throwing: what it changed is seen after it, including
// what it changed after a body it ran had checked its statements again.
class ForeignRun {
public:
    ForeignRun() = default;
    ~ForeignRun() { ++foreignRunCount; }
    ForeignRun(const ForeignRun&) = delete;
    ForeignRun& operator=(const ForeignRun&) = delete;
};

} // namespace hv
