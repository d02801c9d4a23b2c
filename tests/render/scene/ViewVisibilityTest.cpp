#include "render/scene/SceneFixture.h"

#include <cmath>

namespace hv {
namespace {

using Leaf = SceneRenderer::ViewVisibility::LeafOrder;
using Culled = SceneRenderer::ViewVisibility::NodeOrder;

constexpr int32_t pixels = 100;
// Pitch of 45 degrees down, in rotator units.
constexpr int32_t lookDown = -8192;

class ViewVisibility : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        scene->beginFrame(pixels, pixels);
        probe().visibilityWidth = pixels;
        probe().visibilityHeight = pixels;
    }

    // A wall across the x axis at distance x, facing the camera at the origin; its node is appended and its
    // back child is the next wall appended.
    int32_t wall(float x, float half, uint32_t flags = 0) {
        const int32_t s = addSurface(nullptr, flags, {-1, 0, 0}, {x, 0, 0});
        const int32_t n =
            addNode(s, {{x, -half, -half}, {x, -half, half}, {x, half, half}, {x, half, -half}});
        model->nodes[static_cast<size_t>(n)].plane = {-1, 0, 0, -x};
        if (n > 0)
            model->nodes[static_cast<size_t>(n) - 1].back = n;
        return n;
    }

    // The floor z = 0 facing down (seen from above it is a back face).
    int32_t ceilingAtZero(uint32_t flags) {
        const int32_t s = addSurface(nullptr, flags, {0, 0, -1});
        const int32_t n = addNode(s, {{-500, -500, 0}, {-500, 500, 0}, {500, 500, 0}, {500, -500, 0}});
        model->nodes[static_cast<size_t>(n)].plane = {0, 0, -1, 0};
        return n;
    }

    SceneRenderer::ViewVisibility& look(Vector at = {}, Rotator rotation = {}) {
        scene->makeViewFromRotator(view, at, rotation, 90.0f, 4.0f);
        scene->buildVisibility(view, nullptr);
        return *view.visibility;
    }

    SceneRenderer::View view;
};

TEST_F(ViewVisibility, AnEmptyLevelListsNothing) {
    build();
    const auto& v = look();
    EXPECT_TRUE(v.visibleNodes.empty());
    EXPECT_TRUE(v.visibleLeaves.empty());
    EXPECT_TRUE(v.culledNodes.empty());
    EXPECT_EQ(v.orderCount, 0);
    EXPECT_TRUE(v.mirrorSpans.empty());
}

TEST_F(ViewVisibility, OpaqueWallsHideWhatIsBehindThem) {
    struct Case {
        const char* what;
        float nearHalf;
        uint32_t nearFlags;
        std::vector<int32_t> visible;
    };
    for (const Case& c : {Case{"full-screen opaque wall ends the walk", 1000, 0, {0}},
                          Case{"translucent wall hides nothing", 1000, 0x4, {0, 1}},
                          Case{"small wall leaves the far wall visible", 10, 0, {0, 1}}}) {
        SetUp();
        wall(100, c.nearHalf, c.nearFlags);
        wall(200, 1000);
        build();
        const auto& v = look();
        EXPECT_EQ(v.visibleNodes, c.visible) << c.what;
        EXPECT_EQ(v.orderCount, static_cast<int32_t>(c.visible.size())) << c.what;
        scene.reset();
    }
}

