#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace hv {

class UObject;
class UProperty;

// A fixed array of structs in a class's property block, with the byte offset of each field of its struct
// inside one element, so that per-item code reaches a field by a hash lookup. Built once per class and
// property name (structArrayBinding) and kept until the object system is reset.
struct StructArrayBinding {
    // The array property; null when the class has no struct property of that name.
    const UProperty* property = nullptr;
    // Field name to (offset inside an element, size).
    struct Field {
        int64_t offset = 0;
        int64_t size = 0;
    };
    std::unordered_map<std::string, Field> fields;

    // The number of elements; 0 without a property.
    int32_t count() const;
    // The field of element `index` in the object's block; null when the element or the field lies
    // outside the block, the index outside the array or the struct lacks the field.
    uint8_t* fieldAddress(UObject& object, int32_t index, std::string_view field) const;
    // The first of the names the struct has no field of; empty when it has them all, or when there is no
    // property (and so nothing to read).
    std::string_view missingField(std::initializer_list<std::string_view> names) const;
    // Set once a missing field has been warned about: a class's broken struct is told once, not every
    // tick.
    mutable bool missingReported = false;

    // The field's value (zero when fieldAddress gives null, or when the field is smaller than T).
    template <class T> T read(UObject& object, int32_t index, std::string_view field) const {
        T value{};
        if (const uint8_t* at = typedAddress(object, index, field, sizeof(T)))
            std::memcpy(&value, at, sizeof(T));
        return value;
    }
    // Writes the field; nothing when read would give zero for want of room.
    template <class T> void write(UObject& object, int32_t index, std::string_view field, const T& value) const {
        if (uint8_t* at = typedAddress(object, index, field, sizeof(T)))
            std::memcpy(at, &value, sizeof(T));
    }

private:
    uint8_t* typedAddress(UObject& object, int32_t index, std::string_view field, size_t bytes) const;
};

// The binding of the named struct array in the object's class, built on first request.
const StructArrayBinding& structArrayBinding(const UObject& object, std::string_view propertyName);

} // namespace hv
