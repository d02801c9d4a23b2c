// The graded senses: light at a place, an actor's own visibility, a pawn's visibility score of a target,
// the line of sight those scores trace, and audibility.
#include "ai/PawnSenses.h"
#include "ai/SenseProperties.h"

#include "world/EngineClasses.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <algorithm>
#include <cmath>

namespace hv {

using namespace senses;

namespace {

constexpr double kPi = 3.14159265358979323846;
// One rotation unit in radians: a full turn is 65536 units.
constexpr float kRotationToRadians = 9.58738e-5f;
// Deeper Owner chains are taken as loops: the traces stop after as many owners.
constexpr int kMaxOwnerLinks = 63;

// The result lies between 0 and 1. Saturation 0 weighs a third and 255 weighs one, and brightness
// scales linearly, so saturation 0 with brightness 255 gives about 0.33.
float colourScale(uint8_t saturation, uint8_t brightness) {
    return ((static_cast<float>(saturation) + 127.5f) * 0.00261437908496732f) *
           (static_cast<float>(brightness) * 0.00392156862745098f);
}

struct ViewAxes {
    Vector forward, right, up;
};

ViewAxes viewAxes(const Rotator& r) {
    // The mask folds negative and multiple turns into one, so -16384 reads as 49152, the same
    // direction.
    const float pitch = static_cast<float>(r.pitch & 0xFFFF) * kRotationToRadians;
    const float yaw = static_cast<float>(r.yaw & 0xFFFF) * kRotationToRadians;
    const float roll = static_cast<float>(r.roll & 0xFFFF) * kRotationToRadians;
    const float cp = std::cos(pitch), sp = std::sin(pitch), cy = std::cos(yaw), sy = std::sin(yaw);
    const float cr = std::cos(roll), sr = std::sin(roll);
    return {{cp * cy, cp * sy, sp},
            {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp},
            {-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp}};
}

// An angle in radians as the absolute degrees of its rotation units, in [0, 180].
float absoluteDegrees(double angle) {
    // For an angle of -pi/2 the units are -16384, masked to 49152, which is 270 degrees, then -90,
    // and 90 is returned.
    const int units = static_cast<int>(angle * 32768.0 / kPi) & 0xFFFF;
    float degrees = static_cast<float>(units) * 360.0f / 65536.0f;
    if (degrees > 180.0f)
        degrees -= 360.0f;
    return std::fabs(degrees);
}

bool isPlayerPawn(const UObject& a) {
    const UClass* playerPawn = engineClasses().playerPawn;
    return playerPawn != nullptr && a.isA(playerPawn);
}

// The direction factor of the score: how far the target lies outside the view cone.
float directionFactor(UObject& p, const Vector& d, double w, float r2, float h2, float s) {
    const float hfov = f(p, offsets::Pawn::AIHorizontalFov);
    const float aspect = f(p, offsets::Pawn::AspectRatio);
    const float vfov = aspect > 0.0f ? hfov / aspect : 0.0f;
    // The factor is 2 * 180 / pi, so this is the full angle the target's diameter fills, in
    // degrees. The height below is worked out the same way.
    const float width = static_cast<float>(std::atan(std::sqrt(r2 / w)) * 114.59155902616465);
    const float height = static_cast<float>(std::atan(std::sqrt(h2 / w)) * 114.59155902616465);
    Rotator view = scriptValueAt<Rotator>(p, offsets::Actor::Rotation);
    // A player looks along ViewRotation, which can differ from the way the body faces.
    if (isPlayerPawn(p))
        view = scriptValueAt<Rotator>(p, offsets::Pawn::ViewRotation);
    const Rotator add = scriptValueAt<Rotator>(p, offsets::Pawn::AIAddViewRotation);
    view = {view.pitch + add.pitch, view.yaw + add.yaw, view.roll + add.roll};
    const ViewAxes axes = viewAxes(view);
    const double fd = dot(axes.forward, d), rd = dot(axes.right, d), ud = dot(axes.up, d);
    const float yaw = absoluteDegrees(std::atan2(rd, fd));
    const float pitch = absoluteDegrees(std::atan2(ud, std::sqrt(fd * fd + rd * rd)));
    // The score fades across one target width at the edge of the view. With a view of 90 and a
    // width of 10, halfH is 40: yaw 45 keeps half the score and anything above 50 keeps none. A
    // zero width never reaches the division, as the first test already takes every yaw above
    // halfH.
    float halfH = (hfov - width) / 2.0f;
    if (yaw > width + halfH)
        s = 0.0f;
    else if (yaw > halfH)
        s *= 1.0f - (yaw - halfH) / width;
    // The distance is squared, so this means nearer than 150 units. There the vertical factor
    // never drops below 0.75, which keeps a target right above or below the pawn noticeable.
    const bool close = w < 22500.0;
    const float halfV = (vfov - height) / 2.0f;
    if (pitch > height + halfV) {
        s = close ? s * 0.75f : 0.0f;
    } else if (pitch > halfV) {
        const float factor = 1.0f - (pitch - halfV) / height;
        s *= close && factor < 0.75f ? 0.75f : factor;
    }
    return s;
}

} // namespace

// Sums the lights that reach the place, halves the sum, adds the ambient light and clamps to 0 to
// 1. An unlit actor starts at full light instead, and a null actor gives 0. The actor supplies the
// world, the zone and the trace's exception, while the place may be elsewhere.
float lightLevelAt(UObject* actor, const Vector& location) {
    if (actor == nullptr)
        return 0.0f;
    World* world = worldOf(actor);
    float b = 1.0f;
    if (!flag(*actor, offsets::Actor::bUnlit)) {
        b = 0.0f;
        if (world != nullptr) {
            for (UObject* light : world->actors) {
                if (light == nullptr || light->pendingKill != 0 || light == actor)
                    continue;
                const uint8_t brightness = byteAt(*light, offsets::Actor::LightBrightness);
                if (byteAt(*light, offsets::Actor::LightType) == 0 || brightness == 0)
                    continue;
                // The radius byte maps to 25 units at 0 and 6400 at 255.
                const float radius = (static_cast<float>(byteAt(*light, offsets::Actor::LightRadius)) + 1.0f) * 25.0f;
                const float distSq = sizeSquared(location - senses::location(*light));
                if (!(radius * radius > distSq))
                    continue;
                // Static lights must have a clear line to the place. Other lights count through
                // walls, which also saves their traces.
                if (flag(*light, offsets::Actor::bStatic)) {
                    TraceHit hit;
                    if (world->singleLineCheck(hit, location, senses::location(*light), Vector{}, actor, 6))
                        continue;
                }
                // Falls off linearly to nothing at the radius: a light of full brightness and
                // saturation adds 0.5 at half its radius, which the halving below turns into 0.25.
                b += colourScale(byteAt(*light, offsets::Actor::LightSaturation), brightness) *
                     (1.0f - std::sqrt(distSq) / radius);
            }
        }
        b *= 0.5f;
    }
    // The zone's ambient light counts for lit and unlit actors alike.
    if (UObject* zone = ref(*actor, offsets::Actor::Region))
        b += colourScale(byteAt(*zone, offsets::ZoneInfo::AmbientSaturation),
                         byteAt(*zone, offsets::ZoneInfo::AmbientBrightness)) *
             2.0f;
    return std::clamp(b, 0.0f, 1.0f);
}

// Caches the light level on the actor and blends between two samples, so that visibility changes
// gradually and the walk over all lights is not repeated on every call. Calling it therefore
// writes to the actor.
float actorVisibility(UObject* actor, bool includeVelocity) {
    if (actor == nullptr)
        return 0.0f;
    UObject& x = *actor;
    World* world = worldOf(actor);
    const float t = world != nullptr && world->levelInfo != nullptr
                        ? f(*world->levelInfo, offsets::LevelInfo::TimeSeconds)
                        : 0.0f;
    const float e = t - f(x, offsets::Actor::VisUpdateTime);
    float v = 0.0f;
    // The samples are too old to blend from, so both take the fresh value.
    if (e > 0.5f) {
        setF(x, offsets::Actor::VisUpdateTime, t);
        v = lightLevelAt(actor, location(x));
        setF(x, offsets::Actor::CurrentVisibility, v);
        setF(x, offsets::Actor::LastVisibility, v);
    } else if (e > 0.25f) {
        // The old current sample must move to LastVisibility before it is overwritten. That value
        // is returned, as the new blend starts from it.
        setF(x, offsets::Actor::LastVisibility, f(x, offsets::Actor::CurrentVisibility));
        setF(x, offsets::Actor::VisUpdateTime, t);
        setF(x, offsets::Actor::CurrentVisibility, lightLevelAt(actor, location(x)));
        v = f(x, offsets::Actor::LastVisibility);
    } else {
        const float last = f(x, offsets::Actor::LastVisibility);
        // Reaches the current sample after a quarter of a second. From 0.2 to 0.6 with 0.125
        // seconds gone, the result is 0.4.
        v = last + (f(x, offsets::Actor::CurrentVisibility) - last) * 4.0f * e;
    }
    if (includeVelocity) {
        const float speed = std::sqrt(sizeSquared(vec(x, offsets::Actor::Velocity)));
        // Movement adds up to half: nothing up to a speed of 30, a quarter at 115 and the full
        // half from 200.
        v += 0.5f * v * std::clamp((speed - 30.0f) / 170.0f, 0.0f, 1.0f);
    }
    return std::clamp(v, 0.0f, 1.0f);
}

bool sightLineClear(UObject* pawn, UObject* target, const Vector& point, const Vector& eye) {
    World* world = worldOf(pawn);
    if (world == nullptr)
        return true;
    // Every hit is looked at, not just the first, because those that do not block sight must be
    // passed over.
    for (const TraceHit& hit : world->multiLineCheck(point, eye, Vector{}, nullptr, 0x97, 0)) {
        UObject* hitActor = hit.actor;
        if (hitActor == nullptr || hitActor == target || hitActor == pawn)
            continue;
        bool owner = false;
        UObject* link = pawn != nullptr ? ref(*pawn, offsets::Actor::Owner) : nullptr;
        // Whatever owns the pawn, directly or further up the chain, does not block its view.
        for (int i = 0; link != nullptr && i < kMaxOwnerLinks && !owner; ++i, link = ref(*link, offsets::Actor::Owner))
            owner = link == hitActor;
        if (owner)
            continue;
        if (hitActor == world->levelInfo)
            return false;
        if (flag(*hitActor, offsets::Actor::bBlockSight) && !flag(*hitActor, offsets::Actor::bHidden))
            return false;
    }
    return true;
}

// Grades how well the pawn sees the target, from 0 to 1. The cheap rejections and factors come
// first, and lines are traced only for a score that is still above zero.
float visibilityScore(UObject* pawn, UObject* target, bool lighting, bool direction, bool cylinder,
                      bool lineOfSight, float strength) {
    if (pawn == nullptr || target == nullptr || strength <= 0.0f || !flag(*target, offsets::Actor::bDetectable))
        return 0.0f;
    UObject& p = *pawn;
    UObject& a = *target;
    const Vector eye = location(p) + Vector{0.0f, 0.0f, f(p, offsets::Pawn::BaseEyeHeight)};
    const Vector at = location(a);
    const Vector d = at - eye;
    // At least 1, so that a target at the eye itself does not divide by zero.
    const double w = std::max(1.0, static_cast<double>(sizeSquared(d)));
    const float r = f(a, offsets::Actor::CollisionRadius);
    const float h = f(a, offsets::Actor::CollisionHeight);
    // Size falls with the square of the distance. A radius of 17 and a height of 39 give 1810,
    // which at 1000 units is 0.00181, or a score of about 0.116 at strength 1.
    const float size = static_cast<float>((r * r + h * h) / w);
    if (f(p, offsets::Pawn::MinAngularSize) >= size)
        return 0.0f;
    // A target this small gets one trace to its centre instead of several. For the radius of 17
    // and height of 39 that starts at about 2437 units.
    if (size < 0.0003046792916483f)
        cylinder = false;
    float s = strength * size * 64.0f;
    if (direction && s > 0.0f)
        s = directionFactor(p, d, w, r * r, h * h, s);
    if (lighting && s > 0.0f)
        s *= actorVisibility(target, true);
    // The threshold comes off before the cap at 1, so a large near target can lose much to
    // darkness or angle and still score 1.
    s -= f(p, offsets::Pawn::VisibilityThreshold);
    if (s < 0.0f)
        return 0.0f;
    if (!lineOfSight)
        return std::min(s, 1.0f);
    if (s <= 0.0f)
        return s;
    s = std::min(s, 1.0f);
    if (!cylinder)
        return sightLineClear(pawn, target, at, eye) ? s : 0.0f;
    const bool player = isPlayerPawn(a);
    // BaseEyeHeight belongs to pawns, so it is read only once the target is known to be a player
    // pawn.
    if (player && sightLineClear(pawn, target, at + Vector{0.0f, 0.0f, f(a, offsets::Pawn::BaseEyeHeight)}, eye))
        return s;
    if (sightLineClear(pawn, target, {at.x, at.y, at.z + h}, eye))
        return s;
    const bool bottom = sightLineClear(pawn, target, {at.x, at.y, at.z - h}, eye);
    // The sides are not tried for a player: eyes, top and bottom decide.
    if (bottom || player)
        return bottom ? s : 0.0f;
    const float flat = d.x * d.x + d.y * d.y;
    Vector n{};
    // A target straight above or below has no horizontal direction. The edge then stays zero and
    // both side traces go to the centre.
    if (!(flat < 1e-8f)) {
        const float len = std::sqrt(flat);
        n = {d.x / len, d.y / len, 0.0f};
    }
    // At right angles to the line of view: a target along +x with a radius of 17 is tried at 17
    // units to either side in y.
    const Vector edge{n.y * r, -n.x * r, 0.0f};
    if (sightLineClear(pawn, target, at + edge, eye) || sightLineClear(pawn, target, at - edge, eye))
        return s;
    return 0.0f;
}

// Fades the volume linearly with distance and takes off the pawn's hearing threshold. No line is
// traced, so walls make no difference.
float audibilityScore(UObject* pawn, UObject* target, float volume, float radius) {
    if (pawn == nullptr || target == nullptr || volume <= 0.0f || !flag(*target, offsets::Actor::bDetectable))
        return 0.0f;
    const float r = radius > 0.0f ? radius : 800.0f;
    const Vector d = location(*target) - location(*pawn);
    // Height counts double: a sound 300 units straight above is treated as 600 away, which at
    // volume 1 and the default radius leaves 0.25 before the threshold.
    const double distSq = static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                          4.0 * static_cast<double>(d.z) * d.z;
    if (!(distSq < static_cast<double>(r) * r))
        return 0.0f;
    const float a = volume * (1.0f - static_cast<float>(std::sqrt(distSq)) / r) - f(*pawn, offsets::Pawn::HearingThreshold);
    return a < 0.0f ? 0.0f : std::min(a, 1.0f);
}

} // namespace hv
