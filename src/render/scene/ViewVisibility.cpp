/*
 * Finds what a view can see by walking the BSP front to back against a buffer of free screen
 * spans. Each node's box is tested first; then come its near side, its own coplanar polygons and
 * its far side. Polygons are clipped to the view, projected and tested against the spans, and the
 * solid ones then cover their pixels, so nearer geometry hides farther. The results go into
 * view.visibility, numbered by one running counter that buildVolumetricLights later uses to merge
 * leaves with nodes. The span buffer and scratch list belong to the renderer, so one view is built
 * at a time.
 */
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "render/TableIndex.h"
#include "render/scene/SceneRenderer.h"

#include <cmath>

namespace hv {

namespace {

// Geometry closer than this is cut away before projection, which keeps the division by f in
// project away from zero.
constexpr float nearDistance = 4.0f;
// Opens the side planes by 2 %, so polygons are cut just off screen: with a half width of 160
// pixels the cut falls at 163.2 from the middle.
constexpr float sideWidening = 1.02f;
// The near plane and four sides, plus at most eight planes from the view.
constexpr int32_t maxClipPlanes = 5 + 8;
constexpr int32_t maxInputPoints = 32;
// A plane adds at most one corner to a convex polygon, so 32 + 13 = 45 corners fit.
constexpr int32_t maxClippedPoints = 62;
// Behind a polygon by more than this, it is seen from the back.
constexpr float backFaceDistance = -1.0f;

// Invisible, masked, translucent, modulated or portal: such a polygon hides nothing behind it.
constexpr uint32_t seeThroughFlags = PolyFlags::Invisible | PolyFlags::Masked | PolyFlags::Translucent |
                                     PolyFlags::Modulated | PolyFlags::ZonePortal;
// 0x1 + 0x2 + 0x4 + 0x40 + 0x4000000; a changed flag value stops the build here.
static_assert(seeThroughFlags == 0x4000047);

// The kept side is where at() is zero or more. The normal need not have unit length, because only
// the sign of at() and the ratio of two results are used.
struct ClipPlane {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    float at(const Vector& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

// The offset -n · p makes at(p) zero, and n points to the kept side.
ClipPlane planeThrough(const Vector& n, const Vector& p) {
    return {n.x, n.y, n.z, -dot(n, p)};
}

// v limited to [lo, hi]; a NaN (a bound at infinity projects to one) gives lo.
float limit(float v, float lo, float hi) {
    return v > lo ? (v < hi ? v : hi) : lo;
}

// What one buildVisibility call works with.
struct Walk {
    const BspModel& model;
    const LevelGeometry& geometry;
    const SceneRenderer::View& view;
    ClipPlane planes[maxClipPlanes];
    int32_t planeCount = 0;
    Vector location, forward, right, up;
    float halfW = 0.0f, halfH = 0.0f, scaleX = 0.0f, scaleY = 0.0f;

    // The point must lie in front of the eye. With halfW and scaleX both 160, a point 100 ahead
    // and 50 to the right lands at 160 + 50 * 160 / 100 = 240. The up term is subtracted because
    // screen y grows downwards.
    ScreenPoint project(const Vector& p) const {
        const Vector rel = p - location;
        const float f = dot(rel, forward);
        return {halfW + dot(rel, right) * scaleX / f, halfH - dot(rel, up) * scaleY / f};
    }

    // Whether every corner of the box is outside one clip plane.
    bool boxOutsidePlanes(const Box& box) const {
        // A box that is off screen without being wholly outside any single plane is kept, so this
        // test errs only towards visible.
        for (int32_t i = 0; i < planeCount; ++i) {
            bool allOutside = true;
            for (int corner = 0; corner < 8 && allOutside; ++corner) {
                const Vector p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                               (corner & 4) ? box.max.z : box.min.z};
                allOutside = planes[i].at(p) < 0.0f;
            }
            if (allOutside)
                return true;
        }
        return false;
    }

    // Whether the box's screen rectangle has a free pixel; the whole view when a corner is near or behind.
    bool boxRectFree(const Box& box, const SpanBuffer& spans, float width, float height) const {
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                           (corner & 4) ? box.max.z : box.min.z};
            // Written as a negated >= so that a NaN depth also falls back to the whole view.
            if (!(dot(p - location, forward) >= nearDistance))
                return spans.isRectVisible(0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height));
            const ScreenPoint s = project(p);
            // Limited before the integer casts below, because converting a float outside the
            // int32_t range is undefined.
            const float x = limit(s.x, -1.0f, width + 1.0f);
            const float y = limit(s.y, -1.0f, height + 1.0f);
            if (corner == 0 || x < minX)
                minX = x;
            if (corner == 0 || x > maxX)
                maxX = x;
            if (corner == 0 || y < minY)
                minY = y;
            if (corner == 0 || y > maxY)
                maxY = y;
        }
        // Rounded outwards with one more pixel on each side, so rounding cannot make the rectangle
        // smaller than the box.
        return spans.isRectVisible(
            static_cast<int32_t>(std::floor(minX)) - 1, static_cast<int32_t>(std::floor(minY)) - 1,
            static_cast<int32_t>(std::ceil(maxX)) + 1, static_cast<int32_t>(std::ceil(maxY)) + 1);
    }

