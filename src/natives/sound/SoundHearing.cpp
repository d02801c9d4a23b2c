/*
 * Measures from the point the player listens at to the sounding actor and packs the result for the
 * player if the sound carries that far. Distances stay squared throughout, and the line check for
 * a wall runs only once the sound has passed the open-air range.
 */
#include "natives/sound/SoundHearing.h"

#include "world/World.h"
#include "world/WorldOf.h"
#include "world/actors/ActorState.h"

namespace hv::natives {

namespace {

// 1/1.3 in float.
constexpr float rangeScale = 0.7692308f;
constexpr float wallRangeScale = 0.6f;
constexpr float wallVolumeScale = 0.35f;

// The player hears from what it views through.
Vector listenerPoint(const UObject& player) {
    if (actor::isOf(&player, engineClasses().playerPawn)) {
        if (const UObject* target = actor::ref(player, offsets::PlayerPawn::ViewTarget))
            return actor::location(*target);
    }
    return actor::location(player);
}

} // namespace

int32_t soundId(const UObject& actor, uint8_t slot, bool noOverride) {
    // Object 5 on slot 1 with no-override gives 80 + 2 + 1 = 83.
    const uint32_t id = actor.objectIndex * 16u + static_cast<uint32_t>(slot) * 2u + (noOverride ? 1u : 0u);
    return static_cast<int32_t>(id);
}

std::optional<HeardSound> hearSound(UObject& actor, const SoundRequest& request, float rangeSquared) {
    const World* world = worldOf(&actor);
    UObject* player = world != nullptr ? world->player() : nullptr;
    if (player == nullptr || player->pendingKill != 0)
        return std::nullopt;
    const Vector listener = listenerPoint(*player);
    const Vector at = actor::location(actor);
    HeardSound heard{player,
                     soundId(actor, request.slot, request.noOverride),
                     at,
                     {request.volume * 100.0f, request.radius, request.pitch * 100.0f}};
    // The scale applies to the squared range, so the radius shrinks by its root: 800 gives 640000
    // * 0.7692308, about 492308, which is some 702 units.
    float range = rangeSquared * rangeScale;
    const Vector d = listener - at;
    const float distance = d.x * d.x + d.y * d.y + d.z * d.z;
    // Written as a negated comparison so that a NaN range or distance counts as not heard.
    if (!(range > distance))
        return std::nullopt;
    if (!world->fastLineCheck(listener, at)) {
        // The player's own sounds keep their range behind a wall but still lose volume. For others
        // 492308 becomes about 295385, or some 543 units.
        if (actor::ref(actor, offsets::Actor::Instigator) != player)
            range *= wallRangeScale;
        heard.packed.x *= wallVolumeScale;
        if (distance > range)
            return std::nullopt;
    }
    return heard;
}

} // namespace hv::natives
