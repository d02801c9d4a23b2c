/*
 * Chooses the lights that light one actor and fades them in and out as they come into and go out
 * of sight. Candidates come from the actor's cached lights, its leaf's run and the non-static
 * lights, in that order; they are sorted by strength, then taken or faded out. Strength, call
 * stamp and fade travel in the lights' own tags, which a call for another actor overwrites, so the
 * fades are saved per actor before the result lists are filled.
 */
#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "render/PointRegionLayout.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace hv {

namespace {

// Limits of one selection.
constexpr size_t maxCandidates = 120;
constexpr int32_t maxTakenLights = 8;
constexpr size_t maxCachedLights = 16;
constexpr size_t maxSetLights = 256;
// A light's shadow test is due in one frame out of this many, once the actor is known.
constexpr uint32_t testPeriodMask = 15;
constexpr uint8_t effectDim = 17; // reaches three quarters as far, three quarters as bright
constexpr int32_t fullFade = 255;

int32_t tag(const UObject& light, uint64_t offset) {
    return scriptValueAt<int32_t>(light, offset);
}

void setTag(UObject& light, uint64_t offset, int32_t value) {
    setScriptValueAt(light, offset, value);
}

bool isLive(const UObject* light) {
    return light && light->propertyBlock && !light->pendingKill;
}

} // namespace

// Takes the light as a candidate of this call when it reaches the actor and was not offered already;
// records its strength at the actor and its starting fade in the light's own tags.
bool SceneRenderer::offerLightCandidate(UObject* light, const Vector& at, bool specialLit, int32_t fade) {
    // A light stamped with this call's number was already offered. Cached lights come first, so
    // one that is also in the leaf's run keeps its cached fade.
    if (!isLive(light) || tag(*light, offsets::Actor::ExtraTag) == lightSelectionCount)
        return false;
    if (scriptBoolAt(*light, offsets::Actor::bSpecialLit) != specialLit)
        return false;
    const Vector offset = scriptValueAt<Vector>(*light, offsets::Actor::Location) - at;
    const float d2 = sizeSquared(offset);
    // A LightRadius of 0 reaches 25 units, 255 reaches 6400.
    float reach =
        (static_cast<float>(scriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius)) + 1.0f) * 25.0f;
    if (!(d2 < reach * reach))
        return false;
    float brightness = scriptValueAt<uint8_t>(*light, offsets::Actor::LightBrightness);
    // The range test used the full reach, so a dim light in the outer quarter goes negative:
    // radius 7 reaches 200, dimmed 150, and at 180 the factor is 1 − 180 / 150 = −0.2.
    if (scriptValueAt<uint8_t>(*light, offsets::Actor::LightEffect) == effectDim) {
        brightness *= 0.75f;
        reach *= 0.75f;
    }
    const double d = std::sqrt(static_cast<double>(d2));
    const double strength = (1.0 - d / reach) * brightness * 1024.0;
    setTag(*light, offsets::Actor::LightingTag,
           static_cast<int32_t>(std::nearbyintf(static_cast<float>(strength))));
    setTag(*light, offsets::Actor::ExtraTag, lightSelectionCount);
    setTag(*light, offsets::Actor::SpecialTag, fade);
    lightCandidates.push_back(light);
    return true;
}

