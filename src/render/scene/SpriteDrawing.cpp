/*
 * Draws an actor's texture as a flat quad that faces the camera. drawSprite picks the animation
 * frame, combines the flags of the actor's style with those of the texture, and builds the quad
 * from the view's right and up axes. Translucent and modulated sprites go to the translucent
 * queue; the others are drawn at once.
 */
#include "render/actors/SpriteActors.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UTexture.h"
#include "render/SceneNames.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

uint32_t styleFlags(uint8_t style) {
    switch (style) {
    case 2:
        return 0x2;
    case 3:
        return 0x4;
    case 4:
        return 0x40;
    default:
        return 0;
    }
}

WorldVertex spriteVertex(const Vector& p, float u, float v, float glow) {
    WorldVertex w;
    w.position[0] = p.x;
    w.position[1] = p.y;
    w.position[2] = p.z;
    w.uv[0] = u;
    w.uv[1] = v;
    w.color[0] = w.color[1] = w.color[2] = glow;
    w.color[3] = 1.0f;
    w.normal[2] = 1.0f;
    return w;
}

} // namespace

void SceneRenderer::drawSprite(UObject* actor, const View& view) {
    if (!actor)
        return;
    UTexture* t = textureOf(scriptValueAt<UObject*>(*actor, offsets::Actor::Texture));
    if (!t)
        return;
    UTexture* f = scriptValueAt<uint8_t>(*actor, offsets::Actor::DrawType) == 7
                      ? spriteAnimOnceFrame(actor, t)
                      : device->animationFrame(t);
    // Style 0 draws nothing, while a style that styleFlags does not list is still drawn, with no
    // flags of its own.
    const uint8_t style = scriptValueAt<uint8_t>(*actor, offsets::Actor::Style);
    if (!f || style == 0)
        return;
    // An override replaces the image, and so the texture flags, but the frame f is still required
    // and still sets the size.
    UTexture* override = playerSpriteOverride();
    UTexture* bound = override ? device->animationFrame(override) : f;
    // The mask 0x46 lets through just the three bits that styleFlags can produce; other texture
    // flags have no effect on sprites.
    const uint32_t flags = styleFlags(style) | (texturePolyFlags(bound) & 0x46u);
    const GLTextureEntry* entry = device->textureEntry(bound);
    if (!entry)
        return;

    // The size is the sprite's own frame's, whatever texture replaces it.
    const float scale = scriptValueAt<float>(*actor, offsets::Actor::DrawScale);
    // Half extents, measured from the centre: a frame 64 wide at scale 0.5 reaches 16 units to
    // each side.
    const float hw = static_cast<float>(f->width()) * scale * 0.5f;
    const float hh = static_cast<float>(f->height()) * scale * 0.5f;
    const Vector centre = scriptValueAt<Vector>(*actor, offsets::Actor::Location) +
                          scriptValueAt<Vector>(*actor, offsets::Actor::PrePivot);
    // Capped at 1 from above only; the value becomes the grey level of all four corners.
    const float glow = std::min(1.0f, scriptValueAt<float>(*actor, offsets::Actor::ScaleGlow));
    const Vector right = view.coords.yAxis * hw;
    const Vector up = view.coords.zAxis * hh;
    const WorldVertex c0 = spriteVertex(centre - right + up, 0, 0, glow);
    const WorldVertex c1 = spriteVertex(centre + right + up, 1, 0, glow);
    const WorldVertex c2 = spriteVertex(centre + right - up, 1, 1, glow);
    const WorldVertex c3 = spriteVertex(centre - right - up, 0, 1, glow);
    std::vector<WorldVertex>& vertices = streamScratch_;
    // Two triangles share the diagonal from c0 to c2. The vector is a shared scratch buffer, so
    // its contents last only until the next use.
    vertices.assign({c0, c1, c2, c0, c2, c3});

    if (flags & (SurfaceFlags::Translucent | SurfaceFlags::Modulated)) {
        queueTranslucent(flags & 0x46u, entry->name, BatchLightState{}, vertices);
        return;
    }
    device->setOcclusionClass(OcclusionClass::None);
    applySurfaceState(flags, 0);
    device->culling(false);
    device->bindTexture(entry->name);
    device->drawStreamed(vertices, 0);
    // Puts the blend mode back to 0 for whatever is drawn next.
    device->blendMode(0);
}

} // namespace hv
