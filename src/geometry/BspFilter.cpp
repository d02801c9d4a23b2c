/*
 * Pushes a polygon down a BSP tree, cutting it at node planes, and hands the pieces that reach a
 * leaf to a callback with the empty or solid state found there. That state travels down as one
 * boolean, updated at each node passed. A piece lying in a node's plane needs the state on both
 * its sides, so a record passed by value leads it first down the side its normal faces, then down
 * the other. filterPoly and deliverFilteredPoly call each other for that turn.
 */
#include "geometry/BspFilter.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"

namespace hv {

namespace {

FilterOutcome onPlaneOutcome(bool behindOutside, bool frontOutside) {
    if (behindOutside)
        return frontOutside ? OnPlaneOutside : OnPlaneIntoSolid;
    return frontOutside ? OnPlaneOutOfSolid : OnPlaneInside;
}

// The states on the two sides of a node, given the state above it.
bool frontStateOf(const BspNode& node, bool outside) {
    // The front of a solid node is empty whatever the state above, and its back is solid; a node
    // that is not solid passes the state on unchanged.
    return outside || node.isSolid();
}
bool backStateOf(const BspNode& node, bool outside) {
    return outside && !node.isSolid();
}

// Filters `poly` down `child` of `node` with `state`, or delivers it at that leaf when there is none.
void goOrDeliver(BuildContext& build, FilterCallback callback, BspModel& model, int32_t node, int32_t child,
                 Poly& poly, const CoplanarRecord& record, bool state, BspNodePlace place) {
    if (isNode(model, child))
        filterPoly(build, callback, model, child, poly, record, state);
    else
        deliverFilteredPoly(build, callback, model, node, poly, record, state, place);
}

} // namespace

void filterPolyFromRoot(BuildContext& build, FilterCallback callback, BspModel& model, const Poly& poly) {
    if (model.nodes.empty()) {
        Poly fragment = poly;
        callback(build, model, 0, fragment, model.rootOutside != 0 ? Outside : Inside, Root);
        return;
    }
    filterPoly(build, callback, model, 0, poly, CoplanarRecord{}, model.rootOutside != 0);
}

void filterPoly(BuildContext& build, FilterCallback callback, BspModel& model, int32_t node, const Poly& poly,
                CoplanarRecord record, bool outside) {
    Poly work = poly;
    NodeWalk walk(model);
    // An index that is no node ends the loop without a callback, so goOrDeliver tests the child
    // before it descends.
    while (isNode(model, node) && walk.step()) {
        if (work.vertices.size() > maxFilteredVertices) {
            Poly second;
            work.splitInHalf(second);
            filterPoly(build, callback, model, node, second, record, outside);
        }
        // A copy, since the callback may append nodes and move the array, while n.back is still
        // read after the front piece is delivered.
        const BspNode n = model.nodes[static_cast<size_t>(node)];
        Vector base, normal;
        nodeSurfacePlane(model, n, base, normal);
        Poly front, back;
        SplitResult side = work.splitWithPlane(base, normal, &front, &back);

        if (side == SplitCoplanar && record.coplanarNode < 0) {
            // The children swap when the polygon faces against the plane. At a solid node without
            // children, a polygon facing along the plane normal gets inFront true and behind
            // false, hence OnPlaneOutOfSolid; one facing against it gets OnPlaneIntoSolid.
            const bool sameWay = dot(work.normal, planeNormal(n.plane)) >= 0.0f;
            const int32_t frontChild = sameWay ? n.front : n.back;
            const int32_t otherChild = sameWay ? n.back : n.front;
            const bool inFront = sameWay ? frontStateOf(n, outside) : backStateOf(n, outside);
            const bool behind = sameWay ? backStateOf(n, outside) : frontStateOf(n, outside);
            record.coplanarNode = node;
            record.otherChild = isNode(model, otherChild) ? otherChild : -1;
            record.behindState = behind;
            if (isNode(model, frontChild)) {
                node = frontChild;
                outside = inFront;
                continue;
            }
            record.frontState = inFront;
            record.frontDone = true;
            if (record.otherChild < 0) {
                deliverFilteredPoly(build, callback, model, node, work, record, behind, Coplanar);
                return;
            }
            node = record.otherChild;
            outside = behind;
            continue;
        }
        if (side == SplitCoplanar) {
            // The record holds one coplanar node, so a further one is passed on its front side,
            // whichever way the polygon faces.
            ++build.discardCount;
            side = SplitFront;
        }
        if (side == SplitFront || side == SplitBack) {
            const bool isFront = side == SplitFront;
            outside = isFront ? frontStateOf(n, outside) : backStateOf(n, outside);
            const int32_t child = isFront ? n.front : n.back;
            if (!isNode(model, child)) {
                deliverFilteredPoly(build, callback, model, node, work, record, outside,
                                    isFront ? Front : Back);
                return;
            }
            node = child;
            continue;
        }
        // Each piece takes its own copy of the record and so turns to the other side
        // independently.
        goOrDeliver(build, callback, model, node, n.front, front, record, frontStateOf(n, outside), Front);
        goOrDeliver(build, callback, model, node, n.back, back, record, backStateOf(n, outside), Back);
        return;
    }
}

void deliverFilteredPoly(BuildContext& build, FilterCallback callback, BspModel& model, int32_t node,
                         Poly& fragment, CoplanarRecord record, bool outside, BspNodePlace place) {
    if (record.coplanarNode < 0) {
        callback(build, model, node, fragment, outside ? Outside : Inside, place);
    } else if (record.frontDone) {
        // On this second descent `outside` is the state behind the fragment.
        callback(build, model, record.coplanarNode, fragment, onPlaneOutcome(outside, record.frontState),
                 Coplanar);
    } else if (record.otherChild < 0) {
        // With no child behind, `outside` is the state in front.
        callback(build, model, record.coplanarNode, fragment, onPlaneOutcome(record.behindState, outside),
                 Coplanar);
    } else {
        record.frontState = outside;
        // Makes pieces cut on the other side report at their leaves instead of turning again.
        record.frontDone = true;
        filterPoly(build, callback, model, record.otherChild, fragment, record, record.behindState);
    }
}

} // namespace hv
