// The MESH and MESHMAP lines through runAssetCommand on meshes imported from hand-laid pairs, and the
// texture scale measurement worked out by hand.
#include "AssetFixture.h"
#include "MeshPairBytes.h"

#include "assets/meshes/MeshCommands.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/UMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;

// Runs text command lines against small square meshes and checks the mesh fields and the warnings
// that result. SetUp writes one pair of files; square() imports it under a chosen name into the
// current package and hands back the mesh, which the tests then change through further lines or by
// writing its fields directly. A mesh keeps its state from one line to the next, so the order of
// lines within a test matters and later expectations build on earlier values. Expected texture
// scales and sines come from separate calculations, not from the functions under test.
class MeshCommands : public AssetFixture {
protected:
    void SetUp() override {
        AssetFixture::SetUp();
        // Both animation frames are the same square, so a sum taken over the frames is twice that
        // of one frame.
        dir.write("sq_d.3d", meshDataBytes(4, unitSquareTriangles()));
        dir.write("sq_a.3d", meshAnimBytes({unitSquareFrame(), unitSquareFrame()}));
    }
    // Imports the square as `name`; the mesh made.
    UMesh* square(const std::string& name, const std::string& extra = {}) {
        // The extra text follows the file name directly, so a caller must begin it with a space,
        // as in " MLOD=0".
        const Run result = run("MESH IMPORT MESH=" + name + " ANIVFILE=sq_a.3d DATAFILE=sq_d.3d" + extra);
        // ASSERT needs a void function, so a failed import is only recorded here and the caller
        // gets whatever the lookup finds, which may be null.
        EXPECT_TRUE(result.clean) << (result.messages.empty() ? "" : result.messages.front());
        return compiler::findMeshInPackage(package, {.meshName = name});
    }
    Lines messages(const std::string& line) { return run(line).messages; }
};

TEST_F(MeshCommands, LinesOfOtherWordsAreNotTaken) {
    square("Box");
    // These are near misses: a known first word with an unknown second one, and MESHES, which
    // merely begins like MESH.
    for (const std::string line : {"MESHMAP NEW MESHMAP=Box", "MESH FROB MESH=Box", "MESHES IMPORT MESH=Box"})
        EXPECT_EQ(messages(line), Lines{"Warning: unsupported command " + line});
    const compiler::AssetCommandContext context{package, dir.path(), [](const std::string&) {}};
    // The result tells whether the line was taken, not whether it worked: scaling the missing mesh
    // Nothing still gives true. Case and extra spaces between the words do not matter.
    EXPECT_FALSE(compiler::runMeshCommand(context, "MESHMAP NEW MESHMAP=Box"));
    EXPECT_TRUE(compiler::runMeshCommand(context, "meshmap  scale MESHMAP=Nothing"));
}

TEST_F(MeshCommands, ImportMakesALodMeshUnlessTurnedOff) {
    EXPECT_EQ(square("Lod")->objectClass->name.str(), "LodMesh");
    EXPECT_EQ(square("Plain", " MLOD=0")->objectClass->name.str(), "Mesh");
    EXPECT_EQ(messages("MESH IMPORT MESH=X ANIVFILE=sq_a.3d"), Lines{"Warning: Bad MESH IMPORT"});
    EXPECT_EQ(compiler::findMeshInPackage(package, {.meshName = "X"}), nullptr);
}

TEST_F(MeshCommands, ParsedImportKeepsStartValuesOfAbsentKeys) {
    compiler::MeshImportParams params;
    ASSERT_TRUE(compiler::parseMeshImport("MESH=A ANIVFILE=a DATAFILE=d LODSTYLE=3 ZEROTEX=1", params));
    EXPECT_EQ(params.lodStyle, 3);
    EXPECT_TRUE(params.zeroTex);
    EXPECT_TRUE(params.lodMesh);
    EXPECT_EQ(params.unmirrorTex, -1);
    // A failed parse leaves behind what it read before stopping. MESH is read, the missing
    // ANIVFILE ends the parse, and so DATAFILE=d is not stored although the line has it.
    compiler::MeshImportParams partial;
    EXPECT_FALSE(compiler::parseMeshImport("MESH=A DATAFILE=d", partial));
    EXPECT_EQ(partial.meshName, "A");
    EXPECT_EQ(partial.dataFile, "");
}

