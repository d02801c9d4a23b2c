#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// How the browsers and panels name and sort objects. None of them keeps state.

// The object's path inside its package: the groups between it and the package, then its own name,
// joined by ".".
std::string displayName(const UObject& object);
// Name texts in byte order; letter case matters.
bool lessByName(const UObject* a, const UObject* b);
// Display names in byte order after ASCII lower-casing.
bool lessByDisplayName(const UObject* a, const UObject* b);
// The groups between the object and its package joined by "."; empty for an object directly in its package.
std::string groupPath(const UObject& object);
// The distinct group paths of the objects in byte order (the empty path first when present).
std::vector<std::string> groupPaths(const std::vector<UObject*>& objects);
// "P8", "RGB32", "RGB64", "DXT1", "RGB24", else "Unknown".
const char* textureFormatName(uint8_t format);
// Appends the text unless the list already holds it byte for byte.
void addUnique(std::vector<std::string>& list, const std::string& text);
// ` KEY="value"` for a command line; empty for an empty value, so an empty field adds nothing.
std::string quotedArgument(const std::string& key, const std::string& value);

} // namespace hv::editor
