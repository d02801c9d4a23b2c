/*
 * Rebuilds a level's geometry from its brush actors, its tree from the polygons already in it, or
 * the tree of a single brush. rebuildGeometry runs csgRebuild and bspRebuild as the options ask.
 * csgRebuild empties the model, applies the solid brushes in actor order, builds tree and zones,
 * and only then adds the semi-solid ones and repartitions the places where they grew. The build
 * context is shared by all these steps, and its discard count is overwritten along the way, so
 * totals are kept apart from it.
 */
#include "world/build/LevelRebuild.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "geometry/BspBounds.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"
#include "geometry/ModelOptimize.h"
#include "geometry/ModelQueries.h"
#include "geometry/ModelRefresh.h"
#include "geometry/PolyFlags.h"
#include "geometry/ZoneGeometry.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/resources/ModelPolys.h"
#include "package/resources/ModelRebuild.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"
#include "world/build/BrushCsg.h"
#include "world/build/LevelBuildContext.h"
#include "world/zones/ZoneBuild.h"

#include <algorithm>
#include <vector>

namespace hv {

namespace {

constexpr int32_t levelBalance = 12;
constexpr int32_t brushBalance = 15;

// Sets the build's fastPointMode for the life of a rebuild and clears it however the rebuild ends.
struct FastPointScope {
    explicit FastPointScope(BuildContext& build) : build(build) { build.fastPointMode = true; }
    ~FastPointScope() { build.fastPointMode = false; }
    FastPointScope(const FastPointScope&) = delete;
    FastPointScope& operator=(const FastPointScope&) = delete;

