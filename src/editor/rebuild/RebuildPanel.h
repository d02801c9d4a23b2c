#pragma once

#include "editor/commands/BspOptions.h"

#include <cstdint>
#include <functional>
#include <string>

namespace hv::editor {

// The "Rebuild" window: the rebuild options and the buttons that rebuild geometry, BSP, lighting and paths.
// The buttons issue command lines; the options are read by the verbs those lines run.
class RebuildPanel {
public:
    using Command = std::function<bool(const std::string& line)>;

    // The window while `open` is set; its close box clears it. 360 pixels wide each time it opens.
    void draw(bool& open, BspOptions& options, const Command& command);

    // "Rebuild lighting" and "Rebuild all" light the selected lights only.
    bool lightSelectedOnly = false;
    // Sent with "paths build": 0 low, 1 medium, 2 high.
    int32_t pathsQuality = 1;
};

// Runs "rebuild", "light" (or "light selected") and "paths define" through the command call, each whatever
// the one before gave.
void rebuildAll(const std::function<bool(const std::string& line)>& command, bool selectedLightsOnly = false);

// "light selected" or "light".
std::string lightLine(bool selectedOnly);
// "paths build" with the quality.
std::string pathsBuildLine(int32_t quality);

} // namespace hv::editor