TEST_F(MeshCommands, ScaleAndOriginReadVectorsAndTheirFallbacks) {
    UMesh* mesh = square("Box");
    ASSERT_NE(mesh, nullptr);
    struct Case {
        std::string line;
        Vector scale;
    };
    // Keys may come in any order, and components without one become 0. With no key at all the text
    // is read as a comma list from its start: the first part, "MESHMAP=Box 1", is no number and
    // gives 0, then 2 and 3 follow.
    for (const Case& c : {Case{"MESHMAP SCALE MESHMAP=Box X=0.5", {0.5f, 0, 0}},
                          Case{"MESHMAP SCALE MESHMAP=Box 1,2,3", {0, 2, 3}},
                          Case{"MESHMAP SCALE MESHMAP=Box Z=-4 Y=1.5", {0, 1.5f, -4}}}) {
        EXPECT_TRUE(run(c.line).clean) << c.line;
        EXPECT_EQ(mesh->scale.x, c.scale.x) << c.line;
        EXPECT_EQ(mesh->scale.y, c.scale.y) << c.line;
        EXPECT_EQ(mesh->scale.z, c.scale.z) << c.line;
    }

    // Distinct values show which components a line leaves alone. YAW=64 is stored as 64 × 256 =
    // 16384, a quarter turn, while pitch and roll have no key and keep 11 and 13.
    mesh->origin = {7, 8, 9};
    mesh->rotation = {11, 12, 13};
    EXPECT_TRUE(run("MESH ORIGIN MESH=Box X=1 Y=2 Z=3 YAW=64").clean);
    EXPECT_EQ(mesh->origin.x, 1);
    EXPECT_EQ(mesh->origin.z, 3);
    EXPECT_EQ(mesh->rotation.pitch, 11);
    EXPECT_EQ(mesh->rotation.yaw, 16384);
    EXPECT_EQ(mesh->rotation.roll, 13);

    mesh->origin = {7, 8, 9};
    EXPECT_TRUE(run("MESH ORIGIN MESH=Box YAW=64").clean);
    EXPECT_EQ(mesh->origin.x, 0); // the text read as a vector starts with "MESH="
    EXPECT_EQ(mesh->origin.y, 8);
    EXPECT_EQ(mesh->origin.z, 9);

    // The rotation has a similar fallback: with none of its three keys, pitch becomes 0 while yaw
    // and roll stay.
    mesh->rotation = {11, 12, 13};
    EXPECT_TRUE(run("MESH ORIGIN MESH=Box X=1 Y=2 Z=3").clean);
    EXPECT_EQ(mesh->rotation.pitch, 0);
    EXPECT_EQ(mesh->rotation.yaw, 12);
    EXPECT_EQ(mesh->rotation.roll, 13);

    // Halves of a unit go to the even neighbour.
    EXPECT_TRUE(run("MESH ORIGIN MESH=Box PITCH=0.005859375 ROLL=-0.001953125").clean); // 1.5 and -0.5 units
    // 1.5 rules out truncation, which would give 1, and -0.5 rules out rounding away from zero,
    // which would give -1.
    EXPECT_EQ(mesh->rotation.pitch, 2);
    EXPECT_EQ(mesh->rotation.roll, 0);

    EXPECT_EQ(messages("MESH ORIGIN MESH=None X=1"), Lines{"Warning: Bad MESH ORIGIN"});
    EXPECT_EQ(messages("MESHMAP SCALE MESHMAP=None X=1"), Lines{"Warning: Missing meshmap"});
}

TEST_F(MeshCommands, BoundingBoxSetsBothBoxesAndKeepsTheValidByte) {
    UMesh* mesh = square("Box");
    // Cleared first so that a command marking the box valid would show. XMIN and ZMAX replace
    // their own sides, and max.x stays at the square's 1.
    mesh->meshBox.isValid = 0;
    EXPECT_TRUE(run("MESH BOUNDINGBOX MESH=Box XMIN=-5 ZMAX=9").clean);
    EXPECT_EQ(mesh->meshBox.min.x, -5);
    EXPECT_EQ(mesh->meshBox.max.x, 1);
    EXPECT_EQ(mesh->meshBox.max.z, 9);
    EXPECT_EQ(mesh->meshBox.isValid, 0);
    EXPECT_EQ(mesh->boundingBox.min.x, -5);
    EXPECT_EQ(mesh->boundingBox.isValid, 0);
    EXPECT_EQ(messages("MESH BOUNDINGBOX MESH=None"), Lines{"Warning: Bad MESH Bounding Box"});
}

