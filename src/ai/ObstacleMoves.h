#pragma once

// What the obstacle and terrain natives (524, 526, 708, 709) work out for a pawn from the level geometry
// right next to it, callable without the script machine.
#include "core/Vector.h"

#include <cstdint>

namespace hv {

class UObject;
class World;

// The view pitch a player pawn eases toward on stairs (524); the pitch unchanged for a frame longer than
// 0.33 s. A pitch above 32768 is stored back as its negative form first.
int32_t stairPitch(World& world, UObject& pawn, float deltaSeconds);

// A way past what blocks the pawn's way to its Destination (526): a new Destination beside, above or below
// the obstacle, or a jump. False for a falling pawn or when nothing works.
bool wallAdjust(World& world, UObject& pawn);

// The next draw of the wall adjustment's own generator, in [0, 0.99999994]; the object-system reset seeds
// it again.
float wallAdjustDraw();

// Walks, flies or swims the pawn (by its zone and physics) from where it stands along yaw and pitch,
// looking for a spot whose distance from `reference` lies within [minDistance, maxDistance]; the pawn is
// put back afterwards. `spot` is always written: the spot found, else the pawn's location or the last
// spot in the band.
bool probeAlong(World& world, UObject& pawn, const Vector& reference, int32_t yaw, int32_t pitch, Vector& spot,
                float minDistance, float maxDistance);

// Native 709 without the script call: `rotation` gives the direction of each try.
struct BiasedMove {
    float minDistance, maxDistance;
    int32_t a;
    float b;
    int32_t c;
    float d;
    int32_t tries;
    float fraction;
};
bool randomBiasedMove(World& world, UObject& pawn, const BiasedMove& move, Vector& spot);

} // namespace hv
