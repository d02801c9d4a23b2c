/*
 * Decides whether a value of one property type can stand where another is required, what that
 * costs, and how a constant token takes on the required type. The rule list is turned at compile
 * time into a table indexed by target and source. conversionCost combines type matching with that
 * table, and a lower result means a closer fit. fitConstantToType works apart from the table and
 * rewrites the token in place.
 */
#include "compiler/Conversions.h"

#include "compiler/ClassRegistry.h"
#include "compiler/Token.h"
#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"

#include <cmath>

namespace hv::compiler {

namespace {

// The token and the flag bits are merged into one table entry, so the flags must not overlap the
// token's byte.
struct ConversionRule {
    uint8_t token;
    TypeCode source;
    TypeCode target;
    uint32_t bits;
};

constexpr uint32_t automatic = conversionAutomatic;
// Narrowing includes automatic, so such a conversion needs no Coerce flag; it only costs more.
constexpr uint32_t narrowing = conversionAutomatic | conversionNarrowing;

// Rules with zero bits apply only to targets flagged Coerce. A pair that is not listed has no
// conversion.
constexpr ConversionRule conversionRules[] = {
    {0x39, TypeCode::Rotator, TypeCode::Vector, 0}, {0x3A, TypeCode::Byte, TypeCode::Int, automatic},
    {0x3B, TypeCode::Byte, TypeCode::Bool, 0},      {0x3C, TypeCode::Byte, TypeCode::Float, automatic},
    {0x3D, TypeCode::Int, TypeCode::Byte, narrowing}, {0x3E, TypeCode::Int, TypeCode::Bool, 0},
    {0x3F, TypeCode::Int, TypeCode::Float, automatic}, {0x40, TypeCode::Bool, TypeCode::Byte, 0},
    {0x41, TypeCode::Bool, TypeCode::Int, 0},       {0x42, TypeCode::Bool, TypeCode::Float, 0},
    {0x43, TypeCode::Float, TypeCode::Byte, narrowing}, {0x44, TypeCode::Float, TypeCode::Int, narrowing},
    {0x45, TypeCode::Float, TypeCode::Bool, 0},     {0x47, TypeCode::Object, TypeCode::Bool, 0},
    {0x48, TypeCode::Name, TypeCode::Bool, 0},      {0x49, TypeCode::Str, TypeCode::Byte, 0},
    {0x4A, TypeCode::Str, TypeCode::Int, 0},        {0x4B, TypeCode::Str, TypeCode::Bool, 0},
    {0x4C, TypeCode::Str, TypeCode::Float, 0},      {0x4D, TypeCode::Str, TypeCode::Vector, 0},
    {0x4E, TypeCode::Str, TypeCode::Rotator, 0},    {0x4F, TypeCode::Vector, TypeCode::Bool, 0},
    {0x50, TypeCode::Vector, TypeCode::Rotator, 0}, {0x51, TypeCode::Rotator, TypeCode::Bool, 0},
    {0x52, TypeCode::Byte, TypeCode::Str, 0},       {0x53, TypeCode::Int, TypeCode::Str, 0},
    {0x54, TypeCode::Bool, TypeCode::Str, 0},       {0x55, TypeCode::Float, TypeCode::Str, 0},
    {0x56, TypeCode::Object, TypeCode::Str, 0},     {0x57, TypeCode::Name, TypeCode::Str, 0},
    {0x58, TypeCode::Vector, TypeCode::Str, 0},     {0x59, TypeCode::Rotator, TypeCode::Str, 0},
};

// Every entry starts as noConversion, so a missing rule cannot be read as a token. Because this
// runs at compile time, a type code outside the table fails the build.
constexpr ConversionTable buildTable() {
    ConversionTable table{};
    for (auto& row : table)
        for (auto& entry : row)
            entry = noConversion;
    for (const ConversionRule& rule : conversionRules)
        table[static_cast<size_t>(rule.target)][static_cast<size_t>(rule.source)] = rule.token | rule.bits;
    return table;
}

constexpr ConversionTable table = buildTable();

bool isWholeInt(float value) {
    // The range test comes first because casting a float outside the int range is undefined.
    // Written as a negation, it also turns away NaN. The upper bound is exclusive because
    // 2147483647 has no exact float.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return false;
    return static_cast<float>(static_cast<int32_t>(value)) == value;
}

// Replaces the whole type, not just its kind, so retyping a constant to the kind it already has
// can still change it.
void retype(Token& constant, TypeCode kind) {
    constant.type = makeType(kind);
}

} // namespace

const ConversionTable& conversionTable() {
    return table;
}

// Vectors and rotators get rows of their own ahead of the general kind lookup. A kind beyond the
// table shares index 0.
uint32_t conversionIndex(const PropertyType& type) {
    if (type.isVector())
        return static_cast<uint32_t>(TypeCode::Vector);
    if (type.isRotator())
        return static_cast<uint32_t>(TypeCode::Rotator);
    auto index = static_cast<uint32_t>(type.kind);
    return index < conversionTypeCount ? index : 0;
}

uint32_t conversionEntry(const PropertyType& target, const PropertyType& source) {
    // Target comes first, then source; swapped, it would read the reverse conversion. Int to Float
    // is at [Float][Int] and holds 0x3F with the automatic bit.
    return table[conversionIndex(target)][conversionIndex(source)];
}

// Returns 0 for an exact match, small numbers for compatible types, 101 to 104 for real
// conversions and impossibleCost otherwise. The order of the tests matters: the matches have to be
// settled before the restrictions on conversions apply.
int32_t conversionCost(const PropertyType& target, const PropertyType& source) {
    uint32_t entry = conversionEntry(target, source);
    if (target.matches(source, true))
        return 0;
    // Such a target takes the exact match above and nothing looser.
    if (target.flags & typeFlagVariable)
        return impossibleCost;
    if (target.matches(source, false)) {
        int32_t cost = 1;
        if (source.kind == TypeCode::Object && source.classType()) {
            const UClass* targetClass = target.classType();
            const UClass* cls = source.classType();
            // Each step up to the target class adds one: with C extending B extending A, a C
            // passed for an A costs 3. A target without a class counts the whole chain and so
            // costs more than any named ancestor.
            for (int step = 0; cls && cls != targetClass && step < maxChainSteps; ++step) {
                ++cost;
                cls = cls->superClass();
            }
        }
        return cost;
    }
    if (target.arrayDim != 1 || source.arrayDim != 1)
        return impossibleCost;
    // Enum bytes, and below them objects of a given class, are reached only through the matches
    // above, never by conversion, even with Coerce.
    if (target.kind == TypeCode::Byte && target.enumType())
        return impossibleCost;
    if (target.kind == TypeCode::Object && target.classType())
        return impossibleCost;
    bool permitted =
        (target.flags & PropertyFlags::Coerce) ? entry != noConversion : (entry & conversionAutomatic) != 0;
    if (!permitted)
        return impossibleCost;
    if (entry & conversionNarrowing)
        return 104;
    // These numbers rank the alternatives: a Byte goes to Int for 101 and to Float for 103, while
    // an Int goes to Float for 103 and to Byte for 104.
    if ((source.kind == TypeCode::Byte || source.kind == TypeCode::Int) && target.kind == TypeCode::Float)
        return 103;
    return 101;
}

// Where no case applies, the token stays as it was and nothing is reported; the outcome shows only
// in the constant's type.
void fitConstantToType(Token& constant, ClassRegistry& registry, const PropertyType& required) {
    TypeCode kind = constant.type.kind;
    switch (required.kind) {
    case TypeCode::Byte:
        if (required.enumType())
            return;
        if (kind == TypeCode::Byte) {
            retype(constant, TypeCode::Byte);
        } else if (kind == TypeCode::Int && constant.intValue >= 0 && constant.intValue < 255) {
            constant.byteValue = static_cast<uint8_t>(constant.intValue);
            retype(constant, TypeCode::Byte);
        } else if (kind == TypeCode::Float && isWholeInt(constant.floatValue) && constant.floatValue >= 0 &&
                   constant.floatValue < 255.0f) {
            // The whole-number test has passed, so the cast drops no fraction: 3.0 becomes 3,
            // while 3.5 stays a Float.
            constant.byteValue = static_cast<uint8_t>(constant.floatValue);
            retype(constant, TypeCode::Byte);
        }
        return;
    case TypeCode::Int:
        if (kind == TypeCode::Int) {
            retype(constant, TypeCode::Int);
        } else if (kind == TypeCode::Byte) {
            constant.intValue = constant.byteValue;
            retype(constant, TypeCode::Int);
        } else if (kind == TypeCode::Float && isWholeInt(constant.floatValue)) {
            constant.intValue = static_cast<int32_t>(constant.floatValue);
            retype(constant, TypeCode::Int);
        }
        return;
    case TypeCode::Float:
        if (kind == TypeCode::Float) {
            retype(constant, TypeCode::Float);
        } else if (kind == TypeCode::Int) {
            // A float holds 24 significant bits, so larger integers may round: 16777217 becomes
            // 16777216.
            constant.floatValue = static_cast<float>(constant.intValue);
            retype(constant, TypeCode::Float);
        } else if (kind == TypeCode::Byte) {
            constant.floatValue = static_cast<float>(constant.byteValue);
            retype(constant, TypeCode::Float);
        }
        return;
    case TypeCode::Bool:
    case TypeCode::Name:
        // These two kinds accept no other constant; even a numeric one is left alone.
        if (kind == required.kind)
            retype(constant, kind);
        return;
    case TypeCode::Object: {
        if (kind != TypeCode::Object)
            return;
        UClass* requiredClass = required.classType();
        UClass* constantClass = constant.type.classType();
        // With a required class, a constant without a class is left alone too; with none, any
        // object constant goes on.
        if (requiredClass && !(constantClass && constantClass->isChildOf(requiredClass)))
            return;
        UObject* object = constant.objectValue;
        // The type comes from the object itself, and a null object gives an object type without a
        // class.
        constant.type = makeObjectType(object ? object->objectClass : nullptr, nullptr);
        // When the object is itself a class, the type also records which class it is.
        if (object && object->objectClass && object->objectClass == metaClass())
            constant.type.metaClass = dynamic_cast<UClass*>(object);
        return;
    }
    case TypeCode::Struct:
        // Vector and rotator constants are the only struct constants handled; their type is
        // rebuilt on the struct the registry finds by name.
        if (required.isVector() && constant.type.isVector())
            constant.type = makeStructType(registry.findStruct("Vector"));
        else if (required.isRotator() && constant.type.isRotator())
            constant.type = makeStructType(registry.findStruct("Rotator"));
        return;
    default:
        return;
    }
}

} // namespace hv::compiler