TEST_F(MeshCommands, SequencesAndNotifies) {
    UMesh* mesh = square("Box");
    // A notify needs its sequence to exist already, so this fails here, while similar lines
    // succeed once Walk is defined.
    EXPECT_EQ(messages("MESH NOTIFY MESH=Box SEQ=Walk TIME=0.5 FUNCTION=Step"),
              Lines{"Warning: Bad MESH NOTIFY"});
    EXPECT_TRUE(run("MESH SEQUENCE MESH=Box SEQ=All STARTFRAME=0 NUMFRAMES=2").clean);
    EXPECT_TRUE(run("MESH SEQUENCE MESH=Box SEQ=Walk STARTFRAME=1 NUMFRAMES=1 RATE=15 GROUP=Moving").clean);
    EXPECT_TRUE(run("MESH NOTIFY MESH=Box SEQ=walk TIME=0.75 FUNCTION=Late").clean);
    EXPECT_TRUE(run("MESH NOTIFY MESH=Box SEQ=Walk TIME=0.25 FUNCTION=Early").clean);
    ASSERT_EQ(mesh->sequences.size(), 2u);
    // This reference points into mesh->sequences and is read only before the next SEQUENCE line,
    // which rewrites the record.
    const MeshSequence& walk = mesh->sequences[1];
    EXPECT_EQ(mesh->sequences[0].rate, 30.0f);
    EXPECT_TRUE(mesh->sequences[0].group.isNone());
    EXPECT_EQ(walk.rate, 15.0f);
    EXPECT_EQ(walk.group, Name("Moving"));
    ASSERT_EQ(walk.notifies.size(), 2u);
    EXPECT_EQ(walk.notifies[0].function, Name("Late")); // in line order, not by time
    EXPECT_EQ(walk.notifies[1].time, 0.25f);

    // The same name in another case replaces the record whole.
    EXPECT_TRUE(run("MESH SEQUENCE MESH=Box SEQ=WALK STARTFRAME=0 NUMFRAMES=2").clean);
    // Replacing keeps the index and the count but resets what the new line leaves out: the rate
    // returns to 30, and the group and both notifies are gone.
    ASSERT_EQ(mesh->sequences.size(), 2u);
    EXPECT_EQ(mesh->sequences[1].numFrames, 2);
    EXPECT_EQ(mesh->sequences[1].rate, 30.0f);
    EXPECT_TRUE(mesh->sequences[1].group.isNone());
    EXPECT_TRUE(mesh->sequences[1].notifies.empty());

    for (const std::string line :
         {"MESH SEQUENCE MESH=Box SEQ=Run STARTFRAME=0", "MESH SEQUENCE MESH=Box NUMFRAMES=1 STARTFRAME=0",
          "MESH SEQUENCE MESH=None SEQ=Run STARTFRAME=0 NUMFRAMES=1"})
        EXPECT_EQ(messages(line), Lines{"Warning: Bad MESH SEQUENCE"}) << line;
    EXPECT_EQ(mesh->sequences.size(), 2u);
    EXPECT_EQ(messages("MESH NOTIFY MESH=Box SEQ=All FUNCTION=F"), Lines{"Warning: Bad MESH NOTIFY"});
}

TEST_F(MeshCommands, LodParamsStoreThenCheck) {
    auto* mesh = dynamic_cast<ULodMesh*>(square("Box"));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->frameVerts, 4);
    // The two refused values are replaced, MORPH by 0 and MINVERTS by 4, the vertex count of a
    // frame. The other keys on the line still take effect.
    EXPECT_EQ(messages("MESH LODPARAMS MESH=Box MORPH=2 MINVERTS=-1 STRENGTH=0.5 HYSTERESIS=3 ZDISP=4"),
              (Lines{"Warning: Bad LOD MORPH supplied.", "Warning: Bad LOD MINVERTS supplied."}));
    EXPECT_EQ(mesh->lodMorph, 0.0f);
    EXPECT_EQ(mesh->lodMinVerts, 4u);
    EXPECT_EQ(mesh->lodStrength, 0.5f);
    EXPECT_EQ(mesh->lodHysteresis, 3.0f);
    EXPECT_EQ(mesh->lodZDisplace, 4.0f);

    // A strength this small is stored as exactly 0. MINVERTS=3 passes because it does not exceed
    // the 4 vertices of a frame.
    EXPECT_TRUE(run("MESH LODPARAMS MESH=Box STRENGTH=0.000001 MINVERTS=3").clean);
    EXPECT_EQ(mesh->lodStrength, 0.0f);
    EXPECT_EQ(mesh->lodMinVerts, 3u);

    // The checks test what is stored, also values the line did not set.
    mesh->lodMorph = -1.0f;
    mesh->lodMinVerts = 9;
    EXPECT_EQ(messages("MESH LODPARAMS MESH=Box"),
              (Lines{"Warning: Bad LOD MORPH supplied.", "Warning: Bad LOD MINVERTS supplied."}));

    // A mesh made directly can claim 500 vertices without holding them. Together with Box this
    // pins the MINVERTS fallback to the smaller of 10 and the frame's vertex count: 4 there, 10
    // here.
    auto* big = dynamic_cast<ULodMesh*>(newObject(intrinsicClass(Name("LodMesh")), package, Name("Big"), 0));
    ASSERT_NE(big, nullptr);
    big->frameVerts = 500;
    EXPECT_EQ(messages("MESH LODPARAMS MESH=Big MINVERTS=-1"), Lines{"Warning: Bad LOD MINVERTS supplied."});
    EXPECT_EQ(big->lodMinVerts, 10u);

    square("Plain", " MLOD=0");
    EXPECT_EQ(messages("MESH LODPARAMS MESH=Plain MINVERTS=2"),
              Lines{"Warning: Need a LOD mesh (MLOD=1) for these LODPARAMS."});
    EXPECT_EQ(messages("MESH LODPARAMS MESH=None"), Lines{"Warning: Bad MESH LODPARAMS"});
}

