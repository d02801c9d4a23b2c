/*
 * Looks up a pawn's actor list by name and returns the byte offsets for reaching its elements. The
 * array itself is checked first, then memberOf checks the two members, and the first failure
 * yields an empty layout. With a non-null property, element i's actor reference lies at offset + i
 * * elementSize + actorOffset.
 */
#include "extension/ActorListLayout.h"

#include "core/Name.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"

namespace hv::extension {

namespace {

// The member of that name and kind when a value of `size` bytes at its offset lies inside one element.
const UProperty* memberOf(const UStruct& element, int64_t elementSize, const char* name, PropertyKind kind,
                          int64_t size) {
    const UProperty* member = element.findProperty(Name(name));
    // For an element smaller than the value the difference is negative, so no offset passes.
    if (!member || member->kind != kind || member->offset < 0 || member->offset > elementSize - size)
        return nullptr;
    return member;
}

} // namespace

ActorListLayout findActorListLayout(const UObject* pawn) {
    if (!pawn || !pawn->objectClass || !pawn->propertyBlock)
        return {};
    const UProperty* list = pawn->objectClass->findProperty(Name("actorList"));
    if (!list || list->kind != PropertyKind::Struct || !list->structType)
        return {};
    const int64_t elementSize = list->elementSize();
    // The size test comes first because it guards the division. Dividing avoids an overflowing
    // product: 80 bytes left at 12 each hold 6 elements, so an arrayDim of 7 fails.
    if (elementSize <= 0 || list->arrayDim < 1 || list->offset < 0 ||
        list->offset > pawn->propertyBlockSize ||
        (pawn->propertyBlockSize - list->offset) / elementSize < list->arrayDim)
        return {};
    const UProperty* actor =
        memberOf(*list->structType, elementSize, "Actor", PropertyKind::Object, sizeof(UObject*));
    const UProperty* refCount = memberOf(*list->structType, elementSize, "RefCount", PropertyKind::Int, 4);
    if (!actor || !refCount)
        return {};
    return {list, list->offset, actor->offset, refCount->offset, elementSize, list->arrayDim};
}

} // namespace hv::extension
