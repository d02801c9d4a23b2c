// The game host's calls as far as the world has them: the world it makes is current until it goes, the
// hand-over lands in the world, the input hook is the host's, and the travel request is read back.
#include "EngineClassesScope.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/ResourceFactories.h"
#include "support/ScriptClasses.h"
#include "support/TestGameHost.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace hv {
namespace {

TEST(GameHost, TheHostsWorldIsCurrentAndCarriesWhatTheHostGives) {
    // Declared outside the block because the hook captures it by reference and it is read after
    // the host is gone.
    std::vector<UObject*> inputs;
    {
        test::TestGameHost host;
        World& world = host.world();
        EXPECT_EQ(currentWorld, &world);
        EXPECT_FALSE(world.inputHook);

        TravelActorRecord player;
        player.isPlayer = true;
        player.id = 7;
        std::vector<TravelActorRecord> carried;
        carried.push_back(std::move(player));
        host.handOver({{"Health", "40"}}, std::move(carried));
        EXPECT_TRUE(world.hasTravelInfo);
        EXPECT_EQ(world.travelInfo, (std::vector<std::pair<std::string, std::string>>{{"Health", "40"}}));
        ASSERT_EQ(world.travelActors.size(), 1u);
        EXPECT_EQ(world.travelActors[0].id, 7u);

        host.installInputHook([&](UObject* pawn, float) { inputs.push_back(pawn); });
        ASSERT_TRUE(world.inputHook);
        // Called directly on the world, with no tick. The null pawn is still pushed, which makes
        // the one entry counted at the end.
        world.inputHook(nullptr, -1.0f);

        // Before any travel is asked for, the type reads -1 and nothing is pending.
        EXPECT_EQ(host.travelRequest().type, -1);
        EXPECT_FALSE(host.travelRequest().pending);
        world.travelURL = "Harbour?Difficulty=2";
        world.travelType = 1;
        world.travelPending = true;
        world.travelItems = true;
        const test::TestGameHost::TravelRequest request = host.travelRequest();
        EXPECT_EQ(request.url, "Harbour?Difficulty=2");
        EXPECT_EQ(request.type, 1);
        EXPECT_TRUE(request.pending);
        EXPECT_TRUE(request.items);
    }
    // Still one entry: destroying the host does not run the hook again.
    EXPECT_EQ(inputs.size(), 1u);
    EXPECT_EQ(currentWorld, nullptr);
}

TEST(GameHost, EachHostFrameTicksTheWorldWithTheHostsInputHookAroundThePlayer) {
    registerEngineResources();
    test::buildScriptClasses({"Engine"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);
    // Declared before the host, so it is destroyed after it and the class cache stays filled for
    // the host's whole life.
    test::EngineClassesScope classes;
    test::TestGameHost host;
    World& world = host.world();
    world.levelInfo = test::makeScriptObject("Engine.LevelInfo", "HostLevelInfo");
    UObject* pawn = test::makeScriptObject("Engine.PlayerPawn", "HostPlayer");
    setScriptValueAt<UObject*>(*pawn, offsets::PlayerPawn::Player,
                               test::makeScriptObject("Engine.Player", "HostViewport"));
    // The null slot at index 1 lies below firstTickedIndex, so ticking starts at index 2, the
    // pawn.
    world.actors = {world.levelInfo, nullptr, pawn};
    world.firstTickedIndex = 2;
    std::vector<std::pair<UObject*, float>> hooked;
    host.installInputHook([&](UObject* p, float delta) { hooked.emplace_back(p, delta); });

    host.tick(0.004f);
    EXPECT_TRUE(hooked.empty()) << "a 4 ms frame is pooled";
    host.tick(0.004f);
    // The two frames of 0.004 are pooled into one tick of 0.008. The hook runs twice in that tick,
    // first with the tick's time and then with -1. Doubling a float is exact, so the times can be
    // compared for equality.
    EXPECT_EQ(hooked, (std::vector<std::pair<UObject*, float>>{{pawn, 0.008f}, {pawn, -1.0f}}));
    EXPECT_EQ(world.timeSeconds, 0.008f);
    // The parity has flipped once from 0, which fits a single tick for the two frames.
    EXPECT_EQ(world.tickParity, 1);
}

} // namespace
} // namespace hv
