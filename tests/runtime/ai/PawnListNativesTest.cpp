// The pawn list's natives, the sight tests, the aim pickers and the hearing of sounds, called as script
// code calls them: parameters from code, out floats through the caller's variables.
#include "runtime/world/SpawnWorld.h"

#include "ai/ClientHearSound.h"
#include "ai/PawnList.h"
#include "ai/PawnListNatives.h"
#include "audio/AudioSystem.h"
#include "core/Frame.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/Linker.h"
#include "package/PackageRegistry.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/USound.h"
#include "runtime/package/PackageFixture.h"
#include "support/PackageBytes.h"
#include "runtime/audio/WaveBytes.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "vm/VmGlobals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets;
using test::Bytecode;

// Calls the pawn natives the way bytecode would: a test assembles the parameter bytes, they become
// the code of the shared Scratch function, and the native steps a frame over them. Results come
// back in the return value and, for the aim pickers, in two float variables of the calling pawn.
// The pawn list starts at levelInfo and runs through the pawns' nextPawn fields; tests fill it
// with 529 or write the links by hand. Picks with 531 also need a game, which withGame supplies.
class PawnListNatives : public test::SpawnWorld {
protected:
    void SetUp() override {
        SpawnWorld::SetUp();
        registerPawnListNatives();
        engineClasses().viewport = test::scriptClass("Engine.Player");
        world->level = nullptr; // open space: every line is clear
        // The out floats of 531 and 534 need real variables to write to, so the class carries two.
        // Scratch is built without code; callFunction puts the bytes of the current call there.
        test::ClassBuilder builder("ListPawn", test::scriptClass("Engine.PlayerPawn"), test::package("Test"));
        builder.floatProperty("BestAim").floatProperty("BestDist");
        builder.function("Scratch").build();
        pawnClass = builder.build();
        bestAim = pawnClass->findProperty(Name("BestAim"));
        bestDist = pawnClass->findProperty(Name("BestDist"));
    }

    // A listed-to-be pawn at `at`: a player (its sight draws nothing), fully visible, a target of aims.
    UObject* pawnAt(Vector at) {
        // Sets up fields only. A test that needs the pawn in the list pushes it with 529 or links
        // it itself.
        UObject* pawn = spawn(pawnClass, at);
        set<uint32_t>(pawn, Actor::bIsPawn, 1);
        set<uint32_t>(pawn, Pawn::bIsPlayer, 1);
        set<uint8_t>(pawn, Pawn::Visibility, 128);
        set<int32_t>(pawn, Pawn::Health, 100);
        set<uint32_t>(pawn, Actor::bProjTarget, 1);
        return pawn;
    }

    // Looks the native up by number, so registerPawnListNatives must have run. A native known by
    // name goes straight to callFunction.
    uint64_t call(UObject* self, int32_t number, const Bytecode& parameters) {
        return callFunction(self, vmGlobals().natives[number], parameters);
    }
    uint64_t callFunction(UObject* self, NativeFunction native, const Bytecode& parameters) {
        UFunction* scratch = pawnClass->findFunction(Name("Scratch"));
        // The frame points into this buffer, so the bytes go in before the code pointer is taken.
        // The next call overwrites them.
        scratch->code = parameters.bytes();
        Frame frame;
        frame.object = self;
        frame.node = scratch;
        frame.code = scratch->code.data();
        // Zeroed over all eight bytes: a native that writes nothing reads as 0, and a narrower
        // result leaves the upper bytes 0.
        uint64_t result = 0;
        native(self, frame, &result);
        // A native that reads too few parameters, or stops before the end token, leaves the frame
        // short of its end and fails here.
        EXPECT_EQ(frame.peekToken(), -1) << "parameters left";
        return result;
    }
    // 531 or 534 from `self` at its location along +x, the best aim and distance in its variables.
    UObject* pick(int32_t number, UObject* self, float aim, float distance = 0.0f) {
        // Both floats are input as well as output. The aim is the value a candidate has to beat,
        // and a failed pick must leave the two as they were seeded here.
        set<float>(self, static_cast<uint64_t>(bestAim->offset), aim);
        set<float>(self, static_cast<uint64_t>(bestDist->offset), distance);
        // The start of the aim is the pawn's own location, passed as the last vector; the
        // direction +x goes before it.
        const Vector at = get<Vector>(self, Actor::Location);
        const uint64_t found = call(self, number,
                                    Bytecode()
                                        .instance(bestAim)
                                        .instance(bestDist)
                                        .vectorConst(1, 0, 0)
                                        .vectorConst(at.x, at.y, at.z)
                                        .end());
        return reinterpret_cast<UObject*>(found);
    }
    float aimOf(UObject* self) { return get<float>(self, static_cast<uint64_t>(bestAim->offset)); }
    float distanceOf(UObject* self) { return get<float>(self, static_cast<uint64_t>(bestDist->offset)); }

