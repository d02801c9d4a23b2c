// Zones of points and actors in a room of two zones, with the events of an actor that crosses between
// them recorded by script functions.
#include "LevelFixture.h"
#include "runtime/geometry/GeometryFixtures.h"
#include "runtime/vm/RecordingNatives.h"
#include "runtime/vm/ScriptTest.h"

#include "core/UFunction.h"
#include "geometry/Csg.h"
#include "geometry/ModelQueries.h"
#include "geometry/PolyFlags.h"
#include "package/ObjectSystem.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"
#include "world/build/LevelRebuild.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace hv {
namespace {

using K = PropertyKind;
using Notes = std::vector<std::string>;

constexpr uint16_t doomNative = 650; // Doom(): marks the object it runs on as deleted

void doom(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    markObjectDeleted(object);
}

// The room [0, 512] × [0, 256]² cut in two zones by a zone-portal sheet at x = 128: zone A below it, B
// above, each with its zone actor; script functions note the zone events.
class WorldZones : public test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        test::registerRecordingNatives();
        registerNative(doomNative, doom);
        test::ClassBuilder doomers("Doomers", test::makeObjectClass(), test::package("Test"));
        doomers.function("Doom").functionFlags(FunctionFlags::Native).nativeIndex(doomNative).build();
        doomers.build();

        addBox({0, 0, 0}, {512, 256, 256}, CsgSubtract);
        addBrush({test::axisQuad(0, 128, 1, {128, 0, 0}, {128, 256, 256})}, CsgAdd, PolyFlags::ZonePortal);
        zoneA = addRecorded(zoneClass("A"), {64, 128, 128});
        zoneB = addRecorded(zoneClass("B"), {300, 128, 128});
        hv::test::rebuildLevel(level);
        world = std::make_unique<World>();
        world->level = level;
        world->levelInfo = levelInfo;
        ASSERT_EQ(world->pointZone({64, 128, 128}), zoneA);
        ASSERT_EQ(world->pointZone({300, 128, 128}), zoneB);
        test::notes.clear();
    }
    void TearDown() override { world.reset(); }

    // A zone class whose ActorLeaving and ActorEntered note "<tag>.<event>".
    static UClass* zoneClass(const std::string& tag) {
        test::ClassBuilder zone("Zone" + tag, test::scriptClass("Engine.ZoneInfo"), test::package("Test"));
        for (const char* event : {"ActorLeaving", "ActorEntered"})
            zone.function(event).param(K::Object, "Other").code(test::noteCode(tag + "." + event).bytes()).build();
        return zone.build();
    }
    // A pawn class whose three zone events note their names.
    static UClass* walkerClass() {
        test::ClassBuilder walker("Walker", test::scriptClass("Engine.Pawn"), test::package("Test"));
        for (const char* event : {"ZoneChange", "FootZoneChange", "HeadZoneChange"})
            walker.function(event).param(K::Object, "NewZone").code(test::noteCode(event).bytes()).build();
        return walker.build();
    }

    UObject* addRecorded(UClass* cls, Vector at) {
        UObject* actor = test::instantiate(cls, "Recorded" + std::to_string(level->actors.size()));
        set(actor, offsets::Actor::Location, at);
        level->actors.push_back(actor);
        return actor;
    }

    UObject* walker(Vector at) {
        UObject* pawn = addRecorded(walkerClass(), at);
        set<uint32_t>(pawn, offsets::Actor::bIsPawn, 1);
        set<float>(pawn, offsets::Actor::CollisionHeight, 40);
        set<float>(pawn, offsets::Pawn::EyeHeight, 30);
        world->updateZones(pawn, at, true);
        return pawn;
    }

    UObject* zoneA = nullptr;
    UObject* zoneB = nullptr;
    std::unique_ptr<World> world;
};

