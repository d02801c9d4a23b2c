/*
 * Generates the same sphere for the same size, because the noise is seeded from the vertex count
 * of the rings. Vertices are laid out as north pole, rings from top to bottom, south pole, and the
 * triangles refer to them by that numbering.
 */
#pragma once

// A closed sphere of rings × segments vertices and two poles, three textures, for the LOD benchmarks.
#include "assets/meshes/MeshOrder.h"
#include "package/resources/MeshRecords.h"

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace hv::bench {

struct Sphere {
    std::vector<MeshTriangle> triangles;
    std::vector<compiler::MeshVertex> frames;
    int32_t vertexCount = 0;
};

// Indices are narrowed to 16 bits, so a sphere may have at most 65536 vertices. The texture
// coordinates are the low and high byte of the index, which gives each vertex its own pair: vertex
// 300 gets (44, 1).
inline MeshTriangle corners(size_t a, size_t b, size_t c, size_t texture) {
    MeshTriangle t;
    t.vertex = {uint16_t(a), uint16_t(b), uint16_t(c)};
    t.textureIndex = int32_t(texture % 3);
    t.texCoords = {
        {{uint8_t(a), uint8_t(a >> 8)}, {uint8_t(b), uint8_t(b >> 8)}, {uint8_t(c), uint8_t(c >> 8)}}};
    return t;
}

// Rings × segments vertices between two poles, with a little noise so that costs rarely tie.
inline Sphere sphere(int rings, int segments) {
    Sphere s;
    std::mt19937 random(uint32_t(rings * segments));
    std::uniform_int_distribution<int> noise(-30, 30);
    const double radius = 12000;
    const auto add = [&](double x, double y, double z) {
        s.frames.push_back({int16_t(std::lround(x) + noise(random)), int16_t(std::lround(y) + noise(random)),
                            int16_t(std::lround(z)), 0});
    };
    add(0, 0, radius);
    for (int r = 1; r <= rings; ++r)
        for (int k = 0; k < segments; ++k) {
            // Dividing by rings + 1 keeps the first and last ring off the poles.
            const double polar = M_PI * r / (rings + 1);
            const double azimuth = 2 * M_PI * k / segments;
            add(radius * std::sin(polar) * std::cos(azimuth), radius * std::sin(polar) * std::sin(azimuth),
                radius * std::cos(polar));
        }
    add(0, 0, -radius);
    s.vertexCount = int32_t(s.frames.size());
    // Rings count from 1 because vertex 0 is the north pole. The modulo closes the ring: with 44
    // segments, at(1, 44) is vertex 1 again, and at(2, 0) is 45.
    const auto at = [segments](int r, int k) { return size_t(1 + (r - 1) * segments + k % segments); };
    const size_t south = size_t(s.vertexCount - 1);
    for (int k = 0; k < segments; ++k) {
        s.triangles.push_back(corners(0, at(1, k), at(1, k + 1), size_t(k)));
        for (int r = 1; r < rings; ++r) {
            s.triangles.push_back(corners(at(r, k), at(r + 1, k), at(r + 1, k + 1), size_t(r)));
            s.triangles.push_back(corners(at(r, k), at(r + 1, k + 1), at(r, k + 1), size_t(r)));
        }
        s.triangles.push_back(corners(at(rings, k), south, at(rings, k + 1), size_t(k)));
    }
    return s;
}

} // namespace hv::bench
