/*
 * Serialises a document's shapes into the byte layout parseShapeFile reads, and saves them.
 * shapeFileBytes builds the whole image in memory, and saveShapeFile passes that image to
 * replaceFile. Curves are not kept: a Bezier flattened on loading goes out as its short straight
 * sides.
 */
#include "brush/ShapeFile.h"

#include "core/FileReplace.h"

#include <bit>
#include <cstring>
#include <limits>

namespace hv {

namespace {

static_assert(std::endian::native == std::endian::little, "shape files are written in host order");

void put(std::string& out, float v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}
void put(std::string& out, int32_t v) {
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

constexpr int32_t lineSegment = 0;
// The reader uses the detail only for Beziers, so on these lines it adds no points.
constexpr int32_t writtenDetail = 10;

} // namespace

bool shapeFileBytes(const ShapeEditor& document, std::string& bytes) {
    constexpr size_t maxCount = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    if (document.shapes.size() > maxCount)
        return false;
    bytes.clear();
    put(bytes, static_cast<float>(document.originX));
    put(bytes, static_cast<float>(document.originY));
    put(bytes, static_cast<int32_t>(document.shapes.size()));
    for (const Shape& shape : document.shapes) {
        const size_t n = shape.size();
        if (n > maxCount)
            return false;
        put(bytes, static_cast<int32_t>(n));
        for (size_t k = 0; k < n; ++k) {
            const ShapePoint& a = shape[k];
            // The modulo closes the outline: with 4 points, side 3 runs from point 3 back to point
            // 0.
            const ShapePoint& b = shape[(k + 1) % n];
            // start, end, control 1, control 2: a straight side has its controls on its ends.
            for (const ShapePoint* q : {&a, &b, &a, &b}) {
                put(bytes, static_cast<float>(q->x));
                put(bytes, static_cast<float>(q->y));
                put(bytes, 0.0f);
            }
            put(bytes, lineSegment);
            put(bytes, writtenDetail);
        }
    }
    return true;
}

bool saveShapeFile(const ShapeEditor& document, const std::string& path, std::string* error) {
    std::string bytes;
    // replaceFile runs only once the bytes are built, so a count that does not fit never reaches
    // the disk.
    if (shapeFileBytes(document, bytes) && replaceFile(path, bytes))
        return true;
    if (error != nullptr)
        *error = "Cannot write " + path;
    return false;
}

} // namespace hv
