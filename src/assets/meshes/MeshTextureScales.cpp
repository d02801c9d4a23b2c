// The texture scales of a mesh: how many world units a texel of each texture spans, averaged over every
// edge of its triangles in every frame. The steps keep the precision of the stored values they reproduce.
#include "assets/meshes/MeshCommands.h"

#include "package/resources/UMesh.h"

#include <cmath>
#include <numbers>

namespace hv::compiler {

namespace {

// A full turn is 65536 units, so adding 16384 shifts by a quarter turn. The sum is formed unsigned
// because a signed one could overflow for angles near the top of the range.
float cosineOf(int32_t angle) {
    return quantisedSine(static_cast<int32_t>(static_cast<uint32_t>(angle) + 16384u));
}

Matrix3 rows(Vector a, Vector b, Vector c) {
    return {{{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}}};
}

// Rotation, then scale per column.
Matrix3 meshTransform(const UMesh& mesh) {
    const float cy = cosineOf(mesh.rotation.yaw);
    const float sy = quantisedSine(mesh.rotation.yaw);
    const float cp = cosineOf(mesh.rotation.pitch);
    const float sp = quantisedSine(mesh.rotation.pitch);
    const float cr = cosineOf(mesh.rotation.roll);
    const float sr = quantisedSine(mesh.rotation.roll);
    Matrix3 t = Matrix3::identity();
    // The order yaw, pitch, roll matters, since rotations do not commute.
    t.transformRows(rows({cy, sy, 0.0f}, {-sy, cy, 0.0f}, {0.0f, 0.0f, 1.0f}));
    t.transformRows(rows({cp, 0.0f, sp}, {0.0f, 1.0f, 0.0f}, {-sp, 0.0f, cp}));
    t.transformRows(rows({1.0f, 0.0f, 0.0f}, {0.0f, cr, -sr}, {0.0f, sr, cr}));
    t.transformRows(Matrix3::identity());
    const float scale[3] = {mesh.scale.x, mesh.scale.y, mesh.scale.z};
    // Column j is what gets multiplied by component j of an edge, so the scale acts along the
    // mesh's own axes before the rotation turns them.
    for (auto& row : t.rows)
        for (size_t j = 0; j < 3; ++j)
            row[j] *= scale[j];
    return t;
}

float dot(const std::array<float, 3>& row, Vector v) {
    return row[0] * v.x + row[1] * v.y + row[2] * v.z;
}

Vector minus(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// World length over texel length + 1 of one edge.
float edgeRatio(const Matrix3& t, Vector edge, int ds, int dt) {
    const float x = dot(t.rows[0], edge);
    const float y = dot(t.rows[1], edge);
    const float z = dot(t.rows[2], edge);
    const auto length = static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
    const auto texels = static_cast<float>(std::sqrt(double(ds * ds + dt * dt)));
    // The added 1 keeps an edge without texel extent from dividing by zero. A length of 10 over a
    // texel step of (3, 4) gives 10 / (5 + 1), about 1.67.
    return static_cast<float>(double(length) / (double(texels) + 1.0));
}

} // namespace

Matrix3 Matrix3::identity() {
    return {{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}}};
}

void Matrix3::transformRows(const Matrix3& m) {
    for (auto& row : rows) {
        // The row is copied first because all three results need its old values while it is being
        // replaced.
        const Vector r{row[0], row[1], row[2]};
        row = {dot(m.rows[0], r), dot(m.rows[1], r), dot(m.rows[2], r)};
    }
}

// The lowest two bits of the angle are dropped, leaving 16384 steps per turn, and the mask wraps
// negative angles: -16384 becomes step 12288, an argument of 1.5 pi and a sine of -1.
float quantisedSine(int32_t angle) {
    const int32_t step = (angle >> 2) & 16383;
    const double argument = double(static_cast<float>(2 * step)) * std::numbers::pi * (1.0 / 16384.0);
    return static_cast<float>(std::sin(argument));
}

// Replaces every textureLod entry with a fresh average. The number of slots comes from that list,
// not from the textures, and triangles pointing outside it are passed over.
void measureTextureScales(UMesh& mesh) {
    const size_t slots = mesh.textureLod.size();
    std::vector<float> sums(slots, 0.0f);
    std::vector<float> counts(slots, 0.0f);
    const Matrix3 t = meshTransform(mesh);
    const uint64_t frameSize = mesh.frameVerts > 0 ? uint64_t(mesh.frameVerts) : 0;
    for (int32_t f = 0; frameSize > 0 && f < mesh.animFrames; ++f) {
        const uint64_t first = uint64_t(f) * frameSize;
        // A frame that is not completely present ends the measurement, so the averages then rest
        // on the complete frames before it.
        if (first + frameSize > mesh.vertices.size())
            break;
        for (const MeshTriangle& triangle : mesh.triangles) {
            if (triangle.textureIndex < 0 || static_cast<size_t>(triangle.textureIndex) >= slots)
                continue;
            if (triangle.vertex[0] >= frameSize || triangle.vertex[1] >= frameSize ||
                triangle.vertex[2] >= frameSize)
                continue;
            Vector p[3];
            int s[3];
            int tc[3];
            for (size_t k = 0; k < 3; ++k) {
                p[k] = mesh.vertices[first + triangle.vertex[k]];
                s[k] = triangle.texCoords[k][0];
                tc[k] = triangle.texCoords[k][1];
            }
            const auto slot = static_cast<size_t>(triangle.textureIndex);
            // The pairs are the edges 0-2, 1-0 and 2-1. The sums are floats, so visiting edges in
            // another order can change the last bits of the result. An edge shared by two
            // triangles counts once for each.
            constexpr size_t from[3] = {0, 1, 2};
            constexpr size_t to[3] = {2, 0, 1};
            for (size_t e = 0; e < 3; ++e) {
                const size_t a = from[e];
                const size_t b = to[e];
                sums[slot] += edgeRatio(t, minus(p[a], p[b]), s[a] - s[b], tc[a] - tc[b]);
                counts[slot] += 1.0f;
            }
        }
    }
    // The 0.01 gives a slot without edges 0 instead of a division by zero, and pulls the others
    // down slightly: three edges of ratio 2 yield 6 / 3.01, about 1.993.
    for (size_t i = 0; i < slots; ++i)
        mesh.textureLod[i] = static_cast<float>(double(sums[i]) / (double(counts[i]) + 0.01));
}

} // namespace hv::compiler
