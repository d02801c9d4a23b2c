/*
 * Collects 2D tiles, rectangles and lines as vertices and streams them to the world programs in
 * batches. Each draw call first passes its key to useKey, which flushes pending vertices of a
 * different key, and then appends its vertices. flush() turns the key into blend state, sets a
 * pixel-space projection and the scissor, draws, and resets part of the GL state. Clip changes
 * flush as well, because the clip is read only when the batch is drawn.
 */
#include "render/gl/GLCanvas.h"

#include "render/gl/GLTextureCache.h"
#include "render/gl/GLWorldProgram.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Script floats reach the clip unchecked: NaN becomes 0 and everything stays within ±2^30, so the scissor
// arithmetic below cannot overflow.
constexpr double clipLimit = 1073741824.0;

int32_t clipValue(double value) {
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -clipLimit, clipLimit));
}

int32_t clampToInt(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

struct BatchState {
    uint8_t blend;
    uint32_t flags;
};

// Maps a style to its blend mode and shader flags; masked batches of style 1 or 4 and all of style
// 2 get flags 5. An unmasked style 1 batch is opaque with a real texture but alpha-blended on the
// default texture, so that plain rectangles and lines can be translucent.
BatchState batchState(uint8_t style, bool masked, bool whiteTexture) {
    if (style <= 1) {
        if (masked)
            return {BlendMode::Masked, 5};
        return {whiteTexture ? BlendMode::AlphaBlend : BlendMode::Opaque, 1};
    }
    if (style == 2)
        return {BlendMode::Masked, 5};
    if (style == 3)
        return {BlendMode::Translucent, 1};
    if (style == 4)
        return {BlendMode::Modulated, masked ? 5u : 1u};
    return {BlendMode::AlphaBlend, 1};
}

} // namespace

GLCanvas::GLCanvas(GLWorldProgram& programs, GLTextureCache& textures) : programs_(programs), textures_(textures) {
    // A bound sampler object overrides the texture's own filter and wrap settings, so flush() can
    // draw the same texture unsmoothed without changing it.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GLCanvas::~GLCanvas() {
    glDeleteSamplers(1, &sampler_);
}

void GLCanvas::setClip(float x, float y, float w, float h) {
    const int32_t rect[4] = {clipValue(std::floor(static_cast<double>(x))),
                             clipValue(std::floor(static_cast<double>(y))),
                             std::max(clipValue(std::ceil(static_cast<double>(w))), 0),
                             std::max(clipValue(std::ceil(static_cast<double>(h))), 0)};
    // The comparison uses the rounded rectangle, so fractional changes that land on the same
    // pixels do not split the batch.
    if (clipOn_ && std::equal(rect, rect + 4, clip_))
        return;
    // The pending vertices belong to the old clip, so they must be drawn before clip_ is
    // overwritten.
    flush();
    clipOn_ = 1;
    std::copy(rect, rect + 4, clip_);
}

void GLCanvas::clearClip() {
    if (!clipOn_)
        return;
    flush();
    clipOn_ = 0;
}

void GLCanvas::setSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    vertices_.clear();
    clipOn_ = 0;
}

void GLCanvas::useKey(const Key& key) {
    // Colour is not part of the key: it is stored in each vertex, so differently coloured tiles
    // can share a batch.
    if (!vertices_.empty() && !(key == key_))
        flush();
    key_ = key;
}

void GLCanvas::addVertex(float x, float y, float u, float v, CanvasColor color) {
    WorldVertex& vertex = vertices_.emplace_back();
    vertex.position[0] = x;
    vertex.position[1] = y;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    vertex.color[0] = color.r;
    vertex.color[1] = color.g;
    vertex.color[2] = color.b;
    vertex.color[3] = color.a;
    vertex.normal[2] = 1.0f;
}

