#pragma once

#include "package/resources/Canvas2D.h"
#include "package/resources/RenderDeviceTypes.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace hv {

class GLTextureCache;
class GLWorldProgram;

// The 2D canvas on the world programs: tiles, rectangles and lines gather into one vertex list and are drawn
// together while they share texture, style, masking, smoothing and primitive; a change of any of those, a
// clip change or flush() draws the batch.
class GLCanvas : public Canvas2D {
public:
    GLCanvas(GLWorldProgram& programs, GLTextureCache& textures);
    ~GLCanvas() override;
    GLCanvas(const GLCanvas&) = delete;
    GLCanvas& operator=(const GLCanvas&) = delete;

    float width() override { return static_cast<float>(width_); }
    float height() override { return static_cast<float>(height_); }
    // Floors the corner, ceils the size (negative sizes become 0); an unchanged clip keeps the batch.
    void setClip(float x, float y, float w, float h) override;
    void clearClip() override;
    void drawTile(UTexture* texture, uint8_t style, bool smooth, float x, float y, float w, float h, float texU,
                  float texV, float texUL, float texVL, CanvasColor color) override;
    void drawRect(uint8_t style, float x, float y, float w, float h, CanvasColor color) override;
    void drawLine(float x1, float y1, float x2, float y2, CanvasColor color) override;

    // Sizes below 1 become 1; drops the undrawn batch and the clip.
    void setSize(int width, int height);
    // Draws the pending batch; changes the world programs' projection, pan, tint, flags, blend and texture.
    void flush();

    bool pending() const { return !vertices_.empty(); }
    bool clipOn() const { return clipOn_ != 0; }
    // The clip rectangle: x, y, width, height.
    const int32_t* clip() const { return clip_; }

private:
    struct Key {
        GLuint texture = 0;
        uint8_t style = 1;
        uint8_t masked = 0;
        uint8_t smooth = 1;
        GLenum primitive = 0;
        bool operator==(const Key&) const = default;
    };

    // Flushes when vertices are pending under another key, then takes the key.
    void useKey(const Key& key);
    void addVertex(float x, float y, float u, float v, CanvasColor color);

    GLWorldProgram& programs_;
    GLTextureCache& textures_;
    int32_t width_ = 1;
    int32_t height_ = 1;
    uint8_t clipOn_ = 0;
    int32_t clip_[4]{};
    std::vector<WorldVertex> vertices_;
    Key key_;
    GLuint sampler_ = 0;
};

} // namespace hv
