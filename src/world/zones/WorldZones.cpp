/*
 * Finds the zone a point lies in by descending the level's BSP tree, and keeps the regions stored
 * in actors in step with where they are. pointZone answers from the memo while rememberPointZones
 * has it switched on, and otherwise goes straight to walkToZone. updateZones compares the zone
 * reached with the stored one, sends script events when they differ and stores the new region. An
 * event can leave the actor marked for deletion, so pendingKill is tested again before more is
 * stored.
 */
#include "world/World.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "geometry/NodeWalk.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "world/WorldOf.h"
#include "world/actors/ActorEvents.h"
#include "world/zones/ActorRegion.h"
#include "world/zones/PointZoneMemo.h"

namespace hv {

namespace {

// Bounds the descent, so a tree whose child links form a loop still ends, with levelInfo as the
// answer.
constexpr int maxZoneWalkNodes = 10000;

} // namespace

UObject* World::pointZone(const Vector& point, int32_t* leaf, uint8_t* zoneNumber) const {
    int32_t foundLeaf = -1;
    uint8_t foundNumber = 0;
    UObject* zone = nullptr;
    if (zoneMemo_ == nullptr) {
        zone = walkToZone(point, foundLeaf, foundNumber);
    } else {
        const UModel* model = level != nullptr ? level->model : nullptr;
        if (zoneMemo_->model != model || zoneMemo_->levelInfo != levelInfo)
            zoneMemo_->reset(model, levelInfo);
        PointZoneMemo::Entry& entry = zoneMemo_->slotFor(point);
        if (!holdsPoint(entry, point)) {
            UObject* found = walkToZone(point, foundLeaf, foundNumber);
            // A miss replaces whatever point held the slot, so the reads below serve a hit and a
            // miss alike.
            entry = {point, found, foundLeaf, foundNumber, true};
        }
        zone = entry.zone;
        foundLeaf = entry.leaf;
        foundNumber = entry.number;
    }
    if (leaf != nullptr)
        *leaf = foundLeaf;
    if (zoneNumber != nullptr)
        *zoneNumber = foundNumber;
    return zone;
}

// Switching on starts with an empty memo even if one was in use. The memo compares model pointers,
// not contents, so nodes changed in place need this call before the next lookup.
void World::rememberPointZones(bool on) {
    zoneMemo_ = on ? std::make_unique<PointZoneMemo>() : nullptr;
}

UObject* World::walkToZone(const Vector& point, int32_t& leaf, uint8_t& zoneNumber) const {
    leaf = -1;
    zoneNumber = 0;
    const UModel* model = level != nullptr ? level->model : nullptr;
    if (model == nullptr || model->nodes.empty())
        return levelInfo;
    int32_t node = 0;
    for (int visited = 0; visited < maxZoneWalkNodes; ++visited) {
        if (node < 0 || static_cast<size_t>(node) >= model->nodes.size())
            return levelInfo;
        const BspNode& n = model->nodes[static_cast<size_t>(node)];
        // A point on the plane is behind it.
        const int side = planeDistance(n.plane, point) > 0 ? 1 : 0;
        const int32_t child = side != 0 ? n.front : n.back;
        // A child of 0 or more is another node. A negative one means this side ends in a leaf,
        // whose index and zone number the node stores by side.
        if (child >= 0) {
            node = child;
            continue;
        }
        const uint8_t zone = n.zone[static_cast<size_t>(side)];
        leaf = n.leaf[static_cast<size_t>(side)];
        zoneNumber = zone;
        UObject* actor = zone < model->zones.size() ? model->zones[zone].zoneActor : nullptr;
        return actor != nullptr ? actor : levelInfo;
    }
    return levelInfo;
}

int32_t World::pointLeaf(const Vector& point) const {
    int32_t leaf = -1;
    pointZone(point, &leaf, nullptr);
    return leaf;
}

void World::updateZones(UObject* actor, const Vector& point, bool quiet) {
    const WorldRunScope run(*this);
    if (actor == nullptr || actor->pendingKill != 0)
        return;
    if (actor == levelInfo) {
        setRegionAt(*actor, offsets::Actor::Region, {actor, -1, 0});
        return;
    }
    ActorRegion reached;
    reached.zone = pointZone(point, &reached.leaf, &reached.number);
    UObject* old = regionAt(*actor, offsets::Actor::Region).zone;
    if (reached.zone != old && !quiet) {
        if (old != nullptr)
            sendActorEvent(old, "ActorLeaving", actor);
        // Sent before the new region is stored, so a handler still finds the old zone in Region;
        // ActorEntered follows the store and finds the new one.
        sendActorEvent(actor, "ZoneChange", reached.zone);
        if (actor->pendingKill != 0)
            return;
        setRegionAt(*actor, offsets::Actor::Region, reached);
        sendActorEvent(reached.zone, "ActorEntered", actor);
        if (!scriptBoolAt(*actor, offsets::Actor::bIsPawn) || actor->pendingKill != 0)
            return;
    } else {
        // Stored even when the zone is the same, since the leaf can change within one zone.
        setRegionAt(*actor, offsets::Actor::Region, reached);
        if (!scriptBoolAt(*actor, offsets::Actor::bIsPawn))
            return;
    }
    // Feet and head follow the pawn's Location, whatever point the main zone was taken at.
    const Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    struct Part {
        Vector at;
        uint64_t region;
        const char* event;
    };
    // With Location z 100, CollisionHeight 40 and EyeHeight 30, the feet are looked up at z 60 and
    // the head at z 130.
    const Part parts[] = {
        {location - Vector{0, 0, scriptValueAt<float>(*actor, offsets::Actor::CollisionHeight)},
         offsets::Pawn::FootRegion, "FootZoneChange"},
        {location + Vector{0, 0, scriptValueAt<float>(*actor, offsets::Pawn::EyeHeight)}, offsets::Pawn::HeadRegion,
         "HeadZoneChange"},
    };
    for (const Part& part : parts) {
        ActorRegion region;
        region.zone = pointZone(part.at, &region.leaf, &region.number);
        if (region.zone != regionAt(*actor, part.region).zone && !quiet) {
            sendActorEvent(actor, part.event, region.zone);
            if (actor->pendingKill != 0)
                return;
        }
        setRegionAt(*actor, part.region, region);
    }
}

} // namespace hv
