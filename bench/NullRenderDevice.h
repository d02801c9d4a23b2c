/*
 * Lets renderer code run with no graphics context beneath it. Calls that set state, draw or upload
 * return at once and record nothing, so the order of calls does not matter here. The methods that
 * create buffers, queries and textures share one counter as their only state, and the lookups give
 * fixed answers or hand back their argument.
 */
#pragma once

#include "package/resources/RenderDevice.h"

// A render device that draws nothing, for benchmarks of the code above it: static buffers and textures
// get fresh names, queries never have a result.
class NullRenderDevice : public hv::RenderDevice {
public:
    bool isDefaultFramebuffer() override { return false; }
    void beginGammaTarget(int, int) override {}
    void endGammaTarget(int, int, float) override {}
    void applyGammaInPlace(int, int, float) override {}
    void beginFrame(int, int, int, uint8_t) override {}
    void endFrame(int, int, bool) override {}
    void clearOcclusionMask() override {}
    void setOcclusionClass(uint8_t) override {}
    void applySsao(float, float, float, float) override {}
    // The caller's buffer is left untouched, so its contents afterwards are whatever the caller
    // put there.
    void readPixels(int, int, uint8_t*) override {}

    void viewport(int, int, int, int) override {}
    void scissor(int, int, int, int) override {}
    void noScissor() override {}
    void clear(bool, bool, float) override {}
    void depthTest(bool) override {}
    void depthWrite(bool) override {}
    void depthFunc(uint8_t) override {}
    void depthRange(float, float) override {}
    void colourWrite(bool) override {}
    void culling(bool) override {}
    void frontFace(bool) override {}
    void wireframe(bool) override {}
    void polygonOffset(bool, float, float) override {}
    void blendMode(uint8_t) override {}
    void clipPlanes(const float*, int) override {}

    void useWorldProgram() override {}
    void viewProjection(const float*) override {}
    void flags(uint32_t) override {}
    void lightmapOptions(bool, float) override {}
    void pan(float, float) override {}
    void scale(float, float) override {}
    void tint(float, float, float, float) override {}
    void eye(const hv::Vector&, const hv::Vector&) override {}
    void dynamicLights(const std::vector<hv::DeviceLight>&) override {}

    void bindTexture(uint32_t) override {}
    void bindLightmap(uint32_t) override {}
    void drawStreamed(const std::vector<hv::WorldVertex>&, uint8_t) override {}
    void uploadStreamed(const std::vector<hv::WorldVertex>&) override {}
    void drawStreamedRange(int, int) override {}
    // The increment comes first, so the first name is 1 and 0 stays free for defaultTexture.
    hv::StaticBufferHandle createStaticBuffer(const std::vector<hv::WorldVertex>&) override {
        return ++names_;
    }
    void deleteStaticBuffer(hv::StaticBufferHandle) override {}
    void bindStaticBuffer(hv::StaticBufferHandle) override {}
    void drawStaticRange(hv::StaticBufferHandle, int, int) override {}
    void drawStaticRanges(hv::StaticBufferHandle, const int*, const int*, int) override {}

    uint32_t createQuery() override { return ++names_; }
    void deleteQuery(uint32_t) override {}
    void beginQuery(uint32_t) override {}
    void endQuery() override {}
    // The bool is not written, so a caller may read it only after a true return, which this device
    // does not give.
    bool queryResult(uint32_t, bool*) override { return false; }

    void setTime(double) override {}
    // Hands back the texture it was given, so an animated texture stays on that one frame.
    hv::UTexture* animationFrame(hv::UTexture* texture) override { return texture; }
    // Callers must cope with a null entry for every texture, including those they know to be
    // valid.
    const hv::GLTextureEntry* textureEntry(hv::UTexture*) override { return nullptr; }
    uint32_t defaultTexture() override { return 0; }
    void textureFiltering(bool, float, float) override {}
    void flushTextures() override {}

    uint32_t createTexture(int, const uint8_t*) override { return ++names_; }
    void updateTexture(uint32_t, int, int, int, int, const uint8_t*) override {}
    void deleteTextures(const std::vector<uint32_t>&) override {}

    // There is no canvas to draw on, so code run over this device has to check for null before
    // drawing in 2D.
    hv::Canvas2D* canvas() override { return nullptr; }
    void beginCanvas(int, int) override {}
    void flushCanvas() override {}

private:
    // Shared by buffers, queries and textures, so a name is not repeated even across kinds.
    // Deleting does not give names back.
    uint32_t names_ = 0;
};
