// The relation tests between two actors: blocking by class and flags, the chain of bases and the
// overlap of collision cylinders.
#include "EngineClassesScope.h"
#include "LevelFixture.h"

#include "vm/offsets/Offsets.h"
#include "world/World.h"
#include "world/actors/ActorRelationTests.h"

#include <optional>
#include <vector>

namespace hv {
namespace {

// Calls the relation tests directly on actors whose flags, Base links and cylinder sizes are
// written by hand, so no event or movement takes part. SetUp opens the scope of engine classes
// after the level fixture is ready, and the actors are then made by class name. Tables of cases
// pair two actors with the expected answer and print their description on a failure. The order of
// a pair matters, since some answers change when the two are swapped.
class ActorRelations : public test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        classes.emplace();
        world.levelInfo = levelInfo;
    }
    // Ends the scope before the members are destroyed. Left to the destructor, it would end after
    // world, which is declared later and so goes first.
    void TearDown() override { classes.reset(); }

    // Takes field offsets, not a bit mask, and writes 1 through each of them.
    UObject* actorWith(const char* className, std::vector<uint64_t> setFlags) {
        UObject* actor = addActor(className, {});
        for (const uint64_t offset : setFlags)
            set<uint32_t>(actor, offset, 1);
        return actor;
    }
    UObject* player(std::vector<uint64_t> setFlags) {
        UObject* pawn = actorWith("Engine.PlayerPawn", std::move(setFlags));
        // The builder serves as the Player value: what counts for these tests is that the field is
        // filled.
        set<UObject*>(pawn, offsets::PlayerPawn::Player, builder);
        return pawn;
    }

    std::optional<test::EngineClassesScope> classes;
    World world;
};

using namespace offsets::Actor;

// Either half alone is not enough: a PlayerPawn with an empty Player field gives null, and so does
// a plain Pawn. A null actor is allowed and gives null too.
TEST_F(ActorRelations, PlayerPawnWithPlayerNeedsBothTheClassAndAPlayer) {
    UObject* withPlayer = player({});
    UObject* withoutPlayer = actorWith("Engine.PlayerPawn", {});
    UObject* pawn = actorWith("Engine.Pawn", {});
    EXPECT_EQ(playerPawnWithPlayer(withPlayer), withPlayer);
    EXPECT_EQ(playerPawnWithPlayer(withoutPlayer), nullptr);
    EXPECT_EQ(playerPawnWithPlayer(pawn), nullptr);
    EXPECT_EQ(playerPawnWithPlayer(nullptr), nullptr);
}