    // Gathers the pawns in walk order from the list's head, so comparing with an expected vector
    // checks order as well as membership.
    std::vector<UObject*> listed() {
        std::vector<UObject*> out;
        forEachListedPawn(*levelInfo, [&](UObject& q) { out.push_back(&q); });
        return out;
    }
    // Puts a fresh game object into levelInfo on each call, so a test can switch between team and
    // non-team play midway.
    void withGame(bool teamGame) {
        UObject* game = test::makeScriptObject("Engine.GameInfo", "Game");
        set<uint32_t>(game, GameInfo::bTeamGame, teamGame ? 1 : 0);
        set<UObject*>(levelInfo, LevelInfo::Game, game);
    }

    UClass* pawnClass = nullptr;
    // The properties are kept for their offsets, through which pick seeds the variables and aimOf
    // and distanceOf read them.
    UProperty* bestAim = nullptr;
    UProperty* bestDist = nullptr;
};

// Covers pushing twice and unlinking from outside the list, from its middle and from its head.
TEST_F(PawnListNatives, PushAndUnlinkKeepTheListFinite) {
    UObject* a = pawnAt({0, 0, 0});
    UObject* b = pawnAt({0, 0, 0});
    UObject* c = pawnAt({0, 0, 0});
    // A push goes to the head, so pushing a, b, c reads back as c, b, a.
    for (UObject* p : {a, b, c})
        call(p, 529, Bytecode().end());
    EXPECT_EQ(listed(), (std::vector<UObject*>{c, b, a}));
    // Pushing b again at the head would point it at c while c still points at b, and the walk
    // would circle between the two.
    call(b, 529, Bytecode().end());
    EXPECT_EQ(listed(), (std::vector<UObject*>{c, b, a})) << "a listed pawn stays where it is";
    EXPECT_EQ(get<UObject*>(b, Pawn::nextPawn), a);

    UObject* stranger = pawnAt({0, 0, 0});
    // The stranger points into the list but nothing in the list points at it. Unlinking it must
    // not take a, its next pawn, along or move the head.
    set<UObject*>(stranger, Pawn::nextPawn, a);
    call(stranger, 530, Bytecode().end());
    EXPECT_EQ(listed(), (std::vector<UObject*>{c, b, a})) << "530 of an unlisted pawn";
    // b sits in the middle: c has to be joined to a.
    call(b, 530, Bytecode().end());
    EXPECT_EQ(listed(), (std::vector<UObject*>{c, a}));
    // c is the head, so this time the link to change is PawnList in levelInfo, not a pawn's
    // nextPawn.
    call(c, 530, Bytecode().end());
    EXPECT_EQ(listed(), (std::vector<UObject*>{a}));
    EXPECT_EQ(get<UObject*>(levelInfo, LevelInfo::PawnList), a);
}

