// The Mesh Viewer's preview list and controls over meshes built in code, checked against hand-worked
// projections.
#include "editor/browsers/MeshView.h"

#include "package/resources/UMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::editor::test {
namespace {

// A one-frame mesh; each triangle is (x, -10, -10), (x, 10, -10), (x, 0, 10) for its x, with texture
// u coordinates equal to its number so that the drawn order can be told.
void planesMesh(UMesh& mesh, std::initializer_list<float> xs) {
    mesh.scale = {1.0f, 1.0f, 1.0f};
    // Index of the current triangle's first vertex. It grows by three per plane, so the second
    // plane uses vertices 3, 4 and 5 and no vertex is shared.
    uint16_t next = 0;
    uint8_t number = 0;
    for (float x : xs) {
        mesh.vertices.push_back({x, -10.0f, -10.0f});
        mesh.vertices.push_back({x, 10.0f, -10.0f});
        mesh.vertices.push_back({x, 0.0f, 10.0f});
        MeshTriangle triangle;
        triangle.vertex = {next, static_cast<uint16_t>(next + 1), static_cast<uint16_t>(next + 2)};
        triangle.texCoords = {{{number, 0}, {number, 0}, {number, 0}}};
        triangle.textureIndex = -1;
        mesh.triangles.push_back(triangle);
        next = static_cast<uint16_t>(next + 3);
        ++number;
    }
    // Set after the loop, when the vertex count is final: with a single frame, every vertex
    // belongs to it.
    mesh.frameVerts = static_cast<int32_t>(mesh.vertices.size());
    mesh.animFrames = 1;
}

// Zero yaw and pitch put the viewer on +X, with Y running across the picture and Z up it. At zoom
// 1 the scale depends only on the mesh bounds and the picture size, which keeps the expected
// pixels easy to work out by hand.
MeshView frontView() {
    MeshView view;
    view.yaw = 0.0f;
    view.pitch = 0.0f;
    view.zoom = 1.0f;
    return view;
}

TEST(MeshPreview, PlusYIsDrawnLeftAndTheFarTriangleFirst) {
    UMesh mesh;
    planesMesh(mesh, {5.0f, -5.0f});
    const auto drawn = previewTriangles(mesh, {}, frontView(), ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 2u);
    // The bounds run ±5, ±10, ±10 about the origin: radius 15, so 100 × 0.48 / 15 = 3.2 pixels a unit.
    EXPECT_EQ(drawn[0].texels[0].x, 1.0f); // the plane at x = -5 lies farther from a viewer on +X
    // The nearer plane, number 0, comes last so that it paints over the farther one, although it
    // was added to the mesh first.
    EXPECT_EQ(drawn[1].texels[0].x, 0.0f);
    EXPECT_NEAR(drawn[1].points[0].x, 50.0f + 32.0f, 1e-3f); // y = -10 on the right
    EXPECT_NEAR(drawn[1].points[1].x, 50.0f - 32.0f, 1e-3f); // y = +10 on the left
    EXPECT_NEAR(drawn[1].points[1].y, 50.0f + 32.0f, 1e-3f); // z = -10 below the centre
    EXPECT_NEAR(drawn[1].points[2].y, 50.0f - 32.0f, 1e-3f);
    // Facing the viewer square on: full light.
    EXPECT_EQ(drawn[0].level, 255);
    EXPECT_EQ(drawn[0].texture, nullptr);
}

TEST(MeshPreview, EqualDepthsKeepTheTriangleOrderAndAYawTurnsTheMesh) {
    UMesh mesh;
    // Three identical planes leave nothing but their order to tell them apart, so a sort that does
    // not keep equal elements in place could fail here.
    planesMesh(mesh, {0.0f, 0.0f, 0.0f});
    auto drawn = previewTriangles(mesh, {}, frontView(), ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(drawn[i].texels[0].x, static_cast<float>(i));

    // A quarter turn shows the plane edge on: every point on the vertical through the centre, and no light
    // but the ambient part.
    MeshView turned = frontView();
    turned.yaw = static_cast<float>(M_PI / 2);
    drawn = previewTriangles(mesh, {}, turned, ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 3u);
    for (const ImVec2& point : drawn[0].points)
        EXPECT_NEAR(point.x, 50.0f, 1e-3f);
    // 0.35 × 255 is 89.25, which the cast cuts to 89.
    EXPECT_EQ(drawn[0].level, static_cast<int32_t>(0.35f * 255.0f));
}

TEST(MeshPreview, CoincidentVerticesDrawWithRadiusOneAndAmbientShade) {
    UMesh mesh;
    planesMesh(mesh, {0.0f});
    // With all corners in one point the bounds have no extent to scale by and the triangle has no
    // area to take a normal from.
    for (Vector& v : mesh.vertices)
        v = {3.0f, 3.0f, 3.0f};
    // The picture does not start at zero here: its centre is 10 + 100/2 = 60 across and 20 + 60/2
    // = 50 down, where all three corners must land.
    const auto drawn = previewTriangles(mesh, {}, frontView(), ImVec2(10, 20), ImVec2(100, 60));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].level, 89); // 0.35 × 255
    for (const ImVec2& point : drawn[0].points) {
        EXPECT_FLOAT_EQ(point.x, 60.0f);
        EXPECT_FLOAT_EQ(point.y, 50.0f);
    }
}

