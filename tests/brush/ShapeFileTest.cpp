// Shape files against a stdlib Python writer and reader built from the file layout alone.
#include "ShapeReference.h"

#include "brush/ShapeFile.h"
#include "brush/ShapeSegmentChain.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace hv {
namespace {

// Writes one file per case into the directory given, named after the case.
constexpr const char* pythonWriter = R"PY(
import math, struct, sys, os
out = sys.argv[1]
def seg(sx, sy, ex, ey, c1=None, c2=None, kind=0, detail=10, z=0.0):
    c1 = c1 or (sx, sy); c2 = c2 or (ex, ey)
    return struct.pack('<12f2i', sx, sy, z, ex, ey, z, c1[0], c1[1], z, c2[0], c2[1], z, kind, detail)
def shape(*segments):
    return struct.pack('<i', len(segments)) + b''.join(segments)
def doc(ox, oy, count, *shapes):
    return struct.pack('<ffi', ox, oy, count) + b''.join(shapes)
def closed(points):
    n = len(points)
    return shape(*[seg(*points[k], *points[(k + 1) % n]) for k in range(n)])
def save(name, data):
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
square = [(-128, -128), (-128, 128), (128, 128), (128, -128)]
tri = [(0, 0), (10, 0), (10, 10)]
save('default', doc(0, 0, 1, closed(square)))
save('empty', doc(3.5, -2, 0))
save('eleven', doc(0, 0, 1)[:11])
save('negative-count', doc(1, 2, -5) + b'junk')
save('zero-count-with-shapes', doc(1, 2, 0, closed(tri)))
save('two-segments', doc(0, 0, 1, shape(seg(0, 0, 1, 0), seg(1, 0, 0, 0))))
save('zero-segments', doc(0, 0, 1, struct.pack('<i', 0)))
save('cut-segment', doc(0, 0, 1, closed(tri))[:-3])
save('missing-shape', doc(0, 0, 2, closed(tri)))
save('out-of-order', doc(0, 0, 1, shape(seg(0, 0, 10, 0), seg(10, 10, 0, 0), seg(10, 0, 10, 10))))
save('last-end-dropped', doc(0, 0, 1, shape(seg(0, 0, 10, 0), seg(10, 0, 10, 10), seg(10, 10, 5, 5))))
save('no-loop', doc(0, 0, 1, shape(seg(0, 0, 10, 0), seg(11, 0, 10, 10), seg(10, 10, 0, 0))))
save('bezier', doc(0, 0, 1, shape(seg(0, 0, 8, 0, (0, 8), (8, 8), 1, 3), seg(8, 0, 8, -8), seg(8, -8, 0, 0))))
save('trailing', doc(5, 6, 1, closed(tri)) + b'\xff' * 7)
save('huge-bezier', doc(0, 0, 1, shape(seg(0, 0, 8, 0, (0, 8), (8, 8), 1, 2**31 - 1), seg(8, 0, 8, -8), seg(8, -8, 0, 0))))
save('huge-line-detail', doc(0, 0, 1, shape(seg(0, 0, 8, 0, None, None, 0, 2**31 - 1), seg(8, 0, 8, -8), seg(8, -8, 0, 0))))
nan = float('nan')
save('nan-start', doc(0, 0, 1, shape(seg(nan, 0, 8, 0), seg(8, 0, 8, -8), seg(8, -8, nan, 0))))
save('nan-origin', doc(nan, 0, 1, closed(tri)))
save('inf-bezier-control', doc(0, 0, 1, shape(seg(0, 0, 8, 0, (math.inf, 8), (8, 8), 1, 0), seg(8, 0, 8, -8), seg(8, -8, 0, 0))))
save('nan-z', doc(0, 0, 1, shape(seg(0, 0, 8, 0, z=nan), seg(8, 0, 8, -8), seg(8, -8, 0, 0))))
save('nan-line-control', doc(0, 0, 1, shape(seg(0, 0, 8, 0, (nan, nan), (nan, 1), 0), seg(8, 0, 8, -8), seg(8, -8, 0, 0))))
)PY";

// Prints every shape of a file as lines "x y" after a line "shape n", and the origin first.
constexpr const char* pythonReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
ox, oy, count = struct.unpack_from('<ffi', data, 0)
print('origin %r %r' % (ox, oy))
at = 12
for s in range(count):
    (n,) = struct.unpack_from('<i', data, at); at += 4
    print('shape %d' % n)
    for k in range(n):
        f = struct.unpack_from('<12f2i', data, at); at += 56
        print('%r %r %r %r %r %r %r %r %d %d %r' % (f[0], f[1], f[3], f[4], f[6], f[7], f[9], f[10], f[12], f[13], f[2] + f[5] + f[8] + f[11]))
