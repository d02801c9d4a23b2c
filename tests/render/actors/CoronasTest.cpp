/*
 * Drives the corona pass of the scene renderer frame by frame and checks which lights hold a slot,
 * how bright each slot is and which tiles reach the canvas. Each test places lights in the model's
 * permeating run or in the dynamic list, then moves a 1/64 second clock forward. The brightness
 * change depends on the time since the last pass that ran, so the order and frame numbers of the
 * passes are part of each expectation. The world supplies the player and answers the line checks
 * that hide a light. Two further tests check the leaf walk and the hue ramp directly.
 */
#include "render/actors/Coronas.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "render/actors/ActorDrawFixture.h"

#include <cmath>

namespace hv {
namespace {

// A level of one node (the plane x = 0: leaf 0 in front, leaf 1 behind), a running world whose player
// stands in leaf 0, and corona lights in front of the view that leaf 0's permeating run lists.
class Coronas : public test::ActorDrawTest {
protected:
    void SetUp() override {
        ActorDrawTest::SetUp();
        BspNode node;
        node.plane = {1, 0, 0, 0};
        // Index 0 is the child behind the plane and index 1 the one in front, so {1, 0} puts leaf
        // 0 at x > 0.
        node.leaf = {1, 0};
        model->nodes = {node};
        model->leaves.resize(2);
        // The run starts at index 0 of model->lights and ends at the first null entry, which is
        // why the tests always append a nullptr.
        model->leaves[0].firstPermeating = 0;
        build();
        world = std::make_unique<test::FakeWorld>();
        player = actor("Engine.PlayerPawn");
        setRegion(player, actor("Engine.ZoneInfo"), 0);
        world->setPlayer(player);
        glow = texture(8, 8);
    }

    // Writes the Zone and iLeaf members of the actor's Region struct in place. The member offsets
    // come from the script struct itself, so only the start of Region is a fixed offset.
    static void setRegion(UObject* a, UObject* zone, int32_t leaf) {
        const UStruct* region = test::scriptStruct("PointRegion");
        uint8_t* base = a->propertyBlock + offsets::Actor::Region;
        std::memcpy(base + region->findProperty(Name("Zone"))->offset, &zone, sizeof zone);
        std::memcpy(base + region->findProperty(Name("iLeaf"))->offset, &leaf, sizeof leaf);
    }

    UObject* coronaLight(const Vector& location) {
        UObject* light = actor("Engine.Light");
        test::setScriptValue(light, offsets::Actor::Location, location);
        test::setScriptValue<uint32_t>(light, offsets::Actor::bCorona, 1);
        test::setScriptValue(light, offsets::Actor::Skin, static_cast<UObject*>(glow));
        test::setScriptValue(light, offsets::Actor::DrawScale, 1.0f);
        return light;
    }

    // Static lights permeating the player's leaf.
    std::vector<UObject*> permeating(size_t n) {
        std::vector<UObject*> lights;
        for (size_t i = 0; i < n; ++i)
            lights.push_back(coronaLight({100, static_cast<float>(i), 0}));
        model->lights = lights;
        model->lights.push_back(nullptr);
        return lights;
    }

    // One pass at frame n of a 64 frames per second clock.
    void pass(int n) {
        // Sixty-fourths are exact in binary, and so is the step 3 / 64 = 0.046875. That lets the
        // tests compare brightness with EXPECT_EQ.
        probe().animationTime = n / 64.0;
        scene->drawCoronas(view(), 0, 0, 640, 480);
    }

    // Returns -1 when no slot holds the light. This is distinct from 0, which is a held slot that
    // is still dark.
    float brightnessOf(const UObject* light) const {
        for (const CoronaSlot& slot : probe().coronas)
            if (slot.light == light)
                return slot.brightness;
        return -1.0f;
    }

