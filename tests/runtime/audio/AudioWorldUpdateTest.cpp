/*
 * Checks what an audio update takes from the world: ambient sounds, blocked lines, actor positions
 * and speeds, the player's zone, view target and song, and speaking pawns. The fixture builds the
 * script classes and binds their offsets before it makes objects, since the tests write properties
 * straight at those offsets. A test changes a property, calls update() and reads the voices back
 * as snapshots, so the number of updates between a change and its check is part of what is tested.
 * The audio system is one shared instance, started and shut down around each test.
 */
#include "audio/AudioSystem.h"
#include "core/ConfigStore.h"
#include "core/IniFile.h"
#include "core/PropertyKind.h"
#include "core/ScriptValues.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UMusic.h"
#include "package/resources/USound.h"
#include "runtime/audio/WaveBytes.h"
#include "runtime/world/EngineClassesScope.h"
#include "support/ItModuleWriter.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"
#include "world/zones/ActorRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace hv::audio {
namespace {

namespace A = offsets::Actor;

// A world whose level is a model without nodes: every line is clear while its root is outside, and
// blocked while it is inside.
class LineWorld : public World {
public:
    // The pointers lead to this object's own members, so a LineWorld has to stay where it was
    // built: a copy would still look at the first one's model.
    LineWorld() {
        level = &levelObject;
        levelObject.model = &model;
        model.rootOutside = 1;
    }
    void block(bool blocked) { model.rootOutside = blocked ? 0 : 1; }

private:
    ULevel levelObject;
    UModel model;
};

class AudioWorldUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerEngineResources();
        test::buildScriptClasses({"Engine"});
        ClassOffsetResolver resolver;
        bindEngineOffsets(resolver);
        classes.emplace();
        ASSERT_TRUE(audio.reset(44100));
        world = std::make_unique<LineWorld>();
        levelInfo = test::makeScriptObject("Engine.LevelInfo", "TheLevelInfo");
        world->levelInfo = levelInfo;
        world->actors.push_back(levelInfo);
        setSound(sound, std::vector<int16_t>(44100, 1000));
        setSound(other, std::vector<int16_t>(44100, -1000));
    }
    // Undoes SetUp backwards. The fixture's two sounds are members, so they still exist while the
    // audio system shuts down with voices that play them.
    void TearDown() override {
        world.reset();
        audio.shutdown();
        classes.reset();
    }

    static void setSound(USound& s, const std::vector<int16_t>& samples) {
        s.data = wave(1, 1, 44100, pcm(samples));
        ++s.dataGeneration;
    }

    // The counter gives each object its own name. With listed false the actor exists but is absent
    // from the world's actors, the case of a voice whose actor the update cannot find.
    UObject* actor(const char* cls, Vector at, bool listed = true) {
        UObject* a = test::makeScriptObject(cls, "Actor" + std::to_string(made++));
        setScriptValueAt(*a, A::Location, at);
        setScriptValueAt<uint8_t>(*a, A::SoundPitch, 64);
        if (listed)
            world->actors.push_back(a);
        return a;
    }
    // An actor with an ambient sound of radius 25 × (63 + 1) = 1600.
    UObject* ambient(Vector at, uint8_t volume = 255) {
        UObject* a = actor("Engine.Actor", at);
        setScriptValueAt<UObject*>(*a, A::AmbientSound, &sound);
        setScriptValueAt<uint8_t>(*a, A::SoundRadius, 63);
        setScriptValueAt<uint8_t>(*a, A::SoundVolume, volume);
        return a;
    }

    // No argument returns all voices, true the ambient ones and false the others. The snapshots
    // are copies, so a test has to call this again after an update.
    std::vector<VoiceSnapshot> voices(std::optional<bool> ambientOnly = std::nullopt) {
        std::vector<VoiceSnapshot> found;
        for (const VoiceSnapshot& v : audio.activeVoices())
            if (!ambientOnly || v.ambient == *ambientOnly)
                found.push_back(v);
        return found;
    }

    // Returns the voice's id, by which a test finds it again among the snapshots. The place is
    // passed apart from the actor, so it must be given even when it equals the actor's Location.
    uint32_t play(UObject* from, int32_t slot, Vector at, USound* s = nullptr) {
        return audio.playSound(s ? s : &sound, from, slot, at, true, false, 1.0f, 4096.0f, 1.0f);
    }

    // The listener is left at the origin, so without a player an actor's Location is also its
    // offset from the listener.
    void update(float dt = 0.1f) { audio.update({}, {}, dt, world.get()); }

    // Nothing checks the type: the offset must be that of a string property of this object's
    // class, or the cast reads other data as a string.
    static ScriptString& stringAt(UObject& object, uint64_t offset) {
        return *reinterpret_cast<ScriptString*>(object.propertyBlock + offset);
    }

    AudioSystem& audio = AudioSystem::instance();
    // Optional so that the scope opens in SetUp, after the offsets are bound, and closes in
    // TearDown, after the shutdown.
    std::optional<test::EngineClassesScope> classes;
    std::unique_ptr<LineWorld> world;
    UObject* levelInfo = nullptr;
    USound sound, other;
    int made = 0;
};

