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
class Canvas2D {
public:
    virtual ~Canvas2D() = default;

    // Queues one quad of the texture's current animation frame: the texel rectangle (texU, texV, texUL,
    // texVL) stretched over the pixel rectangle (x, y, w, h). Style 0 draws nothing, 2 the masked form,
    // 4 with the colour forced to white; a null texture draws the colour alone.
    virtual void drawTile(UTexture* texture, uint8_t style, uint8_t flags, float x, float y, float w, float h,
                          float texU, float texV, float texUL, float texVL, CanvasColor color) = 0;
};

} // namespace hv
