/*
 * Finds the zones on both sides of node polygons by filtering each polygon down to the leaves. The
 * tree is walked children first, then along the coplanar chain; filterPolyToLeaves is given
 * addZoneFragmentNode, which appends a node for a fragment with the zones of its two leaves. The
 * node count taken before filtering marks where the new fragments begin, and settleFragments
 * either folds them into the node or lets them replace its polygon.
 */
#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "geometry/ZoneLeaves.h"
#include "geometry/ZoneWalkGuard.h"

#include <utility>

namespace hv {

namespace {

uint8_t zoneOfLeaf(const BspModel& model, int32_t leaf) {
    if (leaf < 0 || static_cast<size_t>(leaf) >= model.leaves.size())
        return 0;
    return static_cast<uint8_t>(model.leaves[static_cast<size_t>(leaf)].zone);
}

// Settles the zones of node `f` from the fragment nodes appended for it at `first` and up.
void settleFragments(BspModel& model, int32_t f, size_t first) {
    uint8_t z0 = 0;
    uint8_t z1 = 0;
    for (size_t i = first; i < model.nodes.size(); ++i) {
        const BspNode& piece = model.nodes[i];
        z0 = piece.zone[0] != 0 ? piece.zone[0] : z0;
        z1 = piece.zone[1] != 0 ? piece.zone[1] : z1;
    }
    bool agree = true;
    for (size_t i = first; i < model.nodes.size(); ++i) {
        const BspNode& piece = model.nodes[i];
        // Zone 0 agrees with anything. Pieces {0,2} and {3,2} settle as {3,2}; pieces {3,2} and
        // {4,2} differ on the first side, so the split is kept.
        agree = agree && (piece.zone[0] == 0 || piece.zone[0] == z0) && (piece.zone[1] == 0 || piece.zone[1] == z1);
    }
    if (agree) {
        // The fragments stay in the array and the chain, and lose just their polygon.
        for (size_t i = first; i < model.nodes.size(); ++i)
            model.nodes[i].vertexCount = 0;
        model.nodes[static_cast<size_t>(f)].zone = {z0, z1};
        return;
    }
    // The pieces stand for the polygon now; those in solid space on both sides go.
    model.nodes[static_cast<size_t>(f)].vertexCount = 0;
    for (size_t i = first; i < model.nodes.size(); ++i) {
        if (model.nodes[i].zone[0] == 0 && model.nodes[i].zone[1] == 0)
            model.nodes[i].vertexCount = 0;
    }
}

} // namespace

void assignNodeZones(ZoneBuildContext& context, int32_t node) {
    BspModel& model = context.model;
    ZoneWalkGuard guard(context);
    if (!isNode(model, node) || !guard.entered())
        return;
    // Links are copied out and the node is looked up again for each, because the recursion can
    // append nodes and move the array.
    if (const int32_t front = model.nodes[static_cast<size_t>(node)].front; front >= 0)
        assignNodeZones(context, front);
    if (const int32_t back = model.nodes[static_cast<size_t>(node)].back; back >= 0)
        assignNodeZones(context, back);

    // The chain grows while it is walked (fragments are appended at its end), so the bound is taken from
    // the node count of each step.
    size_t steps = 0;
    for (int32_t f = node; isNode(model, f) && steps++ <= 2 * model.nodes.size();
         f = model.nodes[static_cast<size_t>(f)].nextCoplanar) {
        // Fragments of earlier members sit further along this same chain and already have their
        // zones.
        if (model.nodes[static_cast<size_t>(f)].nodeFlags & NodeFlags::NewThisStep)
            continue;
        Poly polygon;
        if (nodePolygon(context.build, model, f, polygon) == 0)
            continue;
        const size_t count = model.nodes.size();
        // The leaf and back link come from the chain's head, even when f is a later member.
        const BspNode& a = model.nodes[static_cast<size_t>(node)];
        filterPolyToLeaves(context, 0, f, node, a.leaf[0], a.back, std::move(polygon), addZoneFragmentNode, -1);
        if (model.nodes.size() > count)
            settleFragments(model, f, count);
    }
}

void addZoneFragmentNode(ZoneBuildContext& context, Poly& fragment, int32_t frontLeaf, int32_t backLeaf,
                         int32_t node, int32_t originNode) {
    BspModel& model = context.model;
    if (!isNode(model, node) || !isNode(model, originNode))
        return;
    const uint8_t flags = model.nodes[static_cast<size_t>(node)].nodeFlags | NodeFlags::NewThisStep;
    const int32_t added = addNode(context.build, model, node, Coplanar, flags, fragment);
    const float d = dot(fragment.normal, planeNormal(model.nodes[static_cast<size_t>(originNode)].plane));
    const uint8_t frontZone = zoneOfLeaf(model, frontLeaf);
    const uint8_t backZone = zoneOfLeaf(model, backLeaf);
    // The reference is taken after addNode, which may move the array.
    BspNode& piece = model.nodes[static_cast<size_t>(added)];
    // With front zone 5 and back zone 2, a fragment facing the origin node's way gets {2,5}, and
    // one facing against it gets {5,2}.
    piece.zone = d >= 0.0f ? std::array<uint8_t, 2>{backZone, frontZone} : std::array<uint8_t, 2>{frontZone, backZone};
}

} // namespace hv
