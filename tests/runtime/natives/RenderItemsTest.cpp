// The render item driver: its iterator set-up, particle items and laser beam items, in a box room.
#include "ActorNativesWorld.h"
#include "runtime/vm/ScriptTest.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "natives/game/GameRandom.h"
#include "natives/particles/RenderItems.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;

constexpr uint32_t mt4242[] = {1395647406u, 3472777710u, 4039049869u, 1035264657u, 3925634230u, 1944778402u};

float draw(int i) {
    return static_cast<float>(mt4242[i]) * 0x1p-32f;
}

// What the draw callback was handed: the target and where it stood.
struct Drawn {
    UObject* target;
    Vector at;
    Rotator rotation;
};

class RenderItems : public test::ActorNativesWorld {
protected:
    void SetUp() override {
        ActorNativesWorld::SetUp();
        test::buildScriptClasses({"Engine", "Halvan"});
        ClassOffsetResolver resolver;
        bindGameOffsets(resolver);
        UClass* particleBase = test::scriptClass("Halvan.ParticleIterator");
        test::ClassBuilder particleBuilder("TestParticles", particleBase, test::package("Test"));
        iteratorFields(particleBuilder);
        auto init = particleBuilder.function("Init");
        init.param(PropertyKind::Object, "Viewer");
        init.code(note(Bytecode().local(init.lastProperty())).bytes());
        init.build();
        particleClass = particleBuilder.build();

        test::ClassBuilder laserBuilder("LaserIterator", test::makeObjectClass(), test::package("Test"));
        iteratorFields(laserBuilder);
        UStruct* beam = laserBuilder.structType("BeamData")
                            .boolProperty("bActive")
                            .intProperty("numSegments")
                            .structProperty("Location", test::scriptStruct("Vector"))
                            .structProperty("Rotation", test::scriptStruct("Rotator"))
                            .floatProperty("Length")
                            .build();
        laserBuilder.objectProperty("proxy")
            .structProperty("prevLoc", test::scriptStruct("Vector"))
            .structProperty("prevRand", test::scriptStruct("Vector"))
            .structProperty("savedLoc", test::scriptStruct("Vector"))
            .structProperty("savedRot", test::scriptStruct("Rotator"))
            .intProperty("nextItem")
            .boolProperty("bRandomBeam")
            .structProperty("Beams", beam)
            .dim(4);
        laserClass = laserBuilder.build();

        owner = walker({50, 50, 50});
        player = walker({60, 400, 50});
        world->setPlayer(player);
        proxy = walker({500, 250, 250});
    }

    template <class B> static void iteratorFields(B& builder) {
        builder.objectProperty("Observer").intProperty("Index").intProperty("MaxItems");
    }

    // An element field of a struct array, by the class's own declarations.
    template <class T> static T& element(UObject* it, const char* array, int32_t index, const char* field) {
        const UProperty* list = it->objectClass->findProperty(Name(array));
        const UProperty* member = list->structType->findProperty(Name(field));
        return *reinterpret_cast<T*>(it->propertyBlock + list->offset + index * list->elementSize() +
                                     member->offset);
    }
    template <class T> static T& named(UObject* it, const char* name) {
        return *reinterpret_cast<T*>(it->propertyValue(Name(name), 0));
    }

    // The owner's iterator, made by a first run that draws nothing.
    UObject* iteratorFor(UClass* cls) {
        set<UObject*>(owner, RenderIteratorClass, cls);
        EXPECT_TRUE(forEachRenderItem(*world, owner, [](UObject*) {}));
        return get<UObject*>(owner, RenderInterface);
    }

    bool run(int32_t maxItems) {
        drawn.clear();
        named<int32_t>(get<UObject*>(owner, RenderInterface), "MaxItems") = maxItems;
        return forEachRenderItem(*world, owner, [&](UObject* target) {
            drawn.push_back({target, get<Vector>(target, Location), get<Rotator>(target, Rotation)});
        });
    }

