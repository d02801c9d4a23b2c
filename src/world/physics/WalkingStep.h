#pragma once

#include "core/Vector.h"
#include "world/World.h"

namespace hv {

class UObject;

// One call of walking physics: what it reads once at the start and the state of its sub-steps. The ledge
// check (WalkingLedges.cpp) works on it between the planning of a sub-step and its move.
struct WalkingStep {
    WalkingStep(World& w, UObject* p) : world(w), pawn(p) {}

    World& world;
    UObject* pawn;
    bool player = false;
    float radius = 0;
    float height = 0;
    float stepHeight = 0;
    Vector accelDir;
    Vector gravDir;
    Vector extent;
    Vector narrow;
    Vector ledgeProbe;

    float time = 0;
    float remaining = 0;
    float tick = 0;
    bool mayFallSent = false;

    // The current sub-step.
    Vector delta;
    Vector firstDelta;
    Vector plannedDelta;
    bool walkedOff = false;

    // Runs the ledge check: may replace delta and plannedDelta, zero Acceleration, change MoveTimer and
    // set remaining to 0. False when "MayFall" destroyed the pawn.
    bool checkLedge();

    // Traces of the pawn as source: a line, a box of the pawn's extent, and a narrow box.
    bool line(TraceHit& hit, const Vector& from, const Vector& to, uint32_t flags);
    bool box(TraceHit& hit, const Vector& from, const Vector& to, uint32_t flags);
    bool narrowBox(TraceHit& hit, const Vector& from, const Vector& to, uint32_t flags);
};

} // namespace hv