TEST_F(AudioWorldUpdateTest, AmbientSoundsStartAtTheirRadiusAndStopBeyond) {
    UObject* a = ambient({1600, 0, 0});
    update();
    auto found = voices(true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].actor, a);
    EXPECT_EQ(found[0].source, &sound);
    EXPECT_EQ(found[0].slot, 4);
    // The radius itself still counts as inside, though the loudness has fallen to nothing there: 1
    // − 1600/1600 = 0. Half a unit further, at 1600.5, the voice stops.
    EXPECT_EQ(found[0].priority, 0.0f);
    update();
    EXPECT_EQ(voices(true).size(), 1u) << "one voice per actor";
    setScriptValueAt(*a, A::Location, Vector{1600.5f, 0, 0});
    update();
    EXPECT_TRUE(voices(true).empty());
}

TEST_F(AudioWorldUpdateTest, AmbientVoicesCompeteAtHalfTheirRefreshedVolume) {
    // Sixteen channels held at priority 0.5: an ambient sound of volume 0.7 half its radius away
    // competes with 0.35 and finds none.
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(audio.playSound(&other, nullptr, 0, {}, false, false, 0.5f, 4096.0f, 1.0f), 0u);
    ambient({800, 0, 0});
    update();
    EXPECT_TRUE(voices(true).empty());
    // The restart empties the sixteen channels while the world keeps its ambient actor, so the
    // next update finds room for the same sound that was turned away.
    audio.shutdown();
    ASSERT_TRUE(audio.reset(44100));
    update();
    const auto found = voices(true);
    ASSERT_EQ(found.size(), 1u);
    // Refreshed in the same update: 2 × 0.7 at half the radius.
    EXPECT_FLOAT_EQ(found[0].priority, 0.7f);
}

TEST_F(AudioWorldUpdateTest, ASwappedAmbientSoundStopsNowAndStartsNextUpdate) {
    UObject* a = ambient({100, 0, 0});
    update();
    ASSERT_EQ(voices(true).size(), 1u);
    setScriptValueAt<UObject*>(*a, A::AmbientSound, &other);
    update();
    // The update that stops the old voice does not start the new sound, so the actor is silent for
    // one update.
    EXPECT_TRUE(voices(true).empty());
    update();
    const auto found = voices(true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].source, &other);
}

TEST_F(AudioWorldUpdateTest, PausingStopsAmbientSoundsAndResumingStartsThem) {
    ambient({100, 0, 0});
    update();
    ASSERT_EQ(voices(true).size(), 1u);
    stringAt(*levelInfo, offsets::LevelInfo::Pauser) = "Player";
    update();
    EXPECT_TRUE(voices(true).empty());
    // A second paused update shows that the stopped sound is not simply started again as a missing
    // one.
    update();
    EXPECT_TRUE(voices(true).empty());
    stringAt(*levelInfo, offsets::LevelInfo::Pauser).clear();
    update();
    EXPECT_EQ(voices(true).size(), 1u);
}

TEST_F(AudioWorldUpdateTest, BlockedSoundsRampToHalfOcclusionButTalkNever) {
    UObject* speaker = actor("Engine.Actor", {500, 0, 0});
    const uint32_t said = play(speaker, 1, {500, 0, 0});
    const uint32_t talk = play(speaker, 5, {500, 0, 0});
    world->block(true);
    // Each update of 0.1 s adds 0.1, so five of them bring the blocked voice from 0 to its limit
    // of 0.5. Slot 5 is the one for talk, which stays at 0 behind the same obstacle.
    for (int i = 0; i < 5; ++i)
        update();
    auto occlusion = [&](uint32_t id) {
        for (const VoiceSnapshot& v : voices())
            if (v.id == id)
                return v.occlusion;
        // An id that is not found gives −1, which no expectation here accepts; 0 would let a lost
        // talk voice pass.
        return -1.0f;
    };
    EXPECT_FLOAT_EQ(occlusion(said), 0.5f);
    EXPECT_EQ(occlusion(talk), 0.0f);
    update();
    EXPECT_FLOAT_EQ(occlusion(said), 0.5f) << "at most 0.5";
    world->block(false);
    update();
    update();
    // Two clear updates take away 0.1 each: 0.5 − 0.2 = 0.3. The tolerance allows for rounding in
    // the repeated steps.
    EXPECT_NEAR(occlusion(said), 0.3f, 1e-6f);
}

