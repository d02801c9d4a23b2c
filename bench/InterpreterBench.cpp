// The interpreter's dispatch: a counting loop of jumps, native calls and assignments to locals.

#include "BenchClasses.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/natives/NativeRegistry.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

using namespace hv;
using namespace hv::bench;

// Evaluates the next expression of the running bytecode into a zeroed four-byte integer.
// Successive calls read successive arguments, so a native must call it once per parameter, in
// their order.
int32_t readInt(Frame& frame) {
    int32_t value = 0;
    stepFrame(frame, frame.object, &value, ResultType::bytes(4));
    return value;
}

// Reads both operands, then ends the parameters, in the order the bytecode lays them out: two
// expressions followed by EndOfParameters. A null result pointer means that nothing is written.
void lessNative(UObject*, Frame& frame, void* result) {
    const int32_t a = readInt(frame);
    const int32_t b = readInt(frame);
    frame.endParameters();
    if (result)
        *static_cast<int32_t*>(result) = a < b;
}

void addNative(UObject*, Frame& frame, void* result) {
    const int32_t a = readInt(frame);
    const int32_t b = readInt(frame);
    frame.endParameters();
    if (result)
        *static_cast<int32_t*>(result) = a + b;
}

// A native function of the class with two int parameters and an int result.
void declareNative(UClass* cls, UField*& lastField, std::string_view name, uint16_t index) {
    auto* function = registered(new UFunction, name, cls);
    function->functionFlags = FunctionFlags::Native;
    function->nativeIndex = index;
    UField* last = nullptr;
    addProperty(function, last, PropertyKind::Int, "A", PropertyFlags::Parameter);
    addProperty(function, last, PropertyKind::Int, "B", PropertyFlags::Parameter);
    addProperty(function, last, PropertyKind::Int, "ReturnValue",
                PropertyFlags::Parameter | PropertyFlags::ReturnValue);
    (lastField ? lastField->next : cls->children) = function;
    // The caller's pointer moves on to the new function, so the next declaration is linked behind
    // it. Only the first one, made while the pointer is still null, becomes the head of the
    // class's children.
    lastField = function;
}

// Overwrites two bytes already in the code, low byte first: 0x1234 is stored as 0x34, 0x12. The
// code must reach at least to at + 1.
void put16(std::vector<uint8_t>& code, size_t at, uint16_t value) {
    code[at] = static_cast<uint8_t>(value);
    code[at + 1] = static_cast<uint8_t>(value >> 8);
}

void countingLoop(benchmark::State& state) {
    // The same numbers appear in three places that must agree: here, in the function declarations,
    // and as the call bytes in the bytecode below.
    registerNative(150, lessNative);
    registerNative(151, addNative);
    auto* package = registered(new UObject, "Bench", nullptr);
    auto* cls = registered(new UClass, "Counter", package);
    UField* lastField = nullptr;
    declareNative(cls, lastField, "Less", 150);
    declareNative(cls, lastField, "Add", 151);
    auto* run = registered(new UFunction, "Run", cls);
    UField* lastLocal = nullptr;
    UProperty* count = addProperty(run, lastLocal, PropertyKind::Int, "Count", 0);
    UProperty* limit = addProperty(run, lastLocal, PropertyKind::Int, "Limit", 0);
    lastField->next = run;
    // Binding comes after Less, Add and Run have all been linked into the class's children.
    cls->bind();
    auto* counter = registered(new UObject, "Counter0", package);
    counter->objectClass = cls;

    // top: if (!Less(Count, Limit)) goto end; Count = Add(Count, 1); goto top; end:
    std::vector<uint8_t>& code = run->code;
    code.push_back(token::JumpIfNot);
    // Remembers where the forward jump's target goes, since the end of the loop is not known yet.
    const size_t exit = code.size();
    // Two placeholder bytes for the target, then the call of Less by its native number. Its
    // arguments and EndOfParameters follow.
    code.insert(code.end(), {0, 0, 150});
    pushOperand(code, token::LocalVariable, count);
    pushOperand(code, token::LocalVariable, limit);
    code.push_back(token::EndOfParameters);
    code.push_back(token::Let);
    pushOperand(code, token::LocalVariable, count);
    code.push_back(151);
    pushOperand(code, token::LocalVariable, count);
    // The backward jump's zeros are its real target, not placeholders: the loop's test starts at
    // offset 0. The constant one is Add's second argument.
    code.insert(code.end(), {token::IntOne, token::EndOfParameters, token::Jump, 0, 0});
    // Needs the finished length, so it must follow the last byte added: the exit target is the
    // offset just past the backward jump.
    put16(code, exit, static_cast<uint16_t>(code.size()));

    std::vector<uint8_t> locals(static_cast<size_t>(run->size + 16));
    const int32_t iterations = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        // A finished run leaves Count equal to Limit. Without this reset, later rounds would fail
        // the first test and measure an empty loop.
        std::memset(locals.data() + count->offset, 0, 4);
        std::memcpy(locals.data() + limit->offset, &iterations, 4);
        // A new frame each round starts again at the first byte of the code.
        Frame frame;
        frame.object = counter;
        frame.node = run;
        frame.code = run->code.data();
        frame.locals = locals.data();
        runToEnd(frame);
        benchmark::DoNotOptimize(locals.data());
    }
    // Each pass counts as three items, for its three statements: the conditional jump, the
    // assignment and the jump back. With 1000 passes a run counts 3000; the last, failing test is
    // left out.
    state.SetItemsProcessed(state.iterations() * iterations * 3);
}

BENCHMARK(countingLoop)->Arg(1000);

} // namespace
