// Script function calls from bytecode: arguments, defaults and out parameters, skipped bodies, singular
// functions, the depth limit and the clean-up after a fault.

#include "RecordingNatives.h"
#include "ScriptTest.h"

#include "core/UProperty.h"
#include "support/StderrCapture.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/CallFunction.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/states/Probes.h"

#include <stdexcept>

namespace hv::test {
namespace {

using K = PropertyKind;
using Notes = std::vector<std::string>;

class FunctionCalls : public ScriptTest {
protected:
    FunctionCalls() {
        recorders = registerRecordingNatives();

        // Record(int A, string S, out int O) returns int: notes A, S and O; O = 77; return A.
        FunctionBuilder record(thingClass, "Record");
        record.param(K::Int, "A").param(K::String, "S").outParam(K::Int, "O").returns(K::Int);
        recordFunction = record.build();
        Bytecode body;
        body.native(noteIntNative).local(param(recordFunction, "A")).end();
        body.native(noteNative).local(param(recordFunction, "S")).end();
        body.native(noteIntNative).local(param(recordFunction, "O")).end();
        body.let().local(param(recordFunction, "O")).intConst(77);
        body.op(token::Return).local(param(recordFunction, "A"));
        recordFunction->code = body.bytes();
    }

    static UProperty* param(const UFunction* function, std::string_view name) {
        UProperty* property = function->findProperty(Name(name));
        if (!property)
            throw std::logic_error("no parameter " + std::string(name));
        return property;
    }

    // Numbers[index] of Run's locals, as an expression.
    Bytecode number(int32_t index) const {
        return Bytecode().element().intConst(index).local(local("Numbers"));
    }

    // Count = <function>(<arguments> (the end of the list included))
    void callIntoCount(const UFunction* function, const Bytecode& arguments) {
        Bytecode code;
        code.let().local(local("Count")).op(token::FinalFunction).object(function).append(arguments);
        localValue<int32_t>("Count") = -1;
        notes.clear();
        run(code);
    }

    UClass* recorders = nullptr;
    UFunction* recordFunction = nullptr;
};

TEST_F(FunctionCalls, AFunctionNotLaidOutYetDeliversItsResultOnItsFirstCall) {
    // As a function of a class that has not been bound looks: read, but not laid out.
    recordFunction->linked = 0;
    recordFunction->returnProperty = nullptr;
    recordFunction->parameters.clear();
    callIntoCount(recordFunction, Bytecode().intConst(9).end());
    EXPECT_EQ(localValue<int32_t>("Count"), 9);
}

TEST_F(FunctionCalls, ArgumentsDefaultsAndOutParameters) {
    struct Case {
        const char* what;
        Bytecode arguments;
        Notes notes;
        int32_t result;
        int32_t outVariable;
    };
    const Bytecode n1 = number(1);
    const Case cases[] = {
        {"every argument left out", Bytecode().end(), {"0", "", "0"}, 0, 5},
        {"every argument given",
         Bytecode().intConst(3).stringConst("x").append(n1).end(),
         {"3", "x", "5"},
         3,
         77},
        {"the list ended early", Bytecode().intConst(3).end(), {"3", "", "0"}, 3, 5},
        {"arguments written as nothing",
         Bytecode().nothing().stringConst("y").nothing().end(),
         {"0", "y", "0"},
         0,
         5},
        {"a constant as out argument",
         Bytecode().intConst(3).stringConst("x").intConst(4).end(),
         {"3", "x", "4"},
         3,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        localValue<int32_t>("Numbers", 1) = 5;
        callIntoCount(recordFunction, c.arguments);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(localValue<int32_t>("Count"), c.result);
        EXPECT_EQ(localValue<int32_t>("Numbers", 1), c.outVariable);
    }
    EXPECT_EQ(vmGlobals().callDepth, 0);
}

TEST_F(FunctionCalls, ExtraArgumentsAreWarnedAndLeftWhereTheyStand) {
    Bytecode code;
    code.intConst(3).stringConst("x").append(number(1));
    const size_t extra = code.here();
    code.intConst(9).end();
    load(code);
    int32_t result = -1;
    StderrCapture err;
    callFunction(frame, thing, recordFunction, &result);
    EXPECT_EQ(err.text(),
              "script warning: missing end of function parms calling Test.Thing.Record (Thing0 in "
              "Test.Thing.Run)\n");
    EXPECT_EQ(frame.code, runFunction->code.data() + extra);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(notes, (Notes{"3", "x", "0"}));

    // Run as statements, the extra argument is evaluated and the stray end of the list ends the code.
    code = Bytecode();
    code.op(token::FinalFunction).object(recordFunction).intConst(3).stringConst("x").append(number(1));
    code.intConst(9).end().append(noteCode("after"));
    localValue<int32_t>("Numbers", 1) = 0;
    notes.clear();
    run(code);
    EXPECT_EQ(notes, (Notes{"3", "x", "0"}));
}

TEST_F(FunctionCalls, OutParametersAreCopiedBackLastFirstAndAtMost32) {
    // Twice(out int A, out int B): A = 1; B = 2.
    FunctionBuilder twice(thingClass, "Twice");
    UFunction* twiceFunction = twice.outParam(K::Int, "A").outParam(K::Int, "B").build();
    Bytecode body;
    body.let().local(param(twiceFunction, "A")).intConst(1);
    body.let().local(param(twiceFunction, "B")).intConst(2);
    twiceFunction->code = body.bytes();

    callIntoCount(twiceFunction, Bytecode().append(number(1)).append(number(1)).end());
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 1);
    callIntoCount(twiceFunction, Bytecode().append(number(1)).append(number(2)).end());
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 1);
    EXPECT_EQ(localValue<int32_t>("Numbers", 2), 2);

