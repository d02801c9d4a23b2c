#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hv {
class UObject;
} // namespace hv

namespace hv::editor {

// What the content browsers list: package files of one content type and the objects of a package.

// The stems of the files in `directory` of the game data, then of the user data, whose extension
// (from the last ".", lower-cased) equals `extension` (with its dot, lower case); in byte order, each
// once. A directory that is missing or cannot be read adds nothing.
std::vector<std::string> packageFileList(const std::string& directory, const std::string& extension);

// The objects of the package whose class name is one of `classNames` exactly: its exports first, then
// those made in memory inside a package object of that name, ordered by display name ignoring case.
// A package that cannot be loaded (or whose file is rejected) gives only those in memory.
std::vector<UObject*> packageObjects(const std::string& package, const std::vector<std::string>& classNames);

// The "Package" combo box over the names, previewing `current` ("(choose)" when empty). True in the
// frame a name is chosen, which is then copied into `chosen`. `drawn` hears of the box ("") and of each
// item (its name) right after it is drawn, for the harness's regions.
bool packageCombo(const std::vector<std::string>& names, const std::string& current, std::string& chosen,
                  const std::function<void(const std::string& item)>& drawn = {});

} // namespace hv::editor
