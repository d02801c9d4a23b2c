#pragma once

#include "assets/lod/LodCollapse.h"

#include <cstdint>
#include <deque>
#include <vector>

// The working records of one LOD build: vertex and triangle nodes that point at each other, and the wedge
// records their corners share. All lists are plain arrays in a fixed order, since the order of neighbours
// and of the active vertices decides ties and ties end up in stored data.
namespace hv::compiler {

// A wedge as the collapse sees it. Corners and vertices refer to records by address: records are shared,
// and rewriting one rewrites it for every corner that uses it.
struct LodWedgeRecord {
    int32_t wedge = 0;
    int32_t vertex = 0;  // the vertex's number after renumbering
    uint16_t packed = 0; // s in the low byte, t in the high byte
};

struct LodTriangleNode;

struct LodVertexNode {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t index = 0; // the input index, then the number after renumbering
    std::vector<LodVertexNode*> neighbours;
    std::vector<LodTriangleNode*> triangles;
    std::vector<LodWedgeRecord*> wedges; // parallel to triangles: the vertex's wedge in each
    int32_t mark = 0;                    // 0xFFFF once a normal triangle uses the vertex
    float cost = 0.0f;
    LodVertexNode* target = nullptr;
    bool alive = true;
};

struct LodTriangleNode {
    int32_t index = 0; // the face number
    std::array<LodVertexNode*, 3> vertex{};
    std::array<LodWedgeRecord*, 3> wedge{};
    int32_t material = 0;
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
};

struct LodBuildState {
    std::vector<LodVertexNode*> activeVertices;
    std::deque<LodWedgeRecord> wedgeRecords;       // a deque: corners keep their addresses as it grows
    std::vector<LodWedgeRecord> savedWedgeRecords; // contents taken before a record was rewritten
    std::vector<int32_t> inputIndex;               // per renumbered vertex
    std::vector<uint16_t> faceLevels;
    std::vector<LodMaterial> materials;
    std::deque<LodVertexNode> vertexNodes;
    std::deque<LodTriangleNode> triangleNodes;
    int32_t style = 0;
};

// The unit normal of the triangle's corners; not a number for a triangle of zero area.
void lodTriangleNormal(LodTriangleNode& triangle);

// Sets x's cost and target: the cheapest neighbour to collapse onto, none for a vertex without neighbours.
void lodVertexCost(const LodBuildState& state, LodVertexNode& x);

// Collapses x onto y and gives x's neighbours new costs; with y null, deletes x and its triangles.
void lodCollapseVertex(LodBuildState& state, LodVertexNode& x, LodVertexNode* y);

} // namespace hv::compiler
