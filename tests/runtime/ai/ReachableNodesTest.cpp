// The nodes one step from a pawn and the path distances spread from them, on hand-made networks.
#include "runtime/ai/PathNetwork.h"

#include "ai/PathSearch.h"
#include "ai/ReachableNodes.h"
#include "ai/Reachability.h"

#include <sstream>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

// Checks which nodes collectReachableNodes gives from a start, in what order and how many, and
// which path distances spreadPathWeight leaves on the nodes. The collecting tests compare text
// made by listed, the spreading tests read the weights back with weightOf. A spread needs its
// start node's visitedWeight set to 0 beforehand, and after any resetPathMarks call, because the
// reset writes that field as well.
class ReachableNodes : public test::PathNetwork {
protected:
    // Cuts each distance to a whole number and ends every entry with a space, so the expected
    // strings end in one too.
    std::string listed(const std::vector<ReachableNode>& nodes) {
        std::string text;
        for (const ReachableNode& c : nodes)
            text += c.node->name.str() + ":" + std::to_string(static_cast<int>(c.distance)) + " ";
        return text;
    }
};

TEST_F(ReachableNodes, OnANodeItsUsableLinksNearestFirstAwayTheNodesInReach) {
    UObject* a = node({500, 500, 22});
    UObject* b = node({1200, 500, 22});
    UObject* c = node({500, 1200, 22});
    UObject* d = node({3500, 3500, 22});
    // B is linked before the nearer C, so link order and distance order differ and the effect of
    // the sorting argument shows.
    link(a, b, 700);
    link(a, c, 650);
    link(a, d, 900, reachFly);       // a flag the walker lacks
    link(a, d, 900, 1, 5, 60);       // too narrow
    // C now has two links. With pruned links let in it is listed twice, at 300 and 650, as entries
    // stand for links and not for distinct nodes.
    link(a, c, 300, 1, 60, 60, true); // pruned
    UObject* p = walker({500, 500, 22});
    EXPECT_EQ(listed(collectReachableNodes(*world, *p, nullptr, false, true)), "N2:650 N1:700 ");
    EXPECT_EQ(listed(collectReachableNodes(*world, *p, nullptr, false, false)), "N1:700 N2:650 ");
    EXPECT_EQ(listed(collectReachableNodes(*world, *p, nullptr, true, true)), "N2:300 N2:650 N1:700 ");
    // A navigation-point start is expanded wherever the pawn is; another actor moves the reference point.
    UObject* away = walker({200, 100, 22});
    EXPECT_EQ(listed(collectReachableNodes(*world, *away, a, false, true)), "N2:650 N1:700 ");
    // With no start actor, the distance is the straight line from the pawn: 300 in x and 400 in y
    // make 500 to A. B and C, over 1000 units off, are not listed.
    EXPECT_EQ(listed(collectReachableNodes(*world, *away, nullptr, false, true)), "N0:500 ");
    EXPECT_EQ(listed(collectReachableNodes(*world, *away, p, false, true)), "N0:0 ");
}

TEST_F(ReachableNodes, ANodeWithManyLinksGivesAtMost32) {
    UObject* hub = node({2000, 2000, 22});
    std::vector<UObject*> around;
    for (int i = 0; i < 20; ++i)
        around.push_back(node({2100.0f + 10.0f * static_cast<float>(i), 2000, 22}));
    for (int i = 0; i < 16; ++i)
        link(hub, around[static_cast<size_t>(i)], 100 + i);
    // Nodes 4 to 15 get a second, pruned link here, so the 20 neighbours share 32 links, at 100 to
    // 115 and 500 to 515.
    for (int i = 0; i < 16; ++i)
        link(hub, around[static_cast<size_t>(4 + i)], 500 + i, 1, 60, 60, true);
    UObject* p = walker({2000, 2000, 22});
    EXPECT_EQ(collectReachableNodes(*world, *p, nullptr, false, true).size(), 16u);
    const std::vector<ReachableNode> all = collectReachableNodes(*world, *p, nullptr, true, true);
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front().distance, 100.0f);
    EXPECT_EQ(all.back().distance, 515.0f);
}

