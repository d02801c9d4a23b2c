/*
 * Pins down the stored form of models and Polys objects by reading known bytes and checking where
 * the values land. Where the position returned by readStored is compared with the byte count, it
 * shows that the reader consumed exactly what was written. Other tests cover the fixed length of
 * the zone table, a reference to an object of the wrong class, and counts that are negative or too
 * large for the data. Object references in the bytes are export numbers from 1, in the order given
 * to storedFormLinker, with 0 for none.
 */
#include "StoredModelBytes.h"
#include "StoredResource.h"

#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;

TEST(ModelStoredForm, EveryFieldLandsInOrder) {
    auto* texture = test::makeObject<UTexture>("Texture");
    auto* actor = test::makeObject("Brush");
    auto* zoneActor = test::makeObject("Zone");
    auto* polys = test::makeObject<UPolys>("Polys");
    auto* light = test::makeObject("Light");
    // The order sets the numbers used in the bytes below: texture 1, brush actor 2, zone actor 3,
    // Polys 4, light 5.
    auto linker = test::storedFormLinker({"None"}, {texture, actor, zoneActor, polys, light});

    PackageBytes bytes;
    // The box takes 25 bytes, six floats and a validity byte, and the sphere 16: centre, then
    // radius 9.
    bytes.f32(1).f32(2).f32(3).f32(4).f32(5).f32(6).u8(7).f32(1).f32(2).f32(3).f32(9); // box, sphere
    bytes.compact(1).f32(0).f32(0).f32(1);                                             // vectors
    bytes.compact(3).f32(0).f32(0).f32(0).f32(1).f32(0).f32(0).f32(0).f32(1).f32(0);   // points
    // One node: plane, mask, flags, pool 0, surf 0, no links, no hull, bound 0, zones 300 and 1, three
    // vertices, leaves -1 and 0.
    bytes.compact(1).f32(0).f32(0).f32(1).f32(0).u64(0x8000000000000002).u8(0x05);
    // The links come as back, front, next coplanar, so back is stored ahead of front. The
    // collision bound and then the render bound follow.
    bytes.compact(0).compact(0).compact(-1).compact(-1).compact(-1).compact(-1).compact(0);
    // Zones are compacts, while the vertex count is a single byte and the two leaves are full
    // int32 values.
    bytes.compact(300).compact(1).u8(3).i32(-1).i32(0);
    // One surface: texture, flags, base, normal, U, V, lightmap 0, brush poly 3, pans 65535 and 2, actor.
    bytes.compact(1).compact(1).u32(0x100).compact(0).compact(0).compact(0).compact(0).compact(0).compact(3);
    // The pans are 16-bit and read back signed, so 65535 becomes -1. The closing 2 is the
    // reference to the brush actor.
    bytes.u16(65535).u16(2).compact(2);
    // After the count come pairs of point and shared side: (0, 4), (1, -1) and (2, 5).
    bytes.compact(3).compact(0).compact(4).compact(1).compact(-1).compact(2).compact(5); // verts
    bytes.i32(6);                                                                        // shared sides
    // The zone count is an int32, unlike the compact counts of the arrays around it. The one entry
    // holds actor 3, connectivity 3 and visibility 5.
    bytes.i32(1).compact(3).u64(3).u64(5);                                               // zones
    bytes.compact(4);                                                                    // Polys
    // One lightmap: offset 0, pan, 9 by 2 samples (2 bytes a row), spacing, lights from 0.
    bytes.compact(1).i32(0).f32(0.5f).f32(1.5f).f32(0).compact(9).compact(2).f32(3).f32(4).i32(0);
    // Four bytes are what the lightmap needs: 2 bytes a row, 2 rows, one light.
    bytes.compact(4).raw({0xAA, 0xBB, 0xCC, 0xDD});                      // light bits
    bytes.compact(1).f32(-1).f32(-1).f32(-1).f32(1).f32(1).f32(1).u8(1); // bounds
    bytes.compact(0);                                                    // leaf hulls
    // Zone 2, permeating lights from 0, no volumetric run, then the volumetric mask.
    bytes.compact(1).compact(2).compact(0).compact(-1).u64(0xFF);        // leaves
    // The light, then a null that ends the run which both the lightmap and the leaf start at 0.
    bytes.compact(2).compact(5).compact(0);                              // lights
    bytes.i32(1).i32(1);                                                 // root, linked

    auto* model = test::makeObject<UModel>("Model");
    test::StderrCapture capture;
    EXPECT_EQ(test::readStored(*model, bytes.bytes(), *linker), bytes.size());
    // The indexes in the bytes have to agree with one another. Otherwise the repair on loading
    // would print a warning here and change values checked below.
    EXPECT_EQ(capture.text(), "");

    EXPECT_EQ(model->boundingBox.isValid, 1);
    EXPECT_EQ(model->boundingBox.max.z, 6.0f);
    EXPECT_EQ(model->boundingSphere.radius, 9.0f);
    ASSERT_EQ(model->nodes.size(), 1u);
    const BspNode& node = model->nodes[0];
    EXPECT_EQ(node.zoneMask, 0x8000000000000002u);
    EXPECT_EQ(node.nodeFlags, 0x05);
    EXPECT_EQ(node.back, -1);
    EXPECT_EQ(node.collisionBound, -1);
    EXPECT_EQ(node.zone[0], 44); // 300 keeps its low 8 bits
    EXPECT_EQ(node.zone[1], 1);
    EXPECT_EQ(node.vertexCount, 3);
    EXPECT_EQ(node.leaf[0], -1);
    ASSERT_EQ(model->surfs.size(), 1u);
    const BspSurf& surf = model->surfs[0];
    EXPECT_EQ(surf.texture, texture);
    EXPECT_EQ(surf.actor, actor);
    EXPECT_EQ(surf.polyFlags, 0x100u);
    EXPECT_EQ(surf.brushPoly, 3);
    EXPECT_EQ(surf.panU, -1);
    EXPECT_EQ(surf.panV, 2);
    ASSERT_EQ(model->verts.size(), 3u);
    EXPECT_EQ(model->verts[1].pointIndex, 1);
    EXPECT_EQ(model->verts[1].sharedSide, -1);
    EXPECT_EQ(model->sharedSideCount, 6);
    // One zone was stored, but the table is filled up to its fixed length.
    ASSERT_EQ(model->zones.size(), 64u);
    EXPECT_EQ(model->zones[0].zoneActor, zoneActor);
    EXPECT_EQ(model->zones[0].visibility, 5u);
    EXPECT_EQ(model->polys, polys);
    ASSERT_EQ(model->lightMaps.size(), 1u);
    EXPECT_EQ(model->lightMaps[0].pan.y, 1.5f);
    EXPECT_EQ(model->lightMaps[0].samplesU, 9);
    EXPECT_EQ(model->lightMaps[0].spacingV, 4.0f);
    EXPECT_EQ(model->lightMaps[0].firstLight, 0);
    EXPECT_EQ(model->lightBits, (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(model->bounds.at(0).min.x, -1.0f);
    EXPECT_EQ(model->leaves.at(0).zone, 2);
    EXPECT_EQ(model->leaves.at(0).firstVolumetric, -1);
    EXPECT_EQ(model->leaves.at(0).volumetricMask, 0xFFu);
    EXPECT_EQ(model->lights, (std::vector<UObject*>{light, nullptr}));
    EXPECT_EQ(model->rootOutside, 1);
    EXPECT_EQ(model->linked, 1);
    // Not among the stored bytes; a new model already starts at 1.
    EXPECT_EQ(model->revision, 1u);
}

TEST(ModelStoredForm, TheZoneTableIsAlways64Long) {
    auto linker = test::storedFormLinker({"None"});

    test::ModelRecords seventy;
    seventy.zoneCount = 70;
    seventy.rootOutside = 9; // read after the 70 entries
    auto* many = test::makeObject<UModel>("Many");
    std::vector<uint8_t> manyBytes = test::storedModel(seventy);
    // All 70 entries have to be consumed although 64 are kept, or the fields after them would be
    // read from the wrong place.
    EXPECT_EQ(test::readStored(*many, manyBytes, *linker), manyBytes.size());
    ASSERT_EQ(many->zones.size(), 64u);
    // Stored entry i has connectivity i + 1, so 64 at index 63 shows that the first 64 entries are
    // the ones kept.
    EXPECT_EQ(many->zones[63].connectivity, 64u);
    EXPECT_EQ(many->rootOutside, 9);

    test::ModelRecords three;
    three.zoneCount = 3;
    auto* fresh = test::makeObject<UModel>("Fresh");
    test::readStored(*fresh, test::storedModel(three), *linker);
    ASSERT_EQ(fresh->zones.size(), 64u);
    // Entry 2 is written with visibility (2 + 1) << 32.
    EXPECT_EQ(fresh->zones[2].visibility, uint64_t{3} << 32);
    for (size_t i = 3; i < 64; ++i)
        EXPECT_EQ(fresh->zones[i].connectivity, 0u) << i;

    // Entries that are read get their unstored field zeroed; the others keep their contents.
    auto* reused = test::makeObject<UModel>("Reused");
    // Starts with 70 entries so that the cut to 64 is covered too. The values 77 and 12 match
    // nothing in the stored data, which makes old contents easy to tell from new.
    reused->zones.assign(70, ZoneProperties{nullptr, 77, 77, 12});
    test::readStored(*reused, test::storedModel(three), *linker);
    ASSERT_EQ(reused->zones.size(), 64u);
    EXPECT_EQ(reused->zones[1].lastRenderTime, 0);
    EXPECT_EQ(reused->zones[1].connectivity, 2u);
    // Index 3 is the first entry past the three stored ones.
    EXPECT_EQ(reused->zones[3].lastRenderTime, 12);
    EXPECT_EQ(reused->zones[3].connectivity, 77u);

    test::ModelRecords none;
    // A negative zone count reads as no entries, whereas a negative array count throws.
    none.zoneCount = -4;
    auto* empty = test::makeObject<UModel>("Empty");
    test::readStored(*empty, test::storedModel(none), *linker);
    EXPECT_EQ(empty->zones.size(), 64u);
}

TEST(ModelStoredForm, APolysReferenceOfAnotherClassIsNull) {
    auto* texture = test::makeObject<UTexture>("Texture");
    auto* polys = test::makeObject<UPolys>("Polys");
    auto linker = test::storedFormLinker({"None"}, {texture, polys});
    // Reference 1 is the texture and gives null without a warning; reference 2 is the real Polys
    // object. The cast gives both pairs one type, which the braced list needs for its element type
    // to be deduced.
    for (auto [reference, expected] : {std::pair{1, static_cast<UPolys*>(nullptr)}, std::pair{2, polys}}) {
        test::ModelRecords records;
        records.polysReference = reference;
        auto* model = test::makeObject<UModel>("Model");
        test::StderrCapture capture;
        test::readStored(*model, test::storedModel(records), *linker);
        EXPECT_EQ(model->polys, expected);
        EXPECT_EQ(capture.text(), "");
    }
}

TEST(ModelStoredForm, BadCountsThrowBeforeAllocating) {
    auto linker = test::storedFormLinker({"None"});
    PackageBytes primitive;
    // The box and sphere that precede the arrays: 25 + 16 zero bytes.
    primitive.raw(std::vector<uint8_t>(41, 0));
    // The first case fails at the vector count, the other two at the node count after empty
    // vectors and points. The minimum of 43 bytes is 16 for the plane, 8 for the mask, 1 for the
    // flags, nine compacts of at least 1, 1 for the vertex count and 8 for the leaves. Just 16
    // bytes follow the large count.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {PackageBytes(primitive).compact(-1).bytes(), "negative array count"},
        {PackageBytes(primitive).compact(0).compact(0).compact(-2).bytes(), "negative array count"},
        // 2^24 nodes of at least 43 bytes each cannot be in what is left.
        {PackageBytes(primitive).compact(0).compact(0).compact(0x1000000).u64(0).u64(0).bytes(),
         "read past end of package data"},
    };
    for (const Case& c : cases) {
        auto* model = test::makeObject<UModel>("Model");
        EXPECT_EQ(errorText([&] { test::readStored(*model, c.bytes, *linker); }), c.error);
        // The array must not have grown before the count was refused.
        EXPECT_TRUE(model->nodes.empty());
    }
}

TEST(PolysStoredForm, PolysWithTheirVertices) {
    auto* texture = test::makeObject<UTexture>("Texture");
    auto* actor = test::makeObject("Brush");
    auto linker = test::storedFormLinker({"None", "Sheet"}, {actor, texture});
    PackageBytes bytes;
    // Two int32 values lead, the first being the number of polys; the compact 2 is this poly's
    // vertex count.
    bytes.i32(1).i32(1).compact(2);
    // Eighteen floats: four vectors, from base to textureV, then the two vertices.
    for (float f :
         {1.f, 2.f, 3.f, 0.f, 0.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f})
        bytes.f32(f);
    // After the flags come actor 1, texture 2 and name index 1, "Sheet", then link, brushPoly and
    // the two 16-bit pans.
    bytes.u32(0x04000000).compact(1).compact(2).compact(1).compact(-1).compact(7).u16(65535).u16(16);

    auto* polys = test::makeObject<UPolys>("Polys");
    EXPECT_EQ(test::readStored(*polys, bytes.bytes(), *linker), bytes.size());
    ASSERT_EQ(polys->polys.size(), 1u);
    const Poly& poly = polys->polys[0];
    EXPECT_EQ(poly.base.z, 3.0f);
    EXPECT_EQ(poly.textureV.y, 1.0f);
    ASSERT_EQ(poly.vertices.size(), 2u);
    EXPECT_EQ(poly.vertices[1].z, 10.0f);
    EXPECT_EQ(poly.polyFlags, 0x04000000u);
    EXPECT_EQ(poly.actor, actor);
    EXPECT_EQ(poly.texture, texture);
    EXPECT_EQ(poly.itemName, Name("Sheet"));
    EXPECT_EQ(poly.link, -1);
    EXPECT_EQ(poly.brushPoly, 7);
    EXPECT_EQ(poly.panU, -1);
    EXPECT_EQ(poly.panV, 16);

    auto* negative = test::makeObject<UPolys>("Negative");
    // A negative poly count gives an empty list instead of an error, and both int32 values are
    // still consumed.
    EXPECT_EQ(test::readStored(*negative, PackageBytes().i32(-3).i32(0).bytes(), *linker), 8u);
    EXPECT_TRUE(negative->polys.empty());

    auto* badVertices = test::makeObject<UPolys>("BadVertices");
    PackageBytes negativeVertices;
    // The 61 bytes are the rest of a poly without vertices: 48 for four vectors, 4 for the flags,
    // five one-byte compacts and 4 for the pans.
    negativeVertices.i32(1).i32(1).compact(-1).raw(std::vector<uint8_t>(61, 0));
    EXPECT_EQ(errorText([&] { test::readStored(*badVertices, negativeVertices.bytes(), *linker); }),
              "negative array count");
    // Two polys cannot be in the bytes of one.
    negativeVertices.patchU32(0, 2);
    auto* tooMany = test::makeObject<UPolys>("TooMany");
    // The count is refused before the first poly is read; otherwise its vertex count of -1 would
    // give the other error.
    EXPECT_EQ(errorText([&] { test::readStored(*tooMany, negativeVertices.bytes(), *linker); }),
              "read past end of package data");
    EXPECT_TRUE(tooMany->polys.empty());
}

} // namespace
} // namespace hv
