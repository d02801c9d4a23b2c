/*
 * Files points in a table with one possible slot for each: the coordinate bits pick it and nothing
 * is probed, so holdsPoint must confirm the slot's point before its zone is used.
 */
#include "world/zones/PointZoneMemo.h"

#include <bit>

namespace hv {

PointZoneMemo::Entry& PointZoneMemo::slotFor(const Vector& point) {
    uint64_t h = std::bit_cast<uint32_t>(point.x);
    h = h * 0x9e3779b97f4a7c15ull ^ std::bit_cast<uint32_t>(point.y);
    h = h * 0x9e3779b97f4a7c15ull ^ std::bit_cast<uint32_t>(point.z);
    h *= 0x9e3779b97f4a7c15ull;
    // The top 12 bits of the hash run from 0 to 4095, one value for each slot.
    return entries[static_cast<size_t>(h >> 52) % size];
}

void PointZoneMemo::reset(const UModel* forModel, const UObject* forLevelInfo) {
    model = forModel;
    levelInfo = forLevelInfo;
    for (Entry& entry : entries)
        entry.used = false;
}

bool holdsPoint(const PointZoneMemo::Entry& entry, const Vector& point) {
    return entry.used && std::bit_cast<uint32_t>(entry.point.x) == std::bit_cast<uint32_t>(point.x) &&
           std::bit_cast<uint32_t>(entry.point.y) == std::bit_cast<uint32_t>(point.y) &&
           std::bit_cast<uint32_t>(entry.point.z) == std::bit_cast<uint32_t>(point.z);
}

} // namespace hv
