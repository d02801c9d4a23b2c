/*
 * Turns a view and a mesh's size and distance into the vertex counts a level-of-detail mesh is
 * built with. A float target is computed first and raised to the mesh's minimum, then the drawn
 * count and the morph count are rounded from it. Morphing stays on only while the morph count is
 * below the drawn count, and a mesh drawn whole without it reports a target of −1.
 */
#include "render/meshes/MeshDetail.h"

#include "package/resources/UMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace hv {

namespace {

// How the view's width and the mesh's size and distance weigh in the vertex target.
constexpr double resolutionPerPixel = 0.00109375;
constexpr double resolutionBase = 0.3;
constexpr float sizeWeight = 430.0f;
constexpr float strengthWeight = 0.25f;
constexpr float perVertexWeight = 0.003f;
constexpr float vertexBase = 0.25f;

} // namespace

int32_t roundEvenSaturated(float value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(static_cast<double>(value));
    // The limits are tested in double, which holds both exactly, because converting an
    // out-of-range value to int32_t is undefined.
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

MeshDetail meshDetail(const ULodMesh* mesh, float fovDegrees, float forwardDistance, int32_t outputWidth,
                      float drawScale, float lodBias) {
    MeshDetail detail;
    if (!mesh || mesh->lodStrength == 0.0f || mesh->pointCollapse.empty())
        return detail;
    detail.useLod = true;
    detail.morph = mesh->lodMorph > 0.0f;

    // Half the view angle: 90 degrees gives tan 45, so 1.
    const float fovTan = static_cast<float>(std::tan(static_cast<double>(fovDegrees) * std::numbers::pi / 360.0));
    // Held at 1 or more, so a mesh behind the eye does not give a negative depth.
    const float depth = std::max(1.0f, forwardDistance - mesh->lodZDisplace);
    // An output 640 pixels wide gives 0.7 + 0.3, a factor of 1.
    const float resolution = static_cast<float>(outputWidth * resolutionPerPixel + resolutionBase);
    const float n = static_cast<float>(mesh->modelVerts);
    const int32_t fullCount =
        static_cast<int32_t>(std::min<uint32_t>(mesh->modelVerts, std::numeric_limits<int32_t>::max()));

    const float numerator = drawScale * mesh->meshScaleMax * lodBias * resolution * sizeWeight;
    const float denominator =
        mesh->lodStrength * strengthWeight * depth * (n * perVertexWeight + vertexBase) * fovTan;
    float target = numerator / denominator * n;
    const float minimum = static_cast<float>(mesh->lodMinVerts);
    // NaN fails this comparison and reaches the test below unchanged.
    if (target < minimum)
        target = minimum;
    if (std::isnan(target)) {
        // A view or mesh without a usable size (fov 0 or NaN, 0 over 0): nothing to reduce by.
        detail.lodVertices = fullCount;
        detail.morph = false;
        return detail;
    }
    detail.target = target;
    // At or past the full count the count is the full count: the float is never converted there.
    detail.lodVertices = target >= n ? fullCount : std::min(roundEvenSaturated(target), fullCount);

    if (detail.morph) {
        // With 100 vertices, lodMorph 0.5 and a target of 300, this is 150 against a drawn count
        // of 100, so morphing is switched off.
        detail.morphVertices = roundEvenSaturated((1.0f - mesh->lodMorph) * target);
        if (detail.morphVertices < detail.lodVertices)
            return detail;
        detail.morph = false;
    }
    if (detail.lodVertices >= fullCount)
        detail.target = -1.0f;
    return detail;
}

} // namespace hv
