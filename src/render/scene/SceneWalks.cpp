/*
 * Answers which zone and leaf a point or actor lies in, which actor governs a zone, and which
 * zones can be seen from it. Points are located by walking the level's node tree from the root.
 * Actors use the zone recorded in their region when it names a zone actor, and fall back to that
 * walk otherwise. Missing data leads to zone 0, leaf -1, the level info actor or a mask with all
 * bits set.
 */
#include "geometry/NodeWalk.h"
#include "package/resources/UModel.h"
#include "render/PointRegionLayout.h"
#include "render/scene/SceneRenderer.h"
#include "render/textures/TextureProperties.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

namespace hv {

namespace {

// The walks give up after this many nodes, so a model whose links loop still answers.
constexpr int32_t maxWalkNodes = 10000;

constexpr uint64_t regionZoneNumber = 12;

struct WalkEnd {
    uint8_t zone = 0;
    int32_t leaf = -1;
};

// Down from the root to the side of the last node that holds the point; a child index of 0 or below, or
// one past the table, ends the walk.
WalkEnd walkToPoint(const BspModel& model, const Vector& p) {
    // The model must have at least one node, since node 0 is read before any check; callers test
    // hasNodes first.
    WalkEnd end;
    const int64_t count = static_cast<int64_t>(model.nodes.size());
    int32_t index = 0;
    for (int32_t visited = 0; visited < maxWalkNodes; ++visited) {
        const BspNode& node = model.nodes[static_cast<size_t>(index)];
        // A point exactly on the plane has distance 0 and takes the front side, index 1.
        const size_t side = planeDistance(node.plane, p) >= 0.0f ? 1 : 0;
        // Overwritten at each step, so the result comes from the last node reached.
        end.zone = node.zone[side];
        end.leaf = node.leaf[side];
        const int32_t next = side == 1 ? node.front : node.back;
        if (next <= 0 || next >= count)
            break;
        index = next;
    }
    return end;
}

bool hasNodes(const UModel* model) {
    return model && !model->nodes.empty();
}

} // namespace

uint8_t SceneRenderer::zoneAt(const Vector& point) const {
    return hasNodes(levelGeometry.model) ? walkToPoint(*levelGeometry.model, point).zone : 0;
}

int32_t SceneRenderer::leafAt(const Vector& point) const {
    return hasNodes(levelGeometry.model) ? walkToPoint(*levelGeometry.model, point).leaf : -1;
}

uint8_t SceneRenderer::zoneOf(UObject* actor) const {
    if (!actor)
        return 0;
    // The recorded zone number counts only while the region also has a zone actor; without one the
    // location is walked instead.
    if (scriptValueAt<UObject*>(*actor, offsets::Actor::Region + regionZoneActor))
        return scriptValueAt<uint8_t>(*actor, offsets::Actor::Region + regionZoneNumber);
    return zoneAt(scriptValueAt<Vector>(*actor, offsets::Actor::Location));
}

UObject* SceneRenderer::zoneActorOf(UObject* actor) const {
    if (!actor)
        return levelGeometry.levelInfo;
    if (UObject* zone = scriptValueAt<UObject*>(*actor, offsets::Actor::Region + regionZoneActor))
        return zone;
    if (!levelGeometry.model)
        return levelGeometry.levelInfo;
    const std::vector<ZoneProperties>& zones = levelGeometry.model->zones;
    const uint8_t zone = zoneAt(scriptValueAt<Vector>(*actor, offsets::Actor::Location));
    // The walked zone number may lie past the zone table or name a zone without an actor; both end
    // at the level info.
    if (zone < zones.size() && zones[zone].zoneActor) {
        preloadForDrawing(zones[zone].zoneActor);
        return zones[zone].zoneActor;
    }
    return levelGeometry.levelInfo;
}

uint64_t SceneRenderer::zoneVisibilityMask(uint8_t zone) const {
    const UModel* model = levelGeometry.model;
    // A zone past bit 63 has no bit of its own: it sees everything.
    if (!model || zone == 0 || zone >= 64 || zone >= model->zones.size())
        return ~uint64_t{0};
    // An empty visibility set is taken as no information rather than as seeing nothing.
    const uint64_t bits = model->zones[zone].visibility;
    if (bits == 0)
        return ~uint64_t{0};
    // The zone itself and zone 0 are added whatever the table says: zone 3 with bits 0x10 gives
    // 0x19.
    return bits | (uint64_t{1} << zone) | 1u;
}

UObject* SceneRenderer::actorOfZone(uint8_t zone) const {
    const UModel* model = levelGeometry.model;
    if (!model || zone >= model->zones.size() || !model->zones[zone].zoneActor)
        return levelGeometry.levelInfo;
    preloadForDrawing(model->zones[zone].zoneActor);
    return model->zones[zone].zoneActor;
}

} // namespace hv
