#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;
class World;
struct TraceHit;

// The step primitives the reach tests, the obstacle natives and the path builder move pawns with. Every
// move is a trial move (no events; pawns and decorations do not block) that really moves the pawn:
// putting it back is the caller's job.

// What a step did.
inline constexpr int stepTouchedGoal = 5;
inline constexpr int stepMoved = 1;
inline constexpr int stepBlocked = 0;
inline constexpr int stepDrop = -1; // a walking step would leave the floor

// The pawn moved by `delta`, over a step when blocked: 5, or 1 when it got `minProgress` away, else 0.
int flyStep(World& world, UObject& pawn, UObject* goal, const Vector& delta, float minProgress);
// The pawn walked horizontally by `delta`, stepping up and down `MaxStepHeight`; 5, 1, 0 or -1 (left at
// the ledge's edge, or at the start on a steep floor). `hit` ends with the last trial move's hit.
int walkStep(World& world, UObject& pawn, TraceHit& hit, UObject* goal, const Vector& delta, float minProgress);
// The pawn swum by `delta`; a step that leaves the water ends within 1 unit above the surface with 0.
int swimStep(World& world, UObject& pawn, UObject* goal, const Vector& delta, float minProgress);
// A fall from `startVelocity` in steps of 0.1 s, at most 35. `landing` gets where it landed, or the start
// when it failed; the pawn stays at the landing only with `stayAtLanding`.
void simulateFall(World& world, UObject& pawn, Vector& landing, bool stayAtLanding, const Vector& startVelocity);

// Whether the point lies in a water zone.
bool pointInWater(const World& world, const Vector& point);

} // namespace hv
