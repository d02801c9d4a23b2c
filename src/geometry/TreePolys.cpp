/*
 * Answers questions by walking a model's node tree: which polygons a subtree holds, and whether a
 * point is solid or in which zone it lies. Each traversal here asks a NodeWalk before it visits a
 * node and stops once step() refuses.
 */
#include "geometry/TreePolys.h"

#include "geometry/BspModel.h"
#include "geometry/ModelQueries.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"

namespace hv {

void collectNodePolys(const BuildContext& build, const BspModel& model, int32_t node,
                      std::vector<Poly>& polys) {
    // One walk is shared by the whole recursion, so its steps add up over the subtree.
    NodeWalk walk(model);
    auto collect = [&](auto& self, int32_t a) -> void {
        if (!isNode(model, a) || !walk.step())
            return;
        Poly polygon;
        if (nodePolygon(build, model, a, polygon) > 2)
            polys.push_back(std::move(polygon));
        const BspNode& n = model.nodes[static_cast<size_t>(a)];
        self(self, n.front);
        self(self, n.back);
        self(self, n.nextCoplanar);
    };
    collect(collect, node);
}

void polysFromBsp(const BuildContext& build, const BspModel& model, std::vector<Poly>* polys, bool keepLinks,
                  int32_t node) {
    if (polys == nullptr)
        return;
    polys->clear();
    if (!model.nodes.empty())
        collectNodePolys(build, model, node, *polys);
    if (!keepLinks) {
        for (size_t i = 0; i < polys->size(); ++i)
            (*polys)[i].link = static_cast<int32_t>(i);
    }
}

// The last solid node on the path decides: with rootOutside 0, a point in front of a solid node
// becomes outside, and one then behind a second solid node ends up solid. Nodes that are not solid
// leave the state unchanged.
bool pointInSolid(const BspModel& model, const Vector& p) {
    if (model.nodes.empty())
        return model.rootOutside == 0;
    bool outside = model.rootOutside != 0;
    NodeWalk walk(model);
    for (int32_t a = 0; isNode(model, a) && walk.step();) {
        const BspNode& node = model.nodes[static_cast<size_t>(a)];
        const bool solid = node.isSolid();
        if (planeDistance(node.plane, p) >= 0.0f) {
            outside = outside || solid;
            a = node.front;
        } else {
            outside = outside && !solid;
            a = node.back;
        }
    }
    return !outside;
}

uint8_t zoneAtPoint(const BspModel& model, const Vector& p) { return pointRegion(model, p, nullptr); }

} // namespace hv
