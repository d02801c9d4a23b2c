#pragma once

#include <span>
#include <string>
#include <string_view>

namespace hv {
class UProperty;
}

namespace hv::test {

// The parent of each class of the script class set (bare names; "Object" is Core.Object).
struct ScriptClassParent {
    std::string_view className;
    std::string_view parent;
};
std::span<const ScriptClassParent> scriptClassParents();

// The kind of a property where it is neither a bool by its name nor an int. The text is the kind
// ("byte", "float", "name", "str", "class", "array"), "object" with an optional class name,
// or "struct" with a struct name; "[n]" at the end gives the number of elements.
struct ScriptPropertyKind {
    std::string_view className;
    std::string_view property;
    std::string_view kind;
};
std::span<const ScriptPropertyKind> scriptPropertyKinds();

// The kind native code reads a bound property as, one per (class, property) slot: the entry of
// scriptPropertyKinds, else "bool" for a name of "b" and a capital or digit, "str" for a name starting
// "msg", else "int". The in-memory class set is built from it and the game-data sources are held to it.
std::string_view expectedPropertyKind(std::string_view className, std::string_view property);

// A declared property's kind in the same notation: "object" without a class name when it refers to
// Core.Object, "byte" whatever its enumeration, "array" whatever its element, "[n]" for n above 1.
std::string propertyKindText(const UProperty& property);

} // namespace hv::test
