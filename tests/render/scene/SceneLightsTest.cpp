/*
 * Tests how the scene renderer collects lights, ranks them for the device, gathers them near a
 * point and lists the volumetric ones. Lights are script objects whose properties the fixture
 * writes by offset. collectLights takes them in first, and the selecting, gathering and volumetric
 * steps then work on that collection, so a test that changes its lights must collect again. Lights
 * differ mostly in their x, which serves as their identity in the expected lists. The volumetric
 * tests also draw lights from runs stored in the model's leaves and follow a visibility order made
 * by hand.
 */
#include "render/scene/SceneFixture.h"

#include <bit>
#include <cmath>
#include <limits>

namespace hv {
namespace {

using test::setScriptValue;

class SceneLights : public test::SceneTest {
protected:
    // A steady light of the given radius byte; dynamic unless told otherwise.
    UObject* light(Vector at, uint8_t radius, bool dynamic = true) {
        UObject* l = test::makeScriptObject("Engine.Light", "Light" + std::to_string(++lightCount_));
        setScriptValue<uint8_t>(l, offsets::Actor::LightType, 1);
        setScriptValue<uint8_t>(l, offsets::Actor::LightBrightness, 255);
        setScriptValue<uint8_t>(l, offsets::Actor::LightSaturation, 255);
        setScriptValue<uint8_t>(l, offsets::Actor::LightRadius, radius);
        setScriptValue<uint32_t>(l, offsets::Actor::bStatic, dynamic ? 0 : 1);
        setScriptValue<uint32_t>(l, offsets::Actor::bNoDelete, 0);
        setScriptValue<uint32_t>(l, offsets::Actor::bDynamicLight, 0);
        setScriptValue(l, offsets::Actor::Location, at);
        return l;
    }

    // The fog sphere has its own radius byte, apart from the ordinary one, which is fixed at 10
    // here. A volumeRadius of 3 reaches (3 + 1) × 25 = 100.
    UObject* volumetric(Vector at, uint8_t volumeRadius, uint8_t volumeBrightness, bool dynamic = true) {
        UObject* l = light(at, 10, dynamic);
        setScriptValue<uint8_t>(l, offsets::Actor::VolumeRadius, volumeRadius);
        setScriptValue<uint8_t>(l, offsets::Actor::VolumeBrightness, volumeBrightness);
        return l;
    }

