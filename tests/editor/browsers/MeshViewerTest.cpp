// The Mesh Viewer's drawing onto a GUI draw list, and the window it opens.
#include "../PropertyGuiFixture.h"

#include "editor/program/Editor.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UMesh.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace hv::editor::test {
namespace {

using MeshViewerDrawing = PropertyGuiFixture;

// Two triangles facing the viewer, one with a skin index beyond the mesh's and the viewer's skins, one
// flagged not to be drawn.
UMesh* twoTriangleMesh() {
    // The mesh is made through its script class and then cast, because newObject hands back a
    // plain UObject.
    auto* mesh = dynamic_cast<UMesh*>(
        newObject(findClass("Engine.Mesh"), findOrCreatePackage(Name("Shapes")), Name("Pair"), 0));
    mesh->scale = {1.0f, 1.0f, 1.0f};
    // Vertices 0 to 2 lie in the plane x = 0 and 3 to 5 in x = -4. With 6 vertices a frame and 1
    // frame, the list holds exactly the 6 × 1 entries that the two fields below promise.
    mesh->vertices = {{0, -10, -10}, {0, 10, -10}, {0, 0, 10}, {-4, -10, -10}, {-4, 10, -10}, {-4, 0, 10}};
    mesh->frameVerts = 6;
    mesh->animFrames = 1;
    MeshTriangle near;
    near.vertex = {0, 1, 2};
    near.textureIndex = 5;
    // A copy of near, so it keeps texture index 5 and differs in its vertices alone.
    MeshTriangle far = near;
    far.vertex = {3, 4, 5};
    MeshTriangle hidden = near;
    // The flag is the sole difference from near, so a third triangle in a test's count means that
    // the flag was ignored.
    hidden.polyFlags = 0x1;
    mesh->triangles = {near, far, hidden};
    return mesh;
}

TEST_F(MeshViewerDrawing, EachTriangleIsOneCommandInTheWarmColour) {
    UMesh* mesh = twoTriangleMesh();
    ASSERT_NE(mesh, nullptr);
    editor->browsers().openMeshViewer(mesh);
    // Set after openMeshViewer, so that nothing the opening does to the view can replace it.
    editor->browsers().viewer.pitch = 0.0f;
    int commands = 0;
    std::vector<ImU32> colours;
    frame(
        [&] {
            ImDrawList* list = ImGui::GetWindowDrawList();
            // The window's list may already hold vertices and commands, so the sizes before the
            // call mark where the preview's own output begins.
            const int firstVertex = list->VtxBuffer.Size;
            const int firstCommand = list->CmdBuffer.Size;
            editor->browsers().drawMeshPreview(list, ImVec2(0, 0), ImVec2(200, 200));
            // ImGui keeps a current command at the end of the list and puts new primitives into it
            // while it is empty, so the first triangle can land one before firstCommand. The test
            // i >= 0 covers a list that had no command. An ElemCount of 3 is the index count of a
            // single triangle.
            for (int i = firstCommand - 1; i < list->CmdBuffer.Size; ++i)
                if (i >= 0 && list->CmdBuffer[i].ElemCount == 3 &&
                    list->CmdBuffer[i].GetTexID() == reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(
                                                         editor->thumbnailCache().defaultTexture())))
                    ++commands;
            for (int i = firstVertex; i < list->VtxBuffer.Size; ++i)
                colours.push_back(list->VtxBuffer[i].col);
        },
        false);
    EXPECT_EQ(commands, 2);
    // Two drawn triangles with three unshared vertices apiece make 6; the flagged one adds none.
    ASSERT_EQ(colours.size(), 6u);
    for (ImU32 colour : colours)
        EXPECT_EQ(colour, IM_COL32(255, 191, 127, 255));
}

