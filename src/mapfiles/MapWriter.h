#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hv {
class ULevel;
}

namespace hv::compiler {
struct AssetHandler;
}

// Writing the edited level as a map package (.hv), named by the stem of its path. The level goes first,
// then what the previous file of the level's package held, then everything of the package that those
// reach; objects of other packages become imports. The level, its actors and its objects are not changed.
namespace hv::mapwriter {

// What a map that was written does not hold whole.
struct SaveNotes {
    // The package writer's lines: references and values written as None.
    std::vector<std::string> warnings;
    // Packages the map refers to that have no file yet, in the order first referred to: what the map
    // uses from them is missing when it is opened, until they are saved.
    std::vector<std::string> unsavedPackages;
};

// True when the file was written whole and renamed over `path`. False with the reason in `error` (when
// given), the target untouched: "no level" for a null level, a malformed previous file's error, an object
// whose data cannot be stored ("cannot save <stem>: it holds <class> <path>, which cannot be written
// yet"), or the package writer's failure. `notes`, when given, receives what a written map lacks.
[[nodiscard]] bool saveMap(ULevel* level, const std::filesystem::path& path, std::string* error,
                           SaveNotes* notes = nullptr);

namespace detail {
// The same with any list of asset handlers writing the native data of what the map holds besides the
// level's own objects.
[[nodiscard]] bool saveMap(std::span<const compiler::AssetHandler> handlers, ULevel* level,
                           const std::filesystem::path& path, std::string* error, SaveNotes* notes = nullptr);
} // namespace detail

} // namespace hv::mapwriter
