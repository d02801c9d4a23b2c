#include "StoredResource.h"

#include "package/PackageReader.h"
#include "package/resources/UMesh.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;

// Mesh data whose end positions are filled in once the data's place in the package file is known, the
// way the package writer fixes them up: absolute file positions just past each array.
struct MeshData {
    PackageBytes bytes;
    std::vector<std::pair<size_t, int64_t>> fixups; // end-position word, end relative to the data
    size_t open = 0;

    void begin() {
        open = bytes.size();
        bytes.u32(0);
    }
    void end(int64_t skew = 0) { fixups.push_back({open, static_cast<int64_t>(bytes.size()) + skew}); }

    std::vector<uint8_t> placedAt(uint32_t base) const {
        PackageBytes placed = bytes;
        for (auto [field, end] : fixups)
            placed.patchU32(field, static_cast<uint32_t>(base + end));
        return placed.bytes();
    }
};

const std::vector<std::string> meshNames = {"None", "Wave", "Still", "A", "B", "C", "Group"};

// Frame vertices (100, -3, 7, 99) and (-32768, 32767, 0, 0), one triangle, two sequences, one texture slot.
MeshData meshData(int64_t vertexSkew, int32_t triangleCount) {
    MeshData d;
    d.bytes.raw(std::vector<uint8_t>(41, 0)); // an invalid box and a zero sphere
    d.begin();
    d.bytes.compact(2).u16(100).u16(static_cast<uint16_t>(-3)).u16(7).u16(99).u16(0x8000).u16(0x7FFF).u32(0);
    d.end(vertexSkew);
    d.begin();
    d.bytes.compact(triangleCount);
    for (int32_t i = 0; i < triangleCount; ++i)
        d.bytes.u16(0).u16(1).u16(1).raw({0, 255, 10, 20, 30, 40}).u32(0x2).i32(1);
    d.end();
    // "Wave": notifies at 0.5 (A), 0.1 (B), 0.5 (C).
    d.bytes.compact(2).compact(1).compact(6).i32(2).i32(4).compact(3);
    d.bytes.f32(0.5f).compact(3).f32(0.1f).compact(4).f32(0.5f).compact(5).f32(15);
    d.bytes.compact(2).compact(0).i32(0).i32(1).compact(0).f32(1);
    d.begin();
    d.bytes.compact(1).i32(1).i32(0);
    d.end();
    d.bytes.f32(-1).f32(-2).f32(-3).f32(1).f32(2).f32(3).u8(5).f32(0).f32(0).f32(0).f32(4);
    d.begin();
    d.bytes.compact(1).i32(0);
    d.end();
    d.bytes.compact(1).compact(1);                     // one texture slot: the package's export 1
    d.bytes.compact(0).compact(0);                     // boxes, spheres
    d.bytes.i32(1).i32(2).u32(0xFFFFFFFF).u32(0);      // frameVerts, animFrames, flags
    d.bytes.f32(1).f32(1).f32(1).f32(0).f32(0).f32(0); // scale, origin
    d.bytes.i32(0).i32(16384).i32(0).i32(5).i32(6);    // rotation, reserved
    d.bytes.compact(1).f32(0.5f);                      // textureLod
    return d;
}

// The LOD part: one face on wedges 0, 1, 2 with material 0; vertex i remaps to animVertRemap[1 + i].
void appendLod(MeshData& d) {
    d.bytes.compact(1).u16(0).compact(1).u16(3);    // pointCollapse, faceLevel
    d.bytes.compact(1).u16(0).u16(1).u16(2).u16(0); // faces
    d.bytes.compact(0);                             // wedgeCollapse
    d.bytes.compact(3).u16(0).u8(1).u8(2).u16(1).u8(3).u8(4).u16(0).u8(5).u8(6);
    d.bytes.compact(1).u32(0x10).i32(0); // materials
    d.bytes.compact(0);                  // specialFaces
    d.bytes.u32(2).u32(1).f32(1).f32(0.5f).f32(0.25f).u32(3).f32(0.75f).f32(2);
    d.bytes.compact(3).u16(0).u16(9).u16(8).u32(7); // animVertRemap, oldFrameVerts
}

struct Loaded {
    std::unique_ptr<Linker> linker;
    uint64_t consumed = 0;
};

// Places the data as export 2 of a package (export 1 is a plain object, the texture slot) and reads it
// from its serial offset over the whole file.
Loaded loadPlaced(UMesh& mesh, const MeshData& data) {
    test::PackageLayout layout;
    for (const std::string& name : meshNames)
        layout.name(name);
    layout.addExport(0, "Group");
    layout.addExport(0, "Wave", 0, data.placedAt(0));
    uint32_t offset =
        static_cast<uint32_t>(decodePackageFile("Mesh.q", layout.build()).exports().at(1).serialOffset);
    layout.exports[1].data = data.placedAt(offset);

    Loaded loaded;
    auto file = std::make_unique<PackageFile>(decodePackageFile("Mesh.q", layout.build()));
    loaded.linker = std::make_unique<Linker>(Name("Mesh"), std::move(file));
    loaded.linker->setExport(1, test::makeObject("NotATexture"));
    std::span<const uint8_t> bytes = loaded.linker->packageFile().bytes();
    PackageReader reader(bytes.data(), bytes.size(), offset);
    mesh.serialize(reader, *loaded.linker);
    loaded.consumed = reader.tell() - offset;
    return loaded;
}

