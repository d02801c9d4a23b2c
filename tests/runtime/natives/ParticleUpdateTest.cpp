// Native 3017 on a Halvan.ParticleIterator, and the game's random source it draws from.
#include "runtime/natives/GameNativeFixture.h"
#include "runtime/vm/ScriptTest.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "core/Vector.h"
#include "natives/game/GameRandom.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/LayerResets.h"
#include "core/ScriptValues.h"

#include <cstring>
#include <string>

namespace hv {
namespace {

using test::Bytecode;

// The first outputs of a Mersenne Twister seeded 4242 (init_genrand), worked out by a stdlib-only Python
// implementation of the generator.
constexpr uint32_t mt4242[] = {1395647406u, 3472777710u, 4039049869u, 1035264657u, 3925634230u, 1944778402u};

// Scales a 32-bit output by 2^-32 into the range from 0 to 1: 1395647406 becomes about 0.325. The
// expected values must be made in the same float steps, as the tests compare exactly. Only indices
// 0 to 5 exist.
float draw(int i) {
    return static_cast<float>(mt4242[i]) * 0x1p-32f;
}

// Expects the random source to be fresh when the test begins. After three draws the next would be
// draw(3), so getting draw(0) shows that the reset seeded it again.
TEST(GameRandom, DrawsTheSeededSequenceAgainAfterAReset) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gameRandomFloat(), draw(i));
    runLayerResets();
    EXPECT_EQ(gameRandomFloat(), draw(0));
}

// A particle's field, reached from the class's own declarations.
template <class T> T& particleField(UObject* it, int32_t index, const char* field) {
    // The address is the object's block, plus the array's offset, plus index elements, plus the
    // member's offset inside the struct. Nothing is checked: the field must exist, T must fit its
    // type (bools are read as a uint32_t word) and index must lie within the array.
    const UProperty* list = it->objectClass->findProperty(Name("Particles"));
    const UProperty* member = list->structType->findProperty(Name(field));
    return *reinterpret_cast<T*>(it->propertyBlock + list->offset + index * list->elementSize() + member->offset);
}

class ParticleUpdate : public test::GameNativeFixture {
protected:
    void SetUp() override {
        GameNativeFixture::SetUp();
        it = make("Halvan.ParticleIterator");
        proxy = make("Engine.Actor");
        setScriptValueAt<UObject*>(*it, offsets::ParticleIterator::proxy, proxy);
        // A life of 2 and a scale of 1 are the defaults the tests reckon with, unless they set
        // their own.
        setOwner(offsets::ParticleIterator::OwnerLifeSpan, 2.0f);
        setOwner(offsets::ParticleIterator::OwnerDrawScale, 1.0f);
    }

    // The owner's values are fields of the iterator itself, so the tests set them there and need
    // no owner actor.
    template <class T> void setOwner(uint64_t offset, T value) { setScriptValueAt<T>(*it, offset, value); }
    // Sets only these three fields. Velocity and the rest keep what an earlier tick or test step
    // left in the slot.
    void activate(int32_t i, float life, Vector at = {}) {
        particleField<uint32_t>(it, i, "bActive") = 1;
        particleField<float>(it, i, "LifeSpan") = life;
        particleField<Vector>(it, i, "Location") = at;
    }
    void tick(float dt) { call(it, 3017, Bytecode().floatConst(dt).end(), nullptr); }
    bool proxyHidden() const { return scriptBoolAt(*proxy, offsets::Actor::bHidden); }

    UObject* it = nullptr;
    UObject* proxy = nullptr;
};

TEST_F(ParticleUpdate, ParticlesRunOutAndFreeTheirSlot) {
    // 0.05 - 0.1 is below zero, so this particle runs out during the tick. The next one starts
    // with a negative life and has already run out.
    activate(3, 0.05f, {1, 2, 3});
    activate(5, -0.5f, {1, 2, 3});
    particleField<Vector>(it, 3, "Velocity") = {9, 9, 9};
    // Shown at first, so that the check below proves the tick hides the proxy when no particle is
    // left.
    setScriptValueAt<uint32_t>(*proxy, offsets::Actor::bHidden, 0);
    tick(0.1f);
    // A particle that runs out in the tick gets exactly -1, not the -0.05 left by the subtraction;
    // one that was already negative keeps its -0.5.
    EXPECT_EQ(particleField<float>(it, 3, "LifeSpan"), -1.0f);
    EXPECT_EQ(particleField<uint32_t>(it, 3, "bActive"), 0u);
    EXPECT_EQ(particleField<float>(it, 5, "LifeSpan"), -0.5f);
    EXPECT_EQ(particleField<uint32_t>(it, 5, "bActive"), 0u);
    // The last retired slot is the next free one; a retired particle does not move.
    EXPECT_EQ(scriptValueAt<int32_t>(*it, offsets::ParticleIterator::nextFreeParticle), 5);
    EXPECT_EQ(particleField<Vector>(it, 3, "Location").x, 1.0f);
    EXPECT_EQ(particleField<Vector>(it, 3, "Velocity").z, 9.0f);
    EXPECT_TRUE(proxyHidden());
    // No draw was taken for them.
    EXPECT_EQ(gameRandomFloat(), draw(0));
}

