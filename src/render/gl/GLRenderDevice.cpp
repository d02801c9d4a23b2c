/*
 * Carries out rendering operations on OpenGL, setting plain state such as viewport, depth and
 * culling directly and handing shader, texture, canvas and full-screen work to the member objects.
 * A frame starts with beginFrame, which settles the occlusion quality and remembers it with the
 * size. applySsao later combines those values with the framebuffer and textures of main_, so it
 * depends on beginFrame having run. Callers know static geometry by its vertex array name alone,
 * and staticBuffers_ supplies the matching buffer name when it is deleted.
 */
#include "render/gl/GLRenderDevice.h"

#include "render/gl/GLDeviceCalls.h"

#include <algorithm>

namespace hv {

namespace {

// The highest ambient-occlusion quality; there are estimate programs for 1 to 3 only.
constexpr uint8_t maxOcclusionQuality = 3;

} // namespace

// canvas_ is handed programs_ and cache_, which the class declares before it and which are
// therefore already constructed. Moving canvas_ above them in the class would pass it objects
// whose lifetime has not begun.
GLRenderDevice::GLRenderDevice() : canvas_(programs_, cache_) {}

// Framebuffer name 0 is the one the context came with, so the answer is read from the current draw
// binding rather than tracked here.
bool GLRenderDevice::isDefaultFramebuffer() {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return bound == 0;
}

void GLRenderDevice::beginGammaTarget(int width, int height) {
    gamma_.begin(width, height);
}

void GLRenderDevice::endGammaTarget(int width, int height, float exponent) {
    gamma_.end(width, height, exponent);
}

void GLRenderDevice::applyGammaInPlace(int width, int height, float exponent) {
    gamma_.applyInPlace(width, height, exponent);
}

// The pass is built before any frame value is stored: if its constructor throws, the size and
// quality of the previous frame stay and main_.begin is not reached.
void GLRenderDevice::beginFrame(int width, int height, int samples, uint8_t occlusionQuality) {
    // Clamped because the quality later picks an estimate program by index: a request for 7 runs
    // as 3, while 0 stays 0 and means no occlusion.
    const uint8_t quality = std::min(occlusionQuality, maxOcclusionQuality);
    // Quality 0 frees the textures of an existing pass but keeps its programs, so turning
    // occlusion on again needs no new shader compile.
    if (quality != 0 && !ssao_)
        ssao_ = std::make_unique<GLSsaoPass>();
    else if (quality == 0 && ssao_)
        ssao_->releaseTargets();
    // Kept for applySsao, which is given only the projection values and must use the same size and
    // quality as the frame.
    frameWidth_ = width;
    frameHeight_ = height;
    frameQuality_ = quality;
    main_.begin(width, height, samples, quality != 0);
}

void GLRenderDevice::endFrame(int width, int height, bool fxaa) {
    main_.end(width, height, fxaa);
}

void GLRenderDevice::clearOcclusionMask() {
    main_.clearMask();
}

// Class 0 sends 0.0, class 1 sends 0.25 and class 2 sends 1.0 to the programs. A higher class is
// ignored, and the value set before stays in force.
void GLRenderDevice::setOcclusionClass(uint8_t cls) {
    static constexpr float values[3] = {0.0f, 0.25f, 1.0f};
    if (cls < 3)
        programs_.occlusion(values[cls]);
}

// Does nothing in a frame without active occlusion. A depth texture of 0 from main_ is passed on
// as it is: the pass takes it as the sign to copy depth and mask out of the framebuffer first.
void GLRenderDevice::applySsao(float nearZ, float farZ, float tanHalfX, float tanHalfY) {
    if (!main_.occlusionActive() || !ssao_)
        return;
    ssao_->apply(main_.framebuffer(), main_.depthTexture(), main_.maskTexture(), frameWidth_, frameHeight_,
                 frameQuality_, nearZ, farZ, tanHalfX, tanHalfY);
}

void GLRenderDevice::readPixels(int width, int height, uint8_t* rgba) {
    readFramebufferPixels(width, height, rgba);
}

void GLRenderDevice::viewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

// Setting a rectangle also turns the test on; it then limits clears as well as draws until
// noScissor.
void GLRenderDevice::scissor(int x, int y, int width, int height) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
}

void GLRenderDevice::noScissor() {
    glDisable(GL_SCISSOR_TEST);
}

