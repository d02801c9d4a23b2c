// The LOD collapse builder on meshes small enough to follow every collapse by hand: which vertex goes,
// where its wedges go, and how faces, wedges and vertices are numbered afterwards.
#include "LodFixture.h"

#include <gtest/gtest.h>

namespace hv::test {
namespace {

using compiler::LodCollapseCheck;
using compiler::LodCollapseOptions;
using compiler::LodCollapseResult;
using compiler::MeshVertex;
using Rows3 = std::vector<std::array<uint16_t, 3>>;
using Faces = std::vector<std::array<uint16_t, 4>>;
using Wedges = std::vector<std::array<int, 3>>;
using Positions = std::vector<std::array<int16_t, 3>>;
using Targets = std::vector<uint16_t>;

// One flat triangle: every cost is 0 (no bend), so the first vertex goes first, onto its first neighbour;
// after it the other two have no neighbours left (cost −0.01, no target).
const std::vector<MeshVertex> flatTriangle = {at(0, 0, 0), at(10, 0, 0), at(0, 10, 0)};

TEST(LodCollapse, UnusedVertexCollapsesFirstWithTargetZero) {
    std::vector<MeshVertex> frames = flatTriangle;
    frames.push_back(at(5, 5, 5)); // used by no triangle
    for (const MeshVertex& v : std::vector<MeshVertex>(frames))
        frames.push_back(at(static_cast<int16_t>(v.x + 100), v.y, v.z));
    const LodCollapseResult r = buildLod({lodTriangle(0, 1, 2, 0, 0, {1, 2, 3, 4, 5, 6})}, frames, 4, 2);

    EXPECT_EQ(r.modelVertexCount, 4);
    EXPECT_EQ(r.specialVertexCount, 0);
    EXPECT_EQ(r.vertexCount, 4);
    // Positions: vertex 3 at 3 (first), 0 at 2 (onto 1), 1 at 1, 2 at 0.
    EXPECT_EQ(r.collapseTargets, (Targets{0, 0, 1, 0}));
    EXPECT_EQ(positionRows(r.frameVertices), (Positions{{0, 10, 0},
                                                        {10, 0, 0},
                                                        {0, 0, 0},
                                                        {5, 5, 5},
                                                        {100, 10, 0},
                                                        {110, 0, 0},
                                                        {100, 0, 0},
                                                        {105, 5, 5}}));
    EXPECT_EQ(cornerRows(r.triangles), (Rows3{{2, 1, 0}}));
    // The face goes when vertex 0 collapses, three vertices still active.
    EXPECT_EQ(r.faceLevels, (Targets{3}));
    EXPECT_EQ(faceRows(r.faces), (Faces{{2, 1, 0, 0}}));
    EXPECT_EQ(wedgeRows(r.wedges), (Wedges{{0, 5, 6}, {1, 3, 4}, {2, 1, 2}}));
    EXPECT_EQ(r.wedgeCollapseTargets, (Targets{0, 1, 2}));
    ASSERT_EQ(r.materials.size(), 1u);
    EXPECT_TRUE(r.specialFaces.empty());
}

TEST(LodCollapse, SpecialTrianglesSplitOffAndUnusedVerticesDropped) {
    std::vector<MeshVertex> frames = flatTriangle;
    frames.push_back(at(5, 5, 5));
    frames.push_back(at(50, 0, 0));
    frames.push_back(at(0, 50, 0));
    // Vertex 0 is both special and model; vertex 3 is used by nothing and dropped.
    const LodCollapseResult r = buildLod({lodTriangle(0, 1, 2), lodTriangle(4, 0, 5, 0x1)}, frames, 6);

    EXPECT_EQ(r.specialVertexCount, 3);
    EXPECT_EQ(r.modelVertexCount, 3);
    EXPECT_EQ(r.vertexCount, 6);
    EXPECT_EQ(faceRows(r.specialFaces), (Faces{{0, 1, 2, 0}}));
    EXPECT_EQ(positionRows(r.frameVertices),
              (Positions{{50, 0, 0}, {0, 0, 0}, {0, 50, 0}, {0, 10, 0}, {10, 0, 0}, {0, 0, 0}}));
    // Normal triangles refer to the model copy of vertex 0 (5), not its special copy (1).
    EXPECT_EQ(cornerRows(r.triangles), (Rows3{{5, 4, 3}}));
    EXPECT_EQ(r.collapseTargets, (Targets{0, 0, 1}));
    EXPECT_EQ(faceRows(r.faces), (Faces{{2, 1, 0, 0}}));
}

TEST(LodCollapse, OnlySpecialTrianglesGiveNoModel) {
    const std::vector<MeshVertex> frames = {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0), at(3, 0, 0)};
    const LodCollapseResult r = buildLod({lodTriangle(0, 1, 2, 0x1), lodTriangle(2, 3, 0, 0x1)}, frames, 4);

