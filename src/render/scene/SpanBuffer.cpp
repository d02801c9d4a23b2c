/*
 * Keeps, for each pixel row, the runs that nothing has covered yet, and answers whether a
 * rectangle or polygon still touches one. A reset fills the rows, either whole or from a region;
 * the cover methods then shrink them and the tests read them. The two polygon paths round in
 * opposite directions: testing widens the shape so that nothing visible is missed, while covering
 * takes only pixels whose centres lie inside. freeRows_ follows the number of rows that still have
 * a run, which makes isFull a single comparison.
 */
#include "render/scene/SpanBuffer.h"

#include "render/ClampedInt.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The smallest and largest y of the polygon; false when it has no points or a coordinate is not finite.
bool verticalExtent(const ScreenPoint* points, int32_t count, float& ymin, float& ymax) {
    if (!points || count <= 0)
        return false;
    ymin = ymax = points[0].y;
    for (int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return false;
        ymin = std::min(ymin, points[i].y);
        ymax = std::max(ymax, points[i].y);
    }
    return true;
}

// Calls f(a, b) for every edge: from the last point to the first, then from each point to the next.
template <class F> void forEachEdge(const ScreenPoint* points, int32_t count, F&& f) {
    // Needs at least one point; with exactly one, the single edge runs from that point to itself.
    f(points[count - 1], points[0]);
    for (int32_t i = 0; i + 1 < count; ++i)
        f(points[i], points[i + 1]);
}

} // namespace

void SpanBuffer::reset(int32_t width, int32_t height) {
    width_ = std::max(width, 0);
    rows_.resize(static_cast<size_t>(std::max(height, 0)));
    for (std::vector<Span>& row : rows_) {
        row.clear();
        if (width_ > 0)
            row.push_back({0, width_});
    }
    // With a width of 0 no row gets a run, so the count is 0 and the buffer reports full at once.
    freeRows_ = width_ > 0 ? static_cast<int32_t>(rows_.size()) : 0;
}

void SpanBuffer::resetFromRegion(int32_t width, int32_t height, const std::vector<RegionSpan>& region) {
    width_ = std::max(width, 0);
    rows_.resize(static_cast<size_t>(std::max(height, 0)));
    for (std::vector<Span>& row : rows_)
        row.clear();
    for (const RegionSpan& run : region) {
        if (run.row < 0 || run.row >= rowCount())
            continue;
        const int32_t start = std::max(run.start, 0), end = std::min(run.end, width_);
        if (start < end)
            rows_[static_cast<size_t>(run.row)].push_back({start, end});
    }
    freeRows_ = 0;
    for (std::vector<Span>& row : rows_) {
        if (row.empty())
            continue;
        ++freeRows_;
        // Once sorted by start, overlaps can only be with the last kept run, so one pass merges in
        // place. Runs [4, 7), [0, 4) and [9, 12) become [0, 7) and [9, 12); the <= is what joins
        // runs that merely touch.
        std::sort(row.begin(), row.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
        size_t kept = 0;
        for (size_t i = 1; i < row.size(); ++i) {
            if (row[i].start <= row[kept].end)
                row[kept].end = std::max(row[kept].end, row[i].end);
            else
                row[++kept] = row[i];
        }
        row.resize(kept + 1);
    }
}

bool SpanBuffer::isRectVisible(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    const int32_t left = std::max(0, x0), right = std::min(width_, x1);
    if (left >= right)
        return false;
    for (int32_t y = std::max(0, y0); y < std::min(rowCount(), y1); ++y)
        for (const Span& span : rows_[static_cast<size_t>(y)]) {
            // Runs are sorted, so the ones after this start even further right.
            if (span.start >= right)
                break;
            if (left < span.end)
                return true;
        }
    return false;
}

bool SpanBuffer::testPolygon(const ScreenPoint* points, int32_t count, std::vector<RegionSpan>* out) const {
    float ymin = 0.0f, ymax = 0.0f;
    if (!verticalExtent(points, count, ymin, ymax))
        return false;
    // One row of margin on each side: y from 2.3 to 4.6 gives first 1 and last 6, so rows 1 to 5
    // are tested.
    const int32_t first = clampedInt(std::floor(ymin) - 1.0, 0, rowCount());
    const int32_t last = clampedInt(std::ceil(ymax) + 1.0, 0, rowCount());
    bool found = false;
    for (int32_t i = first; i < last; ++i) {
        const std::vector<Span>& row = rows_[static_cast<size_t>(i)];
        if (row.empty())
            continue;
        // The row's band is clamped into the polygon's own height, so a margin row still meets an
        // edge. For y from 2.3 to 4.6, row 1 has lo and hi both 2.3 and takes the width at the top
        // corner.
        const float lo = std::min(ymax, std::max(ymin, static_cast<float>(i)));
        const float hi = std::min(ymax, std::max(ymin, static_cast<float>(i + 1)));
        float xl = 0.0f, xr = 0.0f;
        bool any = false;
        auto take = [&](float x) {
            xl = any ? std::min(xl, x) : x;
            xr = any ? std::max(xr, x) : x;
            any = true;
        };
        forEachEdge(points, count, [&](const ScreenPoint& a, const ScreenPoint& b) {
            if (std::min(a.y, b.y) > hi || std::max(a.y, b.y) < lo)
                return;
            // A level edge adds both ends directly; the interpolation below would divide by zero.
            if (a.y == b.y) {
                take(a.x);
                take(b.x);
                return;
            }
            auto xAt = [&](float y) { return a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y); };
            // x changes steadily along an edge, so its values at the two ends of the part inside
            // the band bound all of that part.
            take(xAt(std::min(std::max(a.y, b.y), hi)));
            take(xAt(std::max(std::min(a.y, b.y), lo)));
        });
        if (!any)
            continue;
        // A column of margin on each side as well: xl 3.2 and xr 5.5 give the run [2, 7).
        const int32_t from = clampedInt(std::floor(xl) - 1.0, 0, width_);
        const int32_t to = clampedInt(std::ceil(xr) + 1.0, 0, width_);
        for (const Span& span : row) {
            if (span.start >= to)
                break;
            if (span.end <= from)
                continue;
            if (!out)
                return true;
            out->push_back({i, std::max(span.start, from), std::min(span.end, to)});
            found = true;
        }
    }
    return found;
}