TEST_F(WorldZones, PointsOnAPlaneAreBehindIt) {
    int32_t leaf = 0;
    uint8_t number = 0;
    EXPECT_EQ(world->pointZone({300, 128, 128}, &leaf, &number), zoneB);
    int32_t leafB = -1;
    EXPECT_EQ(number, pointRegion(*model, {300, 128, 128}, &leafB));
    EXPECT_EQ(leaf, leafB);
    EXPECT_EQ(world->pointLeaf({300, 128, 128}), leafB);

    // The portal's node: a point on its plane takes the zone behind it, where the geometry queries put
    // it in front.
    const BspNode* portal = nullptr;
    for (const BspNode& node : model->nodes) {
        if (std::abs(node.plane.x) == 1 && std::abs(node.plane.w) == 128)
            portal = &node;
    }
    ASSERT_NE(portal, nullptr);
    const Vector on{128, 100, 100};
    const Vector behind{128 - portal->plane.x, 100, 100};
    const Vector ahead{128 + portal->plane.x, 100, 100};
    EXPECT_EQ(world->pointZone(on), world->pointZone(behind));
    EXPECT_NE(world->pointZone(on), world->pointZone(ahead));
    EXPECT_EQ(pointRegion(*model, on, nullptr), pointRegion(*model, ahead, nullptr));

    // Outside the room: no zone actor, the LevelInfo.
    EXPECT_EQ(world->pointZone({-100, 128, 128}), levelInfo);
    world->level = nullptr;
    EXPECT_EQ(world->pointZone({300, 128, 128}, &leaf, &number), levelInfo);
    EXPECT_EQ(leaf, -1);
    EXPECT_EQ(number, 0);
}

TEST_F(WorldZones, WalksGiveUpAfter10000Nodes) {
    // A chain of nodes, each with the point in front, the last with a leaf in front in zone 5.
    auto chain = [&](int length) {
        model->nodes.assign(static_cast<size_t>(length), BspNode{});
        for (int i = 0; i < length; ++i) {
            BspNode& node = model->nodes[static_cast<size_t>(i)];
            node.plane = {1, 0, 0, -1000};
            node.front = i + 1 < length ? i + 1 : -1;
            node.zone = {0, 5};
            node.leaf = {0, 77};
        }
        model->zones[5].zoneActor = zoneB;
    };
    int32_t leaf = 0;
    chain(10000);
    EXPECT_EQ(world->pointZone({}, &leaf), zoneB);
    EXPECT_EQ(leaf, 77);
    chain(10001);
    EXPECT_EQ(world->pointZone({}, &leaf), levelInfo);
    EXPECT_EQ(leaf, -1);
}

TEST_F(WorldZones, CrossingSendsTheEventsInOrder) {
    UObject* pawn = walker({64, 128, 128});
    EXPECT_EQ(regionOf(pawn).zone, zoneA);
    EXPECT_TRUE(test::notes.empty());

    const Vector b{300, 128, 128};
    set(pawn, offsets::Actor::Location, b);
    world->updateZones(pawn, b, false);
    EXPECT_EQ(test::notes, (Notes{"A.ActorLeaving", "ZoneChange", "B.ActorEntered", "FootZoneChange", "HeadZoneChange"}));
    int32_t leaf = -1;
    uint8_t number = 0;
    world->pointZone(b, &leaf, &number);
    EXPECT_EQ(regionOf(pawn).zone, zoneB);
    EXPECT_EQ(regionOf(pawn).leaf, leaf);
    EXPECT_EQ(regionOf(pawn).number, number);
    EXPECT_EQ(get<UObject*>(pawn, offsets::Pawn::FootRegion), zoneB);
    EXPECT_EQ(get<UObject*>(pawn, offsets::Pawn::HeadRegion), zoneB);

    // Quiet: the regions change, nothing is sent.
    test::notes.clear();
    const Vector a{64, 128, 128};
    set(pawn, offsets::Actor::Location, a);
    world->updateZones(pawn, a, true);
    EXPECT_TRUE(test::notes.empty());
    EXPECT_EQ(regionOf(pawn).zone, zoneA);
    EXPECT_EQ(get<UObject*>(pawn, offsets::Pawn::HeadRegion), zoneA);

    // The same zone still rewrites Region.
    set<int32_t>(pawn, offsets::Actor::Region + 8, 999);
    world->updateZones(pawn, a, false);
    EXPECT_TRUE(test::notes.empty());
    EXPECT_NE(regionOf(pawn).leaf, 999);

    // Feet and head follow Location, not the point passed.
    world->updateZones(pawn, b, false);
    EXPECT_EQ(test::notes, (Notes{"A.ActorLeaving", "ZoneChange", "B.ActorEntered"}));
    EXPECT_EQ(regionOf(pawn).zone, zoneB);
    EXPECT_EQ(get<UObject*>(pawn, offsets::Pawn::FootRegion), zoneA);
}

