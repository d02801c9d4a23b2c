// Shape validation and ear clipping: the fixed cases, random stars checked by area, and the grid-backed
// scans against the plain ones on random outlines, valid or not.
#include "ShapeOutlines.h"
#include "ShapeReference.h"

#include "brush/ShapeDocument.h"
#include "brush/ShapeTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace hv {
namespace {

using Triangles = std::vector<std::array<uint64_t, 3>>;

Triangles flat(const std::vector<ShapeTriangle>& triangles) {
    Triangles out;
    for (const ShapeTriangle& t : triangles)
        out.push_back({t.i0, t.i1, t.i2});
    return out;
}

TEST(ShapeTriangulation, FixedOutlines) {
    const char* cross = "The sides of a shape cross each other";
    const char* doubled = "Two neighbouring vertices of a shape are at the same place";
    const struct {
        const char* what;
        std::vector<ShapePoint> points;
        const char* error; // null: succeeds
        Triangles triangles;
    } cases[] = {
        {"prepared default square", {{-128, 128}, {-128, -128}, {128, -128}, {128, 128}}, nullptr, {{3, 0, 1}, {1, 2, 3}}},
        {"counter-clockwise triangle", {{0, 0}, {10, 0}, {0, 10}}, nullptr, {{0, 1, 2}}},
        {"clockwise triangle", {{0, 0}, {0, 10}, {10, 0}}, nullptr, {{2, 1, 0}}},
        {"straight point first", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, nullptr, {{4, 1, 2}, {2, 3, 4}}},
        {"straight point second", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, nullptr,
         {{4, 0, 1}, {4, 1, 2}, {2, 3, 4}}},
        {"L shape", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}, nullptr,
         {{0, 1, 2}, {0, 2, 3}, {5, 0, 3}, {3, 4, 5}}},
        {"two points", {{0, 0}, {1, 1}}, "A shape needs at least 3 vertices", {}},
        {"three on a line", {{0, 0}, {5, 5}, {10, 10}}, "A shape has no area", {}},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, cross, {}},
        {"point on a far side", {{0, 0}, {10, 0}, {10, 10}, {5, 0}, {0, 10}}, cross, {}},
        {"first two equal", {{0, 0}, {0, 0}, {10, 0}, {10, 10}}, doubled, {}},
        {"equal points further on", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, cross, {}},
        {"last equals first", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, cross, {}},
        // Of three points the first and last sides are neighbours, so nothing touches the doubled side first.
        {"three points, second side doubled", {{0, 0}, {10, 0}, {10, 0}}, doubled, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ShapeTriangle> triangles{{7, 7, 7}};
        std::string error = "untouched";
        const bool ok = triangulateShape(c.points, triangles, &error);
        EXPECT_EQ(ok, c.error == nullptr);
        EXPECT_EQ(error, c.error != nullptr ? c.error : "untouched");
        if (c.error == nullptr)
            EXPECT_EQ(flat(triangles), c.triangles);
        else
            EXPECT_TRUE(triangles.empty());
    }
}

