// Drawing textured tiles at the canvas cursor.
#include "natives/canvas/CanvasHost.h"
#include "natives/canvas/CanvasNatives.h"
#include "natives/canvas/CanvasProperties.h"

#include "core/Frame.h"
#include "package/resources/UTexture.h"
#include "vm/system/NativeParameters.h"

namespace hv::natives {

namespace {

using namespace offsets;

// The parameters 466 and 468 share: the texture (null for anything else), the tile's size and its texel
// rectangle.
struct TileRequest {
    UTexture* texture = nullptr;
    float width = 0.0f;
    float height = 0.0f;
    float texX = 0.0f;
    float texY = 0.0f;
    float texWidth = 0.0f;
    float texHeight = 0.0f;
};

TileRequest readTile(Frame& frame) {
    TileRequest tile;
    tile.texture = dynamic_cast<UTexture*>(vm::readParameter<UObject*>(frame));
    tile.width = vm::readParameter<float>(frame);
    tile.height = vm::readParameter<float>(frame);
    tile.texX = vm::readParameter<float>(frame);
    tile.texY = vm::readParameter<float>(frame);
    tile.texWidth = vm::readParameter<float>(frame);
    tile.texHeight = vm::readParameter<float>(frame);
    frame.endParameters();
    return tile;
}

// Draws the tile at the cursor (x, y) when a canvas is lent and the style draws.
void drawAt(UObject& self, const TileRequest& tile, float x, float y) {
    Canvas2D* target = canvasHost().canvas;
    if (target == nullptr || canvas::style(self) == 0)
        return;
    preloadObject(tile.texture);
    target->drawTile(tile.texture, canvas::drawStyle(self), !scriptBoolAt(self, Canvas::bNoSmooth),
                     canvas::value(self, Canvas::OrgX) + x, canvas::value(self, Canvas::OrgY) + y, tile.width,
                     tile.height, tile.texX, tile.texY, tile.texWidth, tile.texHeight, canvas::drawColor(self));
}

// Cuts one axis of the tile at the near edge (a negative cursor, which moves to 0) and at the far edge
// `clip`; the texel span shrinks in proportion.
void clipAxis(float& cursor, float& size, float& texStart, float& texSize, float clip) {
    float available = clip - cursor;
    if (cursor < 0.0f) {
        const float cut = texSize * cursor / size;
        texStart -= cut;
        texSize += cut;
        size += cursor;
        cursor = 0.0f;
        available = clip;
    }
    if (size > available) {
        texSize = (available - size) * texSize / size + texSize;
        size = available;
    }
}

} // namespace

void nativeDrawTile(UObject* self, Frame& frame, void*) {
    const TileRequest tile = readTile(frame);
    if (self == nullptr || tile.texture == nullptr)
        return;
    const float curX = canvas::value(*self, Canvas::CurX);
    drawAt(*self, tile, curX, canvas::value(*self, Canvas::CurY));
    canvas::set(*self, Canvas::CurX, curX + (tile.width + canvas::value(*self, Canvas::SpaceX)));
    canvas::raiseLineHeight(*self, tile.height);
}

void nativeDrawClippedTile(UObject* self, Frame& frame, void*) {
    TileRequest tile = readTile(frame);
    if (self == nullptr || tile.texture == nullptr || tile.width <= 0.0f || tile.height <= 0.0f)
        return;
    preloadObject(tile.texture);
    float curX = canvas::value(*self, Canvas::CurX);
    float curY = canvas::value(*self, Canvas::CurY);
    clipAxis(curX, tile.width, tile.texX, tile.texWidth, canvas::value(*self, Canvas::ClipX));
    clipAxis(curY, tile.height, tile.texY, tile.texHeight, canvas::value(*self, Canvas::ClipY));
    canvas::set(*self, Canvas::CurX, curX);
    canvas::set(*self, Canvas::CurY, curY);
    if (tile.width > 0.0f && tile.height > 0.0f)
        drawAt(*self, tile, curX, curY);
    canvas::set(*self, Canvas::CurX, curX + (canvas::value(*self, Canvas::SpaceX) + tile.width));
    canvas::raiseLineHeight(*self, tile.height);
}

} // namespace hv::natives
