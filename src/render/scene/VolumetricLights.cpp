/*
 * Gathers the lights that make visible fog for a view and sums their glow along a ray. Visible
 * leaves are visited in walk order, and each adds its volumetric lights from the model plus the
 * dynamic ones standing in it. Each leaf and node stores how many lights had been gathered when it
 * was reached, so a count selects the first part of the list. buildVisibility must have run for
 * the view, and the light, colour and key lists stay parallel.
 */
#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "render/SceneNames.h"
#include "render/lighting/LightActors.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace hv {

namespace {

constexpr uint64_t hashStart = 0x14650FB0739D0383ull;
constexpr uint64_t hashPrime = 0x100000001B3ull;

// The xor comes before the multiplication, so the result depends on the order of the words;
// overflow wraps.
void fold(uint64_t& h, uint32_t word) {
    h = (h ^ word) * hashPrime;
}

// Hashes the bit pattern, so even the smallest change of value counts.
void foldFloat(uint64_t& h, float value) {
    fold(h, std::bit_cast<uint32_t>(value));
}

// Maps the byte 0..255 to 25..6400 units: 7 gives (7 + 1) * 25 = 200.
float volumeRadiusOf(const UObject& light) {
    return (static_cast<float>(scriptValueAt<uint8_t>(light, offsets::Actor::VolumeRadius)) + 1.0f) * 25.0f;
}

bool inList(const std::vector<UObject*>& list, const UObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

// A light that moves, lights, glows and sits in a fog zone.
struct VolumetricCandidate {
    UObject* light = nullptr;
    int32_t leaf = -1;
};

} // namespace

// Pushes one entry to each of the three parallel lists. The stored light is relative to the eye,
// but the hash takes the world location, so moving only the eye leaves these words unchanged. The
// caller checks added first, which keeps a light from entering twice.
void SceneRenderer::appendVolumetricLight(const View& view, UObject* light, std::vector<UObject*>& added) {
    float brightness = 0.0f;
    const RgbColour colour = lightActorColour(*light, static_cast<float>(time), &brightness);
    const Vector location = scriptValueAt<Vector>(*light, offsets::Actor::Location);
    const VolumeLight entry = makeVolumeLight(
        location - view.location, scriptValueAt<uint8_t>(*light, offsets::Actor::VolumeRadius),
        scriptValueAt<uint8_t>(*light, offsets::Actor::VolumeBrightness), brightness);
    volumetricLights.push_back(entry);
    // Colour in steps of 1/65536, rounded down: 0.5 becomes 32768.
    volumetricColourKeys.push_back({static_cast<int64_t>(std::floor(colour.r * 65536.0f)),
                                    static_cast<int64_t>(std::floor(colour.g * 65536.0f)),
                                    static_cast<int64_t>(std::floor(colour.b * 65536.0f))});
    volumetricColours.push_back(colour);
    for (float word :
         {location.x, location.y, location.z, entry.radius, entry.strength, colour.r, colour.g, colour.b})
        foldFloat(volumetricHash, word);
    added.push_back(light);
}

// Rebuilds the lists from scratch. The generation goes up even when the early return leaves them
// empty; the hash then keeps its start value.
void SceneRenderer::buildVolumetricLights(const View& view) {
    volumetricLights.clear();
    volumetricColourKeys.clear();
    volumetricColours.clear();
    volumetricHash = hashStart;
    ++volumetricGeneration;
    std::vector<UObject*> added;

    std::vector<VolumetricCandidate> candidates;
    for (UObject* light : lights) {
        if (!isDynamicLightActor(*light) ||
            scriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius) == 0 ||
            scriptValueAt<uint8_t>(*light, offsets::Actor::VolumeRadius) == 0 ||
            scriptValueAt<uint8_t>(*light, offsets::Actor::VolumeBrightness) == 0)
            continue;
        UObject* zone = zoneActorOf(light);
        if (!zone || !zone->propertyBlock || !zone->isA(nameZoneInfo) ||
            !scriptBoolAt(*zone, offsets::ZoneInfo::bFogZone))
            continue;
        const Vector location = scriptValueAt<Vector>(*light, offsets::Actor::Location);
        // The leaf is looked up once here. A light outside every leaf gets a negative index, which
        // visitLeaf never matches.
        if (!sphereOutsideViewSides(view, location, volumeRadiusOf(*light)))
            candidates.push_back({light, leafAt(location)});
    }

