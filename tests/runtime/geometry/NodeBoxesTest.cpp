// The node boxes a CSG step keeps let a nearest-point search pass over far pieces of a coplanar chain; the
// answer must stay the one of a search that visits every piece, also after the step took a polygon away
// or dropped nodes and gave their indices to new ones.
#include "geometry/NodeBoxes.h"
#include "geometry/BspModel.h"
#include "geometry/ModelQueries.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace hv {
namespace {

// A chain in the plane z = 0 whose pieces all share surface 0 (base point 0, far off). Point 1 lies at
// the origin, the others far from it.
struct ChainModel {
    BspModel model;

    ChainModel() {
        model.points = {{500, 0, 0}, {0, 0, 0}, {40, 0, 0}, {40, 8, 0}, {48, 0, 0}, {30, 0, 0}, {30, 6, 0}};
        model.surfs.resize(1);
        model.surfs[0].basePoint = 0;
    }

    // Appends a node with these corners at the end of the chain from node 0, its pool at `firstVert`
    // (the end of verts when −1).
    int32_t append(std::initializer_list<int32_t> corners, int32_t firstVert = -1) {
        BspNode node;
        node.plane = {0, 0, 1, 0};
        node.surf = 0;
        node.firstVert = firstVert >= 0 ? firstVert : static_cast<int32_t>(model.verts.size());
        node.vertexCount = static_cast<uint8_t>(corners.size());
        const size_t end = static_cast<size_t>(node.firstVert) + corners.size();
        if (model.verts.size() < end)
            model.verts.resize(end);
        size_t slot = static_cast<size_t>(node.firstVert);
        for (const int32_t point : corners)
            model.verts[slot++] = {point, -1};
        const auto index = static_cast<int32_t>(model.nodes.size());
        if (index > 0) {
            int32_t last = 0;
            while (model.nodes[static_cast<size_t>(last)].nextCoplanar >= 0)
                last = model.nodes[static_cast<size_t>(last)].nextCoplanar;
            model.nodes[static_cast<size_t>(last)].nextCoplanar = index;
        }
        model.nodes.push_back(node);
        return index;
    }

    // The index found near the origin, with the step's boxes and without any.
    std::pair<int32_t, int32_t> nearOrigin(NodeBoxes& boxes) const {
        Vector found;
        int32_t withBoxes = -1;
        int32_t plain = -1;
        nearestVertex(model, {0.005f, 0, 0}, found, 0, withBoxes, 0.015f, &boxes);
        nearestVertex(model, {0.005f, 0, 0}, found, 0, plain, 0.015f, nullptr);
        return {withBoxes, plain};
    }
};

TEST(NodeBoxes, ASearchWithBoxesFindsWhatAFullVisitOfTheChainFinds) {
    struct Case {
        const char* what;
        // Changes the chain the way a step does after a first search read it, telling the boxes.
        std::function<void(ChainModel&, NodeBoxes&)> change;
    };
    // Node 0 holds far corners, node 1 the origin, node 2 the origin again among far corners: a box of
    // node 2 leaves the origin out while node 1 holds it.
    const Case cases[] = {
        {"unchanged", [](ChainModel&, NodeBoxes&) {}},
        {"the first piece holding the point lost its polygon",
         [](ChainModel& c, NodeBoxes& boxes) {
             c.model.nodes[1].vertexCount = 0;
             boxes.forgetPolygonOf(1);
         }},
        {"the pieces were dropped and their indices given to new ones on the same vertex run",
         [](ChainModel& c, NodeBoxes& boxes) {
             const int32_t oldFirstVert = c.model.nodes[2].firstVert;
             c.model.nodes.resize(1);
             c.model.nodes[0].nextCoplanar = -1;
             boxes.forgetNodesFrom(1);
             c.append({5, 6, 2});
             c.append({1, 5, 6}, oldFirstVert);
         }},
        {"the last piece grew a corner after a search read it",
         [](ChainModel& c, NodeBoxes& boxes) {
             for (const int32_t taken : {1, 2}) {
                 c.model.nodes[static_cast<size_t>(taken)].vertexCount = 0;
                 boxes.forgetPolygonOf(taken);
             }
             const int32_t added = c.append({5, 6});
             c.nearOrigin(boxes);
             c.model.verts.push_back({1, -1});
             ++c.model.nodes[static_cast<size_t>(added)].vertexCount;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChainModel chain;
        chain.append({2, 3, 4});
        chain.append({1, 2, 3});
        chain.append({5, 1, 6});
        NodeBoxes boxes;
        const auto [before, beforePlain] = chain.nearOrigin(boxes);
        EXPECT_EQ(before, 1);
        EXPECT_EQ(beforePlain, 1);
        c.change(chain, boxes);
        const auto [after, afterPlain] = chain.nearOrigin(boxes);
        EXPECT_EQ(afterPlain, 1);
        EXPECT_EQ(after, afterPlain);
    }
}

TEST(NodeBoxes, TheChainEndFollowsAppendsAndComesBackWhenNodesAreDropped) {
    ChainModel chain;
    chain.append({2, 3, 4});
    chain.append({1, 2, 3});
    NodeBoxes boxes;
    EXPECT_EQ(boxes.chainEndFrom(chain.model, 0), 1);
    chain.append({5, 1, 6});
    EXPECT_EQ(boxes.chainEndFrom(chain.model, 0), 2);
    EXPECT_EQ(boxes.chainEndFrom(chain.model, 1), 2);
    // Node 2 dropped, and its index given to a node of a chain of its own.
    chain.model.nodes.resize(2);
    chain.model.nodes[1].nextCoplanar = -1;
    boxes.forgetNodesFrom(2);
    chain.model.nodes.push_back(BspNode{});
    EXPECT_EQ(boxes.chainEndFrom(chain.model, 0), 1);
}

} // namespace
} // namespace hv
