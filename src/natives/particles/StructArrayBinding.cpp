/*
 * Turns a class's array-of-structs property into a table of field offsets, then uses that table to
 * find one field of one element in an object's property block. The table is built on the first
 * request for a class and property name and cached in the natives state, even when no such
 * property was found, so a failed search is not repeated. Reads and writes share one
 * bounds-checked address calculation, and an address that fails a check comes back as null.
 */
#include "natives/particles/StructArrayBinding.h"
#include "natives/NativesState.h"

#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"

#include <stdexcept>

namespace hv {

namespace {

// The reset frees the classes the cache is keyed by; a later class may reuse an address.
std::unordered_map<const UClass*, std::unordered_map<std::string, StructArrayBinding>>& bindingCache() {
    return nativesState().structArrays;
}

StructArrayBinding makeBinding(const UClass* cls, std::string_view propertyName) {
    StructArrayBinding binding;
    const UProperty* property = cls ? cls->findProperty(Name::find(propertyName)) : nullptr;
    if (property == nullptr || property->kind != PropertyKind::Struct || property->structType == nullptr)
        return binding;
    binding.property = property;
    // Inherited fields come first, so a field of the struct itself replaces one of the same name.
    for (const UProperty* field : property->structType->properties)
        binding.fields[field->name.str()] = {field->offset, field->elementSize() * field->arrayDim};
    return binding;
}

} // namespace

int32_t StructArrayBinding::count() const {
    return property ? property->arrayDim : 0;
}

std::string_view StructArrayBinding::missingField(std::initializer_list<std::string_view> names) const {
    if (property == nullptr)
        return {};
    for (std::string_view name : names)
        if (!fields.contains(std::string(name)))
            return name;
    return {};
}

uint8_t* StructArrayBinding::fieldAddress(UObject& object, int32_t index, std::string_view field) const {
    // Asking for 0 bytes lets the checks bound only the start of the field, so the caller has to
    // keep within the field's size itself.
    return typedAddress(object, index, field, 0);
}

uint8_t* StructArrayBinding::typedAddress(UObject& object, int32_t index, std::string_view field,
                                          size_t bytes) const {
    const auto named = fields.find(std::string(field));
    if (named == fields.end() || property == nullptr || index < 0 || index >= property->arrayDim ||
        object.propertyBlock == nullptr)
        return nullptr;
    const Field& f = named->second;
    const int64_t element = property->elementSize();
    // The value must fit the field's own size as well as the element: a 4-byte read of a 1-byte
    // field gives null instead of picking up the bytes of its neighbours.
    if (property->offset < 0 || f.offset < 0 || f.offset + static_cast<int64_t>(bytes) > element ||
        static_cast<int64_t>(bytes) > f.size)
        return nullptr;
    // With the array at offset 100, 40-byte elements and a field at 12, index 2 gives 100 + 2 * 40
    // + 12 = 192.
    const int64_t at = property->offset + index * element + f.offset;
    if (at + static_cast<int64_t>(bytes) > object.propertyBlockSize)
        return nullptr;
    return object.propertyBlock + at;
}

const StructArrayBinding& structArrayBinding(const UObject& object, std::string_view propertyName) {
    auto& bindings = bindingCache()[object.objectClass];
    auto found = bindings.find(std::string(propertyName));
    if (found == bindings.end())
        found = bindings.emplace(std::string(propertyName), makeBinding(object.objectClass, propertyName)).first;
    // Later insertions into an unordered_map leave references to its elements valid, so a caller
    // may hold this one until the cache is cleared.
    return found->second;
}

} // namespace hv
