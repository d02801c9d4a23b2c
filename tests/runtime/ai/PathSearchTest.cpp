// The candidate lists and the best-first route search on hand-made networks whose answers were worked
// out by hand.
#include "runtime/ai/PathNetwork.h"

#include "ai/NodeList.h"
#include "ai/PathSearch.h"
#include "ai/Reachability.h"
#include "support/ScriptClasses.h"

#include <climits>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

std::vector<int32_t> keysOf(const NodeList& list) {
    std::vector<int32_t> keys;
    for (int i = 0; i < list.size(); ++i)
        keys.push_back(list[i].key);
    return keys;
}

TEST(NodeList, InsertionKeepsKeysAscendingWithNewEqualKeysFirst) {
    // Objects are only compared, never read: distinct addresses do.
    std::vector<char> tags(40);
    auto n = [&](int i) { return reinterpret_cast<UObject*>(&tags[static_cast<size_t>(i)]); };
    NodeList list;
    list.insert(n(0), 5);
    list.insert(n(1), 5);
    list.insert(n(2), 3);
    list.insert(n(3), 9);
    EXPECT_EQ(keysOf(list), (std::vector<int32_t>{3, 5, 5, 9}));
    EXPECT_EQ(list[1].node, n(1)) << "the later of two equal keys comes first";
    EXPECT_EQ(list[2].node, n(0));

    // Keys in reverse fill the list in order; the 33rd entry pushes the largest out.
    NodeList full;
    for (int i = 0; i < 32; ++i)
        full.insert(n(i), 1000 - 10 * i);
    ASSERT_EQ(full.size(), 32);
    EXPECT_EQ(full[0].key, 690);
    EXPECT_EQ(full[31].key, 1000);
    full.insert(n(32), 695);
    EXPECT_EQ(full.size(), 32);
    EXPECT_EQ(full[1].key, 695);
    EXPECT_EQ(full[31].key, 990) << "the last entry fell off";
    // Above all 32: not inserted. Equal to the last: goes before it and the old last falls off.
    full.insert(n(33), 5000);
    EXPECT_EQ(full[31].key, 990);
    full.insert(n(34), 990);
    EXPECT_EQ(full[31].node, n(34));
    // Past the half and the quarter, where the scan may start: an equal key still goes first.
    full.insert(n(35), full[20].key);
    EXPECT_EQ(full[20].node, n(35));
    full.insert(n(36), full[10].key);
    EXPECT_EQ(full[10].node, n(36));
    std::vector<int32_t> keys = keysOf(full);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));

    full.removeFirst();
    EXPECT_EQ(full.size(), 31);
    EXPECT_EQ(full[0].key, 695);
    full.truncate(1);
    EXPECT_EQ(keysOf(full), (std::vector<int32_t>{695}));
}

class RouteSearch : public test::PathNetwork {
protected:
    // Marks an end point as markEndPoints would.
    static void endPoint(UObject* n, int32_t bestPathWeight) {
        set<uint32_t>(n, NavigationPoint::bEndPoint, 1);
        set<int32_t>(n, NavigationPoint::bestPathWeight, bestPathWeight);
    }
    bool search(UObject* p, UObject* goal, UObject*& found, bool limited = false) {
        set<int32_t>(goal, NavigationPoint::visitedWeight, 0);
        return routeSearch(*world, *p, *goal, found, limited, pawnReachFlags(*p));
    }
};

TEST_F(RouteSearch, EndPointCostsDecideAndEqualCostsFavourTheLaterRelaxedNode) {
    struct Case {
        int32_t bestA, bestB;
        bool viaA;
    };
    // Goal G; A and B lead to G (100 each, B relaxed second so it goes first and is expanded first); end
    // points SA and SB lead to A and B (50 each). SA's weight is 150 + its bestPathWeight, SB's likewise:
    // the lower wins; on a tie SA, relaxed later, goes before SB in the open list.
    for (const Case c : {Case{30, 10, false}, Case{10, 30, true}, Case{20, 20, true}}) {
        UObject* g = node({100, 100, 40});
        UObject* a = node({200, 100, 40});
        UObject* b = node({100, 200, 40});
        UObject* sa = node({300, 100, 40});
        UObject* sb = node({100, 300, 40});
        link(a, g, 100);
        link(b, g, 100);
        link(sa, a, 50);
        link(sb, b, 50);
        endPoint(sa, c.bestA);
        endPoint(sb, c.bestB);
        set<UObject*>(g, NavigationPoint::previousPath, sa);
        UObject* p = walker({1000, 1000, 22});
        UObject* found = nullptr;
        ASSERT_TRUE(search(p, g, found)) << c.bestA << " " << c.bestB;
        EXPECT_EQ(found, c.viaA ? sa : sb);
        EXPECT_EQ(previousOf(found), c.viaA ? a : b);
        EXPECT_EQ(previousOf(c.viaA ? a : b), g);
        EXPECT_EQ(previousOf(g), nullptr) << "the goal ends the chain";
        EXPECT_EQ(weightOf(found), 150 + (c.viaA ? c.bestA : c.bestB));
    }
}

