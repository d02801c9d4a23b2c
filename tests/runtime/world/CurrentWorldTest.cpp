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

} // namespace
} // namespace hv
