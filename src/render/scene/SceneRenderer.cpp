/*
 * Runs the frame around the 3D views: time step, output size, clearing, gamma and pixel readback.
 * The expected order is beginFrame, the views, endFrame, then setBrightness, which closes the
 * gamma target that beginFrame may have opened; endFrame leaves it open. Time comes from the
 * monotonic clock unless fixed, and the animation time derived from it yields the fade step.
 */
#include "render/scene/SceneRenderer.h"

#include "package/resources/RenderDevice.h"
#include "render/lighting/LightTables.h"
#include "render/gl/GLRenderDevice.h"

#include <cmath>
#include <cstring>
#include <ctime>

namespace hv {

namespace {

constexpr int32_t atlasPageSize = 1024;
// Frame time steps are counted in 1/768 s and kept to a byte.
constexpr double fadeUnitsPerSecond = 768.0;
constexpr float gammaEpsilon = 0.0001f;

bool gammaIsOne(float gamma) {
    return std::fabs(gamma - 1.0f) < gammaEpsilon;
}

// The time step in fade units, clamped in double before the conversion: a long pause, a clock jump or a
// NaN cannot overflow it.
int32_t fadeUnits(double seconds) {
    const double units = seconds * fadeUnitsPerSecond;
    // The negated test also catches NaN, and a clock stepping back gives 0. A 16 ms step gives
    // 12.288 units, kept as 12; steps from about a third of a second on give 255.
    if (!(units > 0.0))
        return 0;
    if (units >= 255.0)
        return 255;
    return static_cast<int32_t>(units);
}

} // namespace

double rendererClock() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t micros = (static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec) / 1000;
    return static_cast<double>(micros) / 1000000.0;
}

SceneRenderer::SceneRenderer() : SceneRenderer(std::make_unique<GLRenderDevice>()) {}

// The atlas takes a reference to the device, so the device member must stay declared before it.
SceneRenderer::SceneRenderer(std::unique_ptr<RenderDevice> renderDevice)
    : device(std::move(renderDevice)), lightmapAtlas(*device, atlasPageSize), clockBase(rendererClock()) {}

SceneRenderer::~SceneRenderer() {
    // Runs while the device member is still alive, which deleting the level's buffers needs.
    releaseLevel();
}

void SceneRenderer::setFixedTime(double seconds) {
    timeFixed = true;
    time = seconds;
}

void SceneRenderer::setAnimationTime(double seconds) {
    animationTimeOverride = seconds;
}

Canvas2D* SceneRenderer::canvas() {
    return device->canvas();
}

void SceneRenderer::beginFrame(int frameWidth, int frameHeight) {
    if (!timeFixed)
        time = rendererClock() - clockBase;
    animationTime = animationTimeOverride >= 0.0 ? animationTimeOverride : time;
    // A negative last time marks the first frame, which has no earlier frame to measure from and
    // so does not fade.
    fadeStep = lastAnimationTime < 0.0 ? 0 : fadeUnits(animationTime - lastAnimationTime);
    ++frameCounter;
    lastAnimationTime = animationTime;
    LightNoise::instance().tick(static_cast<float>(time));
    width = std::max(1, frameWidth);
    height = std::max(1, frameHeight);
    aspect = static_cast<float>(width) / static_cast<float>(height);
    device->setTime(animationTime);
    // Uses the gamma left by the previous setBrightness call, as this frame's brightness arrives
    // only after drawing.
    gammaTargetActive = device->isDefaultFramebuffer() && !gammaIsOne(gamma);
    if (gammaTargetActive)
        device->beginGammaTarget(width, height);
    device->viewport(0, 0, width, height);
    device->depthWrite(true);
    device->clear(true, true, 1.0f);
    device->beginCanvas(width, height);
}

void SceneRenderer::endFrame() {
    device->flushCanvas();
    device->blendMode(BlendMode::Opaque);
}

void SceneRenderer::setBrightness(float brightness) {
    const float b = brightness < 0.01f ? 0.01f : brightness;
    // Brightness 0.4 gives gamma 1, which needs no correction; 0.5 gives 0.8.
    gamma = 1.0f / (b * 2.5f);
    device->flushCanvas();
    // An open target must be ended even when the new gamma is 1, because the frame was drawn into
    // it. Clearing the flag sends a second call in the same frame down the in-place path.
    if (gammaTargetActive) {
        gammaTargetActive = false;
        device->endGammaTarget(width, height, gamma);
    } else if (!gammaIsOne(gamma)) {
        device->applyGammaInPlace(width, height, gamma);
    }
}

void SceneRenderer::setRenderOptions(const RenderOptions& o) {
    device->textureFiltering(o.trilinear, o.anisotropy, o.animationRate);
    // Compares with the stored options, so they may be replaced only afterwards.
    if (o.smoothLightmaps != options.smoothLightmaps || !(o.detailDistance == options.detailDistance))
        device->lightmapOptions(o.smoothLightmaps, o.detailDistance);
    options = o;
}

void SceneRenderer::readPixels(std::vector<uint8_t>& out, int& outWidth, int& outHeight) {
    device->flushCanvas();
    outWidth = width;
    outHeight = height;
    const size_t row = static_cast<size_t>(width) * 4;
    const size_t bytes = row * static_cast<size_t>(height);
    out.resize(bytes);
    std::vector<uint8_t> bottomUp(bytes, 0);
    device->readPixels(width, height, bottomUp.data());
    // Flips the rows: with height 3, output row 0 comes from device row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
}

} // namespace hv