    // Fill(out int P0, ..., out int P32): Pi = i + 1. The 33rd out argument is not copied back.
    FunctionBuilder fill(thingClass, "Fill");
    for (int i = 0; i < 33; ++i)
        fill.outParam(K::Int, "P" + std::to_string(i));
    UFunction* fillFunction = fill.build();
    body = Bytecode();
    for (int i = 0; i < 33; ++i)
        body.let().local(param(fillFunction, "P" + std::to_string(i))).intConst(i + 1);
    fillFunction->code = body.bytes();
    Bytecode arguments;
    for (int i = 0; i < 32; ++i)
        arguments.append(number(1));
    arguments.append(number(2)).end();
    localValue<int32_t>("Numbers", 2) = 5;
    callIntoCount(fillFunction, arguments);
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 1);
    EXPECT_EQ(localValue<int32_t>("Numbers", 2), 5);
}

TEST_F(FunctionCalls, AnOutArgumentOfANarrowerVariableIsNotCopiedBack) {
    // Small is a byte: the int parameter takes its value, but would not fit back into it.
    FunctionBuilder widen(thingClass, "Widen");
    UFunction* widenFunction = widen.outParam(K::Int, "A").build();
    widenFunction->code = Bytecode().let().local(param(widenFunction, "A")).intConst(0x01020304).bytes();
    localValue<uint8_t>("Small") = 9;
    callIntoCount(widenFunction, Bytecode().local(local("Small")).end());
    EXPECT_EQ(localValue<uint8_t>("Small"), 9);
}

TEST_F(FunctionCalls, ASingularFunctionCallingItselfGetsTheDefaultResult) {
    // Solo() singular returns int: NoteInt(Solo()); return 5.
    FunctionBuilder solo(thingClass, "Solo");
    solo.functionFlags(FunctionFlags::Singular).returns(K::Int);
    Bytecode body;
    body.native(noteIntNative).op(token::FinalFunction).object(solo.get()).end().end();
    body.op(token::Return).intConst(5);
    solo.code(body.bytes());
    UFunction* soloFunction = solo.build();

    callIntoCount(soloFunction, Bytecode().end());
    EXPECT_EQ(notes, Notes{"0"});
    EXPECT_EQ(localValue<int32_t>("Count"), 5);
    EXPECT_EQ(thing->inSingular, 0);
}

TEST_F(FunctionCalls, TwoHundredFiftyOneBodiesRunNestedAndTheNextCallIsRefused) {
    std::vector<std::string> messages;
    vm::setCriticalHandler([&](const std::string& message) { messages.push_back(message); });
    // Recurse(int A): Recurse(Depth()).
    FunctionBuilder recurse(thingClass, "Recurse");
    recurse.param(K::Int, "A");
    recurse.code(
        Bytecode().op(token::FinalFunction).object(recurse.get()).native(depthNative).end().end().bytes());
    UFunction* recurseFunction = recurse.build();

    callIntoCount(recurseFunction, Bytecode().native(depthNative).end().end());
    // The arguments of every call are evaluated, those of the refused one at depth 251 too.
    ASSERT_EQ(notes.size(), 252u);
    EXPECT_EQ(notes.front(), "depth 0");
    EXPECT_EQ(notes.back(), "depth 251");
    EXPECT_EQ(messages, (std::vector<std::string>{"Thing Test.Thing0 (Function Test.Thing.Recurse:0005) "
                                                  "Infinite script recursion (250 calls) detected"}));
    EXPECT_EQ(vmGlobals().callDepth, 0);
    EXPECT_EQ(vmGlobals().currentFrame, nullptr);
}

TEST_F(FunctionCalls, AFaultInTheBodyRestoresTheCallStateAndCopiesNothingBack) {
    // Boom(out int O) singular returns int: O = 5; ReturnValue = 6; then a token that is not executed.
    FunctionBuilder boom(thingClass, "Boom");
    UFunction* boomFunction =
        boom.functionFlags(FunctionFlags::Singular).outParam(K::Int, "O").returns(K::Int).build();
    Bytecode body;
    body.let().local(param(boomFunction, "O")).intConst(5);
    body.let().local(param(boomFunction, "ReturnValue")).intConst(6);
    body.op(0x35);
    boomFunction->code = body.bytes();

    load(Bytecode().append(number(1)).end());
    localValue<int32_t>("Numbers", 1) = 2;
    int32_t result = -1;
    CurrentFrameScope current(&frame);
    vmGlobals().callDepth = 3;
    EXPECT_THROW(callFunction(frame, thing, boomFunction, &result), std::runtime_error);
    EXPECT_EQ(vmGlobals().callDepth, 3);
    EXPECT_EQ(vmGlobals().currentFrame, &frame);
    EXPECT_EQ(thing->inSingular, 0);
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 2);
    EXPECT_EQ(result, -1);
    vmGlobals().callDepth = 0;
}