TEST(MeshStoredForm, APlainMeshLoadsWithItsEndPositions) {
    auto* mesh = test::makeObject<UMesh>("Mesh");
    MeshData data = meshData(0, 1);
    Loaded loaded = loadPlaced(*mesh, data);
    EXPECT_EQ(loaded.consumed, data.bytes.size());

    ASSERT_EQ(mesh->vertices.size(), 2u);
    EXPECT_EQ(mesh->vertices[0].x, 100.0f);
    EXPECT_EQ(mesh->vertices[0].y, -3.0f);
    EXPECT_EQ(mesh->vertices[0].z, 7.0f);
    EXPECT_EQ(mesh->vertices[1].x, -32768.0f);
    EXPECT_EQ(mesh->vertices[1].y, 32767.0f);

    const MeshSequence* wave = mesh->findSequence(Name("Wave"));
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->group, Name("Group"));
    EXPECT_EQ(wave->startFrame, 2);
    EXPECT_EQ(wave->numFrames, 4);
    EXPECT_EQ(wave->rate, 15.0f);
    ASSERT_EQ(wave->notifies.size(), 3u);
    EXPECT_EQ(wave->notifies[0].function, Name("B"));
    EXPECT_EQ(wave->notifies[1].function, Name("A")); // equal times keep their stored order
    EXPECT_EQ(wave->notifies[2].function, Name("C"));
    EXPECT_EQ(mesh->findSequence(Name("Group")), nullptr);

    EXPECT_EQ(mesh->meshBox.isValid, 1);
    EXPECT_EQ(mesh->meshSphere.radius, 4.0f);
    ASSERT_EQ(mesh->textures.size(), 1u);
    EXPECT_EQ(mesh->textures[0], loaded.linker->exports[0]); // kept whatever its class
    EXPECT_EQ(mesh->frameVerts, 1);
    EXPECT_EQ(mesh->andFlags, 0xFFFFFFFFu);
    EXPECT_EQ(mesh->rotation.yaw, 16384);
    EXPECT_EQ(mesh->reserved[1], 6);
    EXPECT_EQ(mesh->textureLod, std::vector<float>{0.5f});

    std::vector<MeshDrawTriangle> triangles = mesh->renderTriangles();
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0].vertex, (std::array<int32_t, 3>{0, 1, 1}));
    EXPECT_EQ(triangles[0].texU, (std::array<float, 3>{0, 10, 30}));
    EXPECT_EQ(triangles[0].texV, (std::array<float, 3>{255, 20, 40}));
    EXPECT_EQ(triangles[0].polyFlags, 0x2u);
    EXPECT_EQ(triangles[0].textureIndex, 1);
}

TEST(MeshStoredForm, AnEndPositionOffByOneFails) {
    for (int64_t skew : {1, -1}) {
        auto* mesh = test::makeObject<UMesh>("Mesh");
        EXPECT_EQ(errorText([&] { loadPlaced(*mesh, meshData(skew, 1)); }),
                  "unexpected lazy array size in mesh");
        EXPECT_EQ(mesh->vertices.size(), 2u); // what was read stays
    }
}

TEST(MeshStoredForm, ALodMeshDrawsThroughItsFaces) {
    auto* mesh = test::makeObject<ULodMesh>("Lod");
    MeshData data = meshData(0, 0);
    appendLod(data);
    EXPECT_EQ(loadPlaced(*mesh, data).consumed, data.bytes.size());
    EXPECT_TRUE(mesh->triangles.empty());
    EXPECT_EQ(mesh->faceLevel, std::vector<uint16_t>{3});
    EXPECT_EQ(mesh->modelVerts, 2u);
    EXPECT_EQ(mesh->specialVerts, 1u);
    EXPECT_EQ(mesh->lodMinVerts, 3u);
    EXPECT_EQ(mesh->lodZDisplace, 2.0f);
    EXPECT_EQ(mesh->oldFrameVerts, 7u);

    std::vector<MeshDrawTriangle> triangles = mesh->renderTriangles();
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0].vertex, (std::array<int32_t, 3>{9, 8, 9}));
    EXPECT_EQ(triangles[0].texU, (std::array<float, 3>{1, 3, 5}));
    EXPECT_EQ(triangles[0].texV, (std::array<float, 3>{2, 4, 6}));
    EXPECT_EQ(triangles[0].polyFlags, 0x10u);

    // Faces with a missing material or wedge are left out.
    mesh->faces.push_back({{0, 1, 3}, 0});
    mesh->faces.push_back({{0, 1, 2}, 1});
    EXPECT_EQ(mesh->renderTriangles().size(), 1u);

    mesh->animVertRemap.clear();
    EXPECT_EQ(mesh->remapVertex(4), 5);
}

TEST(MeshStoredForm, BadCountsThrow) {
    auto linker = test::storedFormLinker({"None"});
    PackageBytes primitive;
    primitive.raw(std::vector<uint8_t>(41, 0));
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {PackageBytes(primitive).u32(0).compact(-1).bytes(), "negative array count in mesh"},
        // 2^24 vertices of 8 bytes each are refused before anything is allocated.
        {PackageBytes(primitive).u32(0).compact(0x1000000).u64(0).bytes(), "read past end of package data"},
    };
    for (const Case& c : cases) {
        auto* mesh = test::makeObject<ULodMesh>("Mesh");
        EXPECT_EQ(errorText([&] { test::readStored(*mesh, c.bytes, *linker); }), c.error);
        EXPECT_TRUE(mesh->vertices.empty());
    }
}

} // namespace
} // namespace hv
