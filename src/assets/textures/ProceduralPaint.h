#pragma once

#include <cstdint>

namespace hv {

class UFireTexture;
class UObject;
class UTexture;
struct Spark;

// What one paint step remembers for the next: the last texel and buttons, and where the open line of
// line sparks starts. One per editor, shared by every texture painted.
struct PaintToolState {
    int32_t lastX = 0;
    int32_t lastY = 0;
    bool lastLeft = false;
    bool lastRight = false;
    int32_t lineStartX = 0;
    int32_t lineStartY = 0;
};

// Painting the emitters of fire and water textures: sparks in a fire texture's list, drops in a water
// texture's Drops property. Counts read from a texture are taken as at least 0 and at most what the
// simulation keeps (8192 sparks, 256 drops or the Drops array's length); a count is written back only by
// an edit that adds or erases.

// A fire texture, or an object of the WaterTexture class or one derived from it.
bool isPaintableTexture(const UObject* object);

// One step of the pointer over the texture at the texel with the buttons as they are now.
void paintProcedural(UTexture& texture, PaintToolState& tool, int32_t x, int32_t y, bool left, bool right);

// The generator sparks of type 3 and drops of type 19 take bytes from: the state becomes
// state × 1103515245 + 12345 and gives its bits 16 to 23. Painting steps the process's own state, which
// starts at 625341585.
uint8_t nextRandomByte(uint32_t& state);
uint8_t nextPaintRandomByte();

// A spark of the texture's SparkType at the texel, unless it lies outside the texture or the list is full.
void addSpark(UFireTexture& fire, PaintToolState& tool, int32_t x, int32_t y);
// A copy of the model's type, x and size bytes at row y with its own byte 4; no limit of its own.
void cloneSpark(UFireTexture& fire, const Spark& model, uint8_t phase, int32_t y);
// Sparks along the line from the first texel up to, not including, the second.
void addSparkLine(UFireTexture& fire, PaintToolState& tool, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Gives the last open line spark its frequency.
void closeSparkLine(UFireTexture& fire);
// Removes the sparks within the Manhattan radius of the texel.
void eraseSparks(UFireTexture& fire, int32_t x, int32_t y, int32_t radius);

// A drop of the texture's DropType at the texel, unless it lies outside the texture or the array is full.
void addDrop(UTexture& water, int32_t x, int32_t y);
// Removes the drops within the Manhattan radius of the texel.
void eraseDrops(UTexture& water, int32_t x, int32_t y, int32_t radius);

} // namespace hv
