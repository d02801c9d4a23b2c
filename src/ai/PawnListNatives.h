#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;

// Registers the pawns' list, sight, aim and hearing natives: 514, 529-531, 533, 534 and
// "Pawn.ClientHearSound".
void registerPawnListNatives();

// Whether `candidate` is a better aim for the pawn than the best so far: in front of `start` along
// `direction`, closer than 2000 units, nearer the direction than `bestAim`, and in the pawn's line of
// sight. On success the best aim and distance become the candidate's.
bool testAimCandidate(UObject* pawn, UObject* candidate, float& bestAim, float& bestDistance,
                      const Vector& direction, const Vector& start);

} // namespace hv
