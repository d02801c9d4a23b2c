#pragma once

#include "core/Vector.h"
#include "package/resources/RenderDeviceTypes.h"
#include "render/actors/ActorBatches.h"
#include "render/lighting/LightColour.h"
#include "render/meshes/MeshRenderCache.h"
#include "render/lighting/SurfaceLightmap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hv {

struct BspModel;
struct Poly;
class LightmapAtlas;
class UModel;
class UObject;
class UTexture;

// Where a mover stands: what moves its brush polygons into the world. A MainScale of all zeros reads as 1.
struct MoverPlacement {
    Vector location;
    Rotator rotation;
    Vector mainScale{1.0f, 1.0f, 1.0f};
    Vector prePivot;
};

MoverPlacement moverPlacement(const UObject& mover);
// Exact float comparison: NaN never equals, so such a mover is rebuilt every call.
bool samePlacement(const MoverPlacement& a, const MoverPlacement& b);
// Brush space to world: the unscaled rotation axes, the main scale and the pivot.
SurfaceTransform moverTransform(const MoverPlacement& placement);
// A brush normal in the world: through the axes over the scale, normalised in double (zero when it has no
// direction).
Vector moverNormal(const SurfaceTransform& transform, const Vector& normal);

// A polygon's texture as the vertex-lit path last lit it: its device entry, when it had one.
struct MoverTextureKey {
    bool present = false;
    GLTextureEntry entry;
};
bool operator==(const MoverTextureKey& a, const MoverTextureKey& b);

// What the mover pass keeps of one mover between calls.
struct MoverRenderCache {
    bool valid = false; // the placement below is current
    MoverPlacement placement;
    const UModel* sourceModel = nullptr;
    // The vertex-lit path.
    Vector boundsCentre;
    float boundsRadius = 0.0f;
    std::vector<MoverTextureKey> textures; // per brush polygon
    std::vector<uint32_t> polyFlags;       // per brush polygon
    RgbColour ambient;
    LightSetCache lightSet;
    std::vector<ActorBatch> batches;
    // The lightmapped path: surface i of the copy is brush polygon i; the atlas has pages of 256.
    std::shared_ptr<BspModel> modelCopy;
    std::shared_ptr<LightmapAtlas> atlas;
    int64_t lightmapTick = 0;
    UTexture* overrideTexture = nullptr;
};

// The private model a lightmapped mover draws from: its lightmap records, light bits and light list, and one
// surface per brush polygon. A polygon's lightmap index outside the records becomes −1.
std::shared_ptr<BspModel> makeMoverModelCopy(const UModel& brush);

// The leaf's run of lights in the model's light list (up to a null entry or the list's end) whose
// bSpecialLit equals specialLit; empty for a leaf or run start outside the model.
std::vector<UObject*> leafLightRun(const BspModel& model, int32_t leaf, bool specialLit);

// 1 translucent, 2 modulated, 3 masked, else 0.
uint64_t actorBlendClass(uint32_t polyFlags);

} // namespace hv
