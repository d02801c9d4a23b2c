// The game host's calls as far as the world has them: the world it makes is current until it goes, the
// hand-over lands in the world, the input hook is the host's, and the travel request is read back.
#include "support/TestGameHost.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(GameHost, TheHostsWorldIsCurrentAndCarriesWhatTheHostGives) {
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
        world.inputHook(nullptr, -1.0f);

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
    EXPECT_EQ(inputs.size(), 1u);
    EXPECT_EQ(currentWorld, nullptr);
}

} // namespace
} // namespace hv
