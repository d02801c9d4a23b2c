/*
 * Turns the bytes of a shape file into the shapes of a document. loadShapeFile fetches the bytes
 * and hands them to parseShapeFile, which reads an origin and a shape count, then the segments of
 * each shape, through one bounds-checked cursor. A shape's segments are checked, put in joining
 * order by chainShapeSegments and flattened into a list of points. Results gather in locals and
 * reach the document only after the last shape has passed.
 */
#include "brush/ShapeFile.h"

#include "brush/ShapeSegmentChain.h"
#include "core/WholeFile.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace hv {

namespace {

// Four points of three 4-byte fields (48 bytes) and two 4-byte integers. It must match what
// readSegment consumes, since the segment count is checked by dividing by it.
constexpr size_t segmentBytes = 56;
constexpr int32_t bezierSegment = 1;

// Reads little-endian fields, each checked against the bytes left.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view bytes) : bytes_(bytes) {}
    template <class T> bool read(T& value) {
        // at_ never passes size(), so this subtraction cannot wrap below zero.
        if (bytes_.size() - at_ < sizeof value)
            return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool readPoint(ShapePoint& p) {
        float x, y;
        if (!read(x) || !read(y))
            return false;
        p = {x, y};
        return true;
    }
    bool skip(size_t n) {
        if (bytes_.size() - at_ < n)
            return false;
        at_ += n;
        return true;
    }
    size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

bool finite(const ShapePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// One segment in file order; the z fields are skipped.
bool readSegment(FieldCursor& in, ShapeSegment& s) {
    return in.readPoint(s.start) && in.skip(4) && in.readPoint(s.end) && in.skip(4) && in.readPoint(s.control1) &&
           in.skip(4) && in.readPoint(s.control2) && in.skip(4) && in.read(s.type) && in.read(s.detail);
}

// Only the fields the reader goes on to use must be finite: a line's controls are never looked at.
bool usable(const ShapeSegment& s) {
    return finite(s.start) && finite(s.end) &&
           (s.type != bezierSegment || (finite(s.control1) && finite(s.control2)));
}

// Must agree with what flatten emits, since the cap is checked on this number before any point is
// made. The 64-bit sum holds even 1 plus the largest detail.
uint64_t pointsOf(const ShapeSegment& s) {
    return 1 + (s.type == bezierSegment && s.detail > 0 ? static_cast<uint64_t>(s.detail) : 0);
}

// The segment's start, then for a Bezier its `detail` inner points at t = i/(d + 1).
void flatten(const ShapeSegment& s, Shape& out) {
    out.push_back(s.start);
    if (s.type != bezierSegment || s.detail <= 0)
        return;
    // With detail 3, steps is 4 and t runs 0.25, 0.5, 0.75; t = 1 is left out because the next
    // segment's start supplies that point.
    const double steps = static_cast<double>(s.detail) + 1;
    for (int32_t i = 1; i <= s.detail; ++i) {
        const double t = i / steps, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back({a * s.start.x + b * s.control1.x + c * s.control2.x + d * s.end.x,
                       a * s.start.y + b * s.control1.y + c * s.control2.y + d * s.end.y});
    }
}

} // namespace

bool parseShapeFile(ShapeEditor& document, std::string_view bytes, const std::string& path, std::string* error) {
    auto fail = [&](std::string message) {
        if (error != nullptr)
            *error = std::move(message);
        return false;
    };
    const std::string bad = "Bad 2D shape file " + path;
    FieldCursor in(bytes);
    float originX, originY;
    int32_t shapeCount;
    if (!in.read(originX) || !in.read(originY) || !in.read(shapeCount) || !std::isfinite(originX) ||
        !std::isfinite(originY))
        return fail(bad);
    std::vector<Shape> shapes;
    uint64_t points = 0;
    for (int32_t shapeIndex = 0; shapeIndex < shapeCount; ++shapeIndex) {
        int32_t segmentCount;
        // Bounds the count by the bytes left before the vector is sized from it: 120 bytes left
        // admit at most 2 segments. Dividing avoids a product that could overflow.
        if (!in.read(segmentCount) || segmentCount <= 0 ||
            in.left() / segmentBytes < static_cast<size_t>(segmentCount))
            return fail(bad);
        std::vector<ShapeSegment> segments(static_cast<size_t>(segmentCount));
        for (ShapeSegment& s : segments)
            if (!readSegment(in, s) || !usable(s))
                return fail(bad);
        if (segmentCount < 3)
            return fail(bad);
        // The total runs across all shapes and is checked before flatten, so a huge detail is
        // refused before its points take memory.
        for (const ShapeSegment& s : segments) {
            points += pointsOf(s);
            if (points > maxShapeFilePoints)
                return fail(bad);
        }
        std::vector<uint32_t> chain;
        if (!chainShapeSegments(segments, chain))
            return fail("The segments of a shape do not form a closed loop");
        Shape shape;
        // Each segment adds its start but not its end, so a joint appears once in the outline.
        for (uint32_t k : chain)
            flatten(segments[k], shape);
        shapes.push_back(std::move(shape));
    }
    document.originX = originX;
    document.originY = originY;
    document.shapes = std::move(shapes);
    return true;
}

bool loadShapeFile(ShapeEditor& document, const std::string& path, std::string* error) {
    const WholeFile file = readWholeFile(path);
    // A directory or a read error is not a file that could be read; a part is never parsed as the whole.
    if (!file.opened || !file.complete) {
        if (error != nullptr)
            *error = "Cannot open " + path;
        return false;
    }
    return parseShapeFile(document, file.bytes, path, error);
}

} // namespace hv
