#pragma once

#include "geometry/Poly.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace hv {

struct BspModel;
struct BuildContext;
class UObject;

// An opening between two empty-space leaves: a piece of a node's plane quad that reaches a leaf on each
// side of the node. Each record sits in four singly linked lists, newest first: all records, the records
// of its front leaf, those of its back leaf and those of its node.
struct LeafPortal {
    Poly poly; // the opening; its normal points into the front leaf
    int32_t frontLeaf = -1;
    int32_t backLeaf = 0;
    int32_t node = -1; // the node whose plane the opening lies in
    LeafPortal* nextInList = nullptr;
    LeafPortal* nextOfFrontLeaf = nullptr;
    LeafPortal* nextOfBackLeaf = nullptr;
    LeafPortal* nextOfNode = nullptr;
    int32_t portalSurf = -1; // the zone-portal surface the opening lies on, −1 for none

    // The record after this one in the list of `leaf`, which is one of its two leaves.
    LeafPortal* nextOfLeaf(int32_t leaf) const { return frontLeaf == leaf ? nextOfFrontLeaf : nextOfBackLeaf; }
};

struct ZoneBuildContext;

// Receives every piece that a polygon filtered to the leaves reaches, with the leaf on the front and on
// the back side of the origin node (−1 for solid space), the node the polygon belongs to and the origin.
using LeafCallback = void (*)(ZoneBuildContext& context, Poly& fragment, int32_t frontLeaf, int32_t backLeaf,
                              int32_t node, int32_t originNode);

// The working state of one zone build. It lives for one call of the build; the portal records stay at
// their addresses while the store grows. The nodes it adds count in the context of the build it is part of.
struct ZoneBuildContext {
    ZoneBuildContext(BuildContext& build, BspModel& model) : build(build), model(model) {}
    ZoneBuildContext(const ZoneBuildContext&) = delete;
    ZoneBuildContext& operator=(const ZoneBuildContext&) = delete;

    // The first portal record of a leaf's list, null when it has none or the leaf is out of range.
    LeafPortal* firstPortalOf(int32_t leaf) const;

    BuildContext& build;
    BspModel& model;
    // The ancestors of the node being visited, root first; bit 0x40000000 marks a descent to the back.
    std::vector<int32_t> path;
    std::deque<LeafPortal> portals;
    LeafPortal* firstPortal = nullptr;    // head of the list of all records
    std::vector<LeafPortal*> leafPortals; // list heads by leaf
    std::vector<LeafPortal*> nodePortals; // list heads by node
    int32_t portalSurf = -1;              // the zone-portal surface whose openings are being tagged
    // Per leaf, the static lights reaching it and the volumetric lights filling it, newest last.
    std::vector<std::vector<UObject*>> staticLights;
    std::vector<std::vector<UObject*>> volumetricLights;
    // Recursion depth of the walks, bounded so that a damaged tree cannot exhaust the stack.
    int32_t depth = 0;
};

// Marks the path entry of a descent to the back of a node.
inline constexpr int32_t pathBackBit = 0x40000000;

} // namespace hv
