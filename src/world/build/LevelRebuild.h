#pragma once

#include "geometry/BspBuild.h"

#include <cstdint>

namespace hv {

struct BuildContext;
class ULevel;
class UObject;

// The options of the editor's Rebuild panel.
struct RebuildOptions {
    bool csg = false; // run the full CSG rebuild
    bool bsp = false; // run the BSP-only rebuild
    int32_t splitMode = Good;
    int32_t balance = 0; // 0..100
    bool makeZones = false;
    bool optimize = false;
};

// The counts a rebuild reports.
struct RebuildResult {
    uint64_t brushCount = 0; // brush CSG steps run
    uint64_t nodeCount = 0;  // lengths of nodes, surfs and leaves at the end
    uint64_t surfCount = 0;
    uint64_t leafCount = 0;
    uint64_t zoneCount = 0;    // 1 + the largest leaf zone; 0 without leaves
    uint64_t discardCount = 0; // BSP pieces discarded
};

// The editor's rebuild: the CSG rebuild when `csg` is set, then the BSP-only rebuild when `bsp` is set,
// whose counts replace the CSG step's except brushCount. Both steps run in the caller's build context.
RebuildResult rebuildGeometry(BuildContext& build, ULevel* level, const RebuildOptions& options);

// Rebuilds the level's model from its static brush actors (the builder brush, actor 1, excluded): solid
// and subtractive brushes and zone portals (whose PolyFlags are written back as not solid), then a tree
// rebuild and the zones (the build's observer told BuildStage::ZonesBuilt), then the semi-solid additive brushes into the zoned tree, the geometry
// optimisation and the bounds. Leaves the build's discard count at the discards of the brushes' CSG; the
// build's fastPointMode is set while it runs and cleared on every way out. Without a Polys object the
// model is left alone.
RebuildResult csgRebuild(BuildContext& build, ULevel* level);

// Rebuilds the tree of the level's model from its own polygons with the given split mode and balance,
// optionally with zones and the geometry optimisation; the Polys list is emptied afterwards. The build's
// discard count is reset first and holds the rebuild's discards afterwards.
RebuildResult bspRebuild(BuildContext& build, ULevel* level, BspSplitMode splitMode, int32_t balance,
                         bool makeZones, bool optimize);

// Rebuilds the BSP of a brush actor's own model from its Polys list, with its bounds, as a build of its own.
void rebuildBrushBsp(UObject* brushActor);

} // namespace hv
