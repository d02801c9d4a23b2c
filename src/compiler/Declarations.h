#pragma once

#include "compiler/PropertyType.h"
#include "core/Name.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hv {
class UField;
class UObject;
class UProperty;
class UStruct;
} // namespace hv

namespace hv::compiler {

// The modifiers only parameters may carry: optional, parameter, out, skip, return value, coerce.
inline constexpr uint32_t parameterModifiers = 0xF90;

// The most properties (parameters and return value) a function may have.
inline constexpr int maxFunctionProperties = 16;
inline constexpr size_t maxEnumerators = 255;
inline constexpr size_t maxConstText = 1023;

// A property of the type's kind (Byte, Int, Bool, Float, Object or Class, Name, Struct, Str), with its
// enum, class, meta class or struct; registered, not linked into any field list.
UProperty* newTypedProperty(const PropertyType& type, UObject* outer, Name name, uint32_t objectFlags);

// True when a property of the struct or of its super structs needs construction (0x400000).
bool structNeedsConstruction(const UStruct* structType);
// Gives the property 0x400000 unless it is native: strings and arrays always, structs whose struct needs it.
void markNeedsConstruction(UProperty* property);

// Appends the field after the last property among the scope's own fields, or puts it in front.
void appendAfterLastProperty(UStruct* scope, UProperty* property);
// Puts the field at the front of the scope's own fields.
void linkAtFront(UStruct* scope, UField* field);

// The word an operator symbol character stands for in the function's object name; empty for a character
// outside 0x20..0x7F.
std::string_view operatorCharacterWord(char c);
// The object name of an operator: the symbol's words, then "_", "Pre" for a preoperator and one word per
// parameter type, when there are parameters. Empty when a character of the symbol has no word.
std::string operatorObjectName(std::string_view symbol, bool preOperator, const std::vector<PropertyType>& parameters);

} // namespace hv::compiler
