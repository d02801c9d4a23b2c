// The movement, collision and relation natives of actors, called on Walkers in the box room.
#include "ActorNativesWorld.h"

#include "core/UObject.h"
#include "package/resources/UMesh.h"
#include "support/ClassBuilder.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace hv {
namespace {

using namespace offsets::Actor;
using test::Bytecode;
using MovementNatives = test::ActorNativesWorld;

// Asks the collision hash itself instead of reading bCollideActors, so a test can tell a flag that
// was merely written from an actor that was really filed. The match is by pointer.
bool filed(World& world, UObject* actor) {
    const auto& found = world.collisionHash.boxQuery({0, 0, 0}, {1024, 512, 512});
    return std::find(found.begin(), found.end(), actor) != found.end();
}

// The actor outlives its world here. 283 needs only the actor's own fields and still returns 1;
// the moves 266 and 3969, and 279, return 0, and Location stays where it was.
TEST_F(MovementNatives, CollisionSizeIsWrittenWithoutAWorld) {
    UObject* a = walker({100, 100, 100});
    world.reset();
    EXPECT_EQ(callWord(a, 283, Bytecode().floatConst(30).floatConst(40).end()), 1u);
    EXPECT_EQ(get<float>(a, CollisionRadius), 30.0f);
    EXPECT_EQ(get<float>(a, CollisionHeight), 40.0f);
    EXPECT_EQ(callWord(a, 266, Bytecode().vectorConst(10, 0, 0).end()), 0u);
    EXPECT_EQ(callWord(a, 279, Bytecode().end()), 0u);
    // Set beforehand so that the clearing can be seen: 3969 fails without a world, yet the flag
    // must still drop to 0.
    set<uint32_t>(a, bJustTeleported, 1);
    EXPECT_EQ(callWord(a, 3969, Bytecode().vectorConst(10, 0, 0).end()), 0u);
    EXPECT_EQ(get<uint32_t>(a, bJustTeleported), 0u) << "cleared before the world is asked for";
    EXPECT_EQ(get<Vector>(a, Location).x, 100.0f);
}

TEST_F(MovementNatives, SetCollisionKeepsLeftOutFlagsAndFilesAgain) {
    UObject* a = walker({100, 100, 100}, 10, 10, {bBlockPlayers});
    // Writing the field does not file the actor. The ASSERT pins that starting state; without it
    // the later check for a filed actor would prove nothing.
    set<uint32_t>(a, bCollideActors, 1); // changed behind the hash's back
    ASSERT_FALSE(filed(*world, a));
    // With no arguments given no flag changes, but the actor is filed again by the value
    // bCollideActors has now, which repairs the mismatch made above.
    callWord(a, 262, Bytecode().end());
    EXPECT_TRUE(filed(*world, a));
    EXPECT_EQ(get<uint32_t>(a, bCollideActors), 1u);
    // The walker was made with bBlockPlayers only, so 0 here and 1 on the next line show that a
    // left-out argument means "as it was" and not false.
    EXPECT_EQ(get<uint32_t>(a, bBlockActors), 0u);
    EXPECT_EQ(get<uint32_t>(a, bBlockPlayers), 1u);
    // An explicit false turns collision off and takes the actor out of the hash. The skipped
    // second argument and the absent third leave the blocking flags alone.
    callWord(a, 262, Bytecode().boolConst(false).nothing().end());
    EXPECT_FALSE(filed(*world, a));
    EXPECT_EQ(get<uint32_t>(a, bBlockPlayers), 1u);
}

TEST_F(MovementNatives, MovesRunTheWorldsMove) {
    UObject* a = walker({100, 100, 100}, 10, 10, {bCollideWorld});
    set(a, Rotation, Rotator{0, 100, 0});
    // A move of no length counts as a success and not as a blocked move.
    EXPECT_EQ(callWord(a, 266, Bytecode().vectorConst(0, 0, 0).end()), 1u) << "a zero delta";
    EXPECT_EQ(callWord(a, 266, Bytecode().vectorConst(50, 0, 0).end()), 1u);
    EXPECT_NEAR(get<Vector>(a, Location).x, 150, 0.01f);
    // The yaw was set to 100 before the move so that a rotation reset to zero would show.
    EXPECT_EQ(get<Rotator>(a, Rotation).yaw, 100) << "266 keeps the rotation";
    // The rotation is replaced and not added to: from yaw 100 the result is 16384, not 16484.
    EXPECT_EQ(callWord(a, 299, Bytecode().rotatorConst(0, 16384, 0).end()), 1u);
    EXPECT_EQ(get<Rotator>(a, Rotation).yaw, 16384);
    // 267 takes a place where 266 takes a delta: from x = 150 the argument 300 ends at 300, not at
    // 450.
    EXPECT_EQ(callWord(a, 267, Bytecode().vectorConst(300, 200, 100).end()), 1u);
    EXPECT_EQ(get<Vector>(a, Location).x, 300.0f);
    // Set by hand, so the check below does not rest on what 267 leaves in the flag.
    set<uint32_t>(a, bJustTeleported, 1);
    // A delta again: 300 - 50 = 250. The flag is cleared on the successful path just as it was
    // without a world.
    EXPECT_EQ(callWord(a, 3969, Bytecode().vectorConst(-50, 0, 0).end()), 1u);
    EXPECT_EQ(get<uint32_t>(a, bJustTeleported), 0u);
    EXPECT_NEAR(get<Vector>(a, Location).x, 250, 0.01f);
}

TEST_F(MovementNatives, TimerOwnerBaseOverlapAndPlayer) {
    UObject* a = walker({100, 100, 100});
    UObject* b = walker({115, 100, 100});
    set(a, TimerCounter, 3.0f);
    // TimerCounter held 3 before the call, so the 0 below shows that setting a timer also restarts
    // its count.
    callWord(a, 280, Bytecode().floatConst(0.5f).boolConst(true).end());
    EXPECT_EQ(get<float>(a, TimerCounter), 0.0f);
    EXPECT_EQ(get<float>(a, TimerRate), 0.5f);
    EXPECT_EQ(get<uint32_t>(a, bTimerLoop), 1u);
    callWord(a, 272, Bytecode().objectConst(b).end());
    EXPECT_EQ(get<UObject*>(a, Owner), b);
    callWord(a, 298, Bytecode().objectConst(b).end());
    EXPECT_EQ(get<UObject*>(a, Base), b);
    // Taking a base has an effect on both actors: a points at b, and b counts one actor standing
    // on it.
    EXPECT_EQ(get<uint8_t>(b, StandingCount), 1);
    // b is 15 units from a along X and level with it, near enough to count as overlapping. None in
    // its place answers 0 instead of failing.
    EXPECT_EQ(callWord(a, 718, Bytecode().objectConst(b).end()), 1u);
    EXPECT_EQ(callWord(a, 718, Bytecode().none().end()), 0u);
    // Asked before any player is set, the native returns null; the same call gives b once the
    // world has a player.
    EXPECT_EQ(callObject(a, 720, Bytecode().end()), nullptr);
    world->setPlayer(b);
    EXPECT_EQ(callObject(a, 720, Bytecode().end()), b);
    callWord(a, 3970, Bytecode().byteConst(4).end());
    EXPECT_EQ(get<uint8_t>(a, Physics), 4);
}

TEST_F(MovementNatives, TimeSinceRenderedIsNeverNegative) {
    UObject* a = walker({100, 100, 100});
    world->timeSeconds = 5.0f;
    set(a, LastRenderTime, 2.0f);
    // callWord returns the raw result word, so the float has to be read from its bits; a plain
    // conversion would give a huge number. Here 5 - 2 = 3.
    EXPECT_EQ(std::bit_cast<float>(callWord(a, 723, Bytecode().end())), 3.0f);
    set(a, LastRenderTime, 7.0f);
    // A render time later than the clock would give 5 - 7 = -2, which is held at 0.
    EXPECT_EQ(std::bit_cast<float>(callWord(a, 723, Bytecode().end())), 0.0f);
    // The native is also called on an object whose class has no such field, and must answer 0
    // instead of reading past what the object has.
    UObject* plain = test::makeObject<UMesh>("Unrendered");
    EXPECT_EQ(std::bit_cast<float>(callWord(plain, 723, Bytecode().end())), 0.0f) << "no LastRenderTime";
}

TEST_F(MovementNatives, MeshTextureChoosesMultiSkinsSkinAndTheMeshsOwn) {
    UObject* a = walker({100, 100, 100});
    // A Walker serves as the skin because the test compares only the names of the objects
    // returned. The same object is used at the end as a Mesh of the wrong class.
    UObject* skin = walker({0, 0, 0});
    // Eight entries, so slots 0 to 7 have a MultiSkins entry of their own while slot 9 in the
    // cases below lies beyond them.
    UObject* multi[8] = {};
    for (int i = 0; i < 8; ++i)
        multi[i] = test::makeObject<UObject>("Multi" + std::to_string(i));
    std::vector<UObject*> meshTextures;
    for (int i = 0; i < 10; ++i)
        meshTextures.push_back(test::makeObject<UObject>("MeshTex" + std::to_string(i)));
    auto* mesh = test::makeObject<UMesh>("SkinMesh");
    set<UObject*>(a, Mesh, mesh);
    const auto skinOf = [&](int32_t slot) {
        const UObject* chosen = callObject(a, 1013, Bytecode().intConst(slot).end());
        return chosen != nullptr ? chosen->name.str() : std::string("None");
    };
    // n is how many textures the mesh is given; the two flags say whether MultiSkins and Skin are
    // filled.
    struct Case {
        int32_t slot;
        size_t n;
        bool multiSkins;
        bool hasSkin;
        const char* expected;
    };
    const std::string s = skin->name.str();
    // The rows fix the order of choice. A MultiSkins entry wins for slots 0 to 7. Otherwise slot 0
    // prefers Skin to the mesh's texture, while higher slots prefer the mesh's texture: slot 3
    // gives MeshTex3 with ten textures, but the skin with two. Slot -1 looks at Skin alone.
    const Case cases[] = {
        {-1, 10, true, true, ""},      {-1, 10, true, false, "None"},     {0, 10, true, true, "Multi0"},
        {0, 10, false, true, ""},      {0, 10, false, false, "MeshTex0"}, {0, 2, false, false, "MeshTex0"},
        {3, 10, true, true, "Multi3"}, {3, 10, false, true, "MeshTex3"},  {3, 2, false, true, ""},
        {3, 2, true, false, "Multi3"}, {9, 10, false, true, "MeshTex9"},  {9, 2, true, true, ""},
    };
    // Each round rewrites the texture list, all eight MultiSkins and Skin, so no case depends on
    // the one before it.
    for (const Case& c : cases) {
        mesh->textures.assign(meshTextures.begin(), meshTextures.begin() + static_cast<ptrdiff_t>(c.n));
        for (int i = 0; i < 8; ++i)
            set<UObject*>(a, MultiSkins + static_cast<uint64_t>(i) * sizeof(UObject*),
                          c.multiSkins ? multi[i] : nullptr);
        set<UObject*>(a, Skin, c.hasSkin ? skin : nullptr);
        // A row without a name expects the skin, whose name is known only once the Walker has been
        // made.
        const std::string expected = *c.expected != '\0' ? c.expected : s;
        EXPECT_EQ(skinOf(c.slot), expected)
            << "slot " << c.slot << " n " << c.n << " multi " << c.multiSkins << " skin " << c.hasSkin;
    }
    // Slot 0 of a mesh whose first texture is None gives None when nothing else is set.
    mesh->textures = {nullptr, meshTextures[1]};
    set<UObject*>(a, Skin, nullptr);
    // The last case left MultiSkins filled. Clearing the first entry is enough, as only slot 0 is
    // asked for next.
    set<UObject*>(a, MultiSkins, nullptr);
    EXPECT_EQ(skinOf(0), "None");
    // With a vertex mesh, slot -1 gave the skin whenever one was set. None here shows that the
    // mesh's class is checked before Skin is used.
    set<UObject*>(a, Mesh, skin);
    set<UObject*>(a, Skin, skin);
    EXPECT_EQ(skinOf(-1), "None") << "not a vertex mesh";
}

} // namespace
} // namespace hv