TEST(MeshPreview, FlaggedTrianglesAndBadIndicesAreLeftOut) {
    UMesh mesh;
    planesMesh(mesh, {1.0f, 2.0f, 3.0f});
    // Triangle 0 is dropped for its flag and triangle 1 for its index, which leaves number 2.
    mesh.triangles[0].polyFlags = 0x1;
    mesh.triangles[1].vertex[2] = 9; // past the nine vertices' last
    const auto drawn = previewTriangles(mesh, {}, frontView(), ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texels[0].x, 2.0f);
}

TEST(MeshPreview, ZoomScalesAboutTheCentre) {
    UMesh mesh;
    planesMesh(mesh, {5.0f, -5.0f});
    MeshView view = frontView();
    view.zoom = 2.0f;
    const auto drawn = previewTriangles(mesh, {}, view, ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 2u);
    // Zoom 2 doubles 3.2 pixels a unit to 6.4, so y = +10 lies 64 pixels left of the centre, at
    // -14. Points outside the picture are not clamped to its edge.
    EXPECT_NEAR(drawn[1].points[1].x, 50.0f - 64.0f, 1e-3f);
}

// Checks the screen and texture coordinates of all three corners. An empty list also passes, so
// the caller checks the size first.
bool allFinite(const std::vector<PreviewTriangle>& drawn) {
    for (const PreviewTriangle& triangle : drawn)
        for (size_t i = 0; i < 3; ++i)
            if (!std::isfinite(triangle.points[i].x) || !std::isfinite(triangle.points[i].y) ||
                !std::isfinite(triangle.texels[i].x) || !std::isfinite(triangle.texels[i].y))
                return false;
    return true;
}

TEST(MeshPreview, ValuesThatAreNotFiniteDrawTheOpeningPose) {
    UMesh mesh;
    planesMesh(mesh, {5.0f, -5.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The reference pose is drawn through the same function, so the points below can be compared
    // exactly, without a tolerance.
    MeshView opening;
    opening.yaw = openingYaw;
    opening.pitch = openingPitch;
    opening.zoom = openingZoom;
    const auto expected = previewTriangles(mesh, {}, opening, ImVec2(0, 0), ImVec2(100, 100));
    MeshView wild;
    wild.position = nan;
    wild.yaw = nan;
    wild.pitch = inf;
    wild.zoom = -inf;
    const auto drawn = previewTriangles(mesh, {}, wild, ImVec2(0, 0), ImVec2(100, 100));
    // An assertion, because the loop indexes both lists by the same number.
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t t = 0; t < drawn.size(); ++t)
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(drawn[t].points[i].x, expected[t].points[i].x);
            EXPECT_EQ(drawn[t].points[i].y, expected[t].points[i].y);
        }
    // The fields keep what was set.
    EXPECT_TRUE(std::isnan(wild.yaw));

    MeshView far;
    far.position = inf;
    // An infinite position must still come out within [0, 1), and a negative one becomes 0 instead
    // of wrapping round.
    EXPECT_GE(posedView(far).position, 0.0f);
    EXPECT_LT(posedView(far).position, 1.0f);
    far.position = -3.0f;
    EXPECT_EQ(posedView(far).position, 0.0f);
}

