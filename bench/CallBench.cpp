// Script calls: a script function called from bytecode, and an event called from native code.

#include "BenchClasses.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/calls/ScriptCall.h"
#include "vm/interpreter/FrameOperations.h"
#include "vm/interpreter/Interpreter.h"

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

namespace {

using namespace hv;
using namespace hv::bench;

// A class with Pick(int A, out int B) returns int { B = A; return A; } and Run, whose code calls
// Pick(1, Count) and stores the result in Count.
struct Caller {
    UClass* cls = nullptr;
    UFunction* pick = nullptr;
    UFunction* run = nullptr;
    UProperty* count = nullptr;
    UObject* object = nullptr;

    // Objects are registered before any bytecode is written, because operands are the objects'
    // global indexes. They are never deleted here.
    Caller() {
        auto* package = registered(new UObject, "Bench", nullptr);
        cls = registered(new UClass, "Caller", package);
        pick = registered(new UFunction, "Pick", cls);
        // Null makes the first property the function's first child; addProperty then moves it
        // along, which chains A, B and ReturnValue in that order.
        UField* last = nullptr;
        UProperty* a = addProperty(pick, last, PropertyKind::Int, "A", PropertyFlags::Parameter);
        UProperty* b = addProperty(pick, last, PropertyKind::Int, "B",
                                   PropertyFlags::Parameter | PropertyFlags::OutParameter);
        addProperty(pick, last, PropertyKind::Int, "ReturnValue",
                    PropertyFlags::Parameter | PropertyFlags::ReturnValue);
        run = registered(new UFunction, "Run", cls);
        // Run needs a cursor of its own: going on with the one above would chain Count behind
        // Pick's ReturnValue.
        UField* lastLocal = nullptr;
        count = addProperty(run, lastLocal, PropertyKind::Int, "Count", 0);
        // Registering sets a function's outer but doesn't link it into the class, so the child
        // list is joined by hand, before bind.
        cls->children = pick;
        pick->next = run;
        cls->bind();
        object = registered(new UObject, "Caller0", package);
        object->objectClass = cls;

        std::vector<uint8_t>& body = pick->code;
        // Let takes its target first and its value second, so B precedes A.
        body.push_back(token::Let);
        pushOperand(body, token::LocalVariable, b);
        pushOperand(body, token::LocalVariable, a);
        body.push_back(token::Return);
        pushOperand(body, token::LocalVariable, a);

        std::vector<uint8_t>& code = run->code;
        code.push_back(token::Let);
        pushOperand(code, token::LocalVariable, count);
        pushOperand(code, token::FinalFunction, pick);
        // IntOne carries its value in the token and has no operand. Count follows as the out
        // argument, so the call writes it through B and Let then stores the returned 1 in it as
        // well.
        code.push_back(token::IntOne);
        pushOperand(code, token::LocalVariable, count);
        code.push_back(token::EndOfParameters);
    }
};

Caller& theCaller() {
    // Built on first use and shared by both benchmarks, so the names are registered once.
    static Caller caller;
    return caller;
}

void scriptCallFromBytecode(benchmark::State& state) {
    Caller& caller = theCaller();
    // Allocated once outside the timing, with 16 bytes to spare beyond Run's size. Reuse is
    // harmless, as Run sets Count without depending on its old value.
    std::vector<uint8_t> locals(static_cast<size_t>(caller.run->size + 16));
    for (auto _ : state) {
        // Running moves the frame through the code, so a new one starts at the first byte again.
        Frame frame;
        frame.object = caller.object;
        frame.node = caller.run;
        frame.code = caller.run->code.data();
        frame.locals = locals.data();
        runToEnd(frame);
        benchmark::DoNotOptimize(locals.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void eventFromNativeCode(benchmark::State& state) {
    Caller& caller = theCaller();
    for (auto _ : state) {
        vm::ScriptCall call;
        // The event is given by name, and making that Name is part of the measured time, unlike
        // the bytecode call, which holds Pick's index.
        call.prepareEvent(caller.object, Name("Pick"));
        call.pushInt(1);
        call.invoke();
        // Pick returns its A, so the value read here is the 1 pushed above.
        benchmark::DoNotOptimize(call.returnValue());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(scriptCallFromBytecode);
BENCHMARK(eventFromNativeCode);

} // namespace