print('size %d' % len(data))
)PY";

// Each test gets its own directory, which the Python writer fills with one file per case before
// the test body runs, so python3 must be on the path. The reference bytes come from Python and not
// from saveShapeFile, so a mistake shared by the saving and the loading code still shows.
class ShapeFile : public ::testing::Test {
protected:
    void SetUp() override {
        const auto script = dir.write("writer.py", pythonWriter);
        // A failed ASSERT in SetUp keeps the test body from running, so a missing interpreter is
        // reported here and not as a string of files that cannot be opened. The single quotes keep
        // a path with spaces in one argument.
        ASSERT_EQ(std::system(("python3 '" + script.string() + "' '" + dir.path().string() + "'").c_str()), 0);
    }
    std::string file(const std::string& name) const { return (dir.path() / name).string(); }
    // Runs the reader on one file, catches its output in read.txt and returns that text; a second
    // call in the same test overwrites it. The check is an EXPECT because ASSERT can be used only
    // in a function returning void.
    std::string python(const std::string& path) const {
        const auto script = dir.write("reader.py", pythonReader);
        const auto out = dir.path() / "read.txt";
        const std::string command = "python3 '" + script.string() + "' '" + path + "' > '" + out.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return test::readFile(out);
    }
    test::TempDir dir;
};

std::vector<std::pair<double, double>> pointPairs(const Shape& shape) {
    std::vector<std::pair<double, double>> out;
    for (const ShapePoint& p : shape)
        out.emplace_back(p.x, p.y);
    return out;
}
using Pairs = std::vector<std::pair<double, double>>;

TEST_F(ShapeFile, WritesTheBytesOfTheLayout) {
    const std::string saved = file("saved");
    ASSERT_TRUE(saveShapeFile(ShapeEditor::newDocument(), saved));
    EXPECT_EQ(test::readFile(saved), test::readFile(file("default")));
    // The header takes 12 bytes, the segment count 4 and the four sides 56 each: 12 + 4 + 224 =
    // 240.
    EXPECT_EQ(test::readFile(saved).size(), 240u);

    ShapeEditor empty;
    empty.originX = 3.5;
    empty.originY = -2;
    // A document without shapes is the 12-byte header alone. It goes over the 240 bytes saved
    // before, so bytes left from the longer file would show as well.
    ASSERT_TRUE(saveShapeFile(empty, saved));
    EXPECT_EQ(test::readFile(saved), test::readFile(file("empty")));

    // Two shapes, coordinates brought to float: each side one line segment, controls on its ends, z 0.
    ShapeEditor two;
    two.originX = 0.1;
    two.shapes = {{{0, 0}, {10, 0}, {10, 10}}, {{1, 2}, {3, 4}, {5, 7}, {0.1, 9}}};
    ASSERT_TRUE(saveShapeFile(two, saved));
    // The size is 12 for the header, 4 + 3 * 56 = 172 for the triangle and 4 + 4 * 56 = 228 for
    // the second shape, 412 together. The last segment of each shape ends on the first point,
    // which closes the loop.
    EXPECT_EQ(python(saved), "origin 0.10000000149011612 0.0\n"
                             "shape 3\n"
                             "0.0 0.0 10.0 0.0 0.0 0.0 10.0 0.0 0 10 0.0\n"
                             "10.0 0.0 10.0 10.0 10.0 0.0 10.0 10.0 0 10 0.0\n"
                             "10.0 10.0 0.0 0.0 10.0 10.0 0.0 0.0 0 10 0.0\n"
                             "shape 4\n"
                             "1.0 2.0 3.0 4.0 1.0 2.0 3.0 4.0 0 10 0.0\n"
                             "3.0 4.0 5.0 7.0 3.0 4.0 5.0 7.0 0 10 0.0\n"
                             "5.0 7.0 0.10000000149011612 9.0 5.0 7.0 0.10000000149011612 9.0 0 10 0.0\n"
                             "0.10000000149011612 9.0 1.0 2.0 0.10000000149011612 9.0 1.0 2.0 0 10 0.0\n"
                             "size 412\n");
    ShapeEditor back;
    ASSERT_TRUE(loadShapeFile(back, saved));
    // The double 0.1 does not survive the float in the file, so the expected value takes the same
    // way through 0.1f.
    EXPECT_EQ(back.originX, static_cast<double>(0.1f));
    ASSERT_EQ(back.shapes.size(), 2u);
    EXPECT_EQ(pointPairs(back.shapes[1]), (Pairs{{1, 2}, {3, 4}, {5, 7}, {static_cast<double>(0.1f), 9}}));
}

