#pragma once

#include "runtime/world/PhysicsWorld.h"

#include "package/resources/ULevel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::test {

// A physics world in editor mode whose Engine package also holds the navigation classes of the game data
// (WarpZoneMarker, LiftCenter, LiftExit, InventorySpot, TriggerMarker, ButtonMarker) and, once
// addScoutClass runs, Scout; points are added to the level's actor list only, as the editor holds them.
class NavigationWorld : public PhysicsWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Engine.Scout extending `parent` (Engine.Pawn when null), free to move, 52 × 50 by default.
    UClass* addScoutClass(UClass* parent = nullptr);
    // An actor of the class "Engine.<className>" at `at`, last in the level's actor list, with empty path
    // lists when it is a navigation point (collision height 40).
    UObject* point(const std::string& className, Vector at);

    // The slots of one of a point's path lists up to the first -1.
    static std::vector<int32_t> listOf(UObject* point, uint64_t list);
    // The level's links ("A>B 999 r115 h79 f1 p0", one a line) and every navigation point's lists.
    std::string dump() const;
    // Checks the network: valid indices, contiguous lists, Paths and upstreamPaths longest first, each
    // link listed at its start (Paths or PrunedPaths) and at its end (upstreamPaths, unless pruned or
    // evicted from a full list).
    void expectConsistent() const;
    // The links of the level from one point to another.
    std::vector<ReachSpec> linksBetween(UObject* from, UObject* to) const;
};

} // namespace hv::test
