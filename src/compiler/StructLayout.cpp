/*
 * Computes sizes and alignments by walking a struct's fields in their linked order. Two functions
 * call each other: structSizeAt asks sizeAlignAt for each property, and sizeAlignAt goes back to
 * structSizeAt for a struct member. A depth count travels through both, and the public functions
 * start it at 0.
 */
#include "compiler/StructLayout.h"

#include "compiler/Fields.h"
#include "core/ChainBounds.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <algorithm>

namespace hv::compiler {

namespace {

// Gives the next multiple of the alignment: 5 with alignment 4 becomes 8, and 8 stays 8.
// Alignments 0 and 1 leave the value alone, which also avoids a division by zero.
constexpr uint32_t roundUp(uint32_t value, uint32_t alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

SizeAlign sizeAlignAt(const UProperty& property, int depth);

uint32_t structSizeAt(const UStruct* structType, int depth);

SizeAlign sizeAlignAt(const UProperty& property, int depth) {
    switch (property.kind) {
    case PropertyKind::Byte:
        return {1, 1};
    case PropertyKind::Int:
    case PropertyKind::Bool:
    case PropertyKind::Float:
    case PropertyKind::Object:
    case PropertyKind::Class:
    case PropertyKind::Name:
    case PropertyKind::Pointer:
        return {4, 4};
    case PropertyKind::Str:
    case PropertyKind::String:
    case PropertyKind::Array:
        return {12, 4};
    case PropertyKind::Map:
        return {20, 4};
    case PropertyKind::Struct: {
        uint32_t size = structSizeAt(property.structType, depth + 1);
        return {size, size == 2 ? 2u : size >= 4 ? 4u : 1u};
    }
    case PropertyKind::FixedArray: {
        // Inner elements are packed without padding, so 3 bytes give size 3. A missing inner
        // property, or one nested too deep, counts as size 0, as does a count that is not
        // positive.
        uint32_t inner = property.inner && depth < maxChainSteps ? sizeAlignAt(*property.inner, depth + 1).size : 0;
        uint32_t count = property.count > 0 ? static_cast<uint32_t>(property.count) : 0;
        return {inner * count, 4};
    }
    default:
        return {0, 4};
    }
}

// Depth bounds struct members that contain their own struct, which only malformed package data has.
uint32_t structSizeAt(const UStruct* structType, int depth) {
    if (!structType || depth >= maxChainSteps)
        return 0;
    // Own properties start after the super scope's size, and the recursion ends with 0 at a null
    // scope.
    uint32_t size = structSizeAt(superScope(structType), depth + 1);
    int boolsInWord = 0;
    bool previousWasBool = false;
    uint32_t previousOffset = 0;
    for (UField* field : structType->childFields()) {
        if (field->outer != structType)
            break;
        auto* property = dynamic_cast<UProperty*>(field);
        if (!property)
            continue;
        SizeAlign element = sizeAlignAt(*property, depth);
        uint32_t offset;
        // Consecutive bools share one word, up to 32 of them; the 33rd, or a bool after another
        // kind, opens a new word. For bool, bool, byte the offsets are 0, 0 and 4, and the size 5
        // is rounded up to 8.
        if (property->kind == PropertyKind::Bool && previousWasBool && boolsInWord < 32) {
            offset = previousOffset;
            ++boolsInWord;
        } else {
            offset = roundUp(size, element.alignment);
            boolsInWord = property->kind == PropertyKind::Bool ? 1 : 0;
        }
        previousWasBool = property->kind == PropertyKind::Bool;
        previousOffset = offset;
        uint32_t dim = property->arrayDim > 0 ? static_cast<uint32_t>(property->arrayDim) : 0;
        // A bool sharing the word of a bool array before it must not shrink the size.
        size = std::max(size, offset + element.size * dim);
    }
    return roundUp(size, 4);
}

} // namespace

SizeAlign propertySizeAlign(const UProperty& property) {
    return sizeAlignAt(property, 0);
}

uint32_t structSize(const UStruct* structType) {
    return structSizeAt(structType, 0);
}

} // namespace hv::compiler