    UClass* particleClass = nullptr;
    UClass* laserClass = nullptr;
    UObject* owner = nullptr;
    UObject* player = nullptr;
    UObject* proxy = nullptr;
    std::vector<Drawn> drawn;
};

TEST_F(RenderItems, TheIteratorIsMadeFromTheClassAndDroppedWithIt) {
    EXPECT_FALSE(forEachRenderItem(*world, owner, [](UObject*) { ADD_FAILURE(); }));

    // MaxItems 0: set up, told the player, nothing drawn.
    UObject* it = iteratorFor(particleClass);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->objectClass, particleClass);
    EXPECT_EQ(it->outer, owner);
    EXPECT_EQ(it->objectFlags & 0x4000u, 0x4000u);
    EXPECT_EQ(takeNoted(), player->name.str());
    EXPECT_EQ(named<UObject*>(it, "Observer"), player);
    EXPECT_EQ(named<int32_t>(it, "Index"), 0);

    // The same iterator serves the next frame; a deleted one is replaced.
    EXPECT_EQ(iteratorFor(particleClass), it);
    it->pendingKill = 1;
    UObject* fresh = iteratorFor(particleClass);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, it);

    // The class cleared: the iterator is deleted and dropped.
    set<UObject*>(owner, RenderIteratorClass, nullptr);
    EXPECT_FALSE(forEachRenderItem(*world, owner, [](UObject*) { ADD_FAILURE(); }));
    EXPECT_EQ(fresh->pendingKill, 1);
    EXPECT_EQ(get<UObject*>(owner, RenderInterface), nullptr);
}

TEST_F(RenderItems, ParticlesPlaceTheProxyOrGoOut) {
    UObject* it = iteratorFor(particleClass);
    set<UObject*>(it, offsets::ParticleIterator::proxy, proxy);
    element<uint32_t>(it, "Particles", 0, "bActive") = 1;
    element<Vector>(it, "Particles", 0, "Location") = {200, 100, 100};
    element<float>(it, "Particles", 0, "DrawScale") = 2.0f;
    element<float>(it, "Particles", 0, "ScaleGlow") = 0.5f;
    // Particle 1 is out; particle 2 lies deep in the solid outside the room, where the proxy cannot go.
    element<uint32_t>(it, "Particles", 2, "bActive") = 1;
    element<Vector>(it, "Particles", 2, "Location") = {-5000, -5000, -5000};
    set<uint32_t>(proxy, bCollideWorld, 1);

    EXPECT_TRUE(run(3));
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].target, proxy);
    EXPECT_EQ(drawn[0].at.x, 200.0f);
    EXPECT_EQ(drawn[1].target, owner);
    EXPECT_EQ(drawn[2].target, owner);
    EXPECT_EQ(element<uint32_t>(it, "Particles", 2, "bActive"), 0u);
    EXPECT_EQ(scriptValueAt<int32_t>(*it, offsets::ParticleIterator::nextFreeParticle), 2);
    EXPECT_EQ(named<int32_t>(it, "Index"), 3);
    EXPECT_EQ(get<Vector>(proxy, Location).x, 200.0f);

    // Items past the particle array draw the owner.
    EXPECT_TRUE(run(70));
    EXPECT_EQ(drawn.size(), 70u);
    EXPECT_EQ(drawn[69].target, owner);
}

TEST_F(RenderItems, AFrameEndsAfter65536ItemsAndAnEmptyCallbackThrows) {
    UObject* it = iteratorFor(particleClass);
    EXPECT_TRUE(run(INT_MAX));
    EXPECT_EQ(drawn.size(), 65536u);
    EXPECT_EQ(named<int32_t>(it, "Index"), 65536);
    named<int32_t>(it, "MaxItems") = 1;
    EXPECT_THROW(forEachRenderItem(*world, owner, std::function<void(UObject*)>()), std::bad_function_call);
}

