#include "extension/WindowSounds.h"

#include "extension/GuiState.h"
#include "extension/UWindow.h"

namespace hv::extension {

void playWindowSound(UWindow* window, UObject* sound, float volume, float pitch) {
    if (!sound)
        return;
    UObject* pawn = window ? window->playerPawn() : nullptr;
    if (guiState().playSoundHook) {
        guiState().playSoundHook(sound, pawn, volume, pitch);
        return;
    }
    // Without a hook the sound goes to the audio system, which is not part of this build yet.
}

} // namespace hv::extension
