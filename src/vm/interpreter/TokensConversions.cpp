// The conversion tokens 0x39 to 0x5A: the operand is evaluated into a zeroed value of the source type and
// converted into the result by the conversion rules.

#include "core/BytecodeError.h"
#include "core/Frame.h"
#include "vm/interpreter/Interpreter.h"
#include "vm/interpreter/Tokens.h"
#include "vm/interpreter/ValueConversions.h"

#include <string>

namespace hv::tokens {

namespace {

ResultType typeOf(vm::ValueType type) {
    switch (type) {
    case vm::ValueType::Byte:
        return ResultType::bytes(1);
    case vm::ValueType::Int:
    case vm::ValueType::Bool:
    case vm::ValueType::Float:
        return ResultType::bytes(4);
    case vm::ValueType::Object:
    case vm::ValueType::Class:
        return ResultType::reference();
    case vm::ValueType::Name:
        return ResultType::name();
    case vm::ValueType::String:
        return ResultType::string();
    case vm::ValueType::Vector:
    case vm::ValueType::Rotator:
        return ResultType::bytes(12);
    }
    return ResultType::bytes(0);
}

} // namespace

void conversion(Frame& frame, UObject*, void* result, const ResultType& type) {
    const uint8_t t = frame.code[-1];
    const auto types = vm::conversionTypes(t);
    if (!types)
        throwUnknownToken(frame, t);
    if (result)
        checkResult(frame, type, typeOf(types->to));
    if (types->from == vm::ValueType::String) {
        std::string text;
        stepFrame(frame, frame.object, &text, ResultType::string());
        if (result)
            vm::convertValue(t, &text, result);
        return;
    }
    // Large enough and aligned for every other source value; zero is each one's default.
    alignas(8) uint8_t value[16] = {};
    stepFrame(frame, frame.object, value, typeOf(types->from));
    if (result)
        vm::convertValue(t, value, result);
}

} // namespace hv::tokens