// Sets 533, which minds the view direction, against 514, which finds the same actor behind the
// viewer.
TEST_F(PawnListNatives, SightModeLooksAheadAndLineOfSightTakesADistanceOverride) {
    UObject* viewer = pawnAt({0, 0, 0});
    set<float>(viewer, Pawn::SightRadius, 3000.0f);
    UObject* behind = spawn(test::scriptClass("Engine.Actor"), {-500, 0, 0});
    // 4500 lies beyond the 4000 limit of 514, so the answer for this actor depends on the optional
    // parameter alone.
    UObject* far = spawn(test::scriptClass("Engine.Actor"), {4500, 0, 0});
    const auto object = [](UObject* o) { return Bytecode().objectConst(o); };
    EXPECT_EQ(call(viewer, 533, Bytecode().append(object(behind)).end()), 0u) << "behind the view";
    EXPECT_EQ(call(viewer, 514, Bytecode().append(object(behind)).end()), 1u) << "in line of sight";
    EXPECT_EQ(call(viewer, 514, Bytecode().append(object(far)).end()), 0u) << "past 4000";
    // The optional parameter comes in three forms: left out, skipped with a nothing token, and
    // given as true. The first two must give the same answer.
    EXPECT_EQ(call(viewer, 514, Bytecode().append(object(far)).nothing().end()), 0u) << "skipped: false";
    EXPECT_EQ(call(viewer, 514, Bytecode().append(object(far)).boolConst(true).end()), 1u) << "override";
}

// An aim is the cosine between the given direction and the direction to the candidate: 1 is
// straight ahead, 0 is square to the side.
TEST_F(PawnListNatives, PawnTargetsAreTheBestAimInRangeAndSightFromTheCallersStart) {
    UObject* shooter = pawnAt({0, 0, 0});
    // Straight ahead with an aim of 1, this pawn would win every pick if its distance of 2000 were
    // in range.
    UObject* edge = pawnAt({2000, 0, 0});
    UObject* wide = pawnAt({600, 800, 0}); // aim 0.6 at 1000
    for (UObject* p : {shooter, edge, wide})
        call(p, 529, Bytecode().end());
    // The list is filled and the seed of -1 is easy to beat, so the missing game alone explains
    // the empty result.
    EXPECT_EQ(pick(531, shooter, -1.0f), nullptr) << "no game, no target";
    EXPECT_EQ(aimOf(shooter), -1.0f);

    withGame(false);
    EXPECT_EQ(pick(531, shooter, -1.0f), wide) << "2000 away is out of range";
    // The offset (600, 800) has length 1000, and 600 / 1000 = 0.6.
    EXPECT_FLOAT_EQ(aimOf(shooter), 0.6f);
    EXPECT_FLOAT_EQ(distanceOf(shooter), 1000.0f);

    UObject* ahead = pawnAt({1600, 1200, 0}); // aim 0.8 at 2000 - out of range
    // Same direction as the pawn before it, 800 / 1000 = 0.8, but at half the distance and so
    // within range.
    UObject* close = pawnAt({800, 600, 0});   // aim 0.8 at 1000
    for (UObject* p : {ahead, close})
        call(p, 529, Bytecode().end());
    // No candidate in range gets above 0.8, so nothing is returned and both variables keep their
    // seeds.
    EXPECT_EQ(pick(531, shooter, 0.9f, 55.0f), nullptr) << "the caller's 0.9 beats 0.8";
    EXPECT_EQ(aimOf(shooter), 0.9f);
    EXPECT_EQ(distanceOf(shooter), 55.0f);
    // With the seed back at 0 both 0.6 and 0.8 qualify, and the higher aim wins.
    EXPECT_EQ(pick(531, shooter, 0.0f), close);
    EXPECT_FLOAT_EQ(aimOf(shooter), 0.8f);

    // From here one condition at a time is spoiled on the best candidate, so the pick falls back
    // to the pawn with aim 0.6.
    set<int32_t>(close, Pawn::Health, 0);
    EXPECT_EQ(pick(531, shooter, 0.0f), wide) << "dead";
    // Health goes above 0 again before the flag is cleared, so that only the flag can rule the
    // pawn out.
    set<int32_t>(close, Pawn::Health, 1);
    set<uint32_t>(close, Actor::bProjTarget, 0);
    EXPECT_EQ(pick(531, shooter, 0.0f), wide) << "no projectile target";
    set<uint32_t>(close, Actor::bProjTarget, 1);
    set(close, Actor::Location, Vector{0, 0, 0});
    // A pawn at the start has distance 0 and so no direction to measure an aim along; it must not
    // upset the pick of the other one.
    EXPECT_EQ(pick(531, shooter, -1.0f), wide) << "at the start itself";
}

