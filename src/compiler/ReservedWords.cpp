/*
 * Holds the words the compiler knows, turns them into Names once, and looks them and the type
 * names up by position. It also makes property objects: newProperty fills and registers a fresh
 * one, and cloneProperty builds on it to copy a declaration under another outer. Two small
 * character tests complete it.
 */
#include "compiler/ReservedWords.h"

#include "core/PropertyKind.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"

namespace hv::compiler {

namespace {

// The order must follow Keyword, since keyword() uses the enum value as the index: Keyword::Spawn
// is 10 and picks entry 10, "Spawn".
constexpr std::array<const char*, keywordCount> keywordWords = {
    "Vect", "Rot", "True", "False", "ArrayCount", "EnumCount", "Default", "Static", "Global", "Super",
    "Spawn", "Class", "Outer", "Byte", "Int", "Bool", "Float", "Name", "String", "Struct",
    "Vector", "Rotator", "Self", "New", "Expands", "Extends", "Const", "Var", "Local", "Config",
    "GlobalConfig", "Localized", "Travel", "Private", "EditConst", "Input", "Transient", "Intrinsic",
    "Native", "Out", "Export", "Skip", "Coerce", "Optional", "Enum", "Array", "Map", "Within", "NoExport",
    "NativeReplication", "PerObjectConfig", "NoUserCreate", "Abstract", "Guid", "SafeReplace", "Import",
    "Package", "From", "Function", "Operator", "PreOperator", "PostOperator", "Final", "Latent", "Iterator",
    "Singular", "Exec", "Event", "Simulated", "State", "Auto", "Ignores", "Replication", "Reliable",
    "Unreliable", "If", "Else", "Until", "While", "Do", "Switch", "Case", "Return", "Break", "Continue",
    "For", "ForEach", "Assert", "Goto", "Stop", "None",
};

// Compares the enum with the count, not with the words. A missing word would still compile and
// leave a null pointer in the last slot, and two swapped words pass too.
static_assert(static_cast<size_t>(Keyword::None) + 1 == keywordCount, "one table entry per keyword");

// Entries 7 to 9 are fillers that put Struct at index 10, its type code.
constexpr std::array<const char*, 14> typeNames = {
    "None", "Byte", "Int", "Bool", "Float", "Object", "Name", "None", "None", "None", "Struct", "Vector",
    "Rotator", "Str",
};

} // namespace

const std::array<hv::Name, keywordCount>& keywordNames() {
    // Built on the first call, so code that runs before main in another source file can already
    // use it.
    static const std::array<hv::Name, keywordCount> names = [] {
        std::array<hv::Name, keywordCount> table;
        for (size_t i = 0; i < keywordCount; ++i)
            table[i] = hv::Name(keywordWords[i]);
        return table;
    }();
    return names;
}

namespace {

// Interned before main, so that a trim of the name table between fuzzing inputs keeps them.
const bool keywordNamesInterned = !keywordNames().empty();

} // namespace

hv::Name keyword(Keyword word) {
    return keywordNames()[static_cast<size_t>(word)];
}

const char* typeName(uint32_t typeCode) {
    return typeCode < typeNames.size() ? typeNames[typeCode] : "None";
}

std::string_view propertyClassName(uint8_t kind) {
    if (kind >= propertyKindCount)
        return "ByteProperty";
    return propertyKindClassName(static_cast<PropertyKind>(kind));
}

UProperty* newProperty(uint8_t kind, UObject* outer, hv::Name name, uint32_t objectFlags) {
    // The cast keeps the kind as given, while the class name falls back to ByteProperty if it is
    // out of range. Registration comes last, when the fields are set.
    auto* property = new UProperty(static_cast<PropertyKind>(kind));
    property->name = name;
    property->outer = outer;
    property->objectFlags = objectFlags;
    property->objectClass = intrinsicClass(hv::Name(propertyClassName(kind)));
    property->loaded = 1;
    registerObject(property);
    return property;
}

UProperty* cloneProperty(const UProperty& source, UObject* outer) {
    UProperty* property = newProperty(static_cast<uint8_t>(source.kind), outer, source.name, 4);
    property->arrayDim = source.arrayDim;
    property->propertyFlags = source.propertyFlags;
    property->enumType = source.enumType;
    property->propertyClass = source.propertyClass;
    property->metaClass = source.metaClass;
    property->structType = source.structType;
    return property;
}

UClass* classByName(const char* name) {
    return intrinsicClass(hv::Name(name));
}

bool isAscii(std::string_view text) {
    for (char c : text) {
        // Where char is signed, byte 0x80 reads as -128 and would pass a plain comparison, hence
        // the cast.
        if (static_cast<unsigned char>(c) >= 128)
            return false;
    }
    return true;
}

bool isAlnum(char c) {
    // The classification of the C locale, which the program runs in: ASCII letters and digits.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace hv::compiler
