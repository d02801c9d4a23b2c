#pragma once

// The count of foreign runs: code the verified statement loop cannot see into, which may change code in
// place, the layouts, the native table or the trace switch, and every new layout. A statement whose checks
// passed at one count still passes them while the count stays, so the loop checks it once rather than at
// every round.

#include <cstdint>

namespace hv {

// Grows before and after every native, warning sink and critical-error handler, after every layout, and when the
// outermost statement loop of verified code ends (the host changes code only between runs or from inside a
// native). It only grows, so that no later state shares a count with an earlier one.
inline constinit uint64_t foreignRunCount = 1;

// The verified statement loops running since the innermost foreign run began.
inline constinit int statementLoopsRunning = 0;

// Counts a foreign run when it begins and when it ends, returning or throwing: what it changed is seen after
// it, including what it changed before or after a body it ran. The loops it runs count from none, so that
// the outermost of them counts a foreign run when it ends, as a loop the host ran does.
class ForeignRun {
public:
    ForeignRun() : outerLoops_(statementLoopsRunning) {
        ++foreignRunCount;
        statementLoopsRunning = 0;
    }
    ~ForeignRun() {
        statementLoopsRunning = outerLoops_;
        ++foreignRunCount;
    }
    ForeignRun(const ForeignRun&) = delete;
    ForeignRun& operator=(const ForeignRun&) = delete;

private:
    int outerLoops_;
};

} // namespace hv
