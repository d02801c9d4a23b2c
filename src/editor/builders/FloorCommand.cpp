// "floor" on the editor's floor lofter grid, and "heightmap", which builds terrain from an image.
#include "editor/builders/BuilderTools.h"

#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include <algorithm>

namespace hv::editor {

namespace {

// "floor new" makes grids of at most this many cells a side; only the window reaches the build's 128.
constexpr int32_t maxNewCells = 32;

} // namespace

// Reads one word, then that word's arguments in order, with a fallback for each one that is
// absent. An unknown word returns false with the word in the status.
bool BuilderTools::floorCommand(std::istringstream& in) {
    // The branches below index the heights and the reversed flags by the cell counts, so the
    // arrays must match those counts first.
    floorLofter.resizeGrid();
    std::string word;
    in >> word;
    FloorLofter& grid = floorLofter;

    if (word == "new") {
        const int32_t cellsX = readArgument<int32_t>(in, 4);
        const int32_t cellsY = readArgument<int32_t>(in, 4);
        const double cellSize = readArgument<double>(in, 64);
        // The new grid is made aside and moved in whole, so old heights and reversed flags do not
        // carry over, while render scale and base depth do. For example, "floor new 100 0 32"
        // gives 32 by 1 cells of size 32.
        FloorLofter fresh;
        fresh.cellsX = std::clamp(cellsX, 1, maxNewCells);
        fresh.cellsY = std::clamp(cellsY, 1, maxNewCells);
        fresh.cellSize = cellSize;
        fresh.renderScale = grid.renderScale;
        fresh.baseDepth = grid.baseDepth;
        fresh.resizeGrid();
        grid = std::move(fresh);
        // The row shown before may lie above the new grid's top row.
        floorLevel = 0;
        return true;
    }
    if (word == "height") {
        // The fallbacks of -1 fail the range test below, so a line without a column or row is
        // refused instead of changing vertex 0.
        const int32_t column = readArgument<int32_t>(in, -1);
        const int32_t row = readArgument<int32_t>(in, -1);
        const double value = readArgument<double>(in, 0);
        // There is one more vertex than cells each way, so the cell counts themselves are valid
        // here: a 4 by 4 grid takes 0 to 4.
        if (column < 0 || column > grid.cellsX || row < 0 || row > grid.cellsY) {
            document_.setStatus("no floor vertex there");
            return false;
        }
        grid.height(column, row) = value;
        return true;
    }
    if (word == "reverse") {
        const int32_t column = readArgument<int32_t>(in, -1);
        const int32_t row = readArgument<int32_t>(in, -1);
        // Cells end one before the vertices: a 4 by 4 grid takes 0 to 3.
        if (column < 0 || column >= grid.cellsX || row < 0 || row >= grid.cellsY) {
            document_.setStatus("no floor cell there");
            return false;
        }
        // The flags lie row by row, cellsX to a row: with 4 columns, column 1 of row 2 is flag 2 *
        // 4 + 1 = 9.
        uint8_t& flag = grid.reversed[static_cast<size_t>(row) * static_cast<size_t>(grid.cellsX) +
                                      static_cast<size_t>(column)];
        flag = flag == 0 ? 1 : 0;
        return true;
    }
    if (word == "base") {
        grid.baseDepth = readArgument<double>(in, grid.baseDepth);
        return true;
    }
    if (word == "scale") {
        grid.renderScale = readArgument<double>(in, grid.renderScale);
        return true;
    }
    if (word == "row") {
        // A row out of range is clamped, not refused: with 4 rows of cells, "floor row 9" shows
        // row 4. The inner max keeps the upper bound from falling below 0, which std::clamp does
        // not allow.
        floorLevel = std::clamp(readArgument<int32_t>(in, floorLevel), 0, std::max(grid.cellsY, 0));
        return true;
    }
    if (word == "heightmap") {
        const std::string path = readArgument<std::string>(in, "");
        const double scale = readArgument<double>(in, 16);
        HeightImage image;
        std::string error;
        // The image goes into a local first, so a failed load returns before any height is
        // changed.
        if (!FloorLofter::loadHeightMap(path, image, &error)) {
            document_.setStatus(error);
            return false;
        }
        grid.applyHeightMap(image, scale);
        document_.setStatus("applied height map " + path);
        return true;
    }
    if (word == "build")
        return host_.buildFromBuilder("Floor Lofter", [this](UObject* brush, std::string& error) {
            return floorLofter.build(brush, &error);
        });
    document_.setStatus("unknown floor command " + word);
    return false;
}

bool BuilderTools::heightMapCommand(std::istringstream& in) {
    // The dialog's fields serve as fallbacks and are not written, so numbers given on the line
    // leave the dialog as it was.
    const std::string path = readArgument<std::string>(in, "");
    const double step = readArgument<double>(in, heightMapStep);
    const double scale = readArgument<double>(in, heightMapScale);
    const double base = readArgument<double>(in, heightMapBase);
    return host_.buildFromBuilder("Height Map",
                                  [path, step, scale, base](UObject* brush, std::string& error) {
                                      // Loading inside the step makes an image that fails to load
                                      // a failed build, whose error text goes back through the
                                      // host.
                                      HeightImage image;
                                      if (!FloorLofter::loadHeightMap(path, image, &error))
                                          return false;
                                      return FloorLofter(image, step, scale, base).build(brush, &error);
                                  });
}

} // namespace hv::editor
