// The level URL's options, the configured defaults and the address the game listens on.
#include "natives/level/UrlNatives.h"

#include "core/AsciiCase.h"
#include "core/ConfigStore.h"
#include "core/Frame.h"
#include "vm/system/NativeParameters.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <cstdlib>
#include <string>

namespace hv::natives {

namespace {

// Shared by nativeSetUrlOption, which writes here, and nativeGetDefaultURL, so a saved default can
// be read back at once.
constexpr std::string_view defaultPlayerSection = "DefaultPlayer";

} // namespace

// Rebuilds the URL option by option, replacing duplicates too. Setting "game" to "C" in
// "Map?Game=A?Name=B" gives "Map?game=C?Name=B": the key takes the caller's spelling and the other
// options keep their order.
std::string withUrlOption(std::string_view url, std::string_view key, std::string_view value) {
    const size_t question = url.find('?');
    // Without a '?' the position is npos, and substr then takes the whole URL.
    std::string out(url.substr(0, question));
    const std::string replacement = std::string(key) + "=" + std::string(value);
    bool matched = false;
    if (question != std::string_view::npos) {
        std::string_view rest = url.substr(question + 1);
        while (true) {
            const size_t next = rest.find('?');
            const std::string_view option = rest.substr(0, next);
            out += '?';
            // An option without '=' is compared whole, so "?Listen" matches the key "listen" and
            // gains a value.
            if (equalsIgnoreCase(option.substr(0, option.find('=')), key)) {
                out += replacement;
                matched = true;
            } else {
                out += option;
            }
            if (next == std::string_view::npos)
                break;
            rest = rest.substr(next + 1);
        }
    }
    if (!matched)
        out += "?" + replacement;
    return out;
}

// The two effects are independent: the default is saved even when there is no world whose URL
// could change.
void nativeSetUrlOption(UObject*, Frame& frame, void*) {
    const std::string key = vm::readParameter<std::string>(frame);
    const std::string value = vm::readParameter<std::string>(frame);
    const bool saveAsDefault = vm::readParameter<bool>(frame);
    frame.endParameters();
    if (World* world = worldOf(frame))
        world->url = withUrlOption(world->url, key, value);
    // In memory; the configuration is written out by whoever saves it.
    if (saveAsDefault)
        ConfigStore::userIni().set(defaultPlayerSection, key, value);
}

void nativeGetLocalURL(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    const World* world = worldOf(frame);
    vm::storeResult(result, world ? world->url : std::string());
}

void nativeGetAddressURL(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    // The fallback applies only when the setting is absent, and the answer is then ":7777", with
    // no host before the colon.
    const std::string port = ConfigStore::systemIni().get("URL", "Port").value_or("7777");
    // Whatever strtol makes of the text, no digits giving 0; the long is cut to 32 bits.
    const auto number = static_cast<int32_t>(std::strtol(port.c_str(), nullptr, 10));
    vm::storeResult(result, ":" + std::to_string(number));
}

void nativeGetDefaultURL(UObject*, Frame& frame, void* result) {
    const std::string option = vm::readParameter<std::string>(frame);
    frame.endParameters();
    vm::storeResult(result, ConfigStore::userIni().get(defaultPlayerSection, option).value_or(""));
}

// Answers with the world's LevelInfo object, or null when there is no world.
void nativeGetEntryLevel(UObject*, Frame& frame, void* result) {
    frame.endParameters();
    const World* world = worldOf(frame);
    vm::storeResult(result, world ? world->levelInfo : nullptr);
}

} // namespace hv::natives
