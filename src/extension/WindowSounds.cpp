/*
 * Finds the window's player pawn, then hands the sound to one of two outlets, the hook or the
 * audio system, never both.
 */
#include "extension/WindowSounds.h"

#include "audio/AudioSystem.h"
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "package/ExportObjects.h"
#include "package/resources/USound.h"
#include "vm/offsets/Offsets.h"

namespace hv::extension {

namespace {

// Radius of every window sound, in world units.
constexpr float windowSoundRadius = 4096.0f;

} // namespace

void playWindowSound(UWindow* window, UObject* sound, float volume, float pitch) {
    if (!sound)
        return;
    UObject* pawn = window ? window->playerPawn() : nullptr;
    // The hook comes before the USound cast, so it is handed the object neither type-checked nor
    // preloaded.
    if (guiState().playSoundHook) {
        guiState().playSoundHook(sound, pawn, volume, pitch);
        return;
    }
    auto* resource = dynamic_cast<USound*>(sound);
    if (!resource)
        return;
    preloadObject(resource);
    // Without a pawn, as for a null window, the sound is placed at a default Vector.
    const Vector location = pawn ? scriptValueAt<Vector>(*pawn, offsets::Actor::Location) : Vector{};
    audio::AudioSystem::instance().playSound(resource, pawn, 0, location, false, false, volume, windowSoundRadius,
                                      pitch);
}

} // namespace hv::extension
