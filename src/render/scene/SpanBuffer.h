#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

// A free run [start, end) of one pixel row.
struct Span {
    int32_t start = 0;
    int32_t end = 0;
};

// One run of a screen region: [start, end) on a row. A region lists runs in the order they were found and
// may hold several per row, overlapping or touching.
struct RegionSpan {
    int32_t row = 0;
    int32_t start = 0;
    int32_t end = 0;
};

// A polygon corner in view pixels, y growing downwards.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The screen-space occlusion buffer of the visibility pass: for each pixel row the runs not yet covered by
// an occluding polygon, sorted by start, disjoint and never touching. Row storage is kept across resets,
// so steady frames allocate nothing for rows. Polygons with a coordinate that is not finite are neither
// visible nor covering.
class SpanBuffer {
public:
    // Every row free over [0, width); negative sizes count as 0.
    void reset(int32_t width, int32_t height);
    // Only the runs of the region are free, clipped to the view; overlapping and touching runs merge.
    void resetFromRegion(int32_t width, int32_t height, const std::vector<RegionSpan>& region);

    bool isFull() const { return freeRows_ <= 0; }
    // Whether a free pixel lies in [x0, x1) × [y0, y1).
    bool isRectVisible(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // Conservative, with one pixel of margin: whether a free pixel lies within the polygon's row extents.
    // Without `out` it stops at the first; otherwise it appends every free piece it overlaps. Never
    // changes the buffer.
    bool testPolygon(const ScreenPoint* points, int32_t count, std::vector<RegionSpan>* out) const;
    // Removes [x0, x1) from the row's free runs.
    void coverSpan(int32_t row, int32_t x0, int32_t x1);
    // Removes the pixels whose centres the polygon covers, by the top-left rule.
    void coverPolygon(const ScreenPoint* points, int32_t count);

    int32_t width() const { return width_; }
    int32_t freeRows() const { return freeRows_; }
    int32_t rowCount() const { return static_cast<int32_t>(rows_.size()); }
    const std::vector<Span>& row(int32_t i) const { return rows_[static_cast<size_t>(i)]; }

private:
    std::vector<std::vector<Span>> rows_;
    int32_t width_ = 0;
    int32_t freeRows_ = 0;
};

} // namespace hv
