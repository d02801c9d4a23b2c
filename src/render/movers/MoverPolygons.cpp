/*
 * Supplies the steps by which a mover's brush polygons become batched world vertices. texturePlane
 * gives the mapping that moverVertex applies to a corner, and moverBatch finds or makes the batch
 * for a key. fitBatchBounds has to run after a batch's last vertex is added, since it takes the
 * box from the vertices alone.
 */
#include "render/movers/MoverPolygons.h"

#include "geometry/Poly.h"
#include "geometry/PolyFlags.h"

#include <algorithm>

namespace hv {

bool isDrawnMoverPolygon(uint32_t polyFlags) {
    return (polyFlags & (PolyFlags::Invisible | PolyFlags::ZonePortal)) == 0;
}

TexturePlane texturePlane(const Poly& poly, int32_t width, int32_t height, float texScale) {
    TexturePlane plane;
    plane.sAxis = poly.textureU;
    plane.tAxis = poly.textureV;
    plane.base = poly.base;
    plane.panU = poly.panU;
    plane.panV = poly.panV;
    // A texture 256 wide at scale 0.5 spans 128 units; a size of 0 or less counts as 64, so a
    // missing size does not divide by zero.
    plane.width = static_cast<float>(width > 0 ? width : 64) * texScale;
    plane.height = static_cast<float>(height > 0 ? height : 64) * texScale;
    return plane;
}

WorldVertex moverVertex(const Vector& position, const TexturePlane& plane, const Vector& brushPoint,
                        const RgbColour& colour, const Vector& normal) {
    // Measured in brush space, so the texture stays put on the face while the mover moves.
    const Vector d = brushPoint - plane.base;
    WorldVertex v;
    v.position[0] = position.x;
    v.position[1] = position.y;
    v.position[2] = position.z;
    // With a width of 128, a dot product of 64 and a pan of 32 give (64 + 32) / 128 = 0.75.
    v.uv[0] = (dot(plane.sAxis, d) + plane.panU) / plane.width;
    v.uv[1] = (dot(plane.tAxis, d) + plane.panV) / plane.height;
    v.color[0] = colour.r;
    v.color[1] = colour.g;
    v.color[2] = colour.b;
    v.color[3] = 1.0f;
    v.normal[0] = normal.x;
    v.normal[1] = normal.y;
    v.normal[2] = normal.z;
    return v;
}

ActorBatch& moverBatch(std::vector<ActorBatch>& batches, uint64_t key, bool& added) {
    const auto found =
        std::find_if(batches.begin(), batches.end(), [key](const ActorBatch& b) { return b.key == key; });
    added = found == batches.end();
    if (!added)
        return *found;
    // Appending can move the list's storage, so references returned earlier must not be used after
    // it.
    batches.emplace_back().key = key;
    return batches.back();
}

void fitBatchBounds(ActorBatch& batch) {
    batch.bounds = Box{};
    for (const WorldVertex& v : batch.vertices) {
        const Vector p{v.position[0], v.position[1], v.position[2]};
        if (!batch.bounds.isValid) {
            // The first vertex starts the box, so nothing but vertex positions shapes it.
            batch.bounds = {p, p, 1};
            continue;
        }
        batch.bounds.min = {std::min(batch.bounds.min.x, p.x), std::min(batch.bounds.min.y, p.y),
                            std::min(batch.bounds.min.z, p.z)};
        batch.bounds.max = {std::max(batch.bounds.max.x, p.x), std::max(batch.bounds.max.y, p.y),
                            std::max(batch.bounds.max.z, p.z)};
    }
}

} // namespace hv
