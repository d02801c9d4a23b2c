// The hearing test of sounds played at actors, the sound ids, and the volume natives.
#include "ActorNativesWorld.h"

#include "audio/AudioSystem.h"
#include "core/UObject.h"
#include "geometry/Csg.h"
#include "natives/sound/SoundHearing.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"
#include "support/ClassBuilder.h"
#include "support/LevelRebuilds.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "world/build/LevelRebuild.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using natives::hearSound;
using natives::SoundRequest;
using test::Bytecode;

// The player stands at x = 10, and most sources are placed on the same y and z, so a source's
// distance is simply its x minus 10. That is why the range checks are written as 10 + distance.
class SoundNatives : public test::ActorNativesWorld {
protected:
    void SetUp() override {
        ActorNativesWorld::SetUp();
        player = actorOf(test::scriptClass("Engine.PlayerPawn"), {10, 256, 256}, 10, 10, {bIsPawn});
        world->setPlayer(player);
        request.volume = 0.8f;
        request.radius = 1000.0f;
        request.pitch = 1.5f;
    }
    void addPillar() {
        // The box crosses the line from the player to any source beyond x = 520. Adding the brush
        // is not enough: the level has to be rebuilt before the wall is part of its geometry.
        addBox({500, 0, 0}, {520, 512, 512}, CsgAdd);
        hv::test::rebuildLevel(level);
    }
    // Whether a sound of radius 1000 at x is heard, and at what packed volume (-1 when not).
    float heardAt(float x) {
        UObject* source = walker({x, 256, 256});
        // The last argument is the squared radius, so it must change together with request.radius.
        const auto heard = hearSound(*source, request, 1000.0f * 1000.0f);
        return heard ? heard->packed.x : -1.0f;
    }

    UObject* player = nullptr;
    SoundRequest request;
};

TEST_F(SoundNatives, TheRangeIsCutByOnePointThree) {
    // 1000 / √1.3 ≈ 877.06.
    EXPECT_FLOAT_EQ(heardAt(10 + 877), 80.0f);
    // The limit lies between the two whole distances: 877² × 1.3 is about 999868, just under
    // 1000², and 878² × 1.3 is about 1002149, just over.
    EXPECT_EQ(heardAt(10 + 878), -1.0f);
    UObject* source = walker({300, 256, 256});
    const auto heard = hearSound(*source, request, 1000.0f * 1000.0f);
    ASSERT_TRUE(heard.has_value());
    EXPECT_EQ(heard->player, player);
    EXPECT_EQ(heard->location.x, 300.0f);
    // The packed vector holds volume × 100, the radius unchanged and pitch × 100: 0.8, 1000 and
    // 1.5 become 80, 1000 and 150.
    EXPECT_EQ(heard->packed.y, 1000.0f);
    EXPECT_EQ(heard->packed.z, 150.0f);
    // The source is still only 290 units away, so the deleted player is the only reason for
    // silence.
    player->pendingKill = 1;
    EXPECT_FALSE(hearSound(*source, request, 1000.0f * 1000.0f).has_value());
}

TEST_F(SoundNatives, BehindAWallTheRangeShrinksAndTheVolumeDrops) {
    addPillar();
    // √(0.6 / 1.3) × 1000 ≈ 679.37, at 35 %.
    EXPECT_FLOAT_EQ(heardAt(10 + 679), 80.0f * 0.35f);
    EXPECT_EQ(heardAt(10 + 680), -1.0f);
    // The player's own sounds keep the range.
    UObject* source = walker({10 + 877, 256, 256});
    set(source, Instigator, player);
    // With the player as instigator the wall no longer shortens the range, so 877 units is heard
    // again, but the volume is still cut to 35 %: 80 × 0.35 = 28.
    const auto heard = hearSound(*source, request, 1000.0f * 1000.0f);
    ASSERT_TRUE(heard.has_value());
    EXPECT_FLOAT_EQ(heard->packed.x, 28.0f);
}

