/*
 * Exercises a buffer that keeps, for each pixel row, the intervals still free, and that answers
 * whether a rectangle or polygon meets one of them. The hand-made cases build a small buffer,
 * cover parts of it and compare whole rows with literals. Testing a polygon works with a margin
 * and changes nothing, while covering goes by pixel centres and removes free pixels, so testing
 * has to find at least what covering then takes. The random test at the end checks exactly that on
 * one buffer that is never reset, in the order copy, test, cover, compare.
 */
#include "render/scene/SpanBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace hv {
namespace {

using Spans = std::vector<std::pair<int32_t, int32_t>>;

// Flattens a row into pairs, which compare with a literal in one expectation and print readably
// when it fails. Ends are exclusive: an untouched row 7 wide gives the single pair 0, 7.
Spans spansOf(const SpanBuffer& buffer, int32_t row) {
    Spans out;
    for (const Span& s : buffer.row(row))
        out.emplace_back(s.start, s.end);
    return out;
}

// Sorted by start, non-empty, disjoint and not touching; the free row count matches.
void expectWellFormed(const SpanBuffer& buffer) {
    int32_t nonEmpty = 0;
    for (int32_t r = 0; r < buffer.rowCount(); ++r) {
        const std::vector<Span>& row = buffer.row(r);
        nonEmpty += row.empty() ? 0 : 1;
        for (size_t i = 0; i < row.size(); ++i) {
            EXPECT_LT(row[i].start, row[i].end) << "row " << r;
            EXPECT_GE(row[i].start, 0);
            EXPECT_LE(row[i].end, buffer.width());
            if (i > 0) {
                EXPECT_LT(row[i - 1].end, row[i].start) << "row " << r << " spans touch or overlap";
            }
        }
    }
    EXPECT_EQ(buffer.freeRows(), nonEmpty);
}

// A pixel equal to a span's end counts as covered, since ends are exclusive. The callers pass rows
// inside the buffer only.
bool isFree(const SpanBuffer& buffer, int32_t x, int32_t y) {
    for (const Span& s : buffer.row(y))
        if (s.start <= x && x < s.end)
            return true;
    return false;
}

TEST(SpanBuffer, ResetSizes) {
    SpanBuffer buffer;
    // With no width the ten rows exist but hold no span, so the buffer is full before anything was
    // covered.
    buffer.reset(0, 10);
    EXPECT_EQ(buffer.rowCount(), 10);
    EXPECT_TRUE(buffer.isFull());
    EXPECT_TRUE(buffer.row(9).empty());
    buffer.reset(-5, -5);
    EXPECT_EQ(buffer.rowCount(), 0);
    EXPECT_TRUE(buffer.isFull());
    buffer.reset(7, 3);
    EXPECT_EQ(spansOf(buffer, 2), (Spans{{0, 7}}));
    EXPECT_EQ(buffer.freeRows(), 3);
}

// The two covers leave three spans in row 0 (0..10, 20..30, 40..100), so its storage has grown
// beyond the one span a fresh row needs. An unchanged data pointer after a reset of the same size
// shows that the vector was refilled and not replaced.
TEST(SpanBuffer, ResetKeepsRowStorage) {
    SpanBuffer buffer;
    buffer.reset(100, 2);
    buffer.coverSpan(0, 10, 20);
    buffer.coverSpan(0, 30, 40);
    const Span* storage = buffer.row(0).data();
    buffer.reset(100, 2);
    EXPECT_EQ(buffer.row(0).data(), storage);
    EXPECT_EQ(spansOf(buffer, 0), (Spans{{0, 100}}));
}

TEST(SpanBuffer, CoverSpanSplitsTrimsAndEmpties) {
    SpanBuffer buffer;
    buffer.reset(100, 1);
    buffer.coverSpan(0, 20, 30);
    EXPECT_EQ(spansOf(buffer, 0), (Spans{{0, 20}, {30, 100}}));
    buffer.coverSpan(0, 10, 40); // trims the end of one and the start of the next
    EXPECT_EQ(spansOf(buffer, 0), (Spans{{0, 10}, {40, 100}}));
    // Splits 40..100, so that the next call meets three spans: 0..10, 40..50 and 60..100.
    buffer.coverSpan(0, 50, 60);
    buffer.coverSpan(0, 5, 55); // removes one whole, trims the ones around it
    EXPECT_EQ(spansOf(buffer, 0), (Spans{{0, 5}, {60, 100}}));
    EXPECT_FALSE(buffer.isFull());
    buffer.coverSpan(0, 0, 100);
    EXPECT_TRUE(buffer.row(0).empty());
    EXPECT_TRUE(buffer.isFull());
}

TEST(SpanBuffer, ResetFromRegionClipsSortsAndMerges) {
    SpanBuffer buffer;
    // The pieces come unsorted. In row 0, 10..20 and 20..25 touch and become one, and 45..48
    // vanishes inside 40..50. Row 3 does not exist in a buffer of two rows, and 80..80 is empty,
    // so row 1 stays without a span.
    buffer.resetFromRegion(100, 2,
                           {{0, 40, 50}, {0, 10, 20}, {0, 20, 25}, {3, -5, 500}, {1, 80, 80}, {0, 45, 48}});
    EXPECT_EQ(spansOf(buffer, 0), (Spans{{10, 25}, {40, 50}}));
    EXPECT_TRUE(buffer.row(1).empty());
    EXPECT_EQ(buffer.freeRows(), 1);
    buffer.resetFromRegion(100, 1, {{0, -5, 500}});
    EXPECT_EQ(spansOf(buffer, 0), (Spans{{0, 100}}));
}

TEST(SpanBuffer, RectVisibility) {
    SpanBuffer buffer;
    buffer.reset(100, 10);
    // Right and bottom are exclusive, so 5 to 5 has no column, and a reversed rect is just as
    // empty.
    EXPECT_FALSE(buffer.isRectVisible(5, 0, 5, 10));
    EXPECT_FALSE(buffer.isRectVisible(6, 0, 5, 10));
    EXPECT_FALSE(buffer.isRectVisible(-10, 0, 0, 10));  // left of the view
    EXPECT_FALSE(buffer.isRectVisible(0, 10, 100, 20)); // below it
    // Clipping leaves only pixel (0, 0) of this rect, and one free pixel is enough.
    EXPECT_TRUE(buffer.isRectVisible(-10, -10, 1, 1));
    for (int32_t y = 0; y < 10; ++y)
        buffer.coverSpan(y, 20, 60);
    EXPECT_FALSE(buffer.isRectVisible(20, 0, 60, 10));
    // Column 60 is the first free one to the right of the covered 20..60: a right end of 61 takes
    // it in, a right end of 60 does not. On the other side column 19 does the same.
    EXPECT_TRUE(buffer.isRectVisible(20, 0, 61, 10));
    EXPECT_TRUE(buffer.isRectVisible(19, 9, 60, 10));
    SpanBuffer empty;
    empty.reset(0, 0);
    EXPECT_FALSE(empty.isRectVisible(0, 0, 10, 10));
}

TEST(SpanBuffer, TriangleTestedWithMarginAndCoveredByCentres) {
    SpanBuffer buffer;
    buffer.reset(100, 100);
    const ScreenPoint triangle[] = {{10.2f, 10.2f}, {20.7f, 10.2f}, {10.2f, 20.7f}};
    std::vector<RegionSpan> pieces;
    EXPECT_TRUE(buffer.testPolygon(triangle, 3, &pieces));
    ASSERT_FALSE(pieces.empty());
    // The triangle itself touches rows 10 to 20; one pixel of margin on both sides makes that 9 to
    // 21.
    EXPECT_EQ(pieces.front().row, 9);
    EXPECT_EQ(pieces.back().row, 21);
    // Row 9 lies above the triangle: its band is the top edge, x 10.2 .. 20.7, widened by a pixel.
    EXPECT_EQ(pieces.front().start, 9);
    // 20.7 + 1 = 21.7 lies in pixel 21, so the exclusive end is 22.
    EXPECT_EQ(pieces.front().end, 22);
    EXPECT_EQ(spansOf(buffer, 15), (Spans{{0, 100}})) << "testing changes nothing";
    EXPECT_TRUE(buffer.testPolygon(triangle, 3, nullptr));

    buffer.coverPolygon(triangle, 3);
    for (int32_t y = 0; y < 100; ++y) {
        const bool touched = spansOf(buffer, y) != Spans{{0, 100}};
        EXPECT_EQ(touched, y >= 10 && y <= 19) << "row " << y;
    }
    // Row 20 (centre y 20.5) spans x 10.2 .. 10.4: no pixel centre.
    // Row 10 (centre y 10.5): x from 10.2 to 20.4, so pixel centres 10.5 .. 19.5.
    EXPECT_EQ(spansOf(buffer, 10), (Spans{{0, 10}, {20, 100}}));
    // In row 19 (centre y 19.5) the slanted edge x + y = 30.9 stands at x 11.4, so of the centres
    // only 10.5 lies inside.
    EXPECT_EQ(spansOf(buffer, 19), (Spans{{0, 10}, {11, 100}}));
    expectWellFormed(buffer);
}

TEST(SpanBuffer, PolygonsLeftOfTheViewAndDegenerateInput) {
    SpanBuffer buffer;
    buffer.reset(10, 10);
    // Even widened by a pixel this ends at x −0.5, still left of pixel 0. The next triangle ends
    // at −0.5 + 1 = 0.5 and so reaches pixel 0 and no further.
    const ScreenPoint farLeft[] = {{-5.0f, 2.0f}, {-1.5f, 2.0f}, {-1.5f, 6.0f}};
    EXPECT_FALSE(buffer.testPolygon(farLeft, 3, nullptr));
    const ScreenPoint nearLeft[] = {{-5.0f, 2.0f}, {-0.5f, 2.0f}, {-0.5f, 6.0f}};
    std::vector<RegionSpan> pieces;
    EXPECT_TRUE(buffer.testPolygon(nearLeft, 3, &pieces));
    for (const RegionSpan& p : pieces) {
        EXPECT_EQ(p.start, 0);
        EXPECT_EQ(p.end, 1);
    }
    buffer.coverPolygon(nearLeft, 3);
    EXPECT_EQ(buffer.freeRows(), 10) << "no pixel centre lies inside";
    const ScreenPoint broken[] = {{0.0f, 0.0f}, {NAN, 5.0f}, {5.0f, 5.0f}};
    EXPECT_FALSE(buffer.testPolygon(broken, 3, nullptr));
    buffer.coverPolygon(broken, 3);
    EXPECT_FALSE(buffer.testPolygon(broken, 0, nullptr));
    // 1e30 does not fit an int32_t, and converting such a float is undefined in C++, so the bounds
    // must be limited to the view while they are still floats.
    const ScreenPoint huge[] = {{-1e30f, -1e30f}, {1e30f, -1e30f}, {1e30f, 1e30f}, {-1e30f, 1e30f}};
    EXPECT_TRUE(buffer.testPolygon(huge, 4, nullptr));
    buffer.coverPolygon(huge, 4);
    EXPECT_TRUE(buffer.isFull());
}

// The top-left rule applied to one pixel centre on its own: the extent of the edges crossing the centre's
// row (lower end included, upper end excluded) contains the centre, its right end excluded.
bool centreCovered(const std::vector<ScreenPoint>& poly, int32_t px, int32_t py) {
    const float y = static_cast<float>(py) + 0.5f, cx = static_cast<float>(px) + 0.5f;
    // Starts reversed: a row that no edge crosses keeps lo above hi and covers nothing.
    float lo = INFINITY, hi = -INFINITY;
    for (size_t i = 0; i < poly.size(); ++i) {
        ScreenPoint a = poly[i], b = poly[(i + 1) % poly.size()];
        if (b.y < a.y)
            std::swap(a, b);
        // Also leaves out horizontal edges, where a.y equals b.y, so the division below cannot be
        // by zero.
        if (a.y <= y && y < b.y) {
            const float x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return lo <= cx && cx < hi;
}

TEST(SpanBuffer, CoverMatchesPixelCentresAndTestFindsEveryCoveredPixel) {
    std::mt19937 rng(7);
    // Centres reach beyond the 80 × 60 view on each side and radii go down to 0.3, which brings in
    // polygons cut by the border, wholly outside, or too small to hold a pixel centre.
    std::uniform_real_distribution<float> centre(-20.0f, 100.0f), radius(0.3f, 30.0f), unit(0.0f, 1.0f);
    SpanBuffer buffer;
    buffer.reset(80, 60);
    for (int polygon = 0; polygon < 300; ++polygon) {
        const float cx = centre(rng), cy = centre(rng), r = radius(rng);
        std::vector<float> angles(3 + polygon % 6);
        for (float& a : angles)
            a = unit(rng) * 2.0f * std::numbers::pi_v<float>;
        // Points taken in order of angle around a circle form a convex polygon; unsorted they
        // would cross over themselves.
        std::sort(angles.begin(), angles.end());
        std::vector<ScreenPoint> poly;
        for (float a : angles)
            poly.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});

        // Earlier polygons have already broken up the rows, so the expectation needs the state
        // just before this one.
        SpanBuffer before = buffer;
        std::vector<RegionSpan> pieces;
        const bool visible = buffer.testPolygon(poly.data(), static_cast<int32_t>(poly.size()), &pieces);
        buffer.coverPolygon(poly.data(), static_cast<int32_t>(poly.size()));
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 80; ++x) {
                const bool wasFree = isFree(before, x, y);
                const bool expectFree = wasFree && !centreCovered(poly, x, y);
                ASSERT_EQ(isFree(buffer, x, y), expectFree)
                    << "polygon " << polygon << " pixel " << x << "," << y;
                // Checked in this direction only: because of its margin the test may report pixels
                // that covering leaves free, but a pixel lost to covering must have been reported.
                if (wasFree && !expectFree) {
                    ASSERT_TRUE(visible);
                    const bool reported = std::any_of(pieces.begin(), pieces.end(), [&](const RegionSpan& p) {
                        return p.row == y && p.start <= x && x < p.end;
                    });
                    ASSERT_TRUE(reported) << "polygon " << polygon << " pixel " << x << "," << y;
                }
            }
        for (const RegionSpan& p : pieces)
            for (int32_t x = p.start; x < p.end; ++x)
                ASSERT_TRUE(isFree(before, x, p.row)) << "a reported piece was not free";
        expectWellFormed(buffer);
    }
}

} // namespace
} // namespace hv