TEST_F(ViewVisibility, OrderNumbersFollowTheWalk) {
    // The root wall's front leaf comes first, then the wall, then its back subtree, whose bound lies wholly
    // behind the camera and is rejected whole.
    wall(100, 20);
    wall(200, 10);
    model->leaves.resize(2);
    model->nodes[0].leaf = {-1, 1};
    model->bounds.push_back({{-300, -10, -10}, {-200, 10, 10}, 1});
    model->nodes[1].renderBound = 0;
    model->nodes[0].renderBound = -1;
    build();
    const auto& v = look();
    ASSERT_EQ(v.visibleLeaves.size(), 1u);
    EXPECT_EQ(v.visibleLeaves[0].leaf, 1);
    EXPECT_EQ(v.visibleLeaves[0].order, 0);
    EXPECT_EQ(v.visibleNodes, std::vector<int32_t>{0});
    EXPECT_EQ(v.nodeOrders, std::vector<int32_t>{1});
    ASSERT_EQ(v.culledNodes.size(), 1u);
    EXPECT_EQ(v.culledNodes[0].node, 1);
    EXPECT_EQ(v.culledNodes[0].order, 2);
    EXPECT_EQ(v.orderCount, 3);

    // The same bound in front of the camera but in a screen region an opaque wall covers is rejected too.
    model->bounds[0] = {{300, -10, -10}, {310, 10, 10}, 1};
    const auto& covered = look();
    EXPECT_EQ(covered.culledNodes.size(), 1u);
    model->bounds[0].isValid = 0;
    EXPECT_TRUE(look().culledNodes.empty()) << "an invalid bound rejects nothing";
}

TEST_F(ViewVisibility, ACameraOnThePlaneGoesBackFirst) {
    BspNode node;
    node.plane = {0, 0, 1, 0};
    node.leaf = {0, 1};
    node.zone = {1, 2};
    model->nodes.push_back(node);
    model->leaves.resize(2);
    build();
    const auto& v = look({0, 0, 0});
    ASSERT_EQ(v.visibleLeaves.size(), 2u);
    EXPECT_EQ(v.visibleLeaves[0].leaf, 0);
    EXPECT_EQ(v.visibleLeaves[1].leaf, 1);
    EXPECT_EQ(scene->zoneAt({0, 0, 0}), 2) << "the zone walk takes the front";
    const auto& above = look({0, 0, 0.001f});
    EXPECT_EQ(above.visibleLeaves[0].leaf, 1);
}

TEST_F(ViewVisibility, BackFacesCountWithinOneUnit) {
    struct Case {
        float height;
        uint32_t flags;
        bool visible;
    };
    for (const Case& c :
         {Case{0.5f, 0, true}, {1.5f, 0, false}, {1.5f, 0x100, true}, {1.5f, 0x4000000, true}}) {
        SetUp();
        ceilingAtZero(c.flags);
        build();
        EXPECT_EQ(look({0, 0, c.height}, {lookDown, 0, 0}).visibleNodes.size(), c.visible ? 1u : 0u)
            << c.height << " " << c.flags;
        scene.reset();
    }
}

TEST_F(ViewVisibility, ExtraClipPlanesUpToEight) {
    wall(100, 10);
    build();
    scene->makeViewFromRotator(view, {}, {}, 90.0f, 4.0f);
    view.clipPlaneCount = 8;
    for (auto& p : view.clipPlanes) {
        p[0] = p[1] = p[2] = 0.0f;
        p[3] = 1.0f;
    }
    scene->buildVisibility(view, nullptr);
    EXPECT_EQ(view.visibility->visibleNodes.size(), 1u);
    view.clipPlanes[7][0] = -1.0f; // keeps x <= 1 only: the wall is outside
    scene->buildVisibility(view, nullptr);
    EXPECT_TRUE(view.visibility->visibleNodes.empty()) << "the thirteenth plane is used";
    view.clipPlanes[7][0] = 0.0f;
    view.clipPlaneCount = 9;
    scene->buildVisibility(view, nullptr);
    EXPECT_EQ(view.visibility->visibleNodes.size(), 1u) << "a ninth extra plane is never read";
}

