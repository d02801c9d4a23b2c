#pragma once

// The editor's path commands on the edited level: defining and undefining the navigation network, and
// removing, showing and hiding its path nodes. Each runs on the main thread while no world plays.
#include <cstdint>

namespace hv {

class ULevel;

// Measures the links between the level's navigation points and stores them in the level: special links
// of lifts, teleporters and warp zones, links the Scout can walk, jump or swim, pruned where a detour
// covers them, and per point the points it sees but cannot get to easily. Appends to what the level
// holds (run undefinePaths first). Nothing for a null level, one without actors or without a LevelInfo,
// or when no Scout can be had.
void definePaths(ULevel* level);
// What a node placement run did: the candidates it ended with, the most iterations one wall walk took and
// the iterations of all of them.
struct NodePlacementCounts {
    int32_t candidates = 0;
    int32_t longestExploration = 0;
    int64_t explorationIterations = 0;
};

// Places path nodes where a Scout exploring from the level's pawns, items and path nodes finds ground that
// its recorded spots do not reach; links nothing (definePaths does). The editor's quality number (0-2) is
// taken and changes nothing. Returns the nodes placed, counting those whose creation failed; 0 with no
// change for a null level, one without actors or without a first actor, or when no Scout can be had.
int32_t buildPaths(ULevel* level, int32_t quality, NodePlacementCounts* counts = nullptr);
// Empties the level's links and every navigation point's lists and removes the generated markers.
void undefinePaths(ULevel* level);

// What the node commands did to the level's path nodes: the count handled, 0 for a null level.
int32_t removePathNodes(ULevel* level);
int32_t showPathNodes(ULevel* level);
int32_t hidePathNodes(ULevel* level);
// Over a copy of the actor list, every usable path node: taken out of the level's list (each of its
// entries) and marked pending kill with `remove`, else given the draw type. Counts each entry handled.
int32_t forEachPathNode(ULevel* level, uint8_t drawType, bool remove);

} // namespace hv
