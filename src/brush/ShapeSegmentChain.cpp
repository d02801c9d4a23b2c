#include "brush/ShapeSegmentChain.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

constexpr double joinTolerance = 1e-6;
// Cells of 2^-19 (about 1.9e-6, wider than the tolerance): a start that joins lies in the end's cell or
// a neighbour. Scaling by a power of two is exact, so the cell of a coordinate is exact too.
constexpr double cellsPerUnit = 0x1p19;

double cellOf(double v) {
    return std::floor(v * cellsPerUnit);
}

struct Entry {
    double cx, cy;
    uint32_t segment;
};

bool entryBefore(const Entry& a, const Entry& b) {
    if (a.cx != b.cx)
        return a.cx < b.cx;
    if (a.cy != b.cy)
        return a.cy < b.cy;
    return a.segment < b.segment;
}

} // namespace

bool chainShapeSegments(const std::vector<ShapeSegment>& segments, std::vector<uint32_t>& chain) {
    const size_t n = segments.size();
    chain.clear();
    if (n == 0)
        return true;
    // The starts sorted by cell, then by segment number; `cursor` at a cell's first entry skips the
    // taken segments at the front of that cell.
    std::vector<Entry> entries(n);
    for (size_t k = 0; k < n; ++k)
        entries[k] = {cellOf(segments[k].start.x), cellOf(segments[k].start.y), static_cast<uint32_t>(k)};
    std::sort(entries.begin(), entries.end(), entryBefore);
    std::vector<uint32_t> cursor(n);
    for (size_t k = 0; k < n; ++k)
        cursor[k] = static_cast<uint32_t>(k);
    std::vector<uint8_t> taken(n, 0);

    auto joins = [&](uint32_t k, const ShapePoint& end) {
        return std::fabs(segments[k].start.x - end.x) < joinTolerance &&
               std::fabs(segments[k].start.y - end.y) < joinTolerance;
    };
    // The lowest-numbered free segment of one cell that joins `end`, or n.
    auto bestInCell = [&](double cx, double cy, const ShapePoint& end) -> size_t {
        const Entry probe{cx, cy, 0};
        const auto first = std::lower_bound(entries.begin(), entries.end(), probe, entryBefore);
        if (first == entries.end() || first->cx != cx || first->cy != cy)
            return n;
        const size_t head = static_cast<size_t>(first - entries.begin());
        size_t at = cursor[head];
        while (at < n && entries[at].cx == cx && entries[at].cy == cy && taken[entries[at].segment])
            ++at;
        cursor[head] = static_cast<uint32_t>(at);
        for (; at < n && entries[at].cx == cx && entries[at].cy == cy; ++at) {
            const uint32_t k = entries[at].segment;
            if (!taken[k] && joins(k, end))
                return k;
        }
        return n;
    };

    chain.reserve(n);
    chain.push_back(0);
    taken[0] = 1;
    while (chain.size() < n) {
        const ShapePoint& end = segments[chain.back()].end;
        const double cx = cellOf(end.x), cy = cellOf(end.y);
        // Far from zero a step of one cell is lost in rounding: each distinct cell is looked at once.
        const double xs[3] = {cx - 1, cx, cx + 1}, ys[3] = {cy - 1, cy, cy + 1};
        size_t best = n;
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && xs[i] == xs[i - 1])
                continue;
            for (int j = 0; j < 3; ++j) {
                if (j > 0 && ys[j] == ys[j - 1])
                    continue;
                best = std::min(best, bestInCell(xs[i], ys[j], end));
            }
        }
        if (best == n)
            return false;
        taken[best] = 1;
        chain.push_back(static_cast<uint32_t>(best));
    }
    return true;
}

} // namespace hv
