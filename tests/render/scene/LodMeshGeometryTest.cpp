#include "package/resources/UMesh.h"
#include "render/scene/SceneFixture.h"
#include "support/ClassBuilder.h"

namespace hv {
namespace {

class LodMeshGeometry : public test::SceneTest {
protected:
    // Five LOD vertices in one frame: a 10-unit square in z = 0 and a fifth point; vertex 2 and 3 collapse
    // into 1, vertex 4 into 0 (no parent). Wedge i is vertex i; faces (0, 1, 2) and (1, 3, 2).
    ULodMesh* lodMesh() {
        auto* mesh = test::makeObject<ULodMesh>("Lod");
        mesh->frameVerts = 5;
        mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {20, 20, 0}};
        mesh->scale = {1, 1, 1};
        mesh->modelVerts = 5;
        mesh->pointCollapse = {0, 0, 1, 1, 0};
        mesh->lodMorph = 0.5f;
        for (uint16_t i = 0; i < 5; ++i)
            mesh->wedges.push_back({i, static_cast<uint8_t>(i * 10), 0});
        mesh->wedgeCollapse = {0, 0, 1, 1, 0};
        mesh->faces = {{{0, 1, 2}, 0}, {{1, 3, 2}, 0}};
        mesh->materials = {{0, 0}};
        return mesh;
    }

    void build(const UMesh& mesh, LodState* lod, const Coords& frame = Coords{}) {
        scene->buildLodMeshGeometry(mesh, lod, MeshPose{}, this, frame);
    }
};

TEST_F(LodMeshGeometry, FullDetailMapsPositionsAndUnitNormalsIntoTheFrame) {
    auto* mesh = test::makeObject<UMesh>("Plain");
    mesh->frameVerts = 5;
    mesh->vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 5}, {6, 6, 6}};
    mesh->scale = {1, 1, 1};
    // A counter-clockwise face seen from +z, and a degenerate face over vertices 0, 3 and 4 (3 twice).
    mesh->triangles = {{{0, 1, 2}, {}, 0, 0}, {{3, 3, 4}, {}, 0, 0}, {{0, 1, 7}, {}, 0, 0}};
    Coords frame;
    frame.origin = {100, 0, 0};
    frame.xAxis = {0, 2, 0};
    frame.yAxis = {-2, 0, 0};
    frame.zAxis = {0, 0, -2};
    build(*mesh, nullptr, frame);

    ASSERT_EQ(probe().meshWorldPositions.size(), 5u);
    EXPECT_EQ(probe().meshWorldPositions[1], (Vector{100, 20, 0}));
    EXPECT_EQ(probe().meshWorldPositions[2], (Vector{80, 0, 0}));
    EXPECT_EQ(probe().meshWorldPositions[3], (Vector{90, 10, -10}));
    // The face normal (0, 0, 1) through the frame's z axis (0, 0, −2), unit length again.
    EXPECT_EQ(probe().meshWorldNormals[0], (Vector{0, 0, -1}));
    EXPECT_EQ(probe().meshWorldNormals[2], (Vector{0, 0, -1}));
    // The degenerate face adds a zero normal: its vertices have none. The face naming vertex 7 is skipped.
    EXPECT_EQ(probe().lodNormalSums[3], (Vector{0, 0, 0}));
    EXPECT_EQ(probe().meshWorldNormals[4], (Vector{0, 0, 0}));
    EXPECT_EQ(probe().meshFaces, &scene->meshTriangles(*mesh));
}

TEST_F(LodMeshGeometry, FullVertexCountEndsTheLodState) {
    ULodMesh* mesh = lodMesh();
    LodState lod{mesh, true, 5, false, 0, 5.0f};
    build(*mesh, &lod);
    EXPECT_FALSE(lod.active);
    EXPECT_EQ(lod.savedCount, 5);
    EXPECT_EQ(probe().meshFaces, &scene->meshTriangles(*mesh));

    // Below the full count the faces of that level are built; the budget caps the vertices.
    LodState reduced{mesh, true, 3, false, 0, 3.0f};
    build(*mesh, &reduced);
    EXPECT_TRUE(reduced.active);
    EXPECT_EQ(reduced.savedCount, 3);
    EXPECT_EQ(probe().meshFaces, &probe().lodFaces);
    ASSERT_EQ(probe().lodFaces.size(), 2u);
    EXPECT_EQ(probe().lodFaces[1].vertex, (std::array<int32_t, 3>{1, 1, 2})); // vertex 3 collapsed into 1
    EXPECT_EQ(probe().collapseWeights, (std::vector<float>(5, 0.0f)));
}

TEST_F(LodMeshGeometry, ATransitionMovesVerticesTowardsTheirParents) {
    ULodMesh* mesh = lodMesh();
    // From 1 vertex towards 5: k = 1 / (4 × 0.5) = 0.5, so vertex i weighs min(1, (i − 1) × 0.5).
    LodState lod{mesh, true, 5, true, 1, 4.0f};
    build(*mesh, &lod);
    EXPECT_TRUE(lod.transition);
    EXPECT_EQ(probe().collapseWeights, (std::vector<float>{0, 0, 0.5f, 1, 0})) << "vertex 4 has parent 0";
    EXPECT_EQ(probe().lodPositions[3], (Vector{10, 0, 0})) << "all the way to vertex 1";
    EXPECT_EQ(probe().lodPositions[2], (Vector{5, 5, 0})) << "half way to vertex 1";
    EXPECT_EQ(probe().lodPositions[4], (Vector{20, 20, 0}));
    EXPECT_EQ(probe().meshWorldPositions[2], (Vector{5, 5, 0}));
    ASSERT_EQ(probe().lodFaces.size(), 2u);
    // Texture coordinates of the morphing wedges move by their weights towards their collapse targets.
    EXPECT_EQ(probe().lodFaces[0].texU[2], 15.0f);

    // A transition that started at or beyond the vertex count ends; at the full count so does the LOD.
    LodState ended{mesh, true, 5, true, 5, 4.0f};
    build(*mesh, &ended);
    EXPECT_FALSE(ended.transition);
    EXPECT_FALSE(ended.active);
}

} // namespace
} // namespace hv
