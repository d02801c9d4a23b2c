// The LOD collapse builder against lod_collapse.py, a plain Python build written from the builder's
// description with single precision through struct: cubes, open grids, spheres over several frames and
// random triangle soups, with every style bit, special triangles and check-mode sequences mixed in. Every
// result field must agree. Larger meshes are held to the rules every build keeps (LodReplay.h).
#include "BuildPaths.h"
#include "LodFixture.h"
#include "LodReplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace hv::test {
namespace {

using compiler::LodCollapseCheck;
using compiler::LodCollapseOptions;
using compiler::LodCollapseResult;
using compiler::MeshVertex;

struct Mesh {
    std::vector<MeshTriangle> triangles;
    std::vector<MeshVertex> frames; // frameCount frames of vertexCount
    int32_t vertexCount = 0;
    int32_t frameCount = 1;
    LodCollapseOptions options;
    // Kept apart from sequence because check mode with an empty sequence is a case of its own:
    // every step then lacks an entry.
    bool checkMode = false;
    std::vector<int32_t> sequence;
};

// Rounds to the nearest unit, halves away from zero. Limiting before the cast keeps the value
// inside the 16-bit range: 40000 gives 32000.
int16_t clamp16(double v) {
    return static_cast<int16_t>(std::lround(std::max(-32000.0, std::min(32000.0, v))));
}

// Frames after the first move every vertex a little; the options pick one of them.
void addFrames(Mesh& mesh, const std::vector<std::array<double, 3>>& base, std::mt19937& random) {
    std::uniform_int_distribution<int> frames(1, 3);
    std::uniform_int_distribution<int> jitter(-20, 20);
    mesh.vertexCount = static_cast<int32_t>(base.size());
    mesh.frameCount = frames(random);
    // Frame 0 is the base shape, only rounded. Later frames jitter x and z by up to 20 units and
    // shift y by 3 per frame, so frame 2 lies 6 further along y. Values in a braced list are
    // evaluated left to right, so x draws its jitter before z.
    for (int32_t f = 0; f < mesh.frameCount; ++f)
        for (const auto& p : base)
            mesh.frames.push_back({clamp16(p[0] + (f == 0 ? 0 : jitter(random))), clamp16(p[1] + f * 3),
                                   clamp16(p[2] - (f == 0 ? 0 : jitter(random))), 0});
    mesh.options.lodFrame = std::uniform_int_distribution<int32_t>(0, mesh.frameCount - 1)(random);
}

// Flags, textures, coordinates and options at random; now and then a special triangle or a sequence.
void decorate(Mesh& mesh, std::mt19937& random) {
    std::uniform_int_distribution<int> pick(0, 99);
    std::uniform_int_distribution<int> coordinate(0, 3);
    for (MeshTriangle& t : mesh.triangles) {
        // One draw out of 100 picks the flags: 8 values give 0x1 (special), 12 give 0x4, 12 give
        // 0x100, 4 give both of the latter, and the other 64 give none. A roll of 33 gives 0x104.
        const int roll = pick(random);
        t.polyFlags = roll < 8 ? 0x1u : roll < 20 ? 0x4u : roll < 32 ? 0x100u : roll < 36 ? 0x104u : 0u;
        t.textureIndex = pick(random) < 70 ? 0 : pick(random) % 3 - 1;
        // Only 0, 40, 80 and 120 occur, so corners at one vertex can agree and share a wedge, or
        // differ and form a seam.
        for (auto& st : t.texCoords)
            st = {static_cast<uint8_t>(coordinate(random) * 40),
                  static_cast<uint8_t>(coordinate(random) * 40)};
    }
    mesh.options.lodStyle = std::uniform_int_distribution<int32_t>(0, 63)(random);
    mesh.options.lodNoTex = pick(random) < 15 ? 1 : 0;
    if (pick(random) < 25) {
        mesh.checkMode = true;
        // The sequence may be empty, too short or up to two entries too long, and its entries run
        // from −1 to vertexCount, one past either end of the valid indices. Repeats may occur too,
        // naming a vertex already gone.
        const int length = std::uniform_int_distribution<int>(0, mesh.vertexCount + 2)(random);
        std::uniform_int_distribution<int32_t> index(-1, mesh.vertexCount);
        for (int i = 0; i < length; ++i)
            mesh.sequence.push_back(index(random));
    }
}

uint16_t u16(size_t v) {
    return static_cast<uint16_t>(v);
}

Mesh cube(std::mt19937& random) {
    Mesh mesh;
    const double size = std::uniform_int_distribution<int>(5, 400)(random);
    std::vector<std::array<double, 3>> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back({(i & 1) * size, ((i >> 1) & 1) * size, ((i >> 2) & 1) * size});
    addFrames(mesh, corners, random);
    // Two triangles per side, wound so that the right-hand normal points outwards. Each edge lies
    // between exactly two triangles, so the cube has no border.
    const uint16_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                   {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces)
        mesh.triangles.push_back(lodTriangle(f[0], f[1], f[2]));
    decorate(mesh, random);
    return mesh;
}

// An open height field: a border all round, some cells flat, one row collinear in places.
Mesh grid(std::mt19937& random) {
    Mesh mesh;
    std::uniform_int_distribution<int> side(2, 6);
    std::uniform_int_distribution<int> height(0, 3);
    const int w = side(random);
    const int h = side(random);
    std::vector<std::array<double, 3>> points;
    for (int y = 0; y <= h; ++y)
        for (int x = 0; x <= w; ++x)
            points.push_back({x * 30.0, y * 30.0, y == 0 ? 0.0 : height(random) * 15.0});
    addFrames(mesh, points, random);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Points are numbered row by row, w + 1 to a row. With w = 3, the cell at x = 1, y = 2
            // has v = 9 and below = 13, giving triangles 9, 10, 14 and 9, 14, 13, which share the
            // diagonal 9–14.
            const size_t v = static_cast<size_t>(y * (w + 1) + x);
            const size_t below = v + static_cast<size_t>(w + 1);
            mesh.triangles.push_back(lodTriangle(u16(v), u16(v + 1), u16(below + 1)));
            mesh.triangles.push_back(lodTriangle(u16(v), u16(below + 1), u16(below)));
        }
    decorate(mesh, random);
    return mesh;
}

