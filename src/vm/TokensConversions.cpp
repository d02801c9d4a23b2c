// The conversion tokens 0x39 to 0x5A: the operand is evaluated into a zeroed value of the source type and
// converted into the result by the conversion rules.

#include "core/Frame.h"
#include "vm/Interpreter.h"
#include "vm/TokenCodes.h"
#include "vm/Tokens.h"

#include <array>
#include <string>

namespace hv::vm {
bool convertValue(uint8_t token, const void* from, void* to);
}

namespace hv::tokens {

namespace {

enum class Operand : uint8_t { Byte, Int, Bool, Float, Reference, Name, String, Vector, Rotator };

struct Conversion {
    Operand from;
    Operand to;
};

constexpr std::array<Conversion, token::LastConversion - token::FirstConversion + 1> conversions = {{
    {Operand::Rotator, Operand::Vector},   // 0x39
    {Operand::Byte, Operand::Int},         // 0x3A
    {Operand::Byte, Operand::Bool},        // 0x3B
    {Operand::Byte, Operand::Float},       // 0x3C
    {Operand::Int, Operand::Byte},         // 0x3D
    {Operand::Int, Operand::Bool},         // 0x3E
    {Operand::Int, Operand::Float},        // 0x3F
    {Operand::Bool, Operand::Byte},        // 0x40
    {Operand::Bool, Operand::Int},         // 0x41
    {Operand::Bool, Operand::Float},       // 0x42
    {Operand::Float, Operand::Byte},       // 0x43
    {Operand::Float, Operand::Int},        // 0x44
    {Operand::Float, Operand::Bool},       // 0x45
    {Operand::Reference, Operand::Bool},   // 0x46
    {Operand::Reference, Operand::Bool},   // 0x47
    {Operand::Name, Operand::Bool},        // 0x48
    {Operand::String, Operand::Byte},      // 0x49
    {Operand::String, Operand::Int},       // 0x4A
    {Operand::String, Operand::Bool},      // 0x4B
    {Operand::String, Operand::Float},     // 0x4C
    {Operand::String, Operand::Vector},    // 0x4D
    {Operand::String, Operand::Rotator},   // 0x4E
    {Operand::Vector, Operand::Bool},      // 0x4F
    {Operand::Vector, Operand::Rotator},   // 0x50
    {Operand::Rotator, Operand::Bool},     // 0x51
    {Operand::Byte, Operand::String},      // 0x52
    {Operand::Int, Operand::String},       // 0x53
    {Operand::Bool, Operand::String},      // 0x54
    {Operand::Float, Operand::String},     // 0x55
    {Operand::Reference, Operand::String}, // 0x56
    {Operand::Name, Operand::String},      // 0x57
    {Operand::Vector, Operand::String},    // 0x58
    {Operand::Rotator, Operand::String},   // 0x59
    {Operand::String, Operand::Name},      // 0x5A
}};

ResultType typeOf(Operand operand) {
    switch (operand) {
    case Operand::Byte:
        return ResultType::bytes(1);
    case Operand::Int:
    case Operand::Bool:
    case Operand::Float:
        return ResultType::bytes(4);
    case Operand::Reference:
        return ResultType::reference();
    case Operand::Name:
        return ResultType::name();
    case Operand::String:
        return ResultType::string();
    default:
        return ResultType::bytes(12);
    }
}

} // namespace

void conversion(Frame& frame, UObject*, void* result, const ResultType& type) {
    const uint8_t t = frame.code[-1];
    const Conversion& rule = conversions[t - token::FirstConversion];
    if (result)
        checkResult(frame, type, typeOf(rule.to));
    if (rule.from == Operand::String) {
        std::string text;
        stepFrame(frame, frame.object, &text, ResultType::string());
        if (result)
            vm::convertValue(t, &text, result);
        return;
    }
    // Large enough and aligned for every other source value; zero is each one's default.
    alignas(8) uint8_t value[16] = {};
    stepFrame(frame, frame.object, value, typeOf(rule.from));
    if (result)
        vm::convertValue(t, value, result);
}

} // namespace hv::tokens