    // Whether one of the node's batch ranges is in a zone the view sees.
    bool inVisibleZone(int32_t node) const {
        const std::vector<int32_t>& start = geometry.nodeRangeStart;
        // A node's ranges run from start[node] up to start[node + 1], so the entry after the node
        // must exist too.
        if (!inTable(node + 1, start.size()))
            return false;
        const int32_t first = start[static_cast<size_t>(node)], end = start[static_cast<size_t>(node) + 1];
        // A view of every zone needs only one range.
        if (view.zoneMask == ~uint64_t{0})
            return first < end && inTable(first, geometry.nodeRanges.size()) &&
                   inTable(geometry.nodeRanges[static_cast<size_t>(first)].batch, geometry.batches.size());
        for (int32_t e = first; e < end; ++e) {
            if (!inTable(e, geometry.nodeRanges.size()))
                break;
            const int32_t batch = geometry.nodeRanges[static_cast<size_t>(e)].batch;
            // The remainder by 64 keeps the shift within the width of the mask.
            if (inTable(batch, geometry.batches.size()) &&
                (view.zoneMask & (uint64_t{1} << (geometry.batches[static_cast<size_t>(batch)].zone % 64))) !=
                    0)
                return true;
        }
        return false;
    }

    // The node's polygon clipped by every plane and projected; the number of points left.
    int32_t clippedPolygon(const BspNode& node, ScreenPoint* out) const {
        // The two buffers swap roles after each plane, the output of one cut being the input of
        // the next.
        Vector buffers[2][maxClippedPoints];
        int32_t count = 0;
        // Corners past the 32nd are ignored.
        const int32_t inputs = std::min<int32_t>(node.vertexCount, maxInputPoints);
        for (int32_t i = 0; i < inputs; ++i) {
            const int32_t v = node.firstVert + i;
            if (!inTable(v, model.verts.size()))
                return 0;
            const int32_t p = model.verts[static_cast<size_t>(v)].pointIndex;
            if (!inTable(p, model.points.size()))
                return 0;
            buffers[0][count++] = model.points[static_cast<size_t>(p)];
        }
        int current = 0;
        for (int32_t k = 0; k < planeCount && count >= 3; ++k) {
            const Vector* in = buffers[current];
            Vector* next = buffers[1 - current];
            int32_t kept = 0;
            for (int32_t i = 0; i < count && kept < maxClippedPoints; ++i) {
                const Vector& a = in[i];
                const Vector& b = in[(i + 1) % count];
                const float da = planes[k].at(a), db = planes[k].at(b);
                // A corner exactly on the plane counts as inside.
                if (da >= 0.0f)
                    next[kept++] = a;
                // One end is inside and the other outside, so da - db cannot be zero. With da = 3
                // and db = -1 the new corner lies 3 / 4 of the way from a to b.
                if ((da >= 0.0f) != (db >= 0.0f) && kept < maxClippedPoints)
                    next[kept++] = a + (b - a) * (da / (da - db));
            }
            count = kept;
            current = 1 - current;
        }
        if (count < 3)
            return 0;
        // Projection waits until all planes have cut, since before the near cut a corner could lie
        // beside or behind the eye.
        for (int32_t i = 0; i < count; ++i)
            out[i] = project(buffers[current][i]);
        return count;
    }
};

// A node is handled twice: first to enter its near side, then, with visited set, to take its own
// polygons and move on to its far side.
struct StackEntry {
    int32_t node = 0;
    bool visited = false;
};

} // namespace

