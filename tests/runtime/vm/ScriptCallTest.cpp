// Calls and events from native code: the lookup, the pushes, invoking and what it absorbs.

#include "RecordingNatives.h"
#include "ScriptTest.h"

#include "core/UProperty.h"
#include "core/UState.h"
#include "support/StderrCapture.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/calls/ScriptCall.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/states/Probes.h"

#include <cstring>
#include <functional>
#include <stdexcept>

namespace hv::test {
namespace {

using K = PropertyKind;
using Notes = std::vector<std::string>;
using vm::ScriptCall;

constexpr uint64_t everyProbe = ~uint64_t{0};
// Position of Tick in a state's ignoreMask. A cleared bit means that the state ignores the probe.
constexpr int tickBit = 36;

// Sum(int A, int B) returns int, as a native.
void sum(UObject*, Frame& frame, void* result) {
    // The two steps evaluate the argument expressions in declaration order, A and then B, and
    // endParameters must follow the last of them. The result pointer may be null, so it is tested
    // before the sum is stored.
    int32_t a = 0;
    int32_t b = 0;
    stepFrame(frame, frame.object, &a, ResultType::bytes(4));
    stepFrame(frame, frame.object, &b, ResultType::bytes(4));
    frame.endParameters();
    if (result)
        *static_cast<int32_t*>(result) = a + b;
}

// Builds the class Gadget with one function for each behaviour under test, and a single instance,
// Gadget0. Bodies that contain noteCode add their name to notes, so a test can tell which body
// ran, how often and in what order.
class ScriptCalls : public ScriptTest {
protected:
    ScriptCalls() {
        registerRecordingNatives();
        // The number has to match the nativeIndex given to Sum below, since that is how the call
        // reaches this C++ function.
        registerNative(630, sum);
        rotatorStruct = StructBuilder("Rotator", package("Test"))
                            .intProperty("Pitch")
                            .intProperty("Yaw")
                            .intProperty("Roll")
                            .build();
        // Twelve bytes, but a name among them.
        taggedPoint = StructBuilder("TaggedPoint", package("Test"))
                          .nameProperty("Tag")
                          .floatProperty("X")
                          .floatProperty("Y")
                          .build();

        ClassBuilder gadget("Gadget", objectClass, package("Test"));
        // Take(byte B, int I, name N, object O, class C, string S, Vector V, Rotator R, bool F, float X,
        // TaggedPoint T): an empty body.
        take = gadget.function("Take")
                   .param(K::Byte, "B")
                   .param(K::Int, "I")
                   .param(K::Name, "N")
                   .param(K::Object, "O")
                   .param(K::Class, "C")
                   .param(K::String, "S")
                   .structProperty("V", vectorStruct)
                   .flags(PropertyFlags::Parameter)
                   .structProperty("R", rotatorStruct)
                   .flags(PropertyFlags::Parameter)
                   .param(K::Bool, "F")
                   .param(K::Float, "X")
                   .structProperty("T", taggedPoint)
                   .flags(PropertyFlags::Parameter)
                   .build();

        // Swap(int A, out int B) returns int: B = A; Note("Swap"); return 7.
        swap = gadget.function("Swap").param(K::Int, "A").outParam(K::Int, "B").returns(K::Int).build();
        // The code is attached after build() because it refers to the parameters A and B, which
        // can be looked up only once the function exists.
        Bytecode body;
        body.let().local(param(swap, "B")).local(param(swap, "A"));
        body.append(noteCode("Swap"));
        body.op(token::Return).intConst(7);
        swap->code = body.bytes();

        sumFunction = gadget.function("Sum")
                          .functionFlags(FunctionFlags::Native)
                          .nativeIndex(630)
                          .param(K::Int, "A")
                          .param(K::Int, "B")
                          .returns(K::Int)
                          .build();

        // Boom() returns int: ReturnValue = 5; a token that is not executed.
        boom = gadget.function("Boom").returns(K::Int).build();
        // The assignment comes before the bad token so that a test can see that the result written
        // before the fault survives. 0x35 is the token 53 of the error text.
        boom->code = Bytecode().let().local(param(boom, "ReturnValue")).intConst(5).op(0x35).bytes();

        gadget.function("Tick").code(noteCode("Tick").bytes()).build();
        gadget.function("Hello").code(noteCode("Hello").bytes()).build();
        gadget.function("Lonely")
            .functionFlags(FunctionFlags::Singular)
            .code(noteCode("Lonely").bytes())
            .build();
        // The native throws a plain int, which is not a std::exception, to tell script faults
        // apart from foreign exceptions.
        gadget.function("Escape").code(Bytecode().native(throwIntNative).end().bytes()).build();

        // Frozen ignores Tick and has its own Hello.
        StateBuilder frozen = gadget.state("Frozen");
        // Clears bit 36 alone, giving 0xFFFFFFEFFFFFFFFF: Tick is ignored and the other 63 bits
        // stay set.
        frozen.ignoreMask(everyProbe & ~(uint64_t{1} << tickBit));
        frozen.function("Hello").code(noteCode("Frozen.Hello").bytes()).build();
        frozenState = frozen.build();
        gadgetClass = gadget.build();
        gadgetObject = instantiate(gadgetClass, "Gadget0");
    }

