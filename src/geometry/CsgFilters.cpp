/*
 * Decides which fragments survive a CSG step and turns them into level nodes or output polys.
 * First, brush fragments filtered through the level reach one set of callbacks; then
 * csgLevelAgainstBrush sends level polygons near the brush through the brush's own tree to the
 * other set. The callbacks share build.csgFilter: for add and subtract the walk resets its node
 * fields for each polygon, while intersect and deintersect need targetPolys set beforehand.
 */
#include "core/StopSignals.h"
#include "geometry/BspModel.h"
#include "geometry/Csg.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"
#include "geometry/PointGrid.h"
#include "geometry/PolyFlags.h"

namespace hv {

namespace {

// Node flags of the nodes one CSG step adds.
constexpr uint8_t stepNodeFlags = NodeFlags::NewThisStep;

void appendCleaned(BuildContext& build, Poly& fragment, bool reversed) {
    if (build.csgFilter.targetPolys == nullptr)
        return;
    // The fragment belongs to the filter, so cleaning and reversing are done on a copy.
    Poly copy = fragment;
    if (copy.fix() <= 2)
        return;
    if (reversed)
        copy.reverse();
    build.csgFilter.targetPolys->push_back(std::move(copy));
}

// Takes node `index`'s polygon away, telling the step's node boxes.
void removeNodePolygon(BuildContext& build, BspModel& model, int32_t index) {
    // The node itself stays, because its plane and children still divide space.
    model.nodes[static_cast<size_t>(index)].vertexCount = 0;
    if (build.poolSearch != nullptr)
        build.poolSearch->nodeBoxesOf(model).forgetPolygonOf(index);
}

// A level polygon's fragment that the brush leaves uncovered becomes a coplanar of its node when it is a
// piece; a covered one takes the node's polygon away.
void levelFragment(BuildContext& build, Poly& fragment, bool uncovered) {
    CsgFilterContext& c = build.csgFilter;
    if (c.target == nullptr)
        return;
    if (uncovered) {
        // A whole polygon is still held by its node and needs nothing. Pieces are added at once,
        // before it is known whether another will be covered; csgLevelAgainstBrush takes them back
        // if none is.
        if (fragment.polyFlags & PolyFlags::SplitFragment)
            addNode(build, *c.target, c.chainEnd, Coplanar, stepNodeFlags, fragment);
        return;
    }
    ++c.removed;
    if (isNode(*c.target, c.node))
        removeNodePolygon(build, *c.target, c.node);
}

} // namespace

void csgAddFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment, FilterOutcome outcome,
                  BspNodePlace place) {
    // A fragment on a level face that faces out of solid is a face already there, unless the brush is
    // semi-solid: those are added in a pass of their own.
    const bool adds = outcome == Outside || outcome == OnPlaneOutside ||
                      (outcome == OnPlaneOutOfSolid && !(fragment.polyFlags & PolyFlags::Semisolid));
    // For OnPlaneOutOfSolid the Semisolid bit decides: without it the fragment is added, and
    // csgAddLevelFilter counts the level's face there as covered; with it the fragment is left
    // out.
    if (adds)
        addNode(build, model, node, place, stepNodeFlags, fragment);
}

void csgSubtractFilter(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                       FilterOutcome outcome, BspNodePlace place) {
    if (outcome != Inside && outcome != OnPlaneInside)
        return;
    // The solid lies around the hole, so its walls must face inwards. The second reverse gives the
    // caller its fragment back as it was.
    fragment.reverse();
    addNode(build, model, node, place, stepNodeFlags, fragment);
    fragment.reverse();
}

void csgIntersectFilter(BuildContext& build, BspModel&, int32_t, Poly& fragment, FilterOutcome outcome,
                        BspNodePlace) {
    // OnPlaneOutOfSolid is left to csgIntersectLevelFilter, so a face common to brush and level is
    // not output twice.
    if (outcome == Inside || outcome == OnPlaneInside)
        appendCleaned(build, fragment, false);
}

void csgDeintersectFilter(BuildContext& build, BspModel&, int32_t, Poly& fragment, FilterOutcome outcome,
                          BspNodePlace) {
    if (outcome == Outside || outcome == OnPlaneOutside)
        appendCleaned(build, fragment, false);
}

void csgAddLevelFilter(BuildContext& build, BspModel&, int32_t, Poly& fragment, FilterOutcome outcome,
                       BspNodePlace) {
    levelFragment(build, fragment, outcome == Outside || outcome == OnPlaneOutside);
}

