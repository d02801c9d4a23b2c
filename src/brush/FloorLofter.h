#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace hv {

class UObject;
struct BuilderGeometry;

// A greyscale picture, row-major with stride `width`, top row first; 0 is black, 255 white.
struct HeightImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The largest side of a PCX height map. Its run-length data may end early, so a small file can declare a
// huge picture: a bigger header is refused before anything is allocated.
inline constexpr int32_t maxHeightMapSide = 4096;

// The grey level of a colour: the weighted mean to the nearest integer.
uint8_t greyOf(uint8_t red, uint8_t green, uint8_t blue);

// Reads an uncompressed 8- or 24-bit BMP or a 256-colour PCX held in `bytes`. False with the message on
// failure; `image` may then be partly filled.
bool readHeightMap(std::span<const uint8_t> bytes, HeightImage& image, std::string* error = nullptr);

// A rectangular grid of vertex heights that builds into one closed terrain brush: the top over the grid,
// four skirts and a flat bottom at −baseDepth. Vertex (c, r) is heights[r·(cellsX+1)+c]; cell (c, r) is
// reversed[r·cellsX+c] and has the corners A = (c, r), B = (c+1, r), C = (c+1, r+1), D = (c, r+1).
// The grid is centred on the brush origin. A plain value.
struct FloorLofter {
    int32_t cellsX = 4;
    int32_t cellsY = 4;
    double cellSize = 64;
    double renderScale = 1;
    double baseDepth = 64;
    std::vector<double> heights;
    std::vector<uint8_t> reversed;

    FloorLofter() = default;
    // One vertex per pixel: cellsX = width − 1, cellsY = height − 1, render scale 1, every height
    // pixel·heightScale. With fewer than one cell on a side the arrays stay empty.
    FloorLofter(const HeightImage& image, double cellSize, double heightScale, double baseDepth);

    // Sizes the arrays to the cell counts, keeping entries at their positions and zero-filling new ones.
    // Negative counts size them as zero.
    void resizeGrid();
    // Vertex (column, row); the caller checks the bounds.
    double& height(int32_t column, int32_t row);

    // Resizes, then sets every vertex to pixel·scale inside the image and to 0 outside it; the reversed
    // flags stay.
    void applyHeightMap(const HeightImage& image, double scale);

    // Reads a height-map file whole and decodes it with readHeightMap.
    static bool loadHeightMap(const std::filesystem::path& path, HeightImage& image,
                              std::string* error = nullptr);

    // Builds the grid into the brush actor through the builder finishing step (group "Floor", no merge).
    // False with the message on failure (a build past the builder poly limit with that limit's text,
    // the brush untouched); the lofter never changes.
    bool build(UObject* actor, std::string* error = nullptr) const;

    // Slot `slot` (from 1) of the pending poly = the position of vertex index `vertex`, at its height or,
    // for a bottom vertex, at −baseDepth.
    void setPolyVertex(BuilderGeometry& geometry, int32_t slot, int32_t vertex, bool bottom) const;

private:
    // The build itself; it lets BuilderPolyLimitError through.
    bool buildChecked(UObject* actor, std::string* error) const;
};

} // namespace hv
