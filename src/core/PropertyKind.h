#pragma once

#include "core/Name.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

class UObject;

// The fourteen kinds of script property. The codes are those stored in `UProperty::kind`; a code above
// 13 can occur and is handled as a kind with no value.
enum class PropertyKind : uint8_t {
    Byte = 0,
    Int = 1,
    Bool = 2,
    Float = 3,
    Object = 4,
    Class = 5,
    Name = 6,
    Str = 7,
    String = 8,
    Struct = 9,
    Array = 10,
    Map = 11,
    FixedArray = 12,
    Pointer = 13,
};

inline constexpr int propertyKindCount = 14;

// The in-memory value of a StrProperty or StringProperty element.
using ScriptString = std::string;
// The in-memory value of an ArrayProperty element: the raw bytes of its elements.
using ScriptArray = std::vector<uint8_t>;

// Offsets bound for native code depend on these sizes.
static_assert(sizeof(ScriptString) == 32 && alignof(ScriptString) == 8, "a string value takes 32 bytes");
static_assert(sizeof(ScriptArray) == 24 && alignof(ScriptArray) == 8, "an array value takes 24 bytes");
static_assert(sizeof(UObject*) == 8 && alignof(UObject*) == 8, "an object reference takes 8 bytes");
static_assert(sizeof(Name) == 4 && alignof(Name) == 4, "a name value takes 4 bytes");
static_assert(sizeof(float) == 4 && sizeof(int32_t) == 4, "int and float values take 4 bytes");

// The class name of the property objects of a kind ("ByteProperty", ...); empty for codes above 13.
std::string_view propertyKindClassName(PropertyKind kind);

// The kind whose class name equals the text, ignoring ASCII case.
std::optional<PropertyKind> propertyKindFromClassName(std::string_view className);

} // namespace hv
