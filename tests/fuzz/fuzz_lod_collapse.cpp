// Feeds arbitrary triangles, frames and options to the LOD collapse builder: its input checks must refuse
// what it cannot build, and every build it makes must keep the rules of tests/tools/assets/LodReplay.h
// (targets, face levels, and its own order replayed in check mode). Layout of an input: vertex count,
// frame count, style, frame, no-texture flag, triangle count (a byte each), then per triangle three vertex
// bytes (255 out of range), a flag byte (bits 0, 2, 3 give flags 0x1, 0x4, 0x100), a texture byte (signed)
// and six texture coordinate bytes, then the frames as little-endian 16-bit coordinates (zero where the input
// ends).
#include "../tools/assets/LodReplay.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Bytes {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Bytes in{data, size};
    const int32_t vertexCount = in.next() % 40;
    const int32_t frameCount = in.next() % 4;
    hv::compiler::LodCollapseOptions options;
    options.lodStyle = static_cast<int8_t>(in.next());
    options.lodFrame = static_cast<int8_t>(in.next()) % 5;
    options.lodNoTex = in.next() & 1;
    const size_t triangleCount = in.next();
    std::vector<hv::MeshTriangle> triangles(triangleCount);
    for (hv::MeshTriangle& t : triangles) {
        for (uint16_t& v : t.vertex) {
            const uint8_t byte = in.next(); // 255 is out of range
            v = static_cast<uint16_t>(byte == 255 || vertexCount == 0 ? vertexCount : byte % vertexCount);
        }
        const uint8_t flags = in.next();
        t.polyFlags = (flags & 0x1) | (flags & 0x4) | ((flags & 0x8) != 0 ? 0x100u : 0u);
        t.textureIndex = static_cast<int8_t>(in.next());
        for (auto& st : t.texCoords) {
            st[0] = in.next();
            st[1] = in.next();
        }
    }
    std::vector<hv::compiler::MeshVertex> frames(static_cast<size_t>(vertexCount * frameCount));
    for (hv::compiler::MeshVertex& v : frames)
        for (int16_t* c : {&v.x, &v.y, &v.z}) {
            const uint8_t low = in.next();
            *c = static_cast<int16_t>(low | (in.next() << 8));
        }
    const std::string problem =
        hv::test::lodBuildProblem(triangles, frames, vertexCount, frameCount, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "LOD build: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
