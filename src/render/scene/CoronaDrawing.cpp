/*
 * Draws a flat glow tile over each light that holds a corona slot, fading it in while the light
 * can be seen and out when it is hidden. Each frame drawCoronas first dims the slots, then sends
 * the lights around the player's leaf through traceCorona, which brightens or claims slots, and
 * last projects what remains onto the canvas. The slots and lastCoronaTime carry the fade from
 * frame to frame, and the lights list must have been filled by collectLights beforehand.
 */
#include "render/actors/Coronas.h"

#include "core/ScriptValues.h"
#include "geometry/NodeWalk.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "render/PointRegionLayout.h"
#include "render/SceneNames.h"
#include "render/lighting/LightActors.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"
#include "vm/offsets/Offsets.h"
#include "world/World.h"

#include <algorithm>

namespace hv {

namespace {

// Trace flags: level geometry and movers hide a light; pawns and other actors too, but not the player.
constexpr uint32_t traceWorldAndMovers = 6;
constexpr uint32_t tracePawnsAndActors = 17;

} // namespace

// Walks the tree with a stack of its own and follows both sides of a plane that cuts the sphere.
// With radius 100, a centre 30 in front visits front and back, while one 150 in front visits the
// front alone. A link of 0 or less means that side ends in a leaf: leaf[1] in front, leaf[0]
// behind.
bool SceneRenderer::sphereReachesLeaf(const Vector& centre, int32_t leaf, float radius) const {
    const UModel* model = levelGeometry.model;
    if (!model || model->nodes.empty() || leaf < 0)
        return false;
    const std::vector<BspNode>& nodes = model->nodes;
    std::vector<int32_t> stack{0};
    // A tree pops each node once; more pops than nodes means the links loop.
    for (size_t pops = 0; !stack.empty() && pops < nodes.size(); ++pops) {
        const BspNode& node = nodes[static_cast<size_t>(stack.back())];
        stack.pop_back();
        const float d = planeDistance(node.plane, centre);
        if (d > -radius) {
            if (node.front > 0) {
                if (static_cast<size_t>(node.front) < nodes.size())
                    stack.push_back(node.front);
            } else if (node.leaf[1] == leaf) {
                return true;
            }
        }
        if (d < radius) {
            if (node.back > 0) {
                if (static_cast<size_t>(node.back) < nodes.size())
                    stack.push_back(node.back);
            } else if (node.leaf[0] == leaf) {
                return true;
            }
        }
    }
    return false;
}

// Gives one light its share of brightness for this frame if it is a live corona with a Skin and
// the line from the view to it is clear. A light that fails here gets nothing, so the dimming done
// earlier in drawCoronas fades it out.
void SceneRenderer::traceCorona(UObject* light, const View& view, size_t& cursor, UObject* player,
                                float step) {
    if (!light || !light->propertyBlock || light->pendingKill ||
        !scriptBoolAt(*light, offsets::Actor::bCorona) ||
        !scriptValueAt<UObject*>(*light, offsets::Actor::Skin) ||
        scriptBoolAt(*light, offsets::Actor::bDeleteMe) || !currentWorld)
        return;
    const Vector location = scriptValueAt<Vector>(*light, offsets::Actor::Location);
    TraceHit hit;
    if (currentWorld->singleLineCheck(hit, view.location, location, Vector{}, nullptr, traceWorldAndMovers))
        return;
    // The line starts at the view, so it may strike the player's own actor; that hit does not hide
    // the light.
    if (currentWorld->singleLineCheck(hit, view.location, location, Vector{}, nullptr, tracePawnsAndActors) &&
        hit.actor != player)
        return;
    for (CoronaSlot& slot : coronas)
        if (slot.light == light) {
            // The slot already lost one step this frame, so adding two nets one. At step 0.15 a
            // light goes from 0.40 to 0.25 and then to 0.55.
            slot.brightness = std::min(1.0f, slot.brightness + 2.0f * step);
            return;
        }
    // The cursor is shared by the calls of one frame. No slot is freed between them, so the slots
    // behind it stay taken and need no second look; once it reaches the end, further new lights
    // wait for a later frame.
    for (; cursor < coronas.size(); ++cursor)
        if (!coronas[cursor].light) {
            coronas[cursor] = {light, std::min(1.0f, 2.0f * step)};
            ++cursor;
            return;
        }
}

void SceneRenderer::drawCoronas(const View& view, int x, int y, int width, int height) {
    const UModel* model = levelGeometry.model;
    UObject* player = currentWorld ? currentWorld->player() : nullptr;
    if (!model || !player || player->pendingKill ||
        !scriptValueAt<UObject*>(*player, offsets::Actor::Region + regionZoneActor))
        return;
    const int32_t playerLeaf = scriptValueAt<int32_t>(*player, offsets::Actor::Region + regionLeaf);
    if (playerLeaf < 0 || static_cast<size_t>(playerLeaf) >= model->leaves.size())
        return;

    // The first call has no earlier time and uses the current one, which makes step 0 and starts
    // new coronas at brightness 0.
    const double previous = lastCoronaTime >= 0.0 ? lastCoronaTime : animationTime;
    const float step = static_cast<float>((animationTime - previous) * 3.0);
    lastCoronaTime = animationTime;
    for (CoronaSlot& slot : coronas)
        if (slot.light) {
            // Dimming has to come before the traces, so that slots of faded lights are free when
            // new lights look for one.
            slot.brightness -= step;
            if (slot.brightness < 0.0f)
                slot.light = nullptr;
        }

    size_t cursor = 0;
    const int32_t permeating = model->leaves[static_cast<size_t>(playerLeaf)].firstPermeating;
    // The leaf's lights form a run in the model's table that ends at a null entry. A negative
    // start is turned into the table size, so the loop does not run.
    for (size_t i = permeating >= 0 ? static_cast<size_t>(permeating) : model->lights.size();
         i < model->lights.size() && model->lights[i]; ++i)
        traceCorona(model->lights[i], view, cursor, player, step);
    for (UObject* light : lights) {
        if (!light || !isDynamicLightActor(*light) ||
            scriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius) == 0)
            continue;
        const Vector location = scriptValueAt<Vector>(*light, offsets::Actor::Location);
        const float worldRadius = lightRadius(*light);
        // A byte of 3 gives (3 + 1) * 25 = 100 units. The larger radius decides the view test, but
        // only the light's own radius decides whether it reaches the player's leaf.
        const float volumeRadius =
            (static_cast<float>(scriptValueAt<uint8_t>(*light, offsets::Actor::VolumeRadius)) + 1.0f) * 25.0f;
        if (!sphereOutsideViewSides(view, location, std::max(volumeRadius, worldRadius)) &&
            sphereReachesLeaf(location, playerLeaf, worldRadius))
            traceCorona(light, view, cursor, player, step);
    }