// A laser iterator whose beam struct lacks Length: its items sit at the beam's start (the length reads as
// zero) and the missing field is told once.
TEST_F(RenderItems, ABeamStructWithoutAFieldWarnsOnceAndReadsZero) {
    test::ClassBuilder builder("LaserIterator", test::makeObjectClass(), test::package("Odd"));
    iteratorFields(builder);
    UStruct* beam = builder.structType("ShortBeam")
                        .boolProperty("bActive")
                        .intProperty("numSegments")
                        .structProperty("Location", test::scriptStruct("Vector"))
                        .structProperty("Rotation", test::scriptStruct("Rotator"))
                        .build();
    builder.objectProperty("proxy").intProperty("nextItem").structProperty("Beams", beam).dim(2);
    UObject* it = iteratorFor(builder.build());
    ASSERT_NE(it, nullptr);
    named<UObject*>(it, "proxy") = proxy;
    named<int32_t>(it, "nextItem") = 100;
    element<uint32_t>(it, "Beams", 0, "bActive") = 1;
    element<int32_t>(it, "Beams", 0, "numSegments") = 4;
    element<Vector>(it, "Beams", 0, "Location") = {150, 120, 110};

    test::StderrCapture capture;
    EXPECT_TRUE(run(3));
    EXPECT_TRUE(run(3));
    const std::string text = capture.text();
    ASSERT_EQ(drawn.size(), 3u);
    for (const Drawn& item : drawn) {
        EXPECT_EQ(item.at.x, 150.0f);
        EXPECT_EQ(item.at.y, 120.0f);
    }
    const std::string warning = "script warning: the Beams struct has no field Length";
    EXPECT_NE(text.find(warning), std::string::npos) << text;
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << text;
}

class LaserItems : public RenderItems {
protected:
    void SetUp() override {
        RenderItems::SetUp();
        it = iteratorFor(laserClass);
        named<UObject*>(it, "proxy") = proxy;
        // Beam 0: 4 segments along +X; beam 1 is out; beam 2: 6 segments along +Y.
        beam(0, true, 4, {100, 100, 100}, {0, 0, 0}, 400);
        beam(1, false, 5, {0, 0, 0}, {0, 0, 0}, 50);
        beam(2, true, 6, {100, 300, 100}, {0, 16384, 0}, 60);
        named<Vector>(it, "savedLoc") = {700, 200, 200};
        named<Rotator>(it, "savedRot") = {0, 100, 0};
    }
    void beam(int32_t i, bool active, int32_t segments, Vector at, Rotator r, float length) {
        element<uint32_t>(it, "Beams", i, "bActive") = active ? 1 : 0;
        element<int32_t>(it, "Beams", i, "numSegments") = segments;
        element<Vector>(it, "Beams", i, "Location") = at;
        element<Rotator>(it, "Beams", i, "Rotation") = r;
        element<float>(it, "Beams", i, "Length") = length;
    }

    UObject* it = nullptr;
};

TEST_F(LaserItems, SegmentsLieAlongTheirBeams) {
    EXPECT_TRUE(run(10));
    ASSERT_EQ(drawn.size(), 10u);
    const float xs[] = {100, 200, 300, 400};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[i].target, proxy);
        EXPECT_NEAR(drawn[i].at.x, xs[i], 1e-3) << i;
        EXPECT_NEAR(drawn[i].at.y, 100, 1e-3) << i;
    }
    for (int i = 4; i < 9; ++i) {
        EXPECT_NEAR(drawn[i].at.x, 100, 1e-3) << i;
        EXPECT_NEAR(drawn[i].at.y, 300 + 10 * (i - 4), 1e-3) << i;
        EXPECT_EQ(drawn[i].rotation.yaw, 16384) << i;
    }
    // The saved spot lies off the owner: no draw for it, and the last item rests on it.
    EXPECT_NEAR(drawn[9].at.x, 700, 1e-3);
    EXPECT_EQ(drawn[9].rotation.yaw, 100);
    EXPECT_EQ(named<int32_t>(it, "nextItem"), 10);
    EXPECT_EQ(gameRandomFloat(), draw(0));
}

