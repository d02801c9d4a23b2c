/*
 * Sets up an editor-mode level for navigation tests, places actors in it and reads the resulting
 * path network back. Links live in one table, level->reachSpecs, and each navigation point refers
 * to them by index through fixed-size lists in which -1 marks an empty slot. SetUp has to run
 * before points are placed, because they are made from classes looked up by name. After the code
 * under test has changed the table and the lists, they can be printed as text, searched by their
 * two ends or checked against each other.
 */
#include "runtime/ai/NavigationWorld.h"
#include "runtime/vm/ScriptTest.h"

#include "ai/PathLists.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>

namespace hv::test {

using namespace offsets;

namespace {

std::vector<uint64_t> pathLists() {
    return {NavigationPoint::Paths, NavigationPoint::upstreamPaths, NavigationPoint::PrunedPaths};
}

} // namespace

void NavigationWorld::SetUp() {
    PhysicsWorld::SetUp();
    setEditorMode(true);
    // Scout is not among these classes; a test that needs one calls addScoutClass.
    UClass* navigationPoint = scriptClass("Engine.NavigationPoint");
    ClassBuilder("WarpZoneMarker", navigationPoint).objectProperty("markedWarpZone").build();
    ClassBuilder("LiftCenter", navigationPoint).nameProperty("LiftTag").build();
    ClassBuilder("LiftExit", navigationPoint).nameProperty("LiftTag").build();
    ClassBuilder("InventorySpot", navigationPoint).objectProperty("markedItem").build();
    ClassBuilder("TriggerMarker", navigationPoint).build();
    ClassBuilder("ButtonMarker", navigationPoint).build();
}

void NavigationWorld::TearDown() {
    setEditorMode(false);
    PhysicsWorld::TearDown();
}

UClass* NavigationWorld::addScoutClass(UClass* parent) {
    UClass* pawnClass = scriptClass("Engine.Pawn");
    // Whatever the parent, the class goes into the package of Engine.Pawn, so that point() can
    // find it as "Engine.Scout".
    UClass* scout = ClassBuilder("Scout", parent != nullptr ? parent : pawnClass, pawnClass->outer).build();
    UObject* defaults = scout->defaultObject.get();
    set<uint32_t>(defaults, Actor::bMovable, 1);
    set<uint32_t>(defaults, Actor::bIsPawn, 1);
    set<float>(defaults, Actor::CollisionRadius, 52);
    set<float>(defaults, Actor::CollisionHeight, 50);
    return scout;
}

UObject* NavigationWorld::point(const std::string& className, Vector at) {
    UClass* cls = findClass("Engine." + className);
    if (cls == nullptr)
        throw std::logic_error("no class Engine." + className);
    // The number comes from the length of the actor list, so names repeat once a test has cut that
    // list back.
    UObject* p = instantiate(cls, className + std::to_string(level->actors.size()));
    set(p, Actor::Location, at);
    set<float>(p, Actor::CollisionRadius, 20);
    set<float>(p, Actor::CollisionHeight, 40);
    set<UObject*>(p, Actor::Region, levelInfo);
    // Other actors, such as a Scout, do not have these lists. For a navigation point the clearing
    // matters: a slot holding 0 would read as a reference to link 0.
    if (p->isA(scriptClass("Engine.NavigationPoint")))
        for (const uint64_t list : pathLists())
            paths::clear(*p, list);
    level->actors.push_back(p);
    return p;
}

std::vector<int32_t> NavigationWorld::listOf(UObject* point, uint64_t list) {
    std::vector<int32_t> entries;
    // Stops at the first empty slot, so entries behind a gap are not returned; expectConsistent
    // checks for such gaps separately.
    for (int i = 0; i < paths::slots && paths::slot(*point, list, i) != -1; ++i)
        entries.push_back(paths::slot(*point, list, i));
    return entries;
}

std::string NavigationWorld::dump() const {
    std::ostringstream out;
    auto name = [](const UObject* o) { return o != nullptr ? o->name.str() : std::string("None"); };
    for (const ReachSpec& s : level->reachSpecs)
        out << name(s.start) << ">" << name(s.end) << " " << s.distance << " r" << s.collisionRadius << " h"
            << s.collisionHeight << " f" << s.reachFlags << " p" << int(s.pruned) << "\n";
    out << "list " << name(get<UObject*>(levelInfo, LevelInfo::NavigationPointList)) << "\n";
    UClass* navigationPoint = scriptClass("Engine.NavigationPoint");
    for (UObject* a : level->actors) {
        if (a == nullptr || !a->isA(navigationPoint))
            continue;
        out << name(a) << " next " << name(get<UObject*>(a, NavigationPoint::nextNavigationPoint));
        for (const uint64_t list : pathLists()) {
            out << " |";
            for (int32_t index : listOf(a, list))
                out << " " << index;
        }
        out << " | vis";
        // Prints all the slots, empty ones as None, whereas the index lists above end at their
        // first empty slot. The slots hold pointers, hence the step of 8 bytes.
        for (int i = 0; i < paths::slots; ++i)
            out << " "
                << name(get<UObject*>(a, NavigationPoint::VisNoReachPaths + 8 * static_cast<uint64_t>(i)));
        out << "\n";
    }
    return out.str();
}

void NavigationWorld::expectConsistent() const {
    UClass* navigationPoint = scriptClass("Engine.NavigationPoint");
    const auto& links = level->reachSpecs;
    // Counts how often each link appears in Paths or PrunedPaths at its start; the right count is
    // one over both lists together.
    std::map<int32_t, int> listedAtStart;
    for (UObject* a : level->actors) {
        if (a == nullptr || !a->isA(navigationPoint))
            continue;
        for (const uint64_t list : pathLists()) {
            const std::vector<int32_t> entries = listOf(a, list);
            for (size_t i = entries.size(); i < static_cast<size_t>(paths::slots); ++i)
                EXPECT_EQ(paths::slot(*a, list, static_cast<int>(i)), -1)
                    << a->name.str() << " list not contiguous";
            int32_t previous = INT32_MAX;
            for (int32_t index : entries) {
                // These two stop the check before a bad index is used on the table. They leave
                // only this function, so the calling test goes on.
                ASSERT_GE(index, 0);
                ASSERT_LT(static_cast<size_t>(index), links.size());
                const ReachSpec& s = links[static_cast<size_t>(index)];
                if (list == NavigationPoint::upstreamPaths) {
                    EXPECT_EQ(s.end, a);
                } else {
                    EXPECT_EQ(s.start, a);
                    ++listedAtStart[index];
                    EXPECT_EQ(s.pruned, list == NavigationPoint::PrunedPaths ? 1 : 0);
                }
                // PrunedPaths is not required to be sorted by length.
                if (list != NavigationPoint::PrunedPaths) {
                    EXPECT_LE(s.distance, previous) << a->name.str() << " not longest first";
                    previous = s.distance;
                }
            }
        }
    }
    for (size_t i = 0; i < links.size(); ++i) {
        const ReachSpec& s = links[i];
        const auto index = static_cast<int32_t>(i);
        // A full list may have dropped its longest link while the table still holds it, so a
        // missing entry is an error only when the list has room. The same allowance is made for
        // the upstream list below.
        const bool fullStart = paths::isFull(*s.start, NavigationPoint::Paths);
        if (!fullStart) {
            EXPECT_EQ(listedAtStart[index], 1) << "link " << i << " not listed at its start";
        }
        const std::vector<int32_t> upstream = listOf(s.end, NavigationPoint::upstreamPaths);
        const bool listedAtEnd = std::find(upstream.begin(), upstream.end(), index) != upstream.end();
        if (s.pruned == 0 && listedAtStart[index] == 1 &&
            !paths::isFull(*s.end, NavigationPoint::upstreamPaths)) {
            EXPECT_TRUE(listedAtEnd) << "link " << i << " not listed at its end";
        }
        // This has no exception for full lists: a pruned link must be gone from its end in any
        // case.
        if (s.pruned != 0) {
            EXPECT_FALSE(listedAtEnd) << "pruned link " << i << " still listed at its end";
        }
    }
}

std::vector<ReachSpec> NavigationWorld::linksBetween(UObject* from, UObject* to) const {
    std::vector<ReachSpec> found;
    // Returns copies in table order, pruned links included, so changing them does not affect the
    // level.
    for (const ReachSpec& s : level->reachSpecs)
        if (s.start == from && s.end == to)
            found.push_back(s);
    return found;
}

} // namespace hv::test
