/*
 * Computes the render boxes of a BSP tree's nodes and hands its solid leaves on for collision
 * hulls. A large cube, kept as a convex cell of outward-facing polys, is cut by each node's plane
 * on the way down, with caps closing both halves. Where a child is missing the cell is a leaf:
 * outside, it enlarges the node's box; in solid space, it goes to addLeafHull. Boxes merge upward
 * as the recursion returns. Cells hold pointers into one shared store, so its polys must stay in
 * place while it grows.
 */
#include "geometry/BspBounds.h"

#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/ModelTree.h"
#include "geometry/NodePolygon.h"
#include "geometry/NodeWalk.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <utility>

namespace hv {

namespace {

// Cell polys and caps above this many vertices are cut in two.
constexpr size_t maxCellVertices = 13;
// Set in a cell poly's brushPoly when it faces against the plane of the node that made it.
constexpr int32_t facesBackBit = 0x40000000;
// The extent of the working box before any point enlarges it.
constexpr float emptyBoxExtent = 65536.0f;

using Cell = std::vector<const Poly*>;

// Reversed on purpose: the first point replaces both corners, and merging in a box that got none
// changes nothing. For a point at x 100, min(65536, 100) and max(-65536, 100) both give 100.
Box emptyWorkingBox() {
    Box box;
    box.min = {emptyBoxExtent, emptyBoxExtent, emptyBoxExtent};
    box.max = {-emptyBoxExtent, -emptyBoxExtent, -emptyBoxExtent};
    box.isValid = 1;
    return box;
}

void enlarge(Box& box, const Cell& cell) {
    for (const Poly* poly : cell) {
        for (const Vector& v : poly->vertices) {
            box.min = {std::min(box.min.x, v.x), std::min(box.min.y, v.y), std::min(box.min.z, v.z)};
            box.max = {std::max(box.max.x, v.x), std::max(box.max.y, v.y), std::max(box.max.z, v.z)};
        }
    }
}

struct BoundsBuild {
    BspModel& model;
    FragmentStore store;
    NodeWalk walk;

    const Poly& keep(Poly&& poly) { return store.emplace_back(std::move(poly)); }

    // Adds a stored poly to the cell, cutting it in two first when it is too big.
    void addToCell(Poly& stored, Cell& cell) {
        cell.push_back(&stored);
        if (stored.vertices.size() > maxCellVertices) {
            // splitInHalf leaves one half in stored, which the cell already points to, and writes
            // the other to second.
            Poly& second = store.emplace_back();
            stored.splitInHalf(second);
            cell.push_back(&second);
        }
    }

    // Carves the node's plane quad down to the cell and adds what remains to both sides.
    void addCaps(int32_t a, const Cell& cell, Cell& front, Cell& back) {
        // The quad is cut by one cell poly after another, keeping the part behind each, which is
        // the inner side because cell polys face outward.
        Poly quad = nodePlaneQuad(model, a);
        quad.brushPoly = a;
        std::vector<std::pair<Poly, size_t>> pending;
        pending.emplace_back(std::move(quad), 0);
        while (!pending.empty()) {
            auto [cap, from] = std::move(pending.back());
            pending.pop_back();
            bool dropped = false;
            for (size_t i = from; i < cell.size() && !dropped; ++i) {
                if (cap.vertices.size() > maxCellVertices) {
                    Poly second;
                    cap.splitInHalf(second);
                    // This half has already been cut by the polys before i, so it resumes at i.
                    pending.emplace_back(std::move(second), i);
                }
                Poly outside;
                Poly inside;
                switch (cap.splitWithPlane(cell[i]->base, cell[i]->normal, &outside, &inside)) {
                case SplitFront:
                    dropped = true;
                    break;
                case SplitBoth:
                    cap = std::move(inside);
                    break;
                case SplitCoplanar:
                case SplitBack:
                    break;
                }
            }
            if (dropped)
                continue;
            // Each half needs its cap facing outward: the back cell takes it as it is, the front
            // cell reversed. For node 5 the mark turns brushPoly 5 into 0x40000005.
            Poly facingFront = cap;
            facingFront.reverse();
            facingFront.brushPoly |= facesBackBit;
            front.push_back(&keep(std::move(facingFront)));
            back.push_back(&keep(std::move(cap)));
        }
    }

