#pragma once

// The pieces of the node placer's exploration that buildPaths shares with exploreWall.
#include "ai/NavigationBuilder.h"

#include <cstdint>

namespace hv::nodes {

// Candidates farther than this from the Scout are neither watched nor tested.
inline constexpr float sightRange = 800;
// Exploration always ends: walls that never lead the Scout back onto its trail would otherwise keep one
// call (and "paths build") going for ever. One call walks at most 20,000 iterations (320,000 units of
// wall); once a run has spent 1,000,000 no exploration starts.
inline constexpr int32_t explorationCap = 20000;
inline constexpr int64_t runExplorationCap = 1000000;

// Marks the candidates closer than the sight range that a clear line joins to `from`; clears the others.
void scanVisibility(NavigationBuilder& builder, const Vector& from);
// Whether the Scout still gets from `at` to candidate `index`: directly both ways, or from the candidate
// through a chain of node candidates (budget marks cleared first).
bool stillReachable(NavigationBuilder& builder, const Vector& at, int32_t index);

// The merge pass: a node candidate with ground below it takes in the node candidates close by that reach
// it both ways (at the weighted mean of the two places, or staying put when it is a path node already);
// one without ground stops being a node.
void mergeNodeCandidates(NavigationBuilder& builder);

} // namespace hv::nodes
