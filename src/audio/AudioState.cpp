#include "audio/AudioState.h"

#include "audio/AudioSystem.h"
#include "vm/startup/LayerResets.h"

namespace hv::audio {

namespace {

// The sound system reads the record, so every program with audio links this file and the reset.
const bool audioResetAdded = (addLayerReset(UpperLayer::Audio, &resetAudioState), true);

} // namespace

AudioState& audioState() {
    static AudioState state;
    return state;
}

void resetAudioState() {
    AudioState& state = audioState();
    if (state.system)
        state.system->restoreDefaults();
    state.flickerRandom = nullptr;
    state.strobe = StrobeState();
}

} // namespace hv::audio
