#include "package/resources/UMesh.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// One vertex per frame; frame k is at (10 k, 0, 0) unless given.
template <class Mesh> Mesh* frameMesh(std::vector<Vector> frames, std::vector<MeshSequence> sequences = {}) {
    auto* mesh = test::makeObject<Mesh>("Mesh");
    mesh->frameVerts = 1;
    mesh->vertices = std::move(frames);
    mesh->sequences = std::move(sequences);
    mesh->scale = {1, 1, 1};
    return mesh;
}

std::vector<Vector> steps(int count) {
    std::vector<Vector> frames;
    for (int k = 0; k < count; ++k)
        frames.push_back({10.0f * static_cast<float>(k), 0, 0});
    return frames;
}

TEST(MeshAnimation, InterpolateBlendsTwoFramesOfASequence) {
    UMesh* mesh = frameMesh<UMesh>(steps(6), {{Name("Wave"), Name(), 2, 4, 1, {}}});
    std::vector<Vector> out;
    // 0.9 of 4 frames from frame 2: frame 5 weighs 0.4, frame 2 (the loop's first) 0.6.
    EXPECT_TRUE(mesh->interpolateFrame(&mesh->sequences[0], out, 0.9f));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].x, 0.4f * 50 + 0.6f * 20, 1e-4);

    // A negative position is 0; no sequence is frame 0 alone.
    EXPECT_TRUE(mesh->interpolateFrame(&mesh->sequences[0], out, -0.3f));
    EXPECT_EQ(out[0].x, 20.0f);
    EXPECT_TRUE(mesh->interpolateFrame(nullptr, out, 0.7f));
    EXPECT_EQ(out[0].x, 0.0f);

    // Frames outside the vertices fall back to frame 0, negative ones included.
    MeshSequence outside{Name("Far"), Name(), 5, 3, 1, {}};
    EXPECT_TRUE(mesh->interpolateFrame(&outside, out, 0.5f));
    EXPECT_EQ(out[0].x, 0.0f);
    MeshSequence negative{Name("Back"), Name(), -3, 2, 1, {}};
    mesh->vertices[0] = {7, 0, 0};
    EXPECT_TRUE(mesh->interpolateFrame(&negative, out, 0.0f));
    EXPECT_EQ(out[0].x, 7.0f);

    // Not even frame 0 fits: zero vectors and false.
    mesh->frameVerts = 7;
    EXPECT_FALSE(mesh->interpolateFrame(nullptr, out, 0.0f));
    EXPECT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].x, 0.0f);
}

TEST(MeshAnimation, TransformSubtractsOriginScalesAndRotates) {
    UMesh* mesh = frameMesh<UMesh>({});
    std::vector<Vector> out;
    mesh->scale = {2, 2, 2};
    mesh->origin = {1, 0, 0};
    mesh->transformVertices({{3, 1, 0}}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 4.0f);
    EXPECT_EQ(out[0].y, 2.0f);
    EXPECT_EQ(out[0].z, 0.0f);

    // A quarter turn of yaw; only the low 16 bits of a component count.
    mesh->scale = {1, 1, 1};
    mesh->origin = {};
    for (int32_t yaw : {16384, 16384 + 65536, 16384 - 65536}) {
        mesh->rotation.yaw = yaw;
        mesh->transformVertices({{1, 0, 0}}, out);
        EXPECT_NEAR(out[0].x, 0.0f, 1e-6) << yaw;
        EXPECT_NEAR(out[0].y, 1.0f, 1e-6) << yaw;
        EXPECT_NEAR(out[0].z, 0.0f, 1e-6) << yaw;
    }
    // A quarter turn of pitch lifts x into z.
    mesh->rotation = {16384, 0, 0};
    mesh->transformVertices({{1, 0, 0}}, out);
    EXPECT_NEAR(out[0].z, 1.0f, 1e-6);
    EXPECT_NEAR(out[0].x, 0.0f, 1e-6);
}

TEST(MeshAnimation, ANegativePositionTweensTowardsTheNewSequence) {
    std::vector<MeshSequence> sequences = {{Name("Idle"), Name(), 0, 1, 1, {}},
                                           {Name("Go"), Name(), 1, 1, 1, {}}};
    std::vector<Vector> frames = {{0, 0, 0}, {100, 0, 0}};
    for (UMesh* mesh :
         {frameMesh<UMesh>(frames, sequences), static_cast<UMesh*>(frameMesh<ULodMesh>(frames, sequences))}) {
        MeshChannel channel;
        // A fresh channel animates plainly, whatever the position.
        EXPECT_EQ(ULodMesh::lodFrameVertices(*mesh, Name("Go"), channel, 5, -0.3f), 1);
        EXPECT_EQ(channel.pose.at(0).x, 100.0f);
        ULodMesh::lodFrameVertices(*mesh, Name("Idle"), channel, 1, 0.0f);
        EXPECT_EQ(channel.pose[0].x, 0.0f);

        // The first call only records where the tween starts; then 20 %, then 50 % of what is left.
        EXPECT_EQ(ULodMesh::lodFrameVertices(*mesh, Name("Go"), channel, 1, -1.0f), 1);
        EXPECT_EQ(channel.pose[0].x, 0.0f);
        ULodMesh::lodFrameVertices(*mesh, Name("Go"), channel, 1, -0.8f);
        EXPECT_NEAR(channel.pose[0].x, 20.0f, 1e-3);
        ULodMesh::lodFrameVertices(*mesh, Name("Go"), channel, 1, -0.4f);
        EXPECT_NEAR(channel.pose[0].x, 60.0f, 1e-3);
        EXPECT_EQ(channel.lastPosition, -0.4f);
    }
}

