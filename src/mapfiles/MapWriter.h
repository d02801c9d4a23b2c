#pragma once

#include <filesystem>
#include <span>
#include <string>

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

// True when the file was written whole and renamed over `path`. False with the reason in `error` (when
// given), the target untouched: "no level" for a null level, a malformed previous file's error, an object
// whose data cannot be stored ("cannot save <stem>: it holds <class> <path>, which cannot be written
// yet"), or the package writer's failure.
[[nodiscard]] bool saveMap(ULevel* level, const std::filesystem::path& path, std::string* error);

namespace detail {
// The same with any list of asset handlers writing the native data of what the map holds besides the
// level's own objects.
[[nodiscard]] bool saveMap(std::span<const compiler::AssetHandler> handlers, ULevel* level,
                           const std::filesystem::path& path, std::string* error);
} // namespace detail

} // namespace hv::mapwriter
