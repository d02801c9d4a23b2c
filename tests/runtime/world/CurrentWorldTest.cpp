// The current-world pointer follows construction and destruction, and a world that is not current
// leaves it alone when destroyed (the path builder's temporary world).
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>

namespace hv {
namespace {

TEST(CurrentWorld, FollowsTheWorldsLife) {
    EXPECT_EQ(currentWorld, nullptr);
    {
        World game;
        EXPECT_EQ(currentWorld, &game);
        auto temporary = std::make_unique<World>();
        EXPECT_EQ(currentWorld, temporary.get());
        currentWorld = &game;
        temporary.reset();
        EXPECT_EQ(currentWorld, &game);
    }
    EXPECT_EQ(currentWorld, nullptr);
}

TEST(CurrentWorld, ChecksMissUntilCollisionExists) {
    World world;
    TraceHit hit;
    hit.time = 0.25f;
    hit.item = 7;
    const Vector end{1, 2, 3};
    EXPECT_FALSE(world.singleLineCheck(hit, Vector{}, end, Vector{}, nullptr, 1 | 2 | 4 | 16));
    EXPECT_EQ(hit.time, 1.0f);
    EXPECT_EQ(hit.item, -1);
    EXPECT_EQ(hit.location.x, 1.0f);
    EXPECT_EQ(hit.location.z, 3.0f);
    hit.time = 0.5f;
    EXPECT_FALSE(world.traceLevel(hit, Vector{}, end, Vector{}, 0));
    EXPECT_EQ(hit.time, 1.0f);
    EXPECT_EQ(hit.actor, nullptr);
}

} // namespace
} // namespace hv