std::vector<ShapePoint> star(std::mt19937& random, size_t n) {
    std::uniform_real_distribution<double> radius(20, 100), jitter(0.1, 0.9);
    std::vector<ShapePoint> points;
    for (size_t i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * (static_cast<double>(i) + jitter(random)) / static_cast<double>(n);
        const double r = radius(random);
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return points;
}

TEST(ShapeTriangulation, RandomStarsGiveCounterClockwiseTrianglesCoveringTheArea) {
    std::mt19937 random(70);
    for (int round = 0; round < 40; ++round) {
        const size_t n = 3 + static_cast<size_t>(round) * 7;
        std::vector<ShapePoint> points = star(random, n);
        if (round % 2 == 1)
            std::reverse(points.begin(), points.end());
        SCOPED_TRACE(n);
        std::vector<ShapeTriangle> triangles;
        std::string error;
        ASSERT_TRUE(triangulateShape(points, triangles, &error)) << error;
        ASSERT_EQ(triangles.size(), n - 2);
        double sum = 0;
        for (const ShapeTriangle& t : triangles) {
            const double c = bench::plain::cross(points[t.i0], points[t.i1], points[t.i2]);
            EXPECT_GT(c, 0);
            sum += 0.5 * c;
        }
        EXPECT_NEAR(sum, std::fabs(shapeSignedArea(points)), 1e-9 * sum);
    }
}

// Random outlines on a small integer lattice: doubled points, collinear runs, touching and crossing sides,
// points within the tolerance of a line and failed ear clipping all come up, and every answer must be the
// plain scans' answer.
TEST(ShapeTriangulation, GridScansAnswerAsThePlainScans) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 6);
    std::uniform_real_distribution<double> shake(-2e-7, 2e-7);
    size_t succeeded = 0;
    for (int round = 0; round < 4000; ++round) {
        const size_t n = 3 + static_cast<size_t>(round % 9);
        std::vector<ShapePoint> points;
        for (size_t i = 0; i < n; ++i)
            points.push_back({static_cast<double>(coordinate(random)), static_cast<double>(coordinate(random))});
        // Every fourth outline is shaken by less than the tolerance, so that points lying on a line come
        // out just inside or just outside it.
        if (round % 4 == 3)
            for (ShapePoint& p : points)
                p = {p.x + shake(random), p.y + shake(random)};
        std::vector<ShapeTriangle> fast, plain;
        std::string fastError, plainError;
        const bool ok = triangulateShape(points, fast, &fastError);
        ASSERT_EQ(ok, bench::plainTriangulateShape(points, plain, &plainError)) << round;
        ASSERT_EQ(fastError, plainError) << round;
        ASSERT_EQ(flat(fast), flat(plain)) << round;
        succeeded += ok;
    }
    EXPECT_GT(succeeded, 100u);
    // Stars large enough for grids of many cells, with and without a lattice snap that makes straight
    // runs and touching sides, and snapped then shaken within the tolerance.
    for (int round = 0; round < 30; ++round) {
        std::vector<ShapePoint> points = star(random, 200 + static_cast<size_t>(round) * 20);
        if (round % 3 != 2)
            for (ShapePoint& p : points)
                p = {std::round(p.x / 4) * 4, std::round(p.y / 4) * 4};
        if (round % 3 == 1)
            for (ShapePoint& p : points)
                p = {p.x + shake(random) / 20, p.y + shake(random) / 20};
        std::vector<ShapeTriangle> fast, plain;
        std::string fastError, plainError;
        ASSERT_EQ(triangulateShape(points, fast, &fastError), bench::plainTriangulateShape(points, plain, &plainError));
        ASSERT_EQ(fastError, plainError) << round;
        ASSERT_EQ(flat(fast), flat(plain)) << round;
    }
    // Combs, where the ears are tested with long thin triangles over the row of the teeth's feet: teeth of
    // random heights, either winding, some narrowed to a thousandth.
    std::uniform_real_distribution<double> height(1, 200);
    for (int round = 0; round < 12; ++round) {
        std::vector<ShapePoint> points = bench::combOutline(42 + static_cast<size_t>(round) * 30);
        std::vector<double> heights(points.size());
        for (double& h : heights)
            h = height(random);
        for (ShapePoint& p : points) {
            if (p.y > 0)
                p.y = heights[static_cast<size_t>(p.x / 2)];
            if (round % 3 == 2)
                p.x /= 1000;
        }
        if (round % 2 == 1)
            std::reverse(points.begin(), points.end());
        std::vector<ShapeTriangle> fast, plain;
        std::string fastError, plainError;
        ASSERT_TRUE(triangulateShape(points, fast, &fastError)) << round << fastError;
        ASSERT_TRUE(bench::plainTriangulateShape(points, plain, &plainError)) << round;
        ASSERT_EQ(flat(fast), flat(plain)) << round;
    }
}