TEST_F(MeshCommands, SetTextureFillsASlotAndScalesItsLod) {
    UMesh* mesh = square("Box");
    UObject* wood = newObject(findClass("Engine.Texture"), package, Name("Wood"), 0);
    ASSERT_NE(wood, nullptr);
    ASSERT_EQ(mesh->textures.size(), 1u);
    // TLOD multiplies the stored value, 2 × 1.5 = 3, and a line without it leaves 3. The texture
    // is found by bare name in another case and by its package-qualified name.
    mesh->textureLod = {2.0f};
    EXPECT_TRUE(run("MESHMAP SETTEXTURE MESHMAP=Box NUM=0 TEXTURE=wood TLOD=1.5").clean);
    EXPECT_EQ(mesh->textures[0], wood);
    EXPECT_EQ(mesh->textureLod[0], 3.0f);
    EXPECT_TRUE(run("MESHMAP SETTEXTURE MESHMAP=Box NUM=0 TEXTURE=Content.Wood").clean);
    EXPECT_EQ(mesh->textureLod[0], 3.0f);

    // The mesh has one slot, so NUM must be 0. The warning quotes the text after the two command
    // words, which is why the expected message is built from rest.
    const std::string prefix = "Warning: Missing meshmap, texture, or num (";
    for (const std::string rest :
         {"MESHMAP=Box NUM=1 TEXTURE=Wood", "MESHMAP=Box NUM=-1 TEXTURE=Wood", "MESHMAP=Box TEXTURE=Wood",
          "MESHMAP=Box NUM=0 TEXTURE=Stone", "MESHMAP=Box NUM=0", "MESHMAP=None NUM=0 TEXTURE=Wood"})
        EXPECT_EQ(messages("MESHMAP SETTEXTURE " + rest), Lines{prefix + rest + ")"}) << rest;

    // Scaling measures again and drops what TLOD multiplied.
    EXPECT_TRUE(run("MESHMAP SCALE MESHMAP=Box X=1 Y=1 Z=1").clean);
    EXPECT_NE(mesh->textureLod[0], 3.0f);
}

TEST_F(MeshCommands, TheCommandsPackageWinsOverAnother) {
    // square() looks in whatever package holds at the time, so swapping the member puts the first
    // Box into Other. It is set back before the second Box is made.
    UObject* content = package;
    package = findOrCreatePackage(Name("Other"));
    UMesh* other = square("Box");
    package = content;
    UMesh* own = square("Box");
    ASSERT_NE(other, own);
    EXPECT_TRUE(run("MESH ORIGIN MESH=box X=5").clean);
    EXPECT_EQ(own->origin.x, 5);
    EXPECT_EQ(other->origin.x, 0);
}

