#pragma once

#include "assets/meshes/MeshOrder.h"
#include "package/resources/MeshRecords.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The level-of-detail data of a LOD mesh: the vertices are removed one at a time, each time the one whose
// removal costs least collapsing onto a neighbour, and the order is recorded so that the mesh can be drawn
// with any number of vertices. The import runs it once per LOD mesh and the export again in check mode, to
// learn whether the files it writes reproduce the stored order, so the build is deterministic bit for bit.
namespace hv::compiler {

// The import parameters that enter the build; the other LOD parameters take no part in it.
struct LodCollapseOptions {
    int32_t lodStyle = 0; // style bits 0x01 to 0x20, see LodCost.cpp
    int32_t lodFrame = 0; // the frame whose positions drive the build
    uint8_t lodNoTex = 0; // nonzero: every texture coordinate is taken as 0
};

// Check mode: the build follows a given collapse sequence of input vertex indices and counts where it
// departs from what a free build would do. The caller zeroes the lists and counts.
struct LodCollapseCheck {
    const std::vector<int32_t>* sequence = nullptr;
    std::vector<std::array<int32_t, 2>> tiePairs; // (sequence vertex, a vertex of exactly equal cost)
    int32_t notCheapest = 0; // steps whose sequence vertex was not the cheapest (or was gone, or missing)
    int32_t goneTargets = 0; // collapses onto a vertex that was already gone
};

// Output vertices 0 to S − 1 are the special vertices, S + p the model vertex at collapse position p.
// Position M − 1 collapses first; a position p ≥ k stands for its entry of collapseTargets until below k.
struct LodCollapseResult {
    std::vector<MeshTriangle> triangles;   // the normal triangles, renumbered to the output vertex order
    std::vector<MeshVertex> frameVertices; // frame-major, in the output vertex order
    int32_t vertexCount = 0;               // S + M
    std::vector<uint16_t> collapseTargets; // per collapse position
    std::vector<uint16_t> faceLevels;      // per face: drawn while at least this many model vertices are
    std::vector<LodFace> faces;
    std::vector<uint16_t> wedgeCollapseTargets; // per wedge
    std::vector<LodWedge> wedges;               // vertex = collapse position
    std::vector<LodMaterial> materials;         // in order of first use
    std::vector<LodFace> specialFaces;          // three special vertex indices and material 0
    int32_t modelVertexCount = 0;
    int32_t specialVertexCount = 0;
};

// Why the input cannot be built ("LODFRAME outside the frames", "vertex index out of range", "too many
// vertices", "too many wedges"), or empty when it can. Reads nothing beyond the frames it is given and
// allocates nothing sized by the counts before they are checked against the data.
std::string lodCollapseInputFault(std::span<const MeshTriangle> triangles, std::span<const MeshVertex> frames,
                                  int32_t vertexCount, int32_t frameCount, const LodCollapseOptions& options);

// Builds the LOD data. The special triangles (flag 0x1) are taken out of the list, which then moves into the
// result. On failure, nullopt with the reason in failure; the triangles are untouched unless the collapse
// itself made more than 65535 distinct wedges ("too many wedges" again), which needs the whole build.
std::optional<LodCollapseResult> buildLodCollapse(std::vector<MeshTriangle>& triangles,
                                                  std::span<const MeshVertex> frames, int32_t vertexCount,
                                                  int32_t frameCount, const LodCollapseOptions& options,
                                                  LodCollapseCheck* check, std::string& failure);

} // namespace hv::compiler