    // Also finds the return value, under the name ReturnValue, as the body of Boom does.
    static UProperty* param(const UFunction* function, std::string_view name) {
        return function->findProperty(Name(name));
    }

    // T must match how the parameter is stored: a bool is read as int32_t and a class as UObject*.
    // The index must name an existing parameter of a valid call, because parameterAddress returns
    // null otherwise and the result is dereferenced unchecked.
    template <class T> T& at(const ScriptCall& call, uint64_t index) {
        return *static_cast<T*>(call.parameterAddress(index));
    }

    void freeze() { gotoFrozen(gadgetObject); }
    // Sets the state pointer directly, without running a state change. The state frame is created
    // first if the object has none yet.
    void gotoFrozen(UObject* object) { object->ensureStateFrame()->state = frozenState; }

    UStruct* rotatorStruct = nullptr;
    UStruct* taggedPoint = nullptr;
    UFunction* take = nullptr;
    UFunction* swap = nullptr;
    UFunction* sumFunction = nullptr;
    UFunction* boom = nullptr;
    UState* frozenState = nullptr;
    UClass* gadgetClass = nullptr;
    UObject* gadgetObject = nullptr;
};

TEST_F(ScriptCalls, PushesFillTheParametersInDeclarationOrder) {
    ScriptCall call;
    call.prepareFunction(gadgetObject, take);
    ASSERT_TRUE(call.isValid());
    StderrCapture err;
    // Take has eleven parameters. A name is filled through pushInt32 with its index, skipParameter
    // leaves T at its default, and the final pushInt(99) finds no parameter left and is dropped
    // without a warning.
    call.pushInt(300)
        .pushInt32(12)
        .pushInt32(Name("Hello").index())
        .pushObject(other)
        .pushObject(gadgetClass)
        .pushString("text")
        .pushVector({1.5f, 2.5f, 3.5f})
        .pushRotator({100, -200, 65536})
        .pushBool(true)
        .pushFloat(0.25f)
        .skipParameter()
        .pushInt(99);
    EXPECT_EQ(err.text(), "");
    // 300 is 256 + 44, and the byte parameter keeps only the low eight bits.
    EXPECT_EQ(at<uint8_t>(call, 0), 44);
    EXPECT_EQ(at<int32_t>(call, 1), 12);
    EXPECT_EQ(at<Name>(call, 2), Name("Hello"));
    EXPECT_EQ(at<UObject*>(call, 3), other);
    EXPECT_EQ(at<UObject*>(call, 4), gadgetClass);
    EXPECT_EQ(at<std::string>(call, 5), "text");
    const Vector v = at<Vector>(call, 6);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.z, 3.5f);
    const Rotator r = at<Rotator>(call, 7);
    EXPECT_EQ(r.yaw, -200);
    EXPECT_EQ(r.roll, 65536);
    EXPECT_EQ(at<int32_t>(call, 8), 1);
    EXPECT_EQ(at<float>(call, 9), 0.25f);
    EXPECT_TRUE(at<Name>(call, 10).isNone());
    EXPECT_EQ(call.parameterAddress(11), nullptr);
    EXPECT_EQ(call.nextParameter(), nullptr);
    // Take declares no return value, so there is no address to offer.
    EXPECT_EQ(call.returnValue(), nullptr);

