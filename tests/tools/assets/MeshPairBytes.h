#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Small .3d pairs laid out byte by byte from the file format, for the mesh command and export tests.
namespace hv::test {

struct PairTriangle {
    std::array<uint16_t, 3> corners{};
    uint8_t type = 0;
    uint8_t texture = 0;
    std::array<uint8_t, 6> st{}; // s0, t0, s1, t1, s2, t2
};

inline void putU16(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
}

inline std::string meshDataBytes(uint16_t vertexCount, const std::vector<PairTriangle>& triangles) {
    std::string bytes;
    putU16(bytes, static_cast<uint32_t>(triangles.size()));
    putU16(bytes, vertexCount);
    bytes.resize(48, '\0');
    for (const PairTriangle& t : triangles) {
        for (uint16_t corner : t.corners)
            putU16(bytes, corner);
        bytes += static_cast<char>(t.type);
        bytes += '\0';
        for (uint8_t value : t.st)
            bytes += static_cast<char>(value);
        bytes += static_cast<char>(t.texture);
        bytes += '\0';
    }
    return bytes;
}

// Frames of equal vertex counts, frame size vertex count × 8.
inline std::string meshAnimBytes(const std::vector<std::vector<std::array<int16_t, 3>>>& frames) {
    std::string bytes;
    putU16(bytes, static_cast<uint32_t>(frames.size()));
    putU16(bytes, frames.empty() ? 0u : static_cast<uint32_t>(frames.front().size() * 8));
    for (const auto& frame : frames)
        for (const auto& v : frame) {
            for (int16_t value : v)
                putU16(bytes, static_cast<uint16_t>(value));
            putU16(bytes, 0);
        }
    return bytes;
}

// The unit square 0 (0,0), 1 (1,0), 2 (1,1), 3 (0,1) of two texture-0 triangles whose texel corners are
// the vertex positions: (0, 1, 2) and (0, 2, 3).
inline std::vector<PairTriangle> unitSquareTriangles() {
    return {{{0, 1, 2}, 0, 0, {0, 0, 1, 0, 1, 1}}, {{0, 2, 3}, 0, 0, {0, 0, 1, 1, 0, 1}}};
}

inline std::vector<std::array<int16_t, 3>> unitSquareFrame() {
    return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
}

} // namespace hv::test
