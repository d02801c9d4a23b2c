#pragma once

#include <cstdint>

namespace hv {
class UObject;
class UProperty;
} // namespace hv

namespace hv::extension {

// Where a player pawn keeps the actors its GUI refers to: the fixed-size array property "actorList" of its
// class, whose elements are structs with an "Actor" reference and an int "RefCount".
struct ActorListLayout {
    const UProperty* property = nullptr; // null when the pawn has no usable list
    int64_t offset = 0;                  // of element 0 in the property block
    int64_t actorOffset = 0;             // within one element
    int64_t refCountOffset = 0;          // within one element
    int64_t elementSize = 0;
    int32_t arrayDim = 0;
};

// The pawn's actor list, looked up by name in its class each time. Empty when the pawn is none, a name is
// missing, a member has another type, or the array does not lie inside the pawn's property block.
ActorListLayout findActorListLayout(const UObject* pawn);

} // namespace hv::extension
