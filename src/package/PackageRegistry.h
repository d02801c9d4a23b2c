#pragma once

#include "core/Name.h"

#include <filesystem>

namespace hv {

class Linker;
class UObject;

// Records the game directory, registers the package files of the game's and
// the user's data directories by lower-cased stem (the user's maps last, by
// registerUserMapFile), then loads "Core" and bootstraps the core classes
// (throws "Core package not found" without it).
void scanPackageDirectories(const std::filesystem::path& gameDirectory);

// Registers a map of the user's Maps directory for its stem, replacing a map registered for it (the
// game's copy). A stem that a System, Textures, Sounds or Music file holds keeps that file: the map is
// skipped with a warning line naming both files, and the result is false.
bool registerUserMapFile(const std::filesystem::path& path);

// Sets or replaces the file of a package name; an empty path removes the entry.
void setPackageFile(Name package, const std::filesystem::path& path);

// The loaded linker of the name, opening its registered file on first use;
// null, silently, when no file is registered. Read errors throw, registering nothing.
Linker* loadPackage(Name package);

// Opens the file as the package of that name, replacing a linker already
// loaded under the name once the new file has been read.
[[nodiscard]] Linker* loadPackageFile(Name package, const std::filesystem::path& path, bool saveGame);

// The package object of the name, made on first use; never null.
UObject* findOrCreatePackage(Name package);

} // namespace hv
