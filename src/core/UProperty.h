#pragma once

#include "core/PropertyKind.h"
#include "core/UField.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace hv {

class IniFile;
class UEnum;
class UStruct;

// Property flags, as the compiler sets them and the runtime and the editor test them.
namespace PropertyFlags {
inline constexpr uint32_t Editable = 0x1; // shown and changed in the property panels
inline constexpr uint32_t Const = 0x2;    // script code cannot assign it
inline constexpr uint32_t Input = 0x4;    // fed by the input bindings
inline constexpr uint32_t Export = 0x8;
inline constexpr uint32_t Optional = 0x10;      // a parameter a call may leave out
inline constexpr uint32_t Replicated = 0x20;    // a replication offset is stored
inline constexpr uint32_t Parameter = 0x80;     // function parameter
inline constexpr uint32_t OutParameter = 0x100; // copied back to the caller
inline constexpr uint32_t Skip = 0x200;         // a parameter whose argument's code may be skipped
inline constexpr uint32_t ReturnValue = 0x400;  // function return value
inline constexpr uint32_t Coerce = 0x800;       // a parameter that takes any existing conversion
inline constexpr uint32_t Native = 0x1000;
inline constexpr uint32_t Transient = 0x2000;
inline constexpr uint32_t NotStored = Native | Transient; // either bit: left out of the stored forms
inline constexpr uint32_t Config = 0x4000;
inline constexpr uint32_t Localized = 0x8000;
inline constexpr uint32_t Travel = 0x10000;
inline constexpr uint32_t EditConst = 0x20000;
inline constexpr uint32_t GlobalConfig = 0x40000; // with Config: kept in the declaring class's section
inline constexpr uint32_t NeedsConstruction = 0x400000;
} // namespace PropertyFlags

// A named, typed slot at a fixed byte offset inside the values of its owner (an object's property block,
// a struct value or a function's locals). Value operations take the address of one element.
class UProperty : public UField {
public:
    explicit UProperty(PropertyKind kind);

    PropertyKind kind;
    int32_t arrayDim = 1; // number of elements
    uint32_t propertyFlags = 0;
    Name category;
    uint16_t replicationOffset = 0;
    int64_t offset = 0;              // byte offset of element 0; set by UStruct::link
    UEnum* enumType = nullptr;       // Byte: the enumeration of its values, or null
    UClass* propertyClass = nullptr; // Object: the class referenced objects have; Class: the class of classes
    UClass* metaClass = nullptr;     // Class: the class referenced classes derive from
    UStruct* structType = nullptr;   // Struct: the struct of the value
    UProperty* inner = nullptr;      // Array, FixedArray: the element property; Map: the key property
    UProperty* valueProperty = nullptr; // Map: the value property
    int32_t count = 0;                  // FixedArray: number of inner elements

    // Size and alignment of one element: 1/1 for Byte; 4/4 for Int, Bool, Float, Name and Pointer; 8/8 for
    // Object, Class and Map; 32/8 for Str and String; 24/8 for Array; the struct's size and alignment for
    // Struct; count inner elements for FixedArray; 0/1 for codes above 13, for a Struct without struct type
    // and for a FixedArray without a usable inner property.
    int64_t elementSize() const;
    int64_t alignment() const;
    // (element size times arrayDim, element size).
    std::pair<int64_t, int64_t> totalSize() const;
    // True when a value owns memory: strings, arrays, structs with destructible members, fixed arrays of
    // such elements.
    bool needsDestruction() const;
    // A FixedArray's element property when its chain of inner properties is usable (every level has an
    // inner and the chain ends within maxChainSteps levels); null otherwise and for other kinds.
    const UProperty* fixedArrayInner() const;

    // Reads the property's value from a section of a settings file into a property block: the key is the
    // property's name, or "Name[i]" for each element i when arrayDim is above 1. A missing key leaves its
    // element as it was. (Object configuration.)
    void loadConfigValue(uint8_t* block, const IniFile& file, std::string_view section) const;

    // One element.
    void initValue(void* element) const;
    void destroyValue(void* element) const;
    void resetValue(void* element) const;
    void copyValue(void* destination, const void* source) const;
    bool identicalValue(const void* a, const void* b) const;

    // All arrayDim elements, one element size apart.
    void initValues(void* value) const;
    void destroyValues(void* value) const;
    void copyValues(void* destination, const void* source) const;

    // The text form of one element, as T3D text, default properties, ini values and the console use it.
    std::string exportText(const void* element) const;
    // Reads the text (taken exactly as given, not trimmed) into one element. False for the kinds without
    // a text form and for references that are not found; numbers that do not read become 0.
    bool importText(void* element, std::string_view text) const;

private:
    friend class UStruct;
    // The struct whose layout placed this property: a property reached from a second struct's children
    // (only malformed package data does that) is not laid out again.
    const UStruct* layoutOwner_ = nullptr;
};

} // namespace hv
