#pragma once

#include <cstdint>

namespace hv {

class UTexture;

// A colour passed to the canvas: red, green, blue, alpha.
struct CanvasColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// The abstract 2D canvas that fonts and other runtime code draw through; the render device implements it.
// Pixel coordinates, (0, 0) at the top-left corner, y growing downwards.
class Canvas2D {
public:
    virtual ~Canvas2D() = default;

    virtual float width() = 0;
    virtual float height() = 0;
    // Restricts drawing to the rectangle.
    virtual void setClip(float x, float y, float w, float h) = 0;
    virtual void clearClip() = 0;
    // Queues one quad of the texture's current animation frame: the texel rectangle (texU, texV, texUL,
    // texVL) stretched over the pixel rectangle (x, y, w, h). Style 0 draws nothing, 1 normal, 2 masked,
    // 3 translucent, 4 modulated (the colour forced to white), 5 and above alpha-blended; a null texture
    // draws the colour alone; smooth false samples the nearest texel.
    virtual void drawTile(UTexture* texture, uint8_t style, bool smooth, float x, float y, float w, float h,
                          float texU, float texV, float texUL, float texVL, CanvasColor color) = 0;
    // Fills the rectangle with the colour.
    virtual void drawRect(uint8_t style, float x, float y, float w, float h, CanvasColor color) = 0;
    // A one-pixel line through the centres of the two points' pixels.
    virtual void drawLine(float x1, float y1, float x2, float y2, CanvasColor color) = 0;
};

} // namespace hv
