// "showmesh" in the running editor on a mesh package laid out byte by byte in the user's System folder.
#include "../ProgramRun.h"

#include "package/PackageFile.h"
#include "support/PackageBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A plain mesh's stored form after its property list, with the end positions of four arrays as absolute
// file positions once the data's place (`base`) is known: two one-vertex frames, one triangle, one
// sequence "Wave" of two frames, no texture slots.
std::vector<uint8_t> meshData(uint32_t base) {
    hv::test::PackageBytes d;
    std::vector<size_t> ends;
    std::vector<size_t> opens;
    const auto begin = [&] {
        opens.push_back(d.size());
        d.u32(0);
    };
    const auto end = [&] { ends.push_back(d.size()); };
    d.compact(0);                           // no tagged properties: "None"
    d.raw(std::vector<uint8_t>(41, 0));     // bounding box and sphere
    begin();
    d.compact(2).u16(100).u16(0).u16(0).u16(0).u16(0).u16(100).u16(0).u16(0);
    end();
    begin();
    d.compact(1).u16(0).u16(0).u16(0).raw({0, 0, 0, 0, 0, 0}).u32(0).i32(-1);
    end();
    d.compact(1).compact(1).compact(0).i32(0).i32(2).compact(0).f32(10); // "Wave", no group or notifies
    begin();
    d.compact(1).i32(1).i32(0);
    end();
    d.f32(0).f32(0).f32(0).f32(0).f32(0).f32(0).u8(0).f32(0).f32(0).f32(0).f32(1);
    begin();
    d.compact(1).i32(0);
    end();
    d.compact(0);                                      // texture slots
    d.compact(0).compact(0);                           // boxes, spheres
    d.i32(1).i32(2).u32(0xFFFFFFFF).u32(0);            // frameVerts, animFrames, flags
    d.f32(1).f32(1).f32(1).f32(0).f32(0).f32(0);       // scale, origin
    d.i32(0).i32(0).i32(0).i32(0).i32(0);              // rotation, reserved
    d.compact(0);                                      // textureLod
    for (size_t i = 0; i < opens.size(); ++i)
        d.patchU32(opens[i], static_cast<uint32_t>(base + ends[i]));
    return d.bytes();
}

TEST(MeshViewerProgram, ShowMeshOpensTheViewer) {
    hv::test::TempDir dir;
    hv::test::PackageLayout layout;
    layout.name("None");
    layout.name("Wave");
    const int32_t engine = layout.addImport("Core", "Package", 0, "Engine");
    const int32_t meshClass = layout.addImport("Core", "Class", engine, "Mesh");
    layout.addExport(meshClass, "Pair", 0, meshData(0));
    const auto offset = static_cast<uint32_t>(decodePackageFile("Shapes.q", layout.build()).exports().at(0).serialOffset);
    layout.exports[0].data = meshData(offset);
    const std::vector<uint8_t> bytes = layout.build();
    dir.mkdir("data");
    dir.mkdir("data/halvan");
    dir.mkdir("data/halvan/System");
    dir.write("data/halvan/System/Shapes.q", std::string(bytes.begin(), bytes.end()));

    const ProgramOutcome outcome = runProgram(
        dir, onGameDataTree,
        " --new T --width 1280 --height 720 --at '0:exec showmesh Shapes.Pair' --at '2:expect window Mesh Viewer' "
        "--at '3:exec meshplay 1' --at '3:exec meshview nan inf 1e39' --at '5:expect window Mesh Viewer' "
        "--at '6:exec browsemeshes Shapes' --at '9:clickview mesh:Pair 0.5 0.5' --at '13:expect tab meshes' "
        "--frames 14");
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr("expectations: 3 passed, 0 failed")) << outcome.out;
    EXPECT_THAT(outcome.err, Not(HasSubstr("exec failed")));
}

} // namespace
} // namespace hv::editor
