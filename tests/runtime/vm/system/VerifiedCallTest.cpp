// Calls from verified code into script functions: a call whose arguments all run verified takes them
// straight into the callee's locals; whatever changed since the call was verified (argument bytes, an
// operator native, the callee's code or layout), the call depth and the trace give what the checked way
// gives.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/StateFrame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "vm/CodeGeneration.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/states/Probes.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t intAnd = 156;

class VerifiedCall : public BothWaysTest {
protected:
    VerifiedCall() {
        declareNative(intAdd, K::Int);
        declareNative(intSubtract, K::Int);
        declareNative(intLess, K::Bool);

        // int Inc(int X) { return X + 1; }
        inc = function("Inc", {"X"});
        inc->code = Bytecode().op(token::Return).native(intAdd).local(param(inc, "X")).op(token::IntOne).end().bytes();
        // int Add3(int A, int B, int C) { return A + B + C; }
        add3 = function("Add3", {"A", "B", "C"});
        add3->code = Bytecode()
                         .op(token::Return)
                         .native(intAdd)
                         .native(intAdd)
                         .local(param(add3, "A"))
                         .local(param(add3, "B"))
                         .end()
                         .local(param(add3, "C"))
                         .end()
                         .bytes();
        // int Short(int N) { return Inc(N - 1); }: the call's bytes fit its own comparison.
        shortCall = function("Short", {"N"});
        shortCall->code = Bytecode().op(token::Return).append(functionCall(inc, {minusOne(shortCall)})).bytes();
        // int Long(int N) { return Add3(N, N - 1, 5); }: each argument is compared on its own.
        longCall = function("Long", {"N"});
        longCall->code = Bytecode()
                             .op(token::Return)
                             .append(functionCall(add3, {Bytecode().local(param(longCall, "N")), minusOne(longCall),
                                                         Bytecode().intConst(5)}))
                             .bytes();
    }

    UFunction* function(const char* name, std::initializer_list<const char*> parameters) {
        FunctionBuilder builder(thingClass, name);
        for (const char* parameter : parameters)
            builder.param(K::Int, parameter);
        return builder.returns(K::Int).build();
    }
    static const UProperty* param(const UFunction* function, const char* name) {
        return function->findProperty(Name(name));
    }
    static Bytecode minusOne(const UFunction* function) {
        return Bytecode().native(intSubtract).local(param(function, "N")).op(token::IntOne).end();
    }

    // The verified call op in the caller's code, at the offset of its token (just after the return).
    static const VerifiedOp* callOp(UFunction* caller) {
        const PreparedCode* prepared = vm::preparedCode(caller);
        return prepared && prepared->verified ? &prepared->verified->ops[1] : nullptr;
    }

    // int <name>(int N) { if (N < Below) return N; return <name>(N - 1) + <name>(N - Back); }, its calls final.
    UFunction* twoCalls(const char* name, int32_t below, int32_t back, uint16_t& recursion) {
        UFunction* made = function(name, {"N"});
        const UProperty* n = made->findProperty(Name("N"));
        const auto minus = [&](int32_t by) { return Bytecode().native(intSubtract).local(n).intConst(by).end(); };
        Bytecode code;
        code.op(token::JumpIfNot);
        const size_t skip = code.bytes().size();
        code.u16(0);
        code.native(intLess).local(n).intConst(below).end();
        code.op(token::Return).local(n);
        recursion = static_cast<uint16_t>(code.bytes().size());
        code.op(token::Return).native(intAdd);
        code.append(functionCall(made, {minus(1)})).append(functionCall(made, {minus(back)})).end();
        made->code = code.bytes();
        made->code[skip] = static_cast<uint8_t>(recursion);
        made->code[skip + 1] = static_cast<uint8_t>(recursion >> 8);
        return made;
    }

    Outcome call(UFunction* caller, int32_t n, bool verified) { return runCall(caller, n, verified); }

    // The call run the checked way, then twice verified (the form is built by the first of those): all agree.
    Outcome both(UFunction* caller, int32_t n, int32_t runawayCount = 0) {
        vmGlobals().runawayCount = runawayCount;
        const Outcome checked = call(caller, n, false);
        for (int round = 0; round < 2; ++round) {
            vmGlobals().runawayCount = runawayCount;
            EXPECT_EQ(call(caller, n, true), checked) << "round " << round;
        }
        return checked;
    }

public: // the cases of a table change them
    UFunction* inc = nullptr;
    UFunction* add3 = nullptr;
    UFunction* shortCall = nullptr;
    UFunction* longCall = nullptr;
};

