#include "core/VectorMath.h"
#include "render/scene/WindowPlanes.h"
#include "render/scene/SceneFixture.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

using test::setScriptValue;
using Plane4 = std::array<float, 4>;
using MirrorMatrix = std::vector<double>;

constexpr uint32_t mirrorFlag = 0x8000000;
constexpr uint32_t skyFlag = 0x80;
constexpr uint32_t twoSidedFlag = 0x100;
const float s = 1.0f / std::sqrt(2.0f);

void expectPlane(const Plane4& got, const Plane4& want, const std::string& what) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[static_cast<size_t>(i)], want[static_cast<size_t>(i)], 1e-5)
            << what << ", term " << i;
}

float planeAt(const Plane4& p, const Vector& v) {
    return p[0] * v.x + p[1] * v.y + p[2] * v.z + p[3];
}

// A regular polygon of n corners, radius 8 around (0, 0, z), in the plane z.
std::vector<Vector> regularPolygon(int n, float z) {
    std::vector<Vector> out;
    for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
        out.push_back({8.0f * std::cos(a), 8.0f * std::sin(a), z});
    }
    return out;
}

TEST(WindowSidePlanes, SquareWindowSeenFromAnEye) {
    // The square |y|, |z| <= 1 at x = 4, seen from (3, 0, 0): each plane holds the eye and one edge.
    const std::vector<Vector> window{{4, -1, -1}, {4, 1, -1}, {4, 1, 1}, {4, -1, 1}};
    const Vector eye{3, 0, 0};
    const std::vector<Plane4> want{
        {s, 0, s, -3 * s}, {s, -s, 0, -3 * s}, {s, 0, -s, -3 * s}, {s, s, 0, -3 * s}};
    const auto planes = windowSidePlanes(window, eye);
    ASSERT_EQ(planes.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        expectPlane(planes[k], want[k], "edge " + std::to_string(k));

    // The other winding faces the centroid all the same; the planes come in its edge order.
    const auto reversed = windowSidePlanes({window[3], window[2], window[1], window[0]}, eye);
    ASSERT_EQ(reversed.size(), 4u);
    for (size_t k = 0; k < 4; ++k)
        expectPlane(reversed[k], want[(6 - k) % 4], "reversed edge " + std::to_string(k));

    // Seen through the window or not.
    for (const auto& p : planes) {
        EXPECT_GT(planeAt(p, {10, 0.5f, -0.5f}), 0.0f);
        EXPECT_GE(planeAt(p, eye), -1e-5f);
    }
    EXPECT_LT(planeAt(planes[2], {10, 0, 8}), 0.0f);

    // A corner given twice makes an edge with no direction: the plane keeps everything.
    const auto doubled = windowSidePlanes({window[0], window[1], window[1], window[2], window[3]}, eye);
    ASSERT_EQ(doubled.size(), 5u);
    EXPECT_EQ(doubled[1], (Plane4{0, 0, 0, 0}));
    expectPlane(doubled[2], want[1], "after the doubled corner");
}

// The recording device with the calls that tell the views apart: clip planes, the mirror depth mask and
// view-projection matrices.
class ViewDevice : public test::RecordingRenderDevice {
public:
    void clipPlanes(const float* planes, int count) override {
        trace.push_back("clip " + std::to_string(count));
        if (count > 0)
            lastClipPlanes.assign(planes, planes + 4 * count);
    }
    void depthRange(float nearValue, float farValue) override {
        if (nearValue == 1.0f && farValue == 1.0f)
            trace.push_back("mask");
    }
    void viewProjection(const float* m) override { matrices.emplace_back(m, m + 16); }

    std::vector<std::string> trace;
    std::vector<float> lastClipPlanes;
    std::vector<MirrorMatrix> matrices;
};

class SkyMirrorViews : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        auto recording = std::make_unique<ViewDevice>();
        device = recording.get();
        views = recording.get();
        scene = std::make_unique<SceneRenderer>(std::move(recording));
        scene->setFixedTime(1.0);
        info = levelInfo();
        actors = {info};
    }

    // A wall of the square |y|, |z| <= 32 on the plane x = at, facing along +x or −x, as a node
    // below the previous one on its front side.
    int32_t wall(float at, float facing, uint32_t flags, uint8_t zone = 0) {
        const int32_t surf = addSurface(nullptr, flags, {facing, 0, 0}, {at, 0, 0});
        const int32_t node =
            addNode(surf, {{at, -32, -32}, {at, 32, -32}, {at, 32, 32}, {at, -32, 32}}, zone, zone);
        model->nodes[static_cast<size_t>(node)].plane = {facing, 0, 0, facing * at};
        if (node > 0)
            model->nodes[static_cast<size_t>(node) - 1].front = node;
        return node;
    }

    // One full pane of 100 × 80 from the origin, looking along +x.
    void renderFrame(Vector camera = {}) {
        scene->beginFrame(100, 80);
        views->trace.clear();
        views->matrices.clear();
        scene->renderScene(level.get(), actors, camera, {}, nullptr, 90.0f, 0, 0, 100, 80);
    }

    // A main view from `eye` along +x whose visibility found every mirror on some pixels.
    SceneRenderer::View mainView(Vector eye) {
        SceneRenderer::View view;
        scene->makeView(view, eye, Coords{}, 90.0f, 4.0f);
        view.visibility = std::make_shared<SceneRenderer::ViewVisibility>();
        view.visibility->mirrorSpans.assign(geometry().mirrors.size(), {{40, 45, 55}});
        return view;
    }

    UObject* skyZoneInfo(Vector location, Rotator rotation = {}) {
        UObject* sky = test::makeScriptObject("Engine.SkyZoneInfo", "Sky" + std::to_string(++skies_));
        setScriptValue(sky, offsets::Actor::Location, location);
        setScriptValue(sky, offsets::Actor::Rotation, rotation);
        return sky;
    }

    ViewDevice* views = nullptr;
    UObject* info = nullptr;
    std::vector<UObject*> actors;