// Outlines whose runs of neighbouring corners do not stay in one place: a spiral strip, whose turns lie
// around one another, and a star whose corners jump between the centre and the rim, so that the boxes of
// runs of corners overlap widely. The triangles must still be the plain scans' triangles.
TEST(ShapeTriangulation, OutlinesWithOverlappingRunsAnswerAsThePlainScans) {
    std::vector<std::vector<ShapePoint>> outlines;
    for (const size_t turnsTimes100 : {150, 420}) {
        const size_t steps = turnsTimes100 * 2;
        std::vector<ShapePoint> spiral;
        for (size_t i = 0; i <= steps; ++i) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i) / 200;
            spiral.push_back({(10 + 3 * a) * std::cos(a), (10 + 3 * a) * std::sin(a)});
        }
        for (size_t i = steps + 1; i-- > 0;) {
            const double a = 2 * std::numbers::pi * static_cast<double>(i) / 200;
            spiral.push_back({(8 + 3 * a) * std::cos(a), (8 + 3 * a) * std::sin(a)});
        }
        outlines.push_back(spiral);
    }
    std::vector<ShapePoint> jumping;
    for (size_t i = 0; i < 900; ++i) {
        const double a = 2 * std::numbers::pi * static_cast<double>(i) / 900;
        const double r = i % 2 == 0 ? 1000 : 1 + static_cast<double>(i % 7);
        jumping.push_back({r * std::cos(a), r * std::sin(a)});
    }
    outlines.push_back(jumping);
    for (size_t round = 0; round < outlines.size(); ++round) {
        std::vector<ShapeTriangle> fast, plain;
        std::string fastError, plainError;
        ASSERT_TRUE(triangulateShape(outlines[round], fast, &fastError)) << round << fastError;
        ASSERT_TRUE(bench::plainTriangulateShape(outlines[round], plain, &plainError)) << round;
        EXPECT_EQ(fast.size(), outlines[round].size() - 2) << round;
        ASSERT_EQ(flat(fast), flat(plain)) << round;
    }
}

TEST(ShapeTriangulation, CheckShapesPreparesEveryShape) {
    ShapeEditor document = ShapeEditor::newDocument();
    std::vector<LoftShape> shapes;
    ASSERT_TRUE(document.checkShapes(shapes));
    ASSERT_EQ(shapes.size(), 1u);
    const std::vector<ShapePoint> expected{{-128, 128}, {-128, -128}, {128, -128}, {128, 128}};
    ASSERT_EQ(shapes[0].points.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shapes[0].points[i].x, expected[i].x) << i;
        EXPECT_EQ(shapes[0].points[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(flat(shapes[0].triangles), (Triangles{{3, 0, 1}, {1, 2, 3}}));

    // Moved to the origin with y reversed; a clockwise result is reversed to counter-clockwise.
    document.originX = 10;
    document.originY = 20;
    document.shapes = {{{10, 20}, {10, 10}, {20, 20}}};
    shapes.clear();
    ASSERT_TRUE(document.checkShapes(shapes));
    ASSERT_EQ(shapes[0].points.size(), 3u);
    const std::vector<ShapePoint> reversed{{10, 0}, {0, 10}, {0, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shapes[0].points[i].x, reversed[i].x) << i;
        EXPECT_EQ(shapes[0].points[i].y, reversed[i].y) << i;
    }
    EXPECT_GT(shapeSignedArea(shapes[0].points), 0);

    std::string error;
    document.shapes.push_back({{0, 0}, {1, 1}});
    shapes.clear();
    EXPECT_FALSE(document.checkShapes(shapes, &error));
    EXPECT_EQ(error, "A shape needs at least 3 vertices");
    document.shapes.clear();
    EXPECT_FALSE(document.checkShapes(shapes, &error));
    EXPECT_EQ(error, "There are no shapes to process");
}

} // namespace
} // namespace hv
