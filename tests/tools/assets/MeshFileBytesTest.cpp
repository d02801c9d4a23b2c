// The byte builders of the mesh file pair, the type byte both ways, the bounding sphere and the file
// helpers, against bytes and values worked out by hand.
#include "assets/meshes/MeshFiles.h"

#include "package/resources/UMesh.h"

#include "../../support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

namespace hv::compiler {
namespace {

// Calls the byte builders and converters directly, without a package or an import, so a failure
// here points at one function. A small factory makes the triangles, a vertex table renumbers their
// corners, and the returned bytes are read back at fixed offsets. A data file is a 48-byte header
// followed by 16-byte records, so record i starts at 48 + 16 × i. An animation file is a 4-byte
// header followed by 8-byte vertices. The data builder returns bytes even for values that do not
// fit and reports that through a separate flag, so the tests look at both.
MeshTriangle triangle(std::array<uint16_t, 3> corners, int32_t texture, uint32_t flags = 0) {
    MeshTriangle t;
    t.vertex = corners;
    t.textureIndex = texture;
    t.polyFlags = flags;
    t.texCoords = {{{1, 2}, {3, 4}, {5, 6}}};
    return t;
}

// Low byte first: 0x45, 0x23 reads as 0x2345. The checked at() throws when the file is too short,
// so the test fails instead of reading past the end.
uint16_t u16At(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes.at(offset) | (bytes.at(offset + 1) << 8));
}

// A table that leaves each corner as it is. It also sets the limit: identity(3) has entries for
// corners 0 to 2 only.
std::vector<int32_t> identity(size_t n) {
    std::vector<int32_t> table(n);
    std::iota(table.begin(), table.end(), 0);
    return table;
}

TEST(MeshTypeByte, ReadsTheTable) {
    struct Case {
        uint8_t type;
        uint32_t flags;
    };
    // The low four bits pick a base and the high four each add a flag of their own. 0x92 is 0x80 +
    // 0x10 + 2, giving 0x800 | 0x400000 | 0x104 = 0x400904. Low values without a base read as 0
    // but keep the high flags, as 0x35 shows.
    const Case cases[] = {
        {0x00, 0},        {0x01, 0x100},    {0x02, 0x104},    {0x03, 0x102},     {0x04, 0x140},
        {0x08, 0x101},    {0x05, 0},        {0x07, 0},        {0x09, 0},         {0x0F, 0},
        {0x10, 0x400000}, {0x20, 0x4000},   {0x40, 0x10},     {0x80, 0x800},     {0x92, 0x400904},
        {0xF8, 0x404911}, {0x35, 0x404000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(meshFlagsFromType(c.type), c.flags) << int(c.type);
}

TEST(MeshTypeByte, WritesWhatItCanExpress) {
    struct Case {
        uint32_t flags;
        std::optional<uint8_t> type;
        uint8_t written;
    };
    // No result means the flags cannot be expressed exactly; the byte is filled in all the same
    // with the part that can. An unknown base drops to 0 while 0x800 still gives 0x80, and a known
    // base such as 0x140 keeps its 4 beside a stray bit.
    const Case cases[] = {
        {0x400904, 0x92, 0x92},
        {0, 0x00, 0x00},
        {0x101, 0x08, 0x08},
        {0x404911, 0xF8, 0xF8},
        {0x106 | 0x800, std::nullopt, 0x80}, // 0x106 is none of the six bases
        {0x200, std::nullopt, 0x00},             // a bit the table has no place for
        {0x140 | 0x200, std::nullopt, 0x04},
        {0x103, std::nullopt, 0x00},
        {0x80000000u | 0x10, std::nullopt, 0x40},
    };
    for (const Case& c : cases) {
        // A start value that no case expects, so a byte left unset is noticed.
        uint8_t written = 0xAA;
        EXPECT_EQ(meshTypeFromFlags(c.flags, written), c.type) << std::hex << c.flags;
        EXPECT_EQ(written, c.written) << std::hex << c.flags;
    }
    // Every type byte that reads as a base it can write comes back as itself.
    for (int type = 0; type < 256; ++type) {
        // These low values read as base 0 and cannot come back: 0x35 reads as 0x404000, which
        // would be written as 0x30.
        if ((type & 0x0F) > 4 && (type & 0x0F) != 8)
            continue;
        uint8_t written = 0;
        EXPECT_EQ(meshTypeFromFlags(meshFlagsFromType(static_cast<uint8_t>(type)), written), type);
    }
}

TEST(MeshDataFile, PlacesEachTriangleAtItsSortedPosition) {
    // Textures 2, 0, 1: the sorted index list is 1, 2, 0, so input 0 goes to position 1, input 1 to 2
    // and input 2 to 0; the file lists textures 1, 2, 0 (not 0, 1, 2).
    const std::vector<MeshTriangle> triangles = {triangle({0, 1, 2}, 2), triangle({3, 4, 5}, 0),
                                                 triangle({6, 7, 8}, 1, 0x4100)};
    // Moves each corner up by ten, so a corner written without the table lookup is seen at once.
    const std::vector<int32_t> order = {10, 11, 12, 13, 14, 15, 16, 17, 18};
    bool representable = false;
    const std::vector<uint8_t> bytes = buildMeshDataFile(triangles, {}, order, 9, representable);
    EXPECT_TRUE(representable);
    ASSERT_EQ(bytes.size(), 48u + 3 * 16);
    EXPECT_EQ(u16At(bytes, 0), 3);
    EXPECT_EQ(u16At(bytes, 2), 9);
    for (size_t i = 4; i < 48; ++i)
        EXPECT_EQ(bytes[i], 0) << i;
    // Input 2 in full: corners 6, 7, 8 mapped to 16, 17, 18, then flags 0x4100 as type 0x21, a
    // zero byte, the six texture coordinates, texture 1 and a last zero byte.
    const std::vector<uint8_t> first = {16, 0, 17, 0, 18, 0, 0x21, 0, 1, 2, 3, 4, 5, 6, 1, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 48, bytes.begin() + 64), first);
    EXPECT_EQ(u16At(bytes, 64), 10);
    EXPECT_EQ(bytes[64 + 14], 2);
    EXPECT_EQ(u16At(bytes, 80), 13);
    EXPECT_EQ(bytes[80 + 14], 0);
}

TEST(MeshDataFile, OverrideBelongsToTheInputPosition) {
    const std::vector<MeshTriangle> triangles = {triangle({0, 0, 0}, 2), triangle({0, 0, 0}, 0),
                                                 triangle({0, 0, 0}, 1)};
    // The overrides change the texture written but not the order. Position 0 still belongs to
    // input 2 and so gets 9; sorting by the overrides themselves would give 7, 8, 9.
    const std::vector<int32_t> overrides = {7, 8, 9};
    bool representable = false;
    const std::vector<uint8_t> bytes = buildMeshDataFile(triangles, overrides, identity(1), 1, representable);
    EXPECT_TRUE(representable);
    EXPECT_EQ(bytes[48 + 14], 9);
    EXPECT_EQ(bytes[64 + 14], 7);
    EXPECT_EQ(bytes[80 + 14], 8);
}

TEST(MeshDataFile, RefusesWhatTheFileCannotHold) {
    struct Case {
        const char* what;
        MeshTriangle triangle;
        int32_t vertexCount;
        std::vector<int32_t> order;
    };
    // One value is off in each case after the first, which sits on the limit with texture 255, the
    // largest a single byte can hold.
    const std::vector<Case> cases = {
        {"fits", triangle({0, 1, 2}, 255), 3, identity(3)},
        {"flag 0x200", triangle({0, 1, 2}, 0, 0x200), 3, identity(3)},
        {"texture 256", triangle({0, 1, 2}, 256), 3, identity(3)},
        {"texture -1", triangle({0, 1, 2}, -1), 3, identity(3)},
        {"vertex count 65536", triangle({0, 1, 2}, 0), 65536, identity(3)},
        {"mapped index 65536", triangle({0, 1, 2}, 0), 3, {0, 1, 65536}},
        {"mapped index -1", triangle({0, 1, 2}, 0), 3, {0, -1, 2}},
        {"corner beyond the table", triangle({0, 1, 3}, 0), 3, identity(3)},
    };
    for (const Case& c : cases) {
        bool representable = false;
        const std::vector<MeshTriangle> one = {c.triangle};
        const std::vector<uint8_t> bytes = buildMeshDataFile(one, {}, c.order, c.vertexCount, representable);
        EXPECT_EQ(representable, std::string(c.what) == "fits") << c.what;
        // The record is written even when refused, so the size stays 48 + 16 and callers must go
        // by the flag, not by the bytes.
        EXPECT_EQ(bytes.size(), 64u) << c.what;
    }
    // Starts as true here, so the builder must clear it itself. The header count has 16 bits, and
    // 65536 is one more than it can hold.
    bool representable = true;
    const std::vector<MeshTriangle> many(65536, triangle({0, 0, 0}, 0));
    (void)buildMeshDataFile(many, {}, identity(1), 1, representable);
    EXPECT_FALSE(representable);
}

TEST(MeshAnimFile, SlotJHoldsTheVertexTheTableNames) {
    const std::vector<MeshVertex> frames = {{1, 2, 3, 0}, {-1, -2, -3, 0}, {10, 20, 30, 0}, {-10, -20, -30, 7}};
    // Slot j takes vertex order[j], and the same table serves both frames: frame 1 adds 2, so its
    // slots take vertices 3 and 2.
    const std::vector<int32_t> order = {1, 0};
    const std::vector<uint8_t> bytes = buildMeshAnimFile(frames, 2, 2, order);
    const std::vector<uint8_t> expected = {
        2,    0,    16,   0,                                           // two frames of 16 bytes
        0xFF, 0xFF, 0xFE, 0xFF, 0xFD, 0xFF, 0,    0, 1,    0, 2,    0, // frame 0: vertex 1, vertex 0
        3,    0,    0,    0,    0xF6, 0xFF, 0xEC, 0xFF,                // frame 1: vertex 3 ...
        0xE2, 0xFF, 7,    0,    10,   0,    20,   0,    30,   0,    0, 0,
    };
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(buildMeshAnimFile({}, 0, 5, {}), (std::vector<uint8_t>{5, 0, 0, 0}));
    // 8192 vertices make a frame size whose low 16 bits are 0.
    EXPECT_EQ(buildMeshAnimFile({}, 8192, 0, {}), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(MeshAnimFile, CountsFit) {
    // With several frames, 8 × vertices must fit in 16 bits to find the next frame: 8191 gives
    // 65528, while 8192 gives 65536. A single frame needs no such step, so only the vertex count
    // itself limits it.
    EXPECT_TRUE(meshAnimCountsFit(8191, 2));
    EXPECT_FALSE(meshAnimCountsFit(8192, 2));
    EXPECT_TRUE(meshAnimCountsFit(8192, 1));
    EXPECT_TRUE(meshAnimCountsFit(65535, 1));
    EXPECT_FALSE(meshAnimCountsFit(65536, 1));
    EXPECT_TRUE(meshAnimCountsFit(1, 65535));
    EXPECT_FALSE(meshAnimCountsFit(1, 65536));
    EXPECT_FALSE(meshAnimCountsFit(-1, 1));
    EXPECT_TRUE(meshAnimCountsFit(0, 0));
}

TEST(MeshVertices, PackTruncatesAndKeepsTheLow16Bits) {
    UMesh mesh;
    // Fractions are cut towards zero, then the low 16 bits are read as signed: 40000 - 65536 =
    // -25536, and -32769 + 65536 = 32767. No value is asserted for the z of 3e10.
    mesh.vertices = {{40000.0f, -1.7f, 1.9f}, {65536.5f, -32769.0f, 3e10f}};
    const std::vector<MeshVertex> packed = packMeshVertices(mesh);
    ASSERT_EQ(packed.size(), 2u);
    EXPECT_EQ(packed[0].x, -25536);
    EXPECT_EQ(packed[0].y, -1);
    EXPECT_EQ(packed[0].z, 1);
    EXPECT_EQ(packed[1].x, 0);
    EXPECT_EQ(packed[1].y, 32767);
    EXPECT_EQ(packed[1].pad, 0);
}

TEST(MeshBounds, SphereCentreIsTheBoxMiddle) {
    EXPECT_EQ(boundingSphere({}).radius, 0.0f);
    // The mean of these points is not the centre: the box middle (2, 1.5, 0) is, 2.5 from the corners.
    const std::vector<Vector> points = {{0, 0, 0}, {4, 0, 0}, {1, 3, 0}, {4, 3, 0}, {2, 1, 0}};
    const Sphere sphere = boundingSphere(points);
    EXPECT_EQ(sphere.x, 2.0f);
    EXPECT_EQ(sphere.y, 1.5f);
    EXPECT_EQ(sphere.z, 0.0f);
    // Half the diagonal of the 4 by 3 box is 2.5, widened by a factor of 1.001. The product is
    // taken in double and then narrowed, which the exact comparison depends on.
    EXPECT_EQ(sphere.radius, static_cast<float>(2.5 * 1.001));
    const std::vector<Vector> one = {{-3, 5, 7}};
    const Sphere point = boundingSphere(one);
    EXPECT_EQ(point.x, -3.0f);
    EXPECT_EQ(point.radius, 0.0f);
}

TEST(MeshFileAccess, ResolvesIgnoringCaseAndBackslashes) {
    hv::test::TempDir dir;
    const auto file = dir.write("models/box_d.3d", "x");
    EXPECT_EQ(resolveAssetPath(dir.path(), "Models\\Box_d.3d"), file);
    // The folder that was found keeps its spelling on disk, and the part without a match stays as
    // asked for.
    EXPECT_EQ(resolveAssetPath(dir.path(), "Models/Missing_d.3d"), dir.path() / "models" / "Missing_d.3d");
    EXPECT_EQ(readBinaryFile(file), (std::vector<uint8_t>{'x'}));
    EXPECT_TRUE(readBinaryFile(dir.path() / "none").empty());
    EXPECT_TRUE(readBinaryFile(dir.path()).empty());
    // A folder that cannot be looked into holds no match; the walk goes on without throwing.
    std::filesystem::create_directory_symlink(dir.path() / "loop", dir.path() / "loop");
    EXPECT_EQ(resolveAssetPath(dir.path(), "loop/X_d.3d"), dir.path() / "loop" / "X_d.3d");
}

TEST(MeshFileAccess, WritesWithFoldersAndFailsHonestly) {
    hv::test::TempDir dir;
    const std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_TRUE(writeBinaryFile(dir.path() / "a" / "b" / "m_d.3d", bytes));
    EXPECT_EQ(readBinaryFile(dir.path() / "a" / "b" / "m_d.3d"), bytes);
    dir.write("plain", "x");
    // A plain file stands where the folder should be, so the folder cannot be made and the write
    // must return false.
    EXPECT_FALSE(writeBinaryFile(dir.path() / "plain" / "m_d.3d", bytes));
    std::vector<uint8_t> out;
    // Only the low 16 bits are kept: 0x12345 becomes 0x2345, low byte first.
    appendU16(out, 0x12345);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x45, 0x23}));
}

} // namespace
} // namespace hv::compiler
