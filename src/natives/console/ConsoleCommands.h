#pragma once

#include "core/Vector.h"

#include <functional>
#include <string>
#include <string_view>

namespace hv {

class UObject;

// The host requests of console commands. Empty in the runtime: a host that embeds it may fill them, and
// an empty one makes its command do nothing.
struct ConsoleHooks {
    // (argument text, travel type: 1 open, 0 start, 2 servertravel)
    std::function<void(const std::string&, int)> travel;
    std::function<void()> exitGame;
    std::function<std::string()> currentResolution;
    std::function<std::string()> resolutionList;
    std::function<void(int, int)> setResolution;
    std::function<void()> toggleFullscreen;
    std::function<void()> screenshot;
};

ConsoleHooks& consoleHooks();

// Runs one console line on behalf of the caller (which may be null) and returns its text output.
std::string executeConsoleCommand(UObject* caller, std::string_view command);

// The rotator that looks along the direction; a coordinate that is not a number counts as 0.
Rotator directionToRotator(const Vector& direction);

// The value of the system configuration at "Section.Key" (split at the last '.'); "" when absent.
std::string iniValueAtPath(std::string_view path);
// Applies the volumes of the audio device's section of the system configuration.
void applyAudioVolumes();

} // namespace hv
