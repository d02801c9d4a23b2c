#include "core/UProperty.h"
#include "core/UStruct.h"
#include "render/scene/SceneFixture.h"

namespace hv {
namespace {

class SceneWalks : public test::SceneTest {
protected:
    // Node 0: the plane z = 0, zones 1 behind and 2 in front, leaves 3 and 4; node 1 below it in front:
    // the plane x = 0, zones 5 and 6, leaves 7 and 8.
    void twoNodes() {
        BspNode root;
        root.plane = {0, 0, 1, 0};
        root.zone = {1, 2};
        root.leaf = {3, 4};
        root.front = 1;
        BspNode child;
        child.plane = {1, 0, 0, 0};
        child.zone = {5, 6};
        child.leaf = {7, 8};
        model->nodes = {root, child};
        build();
    }

    // Writes the actor's Region through the PointRegion struct's own layout.
    static void setRegion(UObject* actor, UObject* zone, uint8_t number) {
        const UStruct* region = test::scriptStruct("PointRegion");
        uint8_t* base = actor->propertyBlock + offsets::Actor::Region;
        std::memcpy(base + region->findProperty(Name("Zone"))->offset, &zone, sizeof zone);
        base[region->findProperty(Name("ZoneNumber"))->offset] = number;
    }
};

TEST_F(SceneWalks, PointsFindTheirZoneAndLeaf) {
    EXPECT_EQ(scene->zoneAt({0, 0, 1}), 0) << "no geometry";
    EXPECT_EQ(scene->leafAt({0, 0, 1}), -1);
    twoNodes();
    struct Case {
        Vector p;
        uint8_t zone;
        int32_t leaf;
    };
    for (const Case& c : {Case{{0, 0, -1}, 1, 3},
                          {{1, 0, 1}, 6, 8},
                          {{-1, 0, 1}, 5, 7},
                          {{0, 0, 0}, 6, 8},
                          {{-1, 0, 0}, 5, 7}}) {
        EXPECT_EQ(scene->zoneAt(c.p), c.zone) << c.p.x << " " << c.p.z;
        EXPECT_EQ(scene->leafAt(c.p), c.leaf);
    }
}

TEST_F(SceneWalks, BadLinksEndTheWalk) {
    twoNodes();
    // A link back to the root, one past the table and a loop on node 1 all stop, the loop after its bound.
    for (int32_t link : {0, 2, 1000, 1}) {
        model->nodes[1].front = link;
        EXPECT_EQ(scene->zoneAt({1, 0, 1}), 6) << link;
        EXPECT_EQ(scene->leafAt({1, 0, 1}), 8) << link;
    }
    model->nodes[0].front = 0;
    EXPECT_EQ(scene->zoneAt({1, 0, 1}), 2);
}

TEST_F(SceneWalks, VisibilityMasks) {
    EXPECT_EQ(scene->zoneVisibilityMask(3), ~uint64_t{0}) << "no model";
    build();
    model->zones[3].visibility = 0b10000;
    model->zones[5].visibility = 0;
    model->zones[0].visibility = 0b10;
    model->zones[63].visibility = 0b100;
    struct Case {
        uint8_t zone;
        uint64_t mask;
    };
    for (const Case& c : {Case{3, 0b11001},
                          {5, ~uint64_t{0}},
                          {0, ~uint64_t{0}},
                          {64, ~uint64_t{0}},
                          {255, ~uint64_t{0}},
                          {63, (uint64_t{1} << 63) | 0b101}})
        EXPECT_EQ(scene->zoneVisibilityMask(c.zone), c.mask) << int{c.zone};
}

TEST_F(SceneWalks, ZoneActorsAndTheirFallbacks) {
    UObject* info = levelInfo();
    UObject* regionZone = zoneInfo(10);
    UObject* tableZone = zoneInfo(20, 2);
    UObject* actor = test::makeScriptObject("Engine.Actor", "Walker");
    test::setScriptValue(actor, offsets::Actor::Location, Vector{1, 0, 1});

    // Without a model: the LevelInfo once a level is recorded.
    level->model = nullptr;
    build({nullptr, actor, info});
    EXPECT_EQ(scene->zoneActorOf(actor), info);
    EXPECT_EQ(scene->actorOfZone(2), info);
    level->model = model.get();

    twoNodes();
    scene->buildLevelGeometry(level.get(), {info});
    EXPECT_EQ(scene->zoneOf(actor), 6);
    EXPECT_EQ(scene->zoneActorOf(actor), info) << "zone 6 has no actor";
    test::setScriptValue(actor, offsets::Actor::Location, Vector{0, 0, 1});
    model->nodes[0].front = -1;
    EXPECT_EQ(scene->zoneOf(actor), 2);
    EXPECT_EQ(scene->zoneActorOf(actor), tableZone);
    EXPECT_EQ(scene->actorOfZone(2), tableZone);
    EXPECT_EQ(scene->actorOfZone(200), info) << "past the table";

    setRegion(actor, regionZone, 9);
    EXPECT_EQ(scene->zoneOf(actor), 9);
    EXPECT_EQ(scene->zoneActorOf(actor), regionZone);
    // A zone number without a zone actor is not trusted.
    setRegion(actor, nullptr, 9);
    EXPECT_EQ(scene->zoneOf(actor), 2);
}

} // namespace
} // namespace hv
