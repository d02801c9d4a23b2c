#pragma once

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
struct BuildContext;

// Per point, the chain of node polygon slots that use it, newest first. Lives for one optimisation pass.
struct VertexRefTable {
    struct Entry {
        int32_t node;
        int32_t slot;
        int32_t next; // −1 ends the chain
    };

    explicit VertexRefTable(const BspModel& model) : model(model) {}

    // Empties the table, then pushes (node, slot) for every polygon slot of every node in index order.
    void rebuild();
    void push(int32_t point, int32_t node, int32_t slot);
    // Drops every reference of `node` from the chain of `point`.
    void unlink(int32_t point, int32_t node);

    const BspModel& model;
    std::vector<int32_t> heads; // per point, −1 for none
    std::vector<Entry> entries;
};

// Merges points closer than 0.25, drops repeated vertices, inserts vertices at T-junctions and gives
// edges shared by two node polygons a common shared-side identifier (from 4 up). Degenerate edges, points
// near a polygon left out and edges without a partner count as discards of the build.
void optimizeGeometry(BuildContext& build, BspModel& model);

// Inserts point `point` into the coplanar node polygons under `node` whose edge it lies on.
void fixTJunctions(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t node, int32_t point);
void fixTJunctionsAtRoot(BuildContext& build, BspModel& model, VertexRefTable& refs, int32_t point);

// Puts `point` into node's pool before slot `slot` (on the edge ending there), as a new pool appended to
// verts; a pool of more than 14 vertices is left alone.
void insertNodeVertex(BspModel& model, VertexRefTable& refs, int32_t node, int32_t slot, int32_t point);

} // namespace hv
