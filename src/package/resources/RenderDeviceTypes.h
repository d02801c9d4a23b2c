#pragma once

#include <cstddef>
#include <cstdint>

namespace hv {

// The vertex of every world and canvas draw, and the layout of every vertex buffer of the device:
// 17 floats without gaps, bound to attribute locations 0 to 5 in field order.
struct WorldVertex {
    float position[3]{};   // world units
    float uv[2]{};         // texture coordinates, before pan and scale
    float lightmapUv[2]{}; // normalised lightmap coordinates
    float color[4]{};      // red, green, blue, alpha
    float normal[3]{};
    float fog[3]{}; // added after lighting
};

static_assert(sizeof(WorldVertex) == 68, "a world vertex is 68 bytes");
static_assert(offsetof(WorldVertex, position) == 0 && offsetof(WorldVertex, uv) == 12 &&
                  offsetof(WorldVertex, lightmapUv) == 20 && offsetof(WorldVertex, color) == 28 &&
                  offsetof(WorldVertex, normal) == 44 && offsetof(WorldVertex, fog) == 56,
              "the vertex attributes sit at 0, 12, 20, 28, 44 and 56");

// One dynamic light, twelve 32-bit words.
struct DeviceLight {
    float position[3]{};
    float radius = 0.0f;       // the distance at which the contribution ends
    float color[3]{};          // per channel, before attenuation
    float direction[3]{};      // unit vector: the axis of a spot light's cone
    float coneCosine = 1.0f;   // below 1 a spot with this cone-edge cosine; 1 or more omnidirectional
    uint32_t rendererData = 0; // the scene renderer's own word; the device never reads it
};

static_assert(sizeof(DeviceLight) == 48, "a device light is twelve words");

// Blend modes, the argument of RenderDevice::blendMode. Values above Premultiplied leave blending and depth
// writes as they are.
namespace BlendMode {
inline constexpr uint8_t Opaque = 0;
inline constexpr uint8_t Masked = 1;
inline constexpr uint8_t Translucent = 2;
inline constexpr uint8_t Modulated = 3;
inline constexpr uint8_t AlphaBlend = 4;
inline constexpr uint8_t Premultiplied = 5;
} // namespace BlendMode

// Bits of the world programs' flags; others have no effect.
namespace ShaderFlags {
inline constexpr uint32_t Textured = 1;
inline constexpr uint32_t Lightmapped = 2;
inline constexpr uint32_t AlphaTest = 4; // also selects the alpha-test program
inline constexpr uint32_t DynamicLights = 16;
inline constexpr uint32_t Detail = 32;
inline constexpr uint32_t LightmapOnly = 64;
inline constexpr uint32_t TintColor = 128;
} // namespace ShaderFlags

// What the following draws write into the ambient-occlusion mask; other values change nothing.
namespace OcclusionClass {
inline constexpr uint8_t None = 0;    // mask 0.0
inline constexpr uint8_t Partial = 1; // mask 0.25
inline constexpr uint8_t Full = 2;    // mask 1.0
} // namespace OcclusionClass

// A static vertex buffer: the name of its vertex array, so 0 never names one.
using StaticBufferHandle = uint32_t;

// One texture on the device. A name of 0 is a failed upload, remembered until the cache is flushed. Width
// and height are the texture object's own (its first mip), even under a replacement image of another
// size, so texture coordinates computed from them stay valid.
struct GLTextureEntry {
    uint32_t name = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t masked = 0;
    uint8_t procedural = 0;
    uint8_t smooth = 0;
    int32_t levels = 0;
};

} // namespace hv
