#include "assets/lod/LodBuildState.h"

#include <algorithm>
#include <cmath>

// The cost of collapsing a vertex onto a neighbour: edge length × seam factor × curvature. Geometry is in
// double; the roundings to float below are part of the result, since they decide ties.
namespace hv::compiler {
namespace {

// Style bits; all others are ignored.
constexpr int32_t unitLength = 0x01;       // length term 1 instead of the edge length
constexpr int32_t twoSidedFloor = 0x02;    // curvature starts at 0.35 when every side triangle is two sided
constexpr int32_t heavySeams = 0x04;       // 2.1 per distinct wedge instead of 0.7
constexpr int32_t noCurvature = 0x08;      // weight = seam factor only
constexpr int32_t translucentSeams = 0x10; // seam factor × 1.7 when a side triangle is translucent
constexpr int32_t squaredLength = 0x20;    // length term squared

constexpr uint32_t translucentFlag = 0x4;
constexpr uint32_t twoSidedFlag = 0x100;

bool uses(const LodTriangleNode& triangle, const LodVertexNode* vertex) {
    return triangle.vertex[0] == vertex || triangle.vertex[1] == vertex || triangle.vertex[2] == vertex;
}

size_t sharedTriangles(const LodVertexNode& x, const LodVertexNode* y) {
    return static_cast<size_t>(std::count_if(x.triangles.begin(), x.triangles.end(),
                                             [y](const LodTriangleNode* t) { return uses(*t, y); }));
}

// x lies on an open border when some neighbour shares exactly one triangle with it.
bool onBorder(const LodVertexNode& x) {
    return std::any_of(x.neighbours.begin(), x.neighbours.end(),
                       [&x](const LodVertexNode* z) { return sharedTriangles(x, z) == 1; });
}

size_t distinctWedges(const LodVertexNode& x) {
    std::vector<const LodWedgeRecord*> seen;
    for (const LodWedgeRecord* record : x.wedges)
        if (std::find(seen.begin(), seen.end(), record) == seen.end())
            seen.push_back(record);
    return seen.size();
}

// The worst of the smallest bends between each of x's triangles and the side triangles. Written with
// "less than" and "greater than" so that a not-a-number normal (a triangle of zero area) changes nothing.
double curvature(const LodVertexNode& x, const std::vector<const LodTriangleNode*>& sides, double g) {
    for (const LodTriangleNode* face : x.triangles) {
        double m = 1.0;
        for (const LodTriangleNode* side : sides) {
            const double dot = side->nx * face->nx + (side->ny * face->ny + side->nz * face->nz);
            const double t = static_cast<float>((1.0 - dot) * 0.5);
            if (t < m)
                m = t;
        }
        if (m > g)
            g = m;
    }
    return g;
}

} // namespace

void lodTriangleNormal(LodTriangleNode& triangle) {
    const LodVertexNode& p0 = *triangle.vertex[0];
    const LodVertexNode& p1 = *triangle.vertex[1];
    const LodVertexNode& p2 = *triangle.vertex[2];
    const double ax = p1.x - p0.x;
    const double ay = p1.y - p0.y;
    const double az = p1.z - p0.z;
    const double bx = p2.x - p1.x;
    const double by = p2.y - p1.y;
    const double bz = p2.z - p1.z;
    const double nx = ay * bz - az * by;
    const double ny = az * bx - ax * bz;
    const double nz = static_cast<float>(ax * by - ay * bx);
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    const double scale = 1.0 / length;
    triangle.nx = nx * scale;
    triangle.ny = ny * scale;
    triangle.nz = static_cast<float>(nz * scale);
}

void lodVertexCost(const LodBuildState& state, LodVertexNode& x) {
    x.target = nullptr;
    if (x.neighbours.empty()) {
        x.cost = -0.01f;
        return;
    }
    x.cost = 1000000.0f;
    const size_t wedgeCount = distinctWedges(x);
    const double seamUnit = (state.style & heavySeams) != 0 ? 2.1f : 0.7f;
    const double seam =
        wedgeCount >= 2 ? static_cast<double>(static_cast<float>(static_cast<double>(wedgeCount) * seamUnit))
                        : 1.0;
    const bool border = onBorder(x);
    std::vector<const LodTriangleNode*> sides;
    for (LodVertexNode* y : x.neighbours) {
        const double dx = y->x - x.x;
        const double dy = y->y - x.y;
        const double dz = y->z - x.z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);

        sides.clear();
        bool allTwoSided = true;
        bool anyTranslucent = false;
        for (const LodTriangleNode* t : x.triangles) {
            if (!uses(*t, y))
                continue;
            sides.push_back(t);
            const uint32_t flags = state.materials[static_cast<size_t>(t->material)].polyFlags;
            allTwoSided = allTwoSided && (flags & twoSidedFlag) != 0;
            anyTranslucent = anyTranslucent || (flags & translucentFlag) != 0;
        }

        double f = seam;
        if ((state.style & translucentSeams) != 0 && anyTranslucent)
            f = f * static_cast<double>(1.7f);

        double g = (state.style & twoSidedFloor) != 0 && allTwoSided ? static_cast<double>(0.35f) : 0.0;
        if (border && sides.size() >= 2)
            g = 1.0;
        else
            g = curvature(x, sides, g);

        double length = (state.style & unitLength) != 0 ? 1.0 : static_cast<double>(static_cast<float>(d));
        if ((state.style & squaredLength) != 0)
            length = length * length;
        const double weight = (state.style & noCurvature) != 0 ? f : f * g;
        const float candidate = static_cast<float>(length * weight);
        if (candidate < x.cost) {
            x.cost = candidate;
            x.target = y;
        }
    }
}

} // namespace hv::compiler
