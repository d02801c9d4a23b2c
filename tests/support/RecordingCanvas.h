#pragma once

#include "package/resources/Canvas2D.h"

#include <string>
#include <vector>

namespace hv::test {

// A canvas that notes every call in order, of a fixed size:
//     RecordingCanvas canvas;            // 800 by 600
//     ... draw ...
//     EXPECT_EQ(canvas.calls[0].kind, RecordingCanvas::Tile);
class RecordingCanvas : public Canvas2D {
public:
    enum Kind { Tile, Rect, Line, SetClip, ClearClip };
    struct Call {
        Kind kind = Tile;
        UTexture* texture = nullptr; // tiles only
        uint8_t style = 0;
        bool smooth = false;
        // x, y, w, h, then for a tile the texel rectangle; a line's two points; a clip's rectangle.
        std::vector<float> values;
        CanvasColor color;
    };

    RecordingCanvas(float width = 800.0f, float height = 600.0f) : width_(width), height_(height) {}

    float width() override { return width_; }
    float height() override { return height_; }
    void setClip(float x, float y, float w, float h) override { calls.push_back({SetClip, nullptr, 0, false, {x, y, w, h}, {}}); }
    void clearClip() override { calls.push_back({ClearClip, nullptr, 0, false, {}, {}}); }
    void drawTile(UTexture* texture, uint8_t style, bool smooth, float x, float y, float w, float h, float texU,
                  float texV, float texUL, float texVL, CanvasColor color) override {
        calls.push_back({Tile, texture, style, smooth, {x, y, w, h, texU, texV, texUL, texVL}, color});
    }
    void drawRect(uint8_t style, float x, float y, float w, float h, CanvasColor color) override {
        calls.push_back({Rect, nullptr, style, false, {x, y, w, h}, color});
    }
    void drawLine(float x1, float y1, float x2, float y2, CanvasColor color) override {
        calls.push_back({Line, nullptr, 0, false, {x1, y1, x2, y2}, color});
    }

    std::vector<Call> calls;

private:
    float width_;
    float height_;
};

} // namespace hv::test
