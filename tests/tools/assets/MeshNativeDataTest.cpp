// The native data of meshes, decoded by hand from a saved package: every item in order and width, the
// skip positions at the absolute ends of their arrays, a LOD mesh's empty triangle list.
#include "assets/AssetHandler.h"
#include "assets/meshes/MeshNativeData.h"
#include "assets/saving/ScriptPackage.h"

#include "package/PackageFile.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/UMesh.h"
#include "support/ClassBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hv::compiler {
namespace {

// Reads the little-endian values of one export's data.
class Cursor {
public:
    // The position counts from the start of bytes, not from the start of the file, so
    // expectPlainPart adds the export's file offset wherever it needs an absolute position.
    Cursor(const PackageFile& file, std::span<const uint8_t> bytes, uint64_t at) : file_(file), bytes_(bytes), at_(at) {}
    uint64_t at() const { return at_; }
    uint32_t u32() { return uint32_t(u16()) | (uint32_t(u16()) << 16); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint8_t u8() { return bytes_[at_++]; }
    float f32() {
        // The bits are copied rather than converted, so exact comparisons hold even for a value
        // such as 0.3f that has no exact binary form.
        const uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Decodes a signed integer of variable length. The first byte holds the sign in 0x80, a
    // continuation flag in 0x40 and the low six bits; each later byte adds seven higher bits and
    // uses its own 0x80 as the continuation flag. The bytes 0x64 0x01 give 0x24 + (1 << 6) = 100,
    // and the single byte 0x81 gives -1.
    int32_t compact() {
        const uint8_t first = u8();
        int32_t value = first & 0x3F;
        int shift = 6;
        bool more = first & 0x40;
        while (more) {
            const uint8_t next = u8();
            value |= (next & 0x7F) << shift;
            shift += 7;
            more = next & 0x80;
        }
        return (first & 0x80) ? -value : value;
    }
    // A name is stored as a compact index into the package's name table, so its width depends on
    // the index and not on the text.
    std::string name() { return file_.nameAt(compact()).text; }

private:
    const PackageFile& file_;
    std::span<const uint8_t> bytes_;
    uint64_t at_;
};

// Works on a copy of the handler table, so the shared one stays as it is. With the other native
// writers cleared, writeMeshData is the only handler callback that can add native data to an
// export.
std::vector<AssetHandler> meshWriterOnly() {
    std::vector<AssetHandler> handlers(assetHandlers().begin(), assetHandlers().end());
    for (AssetHandler& handler : handlers)
        handler.writeNativeData = nullptr;
    // The mesh handler is picked by its position in assetHandlers(), so reordering that table
    // means changing this index; at() throws if there are fewer than three handlers.
    handlers.at(2).writeNativeData = writeMeshData;
    return handlers;
}

// The C++ type and the class name are passed separately and nothing ties them together, so each
// caller must pair them correctly, as in UMesh with "Mesh" and ULodMesh with "LodMesh".
template <class T> T* makeMesh(const char* className, const char* name, UObject* package) {
    auto* cls = hv::test::makeObject<UClass>(className, hv::test::package("Classes"));
    return hv::test::makeObject<T>(name, package, cls);
}

// Both meshes get these same values, which lets one expectPlainPart check either of them. Its
// literals mirror the numbers here, so the two functions must change together.
void fillPlain(UMesh& mesh, UObject* texture) {
    mesh.boundingBox = {{-1, -2, -3}, {4, 5, 6}, 1};
    mesh.boundingSphere = {0.5f, 1.5f, 2.5f, 9.0f};
    // 40000 does not fit in a signed 16-bit value and -1.9 has a fraction, so this vertex shows
    // how the writer narrows floats.
    mesh.vertices = {{40000.0f, -1.9f, 7.0f}, {1, 2, 3}};
    MeshTriangle t;
    t.vertex = {0, 1, 1};
    t.texCoords = {{{1, 2}, {3, 4}, {5, 6}}};
    t.polyFlags = 0x400904;
    t.textureIndex = 1;
    mesh.triangles = {t};
    mesh.sequences = {{Name("Walk"), Name("Move"), 3, 4, 15.0f, {{0.25f, Name("Step")}}}};
    // The lists agree with the triangle {0, 1, 1}: vertex 0 has one reference starting at 0,
    // vertex 1 has two starting at 1, and the three triangleRefs all name triangle 0.
    mesh.vertexTriangles = {{1, 0}, {2, 1}};
    mesh.meshBox = {{0, 0, 0}, {1, 1, 1}, 1};
    mesh.meshSphere = {1, 2, 3, 4};
    mesh.triangleRefs = {0, 0, 0};
    mesh.textures = {nullptr, texture};
    mesh.boxes = {{{7, 7, 7}, {8, 8, 8}, 1}};
    mesh.spheres = {{9, 9, 9, 1}};
    mesh.frameVerts = 2;
    mesh.animFrames = 1;
    mesh.andFlags = 0xFFFFFFFF;
    mesh.orFlags = 5;
    mesh.scale = {1, 2, 3};
    mesh.origin = {4, 5, 6};
    mesh.rotation = {7, 8, 9};
    mesh.reserved = {10, 11};
    mesh.textureLod = {0.5f, 2.0f};
}

// Items 1 to 16; the LOD flag says what item 4 holds.
void expectPlainPart(Cursor& in, uint64_t fileOffset, bool lod, int32_t textureRef) {
    // A box is six floats and a flag byte, a sphere four floats. Reads without a check only move
    // the cursor over the fields between the tested ones.
    EXPECT_EQ(in.f32(), -1.0f);
    for (int i = 0; i < 5; ++i)
        in.f32();
    EXPECT_EQ(in.u8(), 1);
    EXPECT_EQ(in.f32(), 0.5f);
    in.f32();
    in.f32();
    EXPECT_EQ(in.f32(), 9.0f);

    // The skip word comes before the count and holds the file position just past the last element.
    // For two vertices that is 17 bytes after the word itself: one count byte and two elements of
    // eight bytes. It can only be compared once the whole array has been read.
    uint32_t skip = in.u32();
    EXPECT_EQ(in.compact(), 2);
    // Only the low 16 bits survive, and 40000 - 65536 = -25536. The next value shows truncation
    // toward zero, from -1.9 to -1, and the fourth value of each vertex is a zero that fills it up
    // to eight bytes.
    EXPECT_EQ(in.i16(), -25536);
    EXPECT_EQ(in.i16(), -1);
    EXPECT_EQ(in.i16(), 7);
    EXPECT_EQ(in.i16(), 0);
    EXPECT_EQ(in.i16(), 1);
    in.i16();
    in.i16();
    in.i16();
    EXPECT_EQ(skip, fileOffset + in.at());

    skip = in.u32();
    // fillPlain gave the LOD mesh a triangle too, yet its stored count must be 0. The skip word is
    // still present and then points just past the count byte.
    if (lod) {
        EXPECT_EQ(in.compact(), 0);
    } else {
        EXPECT_EQ(in.compact(), 1);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.u16(), 1);
        EXPECT_EQ(in.u16(), 1);
        for (uint8_t st = 1; st <= 6; ++st)
            EXPECT_EQ(in.u8(), st);
        EXPECT_EQ(in.u32(), 0x400904u);
        EXPECT_EQ(in.i32(), 1);
    }
    EXPECT_EQ(skip, fileOffset + in.at());

    // The sequences have no skip word, unlike the vertices, triangles, vertexTriangles and
    // triangleRefs.
    EXPECT_EQ(in.compact(), 1);
    EXPECT_EQ(in.name(), "Walk");
    EXPECT_EQ(in.name(), "Move");
    EXPECT_EQ(in.i32(), 3);
    EXPECT_EQ(in.i32(), 4);
    EXPECT_EQ(in.compact(), 1);
    EXPECT_EQ(in.f32(), 0.25f);
    EXPECT_EQ(in.name(), "Step");
    EXPECT_EQ(in.f32(), 15.0f); // the rate after the notifies

    skip = in.u32();
    EXPECT_EQ(in.compact(), 2);
    EXPECT_EQ(in.i32(), 1);
    EXPECT_EQ(in.i32(), 0);
    EXPECT_EQ(in.i32(), 2);
    EXPECT_EQ(in.i32(), 1);
    EXPECT_EQ(skip, fileOffset + in.at());

    EXPECT_EQ(in.f32(), 0.0f);
    for (int i = 0; i < 5; ++i)
        in.f32();
    EXPECT_EQ(in.u8(), 1);
    EXPECT_EQ(in.f32(), 1.0f);
    in.f32();
    in.f32();
    EXPECT_EQ(in.f32(), 4.0f);

    skip = in.u32();
    EXPECT_EQ(in.compact(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(in.i32(), 0);
    EXPECT_EQ(skip, fileOffset + in.at());

    EXPECT_EQ(in.compact(), 2);
    EXPECT_EQ(in.compact(), 0); // the null texture
    EXPECT_EQ(in.compact(), textureRef);
    EXPECT_EQ(in.compact(), 1);
    EXPECT_EQ(in.f32(), 7.0f);
    for (int i = 0; i < 5; ++i)
        in.f32();
    EXPECT_EQ(in.u8(), 1);
    EXPECT_EQ(in.compact(), 1);
    EXPECT_EQ(in.f32(), 9.0f);
    for (int i = 0; i < 3; ++i)
        in.f32();
    EXPECT_EQ(in.i32(), 2);
    EXPECT_EQ(in.i32(), 1);
    EXPECT_EQ(in.u32(), 0xFFFFFFFFu);
    EXPECT_EQ(in.u32(), 5u);
    for (float v : {1, 2, 3, 4, 5, 6})
        EXPECT_EQ(in.f32(), v);
    for (int32_t v : {7, 8, 9, 10, 11})
        EXPECT_EQ(in.i32(), v);
    EXPECT_EQ(in.compact(), 2);
    EXPECT_EQ(in.f32(), 0.5f);
    EXPECT_EQ(in.f32(), 2.0f);
}

// Saves one texture, one plain mesh and one LOD mesh, then walks the raw bytes of both mesh
// exports. The shared items are read first; the plain mesh must end there, while the LOD mesh goes
// on with its own arrays and numbers.
TEST(MeshNativeData, PlainAndLodMeshesDecodedByHand) {
    UObject* package = hv::test::package("Models");
    UObject* texture = hv::test::makeObject("Skin", package);
    auto* plain = makeMesh<UMesh>("Mesh", "Box", package);
    auto* lod = makeMesh<ULodMesh>("LodMesh", "Crate", package);
    fillPlain(*plain, texture);
    fillPlain(*lod, texture);
    lod->pointCollapse = {1, 0};
    lod->faceLevel = {2};
    lod->faces = {{{0, 1, 2}, 0}};
    lod->wedgeCollapse = {0, 0, 1};
    lod->wedges = {{1, 10, 20}, {0, 30, 40}, {1, 50, 60}};
    lod->materials = {{0x104, 1}};
    lod->specialFaces = {};
    lod->modelVerts = 2;
    lod->specialVerts = 0;
    lod->meshScaleMax = 3.5f;
    lod->lodHysteresis = 0.0f;
    lod->lodStrength = 1.0f;
    lod->lodMinVerts = 10;
    lod->lodMorph = 0.3f;
    lod->lodZDisplace = 0.0f;
    lod->animVertRemap = {1, 0};
    lod->oldFrameVerts = 2;

    hv::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(detail::saveScriptPackage(meshWriterOnly(), package, {texture, plain, lod}, dir.path() / "Models.q",
                                          &error, [](const std::string&) {}))
        << error;
    const PackageFile file = readPackageFile(dir.path() / "Models.q");
    ASSERT_EQ(file.exports().size(), 3u);
    const int32_t textureRef = 1; // the first export

    // The exports follow the order of the list given to saveScriptPackage, so 1 is the plain mesh
    // and 2 the LOD mesh.
    for (size_t e : {size_t{1}, size_t{2}}) {
        const PackageFile::ExportEntry& entry = file.exports()[e];
        const uint64_t start = file.serialStart(entry);
        const std::span<const uint8_t> data = file.bytes().subspan(start, size_t(entry.serialSize));
        Cursor in(file, data, 0);
        EXPECT_EQ(in.name(), "None"); // the tagged properties end at once
        expectPlainPart(in, start, e == 2, textureRef);
        if (e == 1) {
            // The span covers exactly serialSize bytes, so reaching its end proves that nothing
            // follows the last item.
            EXPECT_EQ(in.at(), data.size());
            continue;
        }
        // From here on the LOD arrays are a compact count followed by the elements, with no skip
        // words.
        EXPECT_EQ(in.compact(), 2);
        EXPECT_EQ(in.u16(), 1);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.compact(), 1);
        EXPECT_EQ(in.u16(), 2);
        EXPECT_EQ(in.compact(), 1);
        // One face: three 16-bit wedge indices, then its 16-bit material index.
        for (uint16_t v : {0, 1, 2, 0})
            EXPECT_EQ(in.u16(), v);
        EXPECT_EQ(in.compact(), 3);
        for (uint16_t v : {0, 0, 1})
            EXPECT_EQ(in.u16(), v);
        EXPECT_EQ(in.compact(), 3);
        EXPECT_EQ(in.u16(), 1);
        EXPECT_EQ(in.u8(), 10);
        EXPECT_EQ(in.u8(), 20);
        // The other two wedges are only stepped over, four bytes each; a wrong width would shift
        // every later value.
        for (int i = 0; i < 2; ++i) {
            in.u16();
            in.u8();
            in.u8();
        }
        EXPECT_EQ(in.compact(), 1);
        EXPECT_EQ(in.u32(), 0x104u);
        EXPECT_EQ(in.i32(), 1);
        EXPECT_EQ(in.compact(), 0);
        EXPECT_EQ(in.u32(), 2u);
        EXPECT_EQ(in.u32(), 0u);
        EXPECT_EQ(in.f32(), 3.5f);
        EXPECT_EQ(in.f32(), 0.0f);
        EXPECT_EQ(in.f32(), 1.0f);
        EXPECT_EQ(in.u32(), 10u);
        EXPECT_EQ(in.f32(), 0.3f);
        EXPECT_EQ(in.f32(), 0.0f);
        EXPECT_EQ(in.compact(), 2);
        EXPECT_EQ(in.u16(), 1);
        EXPECT_EQ(in.u16(), 0);
        EXPECT_EQ(in.u32(), 2u);
        EXPECT_EQ(in.at(), data.size());
    }
}

// Null and an object that is no mesh must both be refused with false. The writer's output is
// checked after both calls, so neither may leave even a partial item behind.
TEST(MeshNativeData, OtherObjectsAreDeclinedWithoutAByte) {
    PackageWriter writer(Name("Models"));
    Writer out;
    EXPECT_FALSE(writeMeshData(writer, nullptr, out));
    EXPECT_FALSE(writeMeshData(writer, hv::test::makeObject("Thing", hv::test::package("Models")), out));
    EXPECT_TRUE(out.bytes().empty());
}

} // namespace
} // namespace hv::compiler
