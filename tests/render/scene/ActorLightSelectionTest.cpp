/*
 * Checks which lights the scene renderer picks for an actor and how they fade from frame to frame.
 * light() puts a light into the leaf's run or the probe's light list, and frame() moves the clock
 * on and runs one selection. The results are then read from the tags that the selection writes
 * into the lights, from the probe's current set and per-actor cache, and from the trace counts in
 * ShadowWorld. Fades carry over between frames, so the number and order of frame() calls decide
 * the expected values.
 */
#include "render/scene/SceneFixture.h"
#include "world/World.h"

#include <set>

namespace hv {
namespace {

// Copies the bytes instead of casting the pointer, so the offset need not be aligned for T; T must
// be trivially copyable.
template <class T> T read(const UObject* object, uint64_t offset) {
    T value{};
    std::memcpy(&value, object->propertyBlock + offset, sizeof value);
    return value;
}

// A world whose level blocks the lines to the lights in `shadowed`; it counts the traces per light.
class ShadowWorld : public World {
public:
    // Returns true when the line is blocked. A light is recognised by the end point alone, so of
    // two known lights at one location the first in `known` would get both counts.
    bool traceLevel(TraceHit& hit, const Vector&, const Vector& end, const Vector& extent,
                    uint32_t traceFlags) override {
        // The caller has to preset the hit to "nothing hit" and ask for a plain line without
        // extent or flags.
        EXPECT_EQ(hit.time, 1.0f);
        EXPECT_EQ(hit.item, -1);
        EXPECT_EQ(extent, (Vector{0, 0, 0}));
        EXPECT_EQ(traceFlags, 0u);
        for (const UObject* light : known)
            if (read<Vector>(light, offsets::Actor::Location) == end) {
                ++traces[light];
                return shadowed.count(light) != 0;
            }
        ADD_FAILURE() << "a trace to no known light";
        return false;
    }

    std::vector<const UObject*> known;
    std::set<const UObject*> shadowed;
    std::map<const UObject*, int> traces;
};

class ActorLights : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        model->leaves.resize(1);
        model->leaves[0].firstPermeating = 0;
        actor = test::makeScriptObject("Engine.Actor", "Mesh");
        // Region + 8 holds the actor's leaf index; 0 is the single leaf made above, whose run
        // starts at entry 0 of model->lights.
        test::setScriptValue<int32_t>(actor, offsets::Actor::Region + 8, 0);
        build();
        scene->setFixedTime(100.0);
        scene->beginFrame(4, 4);
    }

    // A white light of radius 100 at distance `d` along x; static ones go into the leaf's run.
    UObject* light(float d, bool isStatic, uint8_t effect = 0) {
        UObject* l = test::makeScriptObject("Engine.Actor", "Light" + std::to_string(++count_));
        test::setScriptValue(l, offsets::Actor::Location, Vector{d, 0, 0});
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightType, 1);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightBrightness, 200);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightRadius, 3);
        test::setScriptValue<uint8_t>(l, offsets::Actor::LightEffect, effect);
        test::setScriptValue<uint32_t>(l, offsets::Actor::bStatic, isStatic ? 1 : 0);
        world.known.push_back(l);
        if (isStatic) {
            // The run must stay unbroken with one null at its end: {A, null} becomes {A, B, null}.
            // If the old null stayed, the run would end before B.
            if (!model->lights.empty() && model->lights.back() == nullptr)
                model->lights.pop_back();
            model->lights.push_back(l);
            model->lights.push_back(nullptr);
        } else {
            probe().lights.push_back(l);
        }
        return l;
    }

    // The next frame, 1/24 s later (fade step 32), and a selection for the actor.
    void frame() {
        time_ += 1.0 / 24.0;
        scene->setFixedTime(time_);
        scene->beginFrame(4, 4);
        // A failed ASSERT returns from frame() only, so the calling test goes on without a
        // selection for this frame.
        ASSERT_EQ(probe().fadeStep, 32);
        scene->selectActorLights(actor);
    }

    // Whether the light's test is due in the next frame.
    bool dueNext(const UObject* l) const { return ((l->objectIndex ^ (probe().frameCounter + 1)) & 15) == 0; }

    // The selection keeps the light's fade, 0 to 255, in this property of the light itself.
    static int32_t fade(const UObject* l) { return read<int32_t>(l, offsets::Actor::SpecialTag); }

    bool inSet(const UObject* l) const {
        return std::find(probe().currentLights.begin(), probe().currentLights.end(), l) !=
               probe().currentLights.end();
    }

    ShadowWorld world;
    UObject* actor = nullptr;
    // Has to equal the time set in SetUp, or the first frame() would not be a step of 1/24 s.
    double time_ = 100.0;
    int count_ = 0;
};

