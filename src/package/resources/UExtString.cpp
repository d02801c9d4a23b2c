/*
 * Loads one package string into a script property of the object instead of a C++ field. serialize
 * reads the text first and then asks extStringText where to put it.
 */
#include "package/resources/UExtString.h"

#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/PackageReader.h"

namespace hv::extension {

std::string* extStringText(UObject* object) {
    if (!object || !object->objectClass)
        return nullptr;
    const UProperty* property = object->objectClass->findProperty(Name("Text"));
    // The kind must match because the address is reinterpreted as a string below.
    if (!property || (property->kind != PropertyKind::Str && property->kind != PropertyKind::String))
        return nullptr;
    return reinterpret_cast<ScriptString*>(object->propertyValue(Name("Text")));
}

void UExtString::serialize(PackageReader& reader, Linker&) {
    std::string text = reader.readString();
    if (std::string* slot = extStringText(this))
        *slot = std::move(text);
}

} // namespace hv::extension
