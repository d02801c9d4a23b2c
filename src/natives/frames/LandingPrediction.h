#pragma once

#include "core/Vector.h"
#include "world/World.h"

#include <cstdint>

// Where a thrown or falling box comes to rest: stepped through the level under its zone's gravity and
// current, bounced off walls and floors and slid along creases, moving only local copies.
namespace hv {

// The zone of a probed point, as World::pointZone gives it.
struct ProbeZone {
    UObject* actor = nullptr;
    int32_t leaf = -1;
    uint8_t number = 0;
};

// Sweeps the box at `position` by `d`, stopping 2 units short of the first blocking hit: the level, or an
// actor with bBlockActors (with `collide`) other than `source` and its owners. `position`, `zone` and
// `hit` change only when some component of `d` reaches 0.0001; `hit` keeps the blocking hit's time
// measured along `d`.
void sweepProbe(World& world, const UObject* source, Vector& position, const Vector& extent, bool collide,
                ProbeZone& zone, TraceHit& hit, const Vector& d);

struct LandingQuery {
    Vector velocity;
    Vector start;
    bool collide = false;
    Vector extent;
    float maxTime = 5.0f;
    float elasticity = 0.9f;
    bool bounce = false;
    float stopSpeed = 60.0f;
    float step = 0.05f; // seconds a step, within 0.005 .. 1
};

// Past this many steps the prediction fails as if the time ran out: 500 s at the smallest step.
inline constexpr int32_t maxLandingSteps = 100000;

// The simulated seconds until the box rests, with `rest` its resting point; 0 with `rest` the start when it
// leaves the level, outlasts the time or the step cap, or moves more than about 1581 units in one step.
// A water zone ends it at once: the start after one step.
float predictLanding(World& world, const UObject* thrower, const LandingQuery& query, Vector& rest);

} // namespace hv
