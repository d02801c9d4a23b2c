#pragma once

namespace hv {

class UObject;

// What the world asks of the layers above it. Each layer installs its entry when it is linked in; an
// empty entry does nothing.
struct WorldHooks {
    // Tells the level's AI event manager that the actor was destroyed; nothing when `manager` is not an
    // event manager. Installed by the AI layer.
    void (*actorDestroyed)(UObject* manager, UObject* actor) = nullptr;
    // Steps the level's AI event manager once a tick: a cycle, then the compaction. Installed by the AI
    // layer.
    void (*tickEventManager)(UObject* manager) = nullptr;
    // The pawn's sight timer and what it sees, run at the end of its tick. Installed by the AI layer.
    void (*updatePawnSight)(UObject* pawn, float deltaSeconds) = nullptr;
    // Stops the actor's ambient voices and detaches its other voices. Installed by audio.
    void (*stopActorSounds)(const UObject* actor) = nullptr;
};

WorldHooks& worldHooks();

} // namespace hv
