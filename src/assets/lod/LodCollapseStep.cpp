#include "assets/lod/LodBuildState.h"

#include <algorithm>

// One collapse: x's triangles that also use y vanish, the others move to y, x's wedges are rewritten to
// y's (their old contents saved for the wedge ordering), and x's former neighbours get new costs. The
// order of every walk below decides neighbour order, and so ties: keep it.
namespace hv::compiler {
namespace {

bool uses(const LodTriangleNode& triangle, const LodVertexNode* vertex) {
    return triangle.vertex[0] == vertex || triangle.vertex[1] == vertex || triangle.vertex[2] == vertex;
}

bool anyTriangleUses(const LodVertexNode& of, const LodVertexNode* vertex) {
    return std::any_of(of.triangles.begin(), of.triangles.end(),
                       [vertex](const LodTriangleNode* t) { return uses(*t, vertex); });
}

template <class T> void removeAll(std::vector<T*>& list, const T* item) {
    std::erase(list, item);
}

void addOnce(std::vector<LodVertexNode*>& list, LodVertexNode* vertex) {
    if (std::find(list.begin(), list.end(), vertex) == list.end())
        list.push_back(vertex);
}

// Drops other from from's neighbours when none of from's triangles uses it any more.
void dropUnusedNeighbour(LodVertexNode& from, const LodVertexNode* other) {
    if (!anyTriangleUses(from, other))
        removeAll(from.neighbours, other);
}

// Removes the triangle and the wedge record at its position from the vertex's parallel lists.
void unlinkTriangle(LodVertexNode& vertex, const LodTriangleNode* triangle) {
    for (size_t i = vertex.triangles.size(); i-- > 0;) {
        if (vertex.triangles[i] != triangle)
            continue;
        vertex.triangles.erase(vertex.triangles.begin() + static_cast<std::ptrdiff_t>(i));
        vertex.wedges.erase(vertex.wedges.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The face is drawn while at least as many vertices as are active now (x still among them) remain.
void deleteTriangle(LodBuildState& state, LodTriangleNode& triangle) {
    state.faceLevels[static_cast<size_t>(triangle.index)] =
        static_cast<uint16_t>(state.activeVertices.size());
    for (LodVertexNode* vertex : triangle.vertex)
        unlinkTriangle(*vertex, &triangle);
    constexpr int edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (const auto& edge : edges) {
        LodVertexNode* a = triangle.vertex[static_cast<size_t>(edge[0])];
        LodVertexNode* b = triangle.vertex[static_cast<size_t>(edge[1])];
        dropUnusedNeighbour(*a, b);
        dropUnusedNeighbour(*b, a);
    }
}

// Deletes x's triangles that use y, from the last to the first (all of them when y is null).
void deleteSharedTriangles(LodBuildState& state, LodVertexNode& x, const LodVertexNode* y) {
    for (size_t i = x.triangles.size(); i-- > 0;) {
        LodTriangleNode* triangle = x.triangles[i];
        if (y == nullptr || uses(*triangle, y))
            deleteTriangle(state, *triangle);
    }
}

void deleteVertex(LodBuildState& state, LodVertexNode& x) {
    while (!x.neighbours.empty()) {
        LodVertexNode* neighbour = x.neighbours.front();
        removeAll(neighbour->neighbours, &x);
        removeAll(x.neighbours, neighbour);
    }
    x.wedges.clear();
    removeAll(state.activeVertices, &x);
    x.alive = false;
}

LodWedgeRecord* recordAt(const LodTriangleNode& triangle, const LodVertexNode* vertex) {
    for (size_t corner = 0; corner < 3; ++corner)
        if (triangle.vertex[corner] == vertex)
            return triangle.wedge[corner];
    return nullptr;
}

// x's wedges in the triangles that move to y become y's: the one with the same texture coordinate as x
// had in a vanishing triangle (the last such), else x's own coordinate at y's vertex.
void rewriteWedges(LodBuildState& state, const LodVertexNode& x, const LodVertexNode& y) {
    struct Side {
        const LodTriangleNode* triangle;
        LodWedgeRecord kept;
    };
    std::vector<Side> sides;
    std::vector<LodWedgeRecord*> others;
    for (size_t i = 0; i < x.triangles.size(); ++i) {
        if (uses(*x.triangles[i], &y))
            sides.push_back({x.triangles[i], *x.wedges[i]});
        else if (std::find(others.begin(), others.end(), x.wedges[i]) == others.end())
            others.push_back(x.wedges[i]);
    }
    for (LodWedgeRecord* record : others) {
        const Side* match = nullptr;
        for (const Side& side : sides)
            if (side.kept.packed == record->packed)
                match = &side;
        state.savedWedgeRecords.push_back(*record);
        const LodWedgeRecord* ours = match != nullptr ? recordAt(*match->triangle, &y) : nullptr;
        if (ours != nullptr) {
            record->packed = ours->packed;
            record->vertex = ours->vertex;
        } else {
            record->vertex = y.index;
        }
    }
}

// x's remaining triangles, from the last to the first, take y in x's corner.
void moveTriangles(LodVertexNode& x, LodVertexNode& y) {
    while (!x.triangles.empty()) {
        LodTriangleNode* triangle = x.triangles.back();
        LodWedgeRecord* record = x.wedges.back();
        for (LodVertexNode*& corner : triangle->vertex)
            if (corner == &x)
                corner = &y;
        unlinkTriangle(x, triangle);
        y.triangles.push_back(triangle);
        y.wedges.push_back(record);
        for (LodVertexNode* a : triangle->vertex) {
            dropUnusedNeighbour(x, a);
            dropUnusedNeighbour(*a, &x);
        }
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j)
                if (i != j)
                    addOnce(triangle->vertex[i]->neighbours, triangle->vertex[j]);
        lodTriangleNormal(*triangle);
    }
}

} // namespace

void lodCollapseVertex(LodBuildState& state, LodVertexNode& x, LodVertexNode* y) {
    if (y == nullptr) {
        deleteSharedTriangles(state, x, nullptr);
        deleteVertex(state, x);
        return;
    }
    rewriteWedges(state, x, *y);
    const std::vector<LodVertexNode*> formerNeighbours = x.neighbours;
    deleteSharedTriangles(state, x, y);
    moveTriangles(x, *y);
    deleteVertex(state, x);
    for (LodVertexNode* neighbour : formerNeighbours)
        lodVertexCost(state, *neighbour);
}

} // namespace hv::compiler
