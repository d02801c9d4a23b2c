#pragma once

#include <cstdint>

namespace hv {

class UObject;

// The script struct PointRegion an actor holds in Region (and a pawn in FootRegion and HeadRegion): the
// zone actor, the leaf index and the zone number, in that order.
struct ActorRegion {
    UObject* zone = nullptr;
    int32_t leaf = -1;
    uint8_t number = 0;
};

// The region at a bound offset of the actor's block (Actor::Region, Pawn::FootRegion, Pawn::HeadRegion);
// a block too short reads as empty and is left alone.
ActorRegion regionAt(const UObject& actor, uint64_t offset);
void setRegionAt(UObject& actor, uint64_t offset, const ActorRegion& region);

} // namespace hv
