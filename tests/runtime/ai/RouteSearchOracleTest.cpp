// The route search against tests/runtime/ai/oracles/route_search.py, an independent transcription of the
// open list, middle pointer and balance counter, on its seeded random networks: the same answer, end
// point, previousPath chain and every node's weight, failures (the 500-node scan, the 1001 and 5-node
// limits, a list run dry) included.
#include "runtime/ai/PathNetwork.h"

#include "ai/PathSearch.h"
#include "ai/Reachability.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;

class RouteSearchOracle : public test::PathNetwork {
protected:
    // Builds one case's network from the oracle's lines, runs the search and compares; the failure
    // reason the oracle gave, or "found".
    std::string check(std::istringstream& in, const std::string& header) {
        std::istringstream head(header);
        std::string tag;
        int count = 0, goal = 0, player = 0, limited = 0, goalWeight = 0;
        head >> tag >> count >> goal >> player >> limited >> goalWeight >> tag;
        std::vector<UObject*> net;
        std::string line;
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            std::istringstream row(line.substr(2));
            int cost = 0, end = 0, best = 0, only = 0;
            row >> cost >> end >> best >> only;
            const auto at = static_cast<float>(nodes.size() % 4000);
            UObject* n = node({48 + at, 48 + at / 2, 40});
            set<int32_t>(n, NavigationPoint::cost, cost);
            set<uint32_t>(n, NavigationPoint::bEndPoint, static_cast<uint32_t>(end));
            set<int32_t>(n, NavigationPoint::bestPathWeight, best);
            set<uint32_t>(n, NavigationPoint::bPlayerOnly, static_cast<uint32_t>(only));
            net.push_back(n);
        }
        while (in.peek() == 'S' && std::getline(in, line)) {
            std::istringstream row(line.substr(2));
            int start = 0, end = 0, distance = 0, fits = 0;
            row >> start >> end >> distance >> fits;
            link(net.at(static_cast<size_t>(start)), net.at(static_cast<size_t>(end)), distance, 1, fits ? 60 : 9);
        }
        std::string result, weights;
        std::getline(in, result);
        std::getline(in, weights);

        UObject* p = walker({1000, 1000, 22});
        set<uint32_t>(p, Pawn::bIsPlayer, static_cast<uint32_t>(player));
        UObject* g = net.at(static_cast<size_t>(goal));
        set<int32_t>(g, NavigationPoint::visitedWeight, goalWeight);
        UObject* found = nullptr;
        const bool ok = routeSearch(*world, *p, *g, found, limited != 0, pawnReachFlags(*p));

        std::string got = ok ? "R 1" : "R 0";
        if (ok) {
            int steps = 0;
            for (UObject* at = found; at != nullptr && steps <= count; at = previousOf(at), ++steps)
                got += " " + std::to_string(std::find(net.begin(), net.end(), at) - net.begin());
            EXPECT_EQ(got, result) << header;
        } else {
            EXPECT_EQ(got, result.substr(0, 3)) << header;
        }
        std::string gotWeights = "W";
        for (UObject* n : net)
            gotWeights += " " + std::to_string(weightOf(n));
        EXPECT_TRUE(gotWeights == weights) << header << ": weights differ";
        return ok ? "found" : result.substr(4);
    }
};

TEST_F(RouteSearchOracle, RandomNetworksGiveTheOraclesRoutesAndFailures) {
    const std::string text = test::oracleOutput("route_search.py");
    ASSERT_EQ(text.rfind("G ", 0), 0u) << text.substr(0, 2000);
    std::istringstream in(text);
    std::map<std::string, int> outcomes;
    for (std::string header; std::getline(in, header);) {
        ASSERT_EQ(header.rfind("G ", 0), 0u) << header;
        ++outcomes[check(in, header)];
    }
    // Every way the search ends was met, so none of them went unchecked.
    for (const char* outcome : {"found", "scan", "limit", "exhausted"})
        EXPECT_GT(outcomes[outcome], 0) << outcome;
}

} // namespace
} // namespace hv
