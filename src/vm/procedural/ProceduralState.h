#pragma once

#include "package/resources/UFireTexture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hv {

class UObject;
class UPalette;

// Kinds of procedural texture, by the class test of proceduralKind.
namespace ProceduralKind {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Fire = 1;
inline constexpr uint8_t Water = 2; // the common base of wave and wet; simulates nothing
inline constexpr uint8_t Wave = 3;
inline constexpr uint8_t Wet = 4;
inline constexpr uint8_t Ice = 5;
} // namespace ProceduralKind

// One drop of a water texture, eight bytes, the layout of one element of the "Drops" property.
struct Drop {
    uint8_t type = 0;
    uint8_t v = 0; // value, or the phase that yields it
    uint8_t x = 0; // column in half resolution
    uint8_t y = 0; // row pair
    uint8_t a = 0; // counter, or the low byte of a 16-bit angle
    uint8_t b = 0;
    uint8_t c = 0; // phase speed, or the low byte of a 16-bit angular speed
    uint8_t d = 0;
};
static_assert(sizeof(Drop) == 8, "a drop is eight bytes");

// The simulation of one procedural texture in one cache. Made zero-filled (stampPass 1) on the first
// update of its texture and filled by initProceduralState.
struct ProceduralState {
    UObject* texture = nullptr; // not owned
    uint8_t kind = ProceduralKind::None;
    int32_t width = 0;
    int32_t height = 0;
    int32_t uBits = 0;
    int32_t vBits = 0;
    int32_t uMask = 0;
    int32_t vMask = 0;
    uint8_t valid = 0; // width and height are powers of two from 1 to 256
    std::vector<uint8_t> pixels; // palette indices, row after row
    UPalette* palette = nullptr;

    // Pacing.
    uint8_t timed = 0;
    double lastTime = 0;
    float accumulator = 0;
    int32_t primed = 0;
    int32_t stepCount = 0;
    // Set when an update made on behalf of a reader produced an image nobody received; the next direct
    // update hands it out.
    uint8_t imagePending = 0;

    // Fire: heat table; wave: light table; wet: signed displacements.
    std::array<uint8_t, 1024> renderTable{};

    // Fire.
    std::vector<Spark> sparks; // sparksLimit records, the first numSparks in use
    int32_t numSparks = 0;
    int32_t sparksLimit = 0;
    uint8_t stampPass = 1;
    std::vector<uint8_t> scratch;

    // Water.
    std::vector<uint8_t> field; // width/2 columns by height rows, rest level 128
    std::array<Drop, 256> drops{};
    int32_t numDrops = 0;
    uint8_t parity = 0;

    // Wet and ice: the bitmaps read, width x height bytes each, empty when absent.
    std::vector<uint8_t> source;
    std::vector<uint8_t> glass;

    // Ice.
    float masterCount = 0;
    float uDisplace = 0;
    float vDisplace = 0;
    float uPosition = 0;
    float vPosition = 0;
};

} // namespace hv