// Replaces view.visibility with a fresh result; with no model or no nodes its lists stay empty.
// The near, own, far order means that whatever has covered a pixel comes before the polygon being
// tested, so no depth comparison is needed.
void SceneRenderer::buildVisibility(View& view, const std::vector<RegionSpan>* clip) {
    view.visibility = std::make_shared<ViewVisibility>();
    ViewVisibility& vis = *view.visibility;
    vis.mirrorSpans.resize(levelGeometry.mirrors.size());
    const UModel* model = levelGeometry.model;
    if (!model || model->nodes.empty())
        return;
    if (clip)
        spanBuffer.resetFromRegion(visibilityWidth, visibilityHeight, *clip);
    else
        spanBuffer.reset(visibilityWidth, visibilityHeight);

    Walk walk{*model, levelGeometry, view};
    walk.location = view.location;
    walk.forward = view.coords.xAxis;
    walk.right = view.coords.yAxis;
    walk.up = view.coords.zAxis;
    const float tx = view.tanHalfX * sideWidening, ty = view.tanHalfY * sideWidening;
    const Vector& F = walk.forward;
    const Vector& R = walk.right;
    const Vector& V = walk.up;
    const Vector& L = walk.location;
    // Near, right, left, top and bottom. The sides pass through the eye: the right one keeps
    // points whose sideways offset is at most tx times their depth.
    walk.planes[walk.planeCount++] = planeThrough(F, L + F * nearDistance);
    walk.planes[walk.planeCount++] = planeThrough(F * tx - R, L);
    walk.planes[walk.planeCount++] = planeThrough(F * tx + R, L);
    walk.planes[walk.planeCount++] = planeThrough(F * ty - V, L);
    walk.planes[walk.planeCount++] = planeThrough(F * ty + V, L);
    for (int32_t i = 0; i < std::min(view.clipPlaneCount, 8); ++i) {
        const float* p = view.clipPlanes[i];
        walk.planes[walk.planeCount++] = {p[0], p[1], p[2], p[3]};
    }
    const float W = static_cast<float>(visibilityWidth), H = static_cast<float>(visibilityHeight);
    walk.halfW = W / 2.0f;
    walk.halfH = H / 2.0f;
    // Uses the tangents without the widening, so the real view edges project to the borders of the
    // buffer and not inside them.
    walk.scaleX = walk.halfW / view.tanHalfX;
    walk.scaleY = walk.halfH / view.tanHalfY;

    const std::vector<BspNode>& nodes = model->nodes;
    const std::vector<uint32_t>& surfaceFlags = levelGeometry.surfaceFlags;
    const int64_t nodeCount = static_cast<int64_t>(nodes.size());
    const bool allZones = view.zoneMask == ~uint64_t{0};
    // In views deeper than 2, a mirror polygon is treated as if it had no mirror entry.
    const bool mirrorsLooked = view.depth <= 2;

    auto validBound = [&](const BspNode& node) -> const Box* {
        if (!inTable(node.renderBound, model->bounds.size()))
            return nullptr;
        const Box& box = model->bounds[static_cast<size_t>(node.renderBound)];
        return box.isValid ? &box : nullptr;
    };
    // Shared by culled nodes, leaves and visible nodes, so their separate lists can be put back
    // into walk order. A leaf index outside the table takes no number.
    int32_t counter = 0;
    auto reachLeaf = [&](int32_t leaf) {
        if (inTable(leaf, model->leaves.size()))
            vis.visibleLeaves.push_back({leaf, counter++});
    };

    // Pending occluders of one coplanar chain: their projected points, back to back.
    std::vector<ScreenPoint> occluderPoints;
    std::vector<int32_t> occluderCounts;
    ScreenPoint projected[maxClippedPoints];

    std::vector<StackEntry> stack{{0, false}};
    // A damaged model may link nodes into a cycle; a tree never pushes more than twice per node.
    int64_t pushesLeft = 2 * nodeCount;
    // Once no pixel is free nothing farther can show, so the walk ends with the nodes still
    // stacked left unhandled.
    while (!stack.empty() && !spanBuffer.isFull()) {
        StackEntry& top = stack.back();
        const int32_t n = top.node;
        const BspNode& node = nodes[static_cast<size_t>(n)];
        const bool frontNear = planeDistance(node.plane, L) > 0.0f;
        if (!top.visited) {
            const Box* box = validBound(node);
            // A node zone mask of 0 skips the zone test. forceAllVisible switches off the box
            // tests but not the zone test.
            const bool rejected =
                (!allZones && node.zoneMask != 0 && (node.zoneMask & view.zoneMask) == 0) ||
                (!forceAllVisible && box &&
                 (walk.boxOutsidePlanes(*box) || !walk.boxRectFree(*box, spanBuffer, W, H)));
            if (rejected) {
                vis.culledNodes.push_back({n, counter++});
                stack.pop_back();
                continue;
            }
            // Must precede the push below, which may move the stack's storage and leave top
            // dangling.
            top.visited = true;
            const int32_t nearChild = frontNear ? node.front : node.back;
            if (nearChild > 0 && nearChild < nodeCount) {
                if (pushesLeft-- <= 0)
                    break;
                stack.push_back({nearChild, false});
            } else {
                reachLeaf(node.leaf[frontNear ? 1 : 0]);
            }
            continue;
        }

        occluderPoints.clear();
        occluderCounts.clear();
        int64_t linksLeft = nodeCount;
        // A polygon that links to itself ends the chain, and linksLeft ends any longer cycle.
        for (int32_t m = n; m >= 0 && m < nodeCount && linksLeft-- > 0;) {
            const BspNode& member = nodes[static_cast<size_t>(m)];
            const int32_t handled = m;
            const int32_t next = member.nextCoplanar;
            m = next != handled ? next : -1;
            if (member.vertexCount <= 2 || !inTable(member.surf, surfaceFlags.size()))
                continue;
            const uint32_t flags = surfaceFlags[static_cast<size_t>(member.surf)];
            const float d = planeDistance(member.plane, L);
            if (d < backFaceDistance && (flags & (PolyFlags::TwoSided | PolyFlags::ZonePortal)) == 0)
                continue;
            if (!walk.inVisibleZone(handled))
                continue;
            const int32_t count = walk.clippedPolygon(member, projected);
            if (count < 3)
                continue;
            int32_t mirror = -1;
            if (mirrorsLooked && (flags & PolyFlags::Mirrored) != 0 &&
                inTable(handled, levelGeometry.nodeMirror.size()))
                mirror = levelGeometry.nodeMirror[static_cast<size_t>(handled)];
            // Mirror and sky polygons also need the spans they show through, not just a yes or no.
            const bool records =
                mirror >= 0 || ((flags & PolyFlags::FakeBackdrop) != 0 && levelGeometry.hasSkySurfaces);
            if (records)
                spanScratch.clear();
            if (!forceAllVisible &&
                !spanBuffer.testPolygon(projected, count, records ? &spanScratch : nullptr))
                continue;
            vis.visibleNodes.push_back(handled);
            vis.nodeOrders.push_back(counter++);
            if (records) {
                // The condition above skipped the test in this mode, so this call is made for its
                // spans alone.
                if (forceAllVisible)
                    spanBuffer.testPolygon(projected, count, &spanScratch);
                // Sky polygons share one list, while each mirror has its own; a mirror index
                // outside the table drops the spans.
                std::vector<RegionSpan>* target = &vis.skySpans;
                if (mirror >= 0)
                    target = inTable(mirror, vis.mirrorSpans.size())
                                 ? &vis.mirrorSpans[static_cast<size_t>(mirror)]
                                 : nullptr;
                if (target)
                    target->insert(target->end(), spanScratch.begin(), spanScratch.end());
            }
            // A recorded mirror or sky polygon gets past this check even when it carries a
            // see-through flag.
            if (!records && (flags & seeThroughFlags) != 0)
                continue;
            // A one-sided polygon with d between -1 and 0 passed the back-face check and is
            // listed, but it hides nothing.
            if (d > 0.0f || (flags & (PolyFlags::TwoSided | PolyFlags::ZonePortal)) != 0) {
                occluderPoints.insert(occluderPoints.end(), projected, projected + count);
                occluderCounts.push_back(count);
            }
        }
        // Covering waits until the whole chain has been tested; otherwise coplanar polygons that
        // overlap could hide one another.
        if (!forceAllVisible) {
            size_t first = 0;
            for (int32_t count : occluderCounts) {
                spanBuffer.coverPolygon(occluderPoints.data() + first, count);
                first += static_cast<size_t>(count);
            }
        }
        const int32_t farChild = frontNear ? node.back : node.front;
        if (farChild > 0 && farChild < nodeCount) {
            if (pushesLeft-- <= 0)
                break;
            // The far child takes over this node's entry, because nothing is left to do here once
            // that side is entered.
            stack.back() = {farChild, false};
        } else {
            reachLeaf(node.leaf[frontNear ? 0 : 1]);
            stack.pop_back();
        }
    }
    vis.orderCount = counter;
}

// Draws the portal triangles as a tinted, blended layer over the scene. Tint and blend mode are
// put back at the end; the other state set here stays in force for whatever is drawn next.
void SceneRenderer::drawPortalOverlay(const View& view) {
    device->useWorldProgram();
    device->viewProjection(view.viewProjection);
    device->pan(0.0f, 0.0f);
    device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    device->depthTest(true);
    device->depthFunc(0);
    // A mirrored view reverses the winding of its triangles.
    device->frontFace(!view.mirrored);
    device->scale(1.0f, 1.0f);
    device->tint(1.0f, 0.25f, 0.9f, 0.45f);
    device->blendMode(BlendMode::AlphaBlend);
    device->flags(0);
    // Portals are to show from either side.
    device->culling(false);
    device->drawStreamed(levelGeometry.portalTriangles, 0);
    device->tint(1.0f, 1.0f, 1.0f, 1.0f);
    device->blendMode(BlendMode::Opaque);
}

} // namespace hv