TEST_F(WorldZones, AnActorDestroyedByZoneChangeKeepsItsRegion) {
    test::ClassBuilder doomed("Doomed", test::scriptClass("Engine.Actor"), test::package("Test"));
    doomed.function("ZoneChange")
        .param(K::Object, "NewZone")
        .code(test::noteCode("ZoneChange").append(test::Bytecode().native(doomNative).end()).bytes())
        .build();
    UObject* actor = addRecorded(doomed.build(), {64, 128, 128});
    world->updateZones(actor, {64, 128, 128}, true);
    const Region before = regionOf(actor);

    world->updateZones(actor, {300, 128, 128}, false);
    EXPECT_EQ(test::notes, (Notes{"A.ActorLeaving", "ZoneChange"}));
    EXPECT_NE(actor->pendingKill, 0);
    EXPECT_EQ(regionOf(actor).zone, before.zone);
    EXPECT_EQ(regionOf(actor).leaf, before.leaf);

    // A deleted actor is left alone.
    world->updateZones(actor, {300, 128, 128}, false);
    EXPECT_EQ(test::notes.size(), 2u);
}

TEST_F(WorldZones, TheLevelInfoIsItsOwnZone) {
    world->updateZones(levelInfo, {300, 128, 128}, false);
    EXPECT_EQ(regionOf(levelInfo).zone, levelInfo);
    EXPECT_EQ(regionOf(levelInfo).leaf, -1);
    EXPECT_EQ(regionOf(levelInfo).number, 0);
    EXPECT_TRUE(test::notes.empty());
}

// Remembered lookups give what the walk gives, point for point: on the portal's plane, at −0 beside 0, at
// NaN, outside the room, and for many points that share the memo's slots; a new LevelInfo is not answered
// from what was remembered under the old one.
TEST_F(WorldZones, RememberedZonesAnswerAsTheWalkDoes) {
    std::vector<Vector> points = {{128, 128, 128}, {0, 128, 128}, {-0.0f, 128, 128}, {-0.0f, -0.0f, -0.0f},
                                  {0, 0, 0},       {std::numeric_limits<float>::quiet_NaN(), 128, 128}, {600, 128, 128}, {300, 128, -5}};
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 10; ++y)
            for (int z = 0; z < 10; ++z)
                points.push_back({-20.5f + 29 * static_cast<float>(x), -20 + 30 * static_cast<float>(y),
                                  -20 + 30 * static_cast<float>(z)});
    struct Answer {
        UObject* zone;
        int32_t leaf;
        uint8_t number;
        bool operator==(const Answer&) const = default;
    };
    auto ask = [&](const Vector& p) {
        Answer a{nullptr, 0, 0};
        a.zone = world->pointZone(p, &a.leaf, &a.number);
        return a;
    };
    std::vector<Answer> walked;
    for (const Vector& p : points)
        walked.push_back(ask(p));
    EXPECT_NE(walked[0].zone, walked[6].zone); // the portal's plane and outside the room differ

    world->rememberPointZones(true);
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < points.size(); ++i) {
            const size_t at = round == 0 ? i : points.size() - 1 - i;
            ASSERT_EQ(ask(points[at]), walked[at]) << round << " " << at;
        }

    const Vector outside{600, 128, 128};
    ASSERT_EQ(world->pointZone(outside), levelInfo);
    UObject* otherInfo = addRecorded(test::scriptClass("Engine.LevelInfo"), {});
    world->levelInfo = otherInfo;
    EXPECT_EQ(world->pointZone(outside), otherInfo);
    world->levelInfo = levelInfo;
    EXPECT_EQ(world->pointZone(outside), levelInfo);
}

} // namespace
} // namespace hv
