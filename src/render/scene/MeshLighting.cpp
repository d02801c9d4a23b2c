/*
 * Adds up what the renderer's current lights give one vertex, and snapshots that light set so
 * cached lighting can be checked later. Light objects, records and colours sit in three parallel
 * lists, where one index means one light. A caller stores a snapshot when it lights its vertices
 * and compares it on a later call to decide whether those colours still hold.
 */
#include "render/scene/SceneRenderer.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// How strongly a light's reflection towards the eye adds to a vertex, and the overall gain of the sum.
constexpr float specularWeight = 6.0f;
constexpr float lightGain = 1.4f;

bool sameRecord(const LightRecord& a, const LightRecord& b) {
    return a.location == b.location && a.radius == b.radius && a.effect == b.effect &&
           a.spot[0] == b.spot[0] && a.spot[1] == b.spot[1] && a.spot[2] == b.spot[2] &&
           a.spot[3] == b.spot[3];
}

} // namespace

RgbColour SceneRenderer::vertexLight(const UObject* exclude, const Vector& point, const Vector& normal,
                                     const RgbColour& ambient, const Vector* eye, float brightness) const {
    RgbColour sum;
    const size_t count =
        std::min({currentLights.size(), currentLightRecords.size(), currentLightColours.size()});
    for (size_t i = 0; i < count; ++i) {
        if (currentLights[i] == exclude)
            continue;
        const LightRecord& record = currentLightRecords[i];
        const Vector toLight = record.location - point;
        const float d = std::sqrt(sizeSquared(toLight));
        // The negated tests also skip a light whose distance or radius is NaN. Past this line d
        // lies above zero and below the radius, so the divisions by both are defined.
        if (!(d < record.radius) || !(d > 0.0f))
            continue;
        const float facing = dot(toLight, normal);
        const float lambert = facing / d + 1.0f;
        // With a unit normal, lambert runs from 0 to 2. A light straight ahead gives 4 - 1.5 =
        // 2.5; one at a right angle gives 1 - 1.5, clamped to 0.
        float w = std::max(0.0f, lambert * lambert - 1.5f);
        if (eye) {
            const Vector reflected = toLight - normal * (2.0f * facing);
            const Vector fromEye = point - *eye;
            const float h = dot(reflected, fromEye);
            const float e = sizeSquared(fromEye);
            // With a unit normal the quotient is a squared cosine, at most 1. Squaring loses the
            // sign, so h is tested first to shut out the opposite direction.
            if (h > 0.0f && e > 0.0f)
                w += specularWeight * h * h / (d * d * e);
        }
        w *= 1.0f - d / record.radius;
        if (w > 0.0f) {
            const RgbColour& c = currentLightColours[i];
            sum = {sum.r + c.r * w, sum.g + c.g * w, sum.b + c.b * w};
        }
    }
    return {std::min(1.0f, ambient.r + sum.r * brightness * lightGain),
            std::min(1.0f, ambient.g + sum.g * brightness * lightGain),
            std::min(1.0f, ambient.b + sum.b * brightness * lightGain)};
}

RgbColour SceneRenderer::vertexLightOrFull(const UObject* exclude, const Vector& point, const Vector& normal,
                                           const RgbColour& ambient, bool unlit, float brightness,
                                           const Vector* eye) const {
    if (unlit)
        return {1.0f, 1.0f, 1.0f};
    return vertexLight(exclude, point, normal, ambient, eye, brightness);
}

bool SceneRenderer::sameLightSet(const LightSetCache& cache) const {
    const size_t count = currentLights.size();
    // Checking all six lengths first keeps the indexing below in bounds. The same lights in
    // another order count as a different set.
    if (cache.lights.size() != count || cache.records.size() != count || cache.colours.size() != count ||
        currentLightRecords.size() != count || currentLightColours.size() != count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (cache.lights[i] != currentLights[i] || !(cache.colours[i] == currentLightColours[i]) ||
            !sameRecord(cache.records[i], currentLightRecords[i]))
            return false;
    return true;
}

void SceneRenderer::storeLightSet(LightSetCache& cache) const {
    cache.lights = currentLights;
    cache.records = currentLightRecords;
    cache.colours = currentLightColours;
}

} // namespace hv