TEST_F(AudioWorldUpdateTest, VoicesWithoutAListedActorStayWhereTheyWere) {
    // Far enough that the pan is not drawn in toward the centre.
    UObject* listed = actor("Engine.Actor", {1000, 0, 0});
    UObject* unlisted = actor("Engine.Actor", {1000, 0, 0}, false);
    const uint32_t detached = play(listed, 1, {1000, 0, 0});
    const uint32_t outside = play(unlisted, 1, {1000, 0, 0});
    // Places the first two voices while their actors are still straight ahead and the line is
    // clear; these are the values they must keep.
    update();
    // Comes before the third sound is played, or that voice would lose its actor as well.
    audio.stopActorSounds(listed);
    const uint32_t attached = play(listed, 3, {1000, 0, 0});
    world->block(true);
    setScriptValueAt(*listed, A::Location, Vector{0, 1000, 0});
    setScriptValueAt(*unlisted, A::Location, Vector{0, 1000, 0});
    update();
    const auto found = voices();
    ASSERT_EQ(found.size(), 3u);
    for (const VoiceSnapshot& v : found) {
        if (v.id == detached || v.id == outside) {
            // 16383 is the centre, for a sound straight ahead at (1000, 0, 0). Both actors have
            // moved to the side since, and the world is blocked, but neither change reaches a
            // voice without a listed actor.
            EXPECT_EQ(v.pan, 16383) << v.id;
            EXPECT_EQ(v.occlusion, 0.0f) << v.id;
        } else {
            EXPECT_EQ(v.id, attached);
            EXPECT_EQ(v.pan, 30718) << "it follows its actor to the right";
            // One blocked update has passed for this voice, hence a single step of 0.1.
            EXPECT_FLOAT_EQ(v.occlusion, 0.1f);
        }
    }
}

// The expected rates fit 1 − v/6500, with v the speed away from the listener, and a ceiling of 2.
// Approaching at 3250 gives 1.5, approaching at 20000 would give about 4.08 and is held at 2, and
// receding at 3250 gives 0.5. The plain voice of the same actor stays at 1.
TEST_F(AudioWorldUpdateTest, DopplerShiftsOnlyAmbientVoices) {
    UObject* a = ambient({1000, 0, 0});
    setScriptValueAt(*a, A::Velocity, Vector{-3250, 0, 0});
    const uint32_t plain = play(a, 1, {1000, 0, 0});
    update();
    for (const VoiceSnapshot& v : voices())
        EXPECT_DOUBLE_EQ(v.rate, v.id == plain ? 1.0 : 1.5) << v.id;
    setScriptValueAt(*a, A::Velocity, Vector{-20000, 0, 0});
    update();
    EXPECT_DOUBLE_EQ(voices(true).at(0).rate, 2.0);
    setScriptValueAt(*a, A::Velocity, Vector{3250, 0, 0});
    update();
    EXPECT_DOUBLE_EQ(voices(true).at(0).rate, 0.5);
}

TEST_F(AudioWorldUpdateTest, TheListenersZoneSetsTheReverb) {
    UObject* zone = test::makeScriptObject("Engine.ZoneInfo", "EchoZone");
    setScriptValueAt<uint32_t>(*zone, offsets::ZoneInfo::bReverbZone, 1);
    setScriptValueAt<uint8_t>(*zone, offsets::ZoneInfo::MasterGain, 255);
    UObject* player = actor("Engine.PlayerPawn", {0, 0, 0});
    setRegionAt(*player, A::Region, {zone, 3, 1});
    world->setPlayer(player);
    update();
    ReverbParams expected{.wet = 1.0f};
    // The zone's delays and gains are not set by the test, and the parameters hold 0.001 for them
    // rather than 0. The full MasterGain of 255 becomes a wet level of 1.
    expected.delay.fill(0.001f);
    expected.gain.fill(0.001f);
    EXPECT_EQ(audio.reverbParams(), expected);
    setScriptValueAt<uint32_t>(*zone, offsets::ZoneInfo::bReverbZone, 0);
    update();
    EXPECT_EQ(audio.reverbParams(), ReverbParams{});
}