    UObject* player = nullptr;
    UTexture* glow = nullptr;
};

TEST_F(Coronas, FadeInAndOutAtThreePerSecond) {
    UObject* light = permeating(1)[0];
    pass(0);
    EXPECT_EQ(brightnessOf(light), 0.0f) << "the first pass has step 0";
    for (int frame = 1; frame <= 21; ++frame) {
        pass(frame);
        // Frame 1 already shows two steps, 0.09375, and every later frame adds one. Frame 20
        // reaches 0.984375 and frame 21 would reach 1.03125, so it is clamped to 1.
        EXPECT_EQ(brightnessOf(light), std::min(1.0f, 0.046875f * static_cast<float>(frame + 1))) << frame;
    }
    EXPECT_EQ(brightnessOf(light), 1.0f);
    // 21 steps down from 1.0 leave 0.015625. That is less than one step, so the 22nd hidden frame
    // must go below zero and free the slot.
    EXPECT_EQ(brightnessOf(light) - 0.046875f * 21, 0.015625f);

    UObject* wall = levelInfo();
    // Only the query with flags 6 is blocked here; a query with other flags finds nothing in the
    // way.
    world->blocker = [wall](uint32_t flags, const Vector&) { return flags == 6 ? wall : nullptr; };
    for (int frame = 22; frame <= 42; ++frame)
        pass(frame);
    EXPECT_EQ(brightnessOf(light), 0.015625f) << "21 hidden frames";
    pass(43);
    EXPECT_EQ(brightnessOf(light), -1.0f) << "freed on the 22nd";
}

TEST_F(Coronas, AWallInAPlainWorldKeepsTheLightDark) {
    UObject* light = permeating(1)[0];
    // The world's own level: one wall plane at x = 50 facing the view, solid behind it.
    ULevel walled;
    UModel wall;
    BspNode face;
    // The plane is -x = -50, so its front is x < 50. The view's origin lies in front of it and the
    // light at x = 100 behind it.
    face.plane = {-1, 0, 0, -50};
    face.vertexCount = 4;
    wall.nodes = {face};
    wall.rootOutside = 1;
    walled.model = &wall;
    // The fake world is destroyed before the plain one is created, so the two never exist
    // together. The pass takes no world argument, so it has to find the current one itself.
    world.reset();
    World plain;
    plain.level = &walled;
    plain.setPlayer(player);
    pass(0);
    pass(1);
    EXPECT_EQ(brightnessOf(light), -1.0f);
    // Without the wall the light comes up.
    plain.level = nullptr;
    pass(2);
    EXPECT_GT(brightnessOf(light), 0.0f);
}

TEST_F(Coronas, ClosedGateTouchesNothing) {
    UObject* light = permeating(1)[0];
    UObject* wall = levelInfo();
    // Blocking every query keeps the first pass from giving the light a slot, yet that pass still
    // runs and sets the time the later step is measured from.
    world->blocker = [wall](uint32_t, const Vector&) { return wall; };
    pass(0);
    world->blocker = nullptr;
    world->setPlayer(nullptr);
    for (int frame = 1; frame < 64; ++frame)
        pass(frame);
    // With no player the pass returns before it records the time. The next open pass therefore
    // sees a step of a full second, 3.0, which clamps to 1.0.
    EXPECT_EQ(probe().lastCoronaTime, 0.0);
    EXPECT_EQ(brightnessOf(light), -1.0f);
    EXPECT_TRUE(draws->tileCanvas.tiles.empty());
    world->setPlayer(player);
    pass(64);
    EXPECT_EQ(brightnessOf(light), 1.0f) << "the step covers the whole second";

    // The other closed gates: a leaf outside the table, no zone actor, a dying player, no world.
    const double last = probe().lastCoronaTime;
    // The leaf table has two entries, so index 2 is the first one outside it. Each gate below is
    // opened again before the next is closed, so each pass is stopped by one cause.
    setRegion(player, actor("Engine.ZoneInfo"), 2);
    pass(65);
    setRegion(player, nullptr, 0);
    pass(66);
    setRegion(player, actor("Engine.ZoneInfo"), 0);
    player->pendingKill = 1;
    pass(67);
    player->pendingKill = 0;
    world.reset();
    pass(68);
    EXPECT_EQ(probe().lastCoronaTime, last);
    EXPECT_EQ(brightnessOf(light), 1.0f);
}

TEST_F(Coronas, OnlyThePlayerMayStandInBetween) {
    UObject* light = permeating(1)[0];
    UObject* other = actor("Engine.Pawn");
    UObject* blocking = player;
    // The capture is by reference, so assigning to blocking later changes what the same blocker
    // returns.
    world->blocker = [&blocking](uint32_t flags, const Vector&) { return flags == 17 ? blocking : nullptr; };
    pass(0);
    pass(1);
    EXPECT_EQ(brightnessOf(light), 0.09375f);
    blocking = other;
    pass(2);
    // Another pawn in the way counts as hidden: 0.09375 less one step.
    EXPECT_EQ(brightnessOf(light), 0.046875f);
}

TEST_F(Coronas, TheTableHoldsThirtyTwo) {
    const std::vector<UObject*> lights = permeating(33);
    pass(0);
    pass(1);
    for (size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(probe().coronas[i].light, lights[i]) << i;
        EXPECT_EQ(probe().coronas[i].brightness, 0.09375f) << i;
    }
    EXPECT_EQ(brightnessOf(lights[32]), -1.0f);
    // A dying light keeps its slot while it fades; once the slot is free the 33rd light takes it, while
    // the others find their own slots wherever the search for a free one stands.
    lights[5]->pendingKill = 1;
    for (int frame = 2; frame <= 3; ++frame) {
        pass(frame);
        EXPECT_EQ(brightnessOf(lights[32]), -1.0f) << frame;
    }
    EXPECT_EQ(brightnessOf(lights[5]), 0.0f);
    pass(4);
    EXPECT_EQ(probe().coronas[5].light, lights[32]);
    // A light entering a freed slot shows two steps in that same pass, while light 6, visible
    // since the start, is at five steps.
    EXPECT_EQ(probe().coronas[5].brightness, 0.09375f);
    EXPECT_EQ(probe().coronas[6].light, lights[6]);
    EXPECT_EQ(probe().coronas[6].brightness, 0.234375f);
}

TEST_F(Coronas, DrawsAHueTileAtTheLightsScreenPosition) {
    UObject* light = coronaLight({100, 10, -20});
    test::setScriptValue<uint8_t>(light, offsets::Actor::LightHue, 171);
    test::setScriptValue(light, offsets::Actor::DrawScale, 0.5f);
    // This light is only one unit ahead. It still gets a slot and fades in, as the last check
    // shows, but no tile is drawn for it.
    UObject* tooNear = coronaLight({1, 0, 0});
    model->lights = {light, tooNear, nullptr};
    pass(0);
    pass(16); // step 0.75: both at 1.0
    ASSERT_EQ(draws->tileCanvas.tiles.size(), 2u) << "the light at f = 1 is never drawn";
    // Tile 0 comes from the first pass, at brightness 0; tile 1 is the one at full brightness.
    const test::CanvasTile& tile = draws->tileCanvas.tiles[1];
    EXPECT_EQ(tile.texture, glow);
    EXPECT_EQ(tile.style, 3);
    EXPECT_TRUE(tile.smooth);
    // k = 320 / tan 45°; the centre (320 + 10 × 3.2, 240 + 20 × 3.2), 640 × 0.5 × 0.2 = 64 wide.
    EXPECT_FLOAT_EQ(tile.x, 352.0f - 32.0f);
    EXPECT_FLOAT_EQ(tile.y, 304.0f - 32.0f);
    EXPECT_FLOAT_EQ(tile.w, 64.0f);
    EXPECT_FLOAT_EQ(tile.h, 64.0f);
    EXPECT_EQ(tile.texUL, 8.0f);
    EXPECT_EQ(tile.texVL, 8.0f);
    EXPECT_FLOAT_EQ(tile.color.r, 1.0f / 85.0f);
    EXPECT_EQ(tile.color.g, 0.0f);
    EXPECT_FLOAT_EQ(tile.color.b, 1.0f);
    EXPECT_EQ(brightnessOf(tooNear), 1.0f);
}

TEST_F(Coronas, PlayerSpriteOverridesAndLandsInTheSkin) {
    UObject* light = permeating(1)[0];
    UTexture* replacement = texture(16, 16);
    UTexture* frame = texture(32, 32);
    // The device reports a different current frame for the replacement. The tile and the light's
    // Skin must both get that frame, not the replacement itself.
    draws->frames[replacement] = frame;
    test::setScriptValue(player, offsets::Actor::Sprite, static_cast<UObject*>(replacement));
    pass(0);
    pass(1);
    ASSERT_EQ(draws->tileCanvas.tiles.size(), 2u);
    EXPECT_EQ(draws->tileCanvas.tiles[1].texture, frame);
    EXPECT_EQ(draws->tileCanvas.tiles[1].texUL, 32.0f);
    EXPECT_EQ(test::scriptValue<UObject*>(light, offsets::Actor::Skin), frame);
}

TEST_F(Coronas, DynamicLightsNeedToReachThePlayersLeaf) {
    UObject* reaching = coronaLight({100, 0, 0});
    UObject* behindPlane = coronaLight({-100, 0, 0});
    UObject* outOfView = coronaLight({100, 500, 0});
    for (UObject* l : {reaching, behindPlane, outOfView})
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightRadius, 1); // reach 50
    UObject* noRadius = coronaLight({100, 0, 0});
    probe().lights = {reaching, behindPlane, outOfView, noRadius};
    probe().animationTime = 0.0;
    SceneRenderer::View v;
    // Standing at x = -300 puts the light at x = -100 inside the view, so only the leaf test can
    // reject it. The light at y = 500 is 400 ahead, about 71 units beyond the 90 degree view edge
    // and so out of its reach of 50.
    scene->makeView(v, {-300, 0, 0}, Coords{}, 90.0f, 4.0f);
    scene->drawCoronas(v, 0, 0, 640, 480);
    // The first pass has step 0, so a brightness of 0 rather than -1 is the sign of acceptance.
    EXPECT_EQ(brightnessOf(reaching), 0.0f);
    EXPECT_EQ(brightnessOf(behindPlane), -1.0f);
    EXPECT_EQ(brightnessOf(outOfView), -1.0f);
    EXPECT_EQ(brightnessOf(noRadius), -1.0f);
}

TEST_F(Coronas, SphereReachesLeafStopsOnLoops) {
    // Node 0 (x = 0) has node 1 (y = 0) in front: leaves 2 and 3 under node 1, leaf 1 behind node 0.
    BspNode root;
    root.plane = {1, 0, 0, 0};
    root.leaf = {1, -1};
    root.front = 1;
    BspNode child;
    child.plane = {0, 1, 0, 0};
    child.leaf = {2, 3};
    model->nodes = {root, child};
    struct Case {
        Vector centre;
        float radius;
        int32_t leaf;
        bool reaches;
    };
    // The centre is 5 from both planes. Radius 1 or 4 stays on its own side, while radius 6
    // crosses into leaf 2 or leaf 1. Leaf -1 is never reached, whatever the radius.
    for (const Case& c : {Case{{5, 5, 0}, 1, 3, true},
                          {{5, 5, 0}, 1, 2, false},
                          {{5, 5, 0}, 6, 2, true},
                          {{5, 5, 0}, 6, 1, true},
                          {{5, 5, 0}, 4, 1, false},
                          {{5, 5, 0}, 100, -1, false}})
        EXPECT_EQ(scene->sphereReachesLeaf(c.centre, c.leaf, c.radius), c.reaches)
            << c.radius << " " << c.leaf;
    // Node 1 is now its own front child. Leaf 2 is out of reach at radius 1, so the walk keeps
    // taking the front side and would not end without a limit.
    model->nodes[1].front = 1; // a loop
    EXPECT_FALSE(scene->sphereReachesLeaf({5, 5, 0}, 2, 1));
}

TEST(CoronaColour, HueRamps) {
    struct Case {
        uint8_t hue;
        uint8_t saturation;
        float brightness;
        float r, g, b;
    };
    // Saturation 0 gives the pure hue and 255 gives grey at the given brightness. Alpha stays 1 in
    // every case.
    for (const Case& c : {Case{0, 0, 0.5f, 0.5f, 0, 0},
                          {255, 0, 0.5f, 0.5f, 0, 0},
                          {171, 0, 0.5f, 0.5f / 85.0f, 0, 0.5f},
                          {85, 0, 1, 0, 1, 0},
                          {170, 0, 1, 0, 0, 1},
                          {40, 255, 0.25f, 0.25f, 0.25f, 0.25f}}) {
        const CanvasColor colour = coronaColour(c.hue, c.saturation, c.brightness);
        EXPECT_FLOAT_EQ(colour.r, c.r) << int(c.hue);
        EXPECT_FLOAT_EQ(colour.g, c.g) << int(c.hue);
        EXPECT_FLOAT_EQ(colour.b, c.b) << int(c.hue);
        EXPECT_EQ(colour.a, 1.0f);
    }
}

} // namespace
} // namespace hv
