/*
 * Turns the leaves and openings of a model into numbered zones and keeps the zone table and light
 * runs in step with them. buildZoneGeometry fixes the order: old data is reset, leaves are made,
 * then portal records, and only then can numberLeafZones join leaves across the records.
 * Connectivity comes last because it reads the zones assigned to the nodes. The light runs and the
 * clearing of unused zones are separate steps over the same leaves.
 */
#include "geometry/ZoneGeometry.h"

#include "geometry/BspBounds.h"
#include "geometry/BspModel.h"
#include "geometry/ModelRefresh.h"
#include "geometry/ModelTree.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "geometry/ZoneLeaves.h"

#include <algorithm>
#include <numeric>

namespace hv {

namespace {

// Union-find over the leaves: merging the groups of two leaves is what relabelling every leaf of one
// group with the other's label does, without the pass over all leaves per opening.
struct LeafGroups {
    std::vector<int32_t> parent;

    explicit LeafGroups(size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0); }

    // Follows parents to the root, a leaf that is its own parent, and points the entries it passes
    // at their grandparents. On the chain 3, 2, 1, 0 a call for 3 leaves 3 pointing at 1, so later
    // lookups are shorter.
    int32_t find(int32_t leaf) {
        while (parent[static_cast<size_t>(leaf)] != leaf) {
            int32_t& up = parent[static_cast<size_t>(leaf)];
            up = parent[static_cast<size_t>(up)];
            leaf = up;
        }
        return leaf;
    }

    // Links root to root, so whole groups merge; joining two leaves of one group changes nothing.
    void join(int32_t a, int32_t b) { parent[static_cast<size_t>(find(a))] = find(b); }
};

void resetForZones(BspModel& model) {
    if (model.zones.size() < zoneTableSize)
        model.zones.resize(zoneTableSize);
    for (BspNode& node : model.nodes) {
        // createLeaves fills a slot only where it finds empty space, so −1 remains for solid sides
        // and for sides with a child.
        node.leaf = {-1, -1};
        node.zone = {0, 0};
    }
    // The zone build undoes the light build: lightmaps and light runs go.
    for (BspSurf& surf : model.surfs)
        surf.lightMap = -1;
    model.leaves.clear();
    model.lights.clear();
}

} // namespace

int32_t numberLeafZones(ZoneBuildContext& context) {
    std::vector<Leaf>& leaves = context.model.leaves;
    LeafGroups groups(leaves.size());
    for (const LeafPortal* r = context.firstPortal; r != nullptr; r = r->nextInList) {
        if (r->portalSurf == -1)
            groups.join(r->frontLeaf, r->backLeaf);
    }
    // Indexed by a group's root leaf; a group takes its number when the scan meets its first leaf.
    std::vector<int32_t> number(leaves.size(), -1);
    int32_t count = 0;
    for (size_t i = 0; i < leaves.size(); ++i) {
        int32_t& group = number[static_cast<size_t>(groups.find(static_cast<int32_t>(i)))];
        if (group < 0)
            group = count++;
        // Group 0 gets zone 1 and group 62 zone 63; group 63 wraps round to zone 1 and shares it.
        leaves[i].zone = group % maxZones + 1;
    }
    return count;
}

int32_t buildZoneGeometry(ZoneBuildContext& context) {
    BspModel& model = context.model;
    resetForZones(model);
    createLeaves(context, 0, model.rootOutside != 0);
    // The light lists are sized here because the leaf count is known only after createLeaves.
    context.staticLights.assign(model.leaves.size(), {});
    context.volumetricLights.assign(model.leaves.size(), {});
    buildPortalQuads(context, 0);
    const int32_t groups = numberLeafZones(context);
    assignNodeZones(context, 0);
    cleanupTree(model);
    refresh(model, true);
    // The bounds build also rebuilds the node zone masks.
    buildBounds(model);
    buildZoneConnectivity(model);
    return groups;
}

void buildZoneConnectivity(BspModel& model) {
    // The mask keeps the shift below 64, as a wider shift of a 64-bit value is undefined.
    for (size_t i = 0; i < model.zones.size(); ++i)
        model.zones[i].connectivity = uint64_t{1} << (i & 63);
    for (const BspNode& node : model.nodes) {
        if (node.surf < 0 || static_cast<size_t>(node.surf) >= model.surfs.size() ||
            (model.surfs[static_cast<size_t>(node.surf)].polyFlags & PolyFlags::ZonePortal) == 0)
            continue;
        const size_t z0 = node.zone[0] % zoneTableSize;
        const size_t z1 = node.zone[1] % zoneTableSize;
        if (z0 >= model.zones.size() || z1 >= model.zones.size())
            continue;
        model.zones[z1].connectivity |= uint64_t{1} << z0;
        model.zones[z0].connectivity |= uint64_t{1} << z1;
    }
    for (ZoneProperties& zone : model.zones)
        zone.zoneActor = nullptr;
}

void appendLeafLightRuns(BspModel& model, std::vector<std::vector<UObject*>>& lists, bool volumetric) {
    for (size_t leaf = 0; leaf < lists.size() && leaf < model.leaves.size(); ++leaf) {
        std::vector<UObject*>& list = lists[leaf];
        if (list.empty())
            continue;
        const auto first = static_cast<int32_t>(model.lights.size());
        (volumetric ? model.leaves[leaf].firstVolumetric : model.leaves[leaf].firstPermeating) = first;
        // The lists hold the newest light last, hence the reverse copy: a list A, B appended at
        // index 10 gives B, A, null and a first index of 10.
        model.lights.insert(model.lights.end(), list.rbegin(), list.rend());
        model.lights.push_back(nullptr);
        list.clear();
    }
}

void clearUnusedZones(BspModel& model) {
    int32_t largest = 0;
    for (const Leaf& leaf : model.leaves)
        largest = std::max(largest, leaf.zone);
    // With a largest zone of 5, entries 0 to 5 stay and 6 to 63 are cleared.
    const size_t used = model.leaves.empty() ? 1 : std::min<size_t>(zoneTableSize, static_cast<size_t>(largest) + 1);
    for (size_t z = used; z < model.zones.size() && z < zoneTableSize; ++z)
        model.zones[z] = ZoneProperties{};
}

} // namespace hv
