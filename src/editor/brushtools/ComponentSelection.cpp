// The component selection: components by position, added, toggled and listed.
#include "editor/brushtools/BrushTools.h"
#include "editor/brushtools/EditModeTables.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include "brush/BrushQueries.h"

#include <algorithm>

namespace hv::editor {

// The order of the points doesn't matter, so an edge equals itself with its ends swapped. Points
// are matched by sameBrushPoint, the same test that selectedVertexPositions uses.
bool sameComponent(const Component& a, const Component& b) {
    if (a.size() != b.size())
        return false;
    return std::all_of(a.begin(), a.end(), [&](const Vector& p) {
        return std::any_of(b.begin(), b.end(), [&](const Vector& q) { return sameBrushPoint(p, q); });
    });
}

// An additive pick toggles the component. A plain pick replaces the selection, except when the
// component is already in it: then the whole selection stays, however many it holds.
void BrushTools::selectComponent(const Component& component, bool additive) {
    const auto found = std::find_if(componentSelection_.begin(), componentSelection_.end(),
                                    [&](const Component& c) { return sameComponent(c, component); });
    const bool selected = found != componentSelection_.end();
    if (additive && selected) {
        componentSelection_.erase(found);
    } else if (additive) {
        componentSelection_.push_back(component);
    } else if (!selected) {
        componentSelection_ = {component};
    }
    const size_t count = componentSelection_.size();
    document_.setStatus("selected " + std::to_string(count) + " " +
                        toLower(editModeNames[static_cast<size_t>(editMode_)]) + (count == 1 ? "" : "s"));
}

// Lists each position once, in the order first met. The front is thus the first point of the
// component selected first, the one that gizmoDragValues puts on the grid.
std::vector<Vector> BrushTools::selectedVertexPositions() const {
    std::vector<Vector> positions;
    for (const Component& component : componentSelection_)
        for (const Vector& p : component)
            if (std::none_of(positions.begin(), positions.end(),
                             [&](const Vector& q) { return sameBrushPoint(p, q); }))
                positions.push_back(p);
    return positions;
}

} // namespace hv::editor