    UObject* override =
        player->isA(namePlayerPawn) ? scriptValueAt<UObject*>(*player, offsets::Actor::Sprite) : nullptr;
    Canvas2D* canvas = device->canvas();
    if (!canvas)
        return;
    const float k = (static_cast<float>(width) / 2.0f) / view.tanHalfX;
    for (const CoronaSlot& slot : coronas) {
        UObject* light = slot.light;
        // A fading slot can still hold a light that failed this frame's trace, so its state is
        // checked again here.
        if (!light || light->pendingKill)
            continue;
        const Vector rel = scriptValueAt<Vector>(*light, offsets::Actor::Location) - view.location;
        const float f = dot(rel, view.coords.xAxis);
        // Lights behind the view, or almost in its plane, are dropped before the divisions by f.
        if (f <= 1.0f)
            continue;
        const CanvasColor colour =
            coronaColour(scriptValueAt<uint8_t>(*light, offsets::Actor::LightHue),
                         scriptValueAt<uint8_t>(*light, offsets::Actor::LightSaturation), slot.brightness);
        // With width 800 and tanHalfX 1, k is 400, so a light 100 ahead and 50 to the right lands
        // 200 pixels right of the centre. Height uses the same k, which keeps pixels square.
        const float sx =
            static_cast<float>(x) + static_cast<float>(width) / 2.0f + dot(rel, view.coords.yAxis) * k / f;
        const float sy =
            static_cast<float>(y) + static_cast<float>(height) / 2.0f - dot(rel, view.coords.zAxis) * k / f;
        // Distance plays no part: at width 800 and DrawScale 1 the tile is 160 pixels across, near
        // or far.
        const float size =
            static_cast<float>(width) * scriptValueAt<float>(*light, offsets::Actor::DrawScale) * 0.2f;
        UTexture* t = nullptr;
        if (UTexture* replacement = textureOf(override)) {
            UTexture* frame = device->animationFrame(replacement);
            t = frame ? frame : replacement;
            // The light's Skin is overwritten with the frame drawn, so the change outlasts this
            // call.
            setScriptValueAt<UObject*>(*light, offsets::Actor::Skin, t);
        } else {
            t = textureOf(scriptValueAt<UObject*>(*light, offsets::Actor::Skin));
        }
        if (!t)
            continue;
        canvas->drawTile(t, 3, true, sx - size / 2.0f, sy - size / 2.0f, size, size, 0.0f, 0.0f,
                         static_cast<float>(t->width()), static_cast<float>(t->height()), colour);
    }
}

} // namespace hv