void csgSubtractLevelFilter(BuildContext& build, BspModel&, int32_t, Poly& fragment, FilterOutcome outcome,
                            BspNodePlace) {
    // A level face lying on the brush and facing into it has its solid outside the brush, so
    // carving leaves it standing.
    levelFragment(build, fragment,
                  outcome == Outside || outcome == OnPlaneOutside || outcome == OnPlaneIntoSolid);
}

void csgIntersectLevelFilter(BuildContext& build, BspModel&, int32_t, Poly& fragment, FilterOutcome outcome,
                             BspNodePlace) {
    if (outcome == Inside || outcome == OnPlaneInside || outcome == OnPlaneOutOfSolid)
        appendCleaned(build, fragment, false);
}

void csgDeintersectLevelFilter(BuildContext& build, BspModel&, int32_t, Poly& fragment, FilterOutcome outcome,
                               BspNodePlace) {
    // Reversed because the level's solid is what is cut away here: its faces bound the remaining
    // part from the other side.
    if (outcome == Inside || outcome == OnPlaneInside || outcome == OnPlaneIntoSolid)
        appendCleaned(build, fragment, true);
}

void csgLevelAgainstBrush(BuildContext& build, BspModel& level, BspModel& brushTree, int32_t operation,
                          int32_t node, const Sphere& sphere) {
    const Vector centre{sphere.x, sphere.y, sphere.z};
    const float r = sphere.radius;
    NodeWalk walk(level);
    while (isNode(level, node) && walk.step()) {
        throwIfStopRequested();
        // Nodes of this step are brush faces or pieces already filtered, which must not be
        // filtered again.
        if (level.nodes[static_cast<size_t>(node)].nodeFlags & NodeFlags::NewThisStep)
            return;
        const float d = planeDistance(level.nodes[static_cast<size_t>(node)].plane, centre);
        if (-r <= d && d <= r) {
            Poly polygon;
            if (nodePolygon(build, level, node, polygon) > 0) {
                CsgFilterContext& c = build.csgFilter;
                if (operation == CsgAdd || operation == CsgSubtract) {
                    c.target = &level;
                    c.removed = 0;
                    // Pieces are hung behind the last coplanar, so cutting that one link later
                    // detaches them together.
                    c.node = c.chainEnd = node;
                    c.savedNodeCount = level.nodes.size();
                    NodeWalk chain(level);
                    while (isNode(level, level.nodes[static_cast<size_t>(c.chainEnd)].nextCoplanar) &&
                           chain.step())
                        c.chainEnd = level.nodes[static_cast<size_t>(c.chainEnd)].nextCoplanar;
                    filterPolyFromRoot(build,
                                       operation == CsgAdd ? csgAddLevelFilter : csgSubtractLevelFilter,
                                       brushTree, polygon);
                    // This can be decided only once the whole polygon is filtered. Cut into three
                    // with one piece covered, it is replaced by two coplanars; with none covered,
                    // a level that grew from 100 nodes to 103 goes back to 100 and the original
                    // polygon stays.
                    if (c.removed > 0) {
                        removeNodePolygon(build, level, node);
                    } else {
                        level.nodes[static_cast<size_t>(c.chainEnd)].nextCoplanar = -1;
                        level.nodes.resize(c.savedNodeCount);
                        // Later nodes will reuse these indices and must not meet boxes of the
                        // discarded ones.
                        if (build.poolSearch != nullptr)
                            build.poolSearch->nodeBoxesOf(level).forgetNodesFrom(c.savedNodeCount);
                    }
                } else if (operation == CsgIntersect) {
                    filterPolyFromRoot(build, csgIntersectLevelFilter, brushTree, polygon);
                } else if (operation == CsgDeintersect) {
                    filterPolyFromRoot(build, csgDeintersectLevelFilter, brushTree, polygon);
                }
            }
        }
        // Read after the filtering, and the children copied, because appending nodes here or in
        // the recursion can move the vector's storage.
        const BspNode& n = level.nodes[static_cast<size_t>(node)];
        const int32_t front = n.front, back = n.back;
        // A sphere crossing the plane needs both sides: with r = 10, d = 25 walks the front only
        // and d = 4 walks both.
        if (d >= -r && isNode(level, front))
            csgLevelAgainstBrush(build, level, brushTree, operation, front, sphere);
        if (d <= r && isNode(level, back))
            csgLevelAgainstBrush(build, level, brushTree, operation, back, sphere);
        node = level.nodes[static_cast<size_t>(node)].nextCoplanar;
    }
}

} // namespace hv