    EXPECT_EQ(r.modelVertexCount, 0);
    EXPECT_EQ(r.specialVertexCount, 4);
    // Met from the last triangle: 2, 3, 0, then 1.
    EXPECT_EQ(positionRows(r.frameVertices), (Positions{{2, 0, 0}, {3, 0, 0}, {0, 0, 0}, {1, 0, 0}}));
    EXPECT_EQ(faceRows(r.specialFaces), (Faces{{0, 1, 2, 0}, {2, 3, 0, 0}}));
    EXPECT_TRUE(r.faces.empty());
    EXPECT_TRUE(r.triangles.empty());
    EXPECT_TRUE(r.wedges.empty());
    EXPECT_TRUE(r.collapseTargets.empty());
}

TEST(LodCollapse, DegenerateFaceGoesWhileItsMaterialAndWedgesStay) {
    // Face 0 repeats vertex 0 and has its own texture; its wedges for vertices 0 and 1 have the same
    // coordinates as face 1's, differing only by material, and merge with them in the output.
    const LodCollapseResult r = buildLod(
        {lodTriangle(0, 0, 1, 0, 1, {7, 7, 7, 7, 8, 8}), lodTriangle(0, 1, 2, 0, 2, {7, 7, 8, 8, 9, 9})},
        flatTriangle, 3);

    ASSERT_EQ(r.materials.size(), 2u);
    EXPECT_EQ(r.materials[0].textureIndex, 1);
    EXPECT_EQ(r.materials[1].textureIndex, 2);
    EXPECT_EQ(faceRows(r.faces), (Faces{{2, 1, 0, 1}}));
    EXPECT_EQ(r.faceLevels, (Targets{3}));
    EXPECT_EQ(wedgeRows(r.wedges), (Wedges{{0, 9, 9}, {1, 8, 8}, {2, 7, 7}}));
    EXPECT_EQ(r.wedgeCollapseTargets, (Targets{0, 1, 2}));
    EXPECT_EQ(cornerRows(r.triangles), (Rows3{{2, 2, 1}, {2, 1, 0}}));
}

// A flat quad: vertex 0 collapses onto 1, its wedge in the remaining triangle is rewritten to vertex 1's
// coordinates and its old content saved; that saved wedge becomes the last output wedge, pointing at
// the rewritten one.
TEST(LodCollapse, CollapsedWedgeIsSavedAndPointsAtItsReplacement) {
    const std::vector<MeshVertex> frames = {at(0, 0, 0), at(10, 0, 0), at(10, 10, 0), at(0, 10, 0)};
    const LodCollapseResult r = buildLod(
        {lodTriangle(0, 1, 2, 0, 0, {0, 0, 1, 1, 2, 2}), lodTriangle(0, 2, 3, 0, 0, {0, 0, 2, 2, 3, 3})},
        frames, 4);

    EXPECT_EQ(r.collapseTargets, (Targets{0, 0, 1, 2}));
    EXPECT_EQ(positionRows(r.frameVertices), (Positions{{0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(wedgeRows(r.wedges), (Wedges{{0, 3, 3}, {1, 2, 2}, {2, 1, 1}, {3, 0, 0}}));
    EXPECT_EQ(r.wedgeCollapseTargets, (Targets{0, 1, 2, 2}));
    EXPECT_EQ(faceRows(r.faces), (Faces{{3, 2, 1, 0}, {3, 1, 0, 0}}));
    EXPECT_EQ(r.faceLevels, (Targets{4, 3}));
    EXPECT_EQ(cornerRows(r.triangles), (Rows3{{3, 2, 1}, {3, 1, 0}}));
}

TEST(LodCollapse, NoTextureFlagZeroesEveryCoordinate) {
    const std::vector<MeshVertex> frames = {at(0, 0, 0), at(10, 0, 0), at(10, 10, 0), at(0, 10, 0)};
    LodCollapseOptions options;
    options.lodNoTex = 1;
    const LodCollapseResult r = buildLod(
        {lodTriangle(0, 1, 2, 0, 0, {9, 9, 1, 1, 2, 2}), lodTriangle(0, 2, 3, 0, 0, {5, 5, 6, 6, 3, 3})},
        frames, 4, 1, options);
    // One wedge per vertex, every coordinate 0; the rewritten wedge of vertex 0 merges with vertex 1's.
    EXPECT_EQ(wedgeRows(r.wedges), (Wedges{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(r.wedgeCollapseTargets, (Targets{0, 1, 2, 2}));
    for (const MeshTriangle& t : r.triangles)
        for (const auto& st : t.texCoords)
            EXPECT_EQ(st, (std::array<uint8_t, 2>{0, 0}));
}

TEST(LodCollapse, CheckModeFollowsTheSequenceAndRecordsTies) {
    const std::vector<int32_t> sequence = {1, 2, 0};
    LodCollapseCheck check;
    check.sequence = &sequence;
    const LodCollapseResult r = buildLod({lodTriangle(0, 1, 2)}, flatTriangle, 3, 1, {}, &check);
    // All three cost 0 at first: vertex 1 ties with 0 and 2; then 0 and 2 both cost −0.01.
    EXPECT_EQ(check.tiePairs, (std::vector<std::array<int32_t, 2>>{{1, 0}, {1, 2}, {2, 0}}));
    EXPECT_EQ(check.notCheapest, 0);
    EXPECT_EQ(check.goneTargets, 0);
    // Vertex 1 went first, onto its first neighbour 0.
    EXPECT_EQ(positionRows(r.frameVertices), (Positions{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}));
    EXPECT_EQ(r.collapseTargets, (Targets{0, 0, 0}));
}

TEST(LodCollapse, CheckModeCountsGoneAndMissingEntriesAsNotCheapest) {
    // Entry 1 names vertex 0 again, already gone; step 2 has no entry left.
    const std::vector<int32_t> sequence = {0, 0};
    LodCollapseCheck check;
    check.sequence = &sequence;
    const LodCollapseResult checked = buildLod({lodTriangle(0, 1, 2)}, flatTriangle, 3, 1, {}, &check);
    EXPECT_EQ(check.notCheapest, 2);
    EXPECT_EQ(check.tiePairs, (std::vector<std::array<int32_t, 2>>{{0, 1}, {0, 2}}));
    const LodCollapseResult free = buildLod({lodTriangle(0, 1, 2)}, flatTriangle, 3);
    EXPECT_EQ(positionRows(checked.frameVertices), positionRows(free.frameVertices));
    EXPECT_EQ(checked.collapseTargets, free.collapseTargets);
}

// Vertex 1 has two wedges (seam factor 4.2 with style 0x04) and only far neighbours: with the squared length
// and no curvature (0x20, 0x08) none of its candidates is below 1000000, so it has no target, while vertex 0
// (one wedge) targets it at 700². The sequence deletes vertex 1 first; vertex 0 then collapses onto it.
TEST(LodCollapse, CheckModeCountsCollapsesOntoAGoneVertex) {
    const std::vector<MeshVertex> frames = {at(0, 0, 0), at(700, 0, 0), at(0, 2000, 0), at(700, 2000, 0),
                                            at(2000, 0, 0)};
    const std::vector<int32_t> sequence = {1};
    LodCollapseCheck check;
    check.sequence = &sequence;
    LodCollapseOptions options;
    options.lodStyle = 0x20 | 0x08 | 0x04;
    const LodCollapseResult r = buildLod(
        {lodTriangle(0, 1, 2, 0, 0, {0, 0, 1, 1, 2, 2}), lodTriangle(1, 3, 4, 0, 0, {9, 9, 3, 3, 4, 4})},
        frames, 5, 1, options, &check);
    EXPECT_EQ(check.goneTargets, 1);
    // Step 0 was not the cheapest (vertex 0 was), steps 1 to 4 had no entry.
    EXPECT_EQ(check.notCheapest, 5);
    EXPECT_EQ(check.tiePairs, (std::vector<std::array<int32_t, 2>>{{1, 2}, {1, 3}, {1, 4}}));
    // Position 3 (vertex 0) points at position 4 (vertex 1), collapsed before it.
    EXPECT_EQ(r.collapseTargets, (Targets{0, 0, 0, 4, 0}));
}

TEST(LodCollapse, EmptyMeshBuildsEmpty) {
    const LodCollapseResult r = buildLod({}, {}, 0, 0);
    EXPECT_EQ(r.vertexCount, 0);
    EXPECT_TRUE(r.frameVertices.empty());
    EXPECT_TRUE(r.faces.empty());
}

} // namespace
} // namespace hv::test
