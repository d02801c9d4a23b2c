// Native 3017: one tick of a particle system's particles.
#include "natives/game/GameNatives.h"
#include "natives/game/GameRandom.h"
#include "natives/particles/Particles.h"

#include "core/Frame.h"
#include "core/Vector.h"
#include "vm/ErrorReporting.h"
#include "vm/system/NativeParameters.h"

#include <algorithm>
#include <string>
#include <utility>

namespace hv::natives {

namespace {

float ownerFloat(const UObject& iterator, uint64_t offset) {
    return scriptValueAt<float>(iterator, offset);
}

bool ownerFlag(const UObject& iterator, uint64_t offset) {
    return scriptBoolAt(iterator, offset);
}

} // namespace

// Each active particle is first aged and perhaps retired; the survivors then get a new velocity,
// scale, glow and location, in that order, because the location uses the velocity just computed.
// The proxy is updated once, after the loop.
void nativeUpdateParticles(UObject* self, Frame& frame, void*) {
    const float dt = vm::readParameter<float>(frame);
    frame.endParameters();
    if (self == nullptr)
        return;
    UObject& it = *self;
    const StructArrayBinding& list = particles::binding(it);
    const std::string_view missing = list.missingField(
        {"bActive", "LifeSpan", "initVel", "Velocity", "DrawScale", "ScaleGlow", "Location"});
    if (!missing.empty()) {
        // The flag lives in the binding, so the warning comes once, while the update is still
        // skipped on every tick.
        if (!std::exchange(list.missingReported, true))
            vm::scriptWarning(frame, "UpdateParticles: the Particles struct has no field " + std::string(missing));
        return;
    }
    const float ownerLifeSpan = ownerFloat(it, offsets::ParticleIterator::OwnerLifeSpan);
    const float ownerDrawScale = ownerFloat(it, offsets::ParticleIterator::OwnerDrawScale);
    const float riseRate = ownerFloat(it, offsets::ParticleIterator::OwnerRiseRate);
    // The zone's gravity is a vector; its first 32 bits, the X component, are what the particles fall by.
    const float gravity = ownerFloat(it, offsets::ParticleIterator::OwnerZoneGravity);
    const bool usesGravity = ownerFlag(it, offsets::ParticleIterator::bOwnerUsesGravity);
    const bool scales = ownerFlag(it, offsets::ParticleIterator::bOwnerScales);
    const bool fades = ownerFlag(it, offsets::ParticleIterator::bOwnerFades);

    // Stays true unless some particle survives this tick.
    bool hidden = true;
    for (int32_t i = 0; i < list.count(); ++i) {
        if (list.read<uint32_t>(it, i, "bActive") == 0)
            continue;
        float life = list.read<float>(it, i, "LifeSpan");
        // A life of exactly 0 on entry matches neither branch: such a particle does not age and
        // stays active. One that runs out here, say 0.05 with a dt of 0.1, is stored as -1 and
        // retired.
        if (life > 0.0f) {
            life -= dt;
            if (life <= 0.0f) {
                list.write(it, i, "LifeSpan", -1.0f);
                // Retiring overwrites the next free slot, so of several particles retired in one
                // tick the last index remains.
                particles::retire(it, list, i);
                continue;
            }
            list.write(it, i, "LifeSpan", life);
        } else if (life < 0.0f) {
            particles::retire(it, list, i);
            continue;
        }

        const Vector initial = list.read<Vector>(it, i, "initVel");
        Vector velocity = list.read<Vector>(it, i, "Velocity");
        // X and Y are drawn afresh around the initial velocity each tick and do not build up; an
        // initial 0 and a draw of 0.5 give -0.5.
        velocity.x = (2.0f + initial.x) - 5.0f * gameRandomFloat();
        velocity.y = (2.0f + initial.y) - 5.0f * gameRandomFloat();
        // Gravity adds to the stored Z from tick to tick. Otherwise Z is recomputed from the
        // particle's age, which takes a third random draw.
        if (usesGravity)
            velocity.z += dt * gravity * 0.2f;
        else
            velocity.z = (ownerLifeSpan - life) * riseRate * (0.9f + 0.2f * gameRandomFloat()) + initial.z;
        list.write(it, i, "Velocity", velocity);

        // With an owner life span of 5, 3 left and a draw scale of 0.5, this gives (2 + 1) * 0.5 =
        // 1.5. The limits apply only when scaling is on.
        const float scale =
            scales ? std::clamp((ownerLifeSpan - life + 1.0f) * ownerDrawScale, 0.01f, 3.0f) : ownerDrawScale;
        list.write(it, i, "DrawScale", scale);
        // Fading follows the share of life left: 3 of 5 gives 0.6.
        list.write(it, i, "ScaleGlow", fades ? life / ownerLifeSpan : 1.0f);
        list.write(it, i, "Location", list.read<Vector>(it, i, "Location") + velocity * dt);
        hidden = false;
    }
    if (UObject* proxy = particles::proxy(it))
        setScriptValueAt<uint32_t>(*proxy, offsets::Actor::bHidden, hidden ? 1 : 0);
}

} // namespace hv::natives
