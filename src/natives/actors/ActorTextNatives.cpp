#include "natives/level/LevelNatives.h"

#include "core/AsciiCase.h"
#include "core/ConfigStore.h"
#include "core/Frame.h"
#include "core/IniFile.h"
#include "core/UObject.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hv::natives {

namespace {

// The packages whose localisation files declare the objects, in the order they are counted.
constexpr const char* localisedPackages[] = {"Engine", "Halvan", "Extension", "RidAru"};

// The [Public] entries of the package's localisation file; none when the System directory cannot be read.
std::vector<std::pair<std::string, std::string>> publicEntries(const char* package) {
    try {
        return ConfigStore::localisationFile(package)->section("Public");
    } catch (const std::filesystem::filesystem_error&) {
        return {};
    }
}

// The text after the first "Name=" up to ',' or ')'; nothing without "Name=".
std::optional<std::string> nameField(const std::string& value) {
    const size_t at = value.find("Name=");
    if (at == std::string::npos)
        return std::nullopt;
    const size_t from = at + 5;
    const size_t stop = value.find_first_of(",)", from);
    return value.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
}

} // namespace

std::string mapNameOfUrl(const std::string& url) {
    std::string name = url.substr(0, url.find_first_of("?#"));
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    return name;
}

std::string localisedObjectName(const std::string& filter, int32_t number) {
    std::string name;
    int64_t counted = 0;
    for (const char* package : localisedPackages) {
        for (const auto& [key, value] : publicEntries(package)) {
            if (!equalsIgnoreCase(key, "Object"))
                continue;
            // With a filter only the entries containing it count; without one every entry counts.
            if (!filter.empty() && (value.empty() || value.find(filter) == std::string::npos))
                continue;
            if (counted++ == number && !value.empty()) {
                if (std::optional<std::string> found = nameField(value))
                    name = *found;
            }
        }
    }
    return name;
}

void nativeScriptError(UObject* self, Frame& frame, void*) {
    const std::string message = vm::readParameter<std::string>(frame);
    frame.endParameters();
    std::fprintf(stderr, "script error from %s: %s\n", self ? self->name.c_str() : "None", message.c_str());
}

void nativeMapName(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    const World* world = worldOf(frame);
    vm::storeResult(result, world ? mapNameOfUrl(world->url) : std::string());
}

void nativeGetNextInt(UObject*, Frame& frame, void* result) {
    const std::string filter = vm::readParameter<std::string>(frame);
    const int32_t number = vm::readParameter<int32_t>(frame);
    frame.endParameters();
    vm::storeResult(result, localisedObjectName(filter, number));
}

} // namespace hv::natives
