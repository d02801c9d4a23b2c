// definePaths and undefinePaths end to end on CSG rooms, each result checked against the network's
// invariants.
#include "runtime/ai/NavigationWorld.h"
#include "runtime/geometry/GeometryFixtures.h"

#include "ai/NavigationBuilder.h"
#include "ai/NavigationPaths.h"
#include "ai/Reachability.h"
#include "core/UClass.h"
#include "geometry/Csg.h"
#include "geometry/PolyFlags.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"

#include <algorithm>

namespace hv {
namespace {

using namespace offsets;

// A room [0, 4096] × [0, 1024] × [0, 512]. Points stand 12 above the floor, within the half-height of the
// smallest Scout standing there, so that a walk to them can arrive.
class DefinePaths : public test::NavigationWorld {
protected:
    // The room has to be carved and the level rebuilt before a test places points, since the links
    // are found by measuring against the finished geometry.
    void SetUp() override {
        NavigationWorld::SetUp();
        addBox({0, 0, 0}, {4096, 1024, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    // Undefining first lets a test call this again after changing a point: the links of the
    // earlier call are gone, so linksBetween sees those of the latest state. The consistency check
    // then runs on each result without the test asking for it.
    void define() {
        undefinePaths(level);
        definePaths(level);
        expectConsistent();
    }
    // Null slots and actors marked for killing do not count as listed. The class is compared by
    // its own name, so an actor of a subclass is not found.
    bool listed(const std::string& className) const {
        return std::any_of(level->actors.begin(), level->actors.end(), [&](UObject* a) {
            return a != nullptr && a->pendingKill == 0 && a->objectClass->name == Name(className);
        });
    }
};

// The three points stand 999 apart in a row, from x 200 to 1199 to 2198. Neighbours are one unit
// inside the limit, while the outer two are 1998 apart and can be joined through the middle point
// but not directly.
TEST_F(DefinePaths, PointsCloserThan1000AreLinkedBothWaysByTheWidestAndTallestScout) {
    addScoutClass();
    UObject* a = point("PathNode", {200, 500, 12});
    UObject* b = point("PathNode", {1199, 500, 12});
    UObject* far = point("PathNode", {2198, 500, 12});
    define();
    // A link is directed, so both orders of each neighbouring pair are looked up and each must
    // have exactly one spec of its own.
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}, std::pair{b, far}, std::pair{far, b}}) {
        const std::vector<ReachSpec> links = linksBetween(from, to);
        ASSERT_EQ(links.size(), 1u) << from->name.str() << " > " << to->name.str() << "\n" << dump();
        EXPECT_EQ(links[0].distance, 999);
        EXPECT_EQ(links[0].collisionRadius, 115);
        EXPECT_EQ(links[0].collisionHeight, 79);
        EXPECT_EQ(links[0].reachFlags, reachWalk);
    }
    EXPECT_TRUE(linksBetween(a, far).empty()) << "1998 apart";
    // Two neighbouring pairs times two directions make 4, so this also catches a stray or doubled
    // spec that the lookups by pair would miss.
    EXPECT_EQ(level->reachSpecs.size(), 4u);
    // Listed in reverse actor order; no Scout is left.
    EXPECT_EQ(get<UObject*>(levelInfo, LevelInfo::NavigationPointList), far);
    EXPECT_EQ(get<UObject*>(far, NavigationPoint::nextNavigationPoint), b);
    EXPECT_EQ(get<UObject*>(b, NavigationPoint::nextNavigationPoint), a);
    EXPECT_EQ(get<UObject*>(a, NavigationPoint::nextNavigationPoint), nullptr);
    EXPECT_FALSE(listed("Scout"));
    // Path building must hand the global current world back as it found it.
    EXPECT_EQ(currentWorld, world.get());
}

// Path nodes stand anywhere up to the ground trace's reach above the floor: those placed by "paths build"
// stand 48 above it, higher than the smallest Scout's half-height. Each is walked to on the floor below it,
// so on open floor every pair is linked both ways by the widest and tallest Scout.
TEST_F(DefinePaths, PointsAboveTheFloorAreMeasuredToTheFloorBelowThem) {
    addScoutClass();
    // √(300² + 36²) = 302.15.
    const struct {
        float fromZ, toZ;
        int32_t distance;
    } cases[] = {{48, 48, 300}, {12, 48, 302}, {48, 12, 302}, {78, 78, 300}};
    for (const auto& [fromZ, toZ, distance] : cases) {
        // A fresh level for each case keeps the points of the case before it from linking to the
        // new ones, as they would stand at the same x and y.
        makeLevel();
        addBox({0, 0, 0}, {4096, 1024, 512}, CsgSubtract);
        hv::test::rebuildLevel(level);
        UObject* a = point("PathNode", {200, 500, fromZ});
        UObject* b = point("PathNode", {500, 500, toZ});
        define();
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            const std::vector<ReachSpec> links = linksBetween(from, to);
            ASSERT_EQ(links.size(), 1u) << fromZ << " " << toZ << "\n" << dump();
            // The specs hold whole units: 48 to 48 is level and gives 300, while 12 to 48 climbs
            // 36 and gives 302 from 302.15.
            EXPECT_EQ(links[0].distance, distance);
            EXPECT_EQ(links[0].collisionRadius, 115);
            EXPECT_EQ(links[0].collisionHeight, 79);
            EXPECT_EQ(links[0].reachFlags, reachWalk);
        }
    }
}

// The limit itself is excluded: 1200 − 200 = 1000 yields nothing, where the 999 of the first test
// yields a link.
TEST_F(DefinePaths, PointsExactly1000ApartGetNoLink) {
    addScoutClass();
    point("PathNode", {200, 500, 12});
    point("PathNode", {1200, 500, 12});
    define();
    EXPECT_TRUE(level->reachSpecs.empty()) << dump();
}

TEST_F(DefinePaths, AOneWayPointLinksOnlyAheadOfItsFacing) {
    addScoutClass();
    UObject* a = point("PathNode", {600, 500, 12});
    UObject* b = point("PathNode", {1000, 500, 12});
    // Only a is one-way. The flag limits the links that leave a point, so the link from b back to
    // a has to survive whichever way a faces.
    set<uint32_t>(a, NavigationPoint::bOneWayPath, 1);
    // Yaw 32768 faces −x; the high bits of the rotator do not count.
    set(a, Actor::Rotation, Rotator{0, 0x10000 + 32768, 0});
    // Yaw is 65536 + 32768 = 98304, whose low 16 bits are 32768, half a turn. So a looks towards
    // −x while b lies 400 away on +x, behind it.
    define();
    EXPECT_TRUE(linksBetween(a, b).empty());
    EXPECT_EQ(linksBetween(b, a).size(), 1u);
    set(a, Actor::Rotation, Rotator{0, 0x10000, 0});
    // Now the low 16 bits of the yaw are 0, so a faces +x and b is ahead. The call inside define
    // that clears the old links makes this a new result rather than a leftover.
    define();
    EXPECT_EQ(linksBetween(a, b).size(), 1u);
}

// The teleporters stand 2000 and 1600 apart, past the reach of ordinary links, so whatever spec
// appears must come from matching a URL with a tag. Three cases are covered: a match in another
// case, a teleporter naming its own tag, and a URL that is merely the start of a tag.
TEST_F(DefinePaths, TeleportersLinkToTagsOfTheirUrlInAnyCaseButNeverToThemselves) {
    addScoutClass();
    UObject* t1 = point("Teleporter", {200, 500, 12});
    UObject* t2 = point("Teleporter", {2200, 500, 12});
    UObject* t3 = point("Teleporter", {3800, 500, 12});
    // Returns a reference into the actor's property block, so assigning to the result writes the
    // string property in place.
    auto url = [](UObject* t) -> std::string& {
        return *reinterpret_cast<std::string*>(t->propertyBlock + Teleporter::URL);
    };
    url(t1) = "DestTag";
    set(t2, Actor::Tag, Name("desttag"));
    url(t3) = "Self";
    set(t3, Actor::Tag, Name("SELF"));
    url(t2) = "DestTa";
    define();
    // Just t1 to t2 remains: "Self" matches no tag but that of t3 itself, and "DestTa" is one
    // letter short of "desttag".
    ASSERT_EQ(level->reachSpecs.size(), 1u) << dump();
    const ReachSpec& link = level->reachSpecs[0];
    EXPECT_EQ(link.start, t1);
    EXPECT_EQ(link.end, t2);
    // A teleporter link has a fixed cost and size. The 100 does not follow from the 2000 units
    // between the two points.
    EXPECT_EQ(link.distance, 100);
    EXPECT_EQ(link.collisionRadius, 150);
    EXPECT_EQ(link.collisionHeight, 150);
    EXPECT_EQ(link.reachFlags, reachSpecial);
}

TEST_F(DefinePaths, ALiftCentreGetsOnlyItsLiftLinksAndIsLeftOutOfTheVisibilityPass) {
    addScoutClass();
    UObject* centre = point("LiftCenter", {2000, 500, 12});
    UObject* exit1 = point("LiftExit", {1700, 500, 12});
    UObject* exit2 = point("LiftExit", {2300, 500, 12});
    // This exit is 300 from the centre, as near as the other two, so its different LiftTag is what
    // must keep it from being linked to the centre.
    UObject* other = point("LiftExit", {2000, 800, 12});
    for (UObject* p : {centre, exit1, exit2})
        *reinterpret_cast<Name*>(p->propertyValue(Name("LiftTag"))) = Name("Lift1");
    *reinterpret_cast<Name*>(other->propertyValue(Name("LiftTag"))) = Name("Lift2");
    define();
    // Two exits with the centre's tag, each linked in both directions, give the 4 expected below.
    int toOrFromCentre = 0;
    for (const ReachSpec& s : level->reachSpecs) {
        if (s.start != centre && s.end != centre)
            continue;
        ++toOrFromCentre;
        // The distance is fixed here as well: the exits are 300 away from the centre, not 500.
        EXPECT_EQ(s.distance, 500);
        EXPECT_EQ(s.collisionRadius, 60);
        EXPECT_EQ(s.collisionHeight, 60);
        EXPECT_EQ(s.reachFlags, reachSpecial);
        EXPECT_TRUE(s.start == exit1 || s.start == exit2 || s.end == exit1 || s.end == exit2);
    }
    EXPECT_EQ(toOrFromCentre, 4) << dump();
    // The exits are 600 apart and take part in the normal measuring, unlike the centre between
    // them.
    EXPECT_EQ(linksBetween(exit1, exit2).size(), 1u) << "the exits are measured";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(get<UObject*>(centre, NavigationPoint::VisNoReachPaths + 8 * static_cast<uint64_t>(i)),
                  nullptr);
}

TEST_F(DefinePaths, NoLinkWhereTheScoutCannotBePlaced) {
    // A Scout that may not move is never placed: the radius search finds nothing.
    set<uint32_t>(addScoutClass()->defaultObject.get(), Actor::bMovable, 0);
    // At 400 apart on open floor these two would be linked by a working Scout, so an empty result
    // can be put down to the Scout.
    point("PathNode", {200, 500, 12});
    point("PathNode", {600, 500, 12});
    define();
    EXPECT_TRUE(level->reachSpecs.empty()) << dump();
}

TEST_F(DefinePaths, WithoutAScoutClassNothingChanges) {
    UObject* a = point("PathNode", {200, 500, 12});
    point("PathNode", {600, 500, 12});
    // A list head that is already set gives definePaths something to lose: it has to find out that
    // there is no Scout class before it resets anything.
    set<UObject*>(levelInfo, LevelInfo::NavigationPointList, a);
    const std::string before = dump();
    definePaths(level);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(currentWorld, world.get());
}

TEST_F(DefinePaths, UndefineDefineUndefineGivesTheFirstStateBack) {
    addScoutClass();
    point("PathNode", {200, 500, 12});
    point("PathNode", {700, 500, 12});
    point("PathNode", {1100, 800, 12});
    // The baseline is taken after an undefine, not from the freshly placed points, so that the
    // last comparison sets one undefined state against another.
    undefinePaths(level);
    const std::string empty = dump();
    const size_t actors = level->actors.size();
    definePaths(level);
    expectConsistent();
    // Without this check the test would also pass if definePaths did nothing.
    EXPECT_NE(dump(), empty);
    // The Scout made for measuring must not leave an extra slot in the actor list.
    EXPECT_EQ(level->actors.size(), actors);
    undefinePaths(level);
    EXPECT_EQ(dump(), empty);
    EXPECT_TRUE(level->reachSpecs.empty());
}

TEST_F(DefinePaths, NullAndEmptyLevelsAreLeftAlone) {
    addScoutClass();
    definePaths(nullptr);
    undefinePaths(nullptr);
    level->actors[0] = nullptr;
    // One blank spec serves as a sentinel. Both functions would normally clear the specs, so a
    // size still at 1 shows that they returned before touching the level.
    level->reachSpecs.push_back(ReachSpec{});
    definePaths(level);
    undefinePaths(level);
    EXPECT_EQ(level->reachSpecs.size(), 1u);
    // With no actors at all even looking at slot 0 would read out of range, so the emptiness has
    // to be tested before the first actor is.
    level->actors.clear();
    definePaths(level);
    undefinePaths(level);
    EXPECT_EQ(level->reachSpecs.size(), 1u);
    EXPECT_EQ(currentWorld, world.get());
}

// The room [0, 1024]² × [0, 512] below a water zone whose surface is at z 200.
class DefinePathsInWater : public test::NavigationWorld {
protected:
    void SetUp() override {
        NavigationWorld::SetUp();
        addBox({0, 0, 0}, {1024, 1024, 512}, CsgSubtract);
        // A single quad flagged as a portal divides the room into two zones at z 200 without
        // filling any space. The zone actor at z 100 and the points of the test lie below it.
        addBrush({test::axisQuad(2, 200, 1, {0, 0, 200}, {1024, 1024, 200})}, CsgAdd, PolyFlags::ZonePortal);
        water = addActor("Engine.ZoneInfo", {512, 512, 100});
        set<uint32_t>(water, ZoneInfo::bWaterZone, 1);
        hv::test::rebuildLevel(level);
    }
    UObject* water = nullptr;
};

TEST_F(DefinePathsInWater, ALinkThroughWaterCostsTwiceItsLength) {
    addScoutClass();
    UObject* a = point("PathNode", {200, 500, 100});
    UObject* b = point("PathNode", {600, 500, 100});
    // Floating: the Scout starts its height above the base, the point's own height below it.
    for (UObject* p : {a, b})
        set<float>(p, Actor::CollisionHeight, 5);
    undefinePaths(level);
    definePaths(level);
    expectConsistent();
    const std::vector<ReachSpec> links = linksBetween(a, b);
    ASSERT_EQ(links.size(), 1u) << dump();
    EXPECT_NE(links[0].reachFlags & reachSwim, 0);
    // The points are 600 − 200 = 400 apart, and swimming doubles that to 800. The swim flag above
    // is tested as a bit because other flags may be set beside it.
    EXPECT_EQ(links[0].distance, 800);
}

// A room [0, 1024]² × [0, 1024] split at z 300 by a zone portal: a warp zone above, a plain zone below.
class DefinePathsWithWarpZones : public test::NavigationWorld {
protected:
    void SetUp() override {
        NavigationWorld::SetUp();
        addBox({0, 0, 0}, {1024, 1024, 1024}, CsgSubtract);
        addBrush({test::axisQuad(2, 300, 1, {0, 0, 300}, {1024, 1024, 300})}, CsgAdd, PolyFlags::ZonePortal);
        lower = addActor("Engine.ZoneInfo", {512, 512, 100});
        warp = addActor("Engine.WarpZoneInfo", {512, 512, 600});
        hv::test::rebuildLevel(level);
    }
    UObject* lower = nullptr;
    UObject* warp = nullptr;
};

TEST_F(DefinePathsWithWarpZones, AWarpZoneWhoseFloorIsInAnotherZoneGetsItsMarkerAtItsOwnPlace) {
    addScoutClass();
    // The test means something only if the portal really separates the two places, so the zones
    // are checked before any paths are defined.
    ASSERT_EQ(world->pointZone({512, 512, 600}), warp);
    ASSERT_EQ(world->pointZone({512, 512, 100}), lower);
    undefinePaths(level);
    definePaths(level);
    UObject* marker = nullptr;
    for (UObject* a : level->actors)
        if (a != nullptr && a->objectClass->name == Name("WarpZoneMarker"))
            marker = a;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(*reinterpret_cast<UObject**>(marker->propertyValue(Name("markedWarpZone"))), warp);
    // A floor search going down from z 600 would pass the portal at z 300 and end in the lower
    // zone. The marker must then stay at the warp zone's own height.
    EXPECT_EQ(get<Vector>(marker, Actor::Location), (Vector{512, 512, 600}));
    // Undefining takes it away again.
    undefinePaths(level);
    EXPECT_EQ(std::count(level->actors.begin(), level->actors.end(), marker), 0);
    // Leaving the actor list does not free the object at once, so the pointer can still be read
    // here and shows the kill mark.
    EXPECT_EQ(marker->pendingKill, 1);
}

TEST_F(DefinePathsWithWarpZones, MakingTheScoutSendsNoZoneEvent) {
    // A Scout of a class whose ZoneChange is noted, made at the origin inside the lower zone.
    UClass* recordingPawn = spawn("Engine.Pawn", {900, 900, 100}, 1, 1)->objectClass;
    // The Scout class is derived from the recording pawn's class, so a ZoneChange sent to the
    // Scout would end up in the event log.
    addScoutClass(recordingPawn);
    // The pawn was spawned just to obtain its class. A new level leaves it behind and makes room
    // for geometry that surrounds the origin, where the Scout is made.
    makeLevel();
    addBox({-512, -512, -512}, {512, 512, 1024}, CsgSubtract);
    addBrush({test::axisQuad(2, 300, 1, {-512, -512, 300}, {512, 512, 300})}, CsgAdd, PolyFlags::ZonePortal);
    lower = addActor("Engine.ZoneInfo", {0, 0, 100});
    hv::test::rebuildLevel(level);
    // Spawning and rebuilding may have logged events of their own, so the log is emptied right
    // before the Scout is acquired.
    test::eventLog.clear();
    NavigationBuilder builder(level);
    ASSERT_TRUE(builder.acquireScout());
    // The Scout's zone must be set even though no event is sent. This rules out the log being
    // empty merely because the Scout never got a zone.
    EXPECT_EQ(regionOf(builder.scout).zone, lower);
    // The message after the expectation is evaluated only on failure, so front() is never called
    // on an empty log.
    EXPECT_TRUE(test::eventLog.empty()) << test::eventLog.front();
}

} // namespace
} // namespace hv
