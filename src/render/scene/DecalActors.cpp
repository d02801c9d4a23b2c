/*
 * Draws one decal actor onto the level surfaces it is attached to. The world's attachment table
 * gives the decal's quads; each is clipped to the BSP nodes of its surface, lifted slightly, cut
 * into triangles and streamed in a single modulated draw. It relies on levelGeometry being built
 * for the same level, since surface and node numbers index into that model, and it borrows
 * streamScratch_ and decalPoints_ as reusable buffers.
 */
#include "core/VectorMath.h"
#include "geometry/DecalClip.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/scene/SceneRenderer.h"
#include "render/actors/SpriteActors.h"
#include "render/surfaces/SurfaceTextures.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"
#include "world/World.h"
#include "world/WorldOf.h"

#include <iterator>

namespace hv {

namespace {

WorldVertex decalVertex(const Vector& p, float u, float v) {
    WorldVertex w;
    w.position[0] = p.x;
    w.position[1] = p.y;
    w.position[2] = p.z;
    w.uv[0] = u;
    w.uv[1] = v;
    w.color[0] = w.color[1] = w.color[2] = w.color[3] = 1.0f;
    w.normal[2] = 1.0f;
    return w;
}

} // namespace

void SceneRenderer::drawDecal(UObject* actor, const View& view) {
    const UModel* model = levelGeometry.model;
    const World* world = worldOf(actor);
    // Attachments hold indices into their own level's model, so an actor of another level must not
    // be drawn against this one.
    if (!actor || !world || !model || world->level != levelGeometry.level)
        return;
    const auto attached = world->decalAttachments.find(actor);
    if (attached == world->decalAttachments.end())
        return;

    UObject* levelInfo = levelGeometry.levelInfo;
    UTexture* t = textureOf(scriptValueAt<UObject*>(*actor, offsets::Actor::Texture));
    if (!t && levelInfo)
        t = textureOf(scriptValueAt<UObject*>(*levelInfo, offsets::LevelInfo::DefaultTexture));
    // A player sprite override replaces even a texture that was found.
    if (UTexture* override = playerSpriteOverride())
        t = override;
    UTexture* f = t ? device->animationFrame(t) : nullptr;
    const GLTextureEntry* entry = f ? device->textureEntry(f) : nullptr;
    if (!entry)
        return;
    const float scale =
        surfaceTextureExtent(f).scale * scriptValueAt<float>(*actor, offsets::Actor::DrawScale);
    // World units covered by one repeat of the texture. A 64 texel width at scale 0.5 gives 32, so
    // a point 16 units along the first edge gets u = 0.5.
    const float su = static_cast<float>(entry->width) * scale;
    const float sv = static_cast<float>(entry->height) * scale;

    std::vector<WorldVertex>& vertices = streamScratch_;
    vertices.clear();
    for (const DecalPolygon& q : attached->second) {
        if (q.surf < 0 || static_cast<size_t>(q.surf) >= model->surfs.size())
            continue;
        const int32_t normalIndex = model->surfs[static_cast<size_t>(q.surf)].normalVector;
        const Vector normal = normalIndex >= 0 && static_cast<size_t>(normalIndex) < model->vectors.size()
                                  ? model->vectors[static_cast<size_t>(normalIndex)]
                                  : Vector{};
        // Lifted off the surface so the decal wins the depth test against it.
        const Vector lift = unitVector(normal) * 0.75f;
        // Corner 0 is the texture origin; the edges to corners 1 and 3 give the u and v
        // directions.
        const Vector origin = q.corners[0];
        const Vector a1 = unitVector(q.corners[1] - origin);
        const Vector a2 = unitVector(q.corners[3] - origin);
        const std::vector<int32_t>* nodes = &q.nodes;
        // An attachment without a node list of its own falls back to all nodes of its surface, as
        // gathered by buildLevelGeometry.
        if (nodes->empty()) {
            if (static_cast<size_t>(q.surf) >= levelGeometry.surfaceNodes.size())
                continue;
            nodes = &levelGeometry.surfaceNodes[static_cast<size_t>(q.surf)];
        }
        for (int32_t k : *nodes) {
            if (k < 0 || static_cast<size_t>(k) >= model->nodes.size())
                continue;
            const BspNode& node = model->nodes[static_cast<size_t>(k)];
            // Nodes whose front zone is not in the view's mask are skipped. The mask has 64 bits,
            // so zone 70 tests bit 6.
            if (node.vertexCount <= 2 || !(view.zoneMask & (uint64_t{1} << (node.zone[1] % 64))))
                continue;
            // Clipping changes the points in place, so each node has to start again from the full
            // quad.
            decalPoints_.assign(std::begin(q.corners), std::end(q.corners));
            clipDecalToNode(*model, k, decalPoints_);
            // A fan around point 0: five points give three triangles, and fewer than three points
            // give none.
            for (size_t i = 2; i < decalPoints_.size(); ++i)
                for (const Vector& p : {decalPoints_[0], decalPoints_[i - 1], decalPoints_[i]})
                    vertices.push_back(
                        decalVertex(p + lift, dot(p - origin, a1) / su, dot(p - origin, a2) / sv));
        }
    }
    if (vertices.empty())
        return;
    // Reached only when some triangle survived, so the time marks a decal that is really drawn.
    if (levelInfo)
        setScriptValueAt(*actor, offsets::Decal::LastRenderedTime,
                         scriptValueAt<float>(*levelInfo, offsets::LevelInfo::TimeSeconds));
    device->blendMode(BlendMode::Modulated);
    device->flags(renderMode == RenderMode::Unlit ? 0x81u : ShaderFlags::Textured);
    device->culling(false);
    device->depthWrite(false);
    device->bindTexture(entry->name);
    device->drawStreamed(vertices, 0);
    device->blendMode(0);
}

} // namespace hv
