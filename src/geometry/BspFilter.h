#pragma once

#include "geometry/BspBuild.h"
#include "geometry/Poly.h"

#include <cstddef>
#include <cstdint>

namespace hv {

struct BspModel;
struct BuildContext;

// Polys above this many vertices are filtered as two halves.
inline constexpr size_t maxFilteredVertices = 13;

// Where a fragment came to rest in a tree; outside means empty space, inside solid, and "in front" of a
// fragment the side its normal points to.
enum FilterOutcome : int32_t {
    Outside = 0,           // a leaf of empty space
    Inside = 1,            // a leaf of solid space
    OnPlaneOutside = 2,    // on a node plane, empty in front and behind
    OnPlaneInside = 3,     // on a node plane, solid in front and behind
    OnPlaneIntoSolid = 4,  // on a node plane, empty behind and solid in front
    OnPlaneOutOfSolid = 5, // on a node plane, solid behind and empty in front
};

// Receives each fragment with its outcome and where a node for it would hang: Front or Back of `node`
// for outcomes 0 and 1, Coplanar of `node` for 2 to 5, Root in an empty tree. The fragment lives only
// for the call; fragments made by a split carry PolyFlags::SplitFragment. The build's context is passed
// through to it.
using FilterCallback = void (*)(BuildContext& build, BspModel& model, int32_t node, Poly& fragment,
                                FilterOutcome outcome, BspNodePlace place);

// The state of a descent that met a node plane edge-on, passed down by value.
struct CoplanarRecord {
    int32_t coplanarNode = -1; // the node whose plane the fragment lies in, −1 while none was met
    int32_t otherChild = -1;   // its child still to visit, or −1
    bool behindState = false;  // outside (true) or solid at the start of the side behind the fragment
    bool frontState = false;   // the state found at the leaf in front
    bool frontDone = false;    // the side in front has been reached
};

// Filters the poly from the root; an empty tree gives one call with node 0, place Root and Outside or
// Inside by the model's rootOutside.
void filterPolyFromRoot(BuildContext& build, FilterCallback callback, BspModel& model, const Poly& poly);

// Filters a copy of the poly from `node`, `outside` telling the state above it. A second coplanar plane met
// on one descent counts as a discard of the build.
void filterPoly(BuildContext& build, FilterCallback callback, BspModel& model, int32_t node, const Poly& poly,
                CoplanarRecord record, bool outside);

// Hands a fragment that reached a leaf of `node` to the callback, or carries it over to the other side of
// the coplanar node it lies on.
void deliverFilteredPoly(BuildContext& build, FilterCallback callback, BspModel& model, int32_t node,
                         Poly& fragment, CoplanarRecord record, bool outside, BspNodePlace place);

} // namespace hv
