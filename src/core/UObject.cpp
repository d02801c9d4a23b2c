/*
 * Answers questions about an object's class and place in the outer chain, and manages the block
 * that holds its property values. Lookups and destruction both take offsets from objectClass, so
 * the block and the class have to match. Walks along chains stop after maxChainSteps, which ends
 * even a looping chain.
 */
#include "core/UObject.h"

#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UProperty.h"

#include <cstring>
#include <new>

namespace hv {

UObject::UObject() = default;

UObject::~UObject() {
    freePropertyBlock();
}

void UObject::serialize(PackageReader&, Linker&) {}

void UObject::postLoad() {}

// The object's own class counts as well as its super classes. An object without a class gives
// false.
bool UObject::isA(const UClass* cls) const {
    const UField* c = objectClass;
    for (int step = 0; c && step < maxChainSteps; ++step, c = c->superField) {
        if (c == cls)
            return true;
    }
    return false;
}

bool UObject::isA(Name className) const {
    const UField* c = objectClass;
    for (int step = 0; c && step < maxChainSteps; ++step, c = c->superField) {
        // Compares names only, so a different class of the same name also matches.
        if (c->name == className)
            return true;
    }
    return false;
}

std::string UObject::pathName() const {
    const UObject* chain[maxChainSteps];
    int length = 0;
    // Collected from the object outwards and then written in reverse: C inside B inside A gives
    // "A.B.C". A chain longer than the bound loses its outermost names.
    for (const UObject* o = this; o && length < maxChainSteps; o = o->outer)
        chain[length++] = o;
    std::string path;
    for (int i = length - 1; i >= 0; --i) {
        path += chain[i]->name.str();
        if (i > 0)
            path += '.';
    }
    return path;
}

std::string UObject::fullName() const {
    std::string text = objectClass ? objectClass->name.str() : std::string("None");
    text += ' ';
    text += pathName();
    return text;
}

const UObject* UObject::outermost() const {
    const UObject* o = this;
    for (int step = 1; o->outer && step < maxChainSteps; ++step)
        o = o->outer;
    return o;
}

UObject* UObject::outermost() {
    return const_cast<UObject*>(std::as_const(*this).outermost());
}

const uint8_t* UObject::propertyValue(Name propertyName, int32_t index) const {
    if (!propertyBlock || !objectClass)
        return nullptr;
    const UProperty* property = objectClass->findProperty(propertyName);
    if (!property || index < 0 || index >= property->arrayDim)
        return nullptr;
    int64_t element = property->elementSize();
    int64_t at = property->offset + index * element;
    // The block can be smaller than the class's layout, so the whole element must fit. Offset 8,
    // element size 4 and index 2 need a block of at least 20 bytes.
    if (property->offset < 0 || at + element > propertyBlockSize)
        return nullptr;
    return propertyBlock + at;
}

uint8_t* UObject::propertyValue(Name propertyName, int32_t index) {
    return const_cast<uint8_t*>(std::as_const(*this).propertyValue(propertyName, index));
}

uint8_t* UObject::allocatePropertyBlock(int64_t size) {
    freePropertyBlock();
    // Layout sizes are clamped to maxValueSize, so a size at the limit may stand for a larger one
    // and is refused. The old block is already gone by then.
    if (size >= maxValueSize)
        throw std::bad_alloc();
    int64_t bytes = size < 1 ? 1 : size;
    // The trailing parentheses zero the bytes.
    propertyBlock = new uint8_t[static_cast<size_t>(bytes)]();
    propertyBlockSize = bytes;
    return propertyBlock;
}

void UObject::freePropertyBlock() {
    if (!propertyBlock)
        return;
    // Values are destroyed before their memory is released, and that needs the class's layout;
    // without a class only the bytes are freed.
    if (objectClass) {
        for (const UProperty* property : objectClass->destructibleProperties) {
            // Members beyond the end of a block smaller than the class's layout are not there.
            if (property->offset >= 0 && property->offset + property->totalSize().first <= propertyBlockSize)
                property->destroyValues(propertyBlock + property->offset);
        }
    }
    delete[] propertyBlock;
    propertyBlock = nullptr;
    propertyBlockSize = 0;
}

} // namespace hv
