#pragma once

#include "core/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace hv {
class ULevel;
class UModel;
class UObject;
} // namespace hv

namespace hv::test {

struct Box3 {
    Vector lo;
    Vector hi;
};

// Levels of one room carved out of solid space, with lights and movers, for the light build's tests.
class LightBuildFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // The room [0, 480]³ carved out of solid space, `solids` added back in; the level's first actor is
    // its LevelInfo.
    ULevel* roomLevel(const std::vector<Box3>& solids = {});
    // A static point light of radius (radius + 1) × 25 at `location`, appended to the level's actors.
    UObject* addLight(ULevel* level, Vector location, uint8_t radius);
    // A mover whose brush is the box [0, size]³, appended to the level's actors; its keys all 0, base
    // position `base`, standing at `base`.
    UObject* addMover(ULevel* level, std::string_view name, float size, Vector base);

    // The segment [a, b] misses every box.
    static bool segmentClear(Vector a, Vector b, const std::vector<Box3>& boxes);

    // The index of the room's floor surface (z = 0, facing up).
    static int32_t floorSurface(const UModel& model);

    // Compares every bit of `light`'s bitmap on surface `surf` with a segment test from the light to each
    // sample against `occluders`, skipping samples within a unit of a shadow's, the room's or the light's
    // edge, and checks the padding bits. Returns the number of samples lit and shadowed.
    static std::pair<int, int> expectShadows(const UModel& model, int32_t surf, const UObject* light,
                                             const std::vector<Box3>& occluders);
};

} // namespace hv::test