// Argument bytes changed in place, the operator native of an argument replaced, the callee's code replaced
// (new buffer and in place) or laid out again: each is run verified after the call ran verified once.
TEST_F(VerifiedCall, ACallGivesTheCheckedValueWhateverChangedSinceItRan) {
    ASSERT_EQ(both(shortCall, 10).value, 10);
    ASSERT_EQ(both(longCall, 10).value, 10 + 9 + 5);
    ASSERT_TRUE(callOp(shortCall) && callOp(longCall));
    EXPECT_TRUE(callOp(shortCall)->call().argumentsCovered);
    EXPECT_FALSE(callOp(longCall)->call().argumentsCovered);
    EXPECT_TRUE(callOp(longCall)->call().argumentsEnd) << "every argument of Long's call runs verified";

    const std::vector<uint8_t> shortCode = shortCall->code;
    const std::vector<uint8_t> longCode = longCall->code;
    const std::vector<uint8_t> incCode = inc->code;
    const NativeFunction subtract = vmGlobals().natives[intSubtract];
    const NativeFunction add = vmGlobals().natives[intAdd];
    // Short: return, call, Inc, subtract, local, N, IntOne (offset 12), two ends. Long: return, call, Add3,
    // local N (offset 6), subtract (11), local N, IntOne, end, constant 5 (19), end.
    struct Case {
        const char* change;
        void (*apply)(VerifiedCall&);
        int32_t shortValue, longValue;
    };
    const Case cases[] = {
        {"N - 1 becomes N - 0 in place",
         [](VerifiedCall& t) {
             t.shortCall->code[12] = token::IntZero;
             t.longCall->code[17] = token::IntZero;
         },
         11, 10 + 10 + 5},
        {"Long's last argument becomes 7 in place", [](VerifiedCall& t) { t.longCall->code[20] = 7; }, 10,
         10 + 9 + 7},
        {"the subtraction native adds",
         [](VerifiedCall&) { registerNative(intSubtract, vmGlobals().natives[intAdd]); }, 12, 10 + 11 + 5},
        // Inc's body, one return of an addition of its parameter, runs without a frame of its own until then.
        {"the addition native subtracts",
         [](VerifiedCall&) { registerNative(intAdd, vmGlobals().natives[intSubtract]); }, 9 - 1, 10 - 9 - 5},
        {"Inc's code returns X + 0 from a new buffer",
         [](VerifiedCall& t) {
             std::vector<uint8_t> code = t.inc->code;
             code[code.size() - 2] = token::IntZero;
             t.inc->code = code;
         },
         9, 24},
        {"Inc's code returns X + 0 in place",
         [](VerifiedCall& t) { t.inc->code[t.inc->code.size() - 2] = token::IntZero; }, 9, 24},
        {"Inc and Add3 laid out again",
         [](VerifiedCall& t) {
             t.inc->link();
             t.add3->link();
         },
         10, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        shortCall->code = shortCode;
        longCall->code = longCode;
        inc->code = incCode;
        registerNative(intSubtract, subtract);
        registerNative(intAdd, add);
        ASSERT_EQ(both(shortCall, 10).value, 10);
        ASSERT_EQ(both(longCall, 10).value, 24);
        c.apply(*this);
        EXPECT_EQ(both(shortCall, 10).value, c.shortValue);
        EXPECT_EQ(both(longCall, 10).value, c.longValue);
    }
}

// An assignment runs its call without the call's own comparison: whatever that comparison covered, the
// assignment's must cover too. Near: N = Inc(1), all inside the assignment's bytes. Far: N = Inc(N - 1), whose
// argument the call's comparison would cover but the assignment's does not reach, so it compares itself.
TEST_F(VerifiedCall, AnAssignedCallsArgumentChangedInPlaceRunsTheNewArgument) {
    UFunction* nearCall = function("Near", {"N"});
    nearCall->code = Bytecode()
                         .let()
                         .local(param(nearCall, "N"))
                         .append(functionCall(inc, {Bytecode().op(token::IntOne)}))
                         .op(token::Return)
                         .local(param(nearCall, "N"))
                         .bytes();
    UFunction* farCall = function("Far", {"N"});
    farCall->code = Bytecode()
                        .let()
                        .local(param(farCall, "N"))
                        .append(functionCall(inc, {minusOne(farCall)}))
                        .op(token::Return)
                        .local(param(farCall, "N"))
                        .bytes();
    ASSERT_EQ(both(nearCall, 10).value, 2);
    ASSERT_EQ(both(farCall, 10).value, 10);
    const auto assignmentOf = [](UFunction* caller) {
        const PreparedCode* prepared = vm::preparedCode(caller);
        return prepared && prepared->verified ? &prepared->verified->ops[0] : nullptr;
    };
    ASSERT_TRUE(assignmentOf(nearCall) && assignmentOf(farCall));
    ASSERT_TRUE(assignmentOf(nearCall)->assignedCall() &&
                assignmentOf(nearCall)->assignedCall()->call().argumentsCovered);
    ASSERT_TRUE(assignmentOf(farCall)->assignedCall());
    EXPECT_FALSE(assignmentOf(farCall)->assignedCall()->call().argumentsCovered);

    // Let, local N (1-5), call and Inc (6-10), the argument from 11: Near's 1, Far's subtraction, local N and
    // its 1 at 17, past the first 16 bytes.
    nearCall->code[11] = token::IntZero;
    farCall->code[17] = token::IntZero;
    EXPECT_EQ(both(nearCall, 10).value, 1);
    EXPECT_EQ(both(farCall, 10).value, 11);
}

// int Down(int N) { if (N < 1) return 7; return Down(N - 1); }: past the call limit the innermost call
// raises the recursion error and writes nothing, so that every call returns 0.
TEST_F(VerifiedCall, TheRecursionLimitStopsTheSameCall) {
    UFunction* down = function("Down", {"N"});
    const UProperty* n = param(down, "N");
    Bytecode code;
    code.op(token::JumpIfNot);
    const size_t recurse = code.bytes().size();
    code.u16(0);
    code.native(intLess).local(n).op(token::IntOne).end();
    code.op(token::Return).intConst(7);
    const auto recursion = static_cast<uint16_t>(code.bytes().size());
    code.op(token::Return).append(functionCall(down, {minusOne(down)}));
    down->code = code.bytes();
    down->code[recurse] = static_cast<uint8_t>(recursion);
    down->code[recurse + 1] = static_cast<uint8_t>(recursion >> 8);

    EXPECT_EQ(both(down, 5).value, 7);
    ASSERT_TRUE(vm::preparedCode(down)->verified->ops[recursion + 1].call().argumentsCovered);
    int32_t deepest = -1;
    for (int32_t depth = 245; depth <= 255; ++depth) {
        SCOPED_TRACE(depth);
        const Outcome outcome = both(down, depth);
        if (outcome.critical.empty()) {
            EXPECT_EQ(outcome.value, 7);
            deepest = depth;
            continue;
        }
        ASSERT_EQ(outcome.critical.size(), 1u);
        EXPECT_NE(outcome.critical[0].find("Infinite script recursion (250 calls) detected"), std::string::npos);
        EXPECT_EQ(outcome.value, 0);
    }
    // 251 bodies run nested at most: Down(N) runs N + 1 of them.
    EXPECT_EQ(deepest, 250);
}

// A body that begins with an int test: int Guard(int N) { if (N < 1) N = 5; return N; }, whose test leads
// to a statement that is no return, and the same test at the runaway limit.
TEST_F(VerifiedCall, ABodyBeginningWithAnIntTestGivesTheCheckedValues) {
    UFunction* guard = function("Guard", {"N"});
    const UProperty* n = param(guard, "N");
    Bytecode code;
    code.op(token::JumpIfNot);
    const size_t skip = code.bytes().size();
    code.u16(0);
    code.native(intLess).local(n).op(token::IntOne).end();
    code.let().local(n).intConst(5);
    const auto end = static_cast<uint16_t>(code.bytes().size());
    code.op(token::Return).local(n);
    guard->code = code.bytes();
    guard->code[skip] = static_cast<uint8_t>(end);
    guard->code[skip + 1] = static_cast<uint8_t>(end >> 8);

    EXPECT_EQ(both(guard, 0).value, 5);
    EXPECT_EQ(both(guard, 3).value, 3);
    for (const int32_t left : {0, 1}) {
        SCOPED_TRACE(left);
        const Outcome outcome = both(guard, 0, 10000000 - left);
        ASSERT_EQ(outcome.critical.size(), left == 0 ? 1u : 0u);
        if (left == 0) {
            EXPECT_NE(outcome.critical[0].find("Runaway loop detected"), std::string::npos);
        }
        EXPECT_EQ(outcome.value, 5);
    }
}

// Code a native changes in place between two entries of a body: int Twice(int N) { return Head(N) +
// Head(N + Poke()); }, where Poke flips one byte of Head's first statement or of the return its test leads
// to. Each entry runs the code as it stands then, so that both orders of the two codes give the same sum.
// Warm: Twice is Head(N + 5) + Head(N) + Head(N) + Head(N + Poke()) + Head(N + Poke()), both ends of the
// guard and then the guard as a whole found as verified before the byte is flipped, and flipped back.
struct PokedHead {
    const char* name;
    bool guarded; // Head is `if (N < 1) return 7; return N;`, else `return 7;`
    bool inTest;  // the byte flipped: the test's IntOne (to IntZero), else the 7 returned (to 9)
    bool warm;
    int32_t sum;
};

TEST_F(VerifiedCall, ABodysHeadChangedInPlaceByANativeRunsAsItStandsAtEachEntry) {
    constexpr uint16_t poke = 3003;
    static uint8_t* flipAt = nullptr;
    static uint8_t flipBy = 0;
    registerNative(poke, [](UObject*, Frame& frame, void* result) {
        *flipAt ^= flipBy;
        frame.endParameters();
        constexpr int32_t zero = 0;
        std::memcpy(result, &zero, sizeof zero);
    });
    declareNative(poke, K::Int);
    const PokedHead cases[] = {
        {"test", true, true, false, 7 + 0},
        {"guardedReturn", true, false, false, 7 + 9},
        {"oneLine", false, false, false, 7 + 9},
        {"warmTest", true, true, true, 5 + 7 + 7 + 0 + 7},
        {"warmGuardedReturn", true, false, true, 5 + 7 + 7 + 9 + 7},
    };
    for (const PokedHead& row : cases) {
        SCOPED_TRACE(row.name);
        UFunction* head = function((std::string("Head") + row.name).c_str(), {"N"});
        const UProperty* n = param(head, "N");
        Bytecode code;
        size_t skip = 0;
        size_t one = 0;
        if (row.guarded) {
            code.op(token::JumpIfNot);
            skip = code.bytes().size();
            code.u16(0).native(intLess).local(n);
            one = code.bytes().size();
            code.op(token::IntOne).end();
        }
        code.op(token::Return);
        const size_t seven = code.bytes().size() + 1;
        code.intConst(7);
        const auto end = static_cast<uint16_t>(code.bytes().size());
        if (row.guarded)
            code.op(token::Return).local(n);
        head->code = code.bytes();
        if (row.guarded) {
            head->code[skip] = static_cast<uint8_t>(end);
            head->code[skip + 1] = static_cast<uint8_t>(end >> 8);
        }
        ASSERT_EQ(head->code[seven], 7);
        flipAt = &head->code[row.inTest ? one : seven];
        flipBy = row.inTest ? token::IntOne ^ token::IntZero : 7 ^ 9;

        UFunction* twice = function((std::string("Twice") + row.name).c_str(), {"N"});
        const UProperty* m = param(twice, "N");
        const Bytecode pokedArgument = Bytecode().native(intAdd).local(m).append(nativeCall(poke)).end();
        const Bytecode atN = functionCall(head, {Bytecode().local(m)});
        Bytecode first = atN;
        if (row.warm) {
            const Bytecode fivePast = Bytecode().native(intAdd).local(m).intConst(5).end();
            first = Bytecode().native(intAdd).append(functionCall(head, {fivePast})).append(atN).end();
            first = Bytecode().native(intAdd).append(first).append(atN).end();
            first = Bytecode().native(intAdd).append(first).append(functionCall(head, {pokedArgument})).end();
        }
        twice->code =
            Bytecode().op(token::Return).native(intAdd).append(first).append(functionCall(head, {pokedArgument})).end().bytes();
        // Three runs flip the byte three times: each begins from the other code than the run before.
        EXPECT_EQ(both(twice, 0).value, row.sum);
    }
}

// Virtual and global calls, verified for the function their name runs on an object of the code's class in
// no state, give what the checked way gives whichever function the object runs now: its state's version,
// one that leaves the state before the second call, another function put in the class's table between two
// runs (as binding the class again does), and none at all.
TEST_F(VerifiedCall, NamedCallsRunWhatTheObjectsStateAndClassRunNow) {
    constexpr uint16_t leave = 3002;
    registerNative(leave, [](UObject* object, Frame& frame, void*) {
        object->stateFrame->state = nullptr;
        frame.endParameters();
    });
    declareNative(leave, K::Int);
    thingClass->classFunctions[Name("Inc")] = inc;
    vm::functionTablesChanged();
    // state Busy { function int Inc(int X) { Leave(); return X + 10; } }
    UState* busy = StateBuilder(thingClass, "Busy").build();
    FunctionBuilder busyBuilder(busy, "Inc");
    UFunction* busyInc = busyBuilder.param(K::Int, "X").returns(K::Int).build();
    busyInc->code = Bytecode()
                        .native(leave)
                        .end()
                        .op(token::Return)
                        .native(intAdd)
                        .local(param(busyInc, "X"))
                        .intConst(10)
                        .end()
                        .bytes();
    busy->bindFunctions();
    // int <name>(int N) { return Inc(N) + Inc(N); }, the calls of the token given.
    const auto twice = [&](const char* name, uint8_t callToken) {
        UFunction* caller = function(name, {"N"});
        const Bytecode callInc = Bytecode().op(callToken).name(Name("Inc")).local(param(caller, "N")).end();
        caller->code = Bytecode().op(token::Return).native(intAdd).append(callInc).append(callInc).end().bytes();
        return caller;
    };
    UFunction* virtualTwice = twice("VirtualTwice", token::VirtualFunction);
    UFunction* globalTwice = twice("GlobalTwice", token::GlobalFunction);
    thing->stateFrame = std::make_unique<StateFrame>();
    // Checked, then twice verified, each run from the state given.
    const auto runs = [&](UFunction* caller, UState* state) {
        std::vector<Outcome> outcomes;
        for (const bool verified : {false, true, true}) {
            thing->stateFrame->state = state;
            outcomes.push_back(call(caller, 5, verified));
        }
        EXPECT_EQ(outcomes[1], outcomes[0]);
        EXPECT_EQ(outcomes[2], outcomes[0]);
        return outcomes[0];
    };
    EXPECT_EQ(runs(virtualTwice, nullptr).value, 6 + 6);
    EXPECT_EQ(runs(virtualTwice, busy).value, 15 + 6);
    EXPECT_EQ(runs(globalTwice, busy).value, 6 + 6);
    for (UFunction* caller : {virtualTwice, globalTwice}) {
        const PreparedCode* prepared = vm::preparedCode(caller);
        ASSERT_TRUE(prepared && prepared->verified);
        EXPECT_EQ(prepared->verified->ops[2].run, verified::namedCall) << "the first call, after return and +";
    }

    UFunction* incByTwo = function("IncByTwo", {"X"});
    incByTwo->code =
        Bytecode().op(token::Return).native(intAdd).local(param(incByTwo, "X")).intConst(2).end().bytes();
    thingClass->classFunctions[Name("Inc")] = incByTwo;
    vm::functionTablesChanged();
    EXPECT_EQ(runs(virtualTwice, nullptr).value, 7 + 7);
    EXPECT_EQ(runs(globalTwice, nullptr).value, 7 + 7);

    thingClass->classFunctions.erase(Name("Inc"));
    vm::functionTablesChanged();
    const Outcome none = runs(virtualTwice, nullptr);
    EXPECT_EQ(none.value, 0);
    EXPECT_NE(none.printed.find("function not found: Inc"), std::string::npos) << none.printed;
}

// A call that ran the class's version in a state runs the state's own version once the state's functions
// are bound again with one added.
TEST_F(VerifiedCall, NamedCallsFollowTheFunctionTablesBoundSinceTheyRan) {
    thingClass->classFunctions[Name("Inc")] = inc;
    vm::functionTablesChanged();
    UState* busy = StateBuilder(thingClass, "Busy").build();
    busy->bindFunctions();
    UFunction* caller = function("VirtualTwice", {"N"});
    const Bytecode callInc = Bytecode().op(token::VirtualFunction).name(Name("Inc")).local(param(caller, "N")).end();
    caller->code = Bytecode().op(token::Return).native(intAdd).append(callInc).append(callInc).end().bytes();
    thing->stateFrame = std::make_unique<StateFrame>();
    thing->stateFrame->state = busy;
    EXPECT_EQ(both(caller, 5).value, 6 + 6);

    // state Busy { function int Inc(int X) { return X + 10; } }
    FunctionBuilder busyBuilder(busy, "Inc");
    UFunction* busyInc = busyBuilder.param(K::Int, "X").returns(K::Int).build();
    busyInc->code =
        Bytecode().op(token::Return).native(intAdd).local(param(busyInc, "X")).intConst(10).end().bytes();
    busy->bindFunctions();
    EXPECT_EQ(call(caller, 5, true).value, 15 + 15);
    EXPECT_EQ(both(caller, 5).value, 15 + 15);
}

// N = Inc(N); return N;, the call virtual or global: the assignment runs the call without a dispatch of its
// own, and gives what the checked way gives when the name is changed in place, when the class's table holds
// another function of the name, and when it holds none (the virtual call warns, both leave N as it was).
TEST_F(VerifiedCall, AnAssignedNamedCallRunsWhatTheNameRunsNow) {
    thingClass->classFunctions[Name("Inc")] = inc;
    UFunction* incByTwo = function("IncByTwo", {"X"});
    incByTwo->code =
        Bytecode().op(token::Return).native(intAdd).local(param(incByTwo, "X")).intConst(2).end().bytes();
    thingClass->classFunctions[Name("IncByTwo")] = incByTwo;
    vm::functionTablesChanged();
    const auto assigned = [&](const char* name, uint8_t callToken) {
        UFunction* caller = function(name, {"N"});
        const UProperty* n = param(caller, "N");
        caller->code = Bytecode()
                           .let()
                           .local(n)
                           .op(callToken)
                           .name(Name("Inc"))
                           .local(n)
                           .end()
                           .op(token::Return)
                           .local(n)
                           .bytes();
        return caller;
    };
    UFunction* callers[] = {assigned("VirtualAssigned", token::VirtualFunction),
                            assigned("GlobalAssigned", token::GlobalFunction)};
    for (UFunction* caller : callers) {
        SCOPED_TRACE(caller->name.str());
        const std::vector<uint8_t> code = caller->code;
        thingClass->classFunctions[Name("Inc")] = inc;
        vm::functionTablesChanged();
        EXPECT_EQ(both(caller, 5).value, 6);
        const PreparedCode* prepared = vm::preparedCode(caller);
        ASSERT_TRUE(prepared && prepared->verified);
        ASSERT_TRUE(prepared->verified->ops[0].assignedCall());
        EXPECT_EQ(prepared->verified->ops[0].assignedCall()->run, verified::namedCall);

        // Let, local N (1-5), the call's token (6) and name (7-10).
        const uint32_t byTwo = Name("IncByTwo").index();
        std::memcpy(caller->code.data() + 7, &byTwo, sizeof byTwo);
        EXPECT_EQ(both(caller, 5).value, 7) << "the name changed in place";
        caller->code = code;
        EXPECT_EQ(both(caller, 5).value, 6);

        thingClass->classFunctions[Name("Inc")] = incByTwo;
        vm::functionTablesChanged();
        EXPECT_EQ(both(caller, 5).value, 7) << "another function bound to the name";

        thingClass->classFunctions.erase(Name("Inc"));
        vm::functionTablesChanged();
        const Outcome none = both(caller, 5);
        EXPECT_EQ(none.value, 5) << "nothing assigned";
        if (caller == callers[0]) {
            EXPECT_NE(none.printed.find("function not found: Inc"), std::string::npos) << none.printed;
        }
    }
}

// Leaf bodies (one return of an operator on locals and constants) that read a local that is no parameter,
// which every call finds zeroed: one whose locals fit the small block a call keeps on the stack, one whose
// locals do not.
TEST_F(VerifiedCall, ALeafBodyFindsItsOtherLocalsZeroedWhateverItsSize) {
    const auto leaf = [&](const char* name, int padding) {
        FunctionBuilder builder(thingClass, name);
        builder.param(K::Int, "X").local(K::Int, "Z");
        for (int i = 0; i < padding; ++i)
            builder.local(K::Int, "Pad" + std::to_string(i));
        UFunction* function = builder.returns(K::Int).build();
        function->code = Bytecode()
                             .op(token::Return)
                             .native(intSubtract)
                             .local(param(function, "X"))
                             .local(param(function, "Z"))
                             .end()
                             .bytes();
        return function;
    };
    UFunction* narrow = leaf("Narrow", 0);
    UFunction* wide = leaf("Wide", 16);
    ASSERT_LE(narrow->size + 16, 64);
    ASSERT_GT(wide->size + 16, 64);
    for (UFunction* callee : {narrow, wide}) {
        SCOPED_TRACE(callee->name.str());
        // int Twice(int N) { N = Leaf(N); return Leaf(N - 1); }
        UFunction* caller = function(("Twice" + callee->name.str()).c_str(), {"N"});
        const UProperty* n = param(caller, "N");
        caller->code = Bytecode()
                           .let()
                           .local(n)
                           .append(functionCall(callee, {Bytecode().local(n)}))
                           .op(token::Return)
                           .append(functionCall(callee, {minusOne(caller)}))
                           .bytes();
        EXPECT_EQ(both(caller, 9).value, 8);
        const PreparedCode* prepared = vm::preparedCode(callee);
        ASSERT_TRUE(prepared && prepared->verified);
        EXPECT_TRUE(prepared->verified->leafOperator);
    }
}

// Arguments and leaf bodies that are trees of operators over locals, constants, instance variables and
// elements by a local index:
//     int Grow(int S) { return (S + Count) * 3; }
//     int Pick(int I) { return Numbers[I] + I; }
//     int Use(int N) { return Grow(N + Count * 2) + Pick(Numbers[N] & 3) + Pick(N); }
// Indices out of bounds (warned of by the body or the argument), and the multiplication replaced after the
// calls ran, give what the checked way gives.
TEST_F(VerifiedCall, TreeArgumentsAndLeafBodiesGiveTheCheckedValues) {
    declareNative(intMultiply, K::Int);
    declareNative(intAnd, K::Int);
    const UProperty* count = field("Count");
    const UProperty* numbers = field("Numbers");
    UFunction* grow = function("Grow", {"S"});
    grow->code = Bytecode()
                     .op(token::Return)
                     .native(intMultiply)
                     .native(intAdd)
                     .local(param(grow, "S"))
                     .instance(count)
                     .end()
                     .intConst(3)
                     .end()
                     .bytes();
    UFunction* pick = function("Pick", {"I"});
    pick->code = Bytecode()
                     .op(token::Return)
                     .native(intAdd)
                     .element()
                     .local(param(pick, "I"))
                     .instance(numbers)
                     .local(param(pick, "I"))
                     .end()
                     .bytes();
    UFunction* use = function("Use", {"N"});
    const UProperty* n = param(use, "N");
    const Bytecode growArgument =
        Bytecode().native(intAdd).local(n).native(intMultiply).instance(count).intConst(2).end().end();
    const Bytecode pickArgument = Bytecode().native(intAnd).element().local(n).instance(numbers).intConst(3).end();
    use->code = Bytecode()
                    .op(token::Return)
                    .native(intAdd)
                    .native(intAdd)
                    .append(functionCall(grow, {growArgument}))
                    .append(functionCall(pick, {pickArgument}))
                    .end()
                    .append(functionCall(pick, {Bytecode().local(n)}))
                    .end()
                    .bytes();
    value<int32_t>("Count") = 5;
    const int32_t elements[] = {1, 2, 3, 7};
    for (int32_t i = 0; i < 4; ++i)
        value<int32_t>("Numbers", i) = elements[i];

    struct Case {
        int32_t n;
        int32_t value;
        bool warns;
    };
    const auto runCases = [&](std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.n);
            const Outcome outcome = both(use, c.n);
            EXPECT_EQ(outcome.value, c.value);
            EXPECT_EQ(outcome.printed.find("array index out of bounds") != std::string::npos, c.warns)
                << outcome.printed;
        }
    };
    // Grow(N + 10) + Pick(Numbers[N] & 3) + Pick(N), an index out of bounds moved to the nearest element.
    runCases({{1, 48 + 5 + 3, false}, {3, 54 + 10 + 10, false}, {5, 60 + 10 + 12, true}, {-1, 42 + 3 + 0, true}});
    for (UFunction* leaf : {grow, pick}) {
        const PreparedCode* prepared = vm::preparedCode(leaf);
        ASSERT_TRUE(prepared && prepared->verified);
        EXPECT_TRUE(prepared->verified->leafOperator) << leaf->name.str();
    }
    const PreparedCode* prepared = vm::preparedCode(use);
    ASSERT_TRUE(prepared && prepared->verified);
    const VerifiedOp* growCall = nullptr;
    for (const VerifiedOp& op : prepared->verified->ops) {
        if (op.run == verified::finalCall && op.function == grow)
            growCall = &op;
    }
    ASSERT_TRUE(growCall && growCall->call().firstArgument);
    EXPECT_EQ(growCall->call().firstArgument->run, verified::fusedBinary);
    EXPECT_TRUE(growCall->call().firstArgument->wordTree && !growCall->call().firstArgument->wordOperands);

    const NativeFunction multiply = vmGlobals().natives[intMultiply];
    registerNative(intMultiply, vmGlobals().natives[intAdd]);
    // Grow(N + 7) is (N + 12) + 3.
    runCases({{1, 16 + 5 + 3, false}, {5, 20 + 10 + 12, true}});
    registerNative(intMultiply, multiply);
    runCases({{1, 48 + 5 + 3, false}});
}

