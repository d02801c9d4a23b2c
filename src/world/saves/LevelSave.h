#pragma once

#include <filesystem>
#include <string>

namespace hv {
class UObject;
class World;
} // namespace hv

namespace hv::savegame {

// Writes the running level of `world` into one package ("SaveGame"): the level, its live actors, the
// level's model and the actors' brush models of the level's own package, and every further object of the
// level that these reach; shared content (classes, textures, sounds) is referred to as imports. Without
// `keepPlayer` the player and every actor it owns (the entry and 32 owners above it looked at) stay out,
// and references to them read None. False with the reason in `error` when given: "no level loaded", or
// the package writer's message; the file is replaced only by the writer's final rename.
bool saveLevel(World& world, const std::filesystem::path& file, bool keepPlayer, std::string* error);

// Shared content that a saved level never holds: reflection objects, textures, palettes, sounds, music,
// polygon lists, primitives (models and meshes), fonts, meshes and levels.
bool isResourceObject(const UObject* object);
// Run-time machinery that never goes into a saved level: a class (or super class) with the transient flag
// 0x8 or named GC, Window, Player, Canvas, Console, Client or GameDirectory. False without a class.
bool isTransientObject(const UObject* object);

} // namespace hv::savegame
