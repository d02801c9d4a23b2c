// Stepping through the maps on disk for the menus.
#include "natives/level/UrlNatives.h"

#include "core/AsciiCase.h"
#include "core/Frame.h"
#include "package/ObjectSystem.h"
#include "vm/system/NativeParameters.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace hv::natives {

namespace {

// The names of the folder's entries, of every kind, that begin with the prefix (ignoring ASCII case), in
// byte order. Errors while listing are thrown.
std::vector<std::string> mapNames(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name.size() >= prefix.size() && equalsIgnoreCase(std::string_view(name).substr(0, prefix.size()), prefix))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

void nativeStepMapList(UObject*, Frame& frame, void* result) {
    const std::string prefix = vm::readParameter<std::string>(frame);
    const std::string current = vm::readParameter<std::string>(frame);
    const int32_t direction = vm::readParameter<int32_t>(frame);
    frame.endParameters();

    const std::filesystem::path folder = gameDirectory() / "Maps";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        vm::storeResult(result, std::string());
        return;
    }
    const std::vector<std::string> names = mapNames(folder, prefix);
    if (names.empty()) {
        vm::storeResult(result, std::string());
        return;
    }
    const auto found = std::find(names.begin(), names.end(), current);
    if (found == names.end()) {
        vm::storeResult(result, names.front());
        return;
    }
    // In 64 bits, so that a direction near the int limits wraps over the list instead of overflowing.
    const auto n = static_cast<int64_t>(names.size());
    const int64_t at = ((found - names.begin() + static_cast<int64_t>(direction)) % n + n) % n;
    vm::storeResult(result, names[static_cast<size_t>(at)]);
}

} // namespace hv::natives
