#pragma once

#include "assets/saving/ScriptPackage.h"

#include <filesystem>
#include <string>
#include <vector>

namespace hv {
class UObject;
}

namespace hv::compiler {

// The objects a save writes into the package, in the order of the global object list: every live object
// under the package except objects flagged 0x4000, class default objects, the intrinsic classes and
// objects that their struct no longer links.
std::vector<UObject*> collectPackageObjects(UObject* package);

// True when every struct on the object's outer chain below the package links the object below it (as its
// script text, or among its children) and no outer on the way is pending kill. Outers that are not
// structs (groups) are passed through.
bool isLinkedField(UObject* object);

// Marks pending kill every live object under the package that is not linked.
void markUnlinkedObjects(UObject* package);

// Where a content package saved without a path goes: the user data directory, the folder for what the
// package holds, its name and extension (System .q for code and meshes, then Sounds .qax, Music .qmx,
// Textures .qtx, else System .q). Loads the package's stored objects first; creates no directory.
std::filesystem::path packageFilePath(UObject* package);

// Both saves fail as saveScriptPackage does, and send what the file could not hold to `log`.

// Saves the package's objects in collection order.
[[nodiscard]] bool savePackage(UObject* package, const std::filesystem::path& path, std::string* error,
                               const SaveLog& log = {});

// Saves a package loaded from a file and added to by asset commands: the file's objects first, in their
// export order, then the new ones. On success the path becomes the package's registered file.
[[nodiscard]] bool saveContentPackage(UObject* package, const std::filesystem::path& path, std::string* error,
                                      const SaveLog& log = {});

} // namespace hv::compiler
