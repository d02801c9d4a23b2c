/*
 * Turns a class's default values into assignment text that the import side can read back.
 * classSourceWithDefaults builds a DefaultValues copy for the class and one for its superclass,
 * and exportDefaultProperties walks the class chain over those raw blocks. For each element
 * identicalDefault decides whether it can be left out, and formatPropertyValue writes the rest;
 * both recurse into structs and fixed arrays. Throughout, a null base pointer stands for a value
 * of all zeros.
 */
#include "compiler/DefaultsExport.h"

#include "core/AsciiCase.h"
#include "core/CLocale.h"
#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace hv::compiler {

namespace {

constexpr uint32_t nativeOrTransient = 0x1000 | 0x2000;

// Copies the bytes out, so the address needs no particular alignment and no object of type T has
// to live there. Only for types that may be copied bytewise; strings go through textAt.
template <typename T> T load(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> T loadOr(const uint8_t* p, T zero) {
    return p ? load<T>(p) : zero;
}

// The address must hold a live ScriptString, which is used in place. The static empty text lets a
// missing base be returned by reference too.
const ScriptString& textAt(const uint8_t* p) {
    static const ScriptString empty;
    return p ? *reinterpret_cast<const ScriptString*>(p) : empty;
}

// Element `index` of a member inside a struct value, or null when it lies outside the struct.
const uint8_t* memberElement(const UStruct& structType, const UProperty& member, const uint8_t* value,
                             int32_t index) {
    // The end of the element is worked out in 64 bits and tested before a pointer is formed. In a
    // struct of 12 bytes, a 4-byte member at offset 8 ends at 12 and is accepted; an element
    // ending at 16 gives null.
    const int64_t size = member.elementSize();
    const int64_t at = member.offset + index * size;
    if (!value || member.offset < 0 || index < 0 || index >= member.arrayDim || at + size > structType.size)
        return nullptr;
    return value + at;
}

std::string formatFloat(float value) {
    // Holds for both the printing and the reading back, so the decimal separator is a dot whatever
    // locale the program runs in.
    ScopedCLocale c;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    const auto back = static_cast<float>(std::strtod(buffer, nullptr));
    // Six decimals are kept when they read back as the same float: 0.5 becomes 0.500000. The float
    // nearest 1e-7 would print as 0.000000, so it is written as 1.00000001e-07 instead; nine
    // significant digits are enough to restore any finite float.
    if (back != value)
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

std::string formatReference(const UObject* object) {
    if (!object)
        return "None";
    std::string text = object->objectClass ? object->objectClass->name.str() : std::string("None");
    return text + "'" + quoteIfNeeded(object->pathName()) + "'";
}

// Builds '(X=1,Z=3)' from the members that differ from the base, with array elements as 'Name[1]'.
// The opening parenthesis is added with the first member written, so a struct with nothing to
// write gives an empty text rather than '()'.
std::string formatStruct(const UStruct& structType, const uint8_t* value, const uint8_t* base) {
    std::string text;
    for (const UProperty* member : structType.collectProperties()) {
        if (!isExportableProperty(*member))
            continue;
        for (int32_t i = 0; i < member->arrayDim; ++i) {
            const uint8_t* element = memberElement(structType, *member, value, i);
            if (!element)
                break;
            const uint8_t* baseElement = memberElement(structType, *member, base, i);
            // When value and base are the same address the comparison is skipped and each
            // exportable member is written, as exportDefaultProperties does for whole blocks.
            if (value != base && identicalDefault(*member, element, baseElement))
                continue;
            text += text.empty() ? "(" : ",";
            text += member->name.str();
            if (member->arrayDim > 1)
                text += "[" + std::to_string(i) + "]";
            text += "=" + formatPropertyValue(*member, element, baseElement, true);
        }
    }
    if (!text.empty())
        text += ")";
    return text;
}

} // namespace

// Also applied by the import side when it looks up struct members, so a change here alters what
// can be read as well as what is written.
bool isExportableProperty(const UProperty& property) {
    if (property.elementSize() == 0)
        return false;
    if ((property.propertyFlags & nativeOrTransient) && property.category.isNone())
        return false;
    return !equalsIgnoreCase(property.name.str(), "Class");
}

bool identicalDefault(const UProperty& property, const uint8_t* value, const uint8_t* base) {
    switch (property.kind) {
    case PropertyKind::Byte:
        return load<uint8_t>(value) == loadOr<uint8_t>(base, 0);
    case PropertyKind::Int:
        return load<int32_t>(value) == loadOr<int32_t>(base, 0);
    case PropertyKind::Bool:
        // Any non-zero word counts as True, so 1 and 4 are equal here although their bits differ.
        return (load<uint32_t>(value) != 0) == (loadOr<uint32_t>(base, 0) != 0);
    case PropertyKind::Float:
        // This is float comparison, not a comparison of bits: -0.0 equals 0.0, and a NaN differs
        // even from itself and is therefore written.
        return load<float>(value) == loadOr<float>(base, 0.0f);
    case PropertyKind::Object:
    case PropertyKind::Class:
        return load<const UObject*>(value) == loadOr<const UObject*>(base, nullptr);
    case PropertyKind::Name:
        return load<Name>(value) == loadOr<Name>(base, Name());
    case PropertyKind::Str:
    case PropertyKind::String:
        return textAt(value) == textAt(base);
    // Compares member by member, so padding bytes between members do not count. Strings inside the
    // struct are compared by their text, not by their storage. Without a struct type there is
    // nothing to compare and the value counts as equal.
    case PropertyKind::Struct: {
        if (!property.structType)
            return true;
        const UStruct& structType = *property.structType;
        for (const UProperty* member : structType.collectProperties()) {
            for (int32_t i = 0; i < member->arrayDim; ++i) {
                const uint8_t* element = memberElement(structType, *member, value, i);
                // Elements that do not fit in the struct are passed over rather than counted as a
                // difference. With a null base, memberElement gives null again and the member is
                // compared with zero.
                if (element && !identicalDefault(*member, element, memberElement(structType, *member, base, i)))
                    return false;
            }
        }
        return true;
    }
    case PropertyKind::FixedArray: {
        const UProperty* inner = property.fixedArrayInner();
        if (!inner)
            return true;
        const int64_t size = inner->elementSize();
        for (int32_t i = 0; i < property.count; ++i) {
            if (!identicalDefault(*inner, value + i * size, base ? base + i * size : nullptr))
                return false;
        }
        return true;
    }
    // Kinds without a case of their own are compared as raw bytes over the element's size.
    default: {
        const int64_t size = property.elementSize();
        for (int64_t i = 0; i < size; ++i) {
            if (value[i] != (base ? base[i] : 0))
                return false;
        }
        return true;
    }
    }
}

std::string formatPropertyValue(const UProperty& property, const uint8_t* value, const uint8_t* base,
                                bool quoteStrings) {
    switch (property.kind) {
    case PropertyKind::Byte: {
        const uint8_t number = load<uint8_t>(value);
        // A byte beyond the enum's names falls back to its number: with three names, 2 gives the
        // third name and 3 gives '3'. The import side accepts both forms.
        if (property.enumType && number < property.enumType->names.size())
            return property.enumType->names[number].str();
        return std::to_string(number);
    }
    case PropertyKind::Int:
        return std::to_string(load<int32_t>(value));
    case PropertyKind::Bool:
        return load<uint32_t>(value) != 0 ? "True" : "False";
    case PropertyKind::Float:
        return formatFloat(load<float>(value));
    case PropertyKind::Object:
    case PropertyKind::Class:
        return formatReference(load<const UObject*>(value));
    case PropertyKind::Name:
        return quoteIfNeeded(load<Name>(value).str());
    case PropertyKind::Str:
    case PropertyKind::String:
        return quoteStrings ? quoteDefaultsText(textAt(value)) : textAt(value);
    case PropertyKind::Struct:
        return property.structType ? formatStruct(*property.structType, value, base) : std::string();
    case PropertyKind::FixedArray: {
        const UProperty* inner = property.fixedArrayInner();
        std::string text = "(";
        const int64_t size = inner ? inner->elementSize() : 0;
        // Each element is written, even one equal to the base, because the elements carry no index
        // and parseFixedArray expects exactly count of them in order.
        for (int32_t i = 0; inner && i < property.count; ++i) {
            if (i > 0)
                text += ",";
            text += formatPropertyValue(*inner, value + i * size, base ? base + i * size : nullptr, quoteStrings);
        }
        return text + ")";
    }
    default:
        return {};
    }
}

std::string quoteDefaultsText(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (char c : text) {
        // Made unsigned first, since a byte above 0x7F could be negative as a char and would then
        // pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            quoted += "\\\\";
        } else if (c == '"' || byte < 0x20) {
            // A quote becomes \22 and a carriage return \0D, so no raw quote or line break appears
            // between the outer quotes. The import side relies on this: it reads line by line, and
            // skipValue takes the next quote as the end of the text.
            quoted += '\\';
            quoted += digits[byte >> 4];
            quoted += digits[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string quoteIfNeeded(std::string_view text) {
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return quoteDefaultsText(text);
    }
    return std::string(text);
}

// The initialisers run in the order the members are declared, so size_ must stay ahead of block_,
// which is allocated from it. The block is zeroed, then set up by initStruct, and the class
// defaults are copied over that only if their block covers the whole class; otherwise the initial
// values stay.
DefaultValues::DefaultValues(const UClass& cls)
    : class_(cls), size_(std::max<int64_t>(cls.size, 1)), block_(new uint8_t[static_cast<size_t>(size_)]()) {
    cls.initStruct(block_.get());
    const UObject* defaults = cls.defaultObject.get();
    if (defaults && defaults->propertyBlock && defaults->propertyBlockSize >= cls.size)
        cls.copyStruct(block_.get(), defaults->propertyBlock);
    // The root class's native values belong to each object (name, class, outer, flags), not to defaults.
    const UStruct* root = &cls;
    // The step limit ends the walk even if the super chain loops.
    for (int step = 0; root->superStruct() && step < maxChainSteps; ++step)
        root = root->superStruct();
    for (UField* field : root->childFields()) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (!property || !(property->propertyFlags & PropertyFlags::Native))
            continue;
        const int64_t size = property->elementSize();
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            const int64_t at = property->offset + i * size;
            // Skips an element that would lie outside the class, since resetValue writes into the
            // block.
            if (property->offset >= 0 && at + size <= cls.size)
                property->resetValue(block_.get() + at);
        }
    }
}

// Ends the values while the block still exists; the unique_ptr frees only the bytes afterwards.
// The class is held by reference, so it must outlive this object.
DefaultValues::~DefaultValues() {
    class_.destroyStruct(block_.get());
}

std::string exportDefaultProperties(const UClass& cls, const uint8_t* values, const UClass* parent,
                                    const uint8_t* parentValues, int32_t indent) {
    std::string lines;
    const UStruct* level = &cls;
    for (int step = 0; level && step < maxChainSteps; ++step, level = level->superStruct()) {
        // Decides per level what to compare with. For C derived from B derived from A, with B as
        // parent, the properties C declares are compared with zero, and those of B and A with B's
        // values.
        const uint8_t* base = parent && parentValues && parent->isChildOf(level) ? parentValues : nullptr;
        const int64_t baseSize = base ? parent->size : 0;
        for (UField* field : level->childFields()) {
            auto* property = dynamic_cast<UProperty*>(field);
            if (!property || !isExportableProperty(*property) || property->arrayDim <= 0)
                continue;
            const int64_t size = property->elementSize();
            for (int32_t i = 0; i < property->arrayDim; ++i) {
                const int64_t at = property->offset + i * size;
                // Later elements lie even further on, so the first one that does not fit ends the
                // array.
                if (property->offset < 0 || at + size > cls.size)
                    break;
                const uint8_t* baseElement = base && at + size <= baseSize ? base + at : nullptr;
                // Passing one block as both values and parentValues turns the comparison off at
                // the levels the parent shares.
                if (values != base && identicalDefault(*property, values + at, baseElement))
                    continue;
                // One blank more than the indent: 4 gives five blanks, and a negative indent still
                // gives one.
                lines += std::string(static_cast<size_t>(std::max(indent, 0)) + 1, ' ');
                lines += property->name.str();
                if (property->arrayDim != 1)
                    lines += "(" + std::to_string(i) + ")";
                lines += "=" + formatPropertyValue(*property, values + at, baseElement, true) + "\r\n";
            }
        }
    }
    return lines;
}

std::string classSourceWithDefaults(const UClass& cls) {
    std::string_view script = cls.scriptText ? std::string_view(cls.scriptText->text) : std::string_view();
    // Tabs are not trimmed, so a script that starts with one keeps it. A class without script text
    // goes through as an empty script and still gets its block.
    const auto trimmed = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    while (!script.empty() && trimmed(script.front()))
        script.remove_prefix(1);
    while (!script.empty() && trimmed(script.back()))
        script.remove_suffix(1);
    std::string text(script);
    text += "\r\n\r\ndefaultproperties\r\n{\r\n";
    DefaultValues values(cls);
    const UClass* parent = cls.superClass();
    if (parent) {
        // Lives until the export call has returned, as the parent's values are read straight from
        // its block.
        DefaultValues parentValues(*parent);
        text += exportDefaultProperties(cls, values.data(), parent, parentValues.data(), 4);
    } else {
        text += exportDefaultProperties(cls, values.data(), nullptr, nullptr, 4);
    }
    return text + "}\r\n";
}

} // namespace hv::compiler
