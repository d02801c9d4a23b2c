// The operator natives run for every arithmetic expression of script code: in-place int and vector
// operators and a float expression, evaluated through the interpreter.

#include "BenchClasses.h"

#include "core/Frame.h"
#include "core/TokenCodes.h"
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/system/SystemNatives.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace hv;
using namespace hv::bench;

// A small script class with one object and one function, shared by the benchmarks: each assembles
// the bytes of an expression with the helpers and hands them to evaluate().
struct Bench {
    UClass* cls = nullptr;
    UFunction* run = nullptr;
    UObject* thing = nullptr;
    UProperty* count = nullptr;
    UProperty* ratio = nullptr;
    UProperty* position = nullptr;

    Bench() {
        registerSystemNatives();
        UObject* package = registered(new UObject, "Bench", nullptr);
        cls = registered(new UClass, "Thing", package);
        auto* vector = registered(new UStruct, "Vector", cls);
        UField* lastMember = nullptr;
        for (const char* axis : {"X", "Y", "Z"})
            addProperty(vector, lastMember, PropertyKind::Float, axis, 0);
        UField* last = nullptr;
        count = addProperty(cls, last, PropertyKind::Int, "Count", 0);
        ratio = addProperty(cls, last, PropertyKind::Float, "Ratio", 0);
        position = addProperty(cls, last, PropertyKind::Struct, "Position", 0);
        position->structType = vector;
        run = registered(new UFunction, "Run", cls);
        // The class's fields form a list through next, and last is its tail; the functions are
        // appended behind the properties.
        last->next = run;
        last = run;
        // The float operators used inside expressions, declared as the script packages declare them.
        for (uint16_t index : {171, 174}) {
            // 171 and 174 are the inner operators of floatExpression.
            auto* native = registered(new UFunction, "Native" + std::to_string(index), cls);
            native->functionFlags = FunctionFlags::Native;
            native->nativeIndex = index;
            UField* lastParameter = nullptr;
            addProperty(native, lastParameter, PropertyKind::Float, "ReturnValue",
                        PropertyFlags::Parameter | PropertyFlags::ReturnValue);
            last->next = native;
            last = native;
        }
        // Binding comes after the whole field list is chained and before cls->size is used for the
        // object's property block.
        cls->bind();
        thing = registered(new UObject, "Thing0", package);
        thing->objectClass = cls;
        thing->allocatePropertyBlock(cls->size);
        cls->initStruct(thing->propertyBlock);
    }

    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    void u32(std::vector<uint8_t>& code, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            code.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // Writes the float's bit pattern, not its converted value: 1.0f is 0x3F800000 and goes out as
    // 00 00 80 3F.
    void f32(std::vector<uint8_t>& code, float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        u32(code, bits);
    }
    void variable(std::vector<uint8_t>& code, const UProperty* property) {
        pushOperand(code, token::InstanceVariable, property);
    }

    // The expression is copied into run, whose buffer stays put during the loop. The object is not
    // reset, so Count and Position go on from the value the last iteration left.
    void evaluate(benchmark::State& state, const std::vector<uint8_t>& expression) {
        run->code = expression;
        Frame frame;
        frame.object = thing;
        frame.node = run;
        for (auto _ : state) {
            // Each iteration has to start again at the expression's first byte.
            frame.code = run->code.data();
            stepFrame(frame, thing, nullptr);
        }
    }
};

// Made on first use and never deleted, so the natives and the named objects are registered once
// for all benchmarks.
Bench& nativesBench() {
    static Bench* b = new Bench;
    return *b;
}

// Count += 1
void intAddInPlace(benchmark::State& state) {
    Bench& b = nativesBench();
    // The operator comes first, then its operands from left to right.
    std::vector<uint8_t> code{161};
    b.variable(code, b.count);
    code.push_back(0x26);
    code.push_back(0x16);
    b.evaluate(state, code);
}
BENCHMARK(intAddInPlace);

// Position += vect(1, 2, 3)
void vectorAddInPlace(benchmark::State& state) {
    Bench& b = nativesBench();
    std::vector<uint8_t> code{223};
    b.variable(code, b.position);
    code.push_back(0x23);
    for (float f : {1.0f, 2.0f, 3.0f})
        b.f32(code, f);
    code.push_back(0x16);
    b.evaluate(state, code);
}
BENCHMARK(vectorAddInPlace);

// Ratio * 0.5 + 2.0 < 10.0
void floatExpression(benchmark::State& state) {
    Bench& b = nativesBench();
    // Prefix order, outermost first: the comparison, the addition, the multiplication. The
    // operands follow, and each 0x16 ends one operator, innermost first: after 0.5 the
    // multiplication, after 2.0 the addition, after 10.0 the comparison.
    std::vector<uint8_t> code{176, 174, 171};
    b.variable(code, b.ratio);
    code.push_back(0x1E);
    b.f32(code, 0.5f);
    code.push_back(0x16);
    code.push_back(0x1E);
    b.f32(code, 2.0f);
    code.push_back(0x16);
    code.push_back(0x1E);
    b.f32(code, 10.0f);
    code.push_back(0x16);
    b.evaluate(state, code);
}
BENCHMARK(floatExpression);

} // namespace
