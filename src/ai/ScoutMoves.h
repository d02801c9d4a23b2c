#pragma once

// What the node placer asks of the Scout while it explores: where it stands, its steps and reach tests,
// line checks and the direction along a wall. The builder's own set moves the Scout in its world; tests
// put a set of their own in to drive exploration without geometry.
#include "core/Vector.h"

#include <cstdint>

namespace hv {

class NavigationBuilder;

class ScoutMoves {
public:
    virtual ~ScoutMoves() = default;

    virtual Vector location() = 0;
    // Puts the Scout at the spot without fitting it there.
    virtual void putBack(const Vector& at) = 0;
    // One walking step by `delta`: 1 when taken, else what the walk reported.
    virtual int walkStep(const Vector& delta) = 0;
    // Whether a Scout 6 narrower gets from `p` to `q` and walks back: the walk's reach flags, else 0. The
    // Scout ends where it stood.
    virtual int32_t mutualReach(const Vector& p, const Vector& q) = 0;
    // Whether a zero-extent line from `a` to `b` meets no level geometry nor mover.
    virtual bool lineClear(const Vector& a, const Vector& b) = 0;
    // The way along the obstacle that blocked a step of 16 along `direction` from `at`; `startingOut` picks
    // the turns of a new exploration (left), else those of a turn at a wall (right).
    virtual Vector wallDirection(const Vector& at, const Vector& direction, bool startingOut) = 0;
    virtual float radius() = 0;
    virtual float maxStepHeight() = 0;
};

// The Scout of the builder in the builder's world.
class BuilderScoutMoves final : public ScoutMoves {
public:
    explicit BuilderScoutMoves(NavigationBuilder& builder) : builder(builder) {}

    Vector location() override;
    void putBack(const Vector& at) override;
    int walkStep(const Vector& delta) override;
    int32_t mutualReach(const Vector& p, const Vector& q) override;
    bool lineClear(const Vector& a, const Vector& b) override;
    Vector wallDirection(const Vector& at, const Vector& direction, bool startingOut) override;
    float radius() override;
    float maxStepHeight() override;

private:
    NavigationBuilder& builder;
};

} // namespace hv
