#pragma once

#include <cstdint>

namespace hv {
class UClass;
class UEnum;
class UField;
class UProperty;
class UStruct;
} // namespace hv

namespace hv::compiler {

// The compiler's type codes. 7 to 9 are unused; Vector and Rotator appear only in the conversion table (a
// vector value is a Struct of the struct Vector).
enum class TypeCode : uint32_t {
    None = 0,
    Byte = 1,
    Int = 2,
    Bool = 3,
    Float = 4,
    Object = 5,
    Name = 6,
    Struct = 10,
    Vector = 11,
    Rotator = 12,
    Str = 13,
};

// The two property flags the compiler gives a meaning of its own on a type.
inline constexpr uint32_t typeFlagConst = 0x2;
inline constexpr uint32_t typeFlagVariable = 0x100; // an l-value; on a parameter, the out flag

// The type of a variable, parameter, constant or expression.
struct PropertyType {
    TypeCode kind = TypeCode::None;
    int32_t arrayDim = 1; // 0 for a dynamic array's element type
    uint32_t flags = 0;
    UField* object = nullptr;     // the enum of a Byte, the class of an Object, the struct of a Struct
    UClass* metaClass = nullptr;  // of a class value (object is the class "Class"): the class it must be

    UEnum* enumType() const;
    UClass* classType() const;
    UStruct* structType() const;
    // A Struct whose struct is named "Vector" ("Rotator"), ignoring case.
    bool isVector() const;
    bool isRotator() const;

    // Whether a value of type `actual` may stand where this type is required.
    bool matches(const PropertyType& actual, bool exact) const;
};

PropertyType makeType(TypeCode kind);
PropertyType makeByteType(UEnum* enumType);
PropertyType makeObjectType(UClass* cls, UClass* metaClass);
PropertyType makeStructType(UStruct* structType);

// The size of a value in the bytecode's terms (the size operands of switch and context expressions).
uint32_t typeSize(const PropertyType& type);

// The type of a property's values. Throws std::runtime_error "Unknown property type '<path>'" for map,
// fixed array and pointer properties (and dynamic arrays of them); kinds above 13 give None.
PropertyType typeFromProperty(const UProperty& property);

} // namespace hv::compiler
