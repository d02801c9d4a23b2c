#pragma once

#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;

// Where a mover poly went in a lighting model.
struct LightingPolyRef {
    UObject* actor = nullptr; // the mover
    int32_t polyIndex = 0;    // in the mover brush's Polys list
    int32_t surfIndex = 0;    // the surface it became
};

// The model a static light build traces its rays in: a copy of the level's BSP into which mover polys are
// merged as surfaces and, where they lie in open space, as nodes that block rays. It belongs to no package.
// Nodes added while one mover is merged carry NodeFlags::NewThisStep, which keeps them from counting as
// solid for the mover's later polys, until finishMover clears the flag on every node.
class LightingModel : public BspModel {
public:
    // A copy of the level model's vectors, points, nodes, surfaces, verts and rootOutside; the lightmap
    // records, light bits and lights stay empty.
    explicit LightingModel(const BspModel& level);

    // Appends the world-space poly of the mover `actor`'s brush poly `polyIndex` as a surface (its flags
    // kept as a surface keeps them, plus `extraSurfaceFlags`; its lightmap record index taken from the
    // poly's brushPoly) and its polyMap entry. With `filterIntoBsp`, a tree to filter into and at least 3
    // vertices, the poly is also filtered into the tree. Returns the surface index.
    int32_t addPoly(UObject* actor, int32_t polyIndex, const Poly& worldPoly, uint32_t extraSurfaceFlags,
                    bool filterIntoBsp);
    // Ends one mover's merge: clears NodeFlags::NewThisStep on every node.
    void finishMover();

    // Filters `poly` (changed on the way) down from `node`; `coplanar` is the node whose coplanar chain
    // takes the pieces once the poly was found lying in a node's plane facing its way (−1 before), and
    // `outside` the state above `node`. Pieces come to rest as nodes only in open space.
    void filterPoly(int32_t node, int32_t coplanar, Poly& poly, bool outside);
    // Adds the node of `poly` below `parent` at `place`, or at the end of the coplanar chain of
    // `coplanar` when that is a node.
    void addNode(int32_t parent, int32_t coplanar, BspNodePlace place, const Poly& poly);

    std::vector<LightingPolyRef> polyMap;
    Vector currentNormal;    // of the poly being filtered
    int32_t currentSurf = 0; // given to every node added for the poly being filtered
};

} // namespace hv
