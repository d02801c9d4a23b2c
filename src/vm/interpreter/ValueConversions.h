#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hv {
class UObject;
}

namespace hv::vm {

// The conversion tokens of the bytecode: 0x39 to 0x5A, one per source/target pair.
constexpr uint8_t firstConversionToken = 0x39;
constexpr uint8_t lastConversionToken = 0x5A;

// The in-memory form of a converted value, as a property of that type holds it:
// Byte uint8_t, Int int32_t, Bool uint32_t (0 or 1), Float float, Name a 32-bit
// name index, Object and Class a pointer, String std::string, Vector hv::Vector,
// Rotator hv::Rotator.
enum class ValueType : uint8_t { Byte, Int, Bool, Float, Object, Class, Name, String, Vector, Rotator };

struct ConversionTypes {
    ValueType from;
    ValueType to;
};

// The source and target types of a conversion token; nothing for other tokens.
std::optional<ConversionTypes> conversionTypes(uint8_t token);

// Converts the value at `from` by the rule of `token` and stores the result at
// `to`, which holds a constructed value of the target type (a string is
// assigned, not constructed). False, and nothing written, when the token is not
// a conversion token.
bool convertValue(uint8_t token, const void* from, void* to);

// The rules that are more than a cast, for native code that converts the same way.
// The leading decimal integer as strtol reads it (0 when there is none), low 32 bits.
int32_t stringToInt(const std::string& s);
bool stringToBool(const std::string& s);
float stringToFloat(const std::string& s);
Vector stringToVector(const std::string& s);
Rotator stringToRotator(const std::string& s);
std::string floatToString(float f);
std::string vectorToString(const Vector& v);
std::string rotatorToString(const Rotator& r);
std::string objectToString(const UObject* object);

} // namespace hv::vm
