#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "package/resources/RenderDevice.h"
#include "render/meshes/MeshActors.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

namespace hv {

namespace {

constexpr float skyNearPlane = 4.0f;

} // namespace

bool SceneRenderer::makeSkyView(const View& parent, View& sky) {
    UObject* skyZone = skyZoneOf(actorOfZone(zoneAt(parent.location)));
    if (!skyZone) {
        levelGeometry.hasSkySurfaces = false;
        return false;
    }
    if (!parent.visibility || parent.visibility->skySpans.empty())
        return false;

    // The sky zone's actor turns the whole view: each axis is re-expressed in the actor's frame.
    const Vector location = scriptValueAt<Vector>(*skyZone, offsets::Actor::Location);
    const Rotator turn = scriptValueAt<Rotator>(*skyZone, offsets::Actor::Rotation);
    Coords axes;
    axes.origin = {};
    axes.xAxis = rotateVector(parent.coords.xAxis, turn);
    axes.yAxis = rotateVector(parent.coords.yAxis, turn);
    axes.zAxis = rotateVector(parent.coords.zAxis, turn);
    makeView(sky, location, axes, parent.fov, skyNearPlane);

    // A sky zone past bit 63 has no bit of its own and is drawn like zone 0, with every zone.
    const uint8_t zone = zoneAt(location);
    sky.zoneMask = zone == 0 || zone >= 64 ? ~uint64_t{0} : uint64_t{1} << zone;
    sky.mirrored = parent.mirrored;
    sky.depth = parent.depth + 1;
    return true;
}

void SceneRenderer::drawSkyView(View& view, const std::vector<UObject*>& actors, UObject* viewActor) {
    View sky;
    if (!makeSkyView(view, sky))
        return;
    buildVisibility(sky, &view.visibility->skySpans);
    // No light list of its own and no ambient occlusion: the sky shows through the parent's windows.
    device->useWorldProgram();
    device->clipPlanes(nullptr, 0);
    drawLevelGeometry(sky, false);
    drawActors(actors, sky, viewActor, false);
    flushTranslucent(sky);
    drawLevelGeometry(sky, true);
}

} // namespace hv