TEST_F(AudioWorldUpdateTest, HearingFromThePlayersViewTarget) {
    UObject* player = actor("Engine.PlayerPawn", {5000, 0, 0});
    world->setPlayer(player);
    // 1000 units from the player, inside the radius of 1600, but about 5099 from the listener at
    // the origin. From the camera set below it is about 10050 away.
    ambient({5000, 1000, 0});
    update();
    EXPECT_EQ(voices(true).size(), 1u) << "measured from the player, not the listener";
    UObject* camera = actor("Engine.Actor", {-5000, 0, 0});
    setScriptValueAt<UObject*>(*player, offsets::PlayerPawn::ViewTarget, camera);
    update();
    EXPECT_TRUE(voices(true).empty()) << "measured from the view target";
}

TEST_F(AudioWorldUpdateTest, ThePlayersSongRequestIsTakenOnce) {
    UMusic music;
    test::ItModuleContents contents;
    contents.samples = {{.frames = std::vector<int16_t>(100, 1000)}};
    contents.patterns = {{.cells = {{.note = 60, .instrument = 1}}}, {}};
    // Section 1 starts at the second order, so the module needs two patterns for the status to
    // differ from a start at the beginning.
    contents.orders = {0, 1, 255};
    music.data = test::writeItModule(contents);
    UObject* player = actor("Engine.PlayerPawn", {});
    setScriptValueAt<UObject*>(*player, offsets::PlayerPawn::Song, &music);
    setScriptValueAt<uint8_t>(*player, offsets::PlayerPawn::SongSection, 1);
    setScriptValueAt<uint8_t>(*player, offsets::PlayerPawn::Transition, 1);
    world->setPlayer(player);
    update();
    EXPECT_EQ(scriptValueAt<uint8_t>(*player, offsets::PlayerPawn::Transition), 0);
    MusicStatus status = audio.musicStatus();
    EXPECT_EQ(status.music, &music);
    EXPECT_EQ(status.section, 1);
    EXPECT_EQ(status.order, 1);
    // Song still points at the music after this stop. Only Transition, now 0, keeps the next
    // update from starting it again.
    audio.playMusic(nullptr, 0, 0);
    update();
    EXPECT_EQ(audio.musicStatus().music, nullptr) << "no new request";
}

TEST_F(AudioWorldUpdateTest, SpeakingPawnsGetAPhonemeEveryTenthOfASecond) {
    UObject* pawn = actor("Engine.Pawn", {});
    setScriptValueAt<uint32_t>(*pawn, offsets::Pawn::bIsSpeaking, 1);
    USound silence, tone;
    setSound(silence, std::vector<int16_t>(44100, 0));
    std::vector<int16_t> samples(44100);
    // A 1000 Hz tone with a peak of 16000, well inside the 16-bit range.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(std::lround(16000 * std::cos(2 * std::numbers::pi * 1000 * double(i) / 44100)));
    setSound(tone, samples);
    play(pawn, 5, {}, &silence);
    // The updates end 0.05, 0.09 and 0.11 s after the sound was played. The first gives a phoneme
    // at once, the second is too early, and the third has passed 0.1 s. The string is cleared in
    // between so that an old "X" cannot pass for a new one.
    update(0.05f);
    EXPECT_EQ(stringAt(*pawn, offsets::Pawn::nextPhoneme), "X");
    stringAt(*pawn, offsets::Pawn::nextPhoneme).clear();
    update(0.04f);
    EXPECT_EQ(stringAt(*pawn, offsets::Pawn::nextPhoneme), "") << "not due before 0.1 s";
    update(0.02f);
    EXPECT_EQ(stringAt(*pawn, offsets::Pawn::nextPhoneme), "X");

    play(pawn, 5, {}, &tone);
    // The new sound on the same slot starts its own count: its first update gives a phoneme,
    // although only 0.05 s have passed since the last one.
    update(0.05f);
    EXPECT_EQ(stringAt(*pawn, offsets::Pawn::nextPhoneme), "A");
}

} // namespace
} // namespace hv::audio
