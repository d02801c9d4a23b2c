/*
 * Reads and writes an actor's region as three separate values at fixed distances from one offset,
 * so the reader and the writer must agree on the layout.
 */
#include "world/zones/ActorRegion.h"

#include "core/ScriptValues.h"

namespace hv {

namespace {

// Members of PointRegion after the zone actor.
constexpr uint64_t leafOffset = 8;
// The leaf's four bytes fill 8 to 11, so the number's byte follows at 12.
constexpr uint64_t numberOffset = 12;

} // namespace

ActorRegion regionAt(const UObject& actor, uint64_t offset) {
    return {scriptValueAt<UObject*>(actor, offset), scriptValueAt<int32_t>(actor, offset + leafOffset),
            scriptValueAt<uint8_t>(actor, offset + numberOffset)};
}

void setRegionAt(UObject& actor, uint64_t offset, const ActorRegion& region) {
    setScriptValueAt(actor, offset, region.zone);
    setScriptValueAt(actor, offset + leafOffset, region.leaf);
    setScriptValueAt(actor, offset + numberOffset, region.number);
}

} // namespace hv
