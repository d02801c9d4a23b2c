#pragma once

namespace hv {

class UObject;

// Stops and lets go of the sounds of an actor that is being destroyed. Sound output lives in a layer above
// the world, which installs its stopper when it is first used; until then no sound can be playing and the
// slot stays empty.
using ActorSoundStopper = void (*)(const UObject* actor);
inline ActorSoundStopper actorSoundStopper = nullptr;

inline void stopActorSounds(const UObject* actor) {
    if (actorSoundStopper)
        actorSoundStopper(actor);
}

} // namespace hv