    std::vector<float> deviceLightXs() const {
        std::vector<float> xs;
        for (const DeviceLight& d : probe().deviceLights)
            xs.push_back(d.position[0]);
        return xs;
    }

private:
    int lightCount_ = 0;
};

TEST_F(SceneLights, TheEightNearestSpheresInOrder) {
    // Keys |x| − (r + 1) × 25: radius byte 3 gives 100.
    std::vector<UObject*> actors;
    // Pushed from far to near, so the input order cannot pass for the sorted one. These nine have
    // keys 900 to 1700; with the key of 800 in front, the eight places end at x = 1600, and 1700
    // and 1800 drop out.
    for (int i = 8; i >= 0; --i)
        actors.push_back(light({static_cast<float>(1000 + 100 * i), 0, 0}, 3));
    actors.push_back(light({-1050, 0, 0}, 9));                        // key 1050 − 250 = 800: first
    actors.push_back(test::makeScriptObject("Engine.Light", "Dark")); // no type: not a light source
    scene->collectLights(actors);
    EXPECT_EQ(probe().lights.size(), 10u);
    EXPECT_EQ(probe().lightIndex.at(actors[9]), 9u);
    scene->selectDynamicLights({0, 0, 0});
    EXPECT_EQ(deviceLightXs(), (std::vector<float>{-1050, 1000, 1100, 1200, 1300, 1400, 1500, 1600}));
    EXPECT_EQ(probe().deviceLights[1].radius, 100.0f);

    // An empty collection must also empty the selection, or the device would go on using lights
    // that are gone.
    scene->collectLights({});
    scene->selectDynamicLights({0, 0, 0});
    EXPECT_TRUE(probe().deviceLights.empty());
}

TEST_F(SceneLights, NaNKeysGoLast) {
    // Enough candidates that the sort leaves insertion sort: a NaN among them must not break its ordering.
    std::vector<UObject*> actors;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Every third light is at NaN, 14 of the 40, and the finite x falls as i grows. Counting back,
    // i = 38, 37, 35 and 34 give 1620, 1630, 1650 and 1660, the gaps being the NaN places. Sorting
    // needs a strict weak ordering, which a plain < over NaN keys does not give.
    for (int i = 0; i < 40; ++i)
        actors.push_back(
            light(i % 3 == 0 ? Vector{nan, 0, 0} : Vector{static_cast<float>(2000 - 10 * i), 0, 0}, 3));
    scene->collectLights(actors);
    scene->selectDynamicLights({0, 0, 0});
    EXPECT_EQ(deviceLightXs(), (std::vector<float>{1620, 1630, 1650, 1660, 1680, 1690, 1710, 1720}));

    std::vector<UObject*> few{light({nan, 0, 0}, 3), light({500, 0, 0}, 3)};
    scene->collectLights(few);
    scene->selectDynamicLights({0, 0, 0});
    ASSERT_EQ(probe().deviceLights.size(), 2u);
    EXPECT_EQ(probe().deviceLights[0].position[0], 500.0f);
    EXPECT_TRUE(std::isnan(probe().deviceLights[1].position[0]));
}

// A static light counts only if bDynamicLight is set. bNoDelete or a radius byte of 0 keeps a
// light out even when it is not static, so only x = 20 and x = 50 remain.
TEST_F(SceneLights, WhichLightsAreDynamic) {
    UObject* staticLight = light({10, 0, 0}, 3, false);
    UObject* staticDynamic = light({20, 0, 0}, 3, false);
    setScriptValue<uint32_t>(staticDynamic, offsets::Actor::bDynamicLight, 1);
    UObject* noDelete = light({30, 0, 0}, 3);
    setScriptValue<uint32_t>(noDelete, offsets::Actor::bNoDelete, 1);
    UObject* noRadius = light({40, 0, 0}, 0);
    scene->collectLights({staticLight, staticDynamic, noDelete, noRadius, light({50, 0, 0}, 3)});
    scene->selectDynamicLights({0, 0, 0});
    EXPECT_EQ(deviceLightXs(), (std::vector<float>{20, 50}));
}

TEST_F(SceneLights, SpotConesAndTheSpecialLitWord) {
    struct Case {
        uint8_t effect;
        bool spot;
    };
    // Only effects 8 and 12 give a cone. bSpecialLit is set for 12 alone, so the case of 8 shows
    // that being a spotlight does not by itself set rendererData.
    for (const Case& c : {Case{12, true}, {8, true}, {4, false}, {9, false}, {0, false}}) {
        UObject* l = light({10, 0, 0}, 3);
        setScriptValue<uint8_t>(l, offsets::Actor::LightEffect, c.effect);
        setScriptValue<uint8_t>(l, offsets::Actor::LightCone, 64);
        setScriptValue(l, offsets::Actor::Rotation, Rotator{0, 16384, 0}); // facing +y
        setScriptValue<uint32_t>(l, offsets::Actor::bSpecialLit, c.effect == 12 ? 1 : 0);
        scene->collectLights({l});
        scene->selectDynamicLights({0, 0, 0});
        ASSERT_EQ(probe().deviceLights.size(), 1u);
        const DeviceLight& d = probe().deviceLights[0];
        if (c.spot) {
            // Yaw 16384 is a quarter of the 65536 units of a turn, and the direction stored for
            // the device is the facing reversed. The cone byte 64 gives 1 − 64 / 256 = 0.75.
            EXPECT_NEAR(d.direction[0], 0.0f, 1e-6f);
            EXPECT_NEAR(d.direction[1], -1.0f, 1e-6f) << int(c.effect);
            EXPECT_EQ(d.coneCosine, 0.75f);
        } else {
            EXPECT_EQ(d.direction[1], 0.0f) << int(c.effect);
            // No real cosine reaches 2, so the value cannot be confused with that of a cone.
            EXPECT_EQ(d.coneCosine, 2.0f);
        }
        EXPECT_EQ(d.rendererData, c.effect == 12 ? 1u : 0u);
    }
}

TEST_F(SceneLights, GatheringIsStrict) {
    scene->collectLights({light({100, 0, 0}, 3), light({0, 300, 0}, 3)}); // reach 100 each
    // A light is taken when its distance is less than its reach plus the given extent: 100 < 100 +
    // 0 fails, 100 < 100 + 0.5 holds, and the light 300 away stays out both times.
    EXPECT_EQ(scene->gatherLightsNear({0, 0, 0}, 0.0f), 0.0f);
    EXPECT_TRUE(probe().currentLights.empty()) << "exactly at the edge";
    EXPECT_EQ(scene->gatherLightsNear({0, 0, 0}, 0.5f), 0.5f);
    ASSERT_EQ(probe().currentLights.size(), 1u);
    EXPECT_EQ(probe().currentLights[0], probe().lights[0]);
    EXPECT_EQ(probe().currentLightRecords[0].radius, 100.0f);
    // From this point the distances are about 141 and 200, both below 100 + 200. The records and
    // colours are filled in step with currentLights.
    scene->gatherLightsNear({0, 100, 0}, 200.0f);
    EXPECT_EQ(probe().currentLights, probe().lights);
    EXPECT_EQ(probe().currentLightColours.size(), 2u);
}

TEST_F(SceneLights, ScreenCombinationOfVolumetricTerms) {
    SceneRenderer::View view;
    scene->makeViewFromRotator(view, {}, {}, 90.0f, 4.0f);
    // Bright spheres on the ray give an intensity of 1, so k = 2 and each term is 2 × 0.25.
    for (float x : {50.0f, 60.0f}) {
        probe().volumetricLights.push_back(makeVolumeLight({x, 0, 0}, 3, 255, 1.0f));
        probe().volumetricColours.push_back({0.25f, 0.25f, 0.25f});
    }
    const RgbColour one = scene->volumetricColourAt({200, 0, 0}, view, 1);
    EXPECT_EQ(one.r, 0.5f);
    // The count takes lights from the front of the list. Two terms of 0.5 combine to 1 − (1 − 0.5)
    // × (1 − 0.5) = 0.75, where a plain sum would already be 1.
    const RgbColour two = scene->volumetricColourAt({200, 0, 0}, view, 2);
    EXPECT_EQ(two.r, 0.75f);
    EXPECT_EQ(two.b, 0.75f);
    EXPECT_EQ(scene->volumetricColourAt({200, 0, 0}, view, 0).g, 0.0f);
    // A missed later sphere is skipped; a missed first one still counts, as black.
    probe().volumetricLights.push_back(makeVolumeLight({0, 5000, 0}, 3, 255, 1.0f));
    probe().volumetricColours.push_back({1, 1, 1});
    EXPECT_EQ(scene->volumetricColourAt({200, 0, 0}, view, 3).r, 0.75f);
    // The missed sphere now comes first. Black combined with the two 0.5 terms is 0.75 again,
    // while a count of 1 leaves black alone, although the sphere's colour is white.
    std::swap(probe().volumetricLights[0], probe().volumetricLights[2]);
    std::swap(probe().volumetricColours[0], probe().volumetricColours[2]);
    EXPECT_EQ(scene->volumetricColourAt({200, 0, 0}, view, 3).r, 0.75f);
    EXPECT_EQ(scene->volumetricColourAt({200, 0, 0}, view, 1).r, 0.0f);
}

class VolumetricLights : public SceneLights {
protected:
    // One node (the plane x = 0, zone 1 both sides, leaves 0 behind and 1 in front), a second node that
    // only the hand-made visibility lists, and three leaves; leaf 2 is in zone 5.
    void SetUp() override {
        SceneLights::SetUp();
        BspNode root;
        root.plane = {1, 0, 0, 0};
        root.zone = {1, 1};
        root.leaf = {0, 1};
        model->nodes = {root, BspNode{}};
        model->leaves.resize(3);
        // A leaf without a run holds −1, because 0 is a valid start in model->lights.
        for (Leaf& l : model->leaves)
            l.firstVolumetric = -1;
        model->leaves[2].zone = 5;
        scene->beginFrame(100, 100);
        scene->makeViewFromRotator(view, {-500, 0, 0}, {}, 90.0f, 4.0f);
    }

