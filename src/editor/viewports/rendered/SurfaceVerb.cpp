// "surface x y": the level surface under a point of the perspective pane joins the surface selection.
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"

#include <sstream>

namespace hv::editor {

// No status text; false when the ray through the point hits no surface.
bool Viewports::surfaceVerb(const CommandLine& line) {
    std::istringstream in(line.rest);
    const float x = readArgument(in, 0.0f);
    const float y = readArgument(in, 0.0f);
    const int32_t surface = pickSurface(pickRay(ImVec2(x, y), perspectivePaneOrigin_, perspectivePaneSize_));
    if (surface < 0)
        return false;
    document_.selection().surfaces().insert(surface);
    return true;
}

} // namespace hv::editor