// The steps change the mate's replication info, then its team, then the kind of game, with the
// shooter's own info set throughout.
TEST_F(PawnListNatives, ATeamGameSparesTeamMatesOnlyWhenBothHaveReplicationInfo) {
    UObject* shooter = pawnAt({0, 0, 0});
    UObject* mate = pawnAt({1000, 0, 0});
    // Only the mate is listed, so each pick gives either the mate or nothing.
    call(mate, 529, Bytecode().end());
    UObject* mine = test::makeScriptObject("Engine.PlayerReplicationInfo", "Mine");
    UObject* theirs = test::makeScriptObject("Engine.PlayerReplicationInfo", "Theirs");
    set<uint8_t>(mine, PlayerReplicationInfo::Team, 1);
    set<uint8_t>(theirs, PlayerReplicationInfo::Team, 1);
    // The shooter has its info from the start; the first pick in the team game therefore lacks
    // just the mate's.
    set<UObject*>(shooter, Pawn::PlayerReplicationInfo, mine);

    withGame(true);
    EXPECT_EQ(pick(531, shooter, 0.0f), mate) << "the mate has no replication info";
    set<UObject*>(mate, Pawn::PlayerReplicationInfo, theirs);
    EXPECT_EQ(pick(531, shooter, 0.0f), nullptr) << "same team";
    set<uint8_t>(theirs, PlayerReplicationInfo::Team, 2);
    EXPECT_EQ(pick(531, shooter, 0.0f), mate) << "other team";
    // Back on the same team, so the last pick differs from the refused one only in the game's
    // bTeamGame.
    set<uint8_t>(theirs, PlayerReplicationInfo::Team, 1);
    withGame(false);
    EXPECT_EQ(pick(531, shooter, 0.0f), mate) << "not a team game";
}

// The links are written by hand because 529 leaves a listed pawn alone and would not build a ring.
TEST_F(PawnListNatives, ALoopedPawnListEndsThePick) {
    UObject* shooter = pawnAt({0, 0, 0});
    UObject* a = pawnAt({500, 0, 0});
    UObject* b = pawnAt({500, 100, 0});
    set<UObject*>(levelInfo, LevelInfo::PawnList, a);
    set<UObject*>(a, Pawn::nextPawn, b);
    set<UObject*>(b, Pawn::nextPawn, a);
    withGame(false);
    // a is straight ahead with aim 1, while b at (500, 100) has about 0.98. Besides the right
    // answer, the test needs the call to return at all.
    EXPECT_EQ(pick(531, shooter, 0.0f), a);
}