private:
    int skies_ = 0;
};

TEST_F(SkyMirrorViews, FacingMirrorsNestThreeDeepDeepestFirst) {
    // Mirror A ahead at x = 100 facing the camera, mirror B behind at x = −100 facing it.
    wall(100, -1, mirrorFlag);
    wall(-100, 1, mirrorFlag);
    build(actors);
    ASSERT_EQ(geometry().mirrors.size(), 2u);
    renderFrame();
    // Depth 1 (in A) sees B, depth 2 (in B) sees A, depth 3 (in A again) is not looked into. Each view's
    // clip planes: the mirror plane, plus the four sides of its parent's reflected window from depth 2 on.
    // A mask uses its parent's planes: none for the main view.
    EXPECT_EQ(views->trace, (std::vector<std::string>{"clip 5", "mask", "clip 5", "clip 0", // depth 3
                                                      "clip 1", "mask", "clip 5", "clip 0", // depth 2
                                                      "clip 0", "mask", "clip 1", "clip 0", // depth 1
                                                      "clip 0"}));                          // main
}

TEST_F(SkyMirrorViews, MirrorViewFromEitherSide) {
    // The mirror z = 0, facing up, |x|, |y| <= 32 (the wall helper turned to the floor).
    const int32_t surf = addSurface(nullptr, mirrorFlag, {0, 0, 1}, {});
    addNode(surf, square(-32, -32, 64));
    model->nodes[0].plane = {0, 0, 1, 0};
    build(actors);
    ASSERT_EQ(geometry().mirrors.size(), 1u);
    MirrorSurface mirror = geometry().mirrors[0];

    struct Case {
        const char* what;
        float eyeZ;
        bool twoSided;
        bool drawn;
        float side; // the oriented normal's z
    };
    for (const Case& c :
         {Case{"in front", 10.0f, false, true, 1.0f}, Case{"0.5 behind", -0.5f, false, true, -1.0f},
          Case{"1.5 behind", -1.5f, false, false, 0.0f},
          Case{"1.5 behind, two-sided", -1.5f, true, true, -1.0f}}) {
        SCOPED_TRACE(c.what);
        mirror.polyFlags = mirrorFlag | (c.twoSided ? twoSidedFlag : 0u);
        SceneRenderer::View parent = mainView({3, 4, c.eyeZ});
        parent.depth = 1;
        parent.mirrored = true;
        parent.volumetric = true;
        SceneRenderer::View nested;
        ASSERT_EQ(scene->makeMirrorView(parent, mirror, nested), c.drawn);
        if (!c.drawn)
            continue;
        EXPECT_EQ(nested.location, (Vector{3, 4, -c.eyeZ}));
        // Forward (+x) and right lie in the plane; up flips.
        EXPECT_EQ(nested.coords.xAxis, (Vector{1, 0, 0}));
        EXPECT_EQ(nested.coords.yAxis, (Vector{0, 1, 0}));
        EXPECT_EQ(nested.coords.zAxis, (Vector{0, 0, -1}));
        EXPECT_EQ(nested.depth, 2);
        EXPECT_FALSE(nested.mirrored);
        EXPECT_TRUE(nested.volumetric);
        EXPECT_EQ(nested.fov, 90.0f);
        ASSERT_EQ(nested.clipPlaneCount, 1);
        EXPECT_EQ((Plane4{nested.clipPlanes[0][0], nested.clipPlanes[0][1], nested.clipPlanes[0][2],
                          nested.clipPlanes[0][3]}),
                  (Plane4{0, 0, c.side, 0}));
        // The window's four sides about the reflected eye, then the plane; the window is the mirror's.
        ASSERT_EQ(nested.portalPlanes.size(), 5u);
        EXPECT_EQ(nested.portalPlanes[4], (Plane4{0, 0, c.side, 0}));
        EXPECT_EQ(nested.portalOutline, mirror.outline);
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(planeAt(nested.portalPlanes[k], nested.location), 0.0f, 1e-4) << k;
            EXPECT_GT(planeAt(nested.portalPlanes[k], {0, 0, 0}), 0.0f) << k;
        }
    }
}

