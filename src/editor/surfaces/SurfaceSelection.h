#pragma once

#include "brush/SurfaceTools.h"

#include <cstdint>

namespace hv {
class UModel;
class UObject;
struct Poly;
} // namespace hv

namespace hv::editor {

// Surface selection by rule on a level's model. A selection holds surface indices; an entry that is
// negative or not below the surface count names no surface: every operation skips it and the adding
// ones leave it where it is. The operations that add leave the selection unchanged when the selected
// surfaces give no key.

void selectAllSurfaces(const UModel& model, SurfaceSelection& selection);
// The surfaces that were not selected, in place of those that were.
void reverseSurfaceSelection(const UModel& model, SurfaceSelection& selection);

// Adds the surfaces whose brush actor has the Group of a selected surface's brush actor (None is a group
// like any other). A surface without a brush actor, or whose actor has no properties, has no group.
void selectMatchingGroups(const UModel& model, SurfaceSelection& selection);
// Adds the surfaces whose brush model is among the selected surfaces' brush models and whose brush poly's
// item name is among their item names; the two keys are matched apart, not as pairs. Only surfaces whose
// brush poly is found take part.
void selectMatchingItems(const UModel& model, SurfaceSelection& selection);
// Adds the surfaces made by the brush actor of a selected surface.
void selectMatchingBrush(const UModel& model, SurfaceSelection& selection);
// Adds the surfaces with the texture of a selected surface; no texture matches no texture.
void selectMatchingTexture(const UModel& model, SurfaceSelection& selection);

// Which touching surfaces the adjacency fill takes, by the absolute z of the surface's normal.
enum AdjacencyKind : int32_t {
    AdjacentAll = 0,
    AdjacentCoplanars = 1, // coplanar with a surface selected at the start
    AdjacentWalls = 2,     // below 0.1
    AdjacentFloors = 3,    // above 0.85: floors and ceilings alike
    AdjacentSlants = 4,    // 0.1 to 0.85, both included
};

// Grows the selection across surfaces that share a point index with a selected one in their nodes'
// vertex pools (positions are not compared), taking only surfaces of the kind, until none is left. A
// surface whose base point or normal, or a node whose surface, vertex pool or point indices lie outside
// their arrays is never read through: it gives no points and is never taken. Other kinds take nothing.
void selectAdjacentSurfaces(const UModel& model, SurfaceSelection& selection, int32_t kind);

// Every surface whose texture is the given object (none included).
SurfaceSelection surfacesUsingTexture(const UModel& model, const UObject* texture);

// The poly of the brush's Polys list that made the surface; none when the index names no surface, the
// surface has no brush actor or the actor no properties, its brush poly index is negative, the actor's
// Brush is missing or not a model, that model has no Polys list, or the index lies past it.
const Poly* surfaceBrushPoly(const UModel& model, int32_t surface);

} // namespace hv::editor