// A closed sphere: vertex 0 is the north pole, then come rings − 1 circles of segments points,
// then the south pole. Three rings of four segments give 1 + 2 × 4 + 1 = 10 vertices and 16
// triangles. rings must be at least 2, or the fans at the poles would name a circle that does not
// exist.
Mesh sphere(std::mt19937& random, int rings, int segments) {
    Mesh mesh;
    const double radius = std::uniform_int_distribution<int>(50, 3000)(random);
    std::vector<std::array<double, 3>> points = {{0, 0, radius}};
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double polar = M_PI * r / rings;
            const double azimuth = 2 * M_PI * s / segments;
            points.push_back({radius * std::sin(polar) * std::cos(azimuth),
                              radius * std::sin(polar) * std::sin(azimuth), radius * std::cos(polar)});
        }
    points.push_back({0, 0, -radius});
    addFrames(mesh, points, random);
    // The leading 1 skips the north pole, and s % segments closes the circle: with four segments
    // ring(2, 4) is 1 + 4 + 0 = 5, the same as ring(2, 0). r runs from 1 to rings − 1.
    const auto ring = [segments](int r, int s) {
        return u16(1 + static_cast<size_t>((r - 1) * segments + s % segments));
    };
    const uint16_t south = u16(points.size() - 1);
    for (int s = 0; s < segments; ++s) {
        mesh.triangles.push_back(lodTriangle(0, ring(1, s), ring(1, s + 1)));
        for (int r = 1; r + 1 < rings; ++r) {
            mesh.triangles.push_back(lodTriangle(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1)));
            mesh.triangles.push_back(lodTriangle(ring(r, s), ring(r + 1, s + 1), ring(r, s + 1)));
        }
        mesh.triangles.push_back(lodTriangle(ring(rings - 1, s), south, ring(rings - 1, s + 1)));
    }
    decorate(mesh, random);
    return mesh;
}