TEST_F(ActorLights, ANewLightOnAKnownActorWaitsForItsTestThenFadesIn) {
    // Without this frame the light would meet a first-drawn actor and start at 255 instead of
    // waiting.
    frame(); // the actor gets its entry without lights
    UObject* l = light(50, true);
    // A test is due when the low four bits of the frame counter equal those of the object index,
    // so index 21 is due on frames 5, 21 and 37. The wait is at most 15 frames.
    while (!dueNext(l)) {
        frame();
        EXPECT_EQ(fade(l), 0);
        EXPECT_FALSE(inSet(l));
    }
    const int traces = world.traces[l];
    std::vector<int32_t> fades;
    // The first step adds 33 and the later ones 32, with 225 + 32 capped at 255. Nine frames are
    // fewer than the 16 between tests, so just one trace falls among them.
    for (int i = 0; i < 9; ++i) {
        frame();
        fades.push_back(fade(l));
    }
    EXPECT_EQ(fades, (std::vector<int32_t>{33, 65, 97, 129, 161, 193, 225, 255, 255}));
    EXPECT_EQ(world.traces[l], traces + 1) << "traced on the due frame only";
    ASSERT_EQ(probe().currentLights.size(), 1u);
    EXPECT_EQ(probe().currentLightColours[0], lightActorColour(*l, static_cast<float>(probe().time)));
}

TEST_F(ActorLights, AShadowedLightFadesOutAndLeaves) {
    UObject* l = light(50, true);
    frame();
    EXPECT_EQ(fade(l), 255) << "a first-drawn actor's visible light starts at full strength";
    EXPECT_EQ(world.traces[l], 1);
    world.shadowed.insert(l);
    // The new shadow goes unnoticed until the next trace, so the light keeps its full fade up to
    // then.
    while (!dueNext(l)) {
        frame();
        EXPECT_EQ(fade(l), 255);
    }
    std::vector<int32_t> fades;
    for (int i = 0; i < 8; ++i) {
        frame();
        fades.push_back(fade(l));
    }
    // 255 loses 33 first and then 32 a frame; the last step from 30 stops at 0, and there the
    // light leaves both the set and the cache.
    EXPECT_EQ(fades, (std::vector<int32_t>{222, 190, 158, 126, 94, 62, 30, 0}));
    EXPECT_FALSE(inSet(l));
    EXPECT_TRUE(probe().actorLightCache[actor].empty());
}

TEST_F(ActorLights, WeakLightsAndTraces) {
    UObject* strong = light(10, true);
    UObject* weak = light(95, false); // below an eighth of the strong one's strength
    UObject* movable = light(20, false);
    test::setScriptValue<uint32_t>(movable, offsets::Actor::bMovable, 1);
    frame();
    EXPECT_EQ(fade(strong), 255);
    EXPECT_EQ(fade(weak), 222) << "offered at 255, fading out unshadowed";
    EXPECT_EQ(world.traces[weak], 0);
    EXPECT_EQ(fade(movable), 255);
    // Six more steps of 32 take 222 down to 30.
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_EQ(fade(weak), 30);
    frame();
    EXPECT_EQ(fade(weak), 0);
    EXPECT_FALSE(inSet(weak));
    EXPECT_EQ(probe().currentLights, (std::vector<UObject*>{strong, movable}));
    for (int i = 0; i < 25; ++i)
        frame();
    // 33 frames have run: the first one, then 32 that hold exactly two due frames whatever the
    // light's index is.
    EXPECT_EQ(world.traces[strong], 3) << "the first frame and once in 16 frames after";
    EXPECT_EQ(world.traces[movable], 0) << "a movable light is never traced";
}

TEST_F(ActorLights, TheActorIsNeverInItsOwnSet) {
    UObject* self = light(0, true);
    actor = self;
    // light() sets no leaf index, so the new actor needs its own.
    test::setScriptValue<int32_t>(actor, offsets::Actor::Region + 8, 0);
    UObject* other = light(30, true);
    frame();
    EXPECT_EQ(fade(self), 255) << "it is selected and faded like any light";
    EXPECT_FALSE(inSet(self));
    EXPECT_TRUE(inSet(other));
}