TEST_F(FunctionCalls, SkippedBodiesStillEvaluateArgumentsAndDeliverDefaults) {
    const Bytecode arguments = Bytecode().native(depthNative).end().stringConst("s").append(number(1)).end();
    int32_t result = -1;
    localValue<int32_t>("Numbers", 1) = 5;

    // No object.
    load(arguments);
    callFunction(frame, nullptr, recordFunction, &result);
    EXPECT_EQ(notes, Notes{"depth 0"});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 5);
    EXPECT_EQ(frame.peekToken(), -1);

    // A deleted object: its script functions are not run, its native ones are.
    other->pendingKill = 1;
    notes.clear();
    result = -1;
    load(arguments);
    callFunction(frame, other, recordFunction, &result);
    EXPECT_EQ(notes, Notes{"depth 0"});
    EXPECT_EQ(result, 0);
    load(Bytecode().stringConst("native").end());
    callFunction(frame, other, recorders->findFunction(Name("Note")), nullptr);
    EXPECT_EQ(notes, (Notes{"depth 0", "native"}));
}

TEST_F(FunctionCalls, AProbeEventRunsOnlyWhenTheObjectTakesIt) {
    // Tick(out int O): O = 9.
    FunctionBuilder tick(thingClass, "Tick");
    UFunction* tickFunction = tick.outParam(K::Int, "O").build();
    tickFunction->code = Bytecode().let().local(param(tickFunction, "O")).intConst(9).bytes();
    const Bytecode arguments = Bytecode().append(number(1)).end();

    disableProbe(*thing, Name("Tick"));
    localValue<int32_t>("Numbers", 1) = 2;
    callIntoCount(tickFunction, arguments);
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 2);

    // In a state that ignores every probe event.
    UState* deaf = StateBuilder(thingClass, "Deaf").ignoreMask(0).build();
    enableProbe(*thing, Name("Tick"));
    thing->stateFrame->state = deaf;
    callIntoCount(tickFunction, arguments);
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 2);

    deaf->ignoreMask = ~uint64_t{0};
    callIntoCount(tickFunction, arguments);
    EXPECT_EQ(localValue<int32_t>("Numbers", 1), 9);
}

class Foreach : public FunctionCalls {
protected:
    // foreach Count(limit, X) { <body> } then Note("after"), with X a local of Run.
    Bytecode loop(int32_t limit, const Bytecode& body) {
        Bytecode code;
        code.op(token::Iterator).native(countNative).intConst(limit).local(local("Count")).end();
        const size_t loopEnd = code.hole();
        code.append(body);
        code.patch(loopEnd, static_cast<uint16_t>(code.here()));
        code.op(token::IteratorNext);
        return code.append(noteCode("after"));
    }
    Bytecode noteX() const { return Bytecode().native(noteIntNative).local(local("Count")).end(); }
};

TEST_F(Foreach, TheBodyRunsOncePerElement) {
    run(loop(3, noteX()));
    EXPECT_EQ(notes, (Notes{"1", "2", "3", "after"}));
}

TEST_F(Foreach, NoElementPassesTheBody) {
    run(loop(0, noteX()));
    EXPECT_EQ(notes, Notes{"after"});
}

TEST_F(Foreach, LeavingTheLoopGoesOnAfterTheLeaveToken) {
    // The body notes X, leaves the loop and, as compiled code does, jumps past the loop's end.
    Bytecode body = noteX();
    body.op(token::IteratorPop).op(token::Jump);
    const size_t target = body.hole();
    Bytecode code = loop(3, body);
    // The jump leads to the Note("after") that follows the closing 0x31.
    const size_t after = code.here() - noteCode("after").here();
    const size_t bodyStart = 1 + 1 + 1 + 5 + 5 + 1 + 2; // foreach, native, int, local, end, word
    code.patch(bodyStart + target, static_cast<uint16_t>(after));
    run(code);
    EXPECT_EQ(notes, (Notes{"1", "after"}));
}

TEST_F(Foreach, ReturningInsideTheBodyEndsTheFunction) {
    run(loop(3, noteX().op(token::Return).nothing()));
    EXPECT_EQ(notes, Notes{"1"});
    EXPECT_EQ(frame.code, nullptr);
}

TEST_F(Foreach, AnEmptyGeneratorOrALoopEndBeforeTheBodyThrows) {
    load(Bytecode().u16(2).op(token::IteratorNext));
    EXPECT_THROW(runIterator(frame, {}), std::bad_function_call);
    // Leaving such a loop would run its head again.
    load(Bytecode().intConst(0).u16(4).op(token::IteratorNext));
    frame.skip(5);
    EXPECT_THROW(runIterator(frame, [] { return false; }), std::runtime_error);
}

} // namespace
} // namespace hv::test
