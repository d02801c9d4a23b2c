/*
 * Divides a model's empty space into leaves and finds the openings between them. createLeaves must
 * run first, since the leaf numbers it writes into the nodes are what the filter reports at the
 * ends of the tree. buildPortalQuads then clips a node's plane quad to the region left by its
 * ancestors and filters it down both sides of the node, so that each surviving piece knows a leaf
 * on either side. A callback decides what becomes of a piece: storeLeafPortal records an opening,
 * tagLeafPortals marks recorded ones with a zone-portal surface.
 */
#include "geometry/ZoneLeaves.h"

#include "geometry/BspModel.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "geometry/ZoneWalkGuard.h"

#include <utility>

namespace hv {

namespace {

// Pieces above these many vertices are cut in two before they are clipped or filtered further.
constexpr size_t maxClippedVertices = 13;
constexpr size_t maxFilteredVertices = 14;

// Solid for the zone walks: a polygon and none of Not solid, Passable and New this step.
constexpr uint8_t zoneSolidFlags = NodeFlags::Passable;

bool isLeaf(const BspModel& model, int32_t leaf) {
    return leaf >= 0 && static_cast<size_t>(leaf) < model.leaves.size();
}

// The piece a split left on one side: the splitter's output, or the poly itself when it was not cut.
Poly& pieceOr(Poly& whole, Poly& piece) { return piece.vertices.empty() ? whole : piece; }

// Makes `poly` the piece a split left on its side (it stays as it is when it was not cut).
void keepPiece(Poly& poly, Poly& piece) {
    if (!piece.vertices.empty())
        poly = std::move(piece);
}

// The final true selects the narrow band of 0.01 around the plane. The outputs may stay empty when
// the poly is not cut, which is why callers go through pieceOr or keepPiece.
SplitResult splitByNode(const BspModel& model, int32_t node, const Poly& poly, Poly& front, Poly& back) {
    Vector base, normal;
    nodeSurfacePlane(model, model.nodes[static_cast<size_t>(node)], base, normal);
    return poly.splitWithPlanePrecise(base, normal, &front, &back, true);
}

// Writes the new leaf's index into `slot`, which lives in a node, so growing the leaf array does
// not disturb it. The zone starts as the leaf's own index until numberLeafZones replaces it.
void appendLeaf(BspModel& model, int32_t& slot) {
    slot = static_cast<int32_t>(model.leaves.size());
    Leaf leaf;
    leaf.zone = slot;
    leaf.firstPermeating = -1;
    leaf.firstVolumetric = -1;
    leaf.volumetricMask = ~uint64_t{0};
    model.leaves.push_back(leaf);
}

// Pushes a record onto the front of one list. The caller passes the link field that belongs to
// that list as `next`, which lets one record sit in several lists; missing heads are added as
// null.
void pushHead(std::vector<LeafPortal*>& heads, int32_t index, LeafPortal* record, LeafPortal*& next) {
    if (heads.size() <= static_cast<size_t>(index))
        heads.resize(static_cast<size_t>(index) + 1, nullptr);
    next = heads[static_cast<size_t>(index)];
    heads[static_cast<size_t>(index)] = record;
}

} // namespace

LeafPortal* ZoneBuildContext::firstPortalOf(int32_t leaf) const {
    return leaf >= 0 && static_cast<size_t>(leaf) < leafPortals.size() ? leafPortals[static_cast<size_t>(leaf)]
                                                                      : nullptr;
}

// Walks the tree with `outside` telling whether the region reached so far is empty. A side without
// a child becomes a leaf only if it is empty: for a single solid node and outside false, the front
// gets leaf 0 and the back keeps −1. The back is visited first, which fixes the leaf numbering and
// with it the order of the zones.
void createLeaves(ZoneBuildContext& context, int32_t node, bool outside) {
    BspModel& model = context.model;
    ZoneWalkGuard guard(context);
    if (!isNode(model, node) || !guard.entered())
        return;
    const bool solid = model.nodes[static_cast<size_t>(node)].isSolid(zoneSolidFlags);
    const bool backOutside = outside && !solid;
    const bool frontOutside = outside || solid;
    const int32_t back = model.nodes[static_cast<size_t>(node)].back;
    if (back >= 0)
        createLeaves(context, back, backOutside);
    else if (backOutside)
        appendLeaf(model, model.nodes[static_cast<size_t>(node)].leaf[0]);
    const int32_t front = model.nodes[static_cast<size_t>(node)].front;
    if (front >= 0)
        createLeaves(context, front, frontOutside);
    else if (frontOutside)
        appendLeaf(model, model.nodes[static_cast<size_t>(node)].leaf[1]);
}

void buildPortalQuads(ZoneBuildContext& context, int32_t node) {
    BspModel& model = context.model;
    ZoneWalkGuard guard(context);
    if (!isNode(model, node) || !guard.entered())
        return;
    // An empty callback surface is not needed here: records start untagged, and the tagging below
    // relies on this node's records being stored already.
    clipPolyToPath(context, node, nodePlaneQuad(model, node), 0, storeLeafPortal);

    const BspNode links = model.nodes[static_cast<size_t>(node)];
    if (links.front >= 0) {
        // The path must describe the ancestors of the child alone while the child is visited, so
        // each push is matched by a pop.
        context.path.push_back(node);
        buildPortalQuads(context, links.front);
        context.path.pop_back();
    }
    if (links.back >= 0) {
        context.path.push_back(node | pathBackBit);
        buildPortalQuads(context, links.back);
        context.path.pop_back();
    }

    // Coplanar nodes share this node's plane, so their polygons are filtered from `node` as
    // origin, with its leaves and children, while d only names the polygon's owner.
    NodeWalk walk(model);
    for (int32_t d = node; isNode(model, d) && walk.step(); d = model.nodes[static_cast<size_t>(d)].nextCoplanar) {
        const int32_t surf = model.nodes[static_cast<size_t>(d)].surf;
        if (surf < 0 || static_cast<size_t>(surf) >= model.surfs.size() ||
            (model.surfs[static_cast<size_t>(surf)].polyFlags & PolyFlags::ZonePortal) == 0)
            continue;
        Poly polygon;
        if (nodePolygon(context.build, model, d, polygon) == 0)
            continue;
        // The callback has no parameter for the surface, so it travels in the context and must be
        // set before filtering.
        context.portalSurf = surf;
        filterPolyToLeaves(context, 0, d, node, links.leaf[0], links.back, std::move(polygon), tagLeafPortals, -1);
    }
}

// Cuts the poly down to the part inside the region of `node` by keeping, at each ancestor from
// path entry `first` on, the side the descent took. What is left is filtered to the leaves; a poly
// wholly on the wrong side or lying in an ancestor's plane is dropped.
void clipPolyToPath(ZoneBuildContext& context, int32_t node, Poly poly, size_t first, LeafCallback callback) {
    const BspModel& model = context.model;
    ZoneWalkGuard guard(context);
    if (!isNode(model, node) || !guard.entered())
        return;
    for (size_t c = first; c < context.path.size(); ++c) {
        const int32_t entry = context.path[c];
        // An entry 0x40000005 means node 5, left through its back.
        const int32_t ancestor = entry & ~pathBackBit;
        const bool backSide = (entry & pathBackBit) != 0;
        if (!isNode(model, ancestor))
            return;
        if (poly.vertices.size() > maxClippedVertices) {
            Poly second;
            poly.splitInHalf(second);
            // The second half resumes at entry c, since the earlier ancestors have already clipped
            // it.
            clipPolyToPath(context, node, std::move(second), c, callback);
        }
        Poly front, back;
        switch (splitByNode(model, ancestor, poly, front, back)) {
        case SplitCoplanar:
            return;
        case SplitFront:
            if (backSide)
                return;
            keepPiece(poly, front);
            break;
        case SplitBack:
            if (!backSide)
                return;
            keepPiece(poly, back);
            break;
        case SplitBoth:
            poly = std::move(backSide ? back : front);
            break;
        }
    }
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    filterPolyToLeaves(context, 0, node, node, n.leaf[0], n.back, std::move(poly), callback, -1);
}

// Runs in two phases. Phase 0 filters the poly down the origin's back subtree; each piece that
// reaches an end there starts phase 1 down the front subtree, carrying the back leaf in
// `otherLeaf`. The callback therefore sees pieces that lie within one leaf on each side. `leaf` is
// the leaf slot of the side last taken and counts only once `start` or the loop runs out of
// children.
void filterPolyToLeaves(ZoneBuildContext& context, int32_t phase, int32_t node, int32_t origin, int32_t leaf,
                        int32_t start, Poly poly, LeafCallback callback, int32_t otherLeaf) {
    const BspModel& model = context.model;
    ZoneWalkGuard guard(context);
    if (!isNode(model, origin) || !guard.entered())
        return;
    NodeWalk walk(model);
    int32_t s = start;
    while (s >= 0) {
        if (!isNode(model, s) || !walk.step())
            return;
        if (poly.vertices.size() > maxFilteredVertices) {
            Poly second;
            poly.splitInHalf(second);
            filterPolyToLeaves(context, phase, node, origin, leaf, s, std::move(second), callback, otherLeaf);
        }
        const BspNode n = model.nodes[static_cast<size_t>(s)];
        Poly front, back;
        const SplitResult side = splitByNode(model, s, poly, front, back);
        if (side == SplitCoplanar)
            return;
        if (side == SplitFront || side == SplitBoth) {
            // The front piece goes into a recursive call while this loop carries on with the back
            // one. An uncut poly is itself moved away here, so SplitFront has to return.
            filterPolyToLeaves(context, phase, node, origin, n.leaf[1], n.front, std::move(pieceOr(poly, front)),
                               callback, otherLeaf);
            if (side == SplitFront)
                return;
        }
        keepPiece(poly, back);
        leaf = n.leaf[0];
        s = n.back;
    }
    // `leaf` now holds the back leaf, or −1 for solid space, and is handed on as the other leaf of
    // phase 1.
    if (phase == 0) {
        const BspNode& o = model.nodes[static_cast<size_t>(origin)];
        filterPolyToLeaves(context, 1, node, origin, o.leaf[1], o.front, std::move(poly), callback, leaf);
    } else {
        callback(context, poly, leaf, otherLeaf, node, origin);
    }
}

void storeLeafPortal(ZoneBuildContext& context, Poly& fragment, int32_t frontLeaf, int32_t backLeaf, int32_t node,
                     int32_t) {
    // A piece with solid space on either side has −1 there and is no opening.
    if (!isLeaf(context.model, frontLeaf) || !isLeaf(context.model, backLeaf))
        return;
    LeafPortal& record = context.portals.emplace_back();
    record.poly = std::move(fragment);
    record.frontLeaf = frontLeaf;
    record.backLeaf = backLeaf;
    record.node = node;
    record.portalSurf = -1;
    record.nextInList = context.firstPortal;
    context.firstPortal = &record;
    pushHead(context.leafPortals, frontLeaf, &record, record.nextOfFrontLeaf);
    pushHead(context.leafPortals, backLeaf, &record, record.nextOfBackLeaf);
    if (node >= 0)
        pushHead(context.nodePortals, node, &record, record.nextOfNode);
}

// Tags every recorded opening between the two leaves, in either order, without comparing shapes.
// If several surfaces reach the same pair, the last one tagged stays.
void tagLeafPortals(ZoneBuildContext& context, Poly&, int32_t frontLeaf, int32_t backLeaf, int32_t, int32_t) {
    if (frontLeaf == -1 || backLeaf == -1)
        return;
    for (LeafPortal* r = context.firstPortal; r != nullptr; r = r->nextInList) {
        if ((r->frontLeaf == frontLeaf && r->backLeaf == backLeaf) ||
            (r->frontLeaf == backLeaf && r->backLeaf == frontLeaf))
            r->portalSurf = context.portalSurf;
    }
}

} // namespace hv