TEST_F(RouteSearch, PlayerOnlyNodesAreExpandedForPlayersAndAsTheGoal) {
    UObject* g = node({100, 100, 40});
    UObject* gate = node({200, 100, 40});
    UObject* e = node({300, 100, 40});
    link(gate, g, 100);
    link(e, gate, 100);
    endPoint(e, 0);
    set<uint32_t>(gate, NavigationPoint::bPlayerOnly, 1);
    UObject* p = walker({1000, 1000, 22});
    UObject* found = nullptr;
    EXPECT_FALSE(search(p, g, found));
    EXPECT_EQ(found, nullptr);
    set<uint32_t>(p, Pawn::bIsPlayer, 1);
    EXPECT_TRUE(search(p, g, found));
    EXPECT_EQ(found, e);
    // As the goal, a player-only node is expanded for anyone; as an end point it is found.
    set<uint32_t>(p, Pawn::bIsPlayer, 0);
    set<int32_t>(gate, NavigationPoint::visitedWeight, 0);
    EXPECT_TRUE(routeSearch(*world, *p, *gate, found, false, pawnReachFlags(*p)));
    EXPECT_EQ(found, e);
    endPoint(gate, 0);
    set<int32_t>(gate, NavigationPoint::visitedWeight, 10000000);
    EXPECT_TRUE(search(p, g, found));
    EXPECT_EQ(found, gate);
}

TEST_F(RouteSearch, LimitedSearchGivesUpAfterFiveNodesAndAnySearchAfter1001) {
    struct Case {
        int chainLength; // nodes from the goal to the end point, both counted
        bool limited;
        bool found;
    };
    // The end point is only taken, and so found, when the nodes before it were not enough to give up.
    for (const Case c : {Case{5, true, true}, Case{6, true, false}, Case{6, false, true}, Case{1001, false, true},
                         Case{1002, false, false}}) {
        std::vector<UObject*> line;
        for (int i = 0; i < c.chainLength; ++i) {
            line.push_back(node({100.0f + static_cast<float>(i % 30) * 100, 100.0f + static_cast<float>(i / 30) * 100, 40}));
            if (i > 0)
                link(line[static_cast<size_t>(i)], line[static_cast<size_t>(i - 1)], 100);
        }
        endPoint(line.back(), 0);
        UObject* p = walker({1000, 1000, 22});
        UObject* found = nullptr;
        EXPECT_EQ(search(p, line.front(), found, c.limited), c.found) << c.chainLength << " " << c.limited;
        EXPECT_EQ(found, c.found ? line.back() : nullptr);
    }
}

TEST_F(RouteSearch, SpecsThatDoNotFitOrNameNoNodeAreNotFollowed) {
    UObject* g = node({100, 100, 40});
    UObject* e = node({300, 100, 40});
    endPoint(e, 0);
    UObject* p = walker({1000, 1000, 22});
    UObject* found = nullptr;
    // Too narrow, too low, a flag the pawn lacks, a negative distance, a start that is no node.
    link(e, g, 100, 1, 9, 60);
    link(e, g, 100, 1, 60, 19);
    link(e, g, 100, reachFly, 60, 60);
    link(e, g, -5, 1, 60, 60);
    UObject* texture = test::makeScriptObject("Engine.Texture", "NotANode");
    const int32_t stray = link(e, g, 100);
    level->reachSpecs[static_cast<size_t>(stray)].start = texture;
    EXPECT_FALSE(search(p, g, found));
    // Indices outside the table are skipped; a link that fits is followed, but not after a -1.
    const int32_t good = link(e, g, 100);
    const int32_t slots[] = {9999, -7, -1, good};
    for (uint64_t i = 0; i < 4; ++i)
        set<int32_t>(g, NavigationPoint::upstreamPaths + 4 * (5 + i), slots[i]);
    EXPECT_FALSE(search(p, g, found));
    set<int32_t>(g, NavigationPoint::upstreamPaths + 4 * 7, good);
    EXPECT_TRUE(search(p, g, found));
    EXPECT_EQ(found, e);
    EXPECT_EQ(weightOf(e), 100);
}

TEST_F(RouteSearch, CostsNearTheInt32LimitAreHeldThere) {
    // A costly node and a huge link, and a huge bestPathWeight, add past 2^31: held at the limit, which is
    // below no weight here, so the cheap route wins and the far end point stays unvisited.
    UObject* g = node({100, 100, 40});
    UObject* costly = node({200, 100, 40});
    UObject* cheap = node({100, 200, 40});
    UObject* e = node({300, 300, 40});
    UObject* far = node({400, 300, 40});
    link(costly, g, INT32_MAX - 10);
    link(cheap, g, 100);
    link(e, costly, INT32_MAX);
    link(e, cheap, 100);
    link(far, cheap, 100);
    set<int32_t>(costly, NavigationPoint::visitedWeight, INT32_MAX);
    set<int32_t>(costly, NavigationPoint::cost, INT32_MAX);
    set<int32_t>(cheap, NavigationPoint::cost, 5);
    endPoint(e, 0);
    endPoint(far, INT32_MAX);
    UObject* p = walker({1000, 1000, 22});
    UObject* found = nullptr;
    ASSERT_TRUE(search(p, g, found));
    EXPECT_EQ(found, e);
    EXPECT_EQ(previousOf(e), cheap);
    EXPECT_EQ(weightOf(e), 205);
    EXPECT_EQ(weightOf(costly), INT32_MAX);
    EXPECT_EQ(weightOf(far), 10000000);
}

} // namespace
} // namespace hv