TEST(MeshAnimation, LayersAddTheirDifferenceFromTheFirstFrame) {
    std::vector<MeshSequence> sequences = {{Name("Idle"), Name(), 0, 1, 1, {}},
                                           {Name("Go"), Name(), 1, 1, 1, {}},
                                           {Name("Lift"), Name(), 2, 1, 1, {}}};
    UMesh* mesh = frameMesh<UMesh>({{0, 0, 0}, {100, 0, 0}, {0, 10, 0}}, sequences);
    mesh->origin = {0, 0, 1}; // transformed after the layers

    MeshPose pose;
    pose.sequence = Name("Go");
    pose.layerSequences = {Name("Lift"), Name("Idle"), Name(), Name("Missing")};
    std::array<MeshChannel, 5> channels;
    std::vector<Vector> out;
    EXPECT_EQ(ULodMesh::lodGeometry(*mesh, pose, channels, out, 1), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].x, 100.0f);
    EXPECT_EQ(out[0].y, 10.0f);
    EXPECT_EQ(out[0].z, -1.0f);
    EXPECT_EQ(channels[3].mesh, nullptr); // the empty layer was skipped
    EXPECT_EQ(channels[4].mesh, nullptr); // and the one that names no sequence
}

// Faces on wedges whose vertices are `vertex`; every face uses material 0.
ULodMesh* lodMesh(std::vector<LodWedge> wedges, std::vector<LodFace> faces) {
    auto* mesh = test::makeObject<ULodMesh>("Lod");
    mesh->wedges = std::move(wedges);
    mesh->faces = std::move(faces);
    mesh->materials = {{0x8, 3}};
    return mesh;
}

TEST(LodFaces, FaceLevelDropsAFaceBelowItsVertexCount) {
    ULodMesh* mesh = lodMesh({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{{0, 1, 2}, 0}, {{2, 1, 0}, 0}});
    mesh->faceLevel = {40}; // the second face has no level and is always drawn
    std::vector<MeshDrawTriangle> out;
    mesh->buildLodFaces(40, false, 0, {}, out);
    EXPECT_EQ(out.size(), 2u);
    mesh->buildLodFaces(39, false, 0, {}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].vertex, (std::array<int32_t, 3>{3, 2, 1}));
    EXPECT_EQ(out[0].polyFlags, 0x8u);
    EXPECT_EQ(out[0].textureIndex, 3);
}

TEST(LodFaces, WedgesCollapseAlongTheirChain) {
    // Wedge 3 (vertex 50) collapses to 4 (vertex 30), then to 0 (vertex 1).
    ULodMesh* mesh = lodMesh({{1, 7, 8}, {2, 0, 0}, {3, 0, 0}, {50, 90, 91}, {30, 0, 0}}, {{{3, 1, 2}, 0}});
    mesh->wedgeCollapse = {0, 1, 2, 4, 0};
    mesh->specialVerts = 2;
    std::vector<MeshDrawTriangle> out;
    mesh->buildLodFaces(10, false, 0, {}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].vertex, (std::array<int32_t, 3>{3, 4, 5})); // LOD vertices 1, 2, 3 after the 2 special
    EXPECT_EQ(out[0].texU[0], 7.0f);
    EXPECT_EQ(out[0].texV[0], 8.0f);

    // A chain that leaves the wedges drops the face.
    mesh->wedgeCollapse[4] = 9;
    mesh->buildLodFaces(10, false, 0, {}, out);
    EXPECT_TRUE(out.empty());
}

TEST(LodFaces, ACollapseCycleDropsItsFaces) {
    ULodMesh* mesh = lodMesh({{50, 0, 0}, {60, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                             {{{0, 2, 3}, 0}, {{2, 3, 0}, 0}, {{2, 3, 2}, 0}});
    mesh->wedgeCollapse = {1, 0};
    std::vector<MeshDrawTriangle> out;
    mesh->buildLodFaces(10, false, 0, {}, out);
    ASSERT_EQ(out.size(), 1u); // both faces on wedge 0 are dropped
    EXPECT_EQ(out[0].vertex, (std::array<int32_t, 3>{1, 2, 1}));
}

TEST(LodFaces, TextureCoordinatesMorphTowardsTheCollapseTarget) {
    // Wedge 0 (vertex 7, coordinates 10, 20) collapses into wedge 3 (coordinates 15, 27).
    ULodMesh* mesh = lodMesh({{7, 10, 20}, {1, 0, 0}, {2, 0, 0}, {1, 15, 27}}, {{{0, 1, 2}, 0}});
    mesh->wedgeCollapse = {3};
    std::vector<float> weights(8, 0.0f);
    weights[7] = 0.5f;
    std::vector<MeshDrawTriangle> out;

    mesh->buildLodFaces(10, true, 3, weights, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].texU[0], 12.0f); // 12.5, ties to even
    EXPECT_EQ(out[0].texV[0], 24.0f); // 23.5, ties to even

    struct Case {
        bool morph;
        int32_t start;
        float weight;
    } unmorphed[] = {{false, 3, 0.5f}, {true, 7, 0.5f}, {true, 3, 0.0f}};
    for (const Case& c : unmorphed) {
        weights[7] = c.weight;
        mesh->buildLodFaces(10, c.morph, c.start, weights, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].texU[0], 10.0f);
        EXPECT_EQ(out[0].texV[0], 20.0f);
    }
}

} // namespace
} // namespace hv