    // Only the low byte goes into a byte: the byte after it keeps its value.
    UFunction* bytes = FunctionBuilder(gadgetClass, "Bytes").param(K::Byte, "A").param(K::Byte, "B").build();
    ScriptCall narrow;
    narrow.prepareFunction(gadgetObject, bytes);
    // The low byte of 0x7FFF0140 is 0x40 and the next one is 0x01, so a store wider than one byte
    // would show up as a non-zero B.
    narrow.pushInt(0x7FFF0140);
    EXPECT_EQ(at<uint8_t>(narrow, 0), 0x40);
    EXPECT_EQ(at<uint8_t>(narrow, 1), 0);
}

TEST_F(ScriptCalls, APushOfTheWrongTypeIsRefusedAndTheNextPushFillsTheNextParameter) {
    struct Case {
        const char* what;
        uint64_t index; // the parameter the refused push meets
        std::function<void(ScriptCall&)> push;
        const char* warning;
    };
    // The rules are narrower than the widths suggest: a byte takes pushInt but not pushInt32, and
    // a name takes pushInt32 but not pushInt. Each case is the first push that its parameter
    // meets.
    const Case cases[] = {
        {"string into int", 1, [](ScriptCall& c) { c.pushString("x"); },
         "string argument does not fit parameter I"},
        {"float into int", 1, [](ScriptCall& c) { c.pushFloat(1.0f); },
         "float argument does not fit parameter I"},
        {"object into int", 1, [](ScriptCall& c) { c.pushObject(nullptr); },
         "object argument does not fit parameter I"},
        {"byte into int", 1, [](ScriptCall& c) { c.pushByte(1); }, "byte argument does not fit parameter I"},
        {"bool into int", 1, [](ScriptCall& c) { c.pushBool(true); },
         "bool argument does not fit parameter I"},
        {"int32 into byte", 0, [](ScriptCall& c) { c.pushInt32(1); },
         "int32 argument does not fit parameter B"},
        {"int into name", 2, [](ScriptCall& c) { c.pushInt(1); }, "int argument does not fit parameter N"},
        {"int into string", 5, [](ScriptCall& c) { c.pushInt(1); }, "int argument does not fit parameter S"},
        {"vector into string", 5, [](ScriptCall& c) { c.pushVector({}); },
         "vector argument does not fit parameter S"},
        {"string into object", 3, [](ScriptCall& c) { c.pushString("x"); },
         "string argument does not fit parameter O"},
        {"int into float", 9, [](ScriptCall& c) { c.pushInt(1); }, "int argument does not fit parameter X"},
        {"vector into a struct with a name", 10,
         [](ScriptCall& c) {
             // Matching size is not enough: TaggedPoint is as large as a Vector, but its first
             // member is a name, and float bits must not end up there.
             c.pushVector({1, 2, 3});
         },
         "vector argument does not fit parameter T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptCall call;
        call.prepareFunction(gadgetObject, take);
        // Skipping prints nothing and moves the call on to the parameter under test. The capture
        // starts afterwards, so it holds the refused push alone.
        for (uint64_t i = 0; i < c.index; ++i)
            call.skipParameter();
        StderrCapture err;
        c.push(call);
        EXPECT_EQ(err.text(),
                  "script warning: " + std::string(c.warning) + " (Gadget0 in Test.Gadget.Take)\n");
        std::vector<uint8_t> zero(static_cast<size_t>(take->parameters[c.index]->elementSize()));
        // A refused push must leave the default value. For most kinds that is all zero bytes, but
        // an empty std::string may hold non-zero bytes such as an internal pointer, so it is
        // compared by value.
        if (c.index == 5)
            EXPECT_EQ(at<std::string>(call, 5), "");
        else
            EXPECT_EQ(std::memcmp(call.parameterAddress(c.index), zero.data(), zero.size()), 0);
        // The refused push has used up its parameter. With index 1, the call then stands at 2,
        // skipParameter takes it to 3, and nextParameter must return parameters[3]. For indexes 9
        // and 10 no such parameter exists, so the check is left out.
        if (c.index + 2 < take->parameters.size()) {
            call.skipParameter();
            EXPECT_EQ(call.nextParameter(), take->parameters[c.index + 2]);
        }
    }
}

TEST_F(ScriptCalls, InvokeRunsTheFunctionAndOffersItsOutParametersAndResult) {
    ScriptCall call;
    call.prepareEvent(gadgetObject, Name("Swap"));
    ASSERT_EQ(call.function(), swap);
    // B goes in as 5, and the body overwrites it with the 41 of A. The out value is then read from
    // the buffer of the call itself, where it stays available after invoke.
    call.pushInt(41).pushInt(5).pushInt(6);
    call.invoke();
    EXPECT_EQ(notes, Notes{"Swap"});
    EXPECT_EQ(at<int32_t>(call, 1), 41);
    EXPECT_EQ(*static_cast<int32_t*>(call.returnValue()), 7);
    EXPECT_EQ(vmGlobals().callDepth, 0);

    // Again on the buffer as it stands; fewer pushes leave the rest at their defaults.
    call.invoke();
    EXPECT_EQ(notes, (Notes{"Swap", "Swap"}));
    ScriptCall fewer;
    fewer.prepareFunction(gadgetObject, swap);
    fewer.invoke();
    // A was not pushed and holds 0, which the body copies into B.
    EXPECT_EQ(*static_cast<int32_t*>(fewer.parameterAddress(1)), 0);
}

TEST_F(ScriptCalls, ANativeFunctionReadsThePushedValuesThroughItsParameterCode) {
    ScriptCall call;
    call.prepareFunction(gadgetObject, sumFunction);
    call.pushInt(2).pushInt(40);
    call.invoke();
    EXPECT_EQ(*static_cast<int32_t*>(call.returnValue()), 42);
    // currentNative still names the function after the call has returned.
    EXPECT_EQ(vmGlobals().currentNative, sumFunction);
}

TEST_F(ScriptCalls, TheLookupHonoursTheStateAndItsProbes) {
    EXPECT_NE(vm::findEventFunction(gadgetObject, Name("Tick")), nullptr);
    EXPECT_TRUE(vm::callEvent(gadgetObject, Name("Tick")));

    // Tick exists on the class, but Frozen ignores it. The lookup therefore returns null, and a
    // call prepared by name is invalid.
    freeze();
    EXPECT_EQ(vm::findEventFunction(gadgetObject, Name("Tick")), nullptr);
    ScriptCall tick;
    tick.prepareEvent(gadgetObject, Name("Tick"));
    EXPECT_FALSE(tick.isValid());
    // Hello is no probe event: the state's version, whatever the ignore mask says.
    frozenState->ignoreMask = 0;
    EXPECT_TRUE(vm::callEvent(gadgetObject, Name("Hello")));
    // The last argument chooses whether the state is passed over: false finds the version in
    // Frozen, true goes straight to the one in the class.
    EXPECT_EQ(vm::findFunction(gadgetObject, Name("Hello"), false), frozenState->findFunction(Name("Hello")));
    EXPECT_EQ(vm::findFunction(gadgetObject, Name("Hello"), true), gadgetClass->findFunction(Name("Hello")));
    EXPECT_EQ(vm::findFunction(nullptr, Name("Hello"), false), nullptr);

    // A probe the object disabled, with no state.
    gadgetObject->stateFrame->state = nullptr;
    disableProbe(*gadgetObject, Name("Tick"));
    EXPECT_FALSE(vm::callEvent(gadgetObject, Name("Tick")));
    // One Tick from before the freeze and one Hello from the state. The Tick calls blocked by the
    // state or by the disabled probe leave no note.
    EXPECT_EQ(notes, (Notes{"Tick", "Frozen.Hello"}));
}

TEST_F(ScriptCalls, DeletedObjectsAndUnknownNamesCallNothing) {
    StderrCapture err;
    EXPECT_FALSE(vm::callEvent(gadgetObject, Name("Nowhere")));
    EXPECT_FALSE(vm::callEvent(nullptr, Name("Hello")));

    ScriptCall call;
    call.prepareEvent(gadgetObject, Name("Hello"));
    ASSERT_TRUE(call.isValid());
    // The object is marked deleted after the call was prepared, so invoke has to check again and
    // cannot rely on isValid having been true.
    gadgetObject->pendingKill = 1;
    call.invoke();
    EXPECT_FALSE(vm::callEvent(gadgetObject, Name("Hello")));
    ScriptCall prepared;
    prepared.prepareFunction(gadgetObject, swap);
    EXPECT_FALSE(prepared.isValid());
    EXPECT_EQ(prepared.parameterAddress(0), nullptr);
    // On an invalid call a push does nothing and prints nothing, so callers can chain pushes
    // without testing isValid first.
    prepared.pushInt(1);
    EXPECT_EQ(notes, Notes{});
    EXPECT_EQ(err.text(), "");
}

TEST_F(ScriptCalls, ASingularFunctionRunningOnTheObjectIsNotInvoked) {
    gadgetObject->inSingular = 1;
    // The result is true although the body is skipped: callEvent reports that a function was
    // found, not that it ran.
    EXPECT_TRUE(vm::callEvent(gadgetObject, Name("Lonely")));
    EXPECT_EQ(notes, Notes{});
    gadgetObject->inSingular = 0;
    EXPECT_TRUE(vm::callEvent(gadgetObject, Name("Lonely")));
    EXPECT_EQ(notes, Notes{"Lonely"});
    // The flag is raised only while the singular function runs, so it must be clear again here.
    EXPECT_EQ(gadgetObject->inSingular, 0);
}

TEST_F(ScriptCalls, AScriptFaultIsPrintedOnceAndAbsorbed) {
    ScriptCall call;
    call.prepareFunction(gadgetObject, boom);
    // Starting from 2 and not 0 shows that the depth after a fault goes back to its earlier value
    // and is not simply reset.
    vmGlobals().callDepth = 2;
    StderrCapture err;
    call.invoke();
    EXPECT_EQ(err.text(),
              "script error in Test.Gadget.Boom: unknown bytecode token 53 in Test.Gadget.Boom\n");
    EXPECT_EQ(*static_cast<int32_t*>(call.returnValue()), 5);
    EXPECT_EQ(vmGlobals().callDepth, 2);
    EXPECT_EQ(vmGlobals().currentFrame, nullptr);
    // The test raised the shared depth itself, so it has to lower it again.
    vmGlobals().callDepth = 0;
}

TEST_F(ScriptCalls, ARefusedCallWhoseHandlerThrowsAbortsOnlyThatCall) {
    // The handler turns the recursion report into an exception. invoke must catch it, print it as
    // a script error and return normally to native code.
    vm::setCriticalHandler([](const std::string& message) { throw std::runtime_error(message); });
    ScriptCall call;
    call.prepareEvent(gadgetObject, Name("Hello"));
    // The limit is 250 running bodies. At 251 the call is refused before its body starts, while at
    // 250, tried below, it still runs.
    vmGlobals().callDepth = 251;
    StderrCapture err;
    EXPECT_NO_THROW(call.invoke());
    EXPECT_EQ(err.text(),
              "script error in Test.Gadget.Hello: Gadget Test.Gadget0 (Function Test.Gadget.Hello:0000) "
              "Infinite script recursion (250 calls) detected\n");
    EXPECT_EQ(notes, Notes{});
    EXPECT_EQ(vmGlobals().callDepth, 251);

    // At 250 bodies running the event still runs.
    vmGlobals().callDepth = 250;
    call.invoke();
    EXPECT_EQ(notes, Notes{"Hello"});
    EXPECT_EQ(vmGlobals().callDepth, 250);
    vmGlobals().callDepth = 0;
}

TEST_F(ScriptCalls, OtherExceptionsPassOnAfterTheCleanUp) {
    ScriptCall call;
    call.prepareEvent(gadgetObject, Name("Escape"));
    // Only script faults and standard exceptions are absorbed here. An int passes through to the
    // caller, but the depth and the current frame must still be restored on the way out.
    EXPECT_THROW(call.invoke(), int);
    EXPECT_EQ(vmGlobals().callDepth, 0);
    EXPECT_EQ(vmGlobals().currentFrame, nullptr);
}

} // namespace
} // namespace hv::test
