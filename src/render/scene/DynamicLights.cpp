/*
 * Keeps the frame's active lights and hands out the subsets that drawing needs. collectLights must
 * run first: it fills lights, lightRecords and lightColours as parallel arrays, with lightIndex
 * mapping an actor to its place in them. selectDynamicLights then picks the few lights sent to the
 * device, and gatherLightsNear copies those whose radius reaches a given sphere into the current
 * lists.
 */
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "render/lighting/LightActors.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr size_t maxDeviceLights = 8;
// LightEffect values of the two spot lights: 8 and 12 differ only in bit 2.
constexpr uint8_t spotEffect = 8;
constexpr uint8_t spotEffectMask = static_cast<uint8_t>(~4u);
// Turns a LightCone byte into a cosine: 128 gives 1 - 0.5 = 0.5, and 255 gives about 0.004.
constexpr float coneUnit = 0.00390625f; // 1/256
// No cosine can be 2, so this value cannot be mistaken for that of a spot light.
constexpr float omniCone = 2.0f;

struct LightCandidate {
    float key = 0.0f;
    UObject* light = nullptr;
};

// Ascending keys with every NaN after every number, so a NaN location cannot break the sort's ordering.
bool nearerLight(const LightCandidate& a, const LightCandidate& b) {
    const bool aNaN = std::isnan(a.key), bNaN = std::isnan(b.key);
    if (aNaN || bNaN)
        return !aNaN && bNaN;
    return a.key < b.key;
}

DeviceLight deviceLightOf(const UObject& light, const RgbColour& colour) {
    DeviceLight d;
    const Vector location = scriptValueAt<Vector>(light, offsets::Actor::Location);
    d.position[0] = location.x;
    d.position[1] = location.y;
    d.position[2] = location.z;
    d.radius = lightRadius(light);
    d.color[0] = colour.r;
    d.color[1] = colour.g;
    d.color[2] = colour.b;
    const uint8_t effect = scriptValueAt<uint8_t>(light, offsets::Actor::LightEffect);
    if ((effect & spotEffectMask) == spotEffect) {
        const Rotator r = scriptValueAt<Rotator>(light, offsets::Actor::Rotation);
        // Roll turns about the forward axis and leaves it unchanged, so it is passed as 0.
        const Vector forward = rotatorAxes({r.pitch, r.yaw, 0}).x;
        // Negated, so the vector points from the lit side back towards the light.
        d.direction[0] = -forward.x;
        d.direction[1] = -forward.y;
        d.direction[2] = -forward.z;
        d.coneCosine =
            1.0f - static_cast<float>(scriptValueAt<uint8_t>(light, offsets::Actor::LightCone)) * coneUnit;
    } else {
        d.coneCosine = omniCone;
    }
    d.rendererData = scriptBoolAt(light, offsets::Actor::bSpecialLit) ? 1u : 0u;
    return d;
}

} // namespace

LightRecord lightRecord(const UObject& light, const Vector& location) {
    return makeLightSource(light, location);
}

void SceneRenderer::collectLights(const std::vector<UObject*>& actors) {
    lights.clear();
    lightRecords.clear();
    lightColours.clear();
    lightIndex.clear();
    const float t = static_cast<float>(time);
    for (UObject* actor : actors) {
        if (!isActiveLight(actor))
            continue;
        // Must precede the push, while the size is still the index the light is about to get.
        lightIndex[actor] = lights.size();
        lights.push_back(actor);
        lightRecords.push_back(lightRecord(*actor, scriptValueAt<Vector>(*actor, offsets::Actor::Location)));
        lightColours.push_back(lightActorColour(*actor, t));
    }
}

void SceneRenderer::selectDynamicLights(const Vector& camera) {
    std::vector<LightCandidate> candidates;
    for (UObject* light : lights) {
        if (!isDynamicLightActor(*light) || scriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius) == 0)
            continue;
        const Vector delta = scriptValueAt<Vector>(*light, offsets::Actor::Location) - camera;
        // Sorting by distance to the edge of the light's sphere favours large lights: one 500 away
        // with radius 400 has key 100 and beats one 200 away with radius 50, whose key is 150.
        // Inside the sphere the key is negative.
        candidates.push_back({std::sqrt(dot(delta, delta)) - lightRadius(*light), light});
    }
    deviceLights.clear();
    std::sort(candidates.begin(), candidates.end(), nearerLight);
    const float t = static_cast<float>(time);
    for (const LightCandidate& c : candidates) {
        // The candidates are sorted, so those cut off here have the largest keys.
        if (deviceLights.size() >= maxDeviceLights)
            break;
        deviceLights.push_back(deviceLightOf(*c.light, lightActorColour(*c.light, t)));
    }
}

float SceneRenderer::gatherLightsNear(const Vector& centre, float extraRadius) {
    currentLights.clear();
    currentLightRecords.clear();
    currentLightColours.clear();
    for (size_t i = 0; i < lights.size(); ++i) {
        const LightRecord& record = lightRecords[i];
        const Vector delta = record.location - centre;
        const float reach = record.radius + extraRadius;
        // Compares squares to avoid a root. Radius 64 plus extra 32 reaches 96, so a light 90 away
        // is kept (9216 > 8100); one at exactly 96 is not.
        if (reach * reach > dot(delta, delta)) {
            currentLights.push_back(lights[i]);
            currentLightRecords.push_back(record);
            currentLightColours.push_back(lightColours[i]);
        }
    }
    return extraRadius;
}

} // namespace hv
