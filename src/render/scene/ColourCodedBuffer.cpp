/*
 * Builds, on first use, a recoloured copy of the level's vertices for the Zone/Portal or BSP Cuts
 * mode and keeps one static buffer for each. Later calls return the stored handle until
 * releaseLevel deletes it.
 */
#include "core/ScriptValues.h"
#include "package/resources/RenderDevice.h"
#include "render/scene/DebugColours.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <array>

namespace hv {

StaticBufferHandle SceneRenderer::colourCodedBuffer() {
    LevelGeometry& g = levelGeometry;
    const bool zones = renderMode == RenderMode::ZonePortal;
    StaticBufferHandle& stored = zones ? g.zonePortalBuffer : g.bspCutsBuffer;
    // Handle 0 means not built yet, so a level without vertices is looked at again on the next
    // call.
    if (stored != 0)
        return stored;
    if (g.surfaceVertices.empty())
        return 0;
    // Copying keeps the vertex numbering of surfaceVertices, so the ranges of the batches fit this
    // buffer too.
    std::vector<WorldVertex> copy = g.surfaceVertices;
    for (const LevelBatch& batch : g.batches) {
        RgbColour base{0.5f, 0.5f, 0.5f};
        if (batch.texture && batch.texture->propertyBlock) {
            const auto mip = scriptValueAt<std::array<uint8_t, 4>>(*batch.texture, offsets::Bitmap::MipZero);
            // A black colour would hide the shading, so it leaves the grey base in place.
            if (mip[0] != 0 || mip[1] != 0 || mip[2] != 0)
                base = {mip[0] / 255.0f, mip[1] / 255.0f, mip[2] / 255.0f};
        }
        for (const PolygonRange& r : batch.ranges) {
            const RgbColour c = zones ? zoneColour(batch.zone, r.node, base) : nodeColour(r.node);
            for (int32_t v = r.firstVertex; v < r.firstVertex + r.vertexCount; ++v) {
                if (v < 0 || static_cast<size_t>(v) >= copy.size())
                    break;
                float* colour = copy[static_cast<size_t>(v)].color;
                colour[0] = c.r;
                colour[1] = c.g;
                colour[2] = c.b;
            }
        }
    }
    stored = device->createStaticBuffer(copy);
    return stored;
}

} // namespace hv
