#pragma once

#include "core/Vector.h"
#include "package/resources/RenderDeviceTypes.h"

#include <cstdint>
#include <vector>

namespace hv {

class Canvas2D;
class UTexture;

// The abstract 3D device all drawing goes through; the OpenGL device implements it. The world-program
// setters, streaming and static-buffer draws act on the bound world program, so a client binds one first
// (useWorldProgram or flags). Names of textures, queries and framebuffers are OpenGL names. Nothing here
// reports errors except building shader programs (creating the device, and the first beginFrame that asks
// for ambient occlusion), which throws std::runtime_error.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // Framebuffers and frame.
    virtual bool isDefaultFramebuffer() = 0;
    virtual void beginGammaTarget(int width, int height) = 0;
    virtual void endGammaTarget(int width, int height, float exponent) = 0;
    virtual void applyGammaInPlace(int width, int height, float exponent) = 0;
    // Quality 0 is no ambient occlusion, 1 to 3 its levels.
    virtual void beginFrame(int width, int height, int samples, uint8_t occlusionQuality) = 0;
    virtual void endFrame(int width, int height, bool fxaa) = 0;
    virtual void clearOcclusionMask() = 0;
    // OcclusionClass; other values change nothing.
    virtual void setOcclusionClass(uint8_t cls) = 0;
    virtual void applySsao(float nearZ, float farZ, float tanHalfX, float tanHalfY) = 0;
    // width × height RGBA8 pixels from (0, 0) of the read framebuffer, bottom row first.
    virtual void readPixels(int width, int height, uint8_t* rgba) = 0;

    // Fixed-function state.
    virtual void viewport(int x, int y, int width, int height) = 0;
    virtual void scissor(int x, int y, int width, int height) = 0;
    virtual void noScissor() = 0;
    virtual void clear(bool colour, bool depth, float depthValue) = 0;
    virtual void depthTest(bool enable) = 0;
    virtual void depthWrite(bool enable) = 0;
    // 0 LEQUAL, 1 EQUAL, 2 ALWAYS; other values change nothing.
    virtual void depthFunc(uint8_t function) = 0;
    virtual void depthRange(float nearValue, float farValue) = 0;
    virtual void colourWrite(bool enable) = 0;
    virtual void culling(bool enable) = 0;
    virtual void frontFace(bool clockwise) = 0;
    virtual void wireframe(bool enable) = 0;
    virtual void polygonOffset(bool enable, float factor, float units) = 0;
    // BlendMode.
    virtual void blendMode(uint8_t mode) = 0;
    // Four floats per plane (a, b, c, d): a point stays where a x + b y + c z + d >= 0. The count is
    // clamped to 0..8; only the first 8 planes are used.
    virtual void clipPlanes(const float* planes, int count) = 0;

    // World program state.
    virtual void useWorldProgram() = 0;
    // Column-major, untransposed.
    virtual void viewProjection(const float m[16]) = 0;
    // ShaderFlags.
    virtual void flags(uint32_t f) = 0;
    virtual void lightmapOptions(bool smooth, float detailDistance) = 0;
    virtual void pan(float panU, float panV) = 0;
    virtual void scale(float scaleU, float scaleV) = 0;
    virtual void tint(float r, float g, float b, float a) = 0;
    virtual void eye(const Vector& location, const Vector& forward) = 0;
    // The first 8 lights are used.
    virtual void dynamicLights(const std::vector<DeviceLight>& lights) = 0;

    // Textures, vertex streams and static buffers.
    virtual void bindTexture(uint32_t texture) = 0;
    virtual void bindLightmap(uint32_t texture) = 0;
    // Primitive 1 draws lines, anything else triangles; an empty list draws nothing.
    virtual void drawStreamed(const std::vector<WorldVertex>& vertices, uint8_t primitive) = 0;
    virtual void uploadStreamed(const std::vector<WorldVertex>& vertices) = 0;
    // Triangles from vertex `first` of the last uploadStreamed list.
    virtual void drawStreamedRange(int first, int count) = 0;
    virtual StaticBufferHandle createStaticBuffer(const std::vector<WorldVertex>& vertices) = 0;
    // A handle that names no buffer changes nothing.
    virtual void deleteStaticBuffer(StaticBufferHandle handle) = 0;
    virtual void bindStaticBuffer(StaticBufferHandle handle) = 0;
    virtual void drawStaticRange(StaticBufferHandle handle, int first, int count) = 0;
    // One ordinary draw for exactly one range, one multi-draw for any other number.
    virtual void drawStaticRanges(StaticBufferHandle handle, const int* firsts, const int* counts, int n) = 0;

    // Occlusion queries (any samples passed).
    virtual uint32_t createQuery() = 0;
    virtual void deleteQuery(uint32_t query) = 0;
    virtual void beginQuery(uint32_t query) = 0;
    virtual void endQuery() = 0;
    // False while the result is pending (visible untouched); never waits.
    virtual bool queryResult(uint32_t query, bool* visible) = 0;

    // Texture cache.
    // The animation time; every call also starts a new frame for procedural textures.
    virtual void setTime(double seconds) = 0;
    virtual UTexture* animationFrame(UTexture* texture) = 0;
    // Uploaded on first use; null for null or a texture that cannot be uploaded.
    virtual const GLTextureEntry* textureEntry(UTexture* texture) = 0;
    // The 1 by 1 opaque white texture.
    virtual uint32_t defaultTexture() = 0;
    virtual void textureFiltering(bool trilinear, float anisotropy, float defaultAnimationRate) = 0;
    virtual void flushTextures() = 0;

    // Raw textures (the lightmap atlas pages): square RGBA8, one level, linear, clamped to the edge.
    virtual uint32_t createTexture(int size, const uint8_t* rgba) = 0;
    virtual void updateTexture(uint32_t texture, int x, int y, int width, int height,
                               const uint8_t* rgba) = 0;
    virtual void deleteTextures(const std::vector<uint32_t>& textures) = 0;

    // Canvas.
    virtual Canvas2D* canvas() = 0;
    virtual void beginCanvas(int width, int height) = 0;
    virtual void flushCanvas() = 0;
};

} // namespace hv