    const UModel* model = levelGeometry.model;
    if (!model || model->nodes.empty() || !view.visibility ||
        (!levelGeometry.hasVolumetricLeaves && candidates.empty()))
        return;
    const ViewVisibility& vis = *view.visibility;
    std::vector<int32_t>& leafCounts = levelGeometry.leafVolumetricCounts;
    std::vector<int32_t>& nodeCounts = levelGeometry.nodeVolumetricCounts;

    auto visitLeaf = [&](int32_t l) {
        if (l < 0 || static_cast<size_t>(l) >= model->leaves.size())
            return;
        const Leaf& leaf = model->leaves[static_cast<size_t>(l)];
        if ((view.zoneMask & (uint64_t{1} << (static_cast<uint32_t>(leaf.zone) % 64))) == 0)
            return;
        if (leaf.firstVolumetric >= 0) {
            // A leaf's lights follow one another in model->lights up to a null entry.
            for (size_t i = static_cast<size_t>(leaf.firstVolumetric); i < model->lights.size(); ++i) {
                UObject* light = model->lights[i];
                if (!light)
                    break;
                if (!light->propertyBlock || light->pendingKill || inList(added, light))
                    continue;
                const Vector location = scriptValueAt<Vector>(*light, offsets::Actor::Location);
                const Vector delta = location - view.location;
                const float r = volumeRadiusOf(*light);
                // The side planes pass through the eye, so a sphere holding the eye cannot be
                // outside them and the plane test is skipped.
                if (dot(delta, delta) <= r * r || !sphereOutsideViewSides(view, location, r))
                    appendVolumetricLight(view, light, added);
            }
        }
        for (const VolumetricCandidate& c : candidates)
            if (c.leaf == l && !inList(added, c.light))
                appendVolumetricLight(view, c.light, added);
        // A running total, not this leaf's own number: if two earlier lights are listed and this
        // leaf adds one, it stores 3.
        if (static_cast<size_t>(l) < leafCounts.size())
            leafCounts[static_cast<size_t>(l)] = static_cast<int32_t>(volumetricLights.size());
    };

    // Leaves and nodes merge by order number; a leaf goes before the first node numbered after it.
    size_t leafAtCursor = 0;
    for (size_t i = 0; i < vis.visibleNodes.size(); ++i) {
        // With leaves numbered 0 and 3 and a node numbered 2, the node's count includes the lights
        // of leaf 0 but not those of leaf 3.
        const int32_t order = i < vis.nodeOrders.size() ? vis.nodeOrders[i] : 0;
        while (leafAtCursor < vis.visibleLeaves.size() && vis.visibleLeaves[leafAtCursor].order < order)
            visitLeaf(vis.visibleLeaves[leafAtCursor++].leaf);
        const int32_t n = vis.visibleNodes[i];
        if (n >= 0 && static_cast<size_t>(n) < nodeCounts.size())
            nodeCounts[static_cast<size_t>(n)] = static_cast<int32_t>(volumetricLights.size());
    }
    // Leaves reached after the last visible node still add their lights and need their counts.
    while (leafAtCursor < vis.visibleLeaves.size())
        visitLeaf(vis.visibleLeaves[leafAtCursor++].leaf);

    foldFloat(volumetricHash, static_cast<float>(volumetricLights.size()));
}

// Combines the first count lights by screening, so overlapping glows approach 1 without passing
// it: 0.5 and 0.5 give 0.5 + 0.5 - 0.25 = 0.75.
RgbColour SceneRenderer::volumetricColourAt(const Vector& point, const View& view, size_t count) const {
    RgbColour a;
    // A count larger than the current lists is cut to their length.
    count = std::min(count, std::min(volumetricLights.size(), volumetricColours.size()));
    for (size_t i = 0; i < count; ++i) {
        const float k = 2.0f * volumeLightAlongRay(volumetricLights[i], point - view.location);
        // A zero term would leave the sum unchanged.
        if (i > 0 && k == 0.0f)
            continue;
        const RgbColour& c = volumetricColours[i];
        const RgbColour t{std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k)};
        // Screened over black, the first term is itself.
        a = {a.r + t.r - t.r * a.r, a.g + t.g - t.g * a.g, a.b + t.b - t.b * a.b};
    }
    return a;
}

} // namespace hv