// 534 is called without a game here, and its candidates are plain actors instead of listed pawns.
TEST_F(PawnListNatives, OtherTargetsAreTheLastPassingNonPawnTarget) {
    UObject* shooter = pawnAt({0, 0, 0});
    // Straight ahead and nearer than the pick, but skipped: a pawn, no projectile target, destroyed, and
    // out of range.
    pawnAt({300, 0, 0});
    // Nearer than the expected pick and dead ahead, but its bProjTarget is not set.
    spawn(test::scriptClass("Engine.Actor"), {500, 0, 0});
    const auto target = [&](Vector at) {
        UObject* thing = spawn(test::scriptClass("Engine.Actor"), at);
        set<uint32_t>(thing, Actor::bProjTarget, 1);
        return thing;
    };
    // Has the flag and a perfect aim, so its destruction is the one thing that keeps it out.
    world->destroyActor(target({600, 0, 0}));
    target({2000, 0, 0});
    // Aim 500 / 509.9, about 0.98. The next target, at (500, 400), has about 0.78 and does not
    // replace it.
    UObject* first = target({500, 100, 0});
    target({500, 400, 0});
    UObject* straight = target({900, 0, 0});
    EXPECT_EQ(pick(534, shooter, 0.0f), straight);
    EXPECT_EQ(aimOf(shooter), 1.0f);
    EXPECT_EQ(distanceOf(shooter), 900.0f);
    // The straight target's aim equals the seed of 1, and equal is not enough: a candidate must
    // exceed it.
    EXPECT_EQ(pick(534, shooter, 1.0f), nullptr) << "nothing beats a straight aim";
    set<uint32_t>(straight, Actor::bProjTarget, 0);
    // Without the straight target the answer is the one with aim 0.98, though a target with a
    // lower aim was spawned after it.
    EXPECT_EQ(pick(534, shooter, 0.0f), first);
}

TEST_F(PawnListNatives, HeardSoundsUnpackSlotOverrideVolumeRadiusAndPitch) {
    // The low bit of the number is the no-override flag and the rest is the slot: 13 = 2 * 6 + 1.
    // Volume and pitch come as percentages, so 100 gives 1.0 and 50 gives 0.5.
    const HeardSound heard = unpackHeardSound(13, {100, 0, 50});
    EXPECT_EQ(heard.slot, 6);
    EXPECT_TRUE(heard.noOverride);
    EXPECT_EQ(heard.volume, 1.0f);
    // A radius of 0 in the parameters becomes 1600; the second case shows that 800 is kept as it
    // is.
    EXPECT_EQ(heard.radius, 1600.0f);
    EXPECT_EQ(heard.pitch, 0.5f);
    // 4 = 2 * 2 + 0: slot 2 with the flag clear.
    const HeardSound plain = unpackHeardSound(4, {25, 800, 100});
    EXPECT_EQ(plain.slot, 2);
    EXPECT_FALSE(plain.noOverride);
    EXPECT_EQ(plain.volume, 0.25f);
    EXPECT_EQ(plain.radius, 800.0f);
    EXPECT_EQ(plain.pitch, 1.0f);
}

// First come calls that each break one requirement, then a good one, then one whose source has
// been destroyed.
TEST_F(PawnListNatives, OnlyAControlledPlayerHearsAndADeletedSourceSoundsAsNone) {
    audio::AudioSystem& audio = audio::AudioSystem::instance();
    ASSERT_TRUE(audio.reset(44100));
    auto* sound = test::makeObject<USound>("Ping");
    // The bytes are put in directly, so nothing has to be loaded for this sound; the next test
    // covers loading.
    sound->data = audio::wave(1, 1, 44100, audio::pcm(std::vector<int16_t>(4410, 8000)), {});
    ++sound->dataGeneration;
    UObject* listener = pawnAt({0, 0, 0});
    UObject* source = spawn(test::scriptClass("Engine.Actor"), {100, 0, 0});
    UObject* plainPawn = spawn(test::scriptClass("Engine.Pawn"), {0, 0, 0});

    EXPECT_FALSE(clientHearSound(listener, source, 13, sound, {}, {100, 0, 100})) << "no viewport";
    // The player reference is set but is not of the viewport class, which SetUp made
    // Engine.Player.
    set<UObject*>(listener, PlayerPawn::Player, test::makeScriptObject("Engine.Actor", "NotAViewport"));
    EXPECT_FALSE(clientHearSound(listener, source, 13, sound, {}, {100, 0, 100})) << "not a viewport";
    set<UObject*>(listener, PlayerPawn::Player, test::makeScriptObject("Engine.Player", "Viewport"));
    EXPECT_FALSE(clientHearSound(plainPawn, source, 13, sound, {}, {100, 0, 100})) << "no player pawn";
    // The source actor is passed where the sound belongs, so the object is there but has the wrong
    // class.
    EXPECT_FALSE(clientHearSound(listener, source, 13, source, {}, {100, 0, 100})) << "no sound";
    // Returning false is not enough: none of the refused calls may have started a voice.
    EXPECT_TRUE(audio.activeVoices().empty());

    EXPECT_TRUE(clientHearSound(listener, source, 13, sound, {}, {100, 0, 100}));
    const auto first = audio.activeVoices();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].slot, 6);
    EXPECT_EQ(first[0].actor, source);
    EXPECT_EQ(first[0].source, sound);
    // The bytecode below still names this actor after its destruction, and the sound must play
    // without it.
    world->destroyActor(source);
    // This native is looked up by its lower-case name in the name records instead of by number.
    const auto native = vmNameRecords().nativesByName.at("pawn.clienthearsound");
    EXPECT_EQ(callFunction(listener, native,
                           Bytecode()
                               .objectConst(source)
                               .intConst(4)
                               .objectConst(sound)
                               .vectorConst(0, 0, 0)
                               .vectorConst(100, 0, 100)
                               .end()),
              0u)
        << "the native gives nothing back";
    // Voices are copied and audio shut down before the assertion, because a failed ASSERT leaves
    // the test at once and would skip the shutdown.
    const auto voices = audio.activeVoices();
    audio.shutdown();
    // The first voice is in slot 6 and the new one in slot 2, so both are still playing.
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[1].slot, 2);
    EXPECT_EQ(voices[1].actor, nullptr) << "the source was destroyed";
}