void SceneRenderer::selectActorLights(UObject* actor) {
    // Cleared before the early returns, so an unlit actor or one outside the model's leaves ends
    // with no lights.
    currentLights.clear();
    currentLightRecords.clear();
    currentLightColours.clear();
    const UModel* model = levelGeometry.model;
    if (!actor || !model || scriptBoolAt(*actor, offsets::Actor::bUnlit))
        return;
    const int32_t leaf = scriptValueAt<int32_t>(*actor, offsets::Actor::Region + regionLeaf);
    if (leaf < 0 || static_cast<size_t>(leaf) >= model->leaves.size())
        return;

    // An entry marks the actor as known even when its list is empty; a new one lifts the wait for
    // a shadow test below.
    auto [entry, made] = actorLightCache.try_emplace(actor);
    const bool hadEntry = !made;
    std::vector<CachedActorLight>& cached = entry->second;
    std::erase_if(cached, [](const CachedActorLight& c) { return !isLive(c.light); });

    lightCandidates.clear();
    // Wraps to 1 rather than overflowing: a light keeps its stamp for 2^31 calls at most.
    lightSelectionCount = lightSelectionCount == INT32_MAX ? 1 : lightSelectionCount + 1;
    const Vector at = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
    const bool specialLit = scriptBoolAt(*actor, offsets::Actor::bSpecialLit);

    // Restores this actor's own fades, since the tags may still hold those of another actor's
    // call.
    for (const CachedActorLight& c : cached)
        offerLightCandidate(c.light, at, specialLit, c.fade);
    // The leaf's run of permeating lights ends at a null entry or the table's end; −1 means none.
    const std::vector<UObject*>& table = model->lights;
    const int32_t first = model->leaves[static_cast<size_t>(leaf)].firstPermeating;
    for (size_t i = first < 0 ? table.size() : static_cast<size_t>(first);
         i < table.size() && table[i] && lightCandidates.size() < maxCandidates; ++i)
        offerLightCandidate(table[i], at, specialLit, 0);
    for (UObject* light : lights) {
        if (lightCandidates.size() >= maxCandidates)
            break;
        if (isLive(light) && !scriptBoolAt(*light, offsets::Actor::bStatic))
            offerLightCandidate(light, at, specialLit, fullFade);
    }

    // Strongest first, because the first light taken sets the threshold and the counts fill up in
    // this order.
    std::stable_sort(lightCandidates.begin(), lightCandidates.end(), [](const UObject* a, const UObject* b) {
        return tag(*a, offsets::Actor::LightingTag) > tag(*b, offsets::Actor::LightingTag);
    });

    // Stays −1 until a light is taken, then becomes an eighth of that light's strength: after
    // 80000, anything under 10000 fades out.
    int32_t threshold = -1;
    int32_t taken = 0;
    int32_t tracedStatic = 0;
    keptLights.clear();
    // The tag's low bit records visibility: even while fading out, odd while fading in. With a
    // fadeStep of 10, 201 drops to 191 and is stored as 190; a light still above 0 stays among the
    // kept ones.
    auto fadeOut = [&](UObject& light) {
        const int32_t g = tag(light, offsets::Actor::SpecialTag) - fadeStep;
        if (g < 0) {
            setTag(light, offsets::Actor::SpecialTag, 0);
            return;
        }
        setTag(light, offsets::Actor::SpecialTag, g & ~1);
        if ((g & ~1) != 0)
            keptLights.push_back(&light);
    };
    auto fadeIn = [&](UObject& light, int32_t strength, bool isStatic) {
        ++taken;
        if (isStatic)
            ++tracedStatic;
        if (threshold == -1)
            threshold = strength / 8;
        keptLights.push_back(&light);
        // With a step of 10, 100 becomes 110 and is stored as 111. 255 is already odd, so setting
        // the bit cannot pass it.
        setTag(light, offsets::Actor::SpecialTag,
               std::min(fullFade, tag(light, offsets::Actor::SpecialTag) + fadeStep) | 1);
    };

    for (UObject* light : lightCandidates) {
        const int32_t strength = tag(*light, offsets::Actor::LightingTag);
        const bool isStatic = scriptBoolAt(*light, offsets::Actor::bStatic);
        // Static lights are limited by their own count, the others by the total: after five static
        // and three others, another static light can still be taken but no other kind.
        if (strength < threshold || (isStatic ? tracedStatic : taken) >= maxTakenLights) {
            fadeOut(*light);
            continue;
        }
        if (!isStatic && scriptBoolAt(*light, offsets::Actor::bMovable)) {
            fadeIn(*light, strength, false);
            continue;
        }
        // Light index and frame must agree in their low four bits, which spreads the traces over
        // frames: index 35 is tested in frames 3, 19, 35 and so on.
        const bool due =
            !hadEntry || ((light->objectIndex ^ static_cast<uint32_t>(frameCounter)) & testPeriodMask) == 0;
        if (!due) {
            // Between tests the low bit repeats the last answer; a leaf light offered with 0 is
            // not taken before its turn comes.
            if (tag(*light, offsets::Actor::SpecialTag) & 1)
                fadeIn(*light, strength, isStatic);
            else
                fadeOut(*light);
            continue;
        }
        if (currentWorld) {
            TraceHit hit;
            if (currentWorld->traceLevel(hit, at, scriptValueAt<Vector>(*light, offsets::Actor::Location),
                                         Vector{}, 0)) {
                fadeOut(*light);
                continue;
            }
        }
        // An actor seen for the first time gets its visible lights at full strength at once.
        if (!hadEntry)
            setTag(*light, offsets::Actor::SpecialTag, fullFade);
        fadeIn(*light, strength, isStatic);
    }

    // Has to follow the loop above, when the tags hold the new fades. Going in strength order, it
    // keeps the 16 strongest lights whose fade is above 1.
    cached.clear();
    for (UObject* light : lightCandidates) {
        if (cached.size() >= maxCachedLights)
            break;
        const int32_t fade = tag(*light, offsets::Actor::SpecialTag);
        if (fade > 1)
            cached.push_back({light, fade});
    }

    for (UObject* light : keptLights) {
        if (currentLights.size() >= maxSetLights)
            break;
        // An actor that is itself a light does not light itself.
        if (light == actor || scriptValueAt<uint8_t>(*light, offsets::Actor::LightType) == 0 ||
            scriptValueAt<uint8_t>(*light, offsets::Actor::LightBrightness) == 0)
            continue;
        LightRecord record;
        RgbColour colour;
        const auto indexed = lightIndex.find(light);
        if (indexed != lightIndex.end() && indexed->second < lightRecords.size() &&
            indexed->second < lightColours.size()) {
            record = lightRecords[indexed->second];
            colour = lightColours[indexed->second];
        } else {
            record = lightRecord(*light, scriptValueAt<Vector>(*light, offsets::Actor::Location));
            colour = lightActorColour(*light, static_cast<float>(time));
        }
        // A fade of 51 gives a weight of 0.2.
        const float w =
            static_cast<float>(static_cast<double>(tag(*light, offsets::Actor::SpecialTag)) / 255.0);
        currentLights.push_back(light);
        currentLightRecords.push_back(record);
        currentLightColours.push_back(colour * w);
    }
}

} // namespace hv
