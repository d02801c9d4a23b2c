#pragma once

#include "vm/system/NativeTable.h"

#include <span>

// The natives the actor registrars register, as data: a row whose native is not built yet has no function
// and stays unregistered, so a script that calls it runs the unimplemented-native stand-in.
namespace hv::natives {

// Natives of Engine.Actor, by number and by class and function name.
std::span<const vm::NumberedNative> actorNatives();
std::span<const vm::NamedNative> actorNamedNatives();

// Natives of the level classes: zones, warp zones, the canvas, LevelInfo, the console, players, the
// game info and decals.
std::span<const vm::NumberedNative> levelNatives();
std::span<const vm::NamedNative> levelNamedNatives();

// The latent and animation natives of actors.
std::span<const vm::NumberedNative> animationNatives();

// The natives of the game's own packages, Halvan and RidAru.
std::span<const vm::NumberedNative> gameNatives();

// Registers every row that has a function.
void registerRows(std::span<const vm::NumberedNative> numbered, std::span<const vm::NamedNative> named);

} // namespace hv::natives