void SpanBuffer::coverSpan(int32_t row, int32_t x0, int32_t x1) {
    if (row < 0 || row >= rowCount() || x0 >= x1)
        return;
    std::vector<Span>& spans = rows_[static_cast<size_t>(row)];
    if (spans.empty())
        return;
    // Each free run that meets [x0, x1) is trimmed, split or erased. Covering [3, 6) in a row with
    // [0, 10) leaves [0, 3) and [6, 10), still sorted and apart.
    for (size_t i = 0; i < spans.size() && spans[i].start < x1;) {
        Span& span = spans[i];
        if (x0 >= span.end) {
            ++i;
            continue;
        }
        if (span.start < x0) {
            const int32_t oldEnd = span.end;
            span.end = x0;
            if (x1 < oldEnd) {
                // The insertion may move the storage and leave the reference span dangling, so the
                // loop must end here. Nothing further right can be affected, as x1 lay inside the
                // old run.
                spans.insert(spans.begin() + static_cast<std::ptrdiff_t>(i) + 1, Span{x1, oldEnd});
                break;
            }
            ++i;
        } else if (x1 < span.end) {
            span.start = x1;
            break;
        } else {
            // The next run moves into position i, so the index stays where it is.
            spans.erase(spans.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // Rows that were already empty returned above, so a row is counted down once, when its last
    // run goes.
    if (spans.empty())
        --freeRows_;
}

void SpanBuffer::coverPolygon(const ScreenPoint* points, int32_t count) {
    float ymin = 0.0f, ymax = 0.0f;
    if (!verticalExtent(points, count, ymin, ymax))
        return;
    // A row belongs to the polygon when its centre i + 0.5 lies in [ymin, ymax): y from 1.5 to 3.5
    // covers rows 1 and 2, not 3.
    const int32_t first = clampedInt(std::ceil(ymin - 0.5f), 0, rowCount());
    const int32_t last = clampedInt(std::ceil(ymax - 0.5f), 0, rowCount());
    for (int32_t i = first; i < last; ++i) {
        if (rows_[static_cast<size_t>(i)].empty())
            continue;
        const float y = static_cast<float>(i) + 0.5f;
        float xmin = 0.0f, xmax = 0.0f;
        bool any = false;
        forEachEdge(points, count, [&](const ScreenPoint& a, const ScreenPoint& b) {
            const ScreenPoint& lower = a.y <= b.y ? a : b;
            const ScreenPoint& upper = a.y <= b.y ? b : a;
            // The half-open test counts a corner shared by a descending pair of edges once, and it
            // rejects level edges, so the division below never has a zero divisor.
            if (!(lower.y <= y && y < upper.y))
                return;
            const float x = lower.x + (upper.x - lower.x) * (y - lower.y) / (upper.y - lower.y);
            // Only the outermost crossings are kept and everything between them is covered, which
            // is exact for convex outlines.
            xmin = any ? std::min(xmin, x) : x;
            xmax = any ? std::max(xmax, x) : x;
            any = true;
        });
        if (!any)
            continue;
        // The same centre rule applies to columns: xmin 2.5 and xmax 5.5 cover columns 2, 3 and 4.
        const int32_t from = clampedInt(std::ceil(xmin - 0.5f), 0, width_);
        const int32_t to = clampedInt(std::ceil(xmax - 0.5f), 0, width_);
        if (from < to)
            coverSpan(i, from, to);
    }
}

} // namespace hv
