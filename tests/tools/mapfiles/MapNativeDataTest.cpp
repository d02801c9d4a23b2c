// The native data of a map's level, model, polygon-list and primitive exports, against bytes worked out
// by hand from the stored layout.
#include "package/PackageWriter.h"
#include "package/resources/MapNativeData.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(MapNativeData, BoundsRecordIsBoxValidByteAndSphere) {
    auto* primitive = test::makeObject<UPrimitive>("Prim");
    primitive->boundingBox = {{1, 2, 3}, {4, 5, 6}, 1};
    primitive->boundingSphere = {7, 8, 9, 10};
    Writer out;
    mapwriter::writeBoundsData(out, *primitive);
    const Bytes expected{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40, // min
                         0x00, 0x00, 0x80, 0x40, 0x00, 0x00, 0xA0, 0x40, 0x00, 0x00, 0xC0, 0x40, // max
                         0x01,                                                                   // valid
                         0x00, 0x00, 0xE0, 0x40, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x10, 0x41, // centre
                         0x00, 0x00, 0x20, 0x41};                                                // radius
    EXPECT_EQ(out.bytes(), expected);
    // Six floats for the box, one valid byte and four floats for the sphere: 24 + 1 + 16 = 41,
    // with no padding after the byte.
    EXPECT_EQ(out.size(), 41u);
}

// One record in every array; the writer exports the model (1) and a brush actor (2).
TEST(MapNativeData, OneNodeModel) {
    auto* model = test::makeObject<UModel>("Model0");
    auto* actor = test::makeObject<UObject>("Brush0");
    // This object is never added as an export, and the import filter below refuses it, so the
    // surface's reference to it has to be written as 0.
    auto* texture = test::makeObject<UObject>("Unexported");
    model->boundingBox = {{0, 0, 0}, {1, 1, 1}, 1};
    model->vectors = {{0, 0, 1}};
    model->points = {{2, 0, 0}};
    BspNode node;
    node.plane = {0, 0, 1, 2};
    // Sets the highest and the lowest bit, so a mask cut to 32 bits or written with its halves
    // swapped would show.
    node.zoneMask = 0x8000000000000001ull;
    node.nodeFlags = 0x40;
    node.firstVert = 0;
    node.surf = 0;
    // The model below has a single bounds record, so 3 is no valid index into it. The writer is
    // expected to store the number as it stands.
    node.collisionBound = 3;
    node.renderBound = 0;
    node.zone = {1, 2};
    node.vertexCount = 3;
    // The leaf numbers are expected as fixed 32-bit values, unlike the compact zone numbers before
    // them; 70000 would not fit in 16 bits.
    node.leaf = {-1, 70000};
    model->nodes = {node};
    BspSurf surf;
    surf.texture = texture;
    surf.polyFlags = 0x80000000u;
    surf.brushPoly = 100;
    // The pans are stored as 16-bit little-endian values: -1 gives FF FF, and 300, which is
    // 0x012C, gives 2C 01.
    surf.panU = -1;
    surf.panV = 300;
    surf.actor = actor;
    model->surfs = {surf};
    model->verts = {{0, -1}};
    model->sharedSideCount = 5;
    // The table has 64 entries, but the highest zone in use is 2, named by the node, so 3 entries
    // are expected in the output.
    model->zones.resize(64);
    model->zones[1].connectivity = 2;
    LightMapIndex lightMap;
    lightMap.bitsOffset = 0;
    lightMap.pan = {1, 0, 0};
    lightMap.samplesU = 65;
    lightMap.samplesV = 1;
    lightMap.spacingU = 0.5f;
    lightMap.spacingV = 2;
    lightMap.firstLight = 0;
    model->lightMaps = {lightMap};
    model->lightBits = {0xAB, 0xCD};
    model->bounds = {{{0, 0, 0}, {0, 0, 0}, 0}};
    model->leafHulls = {-2};
    model->leaves = {{1, -1, -1, 0x10}};
    model->lights = {actor, nullptr};
    model->rootOutside = 1;
    model->linked = 0;

    PackageWriter writer(Name("Map"));
    // Export numbers follow the order of these calls and are what the expected references hold:
    // the model is 1, the actor 2.
    writer.addExport(model, nullptr);
    writer.addExport(actor, nullptr);
    writer.setImportFilter([](UObject*) { return false; }); // the texture becomes none
    Writer out;
    mapwriter::writeModelData(writer, *model, out);

    test::PackageBytes expected;
    // Corners of the box, its valid byte, then the sphere, which the test leaves at zero.
    expected.f32(0).f32(0).f32(0).f32(1).f32(1).f32(1).u8(1).f32(0).f32(0).f32(0).f32(0);
    expected.compact(1).f32(0).f32(0).f32(1);              // vectors
    expected.compact(1).f32(2).f32(0).f32(0);              // points
    expected.compact(1).f32(0).f32(0).f32(1).f32(2);       // node: plane
    expected.u64(0x8000000000000001ull).u8(0x40);          // zone mask, flags
    // The test never sets the back, front and coplanar links; -1 is their default and means no
    // node.
    expected.compact(0).compact(0).compact(-1).compact(-1) // vert pool, surf, back, front
        .compact(-1).compact(3).compact(0);                // coplanar, collision and render bounds
    // Both zones, the vertex count and both leaves close the node record.
    expected.compact(1).compact(2).u8(3).i32(-1).i32(70000);
    expected.compact(1).compact(0).u32(0x80000000u);            // surface: texture none, flags
    expected.compact(0).compact(0).compact(0).compact(0);       // base, normal, U, V
    expected.compact(-1).compact(100).raw({0xFF, 0xFF, 0x2C, 0x01}).compact(2);
    expected.compact(1).compact(0).compact(-1);                 // vertex pool
    expected.i32(5);                                            // shared sides
    expected.i32(3);                                            // zones 0..2: the node's zone 2
    // A zone entry is an actor reference, the connectivity and the visibility. Entry 1 alone has a
    // connectivity set, so the other two are all zero.
    for (int zone = 0; zone < 3; ++zone)
        expected.compact(0).u64(zone == 1 ? 2 : 0).u64(0);
    expected.compact(0);                                        // no polys
    // Offset and first light are fixed 32-bit values here, while the sample counts 65 and 1 are
    // compact.
    expected.compact(1).i32(0).f32(1).f32(0).f32(0).compact(65).compact(1).f32(0.5f).f32(2).i32(0);
    expected.compact(2).raw({0xAB, 0xCD});
    expected.compact(1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).u8(0);
    expected.compact(1).i32(-2);
    expected.compact(1).compact(1).compact(-1).compact(-1).u64(0x10);
    // Two entries: the actor as export 2 and the null light as 0, which is written and not
    // dropped.
    expected.compact(2).compact(2).compact(0);
    expected.i32(1).i32(0);
    EXPECT_EQ(out.bytes(), expected.bytes());
    // Written by hand, to check the helper's forms: 65 takes two bytes, -1 one, the pan two.
    test::PackageBytes forms;
    // The first byte holds a sign bit, a bit for "more follows" and six value bits. 65 is 1 * 64 +
    // 1, so its first byte is 0x40 + 1 = 0x41 and the second 0x01. 100 is 64 + 36 and gives 0x64,
    // 0x01. -1 fits in one byte: 0x80 + 1 = 0x81.
    forms.compact(65).compact(-1).compact(100);
    EXPECT_EQ(forms.bytes(), (Bytes{0x41, 0x01, 0x81, 0x64, 0x01}));
}

