// MakeNoise: the instigator's noise memory and the pawns that hear, in the box room.
#include "ActorNativesWorld.h"

#include "core/UObject.h"
#include "geometry/Csg.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "vm/states/Probes.h"
#include "world/build/LevelRebuild.h"

namespace hv {
namespace {

using namespace offsets::Pawn;
using test::Bytecode;

// Pawns whose HearNoise notes the hearer; the noises come from `maker`, a listener that is its own
// instigator.
class NoiseNative : public test::ActorNativesWorld {
protected:
    // The base fixture goes first because the pawns need its level and world. The classes must
    // exist before maker is made from one of them.
    void SetUp() override {
        ActorNativesWorld::SetUp();
        listenerClass = hearingClass("Listener", "Engine.Pawn");
        playerClass = hearingClass("PlayerListener", "Engine.PlayerPawn");
        maker = pawn(listenerClass, {100, 256, 256});
        set(maker, offsets::Actor::Instigator, maker);
        // A clock well above 0 makes the maker's untouched noise times, which are 0, count as long
        // past; the first noise is then not taken for a repeat.
        world->timeSeconds = 10.0f;
    }

    // The script body notes its own object, so the notes show which pawns heard and in what order.
    // The two parameters give HearNoise the signature the native's call fills in.
    UClass* hearingClass(const char* name, const char* parent) {
        test::ClassBuilder builder(name, test::scriptClass(parent), test::package("Test"));
        builder.function("HearNoise")
            .param(PropertyKind::Float, "Loudness")
            .param(PropertyKind::Object, "NoiseMaker")
            .code(note(Bytecode().self()).bytes())
            .build();
        return builder.build();
    }

    // A listed pawn, at the head of the level's pawn list.
    UObject* pawn(UClass* cls, Vector at) {
        // The new pawn takes the old head as its next before it becomes the head itself; in the
        // other order the rest of the list would be lost. Pawns made later are therefore reached
        // first.
        UObject* p = actorOf(cls, at, 10, 10, {offsets::Actor::bIsPawn});
        set(p, nextPawn, get<UObject*>(levelInfo, offsets::LevelInfo::PawnList));
        set(levelInfo, offsets::LevelInfo::PawnList, p);
        return p;
    }

    // Taking the notes also clears them, so each call returns only the hearers of its own noise.
    // The maker is on the pawn list too, but does not show up among them.
    std::string noise(float loudness) {
        callWord(maker, 512, Bytecode().floatConst(loudness).end());
        return takeNoted();
    }

    UClass* listenerClass = nullptr;
    UClass* playerClass = nullptr;
    UObject* maker = nullptr;
};

TEST_F(NoiseNative, TheSameNoiseWithinAFifthOfASecondIsHeardOnce) {
    UObject* hearer = pawn(listenerClass, {600, 256, 256});
    const std::string name = hearer->name.str();
    EXPECT_EQ(noise(1.0f), name);
    EXPECT_EQ(get<float>(maker, noise1time), 10.0f);
    EXPECT_EQ(get<float>(maker, noise1loudness), 1.0f);
    world->timeSeconds = 10.1f;
    // 0.1 s after the first noise, from the same place and no louder, so it is dropped.
    EXPECT_EQ(noise(1.0f), "");
    EXPECT_EQ(noise(1.2f), name) << "20 % louder";
    EXPECT_EQ(get<float>(maker, noise2loudness), 1.2f) << "the first slot is fresh, the second stale";
    // 0.35 s after the first noise and 0.25 s after the louder one, so both remembered noises are
    // older than a fifth of a second.
    world->timeSeconds = 10.35f;
    EXPECT_EQ(noise(1.0f), name) << "a fifth of a second later";
    set(maker, offsets::Actor::Location, Vector{200, 256, 256});
    // Only 0.01 s later and no louder: the step from x = 100 to x = 200 is all that lets this
    // noise through.
    world->timeSeconds = 10.36f;
    EXPECT_EQ(noise(1.0f), name) << "100 units away";
}

TEST_F(NoiseNative, HearersAreChosenByClassRangeProbeAndWall) {
    addBox({500, 0, 0}, {520, 512, 512}, CsgAdd);
    hv::test::rebuildLevel(level);
    // 50 units from the maker, within the 150 that a loudness of 0.075 reaches.
    const std::string near = pawn(listenerClass, {150, 256, 256})->name.str();
    pawn(listenerClass, {260, 256, 256});                 // 160 away: beyond 2000 × 0.075
    pawn(listenerClass, {700, 256, 256});                 // behind the pillar
    UObject* deaf = pawn(listenerClass, {120, 256, 256}); // probe disabled
    // Disabled on this one object and not on its class, so the other Listeners go on hearing.
    disableProbe(*deaf, Name("HearNoise"));
    pawn(playerClass, {130, 256, 256});
    // Also derived from Engine.Pawn, but not a Listener: out for the first noise and in for the
    // second.
    const std::string stranger = pawn(hearingClass("Stranger", "Engine.Pawn"), {110, 256, 256})->name.str();
    EXPECT_EQ(noise(0.075f), near) << "only the maker's own kind";
    set<uint32_t>(maker, bIsPlayer, 1);
    // Moves the clock on by a second; at the same time and loudness the second noise would be
    // dropped as a repeat.
    world->timeSeconds = 11.0f;
    // The stranger was listed last, so it comes first in the list and in the notes.
    EXPECT_EQ(noise(0.075f), stranger + " " + near) << "a player's noise: any pawn but a player pawn";
}

TEST_F(NoiseNative, StimulusAndThreshold) {
    UObject* hearer = pawn(listenerClass, {600, 256, 256});
    set(hearer, Alertness, 0.5f);
    set(hearer, HearingThreshold, 1.3f);
    // D = 250000: J = 4.8 → 2, K = 0.5; stimulus 0.25 + 2 × 0.5.
    EXPECT_EQ(noise(0.5f), "");
    // The stimulus is stored even though 1.25 falls short of the threshold of 1.3 and the pawn did
    // not hear.
    EXPECT_EQ(get<float>(hearer, Stimulus), 1.25f);
    set(hearer, HearingThreshold, 1.25f);
    world->timeSeconds = 11.0f;
    // Threshold and stimulus are now both 1.25: reaching the threshold is enough.
    EXPECT_EQ(noise(0.5f), hearer->name.str());
    // At the very spot no stimulus is worked out.
    set(hearer, offsets::Actor::Location, Vector{100, 256, 256});
    set(hearer, HearingThreshold, 100.0f);
    world->timeSeconds = 12.0f;
    // The threshold of 100 is far out of reach, yet the pawn hears, so the threshold is not
    // consulted at distance zero. The 1.25 below is left over from the noise before.
    EXPECT_EQ(noise(0.5f), hearer->name.str());
    EXPECT_EQ(get<float>(hearer, Stimulus), 1.25f);
}

TEST_F(NoiseNative, NothingWithoutAnInstigator) {
    pawn(listenerClass, {600, 256, 256});
    set(maker, offsets::Actor::Instigator, static_cast<UObject*>(nullptr));
    // The noise memory belongs to the instigator, so without one nobody hears and nothing is
    // remembered on the maker either.
    EXPECT_EQ(noise(1.0f), "");
    EXPECT_EQ(get<float>(maker, noise1time), 0.0f);
}

} // namespace
} // namespace hv
