/*
 * Plays a sound for a player from a call with packed parameters. unpackHeardSound splits the id
 * and the vector into plain values, which clientHearSound hands to the audio system after checking
 * the sound, the pawn and its viewport.
 */
#include "ai/ClientHearSound.h"

#include "audio/AudioSystem.h"
#include "package/ExportObjects.h"
#include "package/resources/USound.h"
#include "world/actors/ActorState.h"

namespace hv {

namespace {

constexpr float defaultHearingRadius = 1600.0f;
// The packed volume and pitch are percentages.
constexpr float percent = 0.01f;

} // namespace

HeardSound unpackHeardSound(int32_t soundId, const Vector& packed) {
    HeardSound heard;
    // Bit 0 is the flag, bits 1 to 3 the slot: id 13 gives slot 6 with noOverride true.
    heard.slot = (soundId >> 1) & 7;
    heard.noOverride = (soundId & 1) != 0;
    heard.volume = packed.x * percent;
    heard.radius = packed.y == 0.0f ? defaultHearingRadius : packed.y;
    heard.pitch = packed.z * percent;
    return heard;
}

bool clientHearSound(UObject* pawn, UObject* source, int32_t soundId, UObject* sound, const Vector& location,
                     const Vector& packed) {
    auto* resource = dynamic_cast<USound*>(sound);
    if (resource == nullptr || pawn == nullptr || !actor::isOf(pawn, engineClasses().playerPawn) ||
        !actor::isOf(actor::ref(*pawn, offsets::PlayerPawn::Player), engineClasses().viewport))
        return false;
    // A source being destroyed is dropped, but the sound still plays at the given location.
    if (source != nullptr && source->pendingKill != 0)
        source = nullptr;
    preloadObject(resource);
    const HeardSound heard = unpackHeardSound(soundId, packed);
    return audio::AudioSystem::instance().playSound(resource, source, heard.slot, location, true,
                                                    heard.noOverride, heard.volume, heard.radius,
                                                    heard.pitch) != 0;
}

} // namespace hv
