// The Mesh Viewer's preview: the mesh posed, turned and shaded on the processor, drawn far to near.
#include "editor/browsers/MeshView.h"

#include "core/UObject.h"
#include "package/ExportObjects.h"
#include "package/resources/UMesh.h"
#include "package/resources/UTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hv::editor {

namespace {

constexpr uint32_t hiddenTriangleFlag = 0x1;

bool finite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const ImVec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

float finiteOr(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

// A vertex after the turn: how deep it lies along the view and where it shows.
struct Turned {
    Vector frame; // (depth, across, up)
    ImVec2 screen;
};

// Takes the mesh's own texture in the slot first and falls back to the actor class's skin; null
// leaves the triangle untextured. With two mesh textures, slot 1 tries textures[1] first, while
// slot 3 can only come from the skins.
UTexture* triangleTexture(const UMesh& mesh, const std::vector<UObject*>& skins, int32_t skin) {
    if (skin < 0)
        return nullptr;
    const auto k = static_cast<size_t>(skin);
    if (k < mesh.textures.size())
        if (auto* own = dynamic_cast<UTexture*>(mesh.textures[k]))
            return own;
    if (k >= skins.size() || !skins[k])
        return nullptr;
    preloadObject(skins[k]);
    flushLoadQueue();
    return dynamic_cast<UTexture*>(skins[k]);
}

// Shades by how squarely the triangle faces the view: the part of its normal along the depth axis,
// without sign, so the winding does not matter. A part of 0.5 gives 0.5 × 0.65 + 0.35 = 0.675,
// which is level 172. An edge-on triangle, or one without area, gets the floor of 0.35, level 89.
int32_t shadeLevel(const Vector& a, const Vector& b, const Vector& c) {
    const Vector u = b - a;
    const Vector v = c - a;
    const Vector n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    float shade = 0.35f;
    if (length > 0.0f && std::isfinite(length))
        shade = std::min(std::fabs(n.x) / length * 0.65f + 0.35f, 1.0f);
    return static_cast<int32_t>(shade * 255.0f);
}

} // namespace

PosedView posedView(const MeshView& view) {
    float position = 0.0f;
    // std::clamp would pass a NaN through, so it is caught first; an infinite position simply
    // clamps to one end. The upper bound is the largest float below 1, which keeps the range half
    // open.
    if (!std::isnan(view.position))
        position = std::clamp(view.position, 0.0f, std::nextafter(1.0f, 0.0f));
    return {position, finiteOr(view.yaw, openingYaw), finiteOr(view.pitch, openingPitch),
            finiteOr(view.zoom, openingZoom)};
}

std::vector<PreviewTriangle> previewTriangles(const UMesh& mesh, const std::vector<UObject*>& skins,
                                              const MeshView& view, ImVec2 origin, ImVec2 size) {
    const PosedView pose = posedView(view);
    std::vector<Vector> vertices;
    mesh.frameVertices(mesh.findSequence(view.sequence), vertices, pose.position);
    if (vertices.empty())
        return {};

    // Vertices that are not finite take no part in the bounds; their triangles are dropped below.
    Vector low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max()};
    // The bounds start inside out, so the first finite vertex sets both ends.
    Vector high{-low.x, -low.y, -low.z};
    bool any = false;
    for (const Vector& v : vertices) {
        if (!finite(v))
            continue;
        any = true;
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    if (!any)
        return {};
    const Vector centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
    const Vector half{(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f};
    // The radius is half the box's diagonal. Keeping it at 1 or more avoids a division by zero
    // when all vertices coincide.
    const float radius = std::max(std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z), 1.0f);
    // Since the radius reaches the box's corners, the mesh fits at any turn at zoom 1, with a
    // small margin. A canvas of 500 by 400 and a radius of 96 give 400 × 0.48 / 96 = 2 pixels per
    // unit.
    const float scale = std::min(size.x, size.y) * 0.48f / radius * pose.zoom;
    const ImVec2 middle{origin.x + size.x * 0.5f, origin.y + size.y * 0.5f};

    const float cosYaw = std::cos(pose.yaw);
    const float sinYaw = std::sin(pose.yaw);
    const float cosPitch = std::cos(pose.pitch);
    const float sinPitch = std::sin(pose.pitch);
    std::vector<Turned> turned(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        // Yaw turns about the vertical axis through the centre, then pitch tilts depth against
        // height. Screen y grows downwards, so up is subtracted; across is subtracted too, as it
        // runs to the left.
        const Vector p = vertices[i] - centre;
        const float a = p.x * cosYaw + p.y * sinYaw;
        const float b = -p.x * sinYaw + p.y * cosYaw;
        const float depth = a * cosPitch + p.z * sinPitch;
        const float up = p.z * cosPitch - a * sinPitch;
        turned[i] = {Vector{depth, b, up}, ImVec2{middle.x - b * scale, middle.y - up * scale}};
    }

    const std::vector<MeshDrawTriangle> triangles = mesh.renderTriangles();
    struct Keyed {
        float key;
        size_t index;
    };
    std::vector<Keyed> kept;
    kept.reserve(triangles.size());
    const auto count = static_cast<int64_t>(turned.size());
    for (size_t t = 0; t < triangles.size(); ++t) {
        const MeshDrawTriangle& triangle = triangles[t];
        if (triangle.polyFlags & hiddenTriangleFlag)
            continue;
        // Indices come from the mesh data and are checked before they are used on the turned
        // vertices below.
        if (std::any_of(triangle.vertex.begin(), triangle.vertex.end(),
                        [&](int32_t v) { return v < 0 || v >= count; }))
            continue;
        float key = 0.0f;
        bool shown = true;
        for (int32_t v : triangle.vertex) {
            // The sum of the three depths orders triangles just as their average would: depths 1,
            // 2 and 6 give 9.
            key += turned[static_cast<size_t>(v)].frame.x;
            shown = shown && finite(turned[static_cast<size_t>(v)].screen);
        }
        // A NaN key would break the strict ordering std::sort relies on, so such triangles are
        // dropped before it.
        if (shown && std::isfinite(key))
            kept.push_back({key, t});
    }
    // Smaller depths lie farther away and come first, so nearer triangles paint over them.
    // std::sort does not keep equal keys in order; the index settles ties the same way in each
    // frame.
    std::sort(kept.begin(), kept.end(), [](const Keyed& x, const Keyed& y) {
        return x.key != y.key ? x.key < y.key : x.index < y.index;
    });

    std::vector<PreviewTriangle> out;
    out.reserve(kept.size());
    for (const Keyed& entry : kept) {
        const MeshDrawTriangle& triangle = triangles[entry.index];
        const Turned& a = turned[static_cast<size_t>(triangle.vertex[0])];
        const Turned& b = turned[static_cast<size_t>(triangle.vertex[1])];
        const Turned& c = turned[static_cast<size_t>(triangle.vertex[2])];
        PreviewTriangle drawn;
        drawn.points = {a.screen, b.screen, c.screen};
        for (size_t i = 0; i < 3; ++i)
            drawn.texels[i] = ImVec2{finiteOr(triangle.texU[i], 0.0f), finiteOr(triangle.texV[i], 0.0f)};
        drawn.texture = triangleTexture(mesh, skins, triangle.textureIndex);
        // Uses the turned vertices, so the shade follows the view as the mesh is rotated.
        drawn.level = shadeLevel(a.frame, b.frame, c.frame);
        out.push_back(drawn);
    }
    return out;
}

} // namespace hv::editor