TEST_F(SkyMirrorViews, ReflectedParentWindowClipsWhenItsSidesFit) {
    const int32_t surf = addSurface(nullptr, mirrorFlag, {0, 0, 1}, {});
    addNode(surf, square(-32, -32, 64));
    model->nodes[0].plane = {0, 0, 1, 0};
    build(actors);
    const MirrorSurface mirror = geometry().mirrors[0];

    // The parent was seen through a window at z = 5; reflected, it lies at z = −5 before the eye at −10.
    for (const int corners : {7, 8}) {
        SceneRenderer::View parent = mainView({0, 0, 10});
        parent.portalOutline = regularPolygon(corners, 5.0f);
        SceneRenderer::View nested;
        ASSERT_TRUE(scene->makeMirrorView(parent, mirror, nested));
        if (corners == 8) {
            EXPECT_EQ(nested.clipPlaneCount, 1) << "1 + 8 sides do not fit in 8 planes";
            continue;
        }
        ASSERT_EQ(nested.clipPlaneCount, 8);
        const auto want = windowSidePlanes(regularPolygon(7, -5.0f), {0, 0, -10});
        for (size_t k = 0; k < 7; ++k) {
            const float* p = nested.clipPlanes[k + 1];
            expectPlane({p[0], p[1], p[2], p[3]}, want[k], "side " + std::to_string(k));
        }
    }
}

TEST_F(SkyMirrorViews, NestedZoneMasks) {
    const int32_t surf = addSurface(nullptr, mirrorFlag, {0, 0, 1}, {});
    addNode(surf, square(-32, -32, 64));
    model->nodes[0].plane = {0, 0, 1, 0};
    model->zones.resize(80);
    model->zones[5].visibility = 0b100110;
    model->zones[6].visibility = 0;
    model->zones[70].visibility = 0b110;
    build(actors);
    MirrorSurface mirror = geometry().mirrors[0];
    struct Case {
        uint8_t zone;
        uint64_t mask;
    };
    // Zone 70 has no bit to or in: a shift past 63 would be undefined.
    for (const Case& c : {Case{0, ~uint64_t{0}}, Case{5, 0b100111}, Case{6, ~uint64_t{0}},
                          Case{70, ~uint64_t{0}}, Case{90, ~uint64_t{0}}}) {
        mirror.zone = c.zone;
        SceneRenderer::View nested;
        ASSERT_TRUE(scene->makeMirrorView(mainView({0, 0, 10}), mirror, nested));
        EXPECT_EQ(nested.zoneMask, c.mask) << int{c.zone};
    }
}

