#pragma once

// The code generation: what the fast path decided once stays decided while the part of this record it was
// decided at stands. Every operation that changes code, the natives, the function tables or the prepared
// forms grows its part here, so a path that changes them has one place to say so; reading a part costs
// the fast path one load and one compare. The parts only grow, so that no later state shares a count with
// an earlier one. The object model reports its own changes (function tables rebuilt, structs laid out)
// through core/CodeChangeHooks.h, which this record's file installs. The record lives outside VmGlobals,
// which the runtime's reset replaces whole, so that no count ever goes back.

#include <cstdint>

namespace hv::vm {

struct CodeGeneration {
    // Foreign runs: code the verified statement loop cannot see into, which may change code in place, the
    // layouts, the native table or the trace switch. Grows before and after every native, warning sink and
    // critical-error handler, after every layout, and when the outermost statement loop ends (the host
    // changes code only between runs or from inside a native). A statement whose checks passed at one count
    // still passes them while the count stays.
    uint64_t foreignRuns = 1;
    // The verified statement loops running since the innermost foreign run began.
    int32_t statementLoops = 0;
    // Changes to any class's or state's function table (bound, emptied for compiling, put back): a function
    // looked up by name stays current while the count stays.
    uint64_t functionTables = 1;
    // Changes to the native table: a registration, a function newly resolved for an index, the table
    // replaced whole (the reset, a saved record put back). Verified code that confirmed its native at one
    // count trusts it with no table read.
    uint64_t natives = 1;
    // Changes to the prepared and verified forms: one made, renewed or dropped, the switch thrown. What
    // holds a form found at one count may trust it was not replaced while the count stays.
    uint64_t preparedForms = 1;
};

// The record, constant-initialised so that it is there before any code runs.
extern constinit CodeGeneration codeGeneration;

inline void functionTablesChanged() {
    ++codeGeneration.functionTables;
}

inline void preparedFormsChanged() {
    ++codeGeneration.preparedForms;
}

// Every new layout is a foreign run of its own: the statements confirmed before it are confirmed again.
inline void layoutChanged() {
    ++codeGeneration.foreignRuns;
}

// Counts a foreign run when it begins and when it ends, returning or throwing: what it changed is seen after
// it, including what it changed before or after a body it ran. The loops it runs count from none, so that
// the outermost of them counts a foreign run when it ends, as a loop the host ran does.
class ForeignRun {
public:
    ForeignRun() : outerLoops_(codeGeneration.statementLoops) {
        ++codeGeneration.foreignRuns;
        codeGeneration.statementLoops = 0;
    }
    ~ForeignRun() {
        codeGeneration.statementLoops = outerLoops_;
        ++codeGeneration.foreignRuns;
    }
    ForeignRun(const ForeignRun&) = delete;
    ForeignRun& operator=(const ForeignRun&) = delete;

private:
    int32_t outerLoops_;
};

} // namespace hv::vm

namespace hv {

// Whatever writes the native table's `natives` or `nativeFunctions` (VmGlobals.h) calls this.
inline void nativeTableChanged() {
    ++vm::codeGeneration.natives;
}

} // namespace hv