// Any triangles over a few vertices: repeated corners, unused vertices, duplicates and coincident points.
Mesh soup(std::mt19937& random) {
    Mesh mesh;
    const int count = std::uniform_int_distribution<int>(3, 14)(random);
    std::uniform_int_distribution<int> coordinate(-3, 3);
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < count; ++i)
        points.push_back({coordinate(random) * 25.0, coordinate(random) * 25.0, coordinate(random) * 25.0});
    addFrames(mesh, points, random);
    std::uniform_int_distribution<int> vertex(0, count - 1);
    const int triangles = std::uniform_int_distribution<int>(1, 2 * count)(random);
    // The order in which the three corners are drawn is up to the compiler, so meshes may differ
    // between toolchains; within a run both builds still get the same one.
    for (int i = 0; i < triangles; ++i)
        mesh.triangles.push_back(lodTriangle(u16(static_cast<size_t>(vertex(random))),
                                             u16(static_cast<size_t>(vertex(random))),
                                             u16(static_cast<size_t>(vertex(random)))));
    decorate(mesh, random);
    return mesh;
}

// Writes one mesh as the block of text the Python build reads. The sixth number of the first line
// is the sequence length, with −1 for no check mode, so 0 still means check mode with no entries.
std::string meshText(const Mesh& mesh) {
    std::ostringstream out;
    out << "mesh " << mesh.vertexCount << ' ' << mesh.frameCount << ' ' << mesh.options.lodStyle << ' '
        << mesh.options.lodFrame << ' ' << int{mesh.options.lodNoTex} << ' '
        << (mesh.checkMode ? static_cast<int>(mesh.sequence.size()) : -1) << '\n';
    if (mesh.checkMode) {
        out << "seq";
        for (const int32_t v : mesh.sequence)
            out << ' ' << v;
        out << '\n';
    }
    for (const MeshTriangle& t : mesh.triangles) {
        out << "tri " << t.vertex[0] << ' ' << t.vertex[1] << ' ' << t.vertex[2] << ' ' << t.polyFlags << ' '
            << t.textureIndex;
        for (const auto& st : t.texCoords)
            out << ' ' << int{st[0]} << ' ' << int{st[1]};
        out << '\n';
    }
    out << "frames";
    for (const MeshVertex& v : mesh.frames)
        out << ' ' << v.x << ' ' << v.y << ' ' << v.z;
    out << "\nend\n";
    return out.str();
}

// Each item writes its own leading space, so an empty list leaves just the name and colon.
template <class List, class Write> std::string line(const char* name, const List& list, Write write) {
    std::ostringstream out;
    out << name << ':';
    for (const auto& item : list)
        write(out, item);
    return out.str();
}

// The text is compared as a whole, so names, their order and the spacing here must match what
// lod_collapse.py prints. A field added here needs its line there too.
std::string resultText(const LodCollapseResult& r, const LodCollapseCheck* check) {
    const auto number = [](std::ostream& out, auto v) { out << ' ' << static_cast<int64_t>(v); };
    std::vector<std::string> lines = {
        line("triangles", r.triangles,
             [](std::ostream& out, const MeshTriangle& t) {
                 out << ' ' << t.vertex[0] << ' ' << t.vertex[1] << ' ' << t.vertex[2];
                 for (const auto& st : t.texCoords)
                     out << ' ' << int{st[0]} << ' ' << int{st[1]};
             }),
        line("frames", r.frameVertices,
             [](std::ostream& out, const MeshVertex& v) { out << ' ' << v.x << ' ' << v.y << ' ' << v.z; }),
        line("vertexCount", std::vector<int32_t>{r.vertexCount}, number),
        line("collapseTargets", r.collapseTargets, number),
        line("faceLevels", r.faceLevels, number),
        line("faces", r.faces,
             [](std::ostream& out, const LodFace& f) {
                 out << ' ' << f.wedge[0] << ' ' << f.wedge[1] << ' ' << f.wedge[2] << ' ' << f.material;
             }),
        line("wedgeCollapseTargets", r.wedgeCollapseTargets, number),
        line("wedges", r.wedges,
             [](std::ostream& out, const LodWedge& w) {
                 out << ' ' << w.vertex << ' ' << int{w.texU} << ' ' << int{w.texV};
             }),
        line("materials", r.materials,
             [](std::ostream& out, const LodMaterial& m) {
                 out << ' ' << m.polyFlags << ' ' << m.textureIndex;
             }),
        line("specialFaces", r.specialFaces,
             [](std::ostream& out, const LodFace& f) {
                 out << ' ' << f.wedge[0] << ' ' << f.wedge[1] << ' ' << f.wedge[2] << ' ' << f.material;
             }),
        line("counts", std::vector<int32_t>{r.modelVertexCount, r.specialVertexCount}, number),
    };
    // Present only in check mode: the two counters first, then the tie pairs flattened in the
    // order they were recorded, so that order is compared too.
    if (check != nullptr) {
        std::vector<int64_t> values = {check->notCheapest, check->goneTargets};
        for (const auto& pair : check->tiePairs) {
            values.push_back(pair[0]);
            values.push_back(pair[1]);
        }
        lines.push_back(line("check", values, number));
    }
    std::string text;
    for (const std::string& l : lines)
        text += l + '\n';
    return text + "end\n";
}

