#pragma once

// What a verified call remembers of the bodies it ran, so that running one again from the same place looks
// nothing up: the function its name ran on an object of a class in a state, and that function's prepared and
// verified forms. An entry is trusted only while nothing it was found under has changed. A leaf body (one
// return of an operator) runs without a frame of its own; any other runs in a frame over a locals block on
// the stack.

#include <cstdint>

namespace hv {

class UClass;
class UFunction;
class UState;
struct PreparedCode;
struct VerifiedCode;
struct VerifiedOp;

// The body one call ran on objects of a class in a state (a final call: whatever the object). Every
// pointer is null in an empty entry.
struct CalleeEntry {
    const UClass* objectClass = nullptr;
    const UState* state = nullptr;
    UFunction* function = nullptr;
    PreparedCode* prepared = nullptr;
    const VerifiedCode* verified = nullptr;
    // Where each parameter and the return value lie in the function's locals block, under the layouts the
    // form was made with.
    uint8_t parameterOffsets[4] = {};
    uint8_t returnOffset = 0;
    bool leaf = false; // the body is one return of an operator, and the site's arguments are plain
    // The foreign-run count (CodeGeneration.h) at which the callee's form and code and the call's argument
    // bytes last held: while it stands, nothing has changed them.
    mutable uint64_t heldAt = 0;
};

// How a call from its site runs one of its arguments (CallSite::plainArguments).
enum PlainArgumentKind : uint8_t {
    LocalArgument,     // a 4-byte local
    OperatorArgument,  // a fused operator on locals and constants
    ConstantArgument,  // a 4-byte constant, or a conversion of one
    RemainderArgument, // the int remainder of an int local by a constant
};

// The entries of one call, the latest in place of the oldest, kept while the function tables, the prepared
// forms and the native table are as they were when the first of them was made; any of those changed
// empties them all.
struct CallSite {
    static constexpr int entryCount = 4;
    // The most arguments a call has that runs a body from its site.
    static constexpr int argumentLimit = 4;
    uint64_t tables = 0;  // CodeGeneration::functionTables
    uint64_t forms = 0;   // CodeGeneration::preparedForms
    uint64_t natives = 0; // CodeGeneration::natives
    CalleeEntry entries[entryCount];
    uint8_t next = 0;
    // Every argument is one the site's call runs itself (a local, a constant, an operator on those): decided
    // once, when the first entry is made.
    bool plainArguments = false;
    // Else every argument is one the call keeps (CallPayload::firstArgument), of any expression, and the end
    // of the parameters follows them: the arguments run into the callee's locals block as the general way
    // runs them, and the body the site remembers runs there.
    bool generalArguments = false;
    // Then its arguments' ops, in order, and how each runs.
    const VerifiedOp* arguments[argumentLimit] = {};
    uint8_t argumentKinds[argumentLimit] = {};
    // A call whose own comparison does not reach past its parameters: the bytes of its arguments and of the
    // end of its parameters (at most 32), as they were verified, in four 8-byte loads inside the caller's
    // code, of which the masks keep those bytes.
    const uint8_t* argumentLoad[4] = {};
    uint64_t argumentBytes[4] = {};
    uint64_t argumentMask[4] = {};
    uint8_t argumentLoads = 0; // those of them that keep any byte (1 to 4)
};

namespace vm {

// True while the site may take an entry: not when, under the counts it was last made for, its arguments
// were found to be some its call cannot run.
inline bool siteMayRemember(const CallSite& site, uint64_t tables, uint64_t forms, uint64_t natives) {
    return site.plainArguments || site.generalArguments || site.tables != tables || site.forms != forms || site.natives != natives;
}

// Remembers that the call `op`, of the caller's verified form, ran `function`, found for an object of
// `objectClass` in `state`, over its prepared and verified forms, when its body is one a call can run from
// the site (its locals plain and small enough for the stack, an int, float or bool or no return value);
// else nothing.
void rememberSiteCallee(const VerifiedCode* caller, const VerifiedOp& op, const UClass* objectClass,
                        const UState* state, UFunction* function, PreparedCode* prepared,
                        const VerifiedCode* verified);

} // namespace vm

} // namespace hv