    void visibility() {
        view.visibility = std::make_shared<SceneRenderer::ViewVisibility>();
        auto& v = *view.visibility;
        // Each pair is a leaf and its place in the walk, and nodeOrders gives the nodes' places in
        // between. The walk is leaf 1, node 0, leaf 0, node 1, leaf 2 at places 0 to 4, hence an
        // orderCount of 5.
        v.visibleLeaves = {{1, 0}, {0, 2}, {2, 4}};
        v.visibleNodes = {0, 1};
        v.nodeOrders = {1, 3};
        v.orderCount = 5;
    }

    SceneRenderer::View view;
};

TEST_F(VolumetricLights, NothingToListLeavesTheHashAtItsStart) {
    build();
    visibility();
    // The 7s stand in for the counts of an earlier build. With nothing to list they are left
    // alone, though the generation still goes up.
    probe().levelGeometry.leafVolumetricCounts = {7, 7, 7};
    const uint64_t generation = probe().volumetricGeneration;
    scene->buildVolumetricLights(view);
    EXPECT_EQ(probe().volumetricGeneration, generation + 1);
    EXPECT_EQ(probe().volumetricHash, 0x14650FB0739D0383u);
    EXPECT_EQ(probe().levelGeometry.leafVolumetricCounts, (std::vector<int32_t>{7, 7, 7}));
}

TEST_F(VolumetricLights, LeavesAndNodesCountInOrder) {
    UObject* shared = volumetric({100, 0, 0}, 3, 64, false);
    UObject* second = volumetric({200, 0, 0}, 3, 64, false);
    UObject* hidden = volumetric({300, 0, 0}, 3, 64, false);
    UObject* behind = volumetric({-5000, 0, 0}, 3, 64, false); // outside the view's sides
    // Leaf 1's run: shared; leaf 0's: second, shared (listed again), behind; leaf 2 (zone 5): hidden.
    model->lights = {shared, nullptr, second, shared, behind, nullptr, hidden, nullptr};
    // A run begins at firstVolumetric and ends at the next null entry: leaf 1 has entry 0, leaf 0
    // has entries 2 to 4 and leaf 2 has entry 6.
    model->leaves[1].firstVolumetric = 0;
    model->leaves[0].firstVolumetric = 2;
    model->leaves[2].firstVolumetric = 6;
    zoneInfo(0, 1, true);
    // A moving light in the fog zone is listed in its own leaf after the run; a moving one whose zone has
    // no fog only through a leaf run.
    UObject* moving = volumetric({50, 0, 0}, 3, 64);
    build();
    visibility();
    // With bit 5 cleared leaf 2 is passed over: its light is not listed and its count keeps the 77
    // set below.
    view.zoneMask = ~(uint64_t{1} << 5);
    probe().levelGeometry.leafVolumetricCounts[2] = 77;
    scene->collectLights({moving});
    scene->buildVolumetricLights(view);

    ASSERT_EQ(probe().volumetricLights.size(), 3u);
    EXPECT_EQ(probe().volumetricLights[0].offset.x, 600.0f) << "leaf 1's run";
    EXPECT_EQ(probe().volumetricLights[1].offset.x, 550.0f) << "then leaf 1's moving light";
    EXPECT_EQ(probe().volumetricLights[2].offset.x, 700.0f) << "then leaf 0's run";
    // Counts are running totals along the walk. Leaf 1 lists shared and moving, so it and node 0
    // after it get 2. Leaf 0 adds only second, since shared is already listed and behind is
    // culled, so it and node 1 get 3.
    EXPECT_EQ(probe().levelGeometry.leafVolumetricCounts, (std::vector<int32_t>{3, 2, 77}));
    EXPECT_EQ(probe().levelGeometry.nodeVolumetricCounts, (std::vector<int32_t>{2, 3}));

    // The hash, folded here word by word: location, radius, strength, colour; then the count.
    uint64_t h = 0x14650FB0739D0383u;
    auto fold = [&h](float f) { h = (h ^ std::bit_cast<uint32_t>(f)) * 0x100000001B3u; };
    // Locations are hashed as world positions and not as the view offsets 600, 550 and 700, so a
    // camera move that leaves the list alone leaves the hash alone too. They must follow the
    // listing order, as each fold depends on the ones before.
    const float xs[] = {100, 50, 200};
    for (size_t i = 0; i < 3; ++i) {
        const RgbColour& c = probe().volumetricColours[i];
        for (float f : {xs[i], 0.0f, 0.0f, 100.0f, 64.0f * 1.0f / 64.0f, c.r, c.g, c.b})
            fold(f);
    }
    fold(3.0f);
    EXPECT_EQ(probe().volumetricHash, h);
    EXPECT_EQ(probe().volumetricColourKeys[0][0],
              static_cast<int64_t>(std::floor(probe().volumetricColours[0].r * 65536.0f)));
}

TEST_F(VolumetricLights, AMovingLightOutsideAFogZoneIsNoCandidate) {
    zoneInfo(0, 1, false);
    // The same light and place as the moving light of the previous test; only the zone's fog flag
    // differs.
    UObject* moving = volumetric({50, 0, 0}, 3, 64);
    build();
    visibility();
    scene->collectLights({moving});
    scene->buildVolumetricLights(view);
    EXPECT_TRUE(probe().volumetricLights.empty());
    EXPECT_EQ(probe().volumetricHash, 0x14650FB0739D0383u) << "no leaf run and no candidate";
}

} // namespace
} // namespace hv