    // Held by reference, so the context has to outlive the scope.
    BuildContext& build;
};

// The brushes a full rebuild takes, in actor order.
std::vector<UObject*> staticBrushes(const ULevel& level) {
    std::vector<UObject*> brushes;
    UClass* brushClass = findClass("Engine.Brush");
    if (brushClass == nullptr)
        return brushes;
    // The actor in slot 1 is taken as the builder brush and kept out of the level. In a shorter
    // list nothing is excluded.
    const UObject* builder = level.actors.size() > 1 ? level.actors[1] : nullptr;
    for (UObject* actor : level.actors) {
        if (actor == nullptr || actor->pendingKill != 0 || actor->propertyBlock == nullptr ||
            actor == builder || !actor->isA(brushClass) || brushModelOf(*actor) == nullptr ||
            !scriptBoolAt(*actor, offsets::Actor::bStatic))
            continue;
        brushes.push_back(actor);
    }
    return brushes;
}

uint32_t polyFlagsOf(const UObject& brush) {
    return scriptValueAt<uint32_t>(brush, offsets::Brush::PolyFlags);
}
int32_t csgOperOf(const UObject& brush) {
    return scriptValueAt<uint8_t>(brush, offsets::Brush::CsgOper);
}

// Semi-solid additive brushes (zone portals aside) go into the tree after the zones are built.
bool addedAfterZones(uint32_t flags, int32_t operation) {
    // A semi-solid portal therefore goes in with the first pass, in time for the zones, and so
    // does a semi-solid brush that subtracts.
    return (flags & PolyFlags::Semisolid) != 0 && (flags & PolyFlags::ZonePortal) == 0 && operation == CsgAdd;
}

uint64_t zoneCountOf(const UModel& model) {
    if (model.leaves.empty())
        return 0;
    // Zones count from 0, so leaves in zones 0, 2 and 1 give 3. Starting at 0 ignores negative
    // zone numbers and gives a model with leaves at least one zone.
    int32_t largest = 0;
    for (const Leaf& leaf : model.leaves)
        largest = std::max(largest, leaf.zone);
    return static_cast<uint64_t>(largest) + 1;
}

void fillCounts(RebuildResult& result, const UModel& model) {
    result.nodeCount = model.nodes.size();
    result.surfCount = model.surfs.size();
    result.leafCount = model.leaves.size();
    result.zoneCount = zoneCountOf(model);
}

// Rebuilds the tree from its own polygons (links kept, merged) with the given mode, balance and kind.
void rebuildTree(BuildContext& build, UModel& model, BspSplitMode mode, int32_t balance) {
    // The polygons pass from step to step through the model's Polys list, which is why both
    // callers run ensurePolys first.
    polysFromBsp(build, model, true, 0);
    mergeCoplanars(model, false, false);
    buildBsp(build, model, mode, balance, Rebuild);
}

} // namespace

RebuildResult rebuildGeometry(BuildContext& build, ULevel* level, const RebuildOptions& options) {
    RebuildResult result;
    if (level == nullptr || level->model == nullptr)
        return result;
    if (options.csg)
        result = csgRebuild(build, level);
    if (options.bsp) {
        // bspRebuild returns a new result that knows no brushes, so the count of the CSG pass is
        // carried over it: 40 brushes stay 40, and it is 0 when no CSG ran. The other figures are
        // those of the later pass.
        const uint64_t brushes = result.brushCount;
        result = bspRebuild(build, level, static_cast<BspSplitMode>(options.splitMode), options.balance,
                            options.makeZones, options.optimize);
        result.brushCount = brushes;
    }
    return result;
}

RebuildResult csgRebuild(BuildContext& build, ULevel* level) {
    RebuildResult result;
    if (level == nullptr || level->model == nullptr)
        return result;
    UModel& model = *level->model;
    preloadObject(&model);
    // Without a Polys list the tree could not be rebuilt: emptying the model would only lose it.
    if (ensurePolys(model) == nullptr)
        return result;
    // Clears the mode also when a stop request leaves the function by an exception.
    FastPointScope fastPoints(build);
    emptyModel(model, true, true);
    // Only ever grows the table: one that is already large enough keeps its size.
    if (model.zones.size() < zoneTableSize)
        model.zones.resize(zoneTableSize);

    const std::vector<UObject*> brushes = staticBrushes(*level);
    uint64_t discards = 0;
    auto step = [&](UObject* brush, uint32_t flags, int32_t operation) {
        // Checked before each brush, so a stop never cuts into a running CSG step. The model was
        // emptied earlier, so after a stop it holds only the brushes applied so far.
        throwIfStopRequested();
        csgBrush(build, brush, model, flags, operation, false);
        ++result.brushCount;
        // csgBrush starts its count again for each brush, so it has to be added up here: discards
        // of 3, 0 and 2 give 5.
        discards += build.discardCount;
    };
    {
        const CsgStepRun run(build);
        for (UObject* brush : brushes) {
            uint32_t flags = polyFlagsOf(*brush);
            const int32_t operation = csgOperOf(*brush);
            if (addedAfterZones(flags, operation))
                continue;
            if (flags & PolyFlags::ZonePortal) {
                // A portal must divide zones without being solid: both solidity bits are cleared
                // and NotSolid is set. The flags are written back to the actor, so the second pass
                // and later rebuilds read the changed value.
                flags = (flags & ~(PolyFlags::Semisolid | PolyFlags::NotSolid)) | PolyFlags::NotSolid;
                setScriptValueAt(*brush, offsets::Brush::PolyFlags, flags);
            }
            step(brush, flags, operation);
        }
    }

    // Zones need a finished tree, so the first pass is turned into one before buildZones runs. The
    // semi-solids come after it and have no part in how the zones are divided.
    rebuildTree(build, model, Good, levelBalance);
    refresh(model, true);
    buildZones(build, level, model);
    build.reached(BuildStage::ZonesBuilt);

    std::vector<int32_t> noFront;
    std::vector<int32_t> noBack;
    // Has to run before the second pass: it notes where the tree ends now, and the loop further
    // down looks at the same links again to see which of them have gained a subtree.
    if (!model.nodes.empty())
        collectOpenLinks(model, noFront, noBack, 0);
    {
        const CsgStepRun run(build);
        for (UObject* brush : brushes) {
            const uint32_t flags = polyFlagsOf(*brush);
            if (addedAfterZones(flags, csgOperOf(*brush)))
                step(brush, flags, CsgAdd);
        }
    }
    // The subtrees the semi-solids grew are built again on their own; the appended trees hang under no
    // node, so the refresh drops them and the tree stays as the semi-solids left it.
    for (const bool front : {true, false}) {
        for (const int32_t node : front ? noFront : noBack) {
            // The node list may have changed since the links were noted, so each index is checked
            // again.
            if (node < 0 || static_cast<size_t>(node) >= model.nodes.size())
                continue;
            const BspNode& n = model.nodes[static_cast<size_t>(node)];
            // If node 7 had no front child and now has 52, the subtree at 52 is rebuilt; a link
            // that is still negative gained nothing. The index is copied out first, as the
            // repartition may move the node array and leave n dangling.
            const int32_t grown = front ? n.front : n.back;
            if (grown >= 0)
                repartitionSubtree(build, model, grown, Append);
        }
    }
    optimizeGeometry(build, model);
    buildBounds(model);

    result.discardCount = discards;
    // Until here the context holds at best the count of the last step, so the total over all
    // brushes replaces it for callers that read it there.
    build.discardCount = discards;
    fillCounts(result, model);
    ++model.revision;
    return result;
}

RebuildResult bspRebuild(BuildContext& build, ULevel* level, BspSplitMode splitMode, int32_t balance,
                         bool makeZones, bool optimize) {
    RebuildResult result;
    if (level == nullptr || level->model == nullptr)
        return result;
    UModel& model = *level->model;
    // No brush is applied here, so the count starts at 0 and reports only what this rebuild itself
    // discards.
    build.discardCount = 0;
    if (ensurePolys(model) == nullptr)
        return result;
    rebuildTree(build, model, splitMode, balance);
    if (makeZones)
        buildZones(build, level, model);
    if (optimize)
        optimizeGeometry(build, model);
    // The list was only working material for the tree. A later rebuild takes its polygons out of
    // the tree again through polysFromBsp.
    model.polys->polys.clear();
    fillCounts(result, model);
    result.discardCount = build.discardCount;
    // Reached only by a completed rebuild; the early returns leave the revision as it was.
    ++model.revision;
    return result;
}

// Builds from the brush's own polys, without first taking polygons back out of a tree as a level
// rebuild does. No level is touched, and the context is used for this one build.
void rebuildBrushBsp(UObject* brushActor) {
    if (brushActor == nullptr)
        return;
    UModel* brush = brushModelOf(*brushActor);
    if (brush == nullptr)
        return;
    preloadObject(brush);
    preloadObject(brush->polys);
    updateBounds(*brush);
    BuildContext build = levelBuildContext();
    buildBsp(build, *brush, Good, brushBalance, Fresh);
    refresh(*brush, true);
    buildBounds(*brush);
}

} // namespace hv