TEST_F(SoundNatives, ThePlayerHearsFromItsViewTarget) {
    UObject* camera = walker({900, 256, 256});
    set(player, offsets::PlayerPawn::ViewTarget, camera);
    // This source is 990 units from the player, out of range, but 100 from the camera. The next
    // one stands where the player is and is still not heard.
    EXPECT_NE(heardAt(1000), -1.0f);
    EXPECT_EQ(heardAt(10), -1.0f) << "890 from the camera";
}

// An id is the object index × 16 plus the slot × 2 plus the flag, and the slot is not masked to
// its three bits. Slot 9 with the flag adds 19, which carries 1 into the index, so the id equals
// that of slot 1 on the next object index. Slot 7 is the last that fits, adding 14 without the
// flag.
TEST_F(SoundNatives, SlotsAboveSevenSpillIntoTheIndexBits) {
    UObject* source = walker({300, 256, 256});
    const uint32_t index = source->objectIndex;
    const auto id = static_cast<uint32_t>(natives::soundId(*source, 9, true));
    EXPECT_EQ(id, index * 16 + 19);
    EXPECT_EQ((id >> 1) & 7, 1u) << "read back as slot 1";
    EXPECT_EQ(id & 1, 1u);
    EXPECT_EQ(id >> 4, index + 1);
    EXPECT_EQ(natives::soundId(*source, 7, false), static_cast<int32_t>(index * 16 + 14));
}

// The play natives on a controlled player in open space, so that ranges can exceed the room.
class PlaySoundNatives : public SoundNatives {
protected:
    void SetUp() override {
        SoundNatives::SetUp();
        // The engine classes and the world's level are changed for these tests only, so both are
        // saved here and put back in TearDown. Engine.Player stands in as the viewport class so
        // that the object given to the player counts as its viewport.
        savedViewport = engineClasses().viewport;
        engineClasses().viewport = test::scriptClass("Engine.Player");
        set<UObject*>(player, offsets::PlayerPawn::Player,
                      test::makeScriptObject("Engine.Player", "Viewport"));
        savedLevel = world->level;
        // Without a level there are no walls to shorten a range or lower a volume, so sources may
        // stand far outside the room.
        world->level = nullptr;
        sound = test::makeObject<USound>("Ping");
        sound->data = audio::wave(1, 1, 44100, audio::pcm(std::vector<int16_t>(4410, 8000)), {});
        ++sound->dataGeneration;
        ASSERT_TRUE(audio::AudioSystem::instance().reset(44100));
    }
    void TearDown() override {
        audio::AudioSystem::instance().shutdown();
        // The level returns before the base TearDown, which then finds the world as its own SetUp
        // left it.
        world->level = savedLevel;
        engineClasses().viewport = savedViewport;
        SoundNatives::TearDown();
    }
    // The sound, slot 1, volume 1, overridable, at the radius.
    Bytecode arguments(float radius) const {
        return Bytecode()
            .objectConst(sound)
            .byteConst(1)
            .floatConst(1)
            .boolConst(false)
            .floatConst(radius)
            .end();
    }
    // The number of active voices shows whether a call really started a sound, also for natives
    // whose result is not checked.
    size_t voices() { return audio::AudioSystem::instance().activeVoices().size(); }

    USound* sound = nullptr;
    UClass* savedViewport = nullptr;
    ULevel* savedLevel = nullptr;
};

