#pragma once

// A render device without GL for tests of what draws through hv::RenderDevice: raw textures are kept as
// pixel arrays that updates write into, and every texture call is logged; static buffers keep their
// vertices; the frame, state, canvas and buffer operations the scene renderer makes are logged in order
// with their arguments in `calls` (texture deletions too). Every other operation does nothing (queries never
// have a result, texture entries are null).
//
//     hv::test::RecordingRenderDevice device;
//     hv::LightmapAtlas atlas(device, 64);
//     ...
//     const auto& page = device.texture(atlas.pageTexture(0)); // 64 × 64 × 4 bytes

#include "package/resources/RenderDevice.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hv::test {

class RecordingRenderDevice : public RenderDevice {
public:
    struct TextureUpdate {
        uint32_t texture = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
    };

    // One logged operation: its name and its numeric arguments (bools as 0 and 1).
    struct Call {
        std::string name;
        std::vector<double> args;
    };

    std::vector<Call> calls;
    // The names of `calls`, in order.
    std::vector<std::string> callNames() const;
    // What isDefaultFramebuffer answers.
    bool defaultFramebuffer = true;
    // What readPixels returns, bottom row first; zeros when it does not hold width × height × 4 bytes.
    std::vector<uint8_t> framePixels;
    // Live static buffers by handle (handles count up from 1).
    std::map<StaticBufferHandle, std::vector<WorldVertex>> staticBuffers;

    // Live textures by name: size × size × 4 bytes.
    std::map<uint32_t, std::vector<uint8_t>> textures;
    std::map<uint32_t, int> sizes;
    std::vector<uint32_t> created;
    std::vector<TextureUpdate> updates;
    std::vector<uint32_t> deleted;

    const std::vector<uint8_t>& texture(uint32_t name) const { return textures.at(name); }

    bool isDefaultFramebuffer() override;
    void beginGammaTarget(int width, int height) override { log("beginGammaTarget", width, height); }
    void endGammaTarget(int width, int height, float exponent) override {
        log("endGammaTarget", width, height, exponent);
    }
    void applyGammaInPlace(int width, int height, float exponent) override {
        log("applyGammaInPlace", width, height, exponent);
    }
    void beginFrame(int, int, int, uint8_t) override {}
    void endFrame(int, int, bool) override {}
    void clearOcclusionMask() override {}
    void setOcclusionClass(uint8_t) override {}
    void applySsao(float, float, float, float) override {}
    void readPixels(int width, int height, uint8_t* rgba) override;

    void viewport(int x, int y, int width, int height) override { log("viewport", x, y, width, height); }
    void scissor(int, int, int, int) override {}
    void noScissor() override {}
    void clear(bool colour, bool depth, float depthValue) override {
        log("clear", colour, depth, depthValue);
    }
    void depthTest(bool) override {}
    void depthWrite(bool enable) override { log("depthWrite", enable); }
    void depthFunc(uint8_t) override {}
    void depthRange(float, float) override {}
    void colourWrite(bool) override {}
    void culling(bool) override {}
    void frontFace(bool) override {}
    void wireframe(bool) override {}
    void polygonOffset(bool, float, float) override {}
    void blendMode(uint8_t mode) override { log("blendMode", mode); }
    void clipPlanes(const float*, int) override {}

    void useWorldProgram() override {}
    void viewProjection(const float*) override {}
    void flags(uint32_t) override {}
    void lightmapOptions(bool smooth, float detailDistance) override {
        log("lightmapOptions", smooth, detailDistance);
    }
    void pan(float, float) override {}
    void scale(float, float) override {}
    void tint(float, float, float, float) override {}
    void eye(const Vector&, const Vector&) override {}
    void dynamicLights(const std::vector<DeviceLight>&) override {}

    void bindTexture(uint32_t) override {}
    void bindLightmap(uint32_t) override {}
    void drawStreamed(const std::vector<WorldVertex>&, uint8_t) override {}
    void uploadStreamed(const std::vector<WorldVertex>&) override {}
    void drawStreamedRange(int, int) override {}
    StaticBufferHandle createStaticBuffer(const std::vector<WorldVertex>& vertices) override;
    void deleteStaticBuffer(StaticBufferHandle handle) override;
    void bindStaticBuffer(StaticBufferHandle) override {}
    void drawStaticRange(StaticBufferHandle, int, int) override {}
    void drawStaticRanges(StaticBufferHandle, const int*, const int*, int) override {}

    uint32_t createQuery() override { return 0; }
    void deleteQuery(uint32_t query) override { log("deleteQuery", query); }
    void beginQuery(uint32_t) override {}
    void endQuery() override {}
    bool queryResult(uint32_t, bool*) override { return false; }

    void setTime(double seconds) override { log("setTime", seconds); }
    UTexture* animationFrame(UTexture* texture) override { return texture; }
    const GLTextureEntry* textureEntry(UTexture*) override { return nullptr; }
    uint32_t defaultTexture() override { return 0; }
    void textureFiltering(bool trilinear, float anisotropy, float defaultAnimationRate) override {
        log("textureFiltering", trilinear, anisotropy, defaultAnimationRate);
    }
    void flushTextures() override { log("flushTextures"); }

    // Names count up from 1. Updates are clipped to the texture; one of an unknown texture fails the test.
    uint32_t createTexture(int size, const uint8_t* rgba) override;
    void updateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* rgba) override;
    void deleteTextures(const std::vector<uint32_t>& names) override;

    Canvas2D* canvas() override { return nullptr; }
    void beginCanvas(int width, int height) override { log("beginCanvas", width, height); }
    void flushCanvas() override { log("flushCanvas"); }

private:
    template <class... T> void log(const char* name, T... args) {
        calls.push_back({name, {static_cast<double>(args)...}});
    }

    uint32_t nextName_ = 1;
    StaticBufferHandle nextBuffer_ = 1;
};

} // namespace hv::test
