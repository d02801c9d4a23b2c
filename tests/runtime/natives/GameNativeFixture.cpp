/*
 * Builds the script classes and binds their offsets for each test, then runs natives on assembled
 * bytecode. Every call puts its bytes into one scratch function, points a frame at them and
 * invokes the native or the interpreter. The pointer `running` links the plain function `note` to
 * the live fixture, so it is set in SetUp and cleared in TearDown.
 */
#include "runtime/natives/GameNativeFixture.h"
#include "runtime/vm/ScriptTest.h"

#include "core/Frame.h"
#include "core/UFunction.h"
#include "natives/game/GameNatives.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "world/EngineClasses.h"

namespace hv::test {

namespace {

GameNativeFixture* running = nullptr;

void note(UObject*, Frame& frame, void*) {
    std::string text;
    // Evaluates the argument as bytecode, so a note is also proof that the argument was run.
    stepFrame(frame, frame.object, &text, ResultType::string());
    frame.endParameters();
    if (running)
        running->notes.push_back(text);
}

} // namespace

void GameNativeFixture::SetUp() {
    buildScriptClasses({"Engine", "Extension", "RidAru", "Halvan"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    bindExtensionOffsets(resolver);
    bindRidAruOffsets(resolver);
    bindGameOffsets(resolver);
    engineClasses().pawn = scriptClass("Engine.Pawn");
    engineClasses().scriptedPawn = scriptClass("Halvan.ScriptedPawn");
    registerGameNatives();
    registerNative(noteNative, note);
    running = this;
    // A frame needs a function as its node; this class exists to supply one.
    ClassBuilder holder("NativeCaller", scriptClass("Engine.Actor"), package("Test"));
    holder.function("Scratch").build();
    scratch_ = holder.build()->findFunction(Name("Scratch"));
}

void GameNativeFixture::TearDown() {
    running = nullptr;
    engineClasses() = EngineClasses();
}

UObject* GameNativeFixture::make(std::string_view className) {
    return makeScriptObject(className, "Made" + std::to_string(made_++));
}

void GameNativeFixture::call(UObject* self, int32_t number, const Bytecode& parameters, void* result) {
    // A failed assertion leaves only this function, so callWord would then return its marker
    // value.
    ASSERT_NE(vmGlobals().natives[number], nullptr) << number;
    callFunction(self, vmGlobals().natives[number], parameters, result);
}

void GameNativeFixture::callFunction(UObject* self, NativeFunction native, const Bytecode& parameters,
                                     void* result) {
    scratch_->code = parameters.bytes();
    Frame frame;
    frame.object = self;
    frame.node = scratch_;
    // Points into the scratch function's code, which must not be replaced while the native runs.
    frame.code = scratch_->code.data();
    native(self, frame, result);
    EXPECT_EQ(frame.peekToken(), -1) << "a native left parameters";
}

uint32_t GameNativeFixture::callWord(UObject* self, int32_t number, const Bytecode& parameters) {
    uint32_t result = 0xDEADBEEF;
    call(self, number, parameters, &result);
    return result;
}

void GameNativeFixture::runOn(UObject* self, const Bytecode& code) {
    scratch_->code = code.bytes();
    Frame frame;
    frame.object = self;
    frame.node = scratch_;
    frame.code = scratch_->code.data();
    runStatement(frame);
}

} // namespace hv::test