// N = Mix(N, N % 7); return N;, the call virtual, Mix a leaf (int Mix(int A, int B) { return A + B; }): once the
// call ran, it runs Mix from what its site remembers. Each change after that gives what the checked way
// gives: a dividend too large to take on ints, the divisor changed in place (a byte the assignment's own
// comparison does not reach), Mix's code moved to a new buffer, the remainder's native replaced, the class's
// table bound again with another Mix, Mix laid out again and the object pending kill.
TEST_F(VerifiedCall, ALeafCallRunFromItsSiteGivesTheCheckedValueWhateverChanged) {
    constexpr uint16_t floatMultiply = 171;
    constexpr uint16_t floatRemainder = 173;
    constexpr uint8_t intToFloat = 0x3F;
    constexpr uint8_t floatToInt = 0x44;
    declareNative(floatMultiply, K::Float);
    declareNative(floatRemainder, K::Float);
    UFunction* mix = function("Mix", {"A", "B"});
    mix->code =
        Bytecode().op(token::Return).native(intAdd).local(param(mix, "A")).local(param(mix, "B")).end().bytes();
    UFunction* caller = function("MixCaller", {"N"});
    const UProperty* n = param(caller, "N");
    const Bytecode upToDivisor = Bytecode()
                                     .let()
                                     .local(n)
                                     .op(token::VirtualFunction)
                                     .name(Name("Mix"))
                                     .local(n)
                                     .op(floatToInt)
                                     .native(floatRemainder)
                                     .op(intToFloat)
                                     .local(n);
    // The divisor's four bytes, after its token.
    static size_t divisorAt;
    divisorAt = upToDivisor.bytes().size() + 1;
    caller->code = Bytecode(upToDivisor).floatConst(7.0f).end().end().op(token::Return).local(n).bytes();
    thingClass->classFunctions[Name("Mix")] = mix;
    vm::functionTablesChanged();
    // int OtherMix(int A, int B) { return B - A; }
    static UFunction* otherMix;
    otherMix = function("OtherMix", {"A", "B"});
    otherMix->code = Bytecode()
                         .op(token::Return)
                         .native(intSubtract)
                         .local(param(otherMix, "B"))
                         .local(param(otherMix, "A"))
                         .end()
                         .bytes();
    static UClass* owner;
    owner = thingClass;
    static UObject* target;
    target = thing;
    const std::vector<uint8_t> callerCode = caller->code;
    const std::vector<uint8_t> mixCode = mix->code;
    const NativeFunction remainder = vmGlobals().natives[floatRemainder];

    struct Case {
        const char* change;
        void (*apply)(VerifiedCall&, UFunction* caller, UFunction* mix);
        int32_t n, value;
    };
    const Case cases[] = {
        {"nothing", [](VerifiedCall&, UFunction*, UFunction*) {}, 12, 12 + 5},
        // float(20000003) is 20000004.
        {"a dividend past 2^24", [](VerifiedCall&, UFunction*, UFunction*) {}, 20000003, 20000003 + 20000004 % 7},
        {"the divisor 5 in place",
         [](VerifiedCall&, UFunction* caller, UFunction*) {
             const float five = 5.0f;
             std::memcpy(caller->code.data() + divisorAt, &five, sizeof five);
         },
         12, 12 + 2},
        {"Mix subtracts, from a new buffer",
         [](VerifiedCall&, UFunction*, UFunction* mix) {
             std::vector<uint8_t> code = mix->code;
             code[1] = static_cast<uint8_t>(intSubtract);
             mix->code = std::move(code);
         },
         12, 12 - 5},
        {"the remainder native multiplies",
         [](VerifiedCall&, UFunction*, UFunction*) {
             registerNative(floatRemainder, vmGlobals().natives[floatMultiply]);
         },
         12, 12 + 84},
        {"the class's table bound again with another Mix",
         [](VerifiedCall&, UFunction*, UFunction*) {
             owner->classFunctions[Name("Mix")] = otherMix;
             vm::functionTablesChanged();
         },
         12, 5 - 12},
        {"Mix laid out again", [](VerifiedCall&, UFunction*, UFunction* mix) { mix->link(); }, 12, 12 + 5},
        {"the object pending kill", [](VerifiedCall&, UFunction*, UFunction*) { target->pendingKill = true; }, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        caller->code = callerCode;
        mix->code = mixCode;
        registerNative(floatRemainder, remainder);
        thingClass->classFunctions[Name("Mix")] = mix;
        vm::functionTablesChanged();
        thing->pendingKill = false;
        ASSERT_EQ(both(caller, 12).value, 12 + 5);
        const VerifiedOp* call = callOp(caller) ? callOp(caller) + 5 : nullptr;
        ASSERT_TRUE(call && call->call().site) << "the call, after the let and N, ran a leaf body";
        EXPECT_EQ(call->call().site->entries[0].function, mix) << "the site remembers Mix";
        c.apply(*this, caller, mix);
        EXPECT_EQ(both(caller, c.n).value, c.value);
    }
    thing->pendingKill = false;
}

// return Outer(N - 1) + Outer(N);, the calls virtual, Outer no leaf (int Outer(int X) { if (X < 3) return X;
// return Inc(X) + X; }) and overridden in state Busy by one that leaves the state (Leave(); return X + 10;):
// once the calls ran, each runs Outer's body in a frame of its own from what its site remembers, for the
// object's class and state now. Each change after that gives what the checked way gives: the state left
// inside the first call, Outer's code from a new buffer and changed in place, the argument's native replaced,
// the class's table bound again with another Outer, Outer laid out again and the object pending kill.
TEST_F(VerifiedCall, ABodyRunFromItsCallsSiteGivesTheCheckedValueWhateverChanged) {
    static constexpr uint16_t leave = 3002;
    registerNative(leave, [](UObject* object, Frame& frame, void*) {
        object->stateFrame->state = nullptr;
        frame.endParameters();
    });
    declareNative(leave, K::Int);
    thingClass->classFunctions[Name("Inc")] = inc;
    static UFunction* outer;
    outer = function("Outer", {"X"});
    const UProperty* x = param(outer, "X");
    Bytecode head;
    head.op(token::JumpIfNot).u16(0).native(intLess).local(x).intConst(3).end().op(token::Return).local(x);
    // The constant 3's four bytes, after its token.
    static size_t belowAt;
    belowAt = Bytecode().op(token::JumpIfNot).u16(0).native(intLess).local(x).bytes().size() + 1;
    const auto skipTo = static_cast<uint16_t>(head.bytes().size());
    const Bytecode callInc = Bytecode().op(token::VirtualFunction).name(Name("Inc")).local(x).end();
    outer->code = Bytecode(head).op(token::Return).native(intAdd).append(callInc).local(x).end().bytes();
    outer->code[1] = static_cast<uint8_t>(skipTo);
    outer->code[2] = static_cast<uint8_t>(skipTo >> 8);
    thingClass->classFunctions[Name("Outer")] = outer;
    vm::functionTablesChanged();
    // state Busy { function int Outer(int X) { Leave(); return X + 10; } }
    static UState* busy;
    busy = StateBuilder(thingClass, "Busy").build();
    FunctionBuilder busyBuilder(busy, "Outer");
    UFunction* busyOuter = busyBuilder.param(K::Int, "X").returns(K::Int).build();
    busyOuter->code = Bytecode()
                          .native(leave)
                          .end()
                          .op(token::Return)
                          .native(intAdd)
                          .local(param(busyOuter, "X"))
                          .intConst(10)
                          .end()
                          .bytes();
    busy->bindFunctions();
    // int OtherOuter(int X) { return Inc(Inc(X)); }
    static UFunction* otherOuter;
    otherOuter = function("OtherOuter", {"X"});
    otherOuter->code =
        Bytecode()
            .op(token::Return)
            .op(token::VirtualFunction)
            .name(Name("Inc"))
            .append(
                Bytecode().op(token::VirtualFunction).name(Name("Inc")).local(param(otherOuter, "X")).end())
            .end()
            .bytes();
    UFunction* caller = function("OuterTwice", {"N"});
    const Bytecode first =
        Bytecode().op(token::VirtualFunction).name(Name("Outer")).append(minusOne(caller)).end();
    const Bytecode second =
        Bytecode().op(token::VirtualFunction).name(Name("Outer")).local(param(caller, "N")).end();
    caller->code = Bytecode().op(token::Return).native(intAdd).append(first).append(second).end().bytes();
    // The calls' offsets, after the return and the +.
    const size_t callsAt[] = {2, 2 + first.bytes().size()};
    static UObject* target;
    target = thing;
    thing->stateFrame = std::make_unique<StateFrame>();
    const std::vector<uint8_t> outerCode = outer->code;
    const NativeFunction subtract = vmGlobals().natives[intSubtract];

    struct Case {
        const char* change;
        void (*apply)(UFunction* outer);
        int32_t value;
        UState* state = nullptr; // the object's state as each run begins
    };
    const Case cases[] = {
        {"nothing", [](UFunction*) {}, 9 + 11},
        {"the state Busy, left inside the first call", [](UFunction*) {}, 14 + 11, busy},
        {"Outer returns X + 100, from a new buffer",
         [](UFunction* outer) {
             outer->code = Bytecode()
                               .op(token::Return)
                               .native(intAdd)
                               .local(param(outer, "X"))
                               .intConst(100)
                               .end()
                               .bytes();
         },
         104 + 105},
        {"Outer's bound 100 in place",
         [](UFunction* outer) {
             const int32_t below = 100;
             std::memcpy(outer->code.data() + belowAt, &below, sizeof below);
         },
         4 + 5},
        {"the argument's native adds",
         [](UFunction*) { registerNative(intSubtract, vmGlobals().natives[intAdd]); }, 13 + 11},
        {"the class's table bound again with another Outer",
         [](UFunction*) {
             target->objectClass->classFunctions[Name("Outer")] = otherOuter;
             vm::functionTablesChanged();
         },
         6 + 7},
        {"Outer laid out again", [](UFunction* outer) { outer->link(); }, 9 + 11},
        {"the object pending kill", [](UFunction*) { target->pendingKill = true; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        outer->code = outerCode;
        registerNative(intSubtract, subtract);
        thingClass->classFunctions[Name("Outer")] = outer;
        vm::functionTablesChanged();
        thing->pendingKill = false;
        thing->stateFrame->state = nullptr;
        ASSERT_EQ(both(caller, 5).value, 9 + 11);
        for (const size_t at : callsAt) {
            const VerifiedOp* call = callOp(caller) ? callOp(caller) + (at - 1) : nullptr;
            ASSERT_TRUE(call && call->run == verified::namedCall && call->call().site) << "the call at " << at;
            EXPECT_EQ(call->call().site->entries[0].function, outer);
            EXPECT_FALSE(call->call().site->entries[0].leaf);
        }
        c.apply(outer);
        // Checked, then twice verified, each from the state given.
        std::vector<Outcome> outcomes;
        for (const bool verified : {false, true, true}) {
            thing->stateFrame->state = c.state;
            outcomes.push_back(call(caller, 5, verified));
        }
        EXPECT_EQ(outcomes[0].value, c.value);
        EXPECT_EQ(outcomes[1], outcomes[0]);
        EXPECT_EQ(outcomes[2], outcomes[0]);
    }
    thing->pendingKill = false;
}

// int Rec(int N) { if (N < 1) return N; Flip(); return Mix(N) + Rec(N - 1); }, Mix a leaf (return A + 1;) and
// Flip a native that turns Mix's + into - and back in place: the call of Mix runs from its site once per
// level, each time after Flip changed Mix's code since the last, and runs the code as it stands.
TEST_F(VerifiedCall, ALeafChangedInPlaceByANativeBetweenTwoCallsFromItsSiteRunsAsItStands) {
    static UFunction* mix;
    mix = function("Mix", {"A"});
    mix->code =
        Bytecode().op(token::Return).native(intAdd).local(param(mix, "A")).op(token::IntOne).end().bytes();
    constexpr uint16_t flip = 3003;
    registerNative(flip, [](UObject*, Frame& frame, void*) {
        mix->code[1] = static_cast<uint8_t>(mix->code[1] == intAdd ? intSubtract : intAdd);
        frame.endParameters();
    });
    declareNative(flip, K::Int);
    UFunction* rec = function("Rec", {"N"});
    const UProperty* n = param(rec, "N");
    Bytecode code;
    code.op(token::JumpIfNot)
        .u16(0)
        .native(intLess)
        .local(n)
        .op(token::IntOne)
        .end()
        .op(token::Return)
        .local(n);
    const auto skipTo = static_cast<uint16_t>(code.bytes().size());
    code.native(flip).end().op(token::Return).native(intAdd);
    code.append(functionCall(mix, {Bytecode().local(n)})).append(functionCall(rec, {minusOne(rec)})).end();
    rec->code = code.bytes();
    rec->code[1] = static_cast<uint8_t>(skipTo);
    rec->code[2] = static_cast<uint8_t>(skipTo >> 8);
    // Mix(6) - 1 ... from the deepest Flip up: 5 + 6 + 3 + 4 + 1 + 2.
    EXPECT_EQ(both(rec, 6).value, 21);
    const VerifiedOp* mixCall = nullptr;
    for (const VerifiedOp& op : vm::preparedCode(rec)->verified->ops) {
        if (op.run == verified::finalCall && op.function == mix)
            mixCall = &op;
    }
    ASSERT_TRUE(mixCall && mixCall->call().site);
    EXPECT_TRUE(mixCall->call().site->entries[0].leaf);
    EXPECT_EQ(both(rec, 6).value, 21);
}

// A return of an operator on two calls' results runs both calls straight from the return: the values, the
// operator native replaced or its token changed in place, the runaway limit reached inside either call and
// the recursion limit reached by the first give what the checked way gives.
TEST_F(VerifiedCall, AReturnOfAnOperatorOnTwoCallsGivesTheCheckedValues) {
    declareNative(intMultiply, K::Int);
    uint16_t recursion = 0;
    UFunction* fib = twoCalls("Fib", 2, 2, recursion);
    EXPECT_EQ(both(fib, 0).value, 0);
    EXPECT_EQ(both(fib, 1).value, 1);
    EXPECT_EQ(both(fib, 12).value, 144);
    ASSERT_EQ(vm::preparedCode(fib)->verified->ops[recursion].run, verified::returnOperatorOfCalls);

    // Fib(6) runs 25 bodies, each counting its test as one jump: the limit falls inside calls at each depth.
    for (const int32_t left : {0, 1, 7, 13, 24, 25}) {
        SCOPED_TRACE(left);
        const Outcome outcome = both(fib, 6, 10000000 - left);
        EXPECT_EQ(outcome.critical.empty(), left >= 25);
    }

    const NativeFunction add = vmGlobals().natives[intAdd];
    registerNative(intAdd, vmGlobals().natives[intSubtract]);
    // F(N) = F(N - 1) - F(N - 2) from F(0) = 0, F(1) = 1: 1, -1, -2, -1, 1, 2, ...
    EXPECT_EQ(both(fib, 5).value, -1);
    registerNative(intAdd, add);
    fib->code[recursion + 1] = static_cast<uint8_t>(intMultiply);
    EXPECT_EQ(both(fib, 5).value, 0);
    fib->code[recursion + 1] = static_cast<uint8_t>(intAdd);
    EXPECT_EQ(both(fib, 5).value, 5);

    // Chain(N) nests N + 1 bodies through its first call, its second returning at once.
    UFunction* chain = twoCalls("Chain", 1, 100000, recursion);
    int32_t deepest = -1;
    for (int32_t depth = 248; depth <= 252; ++depth) {
        SCOPED_TRACE(depth);
        const Outcome outcome = both(chain, depth);
        if (outcome.critical.empty()) {
            EXPECT_EQ(outcome.value, -100000 * depth + depth * (depth + 1) / 2);
            deepest = depth;
            continue;
        }
        // Each call past the limit raises it: the innermost first call, and the second calls around it.
        for (const std::string& message : outcome.critical)
            EXPECT_NE(message.find("Infinite script recursion (250 calls) detected"), std::string::npos);
    }
    EXPECT_EQ(deepest, 250);
    // Both calls ran Chain's body from their sites.
    int fromSites = 0;
    for (const VerifiedOp& op : vm::preparedCode(chain)->verified->ops) {
        if (op.run == verified::finalCall && op.call().site && op.call().site->entries[0].function == chain &&
            !op.call().site->entries[0].leaf)
            ++fromSites;
    }
    EXPECT_EQ(fromSites, 2);
}

// int Rec(int N) { if (N < 1) return N; return Rec(N - 1) + Mix(N); }, Mix(A) { Flip(); return A + 1; }: Flip, a
// native, turns Rec's second call into one of Other(A) { Flip(); return A - 1; } and back in place, so that
// each level's second call meets the bytes the level below left: each runs the function its bytes name then.
TEST_F(VerifiedCall, AReturnsSecondCallChangedInPlaceByANativeRunsTheFunctionItNamesNow) {
    static std::vector<uint8_t>* recCode;
    static size_t callee;
    static uint32_t mixIndex;
    static uint32_t otherIndex;
    constexpr uint16_t flip = 3004;
    registerNative(flip, [](UObject*, Frame& frame, void*) {
        uint32_t index;
        std::memcpy(&index, recCode->data() + callee, sizeof index);
        index = index == mixIndex ? otherIndex : mixIndex;
        std::memcpy(recCode->data() + callee, &index, sizeof index);
        frame.endParameters();
    });
    declareNative(flip, K::Int);
    const auto flipping = [&](const char* name, uint16_t operation) {
        UFunction* made = function(name, {"A"});
        made->code = Bytecode()
                         .native(flip)
                         .end()
                         .op(token::Return)
                         .native(operation)
                         .local(param(made, "A"))
                         .op(token::IntOne)
                         .end()
                         .bytes();
        return made;
    };
    UFunction* mix = flipping("Mix", intAdd);
    UFunction* other = flipping("Other", intSubtract);
    UFunction* rec = function("Rec", {"N"});
    const UProperty* n = param(rec, "N");
    Bytecode code;
    code.op(token::JumpIfNot).u16(0).native(intLess).local(n).op(token::IntOne).end().op(token::Return).local(n);
    const auto recursion = static_cast<uint16_t>(code.bytes().size());
    code.op(token::Return).native(intAdd).append(functionCall(rec, {minusOne(rec)}));
    callee = code.bytes().size() + 1;
    code.append(functionCall(mix, {Bytecode().local(n)})).end();
    rec->code = code.bytes();
    rec->code[1] = static_cast<uint8_t>(recursion);
    rec->code[2] = static_cast<uint8_t>(recursion >> 8);
    recCode = &rec->code;
    mixIndex = mix->objectIndex;
    otherIndex = other->objectIndex;
    // From the deepest level up: Mix(1), Other(2), Mix(3), ...; six flips leave Mix named for the next run.
    EXPECT_EQ(both(rec, 6).value, 2 + 1 + 4 + 3 + 6 + 5);
    ASSERT_EQ(vm::preparedCode(rec)->verified->ops[recursion].run, verified::returnOperatorOfCalls);
    EXPECT_EQ(both(rec, 4).value, 2 + 1 + 4 + 3);
}

// int CallTick(int N) { return Tick(N - 1); }: a call of a function named as a probe event runs no body
// while the object's state or the object itself keeps the event from it, and runs it where neither does.
TEST_F(VerifiedCall, ACallOfAProbeEventRunsItsBodyOnlyWhereItIsLetThrough) {
    UFunction* tick = function("Tick", {"X"});
    tick->code =
        Bytecode().op(token::Return).native(intAdd).local(param(tick, "X")).op(token::IntOne).end().bytes();
    UFunction* caller = function("CallTick", {"N"});
    caller->code = Bytecode().op(token::Return).append(functionCall(tick, {minusOne(caller)})).bytes();
    UState* busy = StateBuilder(thingClass, "Busy").build();
    thing->stateFrame = std::make_unique<StateFrame>();
    thing->stateFrame->state = busy;
    const uint64_t bit = uint64_t{1} << probeIndex(Name("Tick"));
    const struct {
        uint64_t accepted;
        uint64_t disabled;
        int32_t value;
    } cases[] = {{bit, 0, 5}, {0, 0, 0}, {bit, bit, 0}, {~bit, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.accepted);
        busy->ignoreMask = c.accepted;
        thing->stateFrame->disabledProbes = c.disabled;
        EXPECT_EQ(both(caller, 5).value, c.value);
    }
}

TEST_F(VerifiedCall, TheTraceShowsEveryCallInOwnProcess) {
    setenv("HV_TRACE", "", 1);
    const Outcome outcome = both(shortCall, 3);
    EXPECT_EQ(outcome.value, 3);
    EXPECT_NE(outcome.printed.find("call Thing0.Test.Thing.Inc"), std::string::npos) << outcome.printed;
    uint16_t recursion = 0;
    const Outcome sum = both(twoCalls("Fib", 2, 2, recursion), 4);
    EXPECT_EQ(sum.value, 3);
    EXPECT_NE(sum.printed.find("call Thing0.Test.Thing.Fib"), std::string::npos) << sum.printed;
}

// int Nest(int N) { if (N < 1) return N; return Back(Nest(N - 2)); } over int Back(int X) { if (X < -100000)
// return X; return X - 3; }: a call whose argument is a call runs from its site once it ran, the body of Back
// in its own frame; the recursion limit reached inside the argument, the argument's constant changed in place
// and the operator native of the argument replaced give what the checked way gives.
TEST_F(VerifiedCall, ACallWhoseArgumentIsACallGivesTheCheckedValues) {
    const auto guarded = [&](UFunction* function, Bytecode below, Bytecode guardValue, Bytecode otherwise) {
        Bytecode code;
        code.op(token::JumpIfNot);
        const size_t skip = code.bytes().size();
        code.u16(0);
        code.append(below);
        code.op(token::Return).append(guardValue);
        const auto other = static_cast<uint16_t>(code.bytes().size());
        code.op(token::Return).append(otherwise);
        function->code = code.bytes();
        function->code[skip] = static_cast<uint8_t>(other);
        function->code[skip + 1] = static_cast<uint8_t>(other >> 8);
        return other;
    };
    UFunction* back = function("Back", {"X"});
    const UProperty* x = param(back, "X");
    guarded(back, Bytecode().native(intLess).local(x).intConst(-100000).end(), Bytecode().local(x),
            Bytecode().native(intSubtract).local(x).intConst(3).end());
    UFunction* nest = function("Nest", {"N"});
    const UProperty* n = param(nest, "N");
    const uint16_t recursion = guarded(
        nest, Bytecode().native(intLess).local(n).op(token::IntOne).end(), Bytecode().local(n),
        functionCall(back, {functionCall(nest, {Bytecode().native(intSubtract).local(n).intConst(2).end()})}));
    // N - 2 down to 0 or -1, less 3 on each way back.
    const auto expected = [](int32_t value) { return value < 1 ? value : -3 * ((value + 1) / 2) - (value & 1); };

    for (const int32_t value : {0, 1, 2, 5, 6, -3, 40})
        EXPECT_EQ(both(nest, value).value, expected(value)) << value;
    const VerifiedOp& outer = vm::preparedCode(nest)->verified->ops[recursion + 1];
    ASSERT_TRUE(outer.call().argumentsEnd && outer.call().site);
    EXPECT_TRUE(outer.call().site->generalArguments);
    EXPECT_EQ(outer.call().site->entries[0].function, back);

    // Nest(N) nests N / 2 + 1 bodies of its own through the argument, and Back's inside the last of them.
    bool below = false;
    bool past = false;
    for (int32_t depth = 494; depth <= 502; ++depth) {
        SCOPED_TRACE(depth);
        const Outcome outcome = both(nest, depth);
        if (outcome.critical.empty()) {
            EXPECT_EQ(outcome.value, expected(depth));
            below = true;
            continue;
        }
        past = true;
        for (const std::string& message : outcome.critical)
            EXPECT_NE(message.find("Infinite script recursion (250 calls) detected"), std::string::npos);
    }
    EXPECT_TRUE(below && past);

    // The 2 of the argument becomes 3: Nest(6) = Nest(3) - 3 = Nest(0) - 6.
    size_t two = 0;
    for (size_t i = recursion; i + 2 < nest->code.size(); ++i) {
        if (nest->code[i] == token::IntConstant && nest->code[i + 1] == 2 && nest->code[i + 2] == 0)
            two = i + 1;
    }
    ASSERT_NE(two, 0u);
    nest->code[two] = 3;
    EXPECT_EQ(both(nest, 6).value, -6);
    nest->code[two] = 2;
    EXPECT_EQ(both(nest, 6).value, -9);

    // The subtraction native replaced by the addition: Nest(1) calls Nest(3) in its argument, and so on, up to
    // the recursion limit.
    const NativeFunction subtract = vmGlobals().natives[intSubtract];
    registerNative(intSubtract, vmGlobals().natives[intAdd]);
    const Outcome runaway = both(nest, 1);
    registerNative(intSubtract, subtract);
    EXPECT_FALSE(runaway.critical.empty());
    EXPECT_EQ(both(nest, 5).value, expected(5));
}

} // namespace
} // namespace hv::test
