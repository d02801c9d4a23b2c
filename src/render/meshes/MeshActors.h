#pragma once

#include "core/Vector.h"
#include "geometry/Box.h"

#include <vector>

namespace hv {

class UMesh;
class UObject;
class UTexture;

// What the mesh and mover passes and the actor culling read of an actor and its mesh.

// The radius an actor is culled with: from its mesh's box and scale, its brush model's box around the
// pivot, or a fixed size for anything else. Never below 32.
float actorCullRadius(UObject* actor);

// The axis-aligned box of the points; not valid for none.
Box pointBox(const std::vector<Vector>& points);

// The middle of the points' box and the largest distance from it plus 1; the origin and 0 for no points.
void pointBounds(const std::vector<Vector>& points, Vector& centre, float& radius);

// The texture of a material slot: MultiSkins first; then slot 0 prefers the actor's Skin to the mesh's
// own texture, the other slots the mesh's texture to Skin.
UTexture* meshSkin(UObject* actor, const UMesh& mesh, int32_t slot);

// The texture of environment-mapped faces: the actor's Texture, the zone's or the level's EnvironmentMap,
// the fallback, or the last slot texture; null for a mesh without slots.
UTexture* environmentTexture(UObject* actor, const UMesh& mesh, UObject* zone, UObject* level,
                             UTexture* fallback);

// Reflection texture coordinates of a view direction off a surface normal.
void environmentMapUV(const Vector& direction, const Vector& normal, float& tu, float& tv);

// The zone's SkyZone when it is a live SkyZoneInfo; null otherwise.
UObject* skyZoneOf(UObject* zone);

} // namespace hv