TEST_F(PlaySoundNatives, RangesOfThePlayNatives) {
    struct Case {
        const char* what;
        bool owned;
        float radius;
        float heardAt;
    };
    // The range is the radius over √1.3; a radius of 0 is 1600 units for owned sounds, 800 for 264.
    const Case cases[] = {
        {"owned, radius 0: 1600 / √1.3 ≈ 1403.3", true, 0, 1403},
        {"owned, radius -1000: its size, ≈ 877.1", true, -1000, 877},
        {"264, radius 0 as 800: ≈ 701.7", false, 0, 701},
        {"264, radius -5 as 800", false, -5, 701},
        {"264, radius 2000: ≈ 1754.1", false, 2000, 1754},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is tried at the last whole unit inside the range and again one unit further
        // out, so an error of one unit in either direction fails.
        for (const float beyond : {0.0f, 1.0f}) {
            UObject* source = walker({10 + c.heardAt + beyond, 256, 256});
            const size_t before = voices();
            if (c.owned) {
                callNamed(source, "actor.playownedsound", arguments(c.radius));
            } else {
                EXPECT_EQ(callWord(source, 264, arguments(c.radius)), beyond == 0 ? 1u : 0u);
            }
            // Every source is a new actor, so a heard sound adds a voice instead of replacing an
            // earlier one.
            EXPECT_EQ(voices(), before + (beyond == 0 ? 1 : 0)) << "at " << c.heardAt + beyond;
        }
    }
    // Both names run the same native.
    UObject* near = walker({500, 256, 256});
    callNamed(near, "actor.demoplaysound", arguments(0));
    // The five cases above left one voice each, and this call adds the sixth.
    EXPECT_EQ(voices(), 6u);
}

TEST_F(PlaySoundNatives, ANoneSoundDoesNothingAndWritesNoResult) {
    UObject* near = walker({50, 256, 256});
    const Bytecode none = Bytecode().none().byteConst(1).floatConst(1).boolConst(false).floatConst(0).end();
    // The fill pattern is still there, so a None sound leaves the result untouched instead of
    // writing 0.
    EXPECT_EQ(callNative(near, 264, none), 0xDEADBEEFDEADBEEFull);
    callNamed(near, "actor.playownedsound", none);
    EXPECT_EQ(voices(), 0u);
    // Left-out parameters take Self's transient radius: 100 / √1.3 ≈ 87.7 units.
    set(near, TransientSoundRadius, 100.0f);
    UObject* far = walker({200, 256, 256});
    set(far, TransientSoundRadius, 100.0f);
    // The first source is 40 units from the player, inside the 87.7.
    EXPECT_EQ(callWord(near, 264, Bytecode().objectConst(sound).end()), 1u);
    EXPECT_EQ(callWord(far, 264, Bytecode().objectConst(sound).end()), 0u) << "190 units, beyond 100";
}

TEST_F(SoundNatives, VolumeNativesChangeOneOfThree) {
    audio::AudioSystem& system = audio::AudioSystem::instance();
    const audio::Volumes before = system.volumes();
    // Three different starting values show which volume each native changes: 268 sound, 269
    // speech, 270 music. The byte is divided by 255, so 51 becomes 0.2.
    system.setVolumes(0.5f, 0.25f, 0.75f);
    UObject* self = walker({300, 256, 256});
    callWord(self, 268, Bytecode().byteConst(255).end());
    audio::Volumes now = system.volumes();
    EXPECT_EQ(now.sound, 1.0f);
    EXPECT_EQ(now.music, 0.25f);
    EXPECT_EQ(now.speech, 0.75f);
    callWord(self, 269, Bytecode().byteConst(51).end());
    callWord(self, 270, Bytecode().byteConst(0).end());
    now = system.volumes();
    EXPECT_EQ(now.speech, 0.2f);
    EXPECT_EQ(now.music, 0.0f);
    EXPECT_EQ(now.sound, 1.0f);
    // The audio system is shared by the whole process, so the earlier volumes are put back for
    // later tests.
    system.setVolumes(before.sound, before.music, before.speech);
    const uint64_t duration = callNamed(self, "actor.getsoundduration", Bytecode().objectConst(self).end());
    // The duration comes back as the bits of a float in the low 32 bits of the result, so it is
    // reinterpreted, not converted.
    EXPECT_EQ(std::bit_cast<float>(static_cast<uint32_t>(duration)), 0.0f) << "not a sound";
}

} // namespace
} // namespace hv
