#pragma once

#include <span>
#include <string_view>

namespace hv::test {

// The parent of each class of the script class set (bare names; "Object" is Core.Object).
struct ScriptClassParent {
    std::string_view className;
    std::string_view parent;
};
std::span<const ScriptClassParent> scriptClassParents();

// The kind of a property where it is neither a bool by its name nor an int. The text is the kind
// ("byte", "float", "name", "str", "class", "pointer", "array"), "object" with an optional class name,
// or "struct" with a struct name; "[n]" at the end gives the number of elements.
struct ScriptPropertyKind {
    std::string_view className;
    std::string_view property;
    std::string_view kind;
};
std::span<const ScriptPropertyKind> scriptPropertyKinds();

} // namespace hv::test
