#pragma once

// One reach test in progress: the world, the pawn, the hand-offs between media made so far, and the
// pawn's place and velocity to restore when the test ends.
#include "ai/MoveProperties.h"
#include "core/UObject.h"
#include "core/Vector.h"
#include "world/World.h"

#include <cstdint>

namespace hv::reach {

// Fly, swim and fly again at a water surface hand the test over without end; a test may hand over this
// many times, and the next hand-off fails.
inline constexpr int maxHandOffs = 16;

struct Run {
    World& world;
    UObject& pawn;
    int handOffs = 0;
};

// Puts the pawn back where it was, with its velocity, when the test leaves by any way.
class Restore {
public:
    Restore(World& world, UObject& pawn)
        : world_(world), pawn_(pawn), location_(moves::location(pawn)), velocity_(moves::velocity(pawn)) {}
    ~Restore() {
        world_.farMoveActor(&pawn_, location_, true, true);
        moves::setV(pawn_, offsets::Actor::Velocity, velocity_);
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    World& world_;
    UObject& pawn_;
    Vector location_;
    Vector velocity_;
};

int32_t walk(Run& run, const Vector& destination, int32_t flags, UObject* goal, float accuracy);
int32_t fly(Run& run, const Vector& destination, int32_t flags, UObject* goal, float accuracy);
int32_t swim(Run& run, const Vector& destination, int32_t flags, UObject* goal, float accuracy);
int32_t byPhysics(Run& run, const Vector& destination, UObject* goal, float accuracy);

// A hand-off to another medium's test from where the pawn is; 0 once the test has handed off too often.
template <class Test>
int32_t handOff(Run& run, Test test, const Vector& destination, int32_t flags, UObject* goal, float accuracy) {
    if (++run.handOffs > maxHandOffs)
        return 0;
    return test(run, destination, flags, goal, accuracy);
}

} // namespace hv::reach
