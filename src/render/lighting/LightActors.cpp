/*
 * Classifies actors as lights from script properties read at bound offsets. isLightmapLight builds
 * on isActiveLight, but the tests that take a reference do not check for a null actor, pending
 * deletion or zero brightness, so a caller that cares must ask isActiveLight first.
 */
#include "render/lighting/LightActors.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

namespace hv {

float lightRadius(const UObject& light) {
    return (static_cast<float>(scriptValueAt<uint8_t>(light, offsets::Actor::LightRadius)) + 1.0f) * 25.0f;
}

bool isActiveLight(const UObject* actor) {
    // The pointer and block tests must stay first, since the later reads dereference the actor.
    return actor && actor->propertyBlock && !actor->pendingKill &&
           !scriptBoolAt(*actor, offsets::Actor::bDeleteMe) &&
           scriptValueAt<uint8_t>(*actor, offsets::Actor::LightType) != 0 &&
           scriptValueAt<uint8_t>(*actor, offsets::Actor::LightBrightness) != 0;
}

bool isLightmapLight(const UObject* actor) {
    return isActiveLight(actor) && scriptValueAt<uint8_t>(*actor, offsets::Actor::LightEffect) != 15;
}

bool isDynamicLightActor(const UObject& actor) {
    // This flag wins even when bStatic is also set.
    if (scriptBoolAt(actor, offsets::Actor::bDynamicLight))
        return true;
    if (scriptBoolAt(actor, offsets::Actor::bStatic))
        return false;
    return !scriptBoolAt(actor, offsets::Actor::bNoDelete);
}

bool isBakedSteadyLight(const UObject& actor) {
    if (scriptBoolAt(actor, offsets::Actor::bDynamicLight) || !scriptBoolAt(actor, offsets::Actor::bStatic) ||
        scriptValueAt<uint8_t>(actor, offsets::Actor::LightType) != 1)
        return false;
    const uint8_t effect = scriptValueAt<uint8_t>(actor, offsets::Actor::LightEffect);
    // Excludes the effects of isNoiseEffect and isAnimatedEffect together, so the three lists must
    // change in step. Effect 8, for one, still counts as steady.
    return !((effect >= 1 && effect <= 7) || effect == 9 || effect == 10 || effect == 16 || effect == 18);
}

bool isAnimatedEffect(uint8_t effect) {
    switch (effect) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 16:
    case 18:
        return true;
    default:
        return false;
    }
}

bool isNoiseEffect(uint8_t effect) {
    return effect >= 1 && effect <= 3;
}

} // namespace hv