void GLCanvas::drawTile(UTexture* texture, uint8_t style, bool smooth, float x, float y, float w, float h,
                        float texU, float texV, float texUL, float texVL, CanvasColor color) {
    if (style == 0)
        return;
    UTexture* frame = textures_.animationFrame(texture);
    const GLTextureEntry* entry = style == 2 ? textures_.maskedTextureFor(frame) : textures_.textureFor(frame);
    Key key;
    float tw = 1.0f;
    float th = 1.0f;
    if (entry) {
        key.texture = entry->name;
        key.masked = entry->masked;
        tw = static_cast<float>(entry->width);
        th = static_cast<float>(entry->height);
    } else if (texture) {
        // A texture without a cache entry draws nothing; only a null texture falls back to the
        // default one. Both early returns come before useKey, so a skipped tile leaves the batch
        // alone.
        return;
    } else {
        key.texture = textures_.defaultTexture();
    }
    key.style = style;
    key.smooth = smooth ? 1 : 0;
    key.primitive = GL_TRIANGLES;
    useKey(key);
    // Modulated tiles ignore the caller's colour and use plain white.
    if (style == 4)
        color = {1, 1, 1, 1};
    // Texture coordinates arrive in texels and are divided by the entry's size: texU 64 and texUL
    // 32 on a texture 128 wide give 0.5 to 0.75.
    const float u0 = texU / tw;
    const float v0 = texV / th;
    const float u1 = (texU + texUL) / tw;
    const float v1 = (texV + texVL) / th;
    addVertex(x, y, u0, v0, color);
    addVertex(x + w, y, u1, v0, color);
    addVertex(x + w, y + h, u1, v1, color);
    addVertex(x, y, u0, v0, color);
    addVertex(x + w, y + h, u1, v1, color);
    addVertex(x, y + h, u0, v1, color);
}

void GLCanvas::drawRect(uint8_t style, float x, float y, float w, float h, CanvasColor color) {
    // Style 2 becomes 1 because a rectangle has no texture to mask; style 1 on the default texture
    // is alpha-blended.
    drawTile(nullptr, style == 2 ? 1 : style, false, x, y, w, h, 0, 0, 1, 1, color);
}

void GLCanvas::drawLine(float x1, float y1, float x2, float y2, CanvasColor color) {
    useKey({textures_.defaultTexture(), 1, 0, 1, GL_LINES});
    // Half a pixel moves the end points from pixel corners to pixel centres.
    addVertex(x1 + 0.5f, y1 + 0.5f, 0, 0, color);
    addVertex(x2 + 0.5f, y2 + 0.5f, 0, 0, color);
}

void GLCanvas::flush() {
    if (vertices_.empty())
        return;
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    // Column-major map from pixels with y down to clip space: on a 640 by 480 canvas (0, 0) goes
    // to (-1, 1) and (320, 240) to (0, 0).
    const float projection[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
    programs_.use();
    programs_.viewProjection(projection);
    programs_.pan(0, 0);
    programs_.tint(1, 1, 1, 1);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (clipOn_) {
        glEnable(GL_SCISSOR_TEST);
        // The scissor box counts from the bottom: height 480, y 10 and clip height 100 give 370.
        // The sum is done in 64 bits and clamped before it goes back to int.
        const int64_t bottom = int64_t{height_} - clip_[1] - clip_[3];
        glScissor(clip_[0], clampToInt(bottom), clip_[2], clip_[3]);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    const BatchState state = batchState(key_.style, key_.masked != 0, key_.texture == textures_.defaultTexture());
    programs_.flags(state.flags);
    programs_.blendMode(state.blend);
    programs_.bindTexture(key_.texture);
    // Sampler 0 leaves the texture's own filtering in effect. The binding is cleared after the
    // draw, or it would also override later textures on this unit.
    glBindSampler(0, key_.smooth ? 0 : sampler_);
    programs_.drawStreamed(vertices_, key_.primitive);
    glBindSampler(0, 0);
    vertices_.clear();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace hv
