/*
 * Runs the bytecode's value conversions from a table with one row per token. conversionOf turns a
 * token into its row, or null outside the token range; conversionTypes reports the row's types,
 * and convertValue calls its rule on untyped pointers. Plain values pass through load and store,
 * which copy bytes, while strings are reached in place through textOf and textAt. The public text
 * functions serve both the table and native callers, and those that parse or print numbers hold a
 * ScopedCLocale during the C library call.
 */
#include "vm/interpreter/ValueConversions.h"

#include "core/AsciiCase.h"
#include "core/CLocale.h"
#include "core/Name.h"
#include "core/UObject.h"
#include "core/VectorMath.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>

namespace hv::vm {

namespace {

// Text of a float and of a vector or rotator is made in fixed buffers of these
// sizes (terminating zero included); longer texts are cut.
constexpr size_t floatTextSize = 64;
// Also the real size of the buffer in formatted, so it must stay the larger of the two.
constexpr size_t vectorTextSize = 128;

// Copying bytes puts no alignment demand on p and breaks no aliasing rule, but T must be trivially
// copyable, so a std::string must not go through here.
template <typename T> T load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Writes exactly sizeof(T) bytes. Rules whose expression has another type than the target name T
// explicitly: Byte to Int uses store<int32_t>, as a deduced uint8_t would fill one byte of the
// four.
template <typename T> void store(void* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

// Trailing text is ignored, so "12abc" gives 12. Callers narrow the long themselves: for a Byte
// target "300" becomes 300 - 256 = 44.
long leadingInteger(const std::string& s) {
    ScopedCLocale c;
    return std::strtol(s.c_str(), nullptr, 10);
}

// bufferSize must not exceed vectorTextSize, the size of the array. snprintf ends the text with a
// zero even when it cuts it, so the returned string is well formed.
std::string formatted(size_t bufferSize, const char* format, auto... args) {
    ScopedCLocale c;
    std::array<char, vectorTextSize> buffer{};
    std::snprintf(buffer.data(), bufferSize, format, args...);
    return buffer.data();
}

const std::string& textOf(const void* p) {
    return *static_cast<const std::string*>(p);
}
std::string& textAt(void* p) {
    return *static_cast<std::string*>(p);
}

// A script Bool fills four bytes; storing a C++ bool would write just its own size and leave old
// bytes behind it.
uint32_t boolValue(bool b) {
    return b ? 1u : 0u;
}

using Rule = void (*)(const void* from, void* to);

// The rules are lambdas without captures, which convert to plain function pointers and let the
// table be constexpr.
struct Conversion {
    ValueType from;
    ValueType to;
    Rule rule;
};

using V = ValueType;

// Indexed by token - firstConversionToken.
constexpr Conversion conversions[] = {
    // 0x39
    {V::Rotator, V::Vector, [](const void* f, void* t) { store(t, rotatorToVector(load<Rotator>(f))); }},
    {V::Byte, V::Int, [](const void* f, void* t) { store<int32_t>(t, load<uint8_t>(f)); }},
    {V::Byte, V::Bool, [](const void* f, void* t) { store(t, boolValue(load<uint8_t>(f) != 0)); }},
    {V::Byte, V::Float, [](const void* f, void* t) { store<float>(t, load<uint8_t>(f)); }},
    {V::Int, V::Byte, [](const void* f, void* t) { store(t, static_cast<uint8_t>(load<int32_t>(f))); }},
    {V::Int, V::Bool, [](const void* f, void* t) { store(t, boolValue(load<int32_t>(f) != 0)); }},
    {V::Int, V::Float, [](const void* f, void* t) { store(t, static_cast<float>(load<int32_t>(f))); }},
    // 0x40
    {V::Bool, V::Byte, [](const void* f, void* t) { store<uint8_t>(t, load<uint32_t>(f) != 0 ? 1 : 0); }},
    {V::Bool, V::Int, [](const void* f, void* t) { store<int32_t>(t, load<uint32_t>(f) != 0 ? 1 : 0); }},
    {V::Bool, V::Float, [](const void* f, void* t) { store(t, load<uint32_t>(f) != 0 ? 1.0f : 0.0f); }},
    {V::Float, V::Byte,
     [](const void* f, void* t) { store(t, static_cast<uint8_t>(floatToInt(load<float>(f)))); }},
    {V::Float, V::Int, [](const void* f, void* t) { store(t, floatToInt(load<float>(f))); }},
    {V::Float, V::Bool, [](const void* f, void* t) { store(t, boolValue(load<float>(f) != 0.0f)); }},
    {V::Object, V::Bool,
     [](const void* f, void* t) { store(t, boolValue(load<const void*>(f) != nullptr)); }},
    {V::Class, V::Bool, [](const void* f, void* t) { store(t, boolValue(load<const void*>(f) != nullptr)); }},
    // 0x48
    {V::Name, V::Bool, [](const void* f, void* t) { store(t, boolValue(load<uint32_t>(f) != 0)); }},
    {V::String, V::Byte,
     [](const void* f, void* t) { store(t, static_cast<uint8_t>(leadingInteger(textOf(f)))); }},
    {V::String, V::Int, [](const void* f, void* t) { store(t, stringToInt(textOf(f))); }},
    {V::String, V::Bool, [](const void* f, void* t) { store(t, boolValue(stringToBool(textOf(f)))); }},
    {V::String, V::Float, [](const void* f, void* t) { store(t, stringToFloat(textOf(f))); }},
    {V::String, V::Vector, [](const void* f, void* t) { store(t, stringToVector(textOf(f))); }},
    {V::String, V::Rotator, [](const void* f, void* t) { store(t, stringToRotator(textOf(f))); }},
    {V::Vector, V::Bool,
     [](const void* f, void* t) {
         // Compared by value, so a component of -0.0 counts as zero, and a NaN makes the result
         // true.
         Vector v = load<Vector>(f);
         store(t, boolValue(v.x != 0.0f || v.y != 0.0f || v.z != 0.0f));
     }},
    // 0x50
    {V::Vector, V::Rotator, [](const void* f, void* t) { store(t, vectorToRotator(load<Vector>(f))); }},
    {V::Rotator, V::Bool,
     [](const void* f, void* t) {
         Rotator r = load<Rotator>(f);
         store(t, boolValue(r.pitch != 0 || r.yaw != 0 || r.roll != 0));
     }},
    {V::Byte, V::String, [](const void* f, void* t) { textAt(t) = std::to_string(load<uint8_t>(f)); }},
    {V::Int, V::String, [](const void* f, void* t) { textAt(t) = std::to_string(load<int32_t>(f)); }},
    {V::Bool, V::String,
     [](const void* f, void* t) { textAt(t) = load<uint32_t>(f) != 0 ? "True" : "False"; }},
    {V::Float, V::String, [](const void* f, void* t) { textAt(t) = floatToString(load<float>(f)); }},
    {V::Object, V::String,
     [](const void* f, void* t) { textAt(t) = objectToString(load<const UObject*>(f)); }},
    {V::Name, V::String,
     [](const void* f, void* t) { textAt(t) = Name::fromIndex(load<uint32_t>(f)).str(); }},
    // 0x58
    {V::Vector, V::String, [](const void* f, void* t) { textAt(t) = vectorToString(load<Vector>(f)); }},
    {V::Rotator, V::String, [](const void* f, void* t) { textAt(t) = rotatorToString(load<Rotator>(f)); }},
    {V::String, V::Name, [](const void* f, void* t) { store(t, Name(textOf(f)).index()); }},
};

// 0x5A - 0x39 + 1 = 34 rows. This checks the number of rows, not their order: a row in the wrong
// place would still compile and give its token another conversion.
static_assert(std::size(conversions) == lastConversionToken - firstConversionToken + 1);

const Conversion* conversionOf(uint8_t token) {
    // Both ends need the test before the subtraction is used as an index. Token 0x48, for example,
    // gives row 15, Name to Bool.
    if (token < firstConversionToken || token > lastConversionToken)
        return nullptr;
    return &conversions[token - firstConversionToken];
}

} // namespace

std::optional<ConversionTypes> conversionTypes(uint8_t token) {
    const Conversion* c = conversionOf(token);
    if (!c)
        return std::nullopt;
    return ConversionTypes{c->from, c->to};
}

bool convertValue(uint8_t token, const void* from, void* to) {
    const Conversion* c = conversionOf(token);
    if (!c)
        return false;
    // Nothing here checks what the pointers refer to; the caller must match them to the types
    // conversionTypes gives for this token.
    c->rule(from, to);
    return true;
}

int32_t stringToInt(const std::string& s) {
    return static_cast<int32_t>(leadingInteger(s));
}

// The word must be the whole string, in either case; anything else counts by its leading integer.
// "2" is true, while "0.5" and "yes" are false because both read as 0.
bool stringToBool(const std::string& s) {
    return equalsIgnoreCase(s, "true") || stringToInt(s) != 0;
}

// strtod takes the decimal point from the locale, hence the scope object before the call. Text
// that starts with no number gives 0.
float stringToFloat(const std::string& s) {
    ScopedCLocale c;
    return static_cast<float>(std::strtod(s.c_str(), nullptr));
}

// sscanf stops at the first mismatch, and components not reached keep what default construction
// gave them: "1,2" sets x and y alone. Blanks may follow a comma but not precede it.
Vector stringToVector(const std::string& s) {
    ScopedCLocale c;
    Vector v;
    std::sscanf(s.c_str(), "%f,%f,%f", &v.x, &v.y, &v.z);
    return v;
}

// Components are whole numbers. "1.5,2,3" sets pitch to 1 and stops, since the point is not the
// expected comma.
Rotator stringToRotator(const std::string& s) {
    ScopedCLocale c;
    Rotator r;
    std::sscanf(s.c_str(), "%d,%d,%d", &r.pitch, &r.yaw, &r.roll);
    return r;
}

// Six decimals, without an exponent: 0.5 becomes "0.500000" and 0.0000001 becomes "0.000000". The
// largest float takes 46 characters, so finite values fit the buffer.
std::string floatToString(float f) {
    return formatted(floatTextSize, "%f", static_cast<double>(f));
}

// Same component order and commas as stringToVector reads. Three very large components can pass
// 127 characters, and the end is then cut.
std::string vectorToString(const Vector& v) {
    return formatted(vectorTextSize, "%f,%f,%f", static_cast<double>(v.x), static_cast<double>(v.y),
                     static_cast<double>(v.z));
}

std::string rotatorToString(const Rotator& r) {
    return formatted(vectorTextSize, "%d,%d,%d", r.pitch, r.yaw, r.roll);
}

// A null reference is valid input and has its own text.
std::string objectToString(const UObject* object) {
    return object ? object->pathName() : std::string("None");
}

} // namespace hv::vm
