#pragma once

#include "core/UField.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hv {

class UProperty;
class UTextBuffer;

// Layouts run in this process. What is worked out from a layout (offsets, sizes, the storage type of a
// value) stays current while the count is unchanged.
inline uint64_t structLayoutCount = 0;

// A structure: its declarations, its laid-out property list and its bytecode. The base of functions,
// states and classes; a class's layout is that of its objects' property blocks.
class UStruct : public UField {
public:
    // The lookup table behind findProperty, with the list it was built from.
    struct PropertyCache {
        std::unordered_map<Name, UProperty*> byName;
        size_t length = 0;
        const void* storage = nullptr;
    };

    UTextBuffer* scriptText = nullptr;
    UField* children = nullptr; // the first own declaration; the others follow through `next`
    Name declaredName;
    int32_t line = 0;
    int32_t textPos = 0;
    std::vector<uint8_t> code;                      // bytecode in memory form
    std::vector<UProperty*> properties;             // inherited first, then own
    std::vector<UProperty*> destructibleProperties; // the members of `properties` whose values own memory
    int64_t size = 0;                               // bytes of one value; 0 until laid out
    int64_t alignment = 1;                          // 1 until laid out
    uint8_t linked = 0;                             // 1 once link has run
    mutable PropertyCache propertyCache;

    // superField when it is a struct.
    UStruct* superStruct() const;
    // The property of that name among `properties`, inherited ones included; an own property hides an
    // inherited one of the same name. Never loads anything.
    UProperty* findProperty(Name propertyName) const;
    // The properties among the own children, then those of the super struct, and so on up; needs no layout.
    std::vector<UProperty*> collectProperties() const;
    // True when `other` is this struct or reached from it through struct super fields.
    bool isChildOf(const UStruct* other) const;
    // The own declarations in chain order. A chain that runs back into itself ends before the repeat.
    std::vector<UField*> childFields() const;
    // The same, loading each declaration before its next one is followed: a declaration read from a
    // package knows its next sibling only once it is loaded.
    std::vector<UField*> loadChildFields() const;

    // Lays the struct out: the super struct's properties and size (not for functions and states other
    // than classes), then the own properties, each at the size so far rounded up to its alignment (nested
    // struct types laid out first), the size rounded up to the alignment, the destructible list, and for a
    // function its parameters. Sets `linked` first; does nothing while the struct's layout is running.
    void link();
    // link() when `linked` is 0.
    void ensureLinked();

    // A whole value of this struct (a struct value, or a property block with the class as the struct).
    void initStruct(void* value) const;
    void destroyStruct(void* value) const;
    void copyStruct(void* destination, const void* source) const;
    bool identicalStruct(const void* a, const void* b) const;

private:
    void layOutInherited();
    void layOutOwn();
    void prepareNestedStruct(UProperty* property);

    bool linking_ = false; // set while link runs, so a value cannot contain the struct being laid out
};

} // namespace hv
