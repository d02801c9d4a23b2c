#pragma once

#include "package/resources/RenderDevice.h"
#include "render/gl/GLCanvas.h"
#include "render/gl/GLGammaPass.h"
#include "render/gl/GLMainFramebuffer.h"
#include "render/gl/GLSsaoPass.h"
#include "render/gl/GLTextureCache.h"
#include "render/gl/GLWorldProgram.h"

#include <memory>
#include <unordered_map>

namespace hv {

// The OpenGL 3.3 render device: owns the world programs, gamma pass, main framebuffer, ambient-occlusion
// pass, texture cache and canvas and routes each operation to the part that carries it out. Create and
// destroy it with its context current.
class GLRenderDevice : public RenderDevice {
public:
    // Throws "shader compile failed: " or "shader link failed: " with the driver's log.
    GLRenderDevice();
    // Static buffers still in the table are not deleted: their owner deletes them before.
    ~GLRenderDevice() override = default;
    GLRenderDevice(const GLRenderDevice&) = delete;
    GLRenderDevice& operator=(const GLRenderDevice&) = delete;

    bool isDefaultFramebuffer() override;
    void beginGammaTarget(int width, int height) override;
    void endGammaTarget(int width, int height, float exponent) override;
    void applyGammaInPlace(int width, int height, float exponent) override;
    // Qualities above 3 run as 3. The first frame with ambient occlusion builds its pass, which may throw;
    // the frame is not begun then.
    void beginFrame(int width, int height, int samples, uint8_t occlusionQuality) override;
    void endFrame(int width, int height, bool fxaa) override;
    void clearOcclusionMask() override;
    void setOcclusionClass(uint8_t cls) override;
    void applySsao(float nearZ, float farZ, float tanHalfX, float tanHalfY) override;
    void readPixels(int width, int height, uint8_t* rgba) override;

    void viewport(int x, int y, int width, int height) override;
    void scissor(int x, int y, int width, int height) override;
    void noScissor() override;
    void clear(bool colour, bool depth, float depthValue) override;
    void depthTest(bool enable) override;
    void depthWrite(bool enable) override;
    void depthFunc(uint8_t function) override;
    void depthRange(float nearValue, float farValue) override;
    void colourWrite(bool enable) override;
    void culling(bool enable) override;
    void frontFace(bool clockwise) override;
    void wireframe(bool enable) override;
    void polygonOffset(bool enable, float factor, float units) override;
    void blendMode(uint8_t mode) override;
    void clipPlanes(const float* planes, int count) override;

    void useWorldProgram() override;
    void viewProjection(const float m[16]) override;
    void flags(uint32_t f) override;
    void lightmapOptions(bool smooth, float detailDistance) override;
    void pan(float panU, float panV) override;
    void scale(float scaleU, float scaleV) override;
    void tint(float r, float g, float b, float a) override;
    void eye(const Vector& location, const Vector& forward) override;
    void dynamicLights(const std::vector<DeviceLight>& lights) override;

    void bindTexture(uint32_t texture) override;
    void bindLightmap(uint32_t texture) override;
    void drawStreamed(const std::vector<WorldVertex>& vertices, uint8_t primitive) override;
    void uploadStreamed(const std::vector<WorldVertex>& vertices) override;
    void drawStreamedRange(int first, int count) override;
    StaticBufferHandle createStaticBuffer(const std::vector<WorldVertex>& vertices) override;
    void deleteStaticBuffer(StaticBufferHandle handle) override;
    void bindStaticBuffer(StaticBufferHandle handle) override;
    void drawStaticRange(StaticBufferHandle handle, int first, int count) override;
    void drawStaticRanges(StaticBufferHandle handle, const int* firsts, const int* counts, int n) override;

    uint32_t createQuery() override;
    void deleteQuery(uint32_t query) override;
    void beginQuery(uint32_t query) override;
    void endQuery() override;
    bool queryResult(uint32_t query, bool* visible) override;

    void setTime(double seconds) override;
    UTexture* animationFrame(UTexture* texture) override;
    const GLTextureEntry* textureEntry(UTexture* texture) override;
    uint32_t defaultTexture() override;
    void textureFiltering(bool trilinear, float anisotropy, float defaultAnimationRate) override;
    void flushTextures() override;

    uint32_t createTexture(int size, const uint8_t* rgba) override;
    void updateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* rgba) override;
    void deleteTextures(const std::vector<uint32_t>& textures) override;

    Canvas2D* canvas() override;
    void beginCanvas(int width, int height) override;
    void flushCanvas() override;

    // The parts, for tests.
    GLMainFramebuffer& mainFramebuffer() { return main_; }
    GLSsaoPass* ssaoPass() { return ssao_.get(); }
    GLCanvas& glCanvas() { return canvas_; }

private:
    // Declared in construction order; the ambient-occlusion pass comes later, at the first frame with it.
    GLWorldProgram programs_;
    GLGammaPass gamma_;
    GLMainFramebuffer main_;
    std::unique_ptr<GLSsaoPass> ssao_;
    GLTextureCache cache_;
    GLCanvas canvas_;
    std::unordered_map<StaticBufferHandle, GLuint> staticBuffers_;
    int32_t frameWidth_ = 0;
    uint8_t frameQuality_ = 0;
    int32_t frameHeight_ = 0;
};

} // namespace hv
