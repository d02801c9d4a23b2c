#pragma once

#include "compiler/PropertyType.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace hv::compiler {

class ClassRegistry;
struct Token;

// An entry of the conversion table: the token in the low byte, and these bits.
inline constexpr uint32_t noConversion = 0x1000;
inline constexpr uint32_t conversionAutomatic = 0x100;
inline constexpr uint32_t conversionNarrowing = 0x200;
inline constexpr int32_t impossibleCost = 0x7FFFFFFF;

inline constexpr std::size_t conversionTypeCount = 14;
using ConversionTable = std::array<std::array<uint32_t, conversionTypeCount>, conversionTypeCount>;

// Rows are the target type, columns the source type, both indexed by conversionIndex.
const ConversionTable& conversionTable();
// The type's code, except that a struct named Vector counts as 11 and one named Rotator as 12.
uint32_t conversionIndex(const PropertyType& type);
uint32_t conversionEntry(const PropertyType& target, const PropertyType& source);
// The cost of passing a value of `source` where `target` is declared; impossibleCost when it cannot be.
int32_t conversionCost(const PropertyType& target, const PropertyType& source);

// Retypes a constant to the required type when its value is represented exactly there.
void fitConstantToType(Token& constant, ClassRegistry& registry, const PropertyType& required);

} // namespace hv::compiler