TEST_F(ViewVisibility, SkyPolygonsRecordTheirSpans) {
    wall(100, 10, 0x80);
    build();
    ASSERT_TRUE(geometry().hasSkySurfaces);
    const auto& v = look();
    ASSERT_EQ(v.visibleNodes.size(), 1u);
    ASSERT_FALSE(v.skySpans.empty());
    // The wall spans 10 / 100 of the half width each way: rows and columns around 45..55.
    for (const RegionSpan& s : v.skySpans) {
        EXPECT_GE(s.row, 43);
        EXPECT_LE(s.row, 56);
        EXPECT_GE(s.start, 43);
        EXPECT_LE(s.end, 57);
    }
    // A nested view whose clip spans miss the wall sees nothing.
    SceneRenderer::View nested;
    scene->makeViewFromRotator(nested, {}, {}, 90.0f, 4.0f);
    const std::vector<RegionSpan> corner{{0, 0, 5}, {1, 0, 5}};
    scene->buildVisibility(nested, &corner);
    EXPECT_TRUE(nested.visibility->visibleNodes.empty());
    scene->buildVisibility(nested, &v.skySpans);
    EXPECT_EQ(nested.visibility->visibleNodes.size(), 1u);
}

TEST_F(ViewVisibility, LoopingLinksEnd) {
    wall(100, 10);
    wall(200, 10);
    model->nodes[0].nextCoplanar = 1;
    model->nodes[1].nextCoplanar = 0;
    build();
    // Each of the two chains (from the root, then from its back child) stops after two links.
    const std::vector<int32_t> nodes = look().visibleNodes;
    ASSERT_GE(nodes.size(), 2u);
    EXPECT_LE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], 0);
    EXPECT_EQ(nodes[1], 1);
    model->nodes[0].nextCoplanar = -1;
    model->nodes[1].nextCoplanar = -1;
    model->nodes[1].back = 1;
    model->nodes[1].front = 1;
    const auto& v = look();
    EXPECT_LE(v.visibleNodes.size(), 4u) << "a child cycle stops after twice the node count";
}

TEST_F(ViewVisibility, SphereTests) {
    scene->beginFrame(pixels, pixels);
    scene->makeViewFromRotator(view, {}, {}, 90.0f, 4.0f);
    EXPECT_FALSE(scene->sphereVisible(view, {10000, 0, 0}, 1.0f)) << "below one pixel";
    EXPECT_TRUE(scene->sphereVisible(view, {10, 0, 0}, 1.0f));
    EXPECT_FALSE(scene->sphereVisible(view, {-10, 0, 0}, 1.0f)) << "behind";
    EXPECT_TRUE(scene->sphereVisible(view, {-0.5f, 0, 0}, 1.0f)) << "around the camera";
    // 90 degrees: the right side plane is y = x; its distance is (x − y) / √2.
    EXPECT_TRUE(scene->sphereOutsideViewSides(view, {10, 30, 0}, 14.0f));
    EXPECT_FALSE(scene->sphereOutsideViewSides(view, {10, 30, 0}, 14.2f));
    EXPECT_TRUE(scene->sphereOutsideViewSides(view, {10, 0, -30}, 14.0f));
    view.portalPlanes.push_back({0, 1, 0, 0}); // keeps y >= 0
    EXPECT_FALSE(scene->sphereVisible(view, {10, -3, 0}, 1.0f));
    EXPECT_TRUE(scene->sphereVisible(view, {10, -0.5f, 0}, 1.0f));
    EXPECT_TRUE(scene->sphereTouchesVisibleLeaf(view, {0, 0, 0}, 1.0f)) << "no visibility";
}

TEST_F(ViewVisibility, SpheresReachStampedLeaves) {
    BspNode node;
    node.plane = {1, 0, 0, 0};
    node.leaf = {0, 1};
    model->nodes.push_back(node);
    model->leaves.resize(2);
    build();
    look({10, 0, 0});
    scene->collectVisibleBatches(view);
    // The walk reached both leaves; the back one is made stale.
    probe().levelGeometry.leafFrameStamps[0] = 0;
    EXPECT_TRUE(scene->sphereTouchesVisibleLeaf(view, {5, 0, 0}, 1.0f));
    EXPECT_FALSE(scene->sphereTouchesVisibleLeaf(view, {-5, 0, 0}, 1.0f));
    EXPECT_TRUE(scene->sphereTouchesVisibleLeaf(view, {-5, 0, 0}, 6.0f)) << "reaches across the plane";
}

} // namespace
} // namespace hv