TEST(MeshPreview, AVertexThatIsNotANumberDropsOnlyItsTriangles) {
    UMesh mesh;
    planesMesh(mesh, {5.0f, -5.0f, 0.0f});
    // Vertex 4 belongs to triangle 1 and vertex 8 to triangle 2, so only triangle 0 stays whole.
    // The remaining vertices still span ±5, ±10 and ±10, which keeps the radius at 15 and puts the
    // point checked below at 50 - 32 = 18.
    mesh.vertices[4].y = std::numeric_limits<float>::quiet_NaN();
    mesh.vertices[8].z = std::numeric_limits<float>::infinity();
    const auto drawn = previewTriangles(mesh, {}, frontView(), ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].texels[0].x, 0.0f);
    EXPECT_TRUE(allFinite(drawn));
    // The bounds come from the finite vertices only: the same projection as without the others.
    EXPECT_NEAR(drawn[0].points[1].x, 50.0f - 100.0f * 0.48f / 15.0f * 10.0f, 1e-3f);
}

TEST(MeshViewControls, PlayingAdvancesAndWraps) {
    MeshSequence sequence;
    sequence.numFrames = 20;
    sequence.rate = 10.0f;
    MeshView view;
    // The position is a fraction of the sequence: 10 frames a second over 20 frames is 0.5 in one
    // second. From 0.9 the same step reaches 1.4 and wraps to 0.4, and position 0.5 reads as frame
    // 10 of 20.
    advanceView(view, &sequence, 1.0f);
    EXPECT_FLOAT_EQ(view.position, 0.5f);
    view.position = 0.9f;
    advanceView(view, &sequence, 1.0f);
    EXPECT_NEAR(view.position, 0.4f, 1e-6f);
    view.position = 0.5f;
    EXPECT_EQ(frameText(view, sequence), "Frame 10/20  Rate 10.0");

    MeshSequence still;
    still.rate = 10.0f;
    view.position = 0.25f;
    // A sequence with a single frame has nothing to play, so the position stays put even though a
    // rate is set. A null sequence leaves it alone too.
    advanceView(view, &still, 1.0f);
    EXPECT_EQ(view.position, 0.25f);
    EXPECT_EQ(frameText(view, still), "Frame 0/1  Rate 10.0");
    advanceView(view, nullptr, 1.0f);
    EXPECT_EQ(view.position, 0.25f);
}

TEST(MeshViewControls, DragAndWheelStopAtTheirLimits) {
    MeshView view;
    view.pitch = openingPitch;
    // 30 units of drag turn the yaw by 0.3. The vertical drags are far larger than the pitch
    // range, so each must stop exactly at 1.5 or -1.5.
    dragView(view, 30.0f, 200.0f);
    EXPECT_FLOAT_EQ(view.yaw, 0.3f);
    EXPECT_EQ(view.pitch, 1.5f);
    dragView(view, 0.0f, -400.0f);
    EXPECT_EQ(view.pitch, -1.5f);

    // More steps than needed to reach the limit; the exact comparison holds because zoom is set to
    // the limit itself. The way back gets twice as many steps, as it has to cover the whole range
    // from 20 down to 0.1.
    for (int step = 0; step < 40; ++step)
        wheelZoom(view, 1.0f);
    EXPECT_EQ(view.zoom, 20.0f);
    for (int step = 0; step < 80; ++step)
        wheelZoom(view, -1.0f);
    EXPECT_EQ(view.zoom, 0.1f);
}

} // namespace
} // namespace hv::editor::test
