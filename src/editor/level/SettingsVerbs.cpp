// "grid", "rotgrid" and "bspoptions": the settings the dispatcher keeps itself.
#include "editor/level/SettingsVerbs.h"
#include "editor/level/Document.h"

#include "brush/EditorGrid.h"
#include "geometry/WorldExtent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hv::editor {

namespace {

// A size that is no number, infinite or beyond the world would leave no grid a snap can use; such a size
// changes nothing. 0, negative sizes and text that is no number keep their meanings.
bool gridVerb(Document& document, const CommandLine& line) {
    std::istringstream in(line.rest);
    const double size = readNumberArgument(in, 16.0);
    int32_t snap = readArgument(in, 1);
    if (!(size <= static_cast<double>(worldExtent)) || std::isinf(size)) {
        char text[128];
        std::snprintf(text, sizeof text, "grid: size %g must be a number \xE2\x89\xA4 %g", size,
                      static_cast<double>(worldExtent));
        document.setStatus(text);
        return false;
    }
    EditorGrid* grid = editorGrid();
    grid->snap = snap != 0;
    const auto edge = static_cast<float>(size);
    grid->gridSize = {edge, edge, edge};
    return true;
}

bool rotGridVerb(const CommandLine& line) {
    std::istringstream in(line.rest);
    int32_t size = readArgument(in, 1024);
    int32_t snap = readArgument(in, 1);
    EditorGrid* grid = editorGrid();
    grid->rotationSnap = snap != 0;
    grid->rotationGrid = {size, size, size};
    return true;
}

bool bspOptionsVerb(BspOptions& options, const CommandLine& line) {
    std::istringstream in(line.rest);
    std::string mode = readArgument(in, std::string());
    int32_t balance = readArgument(in, 15);
    int32_t zones = readArgument(in, 1);
    int32_t optimize = readArgument(in, 1);
    options.mode = mode == "lame" ? 0 : mode == "good" ? 1 : 2;
    options.balance = std::clamp(balance, 0, 100);
    options.zones = zones != 0;
    options.optimize = optimize != 0;
    return true;
}

} // namespace

void registerSettingsVerbs(VerbTable& verbs, Document& document) {
    verbs.add("commands", {"grid"},
              [&document](const CommandLine& line) { return gridVerb(document, line); });
    verbs.add("commands", {"rotgrid"}, rotGridVerb);
    verbs.add("commands", {"bspoptions"},
              [&document](const CommandLine& line) { return bspOptionsVerb(document.bspOptions(), line); });
}

} // namespace hv::editor
