#include "DemoTexturePatterns.h"

#include <algorithm>
#include <cmath>

namespace hv::gamedata {

namespace {

using compiler::Image;

struct Colour {
    double r, g, b;
};

constexpr uint8_t jointRamp = 128;

// Palette entries: red in the lowest byte, opaque.
void fillRamp(Image& image, uint8_t first, Colour dark, Colour light) {
    for (uint32_t i = 0; i < 128; ++i) {
        const double t = i / 127.0;
        auto channel = [t](double from, double to) {
            return static_cast<uint32_t>(std::lround(from + (to - from) * t));
        };
        image.palette[first + i] = channel(dark.r, light.r) | channel(dark.g, light.g) << 8 |
                                   channel(dark.b, light.b) << 16 | 0xFF000000u;
    }
}

uint32_t hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// A value in [-1, 1] from the hash.
double noise(uint32_t x, uint32_t y, uint32_t seed) {
    return (hash(x, y, seed) & 0xFFFF) / 32767.5 - 1.0;
}

// Shade s in [0, 1] of the ramp that starts at `first`.
void put(Image& image, uint32_t x, uint32_t y, uint8_t first, double shade) {
    const double clamped = std::clamp(shade, 0.0, 1.0);
    image.pixels[y * image.width + x] = static_cast<uint8_t>(first + std::lround(clamped * 127.0));
}

// Courses 16 texels high of bricks 32 wide, every other course shifted by half a brick; 2-texel mortar.
void drawBricks(Image& image) {
    fillRamp(image, 0, {60, 22, 16}, {205, 96, 64});
    fillRamp(image, jointRamp, {72, 70, 66}, {182, 176, 166});
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t course = y / 16;
            const uint32_t shifted = x + (course % 2) * 16;
            if (y % 16 < 2 || shifted % 32 < 2) {
                put(image, x, y, jointRamp, 0.55 + 0.15 * noise(x, y, 2));
                continue;
            }
            const double tint =
                0.35 + 0.4 * ((hash(shifted / 32 % (image.width / 32), course, 1) & 0xFF) / 255.0);
            put(image, x, y, 0, tint + 0.08 * noise(x, y, 3));
        }
}

// Square tiles 32 texels wide in two alternating glazes, 1-texel grout on their top and left edges.
void drawFloorTiles(Image& image) {
    fillRamp(image, 0, {38, 44, 62}, {214, 206, 188});
    fillRamp(image, jointRamp, {18, 18, 18}, {92, 92, 92});
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            if (x % 32 == 0 || y % 32 == 0) {
                put(image, x, y, jointRamp, 0.5 + 0.2 * noise(x, y, 4));
                continue;
            }
            const bool light = (x / 32 + y / 32) % 2 == 0;
            put(image, x, y, 0, (light ? 0.8 : 0.25) + 0.04 * noise(x, y, 5));
        }
}

// Boards 32 texels high running along U, each with a wavy grain and one butt joint at a hashed place.
void drawPlanks(Image& image) {
    fillRamp(image, 0, {72, 40, 20}, {204, 142, 82});
    fillRamp(image, jointRamp, {18, 11, 6}, {64, 42, 22});
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t board = y / 32;
            const uint32_t joint = hash(board, 0, 6) % image.width;
            if (y % 32 == 0 || x == joint) {
                put(image, x, y, jointRamp, 0.4 + 0.2 * noise(x, y, 7));
                continue;
            }
            const double phase = (hash(board, 1, 8) & 0xFF) / 40.0;
            const double grain = std::sin(y * 0.9 + phase + 2.5 * std::sin(x * 0.045 + phase));
            put(image, x, y, 0, 0.5 + 0.22 * grain + 0.05 * noise(x, y, 9));
        }
}

// A brushed plate: each row a shade of its own, a dark border and four rivets of radius 3.
void drawMetal(Image& image) {
    fillRamp(image, 0, {70, 76, 86}, {192, 196, 206});
    fillRamp(image, jointRamp, {36, 36, 42}, {234, 234, 240});
    const double rivets[4][2] = {{8, 8}, {55, 8}, {8, 55}, {55, 55}};
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            if (x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1) {
                put(image, x, y, jointRamp, 0.05);
                continue;
            }
            bool onRivet = false;
            for (const auto& rivet : rivets) {
                const double dx = x - rivet[0];
                const double dy = y - rivet[1];
                if (dx * dx + dy * dy <= 9.0) {
                    // Lit from the top left.
                    put(image, x, y, jointRamp, 0.6 - 0.12 * (dx + dy));
                    onRivet = true;
                }
            }
            if (!onRivet)
                put(image, x, y, 0, 0.55 + 0.12 * noise(0, y, 10) + 0.05 * noise(x, y, 11));
        }
}

// Square panels 64 texels wide with a bevel 3 texels deep, lit from the top left, and a speckled face.
void drawCeiling(Image& image) {
    fillRamp(image, 0, {88, 88, 80}, {236, 230, 214});
    fillRamp(image, jointRamp, {40, 40, 36}, {120, 118, 110});
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint32_t u = x % 64;
            const uint32_t v = y % 64;
            if (u == 0 || v == 0) {
                put(image, x, y, jointRamp, 0.3);
                continue;
            }
            double shade = 0.7 + 0.06 * noise(x, y, 12);
            if (u < 4 || v < 4)
                shade = 0.95;
            else if (u > 60 || v > 60)
                shade = 0.35;
            put(image, x, y, 0, shade);
        }
}

constexpr DemoTexture textures[] = {
    {"Bricks", 128, 128, &drawBricks},   {"FloorTiles", 128, 128, &drawFloorTiles},
    {"Planks", 256, 128, &drawPlanks},   {"Metal", 64, 64, &drawMetal},
    {"Ceiling", 128, 128, &drawCeiling},
};

} // namespace

std::span<const DemoTexture> demoTextures() {
    return textures;
}

Image drawDemoTexture(const DemoTexture& texture) {
    Image image;
    image.width = texture.width;
    image.height = texture.height;
    image.pixels.assign(static_cast<size_t>(texture.width) * texture.height, 0);
    texture.draw(image);
    return image;
}

} // namespace hv::gamedata
