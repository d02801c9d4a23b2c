// Function calls from bytecode and the direct native tokens.

#include "ScriptTest.h"

#include "core/UProperty.h"
#include "support/StderrCapture.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"

#include <stdexcept>

namespace hv::test {
namespace {

using K = PropertyKind;

struct Call {
    const char* version = nullptr;
    UObject* object = nullptr;
    UFunction* current = nullptr;
};
std::vector<Call> calls;

// Natives of F(int A) returning int: the result is A * 10 plus the version's number.
template <int Version> void versionOfF(UObject* object, Frame& frame, void* result) {
    static const char* const names[] = {"", "class", "state", "direct"};
    int32_t a = 0;
    stepFrame(frame, frame.object, &a);
    frame.endParameters();
    calls.push_back({names[Version], object, vmGlobals().currentNative});
    if (result)
        *static_cast<int32_t*>(result) = a * 10 + Version;
}

class Calls : public ScriptTest {
protected:
    Calls() {
        registerNative(401, versionOfF<1>);
        registerNative(402, versionOfF<2>);
        ClassBuilder builder("Gadget", objectClass, package("Test"));
        classF = declareF(builder.function("F"), 401);
        stateF = declareF(builder.state("Busy").function("F"), 402);
        gadgetClass = builder.build();
        busy = gadgetClass->findState(Name("Busy"));
        gadget = instantiate(gadgetClass, "Gadget0");
    }

    static UFunction* declareF(FunctionBuilder f, uint16_t index) {
        return f.functionFlags(FunctionFlags::Native)
            .nativeIndex(index)
            .param(K::Int, "A")
            .returns(K::Int)
            .build();
    }

    // Count = <call on the gadget>(A)
    void callOnGadget(const Bytecode& call) {
        Bytecode code;
        code.let().local(local("Count")).context(Bytecode().objectConst(gadget), call);
        localValue<int32_t>("Count") = -1;
        calls.clear();
        run(code);
    }

    UClass* gadgetClass = nullptr;
    UFunction* classF = nullptr;
    UFunction* stateF = nullptr;
    UState* busy = nullptr;
    UObject* gadget = nullptr;
};

TEST_F(Calls, AVirtualCallTakesTheStatesFunctionFirst) {
    const Bytecode call = Bytecode().op(token::VirtualFunction).name(Name("F")).intConst(4).end();
    callOnGadget(call);
    EXPECT_EQ(localValue<int32_t>("Count"), 41);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].object, gadget);
    EXPECT_EQ(calls[0].current, classF);

    gadget->stateFrame = std::make_unique<StateFrame>();
    gadget->stateFrame->state = busy;
    callOnGadget(call);
    EXPECT_EQ(localValue<int32_t>("Count"), 42);
    EXPECT_EQ(calls.at(0).current, stateF);
}

TEST_F(Calls, AGlobalCallTakesTheClassFunction) {
    gadget->stateFrame = std::make_unique<StateFrame>();
    gadget->stateFrame->state = busy;
    callOnGadget(Bytecode().op(token::GlobalFunction).name(Name("F")).intConst(5).end());
    EXPECT_EQ(localValue<int32_t>("Count"), 51);
}

TEST_F(Calls, AFinalCallRunsTheGivenFunction) {
    callOnGadget(Bytecode().op(token::FinalFunction).object(stateF).intConst(6).end());
    EXPECT_EQ(localValue<int32_t>("Count"), 62);
    EXPECT_EQ(calls.at(0).object, gadget);
}

TEST_F(Calls, AFunctionNotFoundIsWarnedAndItsArgumentsStillRun) {
    Bytecode code;
    code.let().local(local("Count")).op(token::VirtualFunction).name(Name("Nowhere"));
    code.let().local(local("Ratio")).floatConst(2).end();
    code.op(token::GlobalFunction).name(Name("Nowhere")).end();
    code.op(token::FinalFunction).object(nullptr).end();
    localValue<int32_t>("Count") = 3;
    StderrCapture err;
    run(code);
    EXPECT_EQ(localValue<float>("Ratio"), 2.0f);
    EXPECT_EQ(localValue<int32_t>("Count"), 3);
    EXPECT_EQ(err.text(), "script warning: function not found: Nowhere (Thing0 in Test.Thing.Run)\n");
}

TEST_F(Calls, NativeTokensCallBySlotWithTheLastResolvedFunction) {
    registerNative(5, versionOfF<3>);
    registerNative(4095, versionOfF<3>);
    ClassBuilder holder("Holder", objectClass, package("Test"));
    UFunction* five = declareF(holder.function("Five"), 5);
    UFunction* last = declareF(holder.function("Last"), 4095);

    callOnGadget(Bytecode().op(0x60).u8(0x05).intConst(7).end());
    EXPECT_EQ(localValue<int32_t>("Count"), 73);
    EXPECT_EQ(calls.at(0).current, five);
    EXPECT_EQ(calls.at(0).object, gadget);

    callOnGadget(Bytecode().op(0x6F).u8(0xFF).intConst(8).end());
    EXPECT_EQ(localValue<int32_t>("Count"), 83);
    EXPECT_EQ(calls.at(0).current, last);

    callOnGadget(Bytecode().native(401).intConst(9).end());
    EXPECT_EQ(localValue<int32_t>("Count"), 91);
}

TEST_F(Calls, ANativeResultMustFitItsStorage) {
    registerNative(404, versionOfF<3>);
    ClassBuilder holder("Holder", objectClass, package("Test"));
    holder.function("Text").functionFlags(FunctionFlags::Native).nativeIndex(404).returns(K::String).build();
    Bytecode code;
    code.let().local(local("Count")).native(404).intConst(1).end();
    EXPECT_THROW(run(code), std::runtime_error);

    // A native with no declared function writes nothing it could be checked against.
    registerNative(405, versionOfF<3>);
    code = Bytecode();
    code.let().local(local("Count")).native(405).intConst(1).end();
    try {
        run(code);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "native 405 has no declared function in Test.Thing.Run");
    }
    EXPECT_EQ(localValue<int32_t>("Count"), 0);
}

} // namespace
} // namespace hv::test
