#pragma once

#include "brush/ShapeDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hv {

// One segment of a shape file while it is read: a line, or a cubic Bezier when `type` is 1.
struct ShapeSegment {
    ShapePoint start;
    ShapePoint end;
    ShapePoint control1; // next to the start
    ShapePoint control2; // next to the end
    int32_t type = 0;
    int32_t detail = 0;
};

// The most points a loaded document may hold: every loft but the sheet makes a poly per side.
inline constexpr size_t maxShapeFilePoints = size_t{1} << 20;

// Writes the document as a shape file, one straight segment per side, replacing the file whole; on
// failure the old file stays and `error` reads "Cannot write " + path.
bool saveShapeFile(const ShapeEditor& document, const std::string& path, std::string* error = nullptr);

// Reads a shape file into the document. A failure ("Cannot open ", "Bad 2D shape file " + path, or the
// loop text) leaves the document as it was.
bool loadShapeFile(ShapeEditor& document, const std::string& path, std::string* error = nullptr);

// The reading of loadShapeFile over bytes already in memory; `path` only goes into the messages.
bool parseShapeFile(ShapeEditor& document, std::string_view bytes, const std::string& path,
                    std::string* error = nullptr);

// The bytes saveShapeFile writes; false when a count does not fit the file's 32-bit fields.
bool shapeFileBytes(const ShapeEditor& document, std::string& bytes);

} // namespace hv