    void step(int32_t a, const Cell& cell, Box* parentBox, bool outside) {
        if (!isNode(model, a) || !walk.step())
            return;
        // A copy, with the stored node fetched again after the children, so that no reference into
        // model.nodes is held while the recursion changes the model.
        const BspNode node = model.nodes[static_cast<size_t>(a)];
        Vector base, normal;
        nodeSurfacePlane(model, node, base, normal);
        Box box = emptyWorkingBox();

        Cell front;
        Cell back;
        for (const Poly* poly : cell) {
            Poly frontHalf;
            Poly backHalf;
            switch (poly->splitWithPlane(base, normal, &frontHalf, &backHalf)) {
            case SplitCoplanar:
                front.push_back(poly);
                back.push_back(poly);
                break;
            case SplitFront:
                front.push_back(poly);
                break;
            case SplitBack:
                back.push_back(poly);
                break;
            case SplitBoth:
                addToCell(store.emplace_back(std::move(frontHalf)), front);
                addToCell(store.emplace_back(std::move(backHalf)), back);
                break;
            }
        }
        // A solid node makes its front outside and its back solid. One without a polygon, or with
        // a solidityMask flag, passes the state down unchanged.
        const bool solid = node.vertexCount != 0 && (node.nodeFlags & BspNode::solidityMask) == 0;
        // With one side empty the plane does not cross the cell: no cap is needed, and the child
        // on the empty side is not visited.
        if (!front.empty() && !back.empty())
            addCaps(a, cell, front, back);

        if (!front.empty())
            side(a, node.front, front, box, outside || solid);
        if (!back.empty())
            side(a, node.back, back, box, outside && !solid);

        BspNode& stored = model.nodes[static_cast<size_t>(a)];
        // The children have run by now, so the box covers them. A node without children keeps -1
        // and only passes its box up.
        if (stored.renderBound == -1 && (node.front >= 0 || node.back >= 0)) {
            stored.renderBound = static_cast<int32_t>(model.bounds.size());
            model.bounds.push_back(box);
        }
        if (parentBox != nullptr) {
            if (parentBox->isValid && box.isValid) {
                parentBox->min = {std::min(parentBox->min.x, box.min.x), std::min(parentBox->min.y, box.min.y),
                                  std::min(parentBox->min.z, box.min.z)};
                parentBox->max = {std::max(parentBox->max.x, box.max.x), std::max(parentBox->max.y, box.max.y),
                                  std::max(parentBox->max.z, box.max.z)};
            } else {
                *parentBox = box;
            }
        }
    }

    void side(int32_t a, int32_t child, const Cell& cell, Box& box, bool outside) {
        if (child >= 0)
            step(child, cell, &box, outside);
        else if (outside)
            enlarge(box, cell);
        else
            addLeafHull(model, a, cell);
    }
};

Poly cubeFace(const Vector& normal, std::initializer_list<Vector> corners) {
    Poly face;
    face.normal = normal;
    face.vertices.assign(corners);
    face.base = face.vertices.front();
    return face;
}

} // namespace

void buildBounds(BspModel& model) {
    if (model.nodes.empty())
        return;
    buildZoneMasks(model, 0);
    BoundsBuild build{model, {}, NodeWalk(model)};
    const float h = tolerance::cubeHalfSize;
    // Each normal points away from the centre, as (0, 0, 1) does for the face at z = h; addCaps
    // relies on this to tell inside from outside.
    const Cell cube = {
        &build.keep(cubeFace({0, 0, 1}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}})),
        &build.keep(cubeFace({0, 0, -1}, {{-h, h, -h}, {h, h, -h}, {h, -h, -h}, {-h, -h, -h}})),
        &build.keep(cubeFace({0, 1, 0}, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}})),
        &build.keep(cubeFace({0, -1, 0}, {{h, -h, -h}, {h, -h, h}, {-h, -h, h}, {-h, -h, -h}})),
        &build.keep(cubeFace({1, 0, 0}, {{h, h, -h}, {h, h, h}, {h, -h, h}, {h, -h, -h}})),
        &build.keep(cubeFace({-1, 0, 0}, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}})),
    };
    model.bounds.clear();
    model.leafHulls.clear();
    // Must come before step, which stores a box only where renderBound is -1; an old index would
    // also point into the emptied arrays. Nodes the walk does not reach are reset too.
    for (BspNode& node : model.nodes) {
        node.collisionBound = -1;
        node.renderBound = -1;
    }
    build.step(0, cube, nullptr, model.rootOutside != 0);
}

} // namespace hv
