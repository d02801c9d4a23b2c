#pragma once

// Reading a defaultproperties block into a class's default object: the text exportDefaultProperties
// writes, and a few looser forms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hv {
class UClass;
class UProperty;
} // namespace hv

namespace hv::compiler {

class ClassRegistry;
class PackageCompiler;

// Stores every assignment of the block into the class's default object. Lines that cannot be taken are
// logged with the class's path; they never count as errors.
void importDefaultProperties(PackageCompiler& compiler, UClass* cls, std::string_view text);

// Reads the value at `position` of the text into one element (of the property's element size); the
// position after it, or none when it cannot be read (a struct or fixed array may be partly stored then).
std::optional<size_t> parseDefaultValue(ClassRegistry& registry, const UProperty& property, std::string_view text,
                                        size_t position, uint8_t* element);

// A quoted text (\\ is a backslash, \ and two hex digits a byte) or a bare word of letters, digits, '-',
// '_' and, when allowed, '.'. The position after it, or none.
std::optional<size_t> readDefaultsToken(std::string_view text, size_t position, std::string& out, bool allowDot);

} // namespace hv::compiler