TEST_F(ParticleUpdate, AParticleMovesByItsNewVelocity) {
    // LifeSpan 0 never runs out; rising without gravity, the third draw scales the rise.
    setOwner(offsets::ParticleIterator::OwnerRiseRate, 10.0f);
    setOwner<uint32_t>(offsets::ParticleIterator::bOwnerFades, 1);
    activate(0, 0.0f, {100, 200, 300});
    particleField<Vector>(it, 0, "initVel") = {1, 2, 3};
    // Hidden at first, the reverse of the test above: a live particle must make the tick show the
    // proxy again.
    setScriptValueAt<uint32_t>(*proxy, offsets::Actor::bHidden, 1);
    tick(0.5f);
    // X, Y and Z use the first, second and third draw, so the order of drawing matters. With
    // draw(0) near 0.325, X is 3 - 5 × 0.325, about 1.375. The sums are written out step by step
    // so that the float rounding matches exactly.
    const Vector v{(2.0f + 1.0f) - 5.0f * draw(0), (2.0f + 2.0f) - 5.0f * draw(1),
                   (2.0f - 0.0f) * 10.0f * (0.9f + 0.2f * draw(2)) + 3.0f};
    const Vector velocity = particleField<Vector>(it, 0, "Velocity");
    EXPECT_EQ(velocity.x, v.x);
    EXPECT_EQ(velocity.y, v.y);
    EXPECT_EQ(velocity.z, v.z);
    // The location moves by the velocity just worked out, not by the one from before the tick: 100
    // + 1.375 × 0.5, about 100.69.
    EXPECT_EQ(particleField<Vector>(it, 0, "Location").x, 100.0f + v.x * 0.5f);
    EXPECT_EQ(particleField<Vector>(it, 0, "Location").z, 300.0f + v.z * 0.5f);
    // A life of 0 is not counted down, so the particle stays active; with fading on, its glow is 0
    // all the same.
    EXPECT_EQ(particleField<float>(it, 0, "LifeSpan"), 0.0f);
    EXPECT_EQ(particleField<uint32_t>(it, 0, "bActive"), 1u);
    EXPECT_EQ(particleField<float>(it, 0, "ScaleGlow"), 0.0f);
    EXPECT_EQ(particleField<float>(it, 0, "DrawScale"), 1.0f);
    EXPECT_FALSE(proxyHidden());

    // With gravity the vertical speed grows by the gravity vector's first component, X.
    setOwner<uint32_t>(offsets::ParticleIterator::bOwnerUsesGravity, 1);
    setOwner(offsets::ParticleIterator::OwnerZoneGravity, Vector{-100, 7, -950});
    // Restarted at 1 to keep the sum easy to follow; the speed left by the first tick would
    // otherwise be part of it.
    particleField<Vector>(it, 0, "Velocity").z = 1.0f;
    tick(0.5f);
    // 1 + 0.5 × -100 × 0.2 = -9. Taking the gravity's Z of -950 instead would give -94.
    EXPECT_EQ(particleField<Vector>(it, 0, "Velocity").z, 1.0f + 0.5f * -100.0f * 0.2f);
}

TEST_F(ParticleUpdate, ScalingFollowsTheAgeWithinItsLimits) {
    setOwner<uint32_t>(offsets::ParticleIterator::bOwnerScales, 1);
    // Case 1 has an age of 2 - 1.5 = 0.5 and a scale of 1.5. Case 2 has an age of 5 and stops at
    // the upper limit of 3. Case 3 has an owner scale of 0 and is lifted to the lower limit of
    // 0.01.
    struct Case {
        float ownerLife, ownerScale, life, scale;
    };
    // Life after this tick's 0.25: 1.5, 0 (never runs out), 0.
    for (const Case& c : {Case{2, 1, 1.75f, 1.5f}, Case{5, 1, 0, 3.0f}, Case{2, 0, 0, 0.01f}}) {
        setOwner(offsets::ParticleIterator::OwnerLifeSpan, c.ownerLife);
        setOwner(offsets::ParticleIterator::OwnerDrawScale, c.ownerScale);
        // Slot 0 is used again in each case, so its life has to be set anew before the tick.
        activate(0, c.life);
        tick(0.25f);
        EXPECT_EQ(particleField<float>(it, 0, "DrawScale"), c.scale) << c.life;
        // Fading is not switched on here, so the glow stays full whatever the age.
        EXPECT_EQ(particleField<float>(it, 0, "ScaleGlow"), 1.0f);
    }
}

// A struct without a field the update needs: the native warns once for the class and changes nothing.
TEST_F(ParticleUpdate, AStructWithoutAFieldWarnsOnceAndChangesNothing) {
    // The subclass declares its own Particles array, with a struct that has only two of the
    // fields. The native has to look fields up by the object's class to notice that one is
    // missing.
    test::ClassBuilder builder("OddParticles", test::scriptClass("Halvan.ParticleIterator"), test::package("Test"));
    UStruct* odd = builder.structType("OddData").boolProperty("bActive").floatProperty("LifeSpan").build();
    builder.structProperty("Particles", odd).dim(4);
    UClass* cls = builder.build();
    UObject* self = test::instantiate(cls, "Odd");
    particleField<uint32_t>(self, 0, "bActive") = 1;
    // Less than the tick of 0.1, so an update that ran even partly would retire the particle and
    // change both values checked at the end.
    particleField<float>(self, 0, "LifeSpan") = 0.05f;
    test::StderrCapture capture;
    // Two calls, because a single one could not tell a warning given once from one given on each
    // call.
    for (int i = 0; i < 2; ++i)
        EXPECT_NO_THROW(call(self, 3017, Bytecode().floatConst(0.1f).end(), nullptr));
    const std::string text = capture.text();
    const std::string warning = "script warning: UpdateParticles: the Particles struct has no field initVel";
    EXPECT_NE(text.find(warning), std::string::npos) << text;
    // The first and the last place where the warning occurs are the same, so it was written
    // exactly once.
    EXPECT_EQ(text.find(warning), text.rfind(warning)) << text;
    EXPECT_EQ(particleField<float>(self, 0, "LifeSpan"), 0.05f);
    EXPECT_EQ(particleField<uint32_t>(self, 0, "bActive"), 1u);
}

} // namespace
} // namespace hv
