#pragma once

#include <array>
#include <string_view>

namespace hv {

// The classes the object model needs before any package can be read. Keys are
// lower-case ASCII; the class-name tables are matched against a lower-cased copy
// of a name's text, the parents table ignoring letter case.

// Classes whose outer is the package object "Engine".
extern const std::array<std::string_view, 25> intrinsicEngineClassNames;

// Classes whose outer is the package object "Editor".
extern const std::array<std::string_view, 1> intrinsicEditorClassNames;

struct IntrinsicClassParent {
    std::string_view className; // lower case
    std::string_view parent;    // as written
};

// Parent of each intrinsic class that has one of its own; the others derive from Core.Object.
extern const std::array<IntrinsicClassParent, 43> intrinsicClassParents;

bool isIntrinsicEngineClassName(std::string_view lowerName);
bool isIntrinsicEditorClassName(std::string_view lowerName);
// The parent's name as written, or empty when the name, in any letter case, is no key of the parents table.
std::string_view intrinsicClassParent(std::string_view name);

// True when the name, lower-cased, is an engine or editor class name or a key of the parents table.
bool isIntrinsicClassName(std::string_view name);

} // namespace hv
