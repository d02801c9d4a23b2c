#pragma once

namespace hv {

// Registers the actor natives, then chains the animation registrar and the level natives. Runs once at
// start-up, after the system natives and before the extension's and the game's.
void registerActorNatives();

// Registers the natives of the level classes.
void registerLevelNatives();

} // namespace hv
