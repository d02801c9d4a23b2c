#pragma once

#include "geometry/Poly.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace hv {

struct BspModel;
struct BuildContext;

// How densely splitter candidates are sampled ("Lame", "Good", "Optimal").
enum BspSplitMode : int32_t {
    Lame = 0,
    Good = 1,
    Optimal = 2,
};

enum BspBuildKind : int32_t {
    Rebuild = 0, // the polys' links name surfaces that stay
    Fresh = 1,   // the model is emptied and every splitter gets a new surface
    Append = 2,  // as Fresh without emptying; the new root hangs under no parent
};

// Where addNode hangs a new node below its parent.
enum BspNodePlace : int32_t {
    Back = 0,
    Front = 1,
    Coplanar = 2, // at the end of the parent's coplanar chain
    Root = 3,
};

// Split fragments of one build, at addresses that stay while it grows.
using FragmentStore = std::deque<Poly>;

// Builds the model's tree from `polys` (null: no Polys object). Split mode and balance (0..100, the weight
// of the front/back difference against that of the splits) steer the splitter choice. The list is not
// resized; Fresh and Append write the polys' links.
void buildBsp(BuildContext& build, BspModel& model, std::vector<Poly>* polys, BspSplitMode mode,
              int32_t balance, BspBuildKind kind);

// Picks a splitter of the non-empty list, adds its node under `parent` at `place`, and builds the front
// and back lists below it.
void bspSplitPolyList(BuildContext& build, BspModel& model, int32_t parent, BspNodePlace place,
                      const std::vector<Poly*>& polys, BspSplitMode mode, int32_t balance, BspBuildKind kind,
                      FragmentStore& store);

// The node flags a surface's poly flags imply: Not solid, Masked, and Passable for Invisible or Zone portal.
uint8_t surfaceNodeFlags(uint32_t polyFlags);

// Appends the node (and, when the poly's link is the surface count, its surface) for one poly; returns
// the node's index. Polys above 16 vertices become two coplanar nodes. A node left without a polygon counts
// as a discard of the build; the build's fastPointMode skips the search of the whole point pool.
int32_t addNode(BuildContext& build, BspModel& model, int32_t parent, BspNodePlace place, uint8_t nodeFlags,
                const Poly& poly);

} // namespace hv