TEST_F(LaserItems, TheSavedSpotIsDrawnForWhileItMatchesTheOwner) {
    named<Vector>(it, "savedLoc") = get<Vector>(owner, Location);
    EXPECT_TRUE(run(10));
    // Item k takes the spot when k / 10 beats a draw: 0, .1, .2 lose to the first three, .3 wins over the
    // fourth; from then on the spot no longer matches and nothing is drawn.
    ASSERT_LT(draw(3), 0.3f);
    EXPECT_NEAR(named<Vector>(it, "savedLoc").x, 400, 1e-3);
    EXPECT_NEAR(drawn[9].at.x, 400, 1e-3);
    EXPECT_EQ(gameRandomFloat(), draw(4));
}

TEST_F(LaserItems, ABeamWithoutSegmentsPutsItsItemsAtItsStart) {
    beam(0, true, 0, {150, 120, 110}, {0, 0, 0}, 400);
    beam(2, false, 6, {100, 300, 100}, {0, 16384, 0}, 60);
    EXPECT_TRUE(run(2));
    EXPECT_EQ(drawn[0].at.x, 150.0f);
    EXPECT_EQ(drawn[0].at.y, 120.0f);
}

TEST_F(LaserItems, ARandomBeamWandersByUnitSteps) {
    named<uint32_t>(it, "bRandomBeam") = 1;
    named<Vector>(it, "prevLoc") = {100, 100, 100};
    // Far from MaxItems, so that no item moves the proxy to the saved spot.
    named<int32_t>(it, "nextItem") = 100;
    EXPECT_TRUE(run(1));
    // The first three draws give a vector outside the unit ball; the next three one inside.
    const Vector v{2 * draw(3) - 1, 2 * draw(4) - 1, 2 * draw(5) - 1};
    ASSERT_GT((2 * draw(0) - 1) * (2 * draw(0) - 1) + (2 * draw(1) - 1) * (2 * draw(1) - 1) +
                  (2 * draw(2) - 1) * (2 * draw(2) - 1),
              1.0f);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    const Vector step = named<Vector>(it, "prevRand");
    EXPECT_NEAR(step.x, v.x / length, 1e-6);
    EXPECT_NEAR(step.y, v.y / length, 1e-6);
    EXPECT_NEAR(step.z, v.z / length, 1e-6);
    // Item 0 sits at the beam's start plus the step; prevLoc goes as far past it again.
    const Vector at = drawn[0].at;
    EXPECT_NEAR(at.x, 100 + step.x, 1e-4);
    const Vector next = named<Vector>(it, "prevLoc");
    EXPECT_NEAR(next.x, 2 * at.x - 100, 1e-4);
    EXPECT_NEAR(next.z, 2 * at.z - 100, 1e-4);
    // It faces back toward where it came from: (prevLoc - next) points along -step.
    const double yaw = std::atan2(-step.y, -step.x) * 32768 / std::acos(-1.0);
    EXPECT_NEAR(drawn[0].rotation.yaw, static_cast<int32_t>(std::trunc(yaw)) & 0xFFFF, 1);
    EXPECT_GE(drawn[0].rotation.pitch, 0);
    EXPECT_LE(drawn[0].rotation.pitch, 0xFFFF);
    EXPECT_EQ(drawn[0].rotation.roll, 0);

    // A previous location that is not a number gives angles of 0.
    named<Vector>(it, "prevLoc") = {std::numeric_limits<float>::quiet_NaN(), 0, 0};
    EXPECT_TRUE(run(1));
    EXPECT_EQ(drawn[0].rotation.yaw, 0);
    EXPECT_EQ(drawn[0].rotation.pitch, 0);
}

} // namespace
} // namespace hv