TEST_F(ActorLights, DimEffectReachesThreeQuarters) {
    // Effect 17 shortens the radius 100 to 75: at exactly 75 the strength is 0, still taken when alone;
    // at 90 it is negative and never taken.
    UObject* edge = light(75, true, 17);
    frame();
    // LightingTag receives the light's strength.
    EXPECT_EQ(read<int32_t>(edge, offsets::Actor::LightingTag), 0);
    EXPECT_EQ(fade(edge), 255);
    EXPECT_TRUE(inSet(edge));

    model->lights.clear();
    // Emptying the cache makes the actor count as first drawn again and drops the edge light's
    // entry.
    probe().actorLightCache.clear();
    UObject* beyond = light(90, true, 17);
    frame();
    EXPECT_LT(read<int32_t>(beyond, offsets::Actor::LightingTag), 0);
    EXPECT_EQ(fade(beyond), 0);
    EXPECT_FALSE(inSet(beyond));
    EXPECT_EQ(world.traces[beyond], 0);
}

TEST_F(ActorLights, EightNonStaticLightsAtMostAndANinthThatComesBack) {
    std::vector<UObject*> ls;
    for (int i = 0; i < 9; ++i)
        ls.push_back(light(10.0f + 5.0f * static_cast<float>(i), false));
    UObject* ninth = ls.back();
    std::vector<int32_t> fades;
    for (int i = 0; i < 9; ++i) {
        frame();
        fades.push_back(fade(ninth));
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(fade(ls[static_cast<size_t>(k)]), 255);
    }
    // The ninth light, the weakest at distance 50, fades out as one too many. It reaches 0 in the
    // eighth frame, is offered again at 255 in the ninth and loses 33 at once, which gives 222.
    EXPECT_EQ(fades, (std::vector<int32_t>{222, 190, 158, 126, 94, 62, 30, 0, 222}));
    // A light that is still fading out stays in the set beside the eight full ones.
    EXPECT_EQ(probe().currentLights.size(), 9u);
}

TEST_F(ActorLights, TheCacheKeepsSixteenLightsInRange) {
    std::vector<UObject*> ls;
    // Distances 10 to 74 are all within the radius of 100, so only the cache's limit can leave one
    // out.
    for (int i = 0; i < 17; ++i)
        ls.push_back(light(10.0f + 4.0f * static_cast<float>(i), false));
    frame();
    ASSERT_EQ(probe().actorLightCache[actor].size(), 16u);
    EXPECT_EQ(probe().actorLightCache[actor][0].light, ls[0]) << "strongest first";

    test::setScriptValue(ls[0], offsets::Actor::Location, Vector{500, 0, 0});
    frame();
    for (const auto& pair : probe().actorLightCache[actor])
        EXPECT_NE(pair.light, ls[0]) << "out of range: out of the cache";
}

TEST_F(ActorLights, LeafRunsStayInsideTheLightTable) {
    UObject* l = light(50, true);
    // The run has to stop at the end of the table when no null comes first.
    model->lights = {l}; // no terminating null
    frame();
    EXPECT_TRUE(inSet(l));

    // Otherwise the cached light could still be in the set while fading out.
    probe().actorLightCache.clear();
    model->leaves[0].firstPermeating = -1;
    frame();
    EXPECT_FALSE(inSet(l)) << "-1: the leaf has no lights";
    // An index past the one-entry table must give an empty run, not a read beyond it.
    model->leaves[0].firstPermeating = 5;
    frame();
    EXPECT_TRUE(probe().currentLights.empty());
}

TEST_F(ActorLights, NothingForUnlitActorsOrOutsideTheLeaves) {
    UObject* l = light(50, true);
    test::setScriptValue<uint32_t>(actor, offsets::Actor::bUnlit, 1);
    frame();
    EXPECT_TRUE(probe().currentLights.empty());
    test::setScriptValue<uint32_t>(actor, offsets::Actor::bUnlit, 0);
    // Only leaf 0 exists, so index 1 lies outside the table.
    test::setScriptValue<int32_t>(actor, offsets::Actor::Region + 8, 1);
    frame();
    EXPECT_TRUE(probe().currentLights.empty());
    test::setScriptValue<int32_t>(actor, offsets::Actor::Region + 8, 0);
    frame();
    EXPECT_TRUE(inSet(l));
    EXPECT_EQ(probe().currentLightColours[0], lightActorColour(*l, static_cast<float>(probe().time)))
        << "a light not in the frame's list is coloured on the spot, at full fade";
}

TEST_F(ActorLights, TheCallStampWrapsWithoutOverflow) {
    UObject* l = light(50, true);
    probe().lightSelectionCount = INT32_MAX;
    frame();
    // The count restarts at 1 instead of going past INT32_MAX.
    EXPECT_EQ(probe().lightSelectionCount, 1);
    EXPECT_TRUE(inSet(l));
}

} // namespace
} // namespace hv