// Scale (2, 1, 1) and yaw a quarter turn: an edge (x, y) becomes (−y, 2x) up to the cosine's rounding, so
// the edges of the two triangles are √5 over √2 + 1 texels twice, and 2 / 2, 1 / 2 once each per triangle.
TEST_F(MeshCommands, TextureScaleOfAUnitSquareByHand) {
    UMesh* mesh = square("Box", " MLOD=0");
    EXPECT_TRUE(run("MESH ORIGIN MESH=Box PITCH=0 YAW=64 ROLL=0").clean);
    EXPECT_TRUE(run("MESHMAP SCALE MESHMAP=Box X=2 Y=1 Z=1").clean);
    const double diagonal = std::sqrt(5.0) / (std::sqrt(2.0) + 1.0);
    // Each triangle adds diagonal + 1 + 0.5 per frame, about 2.426, so two add 4.852. Two frames
    // sum to 9.705 over 2 × 2 × 3 = 12 edges, and 9.705 / 12.01 is about 0.808.
    const double perFrame = 2 * diagonal + 3.0;
    ASSERT_EQ(mesh->textureLod.size(), 1u);
    EXPECT_NEAR(mesh->textureLod[0], 2 * perFrame / (12 + 0.01), 1e-6);

    // A corner past the frame in frame 0 of two would read frame 1: the triangle is not measured, nor a
    // triangle of a texture without an entry, nor a frame the vertices do not hold.
    mesh->triangles[1].vertex[2] = 4;
    EXPECT_TRUE(run("MESHMAP SCALE MESHMAP=Box X=2 Y=1 Z=1").clean);
    EXPECT_NEAR(mesh->textureLod[0], 2 * (diagonal + 1.5) / (6 + 0.01), 1e-6);
    mesh->triangles[1].textureIndex = 3;
    // Six vertices hold frame 0 and half of frame 1, so one triangle in one frame remains: 2.426 /
    // 3.01, about 0.806.
    mesh->vertices.resize(6);
    EXPECT_TRUE(run("MESHMAP SCALE MESHMAP=Box X=2 Y=1 Z=1").clean);
    EXPECT_NEAR(mesh->textureLod[0], (diagonal + 1.5) / (3 + 0.01), 1e-6);

    mesh->triangles.clear();
    // With no edge measured, the 0.01 in the divisor turns 0 / 0 into 0 / 0.01 = 0.
    EXPECT_TRUE(run("MESHMAP SCALE MESHMAP=Box X=2").clean);
    EXPECT_EQ(mesh->textureLod[0], 0.0f);
}

TEST_F(MeshCommands, LodScaleRadiusFollowsTheLargestScale) {
    auto* mesh = dynamic_cast<ULodMesh*>(square("Box"));
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(run("MESHMAP SCALE MESHMAP=Box X=0.5 Y=-3 Z=2").clean);
    // Size counts without its sign: Y=-3 outweighs Z=2 and gives the factor 3.
    EXPECT_EQ(mesh->meshScaleMax, static_cast<float>(double(mesh->meshSphere.radius) / 128.0 * 3.0));
}

// The quantised sine against Python's math.sin rounded to single precision through struct.
TEST_F(MeshCommands, QuantisedSineMatchesPython) {
    // Angles 0 and 3 share a step and 4 begins the next one. 65636 is 100 past a full turn of
    // 65536 and lands on step 25; -4 lands on the last step, 16383.
    const std::vector<int32_t> angles = {0,      3,     4,     16384,     32768,    -4,
                                         -16385, 12345, 65636, INT32_MIN, INT32_MAX};
    std::string list;
    for (int32_t angle : angles)
        list += std::to_string(angle) + ",";
    const std::string out = (dir.path() / "sines.txt").string();
    // Each sine is printed as the bit pattern of a single, one per line in the order of the list,
    // so the loop below can pair them up without decimal rounding.
    const std::string script =
        "import math,struct\n"
        "for a in [" +
        list +
        "]:\n"
        "    step = (a >> 2) & 16383\n"
        "    x = struct.unpack('<f', struct.pack('<f', 2 * step))[0] * math.pi * (1 / 16384)\n"
        "    print(struct.unpack('<I', struct.pack('<f', math.sin(x)))[0])\n";
    dir.write("sines.py", script);
    ASSERT_EQ(shell("python3 '" + (dir.path() / "sines.py").string() + "' > '" + out + "'"), 0);
    std::ifstream in(out);
    for (int32_t angle : angles) {
        uint32_t bits = 0;
        ASSERT_TRUE(in >> bits);
        const float sine = compiler::quantisedSine(angle);
        uint32_t got = 0;
        // Comparing bits is stricter than comparing floats, which would accept 0.0 for -0.0.
        std::memcpy(&got, &sine, sizeof got);
        EXPECT_EQ(got, bits) << angle;
    }
}

} // namespace
} // namespace hv::test
