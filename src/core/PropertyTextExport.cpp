/*
 * Turns the in-memory value of a property element into text. UProperty::exportText starts with an
 * empty string that exportElement appends to according to the property's kind. Structs go through
 * exportStruct, which calls exportElement again for their members, so nested structs become nested
 * parentheses. structMemberElement keeps those member reads inside the struct's size.
 */
#include "core/PropertyText.h"

#include "core/CLocale.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <cstdio>
#include <cstring>

namespace hv {

namespace {

// Copying the bytes means the address needs no particular alignment for T.
template <typename T> T load(const void* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void exportElement(const UProperty& property, const uint8_t* element, std::string& out);

void exportStruct(const UStruct& structType, const uint8_t* value, std::string& out) {
    out += '(';
    bool first = true;
    for (const UProperty* member : structType.properties) {
        for (int32_t i = 0; i < member->arrayDim; ++i) {
            const uint8_t* element = structMemberElement(structType, *member, value, i);
            // Later elements lie further on, so once one falls outside the struct the rest are
            // given up too.
            if (!element)
                break;
            if (!first)
                out += ',';
            first = false;
            out += member->name.str();
            if (member->arrayDim > 1) {
                out += '[';
                out += std::to_string(i);
                out += ']';
            }
            out += '=';
            // The quotes keep a comma or parenthesis inside the string from being taken as the end
            // of the member's value on import.
            bool quoted = isStringKind(member->kind);
            if (quoted)
                out += '"';
            exportElement(*member, element, out);
            if (quoted)
                out += '"';
        }
    }
    out += ')';
}

void exportReference(const UObject* object, std::string& out) {
    if (!object) {
        out += "None";
        return;
    }
    // Gives the form Class'path', which importReference splits again at the first single quote.
    out += object->objectClass ? object->objectClass->name.str() : std::string("None");
    out += '\'';
    out += object->pathName();
    out += '\'';
}

void exportElement(const UProperty& property, const uint8_t* element, std::string& out) {
    switch (property.kind) {
    case PropertyKind::Byte: {
        uint8_t value = load<uint8_t>(element);
        const UEnum* enumType = property.enumType;
        // A value past the enum's names is written as a number: with 3 names, 2 gives the last
        // name and 3 gives "3".
        if (enumType && value < enumType->names.size())
            out += enumType->names[value].str();
        else
            out += std::to_string(value);
        break;
    }
    case PropertyKind::Int:
        out += std::to_string(load<int32_t>(element));
        break;
    case PropertyKind::Bool:
        // A bool element fills 32 bits, and any nonzero value counts as true.
        out += load<uint32_t>(element) != 0 ? "True" : "False";
        break;
    case PropertyKind::Float: {
        // Six decimals and no exponent: the largest float takes 47 characters.
        ScopedCLocale c;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6f", static_cast<double>(load<float>(element)));
        out += buffer;
        break;
    }
    case PropertyKind::Object:
    case PropertyKind::Class:
        exportReference(load<const UObject*>(element), out);
        break;
    case PropertyKind::Name:
        out += Name::fromIndex(load<Name>(element).index()).str();
        break;
    case PropertyKind::Str:
    case PropertyKind::String:
        // Read in place, so the element must hold a constructed string; a bytewise copy would
        // leave two strings owning the same buffer.
        out += *reinterpret_cast<const ScriptString*>(element);
        break;
    case PropertyKind::Struct:
        if (property.structType)
            exportStruct(*property.structType, element, out);
        else
            out += "()";
        break;
    // The remaining kinds add no text, so as struct members they appear as a name and "=" with
    // nothing after it.
    default:
        break;
    }
}

} // namespace

bool isStringKind(PropertyKind kind) {
    return kind == PropertyKind::Str || kind == PropertyKind::String;
}

const uint8_t* structMemberElement(const UStruct& structType, const UProperty& member, const uint8_t* value,
                                   int64_t index) {
    int64_t size = member.elementSize();
    if (member.offset < 0 || index < 0 || index >= member.arrayDim)
        return nullptr;
    int64_t at = member.offset + index * size;
    // With a four-byte member of arrayDim 3 at offset 8 in a 16-byte struct, index 1 ends exactly
    // at 16 and fits, while index 2 would end at 20 and gives null.
    if (at + size > structType.size)
        return nullptr;
    return value + at;
}

std::string UProperty::exportText(const void* element) const {
    std::string text;
    exportElement(*this, static_cast<const uint8_t*>(element), text);
    return text;
}

} // namespace hv
