// The navigation builder's shared pieces: the temporary world, actors made and removed without script, the
// floor drop, the crease slide, the insertion of links into full and ordered lists, and pruning.
#include "runtime/ai/NavigationWorld.h"

#include "ai/NavigationBuilder.h"
#include "ai/PathDefinitionSteps.h"
#include "ai/PathLists.h"
#include "geometry/Csg.h"
#include "support/LevelRebuilds.h"
#include "world/build/LevelRebuild.h"

#include <algorithm>
#include <stdexcept>

namespace hv {
namespace {

using namespace offsets;

class NavigationBuilderParts : public test::NavigationWorld {
protected:
    void SetUp() override {
        NavigationWorld::SetUp();
        // The room is 3000 high so that the floor drop can start from as far up as 2485.
        addBox({0, 0, 0}, {1024, 1024, 3000}, CsgSubtract);
        hv::test::rebuildLevel(level);
    }
    // Looks only at the level's own list; the builder's world keeps a second one, which has to
    // change in step with it.
    bool listed(UObject* a) const { return std::count(level->actors.begin(), level->actors.end(), a) > 0; }
};

TEST_F(NavigationBuilderParts, TheRunsWorldIsCurrentWhileItLastsAndThePreviousComesBackAfterAnException) {
    addScoutClass();
    // An ordinary node that has to survive the run, to show that the clean-up takes the Scout
    // alone.
    UObject* node = point("PathNode", {500, 500, 40});
    UObject* scout = nullptr;
    try {
        NavigationBuilder builder(level);
        EXPECT_EQ(currentWorld, &builder.world);
        EXPECT_EQ(builder.world.levelInfo, levelInfo);
        EXPECT_EQ(builder.world.actors, level->actors);
        ASSERT_TRUE(builder.acquireScout());
        scout = builder.scout;
        EXPECT_TRUE(listed(scout));
        throw std::runtime_error("mid-run");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroys the builder before the handler is entered, so its destructor has already
    // put the fixture's world back and removed the Scout.
    EXPECT_EQ(currentWorld, world.get());
    ASSERT_NE(scout, nullptr);
    EXPECT_FALSE(listed(scout)) << "the Scout stays behind after an exception";
    // The Scout is marked rather than freed, which is why its fields can still be read here.
    EXPECT_EQ(scout->pendingKill, 1);
    EXPECT_TRUE(listed(node));
}

TEST_F(NavigationBuilderParts, ActorsAreMadeAndRemovedWithoutScript) {
    NavigationBuilder builder(level);
    // The version goes up by one for each actor made or removed. Calls that change nothing, such
    // as a missing class or a null actor, must leave it alone.
    const uint64_t version = builder.world.actorListVersion;
    UObject* marker = builder.createActor("TriggerMarker", {100, 200, 300});
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->objectFlags, 0x70001u);
    EXPECT_EQ(marker->outer, level->outermost());
    EXPECT_EQ(marker->loaded, 1);
    EXPECT_EQ(get<Name>(marker, Actor::Tag), Name("TriggerMarker"));
    EXPECT_EQ(get<UObject*>(marker, Actor::Level), levelInfo);
    EXPECT_EQ(get<UObject*>(marker, Actor::XLevel), level);
    EXPECT_EQ(get<Vector>(marker, Actor::Location), (Vector{100, 200, 300}));
    EXPECT_EQ(get<Vector>(marker, Actor::OldLocation), (Vector{100, 200, 300}));
    EXPECT_EQ(regionOf(marker).zone, levelInfo);
    EXPECT_EQ(level->actors.back(), marker);
    EXPECT_EQ(builder.world.actors.back(), marker);
    EXPECT_EQ(builder.world.actorListVersion, version + 1);
    // Without the class nothing is made.
    EXPECT_EQ(builder.createActor("Scout", {}), nullptr);
    EXPECT_EQ(builder.world.actorListVersion, version + 1);

    // Listed twice: the first entry goes from both lists.
    level->actors.push_back(marker);
    // The second entry is pushed into both lists by hand, which leaves the version as it was.
    builder.world.actors.push_back(marker);
    const size_t before = level->actors.size();
    builder.removeActor(marker);
    EXPECT_EQ(level->actors.size(), before - 1);
    // The marker is still at the back, so the entry that went was the earlier one. One call
    // removes one entry, not all that match.
    EXPECT_EQ(level->actors.back(), marker);
    EXPECT_EQ(builder.world.actors.size(), before - 1);
    EXPECT_EQ(builder.world.actorListVersion, version + 2);
    EXPECT_EQ(marker->pendingKill, 1);
    builder.removeActor(nullptr);
    EXPECT_EQ(builder.world.actorListVersion, version + 2);
}

TEST_F(NavigationBuilderParts, TheLastUsableScoutOfTheLevelIsTakenElseOneIsMadeAtTheOrigin) {
    addScoutClass();
    UObject* first = point("Scout", {300, 300, 100});
    UObject* last = point("Scout", {600, 600, 100});
    UObject* dead = point("Scout", {700, 700, 100});
    // The dead Scout is the last in the list, so taking the last one without looking at
    // pendingKill would pick it.
    dead->pendingKill = 1;
    {
        // The inner block ends the builder's life, and with it the Scout's place in the level,
        // before the checks below.
        NavigationBuilder builder(level);
        ASSERT_TRUE(builder.acquireScout());
        EXPECT_EQ(builder.scout, last);
        for (const uint64_t flag :
             {Actor::bCollideActors, Actor::bBlockActors, Actor::bBlockPlayers, Actor::bCollideWorld})
            EXPECT_EQ(get<uint32_t>(last, flag), 1u);
    }
    EXPECT_FALSE(listed(last)) << "a Scout found in the level leaves it too";
    EXPECT_TRUE(listed(first));
    // Now no usable Scout is left: the last one went with the first builder, and the other two are
    // pending kill.
    first->pendingKill = 1;
    NavigationBuilder builder(level);
    ASSERT_TRUE(builder.acquireScout());
    EXPECT_NE(builder.scout, first);
    EXPECT_EQ(get<Vector>(builder.scout, Actor::Location), (Vector{0, 0, 0}));
    EXPECT_EQ(regionOf(builder.scout).zone, levelInfo);
}

// 50 moves of 50 units: a Scout whose 49th move ends on the floor has landed; one that needs the 50th
// move to reach it has not.
TEST_F(NavigationBuilderParts, TheFloorDropLandsOnlyWhenTheFloorStoppedIt) {
    addScoutClass();
    NavigationBuilder builder(level);
    ASSERT_TRUE(builder.acquireScout());
    builder.setScoutSize(12, 10);
    struct Case {
        float startZ;
        bool lands;
    };
    // With a height of 10 the Scout rests at about z 10. From 2435, 48 moves bring it to 35 and
    // the 49th hits the floor; from 2485 it is at 35 only after 49 moves, so the 50th is the one
    // that hits.
    for (const Case c : {Case{300, true}, Case{10 + 49 * 50 - 25, true}, Case{10 + 49 * 50 + 25, false}}) {
        SCOPED_TRACE(c.startZ);
        ASSERT_TRUE(builder.world.farMoveActor(builder.scout, {500, 500, c.startZ}, true, true));
        EXPECT_EQ(builder.dropToFloor(), c.lands);
        // Holds for the failing case too: the Scout does get down to the floor, and only the
        // result tells that the moves ran out.
        EXPECT_LT(get<Vector>(builder.scout, Actor::Location).z, 20);
    }
}

TEST(SlideAlongCrease, WallsFacingEachOtherSlideAlongTheCreaseElseAlongTheNewWall) {
    struct Case {
        Vector direction, delta, normal, oldNormal;
        float time;
        Vector expected;
    };
    // First case: the cross product of the normals is (0, 0, 1), the delta's part along it is -10,
    // and half the move is left, giving -5. Third case: removing the part along the new wall's
    // normal leaves (2, 3, 0), and three quarters of that is (1.5, 2.25, 0). In the fourth case
    // the same slide runs against the direction, so it becomes zero.
    const Case cases[] = {
        // Facing each other (dot 0 counts): the crease is +z; the part along it, scaled by 1 − t.
        {{0, 0, -1}, {3, 4, -10}, {1, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, -5}},
        // ... flipped when it opposes the direction.
        {{0, 0, 1}, {3, 4, -10}, {1, 0, 0}, {0, 1, 0}, 0.5f, {0, 0, 5}},
        // Same side: along the new wall.
        {{1, 0, 0}, {2, 3, -4}, {0, 0, 1}, {0, 0.6f, 0.8f}, 0.25f, {1.5f, 2.25f, 0}},
        // ... zero when that leads back or square to the direction.
        {{-1, 0, 0}, {2, 3, -4}, {0, 0, 1}, {0, 0.6f, 0.8f}, 0.25f, {0, 0, 0}},
        {{0, 0, 1}, {2, 3, -4}, {0, 0, 1}, {0, 0.6f, 0.8f}, 0.25f, {0, 0, 0}},
        // Parallel walls facing each other: no crease.
        {{1, 0, 0}, {2, 3, -4}, {1, 0, 0}, {-1, 0, 0}, 0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The function changes its delta in place, so each case works on a copy.
        Vector delta = c.delta;
        slideAlongCrease(c.direction, delta, c.normal, c.oldNormal, c.time);
        EXPECT_EQ(delta, c.expected) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

// Works on the link lists alone: the nodes all sit at the origin and the distances are made up, so
// no geometry is needed.
class ReachSpecLists : public test::NavigationWorld {
protected:
    UObject* node() { return point("PathNode", {0, 0, 0}); }
    std::vector<int32_t> paths(UObject* n) { return listOf(n, NavigationPoint::Paths); }
    std::vector<int32_t> upstream(UObject* n) { return listOf(n, NavigationPoint::upstreamPaths); }
    ReachSpec link(UObject* from, UObject* to, int32_t distance, int32_t radius = 60, int32_t height = 60,
                   int32_t flags = 1) {
        // The fields run distance, start, end, radius, height, flags, pruned. The partly filled
        // specs in the pruning cases depend on the same order.
        return ReachSpec{distance, from, to, radius, height, flags, 0};
    }
};

TEST_F(ReachSpecLists, InsertionKeepsTheListsLongestFirstAndANewLinkGoesBeforeEqualOnes) {
    UObject* a = node();
    UObject* b = node();
    NavigationBuilder builder(level);
    // The lists hold indices into the level's table, not distances. They grow as {0}, {1, 0}, {1,
    // 2, 0}, {3, 1, 2, 0}: the second link of 100, index 2, goes in front of the first.
    for (const int32_t distance : {100, 200, 100, 300})
        builder.insertReachSpec(a, b, link(a, b, distance));
    EXPECT_EQ(paths(a), (std::vector<int32_t>{3, 1, 2, 0}));
    EXPECT_EQ(upstream(b), (std::vector<int32_t>{3, 1, 2, 0}));
}

// A's Paths full with links of 160, 150, … 10 to sixteen ends (indices 0 … 15).
TEST_F(ReachSpecLists, AFullListTakesAShorterLinkAndLosesItsLongestButRefusesALongerOne) {
    struct Case {
        int32_t distance;
        bool added;
        std::vector<int32_t> paths;
    };
    // A link as long as the longest (160) is refused too; it has to be strictly shorter. Index i
    // stands for 160 - 10 * i, so 95 lands between index 6 (100) and index 7 (90), and 85 between
    // 7 (90) and 8 (80).
    const Case cases[] = {
        {200, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {160, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {5, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {95, true, {1, 2, 3, 4, 5, 6, 16, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {85, true, {1, 2, 3, 4, 5, 6, 7, 16, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        level->reachSpecs.clear();
        // Cuts off the nodes of the previous case, whose lists point into the table just emptied.
        level->actors.resize(2);
        UObject* a = node();
        std::vector<UObject*> ends;
        NavigationBuilder builder(level);
        for (int i = 0; i < 16; ++i) {
            ends.push_back(node());
            builder.insertReachSpec(a, ends.back(), link(a, ends.back(), 160 - 10 * i));
        }
        UObject* e = node();
        builder.insertReachSpec(a, e, link(a, e, c.distance));
        // A refused link does not enter the table at all, so the indices of the others stay as
        // they are.
        EXPECT_EQ(level->reachSpecs.size(), c.added ? 17u : 16u);
        EXPECT_EQ(paths(a), c.paths);
        EXPECT_EQ(upstream(e), c.added ? std::vector<int32_t>{16} : std::vector<int32_t>{});
        // The longest link left A's list but stays in the table and at its end.
        EXPECT_EQ(upstream(ends[0]), std::vector<int32_t>{0});
        EXPECT_EQ(level->reachSpecs[0].distance, 160);
    }
}

TEST_F(ReachSpecLists, AFullUpstreamListSkipsALongerLinkAndDropsItsLongestForAShorterOne) {
    UObject* b = node();
    NavigationBuilder builder(level);
    for (int i = 0; i < 16; ++i) {
        UObject* s = node();
        builder.insertReachSpec(s, b, link(s, b, 160 - 10 * i));
    }
    UObject* c = node();
    // Unlike a full Paths list, a full upstream list does not refuse the link: it is stored and
    // listed at its start, and only the entry at its end is left out.
    builder.insertReachSpec(c, b, link(c, b, 160));
    EXPECT_EQ(level->reachSpecs.size(), 17u);
    EXPECT_EQ(paths(c), std::vector<int32_t>{16});
    EXPECT_EQ(upstream(b), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // The new link gets index 17 and pushes out index 0, the longest. At its start it follows the
    // 160 link because it is shorter.
    builder.insertReachSpec(c, b, link(c, b, 5));
    EXPECT_EQ(paths(c), (std::vector<int32_t>{16, 17}));
    EXPECT_EQ(upstream(b), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}));
}

// A, B, C in the navigation point list in that order (A first), with A→B, B→C and A→C.
TEST_F(ReachSpecLists, PruningDropsADirectLinkThatAShortEnoughAndWideEnoughDetourCovers) {
    struct Case {
        const char* what;
        ReachSpec ab, bc, ac;
        bool pruned;
    };
    // The length limit is 1.2 times the direct link: the detour's 1000 fits within 1.2 * 834 =
    // 1000.8 but not within 1.2 * 833 = 999.6. The later cases use 900, which allows 1080, so only
    // size and flags decide them. A detour of 52 by 48 is enough even for a direct link of 60 by
    // 60, unless its flags rule it out.
    const Case cases[] = {
        {"as good and within 1.2", {500}, {500}, {834}, true},
        {"too long by a unit", {500}, {500}, {833}, false},
        {"narrower detour", {500, nullptr, nullptr, 40}, {500}, {900}, false},
        {"narrow direct link: flags do not matter",
         {500, nullptr, nullptr, 40, 60, 9},
         {500},
         {900, nullptr, nullptr, 23},
         true},
        {"a unit wider", {500, nullptr, nullptr, 40, 60, 9}, {500}, {900, nullptr, nullptr, 24}, false},
        {"big detour needing a jump",
         {500, nullptr, nullptr, 52, 48, 9},
         {500},
         {900, nullptr, nullptr, 60, 60},
         true},
        {"big detour needing the fly bit",
         {500, nullptr, nullptr, 52, 48, 3},
         {500},
         {900, nullptr, nullptr, 60, 60},
         false},
        {"detour lower", {500, nullptr, nullptr, 60, 47, 9}, {500}, {900, nullptr, nullptr, 60, 60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->reachSpecs.clear();
        level->actors.resize(2);
        UObject* a = node();
        UObject* b = node();
        UObject* cc = node();
        // Pruning walks this chain from the level info, so nodes that are only in the actor list
        // would not be visited.
        set<UObject*>(levelInfo, LevelInfo::NavigationPointList, a);
        set<UObject*>(a, NavigationPoint::nextNavigationPoint, b);
        set<UObject*>(b, NavigationPoint::nextNavigationPoint, cc);
        NavigationBuilder builder(level);
        // Zero means "not given" and becomes a radius and height of 60 and flags of 1, so a case
        // cannot ask for a real zero.
        auto withEnds = [](ReachSpec s, UObject* from, UObject* to) {
            s.start = from;
            s.end = to;
            if (s.collisionRadius == 0)
                s.collisionRadius = 60;
            if (s.collisionHeight == 0)
                s.collisionHeight = 60;
            if (s.reachFlags == 0)
                s.reachFlags = 1;
            return s;
        };
        builder.insertReachSpec(a, b, withEnds(c.ab, a, b));
        builder.insertReachSpec(b, cc, withEnds(c.bc, b, cc));
        // The order of insertion fixes the indices the checks use: 0 for A→B, 1 for B→C, 2 for the
        // direct link.
        builder.insertReachSpec(a, cc, withEnds(c.ac, a, cc));
        prunePaths(builder);
        EXPECT_EQ(level->reachSpecs[2].pruned, c.pruned ? 1 : 0);
        EXPECT_EQ(paths(a), (c.pruned ? std::vector<int32_t>{0} : std::vector<int32_t>{2, 0}));
        // A pruned link keeps its place in the table and moves to its start's PrunedPaths; at its
        // end it disappears from the upstream list.
        EXPECT_EQ(listOf(a, NavigationPoint::PrunedPaths),
                  c.pruned ? std::vector<int32_t>{2} : std::vector<int32_t>{});
        EXPECT_EQ(upstream(cc), (c.pruned ? std::vector<int32_t>{1} : std::vector<int32_t>{2, 1}));
        expectConsistent();
    }
}

// A→B 100, B→C 100, A→C 200, C→D 100, A→D 290: at C the detour A→C→D covers A→D, at B the detour A→B→C
// covers A→C. When B comes first, A→C is gone before C is looked at, and A→D stays.
TEST_F(ReachSpecLists, PruningResultsFollowTheListOrder) {
    for (const bool cFirst : {true, false}) {
        SCOPED_TRACE(cFirst);
        level->reachSpecs.clear();
        level->actors.resize(2);
        UObject* a = node();
        UObject* b = node();
        UObject* c = node();
        UObject* d = node();
        // With C first, A→C→D is 300 against 1.2 * 290 = 348, so A→D goes; then at B, 200 against
        // 1.2 * 200 = 240 removes A→C. With B first, A→C has already left C's upstream list when
        // C's turn comes, so no detour for A→D is found there.
        const std::vector<UObject*> order =
            cFirst ? std::vector<UObject*>{d, c, b, a} : std::vector<UObject*>{d, b, c, a};
        set<UObject*>(levelInfo, LevelInfo::NavigationPointList, order[0]);
        for (size_t i = 0; i + 1 < order.size(); ++i)
            set<UObject*>(order[i], NavigationPoint::nextNavigationPoint, order[i + 1]);
        set<UObject*>(a, NavigationPoint::nextNavigationPoint, nullptr);
        NavigationBuilder builder(level);
        builder.insertReachSpec(a, b, link(a, b, 100));
        builder.insertReachSpec(b, c, link(b, c, 100));
        builder.insertReachSpec(a, c, link(a, c, 200));
        builder.insertReachSpec(c, d, link(c, d, 100));
        builder.insertReachSpec(a, d, link(a, d, 290));
        prunePaths(builder);
        EXPECT_EQ(level->reachSpecs[2].pruned, 1);
        EXPECT_EQ(level->reachSpecs[4].pruned, cFirst ? 1 : 0);
        EXPECT_EQ(listOf(a, NavigationPoint::PrunedPaths),
                  (cFirst ? std::vector<int32_t>{4, 2} : std::vector<int32_t>{2}));
        expectConsistent();
    }
}

} // namespace
} // namespace hv