TEST_F(ShapeFile, ReadsTheCasesOfTheLayout) {
    // The detail of a curved segment is the number of points put between its ends: 3 gives the
    // parameters 1/4, 1/2 and 3/4. In "bezier" the first of them is x = 1.125 + 0.125 = 1.25 and y
    // = 3.375 + 1.125 = 4.5. A straight segment ignores its detail and its controls, and z is
    // ignored too, so a huge detail or a NaN there does no harm.
    const struct {
        const char* name;
        double originX, originY;
        std::vector<Pairs> shapes;
    } cases[] = {
        {"default", 0, 0, {{{-128, -128}, {-128, 128}, {128, 128}, {128, -128}}}},
        {"empty", 3.5, -2, {}},
        {"negative-count", 1, 2, {}},
        {"zero-count-with-shapes", 1, 2, {}},
        {"out-of-order", 0, 0, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"last-end-dropped", 0, 0, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"bezier", 0, 0, {{{0, 0}, {1.25, 4.5}, {4, 6}, {6.75, 4.5}, {8, 0}, {8, -8}}}},
        {"trailing", 5, 6, {{{0, 0}, {10, 0}, {10, 10}}}},
        {"huge-line-detail", 0, 0, {{{0, 0}, {8, 0}, {8, -8}}}},
        {"nan-z", 0, 0, {{{0, 0}, {8, 0}, {8, -8}}}},
        {"nan-line-control", 0, 0, {{{0, 0}, {8, 0}, {8, -8}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading starts from a document that already holds the default square, so the cases
        // without shapes also show that the old shapes are replaced and not added to.
        ShapeEditor document = ShapeEditor::newDocument();
        std::string error;
        ASSERT_TRUE(loadShapeFile(document, file(c.name), &error)) << error;
        EXPECT_EQ(document.originX, c.originX);
        EXPECT_EQ(document.originY, c.originY);
        // This must stop the test on a mismatch, because the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(document.shapes.size(), c.shapes.size());
        for (size_t s = 0; s < c.shapes.size(); ++s)
            EXPECT_EQ(pointPairs(document.shapes[s]), c.shapes[s]) << s;
    }
}

TEST_F(ShapeFile, RefusalsLeaveTheDocumentAsItWas) {
    const std::string badText = "Bad 2D shape file ";
    // "eleven" is one byte short of the header. In "no-loop" the first segment ends at (10, 0) and
    // no segment starts there. "inf-bezier-control" has a detail of 0, so a control that is not
    // finite is refused even when no point between the ends is asked for.
    const struct {
        std::string name, message;
    } cases[] = {
        {"eleven", badText},         {"two-segments", badText},   {"zero-segments", badText},
        {"cut-segment", badText},    {"missing-shape", badText},  {"huge-bezier", badText},
        {"nan-start", badText},      {"nan-origin", badText},     {"inf-bezier-control", badText},
        {"no-loop", "The segments of a shape do not form a closed loop"},
        {"no-such-file", "Cannot open "},
        {"", "Cannot open "}, // the directory itself
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeEditor document = ShapeEditor::newDocument();
        // An origin of 7 differs from the default and from the origins in the files, so a refusal
        // that had already written the origin or reset the document would show.
        document.originX = 7;
        const ShapeEditor before = document;
        std::string error;
        const std::string path = file(c.name);
        EXPECT_FALSE(loadShapeFile(document, path, &error));
        // A message ending in a space is a prefix that the path follows; the loop message has no
        // path and is compared as it stands.
        EXPECT_EQ(error, c.message.back() == ' ' ? c.message + path : c.message);
        EXPECT_EQ(document.originX, 7);
        ASSERT_EQ(document.shapes.size(), 1u);
        EXPECT_EQ(pointPairs(document.shapes[0]), pointPairs(before.shapes[0]));
    }
}

TEST_F(ShapeFile, AFailedSaveKeepsTheOldFile) {
    const std::string saved = file("default");
    const std::string old = test::readFile(saved);
    ShapeEditor document;
    std::string error;
    // The parent directory does not exist, so the file cannot be created there, and the message
    // names the path that was asked for.
    EXPECT_FALSE(saveShapeFile(document, file("no-dir/x"), &error));
    EXPECT_EQ(error, "Cannot write " + file("no-dir/x"));
    // A directory cannot be replaced by a file; the default file next to it is untouched throughout.
    const std::string folder = dir.mkdir("folder").string();
    EXPECT_FALSE(saveShapeFile(document, folder, &error));
    EXPECT_EQ(error, "Cannot write " + folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(test::readFile(saved), old);
}

// A file at the point bound loads; one point more is refused before any point is made.
TEST_F(ShapeFile, PointBoundCountsBezierDetail) {
    // Builds a file in memory with one triangle whose first side is a curve of the given detail.
    // The layout is that of the Python writer: 12 bytes of header, the segment count, then 48
    // bytes of floats and 8 of integers per segment. Numbers are copied in the byte order of the
    // machine, which agrees with the writer's on a little-endian one.
    auto bytes = [](int32_t detail) {
        std::string out(12, '\0');
        const float header[2] = {0, 0};
        const int32_t counts[2] = {1, 3};
        std::memcpy(out.data(), header, 8);
        std::memcpy(out.data() + 8, &counts[0], 4);
        out.append(reinterpret_cast<const char*>(&counts[1]), 4);
        const float ends[3][2] = {{0, 0}, {8, 0}, {8, -8}};
        for (int k = 0; k < 3; ++k) {
            const float* a = ends[k];
            const float* b = ends[(k + 1) % 3];
            // The controls lie one unit above the ends, so the first side really bends; on the two
            // straight sides they have no effect.
            const float fields[12] = {a[0], a[1], 0, b[0], b[1], 0, a[0], a[1] + 1, 0, b[0], b[1] + 1, 0};
            const int32_t tail[2] = {k == 0 ? 1 : 0, k == 0 ? detail : 0};
            out.append(reinterpret_cast<const char*>(fields), 48);
            out.append(reinterpret_cast<const char*>(tail), 8);
        }
        return out;
    };
    // Each of the three segments gives its start point and the curve adds its detail, so a detail
    // of the bound less 3 comes to exactly the bound.
    const int32_t fits = static_cast<int32_t>(maxShapeFilePoints) - 3;
    ShapeEditor document;
    std::string error;
    ASSERT_TRUE(parseShapeFile(document, bytes(fits), "p", &error)) << error;
    EXPECT_EQ(document.shapes[0].size(), maxShapeFilePoints);
    // One more point is over the bound. The bytes are otherwise the same and so is their length,
    // which leaves the detail as the reason for the refusal.
    EXPECT_FALSE(parseShapeFile(document, bytes(fits + 1), "p", &error));
    EXPECT_EQ(error, "Bad 2D shape file p");
}

// The indexed chaining answers as the plain scan for the lowest-numbered match, including starts just
// inside and just outside the tolerance and outlines that pass a point twice.
TEST(ShapeSegmentChain, AnswersAsThePlainScan) {
    // The fixed seed makes the rounds repeat from run to run, so a round number printed by a
    // failure can be looked up again.
    std::mt19937 random(11);
    // Up to 14 corners are drawn from only 16 lattice places, so repeated corners, and with them
    // several possible next segments, come up often.
    std::uniform_int_distribution<int> lattice(0, 3);
    // The repeated zeros leave about half of the starts exact; otherwise a loop of many segments
    // would hardly ever chain.
    const double nudges[] = {0, 0, 0, 4e-7, -9e-7, 1.1e-6, 0x1p-19};
    std::uniform_int_distribution<size_t> nudge(0, std::size(nudges) - 1);
    size_t chained = 0;
    for (int round = 0; round < 3000; ++round) {
        const size_t n = 3 + static_cast<size_t>(round % 12);
        std::vector<ShapePoint> corners;
        for (size_t i = 0; i < n; ++i)
            corners.push_back({static_cast<double>(lattice(random)), static_cast<double>(lattice(random))});
        std::vector<ShapeSegment> segments;
        for (size_t i = 0; i < n; ++i) {
            ShapeSegment s;
            // Only the start is moved and the end stays on the lattice, so the gap between one
            // segment's end and the next one's start is the nudge itself.
            s.start = {corners[i].x + nudges[nudge(random)], corners[i].y};
            s.end = corners[(i + 1) % n];
            segments.push_back(s);
        }
        // The first segment keeps its place and the others are mixed, so the chain has to be found
        // by position and not by the order in the list.
        std::shuffle(segments.begin() + 1, segments.end(), random);
        std::vector<uint32_t> fast, plain;
        const bool ok = chainShapeSegments(segments, fast);
        ASSERT_EQ(ok, bench::plainChainShapeSegments(segments, plain)) << round;
        // After a failure only the return values have to agree; what is left in the two order
        // lists is not compared.
        if (ok) {
            ASSERT_EQ(fast, plain) << round;
        }
        chained += ok;
    }
    // Guards against an empty test: if nearly every round failed to chain, the order comparison
    // above would hardly run.
    EXPECT_GT(chained, 300u);
}

} // namespace
} // namespace hv
