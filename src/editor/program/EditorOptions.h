#pragma once

#include "editor/harness/AtEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv::editor {

// The command line of the editor program.
struct EditorOptions {
    std::string map = "01_NYC_TELMARIsland";
    std::string newMapName;
    std::string screenshot;
    std::string select;
    std::vector<AtEntry> at;
    int32_t frames = -1; // 0 or less: no frame limit
    int32_t width = 1600;
    int32_t height = 900;
};

// Reads the arguments after the program name. An option name takes the next argument as its value;
// every other argument (an option name given last, an empty one, any other word) names the map.
// Malformed values are never reported: integers read as strtol reads them, a bad --at is dropped.
EditorOptions parseEditorOptions(const std::vector<std::string>& args);
EditorOptions parseEditorOptions(int argc, char** argv);

} // namespace hv::editor