// Clears what the flags name, colour to opaque black. OpenGL applies the scissor rectangle and the
// write masks to clears too, so with depthWrite(false) in force the depth buffer keeps its
// contents even when depth is true.
void GLRenderDevice::clear(bool colour, bool depth, float depthValue) {
    // Outside this method the clear depth is expected to be 1.0, the OpenGL default, so the common
    // case needs no glClearDepth call.
    const bool changedDepth = depthValue != 1.0f;
    if (changedDepth)
        glClearDepth(depthValue);
    GLbitfield bits = 0;
    if (colour) {
        glClearColor(0, 0, 0, 1);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (bits)
        glClear(bits);
    // Puts the default back, as the next clear to 1.0 relies on it and does not set it.
    if (changedDepth)
        glClearDepth(1.0);
}

void GLRenderDevice::depthTest(bool enable) {
    if (enable)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void GLRenderDevice::depthWrite(bool enable) {
    glDepthMask(enable ? GL_TRUE : GL_FALSE);
}

// Maps 0 to less-or-equal, 1 to equal and 2 to always. Other numbers leave the current function in
// place.
void GLRenderDevice::depthFunc(uint8_t function) {
    static constexpr GLenum functions[3] = {GL_LEQUAL, GL_EQUAL, GL_ALWAYS};
    if (function < 3)
        glDepthFunc(functions[function]);
}

void GLRenderDevice::depthRange(float nearValue, float farValue) {
    glDepthRange(nearValue, farValue);
}

// glColorMask covers all draw buffers at once, so this also stops or allows writes to a second
// colour attachment.
void GLRenderDevice::colourWrite(bool enable) {
    const GLboolean mask = enable ? GL_TRUE : GL_FALSE;
    glColorMask(mask, mask, mask, mask);
}

void GLRenderDevice::culling(bool enable) {
    if (enable)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void GLRenderDevice::frontFace(bool clockwise) {
    glFrontFace(clockwise ? GL_CW : GL_CCW);
}

void GLRenderDevice::wireframe(bool enable) {
    glPolygonMode(GL_FRONT_AND_BACK, enable ? GL_LINE : GL_FILL);
}

// The offset is enabled for filled polygons only, so it has no effect on triangles drawn while
// wireframe is on. Factor and units are ignored when disabling.
void GLRenderDevice::polygonOffset(bool enable, float factor, float units) {
    if (enable) {
        glPolygonOffset(factor, units);
        glEnable(GL_POLYGON_OFFSET_FILL);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// The mode also decides the mask output of the main framebuffer: values up to and including Masked
// turn it on, higher values turn it off. The order of the BlendMode values therefore matters here.
void GLRenderDevice::blendMode(uint8_t mode) {
    programs_.blendMode(mode);
    main_.setMaskOutput(mode <= BlendMode::Masked);
}

void GLRenderDevice::clipPlanes(const float* planes, int count) {
    // A null pointer asks for zero clip distances, whatever the count says.
    enableClipDistances(planes ? count : 0);
    programs_.clipPlanes(planes, count);
}

void GLRenderDevice::useWorldProgram() {
    programs_.use();
}

void GLRenderDevice::viewProjection(const float m[16]) {
    programs_.viewProjection(m);
}

void GLRenderDevice::flags(uint32_t f) {
    programs_.flags(f);
}

void GLRenderDevice::lightmapOptions(bool smooth, float detailDistance) {
    programs_.lightmapOptions(smooth, detailDistance);
}

void GLRenderDevice::pan(float panU, float panV) {
    programs_.pan(panU, panV);
}

void GLRenderDevice::scale(float scaleU, float scaleV) {
    programs_.scale(scaleU, scaleV);
}

void GLRenderDevice::tint(float r, float g, float b, float a) {
    programs_.tint(r, g, b, a);
}

void GLRenderDevice::eye(const Vector& location, const Vector& forward) {
    programs_.eye(location, forward);
}

void GLRenderDevice::dynamicLights(const std::vector<DeviceLight>& lights) {
    programs_.dynamicLights(lights);
}

void GLRenderDevice::bindTexture(uint32_t texture) {
    programs_.bindTexture(texture);
}

void GLRenderDevice::bindLightmap(uint32_t texture) {
    programs_.bindLightmap(texture);
}

void GLRenderDevice::drawStreamed(const std::vector<WorldVertex>& vertices, uint8_t primitive) {
    // Only 1 selects lines; any other value draws triangles.
    programs_.drawStreamed(vertices, primitive == 1 ? GL_LINES : GL_TRIANGLES);
}

void GLRenderDevice::uploadStreamed(const std::vector<WorldVertex>& vertices) {
    programs_.uploadStreamed(vertices);
}

// Takes no vertices of its own, so uploadStreamed has to supply them first; several ranges can
// then share one upload.
void GLRenderDevice::drawStreamedRange(int first, int count) {
    programs_.drawStreamedRange(first, count);
}

// The vertex array name doubles as the handle. The buffer name is stored beside it because
// deletion needs both and the caller holds only the first.
StaticBufferHandle GLRenderDevice::createStaticBuffer(const std::vector<WorldVertex>& vertices) {
    const auto [vertexArray, buffer] = programs_.createStaticBuffer(vertices);
    staticBuffers_[vertexArray] = buffer;
    return vertexArray;
}

// A handle that is not in the table is ignored, so deleting the same one twice does nothing the
// second time.
void GLRenderDevice::deleteStaticBuffer(StaticBufferHandle handle) {
    const auto found = staticBuffers_.find(handle);
    if (found == staticBuffers_.end())
        return;
    const GLuint vertexArray = found->first;
    const GLuint buffer = found->second;
    glDeleteVertexArrays(1, &vertexArray);
    glDeleteBuffers(1, &buffer);
    staticBuffers_.erase(found);
}

void GLRenderDevice::bindStaticBuffer(StaticBufferHandle handle) {
    programs_.bindStaticBuffer(handle);
}

void GLRenderDevice::drawStaticRange(StaticBufferHandle handle, int first, int count) {
    programs_.drawStaticRange(handle, first, count);
}

void GLRenderDevice::drawStaticRanges(StaticBufferHandle handle, const int* firsts, const int* counts, int n) {
    programs_.drawStaticRanges(handle, firsts, counts, n);
}

uint32_t GLRenderDevice::createQuery() {
    GLuint query = 0;
    glGenQueries(1, &query);
    return query;
}

void GLRenderDevice::deleteQuery(uint32_t query) {
    glDeleteQueries(1, &query);
}

// Only one query of this target can be active at a time, which is why endQuery needs no name: it
// ends the one begun last.
void GLRenderDevice::beginQuery(uint32_t query) {
    glBeginQuery(GL_ANY_SAMPLES_PASSED, query);
}

void GLRenderDevice::endQuery() {
    glEndQuery(GL_ANY_SAMPLES_PASSED);
}

// Polls without waiting. False means that the result is not ready, and *visible is then left
// untouched; true means that *visible holds the answer.
bool GLRenderDevice::queryResult(uint32_t query, bool* visible) {
    GLuint available = GL_FALSE;
    // Asked first because reading GL_QUERY_RESULT too early would block until the GPU has finished
    // the query.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available)
        return false;
    GLuint passed = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &passed);
    *visible = passed != 0;
    return true;
}

void GLRenderDevice::setTime(double seconds) {
    cache_.setTime(seconds);
}

UTexture* GLRenderDevice::animationFrame(UTexture* texture) {
    return cache_.animationFrame(texture);
}

const GLTextureEntry* GLRenderDevice::textureEntry(UTexture* texture) {
    return cache_.textureFor(texture);
}

uint32_t GLRenderDevice::defaultTexture() {
    return cache_.defaultTexture();
}

void GLRenderDevice::textureFiltering(bool trilinear, float anisotropy, float defaultAnimationRate) {
    cache_.setFiltering(trilinear, anisotropy);
    cache_.setDefaultAnimationRate(defaultAnimationRate);
}

void GLRenderDevice::flushTextures() {
    cache_.flush();
}

uint32_t GLRenderDevice::createTexture(int size, const uint8_t* rgba) {
    return createRawTexture(size, rgba);
}

void GLRenderDevice::updateTexture(uint32_t texture, int x, int y, int width, int height, const uint8_t* rgba) {
    updateRawTexture(texture, x, y, width, height, rgba);
}

void GLRenderDevice::deleteTextures(const std::vector<uint32_t>& textures) {
    deleteRawTextures(textures);
}

Canvas2D* GLRenderDevice::canvas() {
    return &canvas_;
}

void GLRenderDevice::beginCanvas(int width, int height) {
    canvas_.setSize(width, height);
}

void GLRenderDevice::flushCanvas() {
    if (canvas_.pending())
        canvas_.flush();
}

} // namespace hv
