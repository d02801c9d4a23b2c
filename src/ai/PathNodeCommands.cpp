// Undefining the navigation network, and removing, showing and hiding path nodes.
#include "ai/NavigationBuilder.h"
#include "ai/NavigationPaths.h"
#include "ai/PathLists.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"
#include "world/NamedProperty.h"
#include "world/actors/ActorState.h"

#include <algorithm>
#include <vector>

namespace hv {

using namespace offsets;

namespace {

// The markers a define or a build makes; undefining removes them.
constexpr const char* generatedMarkers[] = {"WarpZoneMarker", "TriggerMarker", "InventorySpot",
                                            "ButtonMarker"};

bool isGeneratedMarker(const UObject* point) {
    return std::any_of(std::begin(generatedMarkers), std::end(generatedMarkers),
                       [point](const char* name) { return isUsableOf(point, name); });
}

// Cuts a point that stays in the level out of the network, setting its node links, its three path
// lists and its VisNoReachPaths slots back to empty.
void resetPoint(UObject& point) {
    for (const uint64_t link :
         {NavigationPoint::nextNavigationPoint, NavigationPoint::nextOrdered, NavigationPoint::prevOrdered,
          NavigationPoint::startPath, NavigationPoint::previousPath})
        setScriptValueAt<UObject*>(point, link, nullptr);
    // The slots of these lists hold indices into level->reachSpecs, which undefinePaths has
    // already emptied, so leaving them would keep indices of links that are gone.
    for (const uint64_t list :
         {NavigationPoint::Paths, NavigationPoint::upstreamPaths, NavigationPoint::PrunedPaths})
        paths::clear(point, list);
    for (int i = 0; i < paths::slots; ++i)
        setScriptValueAt<UObject*>(
            point, NavigationPoint::VisNoReachPaths + static_cast<uint64_t>(i) * sizeof(UObject*), nullptr);
}

} // namespace

// Drops the links and the head of the point list first, then goes over the actors: placed
// navigation points stay with their fields reset, while generated markers are taken out of the
// level.
void undefinePaths(ULevel* level) {
    if (level == nullptr || level->actors.empty() || level->actors.front() == nullptr)
        return;
    NavigationBuilder builder(level);
    level->reachSpecs.clear();
    setScriptValueAt<UObject*>(*builder.world.levelInfo, LevelInfo::NavigationPointList, nullptr);
    // The loop runs over a copy, so taking markers out of the level cannot disturb the iteration.
    const std::vector<UObject*> actors = level->actors;
    for (UObject* point : actors) {
        if (!isUsableOf(point, "NavigationPoint"))
            continue;
        // Points that are no generated marker survive, so they are reset; a marker skips the reset
        // because it is removed as a whole.
        if (!isGeneratedMarker(point)) {
            resetPoint(*point);
            continue;
        }
        // An inventory item refers back to its spot through myMarker. That reference is cleared
        // while the spot can still name the item, since otherwise the item would go on pointing at
        // a removed actor.
        if (isUsableOf(point, "InventorySpot")) {
            UObject* item = namedObject(point, Name("markedItem"));
            if (actor::isOf(item, engineClass("Inventory")))
                setScriptValueAt<UObject*>(*item, Inventory::myMarker, nullptr);
        }
        builder.removeActor(point);
    }
}

// Shared loop of the three commands below. With `remove` set, drawType is not used; the result is
// the number of path nodes handled, 0 without a level or actors.
int32_t forEachPathNode(ULevel* level, uint8_t drawType, bool remove) {
    if (level == nullptr || level->actors.empty())
        return 0;
    // A copy is needed because std::erase below shifts the elements of level->actors during the
    // loop.
    const std::vector<UObject*> actors = level->actors;
    int32_t count = 0;
    for (UObject* node : actors) {
        if (!isUsableOf(node, "PathNode"))
            continue;
        if (remove) {
            // The node leaves the actor list at once, but the object itself is only flagged as
            // pending kill here, not freed.
            std::erase(level->actors, node);
            node->pendingKill = 1;
        } else {
            setScriptValueAt(*node, Actor::DrawType, drawType);
        }
        ++count;
    }
    return count;
}

int32_t removePathNodes(ULevel* level) {
    return forEachPathNode(level, 0, true);
}
int32_t showPathNodes(ULevel* level) {
    // Draw type 1 makes the nodes visible and 0, in hidePathNodes, hides them; both leave the
    // nodes in the level.
    return forEachPathNode(level, 1, false);
}
int32_t hidePathNodes(ULevel* level) {
    return forEachPathNode(level, 0, false);
}

} // namespace hv