TEST_F(SkyMirrorViews, WhichMirrorsAreLookedInto) {
    const int32_t surf = addSurface(nullptr, mirrorFlag, {0, 0, 1}, {});
    addNode(surf, square(-32, -32, 64));
    model->nodes[0].plane = {0, 0, 1, 0};
    build(actors);
    ASSERT_EQ(geometry().mirrors.size(), 1u);

    struct Case {
        const char* what;
        uint8_t zone;
        uint64_t parentMask;
        int32_t parentDepth;
        bool region;
        bool drawn;
    };
    for (const Case& c :
         {Case{"seen", 5, 1u << 5, 0, true, true}, Case{"zone bit clear", 5, 1u << 4, 0, true, false},
          Case{"zone past bit 63", 70, 1u << 4, 0, true, true},
          Case{"not on screen", 0, ~uint64_t{0}, 0, false, false},
          Case{"at depth 2", 0, ~uint64_t{0}, 2, true, true},
          Case{"at depth 3", 0, ~uint64_t{0}, 3, true, false}}) {
        probe().levelGeometry.mirrors[0].zone = c.zone;
        SceneRenderer::View parent = mainView({0, 0, 10});
        parent.zoneMask = c.parentMask;
        parent.depth = c.parentDepth;
        if (!c.region)
            parent.visibility->mirrorSpans[0].clear();
        views->trace.clear();
        scene->drawMirrorViews(parent, actors);
        const bool masked = std::count(views->trace.begin(), views->trace.end(), "mask") == 1;
        EXPECT_EQ(masked, c.drawn) << c.what;
    }

    // Without the level's buffers nothing is looked into.
    scene->releaseLevel();
    probe().levelGeometry.mirrors.push_back(MirrorSurface{});
    views->trace.clear();
    SceneRenderer::View parent = mainView({0, 0, 10});
    parent.visibility->mirrorSpans.assign(1, {{40, 45, 55}});
    scene->drawMirrorViews(parent, actors);
    EXPECT_TRUE(views->trace.empty());
}

TEST_F(SkyMirrorViews, SkySeenThroughAMirror) {
    // Mirror ahead at x = 100; behind the camera a sky wall at x = −100, seen only in the mirror.
    wall(100, -1, mirrorFlag);
    wall(-100, 1, skyFlag);
    setScriptValue(info, offsets::ZoneInfo::SkyZone, skyZoneInfo({500, 600, 700}, {0, 16384, 0}));
    build(actors);
    ASSERT_TRUE(geometry().hasSkySurfaces);
    renderFrame();
    // The main view's sky region is empty: its sky view draws nothing. Inside the mirror the depth is
    // masked before the sky and again before the reflected view.
    EXPECT_EQ(views->trace, (std::vector<std::string>{"clip 0", "mask", "clip 0", "clip 0", "mask", "clip 1",
                                                      "clip 0", "clip 0"}));
    EXPECT_TRUE(geometry().hasSkySurfaces);

    // The reflected view looks along −x with right +y and up +z; turned a quarter to the left by the
    // sky zone's yaw, the sky camera looks along −y with right −x.
    Coords turned;
    turned.xAxis = {0, -1, 0};
    turned.yAxis = {-1, 0, 0};
    turned.zAxis = {0, 0, 1};
    SceneRenderer::View want;
    scene->makeView(want, {500, 600, 700}, turned, 90.0f, 4.0f);
    const bool found =
        std::any_of(views->matrices.begin(), views->matrices.end(), [&](const MirrorMatrix& m) {
            for (size_t i = 0; i < 16; ++i)
                if (std::fabs(m[i] - want.viewProjection[i]) > 1e-4)
                    return false;
            return true;
        });
    EXPECT_TRUE(found);
}

