#include "geometry/LightMapAssign.h"

#include "geometry/BspModel.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"

#include <vector>

namespace hv {

void assignLightMaps(BspModel& model, int32_t node) {
    // Pushed in reverse, so that a node's front subtree is done before its back one and both before the
    // next node of its coplanar chain.
    std::vector<int32_t> stack{node};
    NodeWalk walk(model);
    while (!stack.empty()) {
        const int32_t a = stack.back();
        stack.pop_back();
        if (!isNode(model, a))
            continue;
        if (!walk.step())
            return;
        const BspNode& n = model.nodes[static_cast<size_t>(a)];
        if (n.vertexCount != 0 && n.surf >= 0 && static_cast<size_t>(n.surf) < model.surfs.size()) {
            BspSurf& surf = model.surfs[static_cast<size_t>(n.surf)];
            if ((surf.polyFlags & PolyFlags::LightBuildSkips) == 0 && surf.lightMap == -1) {
                surf.lightMap = static_cast<int32_t>(model.lightMaps.size());
                model.lightMaps.push_back(LightMapIndex{});
            }
        }
        stack.push_back(n.nextCoplanar);
        stack.push_back(n.back);
        stack.push_back(n.front);
    }
}

} // namespace hv
