// Native 524's pitch: a player looking along stairs tilts the view up or down toward the steps ahead.
#include "ai/MoveProperties.h"
#include "ai/ObstacleMoves.h"

#include "world/World.h"

#include <cmath>
#include <cstdlib>
#include <numbers>

namespace hv {

using namespace moves;
using namespace offsets;

namespace {

constexpr uint32_t levelAndMovers = 6;
// Angles count 65536 to a full turn, so these targets are about 29.7 degrees up and 27.5 degrees
// down.
constexpr int32_t lookUp = 5400;
constexpr int32_t lookDown = -5000;

// The part of the way along the segment before a hit; 1 when nothing is hit.
float hitTime(World& world, UObject& pawn, const Vector& from, const Vector& to, const Vector& extent) {
    TraceHit hit;
    world.singleLineCheck(hit, from, to, extent, &pawn, levelAndMovers);
    return hit.time;
}

} // namespace

int32_t stairPitch(World& world, UObject& pawn, float deltaSeconds) {
    Rotator view = scriptValueAt<Rotator>(pawn, Pawn::ViewRotation);
    int32_t pitch = view.pitch;
    if (deltaSeconds > 0.33f)
        return pitch;
    // Makes the upper half of the turn negative, 65000 becoming -536, so that the difference to
    // the target below is taken the short way round.
    if (pitch > 32768) {
        pitch -= 65536;
        view.pitch = pitch;
        setScriptValueAt(pawn, Pawn::ViewRotation, view);
    }
    const double yaw = static_cast<double>(view.yaw) * 2.0 * std::numbers::pi / 65536.0;
    const Vector dir{static_cast<float>(std::cos(yaw)), static_cast<float>(std::sin(yaw)), 0};
    const float eyeHeight = getF(pawn, Pawn::BaseEyeHeight);
    const float hh = height(pawn) + eyeHeight;
    const Vector extent{radius(pawn), radius(pawn), 1};
    const Vector at = location(pawn);
    const Vector eye = at + Vector{0, 0, eyeHeight};
    const float reach = 2 * hh;
    // The free distance ahead at eye level, at most 2 * hh. Below 0.8 * hh there is too little
    // room to judge stairs and the target stays level.
    const float w = reach * hitTime(world, pawn, eye, eye + dir * reach, extent);

    int32_t target = 0;
    const Vector down{0, 0, 3 * hh};
    if (w > 0.8f * hh) {
        const Vector middle = eye + dir * (w / 2);
        const float middleTime = hitTime(world, pawn, middle, middle - down, extent);
        if (middleTime < 1.0f) {
            const float m = middleTime * 3 * hh;
            const Vector far = eye + dir * w;
            // Compares the drop halfway with the drop at the far end. With hh = 80, a middle drop
            // under 50 suggests rising steps and one over 62 falling steps; between them the view
            // levels. The far drop must differ by more than 10 in the same sense to set a full
            // tilt, otherwise a pitch already tilted that way is kept.
            if (m < 0.7f * hh - 6) {
                const float farDrop = hitTime(world, pawn, far, far - down, extent) * 3 * hh;
                target = m - 10 > farDrop ? lookUp : (pitch >= 0 ? pitch : 0);
            } else if (m > 0.7f * hh + 6 && hitTime(world, pawn, at, at + dir * (0.9f * hh), Vector{}) >= 1.0f) {
                const float farDrop = hitTime(world, pawn, far, far - down, extent) * 3 * hh;
                target = farDrop > m + 10 ? lookDown : (pitch <= 0 ? pitch : 0);
            }
        }
    }

    const int32_t d = pitch - target;
    // Also keeps the division by the difference below from dividing by zero.
    if (d == 0)
        return pitch;
    // Integer division: a difference of 100 gives rate 80, and from 1000 up the rate is 8. Small
    // differences therefore close at roughly 8000 units per second, large ones by a share of what
    // is left.
    const int32_t rate = std::abs(d) <= 999 ? 8000 / std::abs(d) : 8;
    const float c = static_cast<float>(rate) * deltaSeconds;
    // A share of 1 or more would overshoot the target.
    if (c >= 1.0f)
        return target;
    return static_cast<int32_t>(static_cast<float>(pitch) * (1 - c) + static_cast<float>(target) * c);
}

} // namespace hv