TEST(LodCollapseOracle, EveryFieldAgreesWithThePythonBuild) {
    // With one toolchain the fixed seed repeats the same 160 meshes in each run: 40 of each kind,
    // the spheres with 3 to 6 rings and 4 to 8 segments.
    std::mt19937 random(7901);
    std::vector<Mesh> meshes;
    for (int i = 0; i < 40; ++i) {
        meshes.push_back(cube(random));
        meshes.push_back(grid(random));
        meshes.push_back(soup(random));
        meshes.push_back(sphere(random, 3 + i % 4, 4 + i % 5));
    }
    TempDir dir;
    std::string input;
    for (const Mesh& mesh : meshes)
        input += meshText(mesh);
    const auto in = dir.write("meshes.txt", input);
    const auto out = dir.path() / "results.txt";
    // One Python process handles all the meshes, and its output holds one block per mesh in input
    // order. The single quotes keep paths with spaces whole. A missing interpreter or a script
    // error gives a nonzero status and ends the test.
    const std::string command = "python3 '" HV_TEST_DATA_DIR "/tools/assets/lod_collapse.py' '" +
                                in.string() + "' > '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream python(out);
    std::ostringstream all;
    all << python.rdbuf();
    const std::string expected = all.str();

    size_t at = 0;
    for (size_t i = 0; i < meshes.size(); ++i) {
        Mesh mesh = meshes[i];
        LodCollapseCheck check;
        // This points into the local copy of the mesh, which therefore has to outlive the build.
        // check itself is passed on only in check mode.
        check.sequence = &mesh.sequence;
        std::string failure;
        const auto result =
            compiler::buildLodCollapse(mesh.triangles, mesh.frames, mesh.vertexCount, mesh.frameCount,
                                       mesh.options, mesh.checkMode ? &check : nullptr, failure);
        ASSERT_TRUE(result.has_value()) << failure;
        const std::string ours = resultText(*result, mesh.checkMode ? &check : nullptr);
        // Each block closes with "end" on its own line. The slice includes those 4 characters, as
        // resultText writes them too, and at then moves past them to the next block.
        const size_t end = expected.find("end\n", at);
        ASSERT_NE(end, std::string::npos) << "the Python build stopped before mesh " << i;
        const std::string theirs = expected.substr(at, end + 4 - at);
        at = end + 4;
        ASSERT_EQ(ours, theirs) << "mesh " << i << ":\n" << meshText(meshes[i]);
    }
    EXPECT_EQ(at, expected.size());
}

TEST(LodCollapseOracle, LargerMeshesKeepEveryRule) {
    std::mt19937 random(79);
    for (int i = 0; i < 6; ++i) {
        // The spheres have 2 + 15 × 24 = 362 and 2 + 29 × 34 = 988 vertices; the grids stay at 49
        // or fewer. Only the chosen branch draws from random.
        const Mesh mesh = i % 3 == 0   ? sphere(random, 16, 24)
                          : i % 3 == 1 ? grid(random)
                                       : sphere(random, 30, 34);
        // An empty string means that no rule was broken. checkMode and sequence are not passed on,
        // even when decorate has filled them.
        EXPECT_EQ(
            lodBuildProblem(mesh.triangles, mesh.frames, mesh.vertexCount, mesh.frameCount, mesh.options), "")
            << i;
    }
}

} // namespace
} // namespace hv::test
