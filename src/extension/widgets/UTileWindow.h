#pragma once

#include "extension/UWindow.h"

#include <cstdint>
#include <vector>

namespace hv::extension {

// Where layoutTiles puts one child, in the tile window's coordinates.
struct TilePlacement {
    UWindow* window = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One line of tiles while they are laid out: a row in rows, a column in columns.
struct TileLine {
    int32_t cross = 0;  // the line's extent across it
    int32_t length = 0; // along it, spacing between the children included
    int32_t count = 0;
};

// Arranges its visible children in rows or columns that wrap at the available length, with equal sizes,
// directions and alignment across the line as its script properties ask.
class UTileWindow : public UWindow {
public:
    // --- Native part ---
    std::vector<TilePlacement> placements; // from the last layoutTiles, which may have been a size query

    // The tiling defaults, then the window's.
    void initWindow() override;
    // layoutTiles with the caller's sizes; no script event.
    void parentRequestedPreferredSize(bool widthGiven, float& width, bool heightGiven,
                                      float& height) override;
    // The script's answer, then one tile and its spacing in each direction that has equal sizes.
    void parentRequestedGranularity(float& horizontal, float& vertical) override;
    // Passed on to the parent without marking itself.
    bool childRequestedReconfiguration(UObject* child) override;
    // Lays the children out for the window's size and configures each.
    void configurationChanged() override;

    // With both sizes given, the placements for that size; otherwise the open sizes are written and the
    // placements hold the children's sizes at (0, 0).
    void layoutTiles(bool widthGiven, float& width, bool heightGiven, float& height);
};

// The preset arrangements of native 1538: orientation, horizontal and vertical direction, wrap.
struct TileArrangement {
    uint8_t orientation = 0;
    uint8_t hDirection = 0;
    uint8_t vDirection = 0;
    bool wrap = true;
};
TileArrangement tileArrangement(uint8_t preset);

} // namespace hv::extension
