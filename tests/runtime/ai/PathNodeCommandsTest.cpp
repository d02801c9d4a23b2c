// Showing, hiding and removing path nodes, and what undefining leaves of a level's navigation points.
#include "runtime/ai/NavigationWorld.h"

#include "ai/NavigationPaths.h"
#include "ai/PathLists.h"

#include <algorithm>

namespace hv {
namespace {

using namespace offsets;

class PathNodeCommands : public test::NavigationWorld {};

// Node a is entered in the actor list twice, which separates counting entries from counting
// actors, and gone is already pending kill, so it must be passed over.
TEST_F(PathNodeCommands, ShowHideAndRemoveCountEveryEntryAndRemoveErasesEachOnce) {
    UObject* a = point("PathNode", {100, 100, 40});
    UObject* b = point("PathNode", {200, 100, 40});
    UObject* other = point("Teleporter", {300, 100, 40});
    UObject* gone = point("PathNode", {400, 100, 40});
    gone->pendingKill = 1;
    level->actors.push_back(a);
    // Two entries for a and one for b make 3; the Teleporter and the dying node add nothing.
    EXPECT_EQ(showPathNodes(level), 3);
    for (UObject* n : {a, b})
        EXPECT_EQ(get<uint8_t>(n, Actor::DrawType), 1);
    EXPECT_EQ(get<uint8_t>(other, Actor::DrawType), 0);
    EXPECT_EQ(hidePathNodes(level), 3);
    EXPECT_EQ(get<uint8_t>(a, Actor::DrawType), 0);

    // Taken after the duplicate was pushed, so the size includes both entries of a.
    const size_t before = level->actors.size();
    // Removal counts actors rather than entries: a and b give 2, while the list shrinks by 3
    // because both entries of a go. The entry of gone stays in the list.
    EXPECT_EQ(removePathNodes(level), 2);
    EXPECT_EQ(level->actors.size(), before - 3);
    EXPECT_EQ(std::count(level->actors.begin(), level->actors.end(), a), 0);
    EXPECT_EQ(a->pendingKill, 1);
    EXPECT_EQ(b->pendingKill, 1);
    EXPECT_EQ(other->pendingKill, 0);
    // A second run finds no live path node left, although gone is still listed.
    EXPECT_EQ(removePathNodes(level), 0);
    // A null level and an empty actor list both count 0 instead of failing.
    EXPECT_EQ(showPathNodes(nullptr), 0);
    level->actors.clear();
    EXPECT_EQ(hidePathNodes(level), 0);
}

// Four marker classes must vanish from the level, while a PathNode, a Teleporter and a LiftCenter
// stay but lose all their path data.
TEST_F(PathNodeCommands, UndefineRemovesTheGeneratedMarkersAndEmptiesEveryOtherPoint) {
    UObject* node = point("PathNode", {100, 100, 40});
    UObject* teleporter = point("Teleporter", {200, 100, 40});
    UObject* centre = point("LiftCenter", {300, 100, 40});
    UObject* spot = point("InventorySpot", {400, 100, 40});
    UObject* trigger = point("TriggerMarker", {500, 100, 40});
    UObject* button = point("ButtonMarker", {600, 100, 40});
    UObject* warp = point("WarpZoneMarker", {700, 100, 40});
    UObject* item = point("Inventory", {400, 100, 20});
    *reinterpret_cast<UObject**>(spot->propertyValue(Name("markedItem"))) = item;
    // The item and its marker point at each other, so removing the marker must also clear the
    // item's side, or it would keep a pointer to a removed actor.
    set<UObject*>(item, Inventory::myMarker, spot);
    set<UObject*>(levelInfo, LevelInfo::NavigationPointList, node);
    // The only link has index 0, the value written to the first slot of each list below; once the
    // table is emptied, that index would refer to nothing.
    level->reachSpecs.push_back(ReachSpec{100, node, teleporter, 60, 60, 1, 0});
    // Every field gets a value other than its cleared state, so the checks after the call cannot
    // pass by default. Pointing at node itself is enough, as only null or not null matters.
    for (UObject* p : {node, teleporter, centre}) {
        for (const uint64_t list :
             {NavigationPoint::Paths, NavigationPoint::upstreamPaths, NavigationPoint::PrunedPaths})
            paths::setSlot(*p, list, 0, 0);
        // VisNoReachPaths holds 8-byte pointers; offset 8 * 15 is its slot 15, which catches a
        // clearing loop that stops too early.
        for (const uint64_t link : {NavigationPoint::nextNavigationPoint, NavigationPoint::nextOrdered,
                                    NavigationPoint::prevOrdered, NavigationPoint::startPath,
                                    NavigationPoint::previousPath, NavigationPoint::VisNoReachPaths + 8 * 15})
            set<UObject*>(p, link, node);
    }
    undefinePaths(level);
    EXPECT_TRUE(level->reachSpecs.empty());
    EXPECT_EQ(get<UObject*>(levelInfo, LevelInfo::NavigationPointList), nullptr);
    // A removed marker must be both out of the actor list and flagged pending kill.
    for (UObject* removed : {spot, trigger, button, warp}) {
        EXPECT_EQ(std::count(level->actors.begin(), level->actors.end(), removed), 0) << removed->name.str();
        EXPECT_EQ(removed->pendingKill, 1);
    }
    EXPECT_EQ(get<UObject*>(item, Inventory::myMarker), nullptr);
    for (UObject* kept : {node, teleporter, centre}) {
        SCOPED_TRACE(kept->name.str());
        EXPECT_EQ(std::count(level->actors.begin(), level->actors.end(), kept), 1);
        for (const uint64_t list :
             {NavigationPoint::Paths, NavigationPoint::upstreamPaths, NavigationPoint::PrunedPaths})
            EXPECT_EQ(paths::slot(*kept, list, 0), -1);
        for (const uint64_t link : {NavigationPoint::nextNavigationPoint, NavigationPoint::nextOrdered,
                                    NavigationPoint::prevOrdered, NavigationPoint::startPath,
                                    NavigationPoint::previousPath, NavigationPoint::VisNoReachPaths + 8 * 15})
            EXPECT_EQ(get<UObject*>(kept, link), nullptr);
    }
    // Undefining must leave the fixture's world as the current one.
    EXPECT_EQ(currentWorld, world.get());
}

} // namespace
} // namespace hv
