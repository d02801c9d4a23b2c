/*
 * Works out how many bytes one property element takes, how it is aligned and whether it owns
 * memory. Kinds with a fixed form are answered from a constant table, while Struct asks its struct
 * type and FixedArray asks its element property, recursing through nested levels. A Struct answer
 * is only as current as the struct's own size and destructible list, so that struct has to be laid
 * out first. Computed sizes are clamped to maxValueSize.
 */
#include "core/ChainBounds.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <algorithm>
#include <array>

namespace hv {

namespace {

struct KindLayout {
    int64_t size;
    int64_t alignment;
};

// Element size and alignment of the kinds whose values have a fixed form; Struct and FixedArray take
// theirs from their struct or element property.
constexpr std::array<KindLayout, propertyKindCount> fixedLayouts = {{
    {1, 1},  // Byte
    {4, 4},  // Int
    {4, 4},  // Bool
    {4, 4},  // Float
    {8, 8},  // Object
    {8, 8},  // Class
    {4, 4},  // Name
    {32, 8}, // Str
    {32, 8}, // String
    {0, 1},  // Struct
    {24, 8}, // Array
    {8, 8},  // Map
    {0, 1},  // FixedArray
    {4, 4},  // Pointer
}};

// Indexes the table without a bounds check, so callers test hasFixedLayout first, and the table
// rows must stay in the order of the PropertyKind codes.
constexpr KindLayout layoutOf(PropertyKind kind) {
    return fixedLayouts[static_cast<size_t>(kind)];
}

static_assert(layoutOf(PropertyKind::Str).size == sizeof(ScriptString));
static_assert(layoutOf(PropertyKind::Str).alignment == alignof(ScriptString));
static_assert(layoutOf(PropertyKind::Array).size == sizeof(ScriptArray));
static_assert(layoutOf(PropertyKind::Array).alignment == alignof(ScriptArray));
static_assert(layoutOf(PropertyKind::Object).size == sizeof(UObject*));
static_assert(layoutOf(PropertyKind::Class).size == sizeof(UClass*));
static_assert(layoutOf(PropertyKind::Name).size == sizeof(Name));

bool hasFixedLayout(PropertyKind kind) {
    return static_cast<int>(kind) < propertyKindCount && kind != PropertyKind::Struct &&
           kind != PropertyKind::FixedArray;
}

int64_t clampSize(int64_t size) {
    return std::clamp<int64_t>(size, 0, maxValueSize);
}

} // namespace

UProperty::UProperty(PropertyKind kind) : kind(kind) {}

const UProperty* UProperty::fixedArrayInner() const {
    if (kind != PropertyKind::FixedArray)
        return nullptr;
    const UProperty* level = this;
    // Walks to the end of the chain before anyone recurses into it: elementSize, alignment and
    // needsDestruction would not end on a chain that loops. The result is still the direct
    // `inner`, not the last level reached.
    for (int depth = 0; depth < maxChainSteps; ++depth) {
        level = level->inner;
        if (!level)
            return nullptr;
        if (level->kind != PropertyKind::FixedArray)
            return inner;
    }
    return nullptr;
}

int64_t UProperty::elementSize() const {
    if (hasFixedLayout(kind))
        return layoutOf(kind).size;
    if (kind == PropertyKind::Struct)
        return structType ? clampSize(structType->size) : 0;
    if (kind == PropertyKind::FixedArray) {
        const UProperty* element = fixedArrayInner();
        if (!element || count <= 0)
            return 0;
        // The element is at most 2^20 bytes and count is below 2^31, so the 64-bit product cannot
        // overflow before the clamp. Three Ints give 12; 100000 arrays of 24 bytes give 2400000,
        // cut to 1048576.
        return clampSize(element->elementSize() * count);
    }
    return 0;
}

int64_t UProperty::alignment() const {
    if (hasFixedLayout(kind))
        return layoutOf(kind).alignment;
    if (kind == PropertyKind::Struct)
        return structType ? std::max<int64_t>(structType->alignment, 1) : 1;
    if (kind == PropertyKind::FixedArray) {
        const UProperty* element = fixedArrayInner();
        return element ? element->alignment() : 1;
    }
    return 1;
}

std::pair<int64_t, int64_t> UProperty::totalSize() const {
    int64_t element = elementSize();
    // A negative arrayDim counts as no elements. An Int with arrayDim 5 gives (20, 4).
    return {clampSize(element * std::max(arrayDim, 0)), element};
}

bool UProperty::needsDestruction() const {
    switch (kind) {
    case PropertyKind::Str:
    case PropertyKind::String:
    case PropertyKind::Array:
        return true;
    case PropertyKind::Struct:
        return structType && !structType->destructibleProperties.empty();
    case PropertyKind::FixedArray: {
        const UProperty* element = fixedArrayInner();
        return element && element->needsDestruction();
    }
    default:
        return false;
    }
}

} // namespace hv