// One row of the zone count test: the size of the zone table, what refers to zones, and the number
// of entries to be written.
struct ZoneCase {
    const char* what;
    size_t tableSize;
    // Table entries that count as used by their own content, here a visibility of 1.
    std::vector<int> usedEntries;
    std::vector<int> leafZones;
    // Zones named by nodes. A node has two zone numbers; the test puts this one second and leaves
    // the first at 0.
    std::vector<uint8_t> nodeZones;
    int32_t expected;
};

TEST(MapNativeData, ZoneCountIsTheUsedPrefixOfTheTable) {
    // The expected count is the highest zone in use plus one, but at most the table's size. A leaf
    // in zone 5 gives 6, a node in zone 70 would give 71 and is held to 64, and zone 9 with a
    // table of 4 gives 4. A node in zone 0 already counts as use and gives 1.
    const ZoneCase cases[] = {
        {"entries 0-3 and a leaf in zone 5", 64, {0, 1, 2, 3}, {5}, {}, 6},
        {"a node in zone 70", 64, {}, {}, {70}, 64},
        {"nothing in use", 64, {}, {}, {}, 0},
        {"a node in zone 0 only", 64, {}, {}, {0}, 1},
        {"the last entry in use", 64, {63}, {}, {}, 64},
        {"a table shorter than the zones used", 4, {}, {9}, {}, 4},
        {"a new model without table", 0, {}, {2}, {3}, 0},
    };
    for (const ZoneCase& c : cases) {
        BspModel model;
        model.zones.resize(c.tableSize);
        for (int entry : c.usedEntries)
            model.zones[static_cast<size_t>(entry)].visibility = 1;
        for (int zone : c.leafZones)
            model.leaves.push_back({zone, 0, 0, 0});
        for (uint8_t zone : c.nodeZones) {
            BspNode node;
            node.zone = {0, zone};
            model.nodes.push_back(node);
        }
        EXPECT_EQ(mapwriter::writtenZoneCount(model), c.expected) << c.what;
    }
}

