#pragma once

#include "assets/lod/LodBuildState.h"

#include <cstdint>
#include <vector>

// The stages of a LOD build after the nodes are made (LodCollapseBuild.cpp): the collapse loop, then the
// wedge, face and vertex orders of the result (LodCollapseOrder.cpp).
namespace hv::compiler {

struct LodCollapseOrder {
    std::vector<int32_t> positionOf; // collapse position per renumbered vertex
    std::vector<int32_t> vertexAt;   // renumbered vertex per collapse position
    std::vector<uint16_t> targets;   // collapse target positions, per position
};

// Collapses every active vertex, cheapest first (or as the check record's sequence says).
LodCollapseOrder runLodCollapses(LodBuildState& state, LodCollapseCheck* check);

// Numbers the wedges by collapse position and texture coordinate, with their collapse targets; false when
// more than 65535 distinct wedges come out. finalNumber is indexed by wedge.
[[nodiscard]] bool orderLodWedges(const LodBuildState& state, const LodCollapseOrder& order,
                                  size_t wedgeCount, LodCollapseResult& result,
                                  std::vector<uint16_t>& finalNumber);

} // namespace hv::compiler
