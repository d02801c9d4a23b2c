/*
 * Checks what reading a stored model does with damaged indexes: the bad link, index or range is
 * reset, one warning naming the model and the first problem goes to stderr, and the model remains
 * usable for the checks. The table cases start from a fresh set of sound records, damage it, turn
 * it into bytes with storedModel and read it back through a shared linker whose export 1 is the
 * light. The captured text is compared whole, so an extra warning, or another problem being met
 * first, fails the case.
 */
#include "StoredModelBytes.h"
#include "StoredResource.h"

#include "package/PackageReader.h"
#include "package/resources/UModel.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <functional>

namespace hv {
namespace {

// A sound model: node 0 with children 1 (front) and 2 (back), each a triangle on surface 0 with its own
// bound and hull; one leaf in zone 1; one lightmap of 9 by 2 samples (4 bytes a light) lit by one light.
test::ModelRecords soundModel() {
    test::ModelRecords r;
    r.vectors = {{0, 0, 1}};
    r.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    r.verts = {{0, -1}, {1, -1}, {2, -1}};
    BspSurf surf;
    surf.lightMap = 0;
    r.surfs = {surf};
    BspNode node;
    // All three nodes use the vertex pool from 0, so 0 + 3 is exactly the size of verts. Moving
    // firstVert to 1 gives 4 and runs past the end.
    node.vertexCount = 3;
    node.zone = {0, 1};
    // The side at index 1 lies in zone 1 and leaf 0; the side at index 0 has zone 0 and no leaf.
    node.leaf = {-1, 0};
    node.collisionBound = 0;
    node.renderBound = 0;
    r.nodes = {node, node, node};
    r.nodes[0].front = 1;
    r.nodes[0].back = 2;
    r.bounds = {Box{}};
    // Planes of node 0 and 1, then -1, then the box's six words.
    r.leafHulls = {0, 0x40000001, -1, 0, 0, 0, 0, 0, 0};
    r.leaves = {Leaf{1, 0, -1, 0}};
    // Nine samples take 2 bytes a row, and two rows make 4 bytes for the one light. That is the
    // whole of lightBits, so taking one byte away makes the bitmap overrun.
    r.lightMaps = {LightMapIndex{0, {}, 9, 2, 1, 1, 0}};
    r.lightBits = {1, 2, 3, 4};
    // Stored object references: 1 is the linker's first export, the light, and 0 is null, which
    // ends the run that starts at index 0.
    r.lightReferences = {1, 0};
    return r;
}

// The damage function edits the records before they are stored, and repaired inspects the model
// after it is read. The problem text is what follows the model's name in the warning.
struct Case {
    const char* name;
    std::function<void(test::ModelRecords&)> damage;
    const char* problem; // empty: loads unchanged and silently
    std::function<bool(const UModel&)> repaired;
};

// One model gives one warning even when several records are reset. With a single vector,
// textureVVector 1 is bad for all three nodes on surface 0: node 2 loses its polygon too, yet the
// text names just node 0.
TEST(ModelRepair, RepairsAndWarnsOncePerModel) {
    auto* light = test::makeObject("Light");
    auto linker = test::storedFormLinker({"None"}, {light});
    auto* level = test::package("Maps");
    // Where two links lead to the same node, one of them is cut. In the shared subtree case node 0
    // keeps its back link to node 2, and the front link from node 1 becomes -1.
    const Case cases[] = {
        {"sound", [](test::ModelRecords&) {}, "", [](const UModel& m) { return m.nodes[0].front == 1; }},
        {"self link", [](test::ModelRecords& r) { r.nodes[0].nextCoplanar = 0; },
         "node 0 links to node 0 a second time",
         [](const UModel& m) { return m.nodes[0].nextCoplanar == -1; }},
        {"shared subtree", [](test::ModelRecords& r) { r.nodes[1].front = 2; },
         "node 1 links to node 2 a second time",
         [](const UModel& m) { return m.nodes[1].front == -1 && m.nodes[0].back == 2; }},
        {"child out of range", [](test::ModelRecords& r) { r.nodes[2].back = 3; },
         "node 2 link 3 out of range", [](const UModel& m) { return m.nodes[2].back == -1; }},
        {"pool past verts", [](test::ModelRecords& r) { r.nodes[1].firstVert = 1; },
         "node 1 polygon indexes outside the model",
         [](const UModel& m) { return m.nodes[1].vertexCount == 0 && m.nodes[0].vertexCount == 3; }},
        {"surface vector out of range", [](test::ModelRecords& r) { r.surfs[0].textureVVector = 1; },
         "node 0 polygon indexes outside the model",
         [](const UModel& m) { return m.nodes[2].vertexCount == 0; }},
        {"run past light bits", [](test::ModelRecords& r) { r.lightBits.pop_back(); },
         "lightmap 0 bitmaps overrun the light bits",
         [](const UModel& m) { return m.lightMaps[0].firstLight == -1; }},
        {"node zone 200",
         [](test::ModelRecords& r) {
             // 200 fits in a byte but lies past the 64 zones, so it is reported and becomes 0.
             r.nodeZones = {{0, 1}, {200, 1}, {0, 1}};
         },
         "node 1 zone 200 out of range", [](const UModel& m) { return m.nodes[1].zone[0] == 0; }},
        {"node zone 300 is 44",
         [](test::ModelRecords& r) {
             // 300 is 0x12C; the low 8 bits, 0x2C, give 44. That is a valid zone, so nothing is
             // reported.
             r.nodeZones = {{0, 1}, {300, 1}, {0, 1}};
         },
         "", [](const UModel& m) { return m.nodes[1].zone[0] == 44; }},
        {"leaf zone 70", [](test::ModelRecords& r) { r.leaves[0].zone = 70; }, "leaf 0 zone 70 out of range",
         [](const UModel& m) { return m.leaves[0].zone == 0; }},
        {"leaf out of range", [](test::ModelRecords& r) { r.nodes[2].leaf[1] = 1; },
         "node 2 leaf 1 out of range", [](const UModel& m) { return m.nodes[2].leaf[1] == -1; }},
        {"hull without its end", [](test::ModelRecords& r) { r.leafHulls.pop_back(); },
         "node 0 leaf hull 0 out of range", [](const UModel& m) { return m.nodes[1].collisionBound == -1; }},
        {"bound out of range", [](test::ModelRecords& r) { r.nodes[0].renderBound = 1; },
         "node 0 bound 1 out of range", [](const UModel& m) { return m.nodes[0].renderBound == -1; }},
        {"surface lightmap out of range", [](test::ModelRecords& r) { r.surfs[0].lightMap = 4; },
         "surf 0 lightmap 4 out of range", [](const UModel& m) { return m.surfs[0].lightMap == -1; }},
        {"unterminated light run", [](test::ModelRecords& r) { r.lightReferences = {1}; },
         "lightmap 0 light run 0 out of range",
         [](const UModel& m) {
             // The lightmap and the leaf both start their run at index 0, so both are reset
             // although the warning mentions the lightmap alone.
             return m.lightMaps[0].firstLight == -1 && m.leaves[0].firstPermeating == -1;
         }},
        // Accepted as they are.
        {"unreached node",
         [](test::ModelRecords& r) {
             r.nodes.push_back(r.nodes[1]);
             // This is a second link to node 1, but node 3 cannot be reached from node 0, so its
             // links are left alone.
             r.nodes[3].front = 1;
         },
         "", [](const UModel& m) { return m.nodes.size() == 4 && m.nodes[3].front == 1; }},
        {"bits offset at the end and no lights",
         [](test::ModelRecords& r) {
             // Offset 4 equals the size of lightBits. It is accepted because firstLight 1 points
             // at the null that ends the run: no lights, so no bytes are needed.
             r.lightMaps[0].bitsOffset = 4;
             r.lightMaps[0].firstLight = 1;
         },
         "", [](const UModel& m) { return m.lightMaps[0].firstLight == 1; }},
        {"unbuilt bounds, hulls and leaves",
         [](test::ModelRecords& r) {
             // Empty arrays count as not built, so the nodes' index 0 into them is kept and not
             // reported as out of range.
             r.bounds.clear();
             r.leafHulls.clear();
             r.leaves.clear();
         },
         "", [](const UModel& m) { return m.nodes[0].renderBound == 0 && m.nodes[0].leaf[1] == 0; }},
    };
    for (const Case& c : cases) {
        test::ModelRecords records = soundModel();
        c.damage(records);
        auto* model = test::makeObject<UModel>("Model", level);
        // Made anew for each case, so it holds the output of this model alone.
        test::StderrCapture capture;
        test::readStored(*model, test::storedModel(records), *linker);
        std::string expected =
            *c.problem ? std::string("warning: repaired model Maps.Model: ") + c.problem + "\n" : "";
        EXPECT_EQ(capture.text(), expected) << c.name;
        EXPECT_TRUE(c.repaired(*model)) << c.name;
    }
}

TEST(ModelRepair, AModelThatFailedToReadIsRepairedToo) {
    auto linker = test::storedFormLinker({"None"}, {test::makeObject("Light")});
    test::ModelRecords records = soundModel();
    records.nodes[0].back = 0;
    std::vector<uint8_t> bytes = test::storedModel(records);
    // The cut falls in the last stored field, so the nodes have been filled in when the read
    // throws, including the back link from node 0 to itself.
    bytes.resize(bytes.size() - 3); // cut inside the last int32

    auto* model = test::makeObject<UModel>("Cut", test::package("Maps"));
    test::StderrCapture capture;
    // The read error still reaches the caller; the repair neither hides nor replaces it.
    EXPECT_EQ(test::errorText([&] { test::readStored(*model, bytes, *linker); }),
              "read past end of package data");
    EXPECT_EQ(capture.text(), "warning: repaired model Maps.Cut: node 0 links to node 0 a second time\n");
    EXPECT_EQ(model->nodes[0].back, -1);
}

} // namespace
} // namespace hv
