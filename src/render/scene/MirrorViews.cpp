#include "geometry/PolyFlags.h"
#include "render/scene/SceneRenderer.h"
#include "render/scene/WindowPlanes.h"

#include <algorithm>
#include <cstddef>

namespace hv {

namespace {

constexpr float mirrorNearPlane = 4.0f;
// A main view has depth 0: reflections nest three deep.
constexpr int32_t deepestMirrorParent = 2;
// An eye up to this far behind a one-sided mirror still sees it, from its flipped side.
constexpr float mirrorBackTolerance = -1.0f;
constexpr size_t maxViewClipPlanes = 8;

// Zone 0, and a zone past bit 63 which has no bit of its own, are seen by every view.
bool zoneInMask(uint64_t mask, uint8_t zone) {
    return zone == 0 || zone >= 64 || (mask & (uint64_t{1} << zone)) != 0;
}

Vector reflectDirection(const Vector& a, const Vector& n) {
    return a - n * (2.0f * dot(n, a));
}

} // namespace

bool SceneRenderer::makeMirrorView(const View& parent, const MirrorSurface& mirror, View& nested) {
    Vector n{mirror.normal[0], mirror.normal[1], mirror.normal[2]};
    float w = mirror.distance;
    float d = dot(n, parent.location) - w;
    if (d < mirrorBackTolerance && (mirror.polyFlags & PolyFlags::TwoSided) == 0)
        return false;
    // Keep the eye on the positive side of the plane.
    if (d < 0.0f) {
        n = -n;
        w = -w;
        d = -d;
    }

    Coords axes;
    axes.origin = {};
    axes.xAxis = reflectDirection(parent.coords.xAxis, n);
    axes.yAxis = reflectDirection(parent.coords.yAxis, n);
    axes.zAxis = reflectDirection(parent.coords.zAxis, n);
    const Vector eye = parent.location - n * (2.0f * d);
    makeView(nested, eye, axes, parent.fov, mirrorNearPlane);

    nested.zoneMask = zoneVisibilityMask(mirror.zone);
    nested.depth = parent.depth + 1;
    nested.mirrored = !parent.mirrored;
    nested.volumetric = parent.volumetric;
    // What lies behind the mirror, between it and the reflected eye, is cut away.
    const std::array<float, 4> plane{n.x, n.y, n.z, -w};
    std::copy(plane.begin(), plane.end(), nested.clipPlanes[0]);
    nested.clipPlaneCount = 1;

    // The window the parent was seen through, reflected, bounds this view too when the planes fit.
    if (parent.portalOutline.size() >= 3) {
        std::vector<Vector> window;
        window.reserve(parent.portalOutline.size());
        for (const Vector& p : parent.portalOutline)
            window.push_back(p - n * (2.0f * (dot(n, p) - w)));
        const auto sides = windowSidePlanes(window, eye);
        if (1 + sides.size() <= maxViewClipPlanes)
            for (const auto& side : sides)
                std::copy(side.begin(), side.end(), nested.clipPlanes[nested.clipPlaneCount++]);
    }

    if (mirror.outline.size() >= 3)
        nested.portalPlanes = windowSidePlanes(mirror.outline, eye);
    nested.portalPlanes.push_back(plane);
    nested.portalOutline = mirror.outline;
    return true;
}

void SceneRenderer::drawMirrorViews(View& view, const std::vector<UObject*>& actors) {
    const LevelGeometry& g = levelGeometry;
    if (view.depth > deepestMirrorParent || g.surfaceBuffer == 0 || g.mirrorBuffer == 0 ||
        g.mirrors.empty() || !view.visibility)
        return;
    const std::vector<std::vector<RegionSpan>>& regions = view.visibility->mirrorSpans;
    for (size_t i = 0; i < g.mirrors.size() && i < regions.size(); ++i) {
        const MirrorSurface& mirror = g.mirrors[i];
        if (regions[i].empty() || !zoneInMask(view.zoneMask, mirror.zone))
            continue;
        View nested;
        if (!makeMirrorView(view, mirror, nested))
            continue;
        buildVisibility(nested, &regions[i]);
        drawMirrorViews(nested, actors);
        // Each pass first confines depth to the mirror's own pixels.
        if (g.hasSkySurfaces) {
            maskMirrorDepth(view, mirror);
            drawSkyView(nested, actors, nullptr);
        }
        maskMirrorDepth(view, mirror);
        if (nested.volumetric)
            buildVolumetricLights(nested);
        drawView(nested, actors, nullptr, false);
    }
}

} // namespace hv
