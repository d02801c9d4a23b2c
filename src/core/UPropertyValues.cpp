/*
 * Creates, destroys, copies and compares property values in raw memory, choosing the operation by
 * the property's kind. Strings and arrays are real C++ objects inside that memory, so initValue
 * must run before another operation touches them, and destroyValue before their bytes are given
 * up. Struct values are passed on to the struct type, and fixed arrays repeat the operation for
 * each inner element, so nested values recurse. The plural forms apply the single-element
 * operation to arrayDim elements.
 */
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <cstring>
#include <new>

namespace hv {

namespace {

template <class T> T& valueAt(void* address) {
    // The object was made by placement new in a byte block; std::launder gives access to the one
    // living there now, even after resetValue has built a new one at the same address.
    return *std::launder(static_cast<T*>(address));
}
template <class T> const T& valueAt(const void* address) {
    return *std::launder(static_cast<const T*>(address));
}

uint8_t* byteAt(void* address, int64_t offset) {
    return static_cast<uint8_t*>(address) + offset;
}
const uint8_t* byteAt(const void* address, int64_t offset) {
    return static_cast<const uint8_t*>(address) + offset;
}

bool isKnownKind(PropertyKind kind) {
    return static_cast<int>(kind) < propertyKindCount;
}

} // namespace

void UProperty::initValue(void* element) const {
    switch (kind) {
    case PropertyKind::Str:
    case PropertyKind::String:
        // Constructs over whatever bytes are there without destroying anything, so a live string
        // must go through destroyValue first, as resetValue does.
        new (element) ScriptString();
        return;
    case PropertyKind::Array:
        new (element) ScriptArray();
        return;
    case PropertyKind::Struct:
        if (structType)
            structType->initStruct(element);
        return;
    case PropertyKind::FixedArray:
        if (const UProperty* each = fixedArrayInner()) {
            // Inner elements are packed one element size apart: three Ints lie at offsets 0, 4 and
            // 8. A count of 0 or less touches nothing.
            int64_t step = each->elementSize();
            for (int32_t i = 0; i < count; ++i)
                each->initValue(byteAt(element, i * step));
        }
        return;
    default:
        if (isKnownKind(kind))
            std::memset(element, 0, static_cast<size_t>(elementSize()));
        return;
    }
}

void UProperty::destroyValue(void* element) const {
    switch (kind) {
    case PropertyKind::Str:
    case PropertyKind::String:
        valueAt<ScriptString>(element).~ScriptString();
        return;
    case PropertyKind::Array:
        valueAt<ScriptArray>(element).~ScriptArray();
        return;
    case PropertyKind::Struct:
        if (structType)
            structType->destroyStruct(element);
        return;
    case PropertyKind::FixedArray:
        if (const UProperty* each = fixedArrayInner()) {
            int64_t step = each->elementSize();
            for (int32_t i = 0; i < count; ++i)
                each->destroyValue(byteAt(element, i * step));
        }
        return;
    default:
        return;
    }
}

void UProperty::resetValue(void* element) const {
    destroyValue(element);
    initValue(element);
}

void UProperty::copyValue(void* destination, const void* source) const {
    // Besides saving work, this keeps memcpy below from being given overlapping ranges, which it
    // does not allow.
    if (destination == source)
        return;
    switch (kind) {
    case PropertyKind::Str:
    case PropertyKind::String:
        // Assigns to the string already living at the destination instead of constructing one, so
        // the destination must have been initialised.
        valueAt<ScriptString>(destination) = valueAt<ScriptString>(source);
        return;
    case PropertyKind::Array:
        valueAt<ScriptArray>(destination) = valueAt<ScriptArray>(source);
        return;
    case PropertyKind::Struct:
        if (structType)
            structType->copyStruct(destination, source);
        return;
    case PropertyKind::FixedArray:
        if (const UProperty* each = fixedArrayInner()) {
            int64_t step = each->elementSize();
            for (int32_t i = 0; i < count; ++i)
                each->copyValue(byteAt(destination, i * step), byteAt(source, i * step));
        }
        return;
    default:
        // Object, Class, Map and Pointer values are copied as plain bits; what they refer to is
        // not duplicated.
        if (isKnownKind(kind))
            std::memcpy(destination, source, static_cast<size_t>(elementSize()));
        return;
    }
}

bool UProperty::identicalValue(const void* a, const void* b) const {
    switch (kind) {
    // Any nonzero value is true, so 1 and 4 are identical here, though a byte comparison would
    // tell them apart.
    case PropertyKind::Bool: {
        uint32_t x, y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return (x != 0) == (y != 0);
    }
    case PropertyKind::Str:
    case PropertyKind::String:
        return valueAt<ScriptString>(a) == valueAt<ScriptString>(b);
    case PropertyKind::Array:
        return valueAt<ScriptArray>(a) == valueAt<ScriptArray>(b);
    case PropertyKind::Struct:
        return !structType || structType->identicalStruct(a, b);
    case PropertyKind::FixedArray:
        if (const UProperty* each = fixedArrayInner()) {
            int64_t step = each->elementSize();
            for (int32_t i = 0; i < count; ++i) {
                if (!each->identicalValue(byteAt(a, i * step), byteAt(b, i * step)))
                    return false;
            }
        }
        return true;
    default:
        // Floats are compared by their bits: 0.0 and -0.0 differ, while a NaN equals a NaN with
        // the same bits. Elements of an unknown kind are never identical.
        return isKnownKind(kind) && std::memcmp(a, b, static_cast<size_t>(elementSize())) == 0;
    }
}

void UProperty::initValues(void* value) const {
    // Four Str elements are reached at offsets 0, 32, 64 and 96, the same spacing destroyValues
    // and copyValues use.
    int64_t step = elementSize();
    for (int32_t i = 0; i < arrayDim; ++i)
        initValue(byteAt(value, i * step));
}

void UProperty::destroyValues(void* value) const {
    int64_t step = elementSize();
    for (int32_t i = 0; i < arrayDim; ++i)
        destroyValue(byteAt(value, i * step));
}

void UProperty::copyValues(void* destination, const void* source) const {
    int64_t step = elementSize();
    for (int32_t i = 0; i < arrayDim; ++i)
        copyValue(byteAt(destination, i * step), byteAt(source, i * step));
}

} // namespace hv
