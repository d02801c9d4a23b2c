/*
 * Translates property kinds to class names and back through one table.
 */
#include "core/PropertyKind.h"

#include "core/AsciiCase.h"

#include <array>

namespace hv {

namespace {

// The order must follow the PropertyKind codes, since both directions use the position as the
// code: Struct is 9, so "StructProperty" stands at index 9. A new kind needs its name here and a
// higher propertyKindCount.
constexpr std::array<std::string_view, propertyKindCount> classNames = {
    "ByteProperty",  "IntProperty",  "BoolProperty",       "FloatProperty",   "ObjectProperty",
    "ClassProperty", "NameProperty", "StrProperty",        "StringProperty",  "StructProperty",
    "ArrayProperty", "MapProperty",  "FixedArrayProperty", "PointerProperty",
};

} // namespace

std::string_view propertyKindClassName(PropertyKind kind) {
    auto code = static_cast<size_t>(kind);
    return code < classNames.size() ? classNames[code] : std::string_view();
}

std::optional<PropertyKind> propertyKindFromClassName(std::string_view className) {
    for (size_t code = 0; code < classNames.size(); ++code) {
        if (equalsIgnoreCase(classNames[code], className))
            return static_cast<PropertyKind>(code);
    }
    return std::nullopt;
}

} // namespace hv
