#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;

// How well pawns perceive other actors. Every test reads the actors' script properties and works in the
// current world; without one the answers are false or 0.

// The sight test (sightMode) or the line-of-sight test of P toward A; `ignoreDistance` lifts the limits
// that allow it.
bool pawnCanSee(UObject* pawn, UObject* actor, bool sightMode, bool ignoreDistance);
// The pawn's sight timer and the "SeePlayer" and "EnemyNotVisible" events.
void updatePawnSight(UObject* pawn, float deltaTime);

float lightLevelAt(UObject* actor, const Vector& location);
float actorVisibility(UObject* actor, bool includeVelocity);
float visibilityScore(UObject* pawn, UObject* target, bool lighting, bool direction, bool cylinder,
                      bool lineOfSight, float strength);
bool sightLineClear(UObject* pawn, UObject* target, const Vector& point, const Vector& eye);
float audibilityScore(UObject* pawn, UObject* target, float volume, float radius);

// Starts the sight draws again from their seed; the object system reset runs it.
void resetPawnSightRandom();

} // namespace hv
