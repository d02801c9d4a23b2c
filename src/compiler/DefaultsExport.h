#pragma once

// The defaultproperties text of a class: the values that differ from what it inherits, one assignment
// line each ("Name=Value", "Name(2)=Value"), read back by importDefaultProperties.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace hv {
class UClass;
class UProperty;
} // namespace hv

namespace hv::compiler {

// Written to the defaults text: a value of some size, not native or transient unless editable, not the
// built-in Class.
bool isExportableProperty(const UProperty& property);

// Whether one element equals the base element; without a base, whether it equals zero (None, False, the
// empty text). Texts compare byte for byte: a default differing only in letter case is a change.
bool identicalDefault(const UProperty& property, const uint8_t* value, const uint8_t* base);

// The value text of one element. Struct members equal to the base's are left out.
std::string formatPropertyValue(const UProperty& property, const uint8_t* value, const uint8_t* base,
                                bool quoteStrings);

// A text in double quotes with backslash, double quote and bytes below 0x20 escaped as the reader takes
// them (\\, \22, \0D); quoteIfNeeded does so only when the text holds one of those, a blank or a comma.
std::string quoteDefaultsText(std::string_view text);
std::string quoteIfNeeded(std::string_view text);

// A copy of a class's default values, with the root class's own native values reset to their initial
// ones. Its values are destroyed with it.
class DefaultValues {
public:
    explicit DefaultValues(const UClass& cls);
    ~DefaultValues();
    DefaultValues(const DefaultValues&) = delete;
    DefaultValues& operator=(const DefaultValues&) = delete;

    const uint8_t* data() const { return block_.get(); }
    int64_t size() const { return size_; }

private:
    const UClass& class_;
    int64_t size_;
    std::unique_ptr<uint8_t[]> block_;
};

// The assignment lines (each ending with CR LF) of the values that differ: the class's own properties
// first, then inherited ones, nearest ancestor first. Levels at or above `parent` compare with
// `parentValues` (a block of the parent's size), the others with zero; every element is written when
// both blocks are the same.
std::string exportDefaultProperties(const UClass& cls, const uint8_t* values, const UClass* parent,
                                    const uint8_t* parentValues, int32_t indent);

// The class's script text with its defaultproperties block appended.
std::string classSourceWithDefaults(const UClass& cls);

} // namespace hv::compiler
