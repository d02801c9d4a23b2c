#pragma once

#include "core/Vector.h"
#include "package/resources/RenderDeviceTypes.h"
#include "render/actors/ActorBatches.h"
#include "render/lighting/LightColour.h"
#include "render/surfaces/TriangleFan.h"

#include <cstdint>
#include <vector>

namespace hv {

struct Poly;

// Neither invisible nor a zone portal.
bool isDrawnMoverPolygon(uint32_t polyFlags);

// How a brush polygon maps brush points to texture coordinates: its axes, base and pans over the texture's
// size (64 for a size of 0) times its scale.
struct TexturePlane {
    Vector sAxis;
    Vector tAxis;
    Vector base;
    float panU = 0.0f;
    float panV = 0.0f;
    float width = 64.0f;
    float height = 64.0f;
};
TexturePlane texturePlane(const Poly& poly, int32_t width, int32_t height, float texScale);

// A world vertex at `position` textured from the brush-space point, opaque in that colour, without lightmap
// coordinates or fog.
WorldVertex moverVertex(const Vector& position, const TexturePlane& plane, const Vector& brushPoint,
                        const RgbColour& colour, const Vector& normal);

// The batch of that key in the list, appended empty when there is none; `added` says which.
ActorBatch& moverBatch(std::vector<ActorBatch>& batches, uint64_t key, bool& added);

// The box around the batch's vertex positions; an empty batch keeps an invalid box.
void fitBatchBounds(ActorBatch& batch);

} // namespace hv
