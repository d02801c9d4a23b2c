#pragma once

#include "geometry/ZoneBuildContext.h"

#include <cstdint>

namespace hv {

// The walks of the zone build over a level's tree. "Solid" here is a node with a polygon and none of the
// node flags Not solid, Passable or New this step: invisible and zone-portal polygons do not separate
// empty space. Every split uses the precise splitter.

// Appends a leaf for every empty side of a node without a child, from `node` down, writing its index into
// the node's leaf[]; `outside` is the state above the node. Coplanar links are not followed.
void createLeaves(ZoneBuildContext& context, int32_t node, bool outside);

// Stores a portal record for every piece of every node's plane quad, clipped to the node's cell, that
// reaches a leaf on each side; then tags the records that zone-portal polygons cover. Call with an empty
// path; it leaves the path empty.
void buildPortalQuads(ZoneBuildContext& context, int32_t node);

// Clips `poly` to the cell of `node` by the ancestors on the path from entry `first` on, then filters what
// remains to the leaves on both sides of the node.
void clipPolyToPath(ZoneBuildContext& context, int32_t node, Poly poly, size_t first, LeafCallback callback);

// Drives `poly` down the back side (phase 0) of `origin`, from `start` with the leaf `leaf` above it; every
// piece reaching a leaf goes down the front side (phase 1) with that leaf as `otherLeaf`, and every piece
// reaching a leaf there is handed to the callback as (front leaf, back leaf = otherLeaf). Pieces lying in a
// node's plane are dropped.
void filterPolyToLeaves(ZoneBuildContext& context, int32_t phase, int32_t node, int32_t origin, int32_t leaf,
                        int32_t start, Poly poly, LeafCallback callback, int32_t otherLeaf);

// Leaf callbacks: store the piece as a portal record, or give every record joining the same two leaves
// the current portal surface. Both ignore pieces with solid space (−1) on either side.
void storeLeafPortal(ZoneBuildContext& context, Poly& fragment, int32_t frontLeaf, int32_t backLeaf, int32_t node,
                     int32_t originNode);
void tagLeafPortals(ZoneBuildContext& context, Poly& fragment, int32_t frontLeaf, int32_t backLeaf, int32_t node,
                    int32_t originNode);

// Gives every node polygon from `node` down the zones on its two sides; a polygon whose pieces see
// different zones is replaced by coplanar nodes for its pieces. The leaves must carry their final zones.
// Nodes left without a polygon are for the tree cleanup to unlink.
void assignNodeZones(ZoneBuildContext& context, int32_t node);

// Leaf callback of assignNodeZones: appends the piece as a node coplanar to `node`, marked New this step,
// with the zones of its two leaves on the sides they lie on (0 for solid space).
void addZoneFragmentNode(ZoneBuildContext& context, Poly& fragment, int32_t frontLeaf, int32_t backLeaf,
                         int32_t node, int32_t originNode);

} // namespace hv