TEST_F(ReachableNodes, SpreadingGivesShortestSpecDistancesAndLeavesUnlinkedNodesUnvisited) {
    // A -> B 700, A -> C 100, C -> B 200, B -> D 50; E is unlinked; node costs are not added.
    UObject* a = node({500, 500, 22});
    UObject* b = node({1200, 500, 22});
    UObject* c = node({500, 1200, 22});
    UObject* d = node({1500, 1500, 22});
    UObject* e = node({3000, 3000, 22});
    link(a, b, 700);
    link(a, c, 100);
    link(c, b, 200);
    link(b, d, 50);
    // Were this added, the way through C would cost 1300, B would keep the direct 700 and D would
    // come to 750.
    set<int32_t>(c, NavigationPoint::ExtraCost, 1000);
    UObject* p = walker({500, 500, 22});
    resetPathMarks(*world, *p);
    set<int32_t>(a, NavigationPoint::visitedWeight, 0);
    spreadPathWeight(*world, *a, 10, 20, pawnReachFlags(*p));
    EXPECT_EQ(weightOf(b), 300);
    EXPECT_EQ(weightOf(c), 100);
    EXPECT_EQ(weightOf(d), 350);
    EXPECT_EQ(weightOf(e), 10000000);
}

TEST_F(ReachableNodes, SpreadingMatchesDijkstraOnRandomNetworks) {
    // python3 tests/runtime/ai/oracles/path_weights.py: networks of 2-150 nodes, some links too narrow
    // for the cylinder, weights spread from node 0.
    std::istringstream in(test::oracleOutput("path_weights.py"));
    int cases = 0;
    for (std::string header; std::getline(in, header); ++cases) {
        ASSERT_EQ(header.rfind("G ", 0), 0u) << header;
        const int count = std::stoi(header.substr(2));
        std::vector<UObject*> net;
        for (int i = 0; i < count; ++i)
            net.push_back(node({48.0f + static_cast<float>(i), 48, 22}));
        std::string line;
        // Peeking leaves the weights line, which follows the links, unread for the getline after
        // the loop.
        while (in.peek() == 'S' && std::getline(in, line)) {
            std::istringstream row(line.substr(2));
            int start = 0, end = 0, distance = 0, fits = 0;
            row >> start >> end >> distance >> fits;
            // A link 9 wide is under the radius of 10 passed to the spread below, so no weight may
            // pass along it.
            link(net.at(static_cast<size_t>(start)), net.at(static_cast<size_t>(end)), distance, 1, fits ? 60 : 9);
        }
        std::getline(in, line);
        set<int32_t>(net[0], NavigationPoint::visitedWeight, 0);
        spreadPathWeight(*world, *net[0], 10, 20, 1);
        std::string got = "W";
        for (UObject* n : net)
            got += " " + std::to_string(weightOf(n));
        EXPECT_EQ(got, line) << "case " << cases;
    }
    // Empty or cut-off oracle output would otherwise run few cases or none and still pass.
    EXPECT_EQ(cases, 60);
}

TEST_F(ReachableNodes, ALongChainSpreadsWithoutRunningOutOfStack) {
    std::vector<UObject*> chain;
    for (int i = 0; i < 20000; ++i) {
        // The positions repeat after 40 * 40 = 1600 nodes, which keeps x and y between 100 and
        // 3610; the expected weights depend on the link distances alone.
        chain.push_back(node({100.0f + static_cast<float>(i % 40) * 90, 100.0f + static_cast<float>(i / 40 % 40) * 90, 22}));
        if (i > 0)
            link(chain[static_cast<size_t>(i - 1)], chain.back(), 3);
    }
    set<int32_t>(chain.front(), NavigationPoint::visitedWeight, 0);
    for (size_t i = 1; i < chain.size(); ++i)
        set<int32_t>(chain[i], NavigationPoint::visitedWeight, 10000000);
    spreadPathWeight(*world, *chain.front(), 0, 0, 1);
    EXPECT_EQ(weightOf(chain.back()), 3 * 19999);
}

} // namespace
} // namespace hv