// Against the level the source's bCollideWorld decides. Against a mover, a player needs its own
// bCollideWorld and the mover's bBlockPlayers, while others go by the mover's bBlockActors.
// Between other actors both sides must agree, and the flag read on each side depends on what the
// other one is.
TEST_F(ActorRelations, ActorsBlockByClassAndFlags) {
    UObject* walker = actorWith("Engine.Actor", {bCollideWorld});
    UObject* ghost = actorWith("Engine.Actor", {});
    UObject* hero = player({bCollideWorld});
    UObject* heroInWall = player({});
    UObject* npc = actorWith("Engine.PlayerPawn", {bCollideWorld}); // no Player: not a player
    UObject* doorForPlayers = actorWith("Engine.Mover", {bBlockPlayers});
    UObject* doorForOthers = actorWith("Engine.Mover", {bBlockActors});
    UObject* shot = actorWith("Engine.Projectile", {bCollideWorld, bBlockActors});
    // Against a pawn without a player a projectile needs bBlockActors, so this one lets the guard
    // through although the guard's own flag fits.
    UObject* softShot = actorWith("Engine.Projectile", {bCollideWorld, bBlockPlayers});
    // A pawn meets a projectile with bBlockPlayers, so the guard stops the shot and the pillar
    // below, with bBlockActors alone, does not.
    UObject* guard = actorWith("Engine.Pawn", {bBlockPlayers});
    UObject* pillar = actorWith("Engine.Pawn", {bBlockActors});
    UObject* crate = actorWith("Engine.Actor", {bBlockActors});
    UObject* barrel = actorWith("Engine.Actor", {bBlockActors});
    UObject* lamp = actorWith("Engine.Actor", {bBlockPlayers});

    struct Case {
        const char* what;
        UObject* source;
        UObject* other;
        bool blocks;
    };
    const Case cases[] = {
        {"the level blocks what collides with the world", walker, levelInfo, true},
        {"the level lets through what does not", ghost, levelInfo, false},
        {"a player meets a mover's bBlockPlayers", hero, doorForPlayers, true},
        {"a player passes a mover that blocks only actors", hero, doorForOthers, false},
        {"a player not colliding with the world passes any mover", heroInWall, doorForPlayers, false},
        {"a pawn without a player meets bBlockActors", npc, doorForPlayers, false},
        {"a pawn without a player is blocked by bBlockActors", npc, doorForOthers, true},
        {"a mover as source: the player's bCollideWorld and its bBlockPlayers", doorForPlayers, hero, true},
        {"a mover as source against a non-player", doorForPlayers, npc, false},
        {"against a mover a projectile is no player", shot, doorForOthers, true},
        {"against a mover a projectile ignores bBlockPlayers", shot, doorForPlayers, false},
        {"projectile and pawn: the pawn's bBlockPlayers, the shot's bBlockActors", shot, guard, true},
        {"the same pair the other way round", guard, shot, true},
        {"a pawn blocking only actors lets a projectile through", shot, pillar, false},
        {"a projectile blocking only players lets a pawn through", softShot, guard, false},
        {"two plain actors that both block actors", crate, barrel, true},
        {"two plain actors when one blocks only players", crate, lamp, false},
        {"the other way round", lamp, crate, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actorsBlock(c.source, c.other), c.blocks) << c.what;
}

TEST_F(ActorRelations, IsBasedOnFollowsAtMost63Links) {
    // chain[0] stands on chain[1], which stands on chain[2], and so on.
    std::vector<UObject*> chain;
    // 66 actors make 65 links, so chain[64] is not the end of the chain: the search for it fails
    // by the limit and not for want of a further base.
    for (int i = 0; i < 66; ++i)
        chain.push_back(addActor("Engine.Actor", {}));
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        set<UObject*>(chain[i], Base, chain[i + 1]);
    UObject* loner = addActor("Engine.Actor", {});

    // No link at all counts as based on: an actor is based on itself.
    EXPECT_TRUE(isBasedOn(chain[0], chain[0]));
    EXPECT_TRUE(isBasedOn(chain[0], chain[1]));
    EXPECT_TRUE(isBasedOn(chain[0], chain[63]));
    EXPECT_FALSE(isBasedOn(chain[0], chain[64]));
    // The same target is found from one actor further up, 63 links away. The limit is on the
    // distance walked, not on the place in the chain.
    EXPECT_TRUE(isBasedOn(chain[1], chain[64]));
    EXPECT_FALSE(isBasedOn(chain[0], nullptr));
    // The loner's Base is null, but reaching the end of a chain is not a match for null.
    EXPECT_FALSE(isBasedOn(loner, nullptr));
    EXPECT_FALSE(isBasedOn(nullptr, nullptr));
    EXPECT_FALSE(isBasedOn(nullptr, chain[0]));
    EXPECT_FALSE(isBasedOn(chain[0], loner));

    // A cycle of two never reaches a third actor, and ends.
    UObject* a = addActor("Engine.Actor", {});
    UObject* b = addActor("Engine.Actor", {});
    set<UObject*>(a, Base, b);
    set<UObject*>(b, Base, a);
    EXPECT_FALSE(isBasedOn(a, loner));
    EXPECT_TRUE(isBasedOn(a, b));
}

// The distance across must be less than the sum of the radii, and the distance in height less than
// the sum of the heights, which count from the centre. At (30, 40) the distance is 50 = 20 + 30,
// so there is no overlap; at (30, 39.9) it is about 49.92 and there is. Stacked, 70 = 40 + 30 only
// touches, and 69.5 overlaps.
TEST_F(ActorRelations, OverlapIsStrictOnBothTests) {
    auto cylinder = [&](const char* className, Vector at, float radius, float height) {
        UObject* actor = addActor(className, at);
        set<float>(actor, CollisionRadius, radius);
        set<float>(actor, CollisionHeight, height);
        return actor;
    };
    UObject* a = cylinder("Engine.Actor", {0, 0, 0}, 20, 40);
    struct Case {
        const char* what;
        UObject* b;
        bool overlaps;
    };
    const Case cases[] = {
        {"side by side, touching", cylinder("Engine.Actor", {30, 40, 0}, 30, 40), false},
        {"side by side, overlapping", cylinder("Engine.Actor", {30, 39.9f, 0}, 30, 40), true},
        {"stacked, touching", cylinder("Engine.Actor", {0, 0, 70}, 20, 30), false},
        {"stacked, overlapping", cylinder("Engine.Actor", {0, 0, 69.5f}, 20, 30), true},
        {"a brush never overlaps", cylinder("Engine.Brush", {0, 0, 0}, 20, 40), false},
        {"a mover never overlaps", cylinder("Engine.Mover", {0, 0, 0}, 20, 40), false},
        {"the LevelInfo never overlaps", levelInfo, false},
    };
    // A large cylinder, so that the false expected for the LevelInfo comes from what it is and not
    // from its size. The table holds pointers, so setting this after it still counts.
    set<float>(levelInfo, CollisionRadius, 100);
    set<float>(levelInfo, CollisionHeight, 100);
    for (const Case& c : cases)
        EXPECT_EQ(actorsOverlap(a, c.b), c.overlaps) << c.what;
    // Index 4 is the brush's row; a row added above it would change which actor is tested here.
    EXPECT_FALSE(actorsOverlap(cases[4].b, a)) << "a brush as the first actor";
    // The LevelInfo is turned down only as the second actor, so this test is not symmetric for it.
    EXPECT_TRUE(actorsOverlap(levelInfo, a)) << "the LevelInfo as the first actor is an actor like others";
}

} // namespace
} // namespace hv
