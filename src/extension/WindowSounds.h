#pragma once

namespace hv {
class UObject;
}

namespace hv::extension {

class UWindow;

// Plays a window's sound at the pawn of its root: through the GUI state's sound hook when the host set
// one (for any object), else on the audio system. Nothing for no sound.
void playWindowSound(UWindow* window, UObject* sound, float volume, float pitch);

} // namespace hv::extension