TEST(MapNativeData, PolygonList) {
    auto* polys = test::makeObject<UPolys>("Polys0");
    PackageWriter writer(Name("Map"));
    Writer empty;
    mapwriter::writePolysData(writer, *polys, empty);
    // An empty list is two 32-bit counts, both zero. The filled list below shows that both carry
    // the number of polygons.
    EXPECT_EQ(empty.bytes(), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));

    Poly poly;
    poly.base = {1, 0, 0};
    poly.normal = {0, 0, -1};
    poly.vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    poly.polyFlags = 0xC0000008u;
    // The list itself stands in as the actor, since the writer needs no more than an exported
    // object; it becomes export 1 below.
    poly.actor = polys; // any export
    poly.itemName = Name("Sheet");
    poly.link = 7;
    poly.brushPoly = -1;
    poly.panU = -1;
    // The lowest 16-bit value, stored as 00 80, checks the sign at the edge of the range.
    poly.panV = -32768;
    polys->polys = {poly};
    writer.addExport(polys, nullptr);
    Writer out;
    mapwriter::writePolysData(writer, *polys, out);
    test::PackageBytes expected;
    expected.i32(1).i32(1).compact(3);
    // Base and normal, then six floats for the two vectors that the test leaves at zero; the three
    // vertices follow on the next line.
    expected.f32(1).f32(0).f32(0).f32(0).f32(0).f32(-1).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0);
    expected.f32(0).f32(0).f32(0).f32(0).f32(1).f32(0).f32(1).f32(0).f32(0);
    // After the flags come the actor as export 1 and the missing texture as 0. The name's index is
    // asked of the writer, because its place in the name table is not fixed by this test.
    expected.u32(0xC0000008u).compact(1).compact(0).compact(writer.nameIndex(Name("Sheet")));
    expected.compact(7).compact(-1).raw({0xFF, 0xFF, 0x00, 0x80});
    EXPECT_EQ(out.bytes(), expected.bytes());
}

// The actor list keeps slots 0 and 1 in place and closes up behind them.
TEST(MapNativeData, LevelData) {
    auto* level = test::makeObject<ULevel>("MyLevel");
    auto* info = test::makeObject<UObject>("Info");
    auto* second = test::makeObject<UObject>("Second");
    auto* deleted = test::makeObject<UObject>("Deleted");
    auto* outside = test::makeObject<UObject>("Outside");
    auto* last = test::makeObject<UObject>("Last");
    auto* text = test::makeObject<UObject>("Text");
    deleted->pendingKill = 1;
    PackageWriter writer(Name("Map"));
    for (UObject* object : {static_cast<UObject*>(level), info, second, deleted, last, text})
        writer.addExport(object, nullptr); // 1 .. 6
    // Slot 1 is null and must stay as 0. Behind it the actor pending deletion, the one that is not
    // exported and the null are dropped, which leaves info, 0, second and last: the references 2,
    // 0, 3, 5.
    level->actors = {info, nullptr, second, deleted, outside, nullptr, last};
    // None of this address may appear in the output: the expected bytes hold a fixed one with
    // Index.hv as its map.
    level->url = "Elsewhere?Game=X#Door";
    level->reachSpecs = {{-5, info, last, 40, 80, 0x101, 1}};
    level->timeSeconds = 2.0f;
    // The last of the 16 text slots, so the expected data has 15 empty references before it.
    level->textBlocks[15] = text;
    // This entry is not expected in the file either; the closing 0 in the expected bytes stands
    // although the list is filled.
    level->travelInfo = {{"k", "v"}};

    Writer out;
    mapwriter::writeLevelData(writer, *level, out);
    test::PackageBytes expected;
    expected.i32(4).i32(4).compact(2).compact(0).compact(3).compact(5);
    expected.string("halvan").string("").string("Index.hv").string("").compact(0).i32(7790).u32(1);
    expected.compact(0); // the level has no model
    // One reach spec: its distance, start and end as exports 2 and 5, two 32-bit sizes, the flags
    // widened to 32 bits and a final byte.
    expected.compact(1).i32(-5).compact(2).compact(5).i32(40).i32(80).i32(0x101).u8(1);
    expected.f32(2.0f).compact(0);
    for (int block = 0; block < 15; ++block)
        expected.compact(0);
    expected.compact(6).compact(0);
    EXPECT_EQ(out.bytes(), expected.bytes());

    // An actor list of one entry still writes two slots.
    level->actors = {info};
    level->reachSpecs.clear();
    Writer shortList;
    mapwriter::writeLevelData(writer, *level, shortList);
    test::PackageBytes start;
    start.i32(2).i32(2).compact(2).compact(0);
    // Compares the actor list alone: two counts of 4 bytes and two one-byte references make 10
    // bytes.
    EXPECT_EQ(Bytes(shortList.bytes().begin(), shortList.bytes().begin() + 10), start.bytes());
}

} // namespace
} // namespace hv