TEST_F(MeshViewerDrawing, TheWindowShowsWhileOpenWithAMesh) {
    UMesh* mesh = twoTriangleMesh();
    // Starts as true so that the first EXPECT_FALSE can pass only if the lambda ran and found no
    // active window.
    bool drawn = true;
    const auto draw = [&] {
        editor->browsers().meshViewer();
        // ImGui keeps a window's record after it stops being submitted, so finding it by name is
        // not enough. It counts as drawn when it was last active in the current frame.
        const ImGuiWindow* window = ImGui::FindWindowByName("Mesh Viewer");
        drawn = window && window->LastFrameActive == ImGui::GetFrameCount();
    };
    frame(draw, false);
    EXPECT_FALSE(drawn);
    editor->browsers().openMeshViewer(mesh);
    editor->browsers().viewer.wireframe = true;
    frame(draw, false);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(ImGui::FindWindowByName("Mesh Viewer")->Pos.x, 360.0f);
    editor->browsers().viewer.shown = false;
    frame(draw, false);
    EXPECT_FALSE(drawn);
}

// The actor class whose default Mesh is the mesh gives its default MultiSkins, each empty slot its Skin.
TEST_F(MeshViewerDrawing, SkinsComeFromTheActorClassUsingTheMesh) {
    UMesh* mesh = twoTriangleMesh();
    UClass* light = findClass("Engine.Light");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->defaultObject, nullptr);
    UObject& defaults = *light->defaultObject;
    UObject* multi = newObject(findClass("Engine.Texture"), findOrCreatePackage(Name("Shapes")), Name("Multi"), 0);
    UObject* skin = newObject(findClass("Engine.Texture"), findOrCreatePackage(Name("Shapes")), Name("Skin"), 0);
    // Byte offset of element 2 of the MultiSkins array, which holds one object pointer per slot.
    const uint64_t slot2 = offsets::Actor::MultiSkins + 2 * sizeof(UObject*);
    // The default object belongs to the class and outlives this test, so the three values are kept
    // and put back later.
    UObject* const oldMesh = scriptValueAt<UObject*>(defaults, offsets::Actor::Mesh);
    UObject* const oldSkin = scriptValueAt<UObject*>(defaults, offsets::Actor::Skin);
    UObject* const oldMulti = scriptValueAt<UObject*>(defaults, slot2);
    setScriptValueAt<UObject*>(defaults, offsets::Actor::Mesh, mesh);
    setScriptValueAt<UObject*>(defaults, offsets::Actor::Skin, skin);
    setScriptValueAt<UObject*>(defaults, slot2, multi);

    editor->document().buildClassList(); // start-up's: the Actor class
    editor->browsers().openMeshViewer(mesh);
    // Taken as a copy, so the checks below do not depend on the viewer or on the defaults, which
    // are restored next.
    const std::vector<UObject*> skins = editor->browsers().viewer.skins;
    // Restored before the first ASSERT that follows, since a failed ASSERT leaves the test at once
    // and would skip this.
    setScriptValueAt<UObject*>(defaults, offsets::Actor::Mesh, oldMesh);
    setScriptValueAt<UObject*>(defaults, offsets::Actor::Skin, oldSkin);
    setScriptValueAt<UObject*>(defaults, slot2, oldMulti);
    ASSERT_EQ(skins.size(), 8u);
    // Slot 2 holds its own texture; slots 0, 1 and 3 to 7 fall back to the Skin.
    for (size_t i = 0; i < skins.size(); ++i)
        EXPECT_EQ(skins[i], i == 2 ? multi : skin) << i;

    // The mesh has no textures of its own: skin 2 textures the near triangle, slot 5 the far one.
    mesh->triangles[0].textureIndex = 2;
    const auto drawn =
        previewTriangles(*mesh, skins, editor->browsers().viewer, ImVec2(0, 0), ImVec2(100, 100));
    ASSERT_EQ(drawn.size(), 2u);
    // The result runs from back to front: the triangle at x = -4 comes first and the one at x = 0
    // second, so the nearer one is painted over the farther.
    EXPECT_EQ(drawn[1].texture, multi);
    EXPECT_EQ(drawn[0].texture, skin);
}

} // namespace
} // namespace hv::editor::test