// Builds a package in memory with one sound export and checks that hearing the sound brings in its
// data.
TEST_F(PawnListNatives, ASoundNotYetLoadedIsLoadedAndPlayed) {
    registerEngineResources();
    // Spawning loads what is queued, so the listener comes first.
    UObject* listener = pawnAt({0, 0, 0});
    set<UObject*>(listener, PlayerPawn::Player, test::makeScriptObject("Engine.Player", "Viewport"));
    test::PackageFixture packages;
    packages.add("Core", test::coreLayout());
    test::PackageLayout layout;
    layout.name("None");
    // The name's index is kept because the export data refers to the format by it.
    const int32_t wav = layout.name("wav");
    // Sound is an intrinsic class: the import finds it whatever package it names.
    const int32_t core = layout.addImport("Core", "Package", 0, "Core");
    const int32_t soundClass = layout.addImport("Core", "Class", core, "Sound");
    const std::vector<uint8_t> wave = audio::wave(1, 1, 44100, audio::pcm(std::vector<int16_t>(4410, 8000)), {});
    // No tagged properties (None), then the format, the end position, the byte count and the bytes.
    test::PackageBytes data;
    data.compact(0).compact(wav).u32(0).compact(static_cast<int32_t>(wave.size())).raw(wave);
    const int32_t ping = layout.addExport(soundClass, "Ping", 0, data.bytes());
    packages.add("Pings", layout);
    Linker* linker = loadPackage(Name("Pings"));
    ASSERT_NE(linker, nullptr);
    // The cast gives null if the class import did not resolve to the sound class, which the next
    // check catches.
    auto* sound = dynamic_cast<USound*>(linker->objectAt(ping));
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->data.empty()) << "not loaded yet";

    audio::AudioSystem& audio = audio::AudioSystem::instance();
    ASSERT_TRUE(audio.reset(44100));
    // Checked again after the audio reset, so the data found later can only have come in with the
    // call that follows.
    ASSERT_TRUE(sound->data.empty());
    // No source actor and number 0, which unpacks to slot 0 with the flag clear, are accepted.
    const bool played = clientHearSound(listener, nullptr, 0, sound, {}, {100, 0, 100});
    const size_t voices = audio.activeVoices().size();
    audio.shutdown();
    // The loaded data is the bare wave, without the name, end position and byte count stored
    // before it.
    EXPECT_EQ(sound->data, wave);
    EXPECT_TRUE(played);
    EXPECT_EQ(voices, 1u);
}

} // namespace
} // namespace hv