TEST_F(SkyMirrorViews, SkyFlagClearedUntilTheLevelIsBuiltAgain) {
    // The camera in zone 3 (above z = 0); the sky wall faces it.
    const int32_t surf = addSurface(nullptr, skyFlag, {0, 0, 1}, {});
    addNode(surf, square(-64, -64, 128));
    model->nodes[0].plane = {0, 0, 1, 0};
    model->nodes[0].zone = {0, 3};
    UObject* zone3 = zoneInfo(0, 3);
    build(actors);
    ASSERT_TRUE(geometry().hasSkySurfaces);

    SceneRenderer::View parent = mainView({0, 0, 10});
    parent.visibility->skySpans = {{40, 45, 55}};
    SceneRenderer::View sky;
    struct Case {
        const char* what;
        UObject* zoneSky; // zone 3's SkyZone
        UObject* levelSky;
        bool clears;
    };
    UObject* dying = skyZoneInfo({});
    dying->pendingKill = 1;
    UObject* plainZone = zoneInfo(0);
    UObject* sky3 = skyZoneInfo({1, 2, 3});
    for (const Case& c :
         {Case{"zone 3's sky", sky3, nullptr, false}, Case{"none reachable", nullptr, sky3, true},
          Case{"not a SkyZoneInfo", plainZone, nullptr, true}, Case{"pending kill", dying, nullptr, true}}) {
        build(actors);
        setScriptValue(zone3, offsets::ZoneInfo::SkyZone, c.zoneSky);
        setScriptValue(info, offsets::ZoneInfo::SkyZone, c.levelSky);
        EXPECT_EQ(scene->makeSkyView(parent, sky), !c.clears) << c.what;
        EXPECT_EQ(geometry().hasSkySurfaces, !c.clears) << c.what;
    }
    // Without a zone actor of its own the camera's zone takes the LevelInfo's sky.
    build(actors);
    setScriptValue(info, offsets::ZoneInfo::SkyZone, sky3);
    model->zones[3].zoneActor = nullptr;
    ASSERT_TRUE(scene->makeSkyView(parent, sky));
    EXPECT_EQ(sky.location, (Vector{1, 2, 3}));

    // A reachable sky with nothing of it on screen draws nothing and keeps the flag.
    parent.visibility->skySpans.clear();
    EXPECT_FALSE(scene->makeSkyView(parent, sky));
    EXPECT_TRUE(geometry().hasSkySurfaces);

    // Once cleared by a frame, moving to a reachable sky does not bring it back; a new build does.
    setScriptValue(info, offsets::ZoneInfo::SkyZone, static_cast<UObject*>(nullptr));
    renderFrame({0, 0, 10});
    EXPECT_FALSE(geometry().hasSkySurfaces);
    setScriptValue(info, offsets::ZoneInfo::SkyZone, sky3);
    renderFrame({5, 5, 20});
    EXPECT_FALSE(geometry().hasSkySurfaces);
    scene->releaseLevel();
    renderFrame({5, 5, 20});
    EXPECT_TRUE(geometry().hasSkySurfaces);
}

TEST_F(SkyMirrorViews, SkyZoneMaskFromTheSkyActorsZone) {
    // Below z = 0 is zone 0, above it the zone under test.
    const int32_t surf = addSurface(nullptr, skyFlag, {0, 0, 1}, {});
    addNode(surf, square(-64, -64, 128));
    model->nodes[0].plane = {0, 0, 1, 0};
    model->zones.resize(80);
    UObject* sky = skyZoneInfo({});
    setScriptValue(info, offsets::ZoneInfo::SkyZone, sky);
    struct Case {
        uint8_t frontZone;
        float skyZ;
        uint64_t mask;
    };
    for (const Case& c :
         {Case{7, 10.0f, uint64_t{1} << 7}, Case{7, -10.0f, ~uint64_t{0}}, Case{70, 10.0f, ~uint64_t{0}}}) {
        model->nodes[0].zone = {0, c.frontZone};
        build(actors);
        setScriptValue(sky, offsets::Actor::Location, Vector{0, 0, c.skyZ});
        SceneRenderer::View parent = mainView({0, 0, -10});
        parent.visibility->skySpans = {{40, 45, 55}};
        parent.depth = 1;
        parent.mirrored = true;
        SceneRenderer::View view;
        ASSERT_TRUE(scene->makeSkyView(parent, view));
        EXPECT_EQ(view.zoneMask, c.mask) << int{c.frontZone} << " at " << c.skyZ;
        EXPECT_EQ(view.depth, 2);
        EXPECT_TRUE(view.mirrored) << "as the parent";
    }
}

} // namespace
} // namespace hv
