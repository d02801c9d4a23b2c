// The "Mesh Viewer" window: the mesh's sequences, play and position controls and the turning preview.
#include "editor/browsers/Browsers.h"

#include "editor/level/Document.h"

#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/resources/UMesh.h"
#include "package/resources/UTexture.h"
#include "render/gl/GLTextureCache.h"

#include <algorithm>
#include <cstdint>

namespace hv::editor {

namespace {

// The GL name is widened to pointer size first, because ImTextureID is a pointer type here.
ImTextureID textureId(uint32_t name) {
    return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(name));
}

} // namespace

// Loads the object before its sequences are read, then resets the sequence and pose. Playing and
// wireframe carry over from the mesh before. Null or an object that is not a mesh clears
// viewer.mesh, which keeps the window from drawing.
void Browsers::openMeshViewer(UObject* object) {
    if (object) {
        preloadObject(object);
        flushLoadQueue();
    }
    auto* mesh = dynamic_cast<UMesh*>(object);
    viewer.mesh = mesh;
    if (!mesh)
        return;
    viewer.skins = actorClassSkins(mesh, document_.actorClass());
    // A mesh without sequences gets the default name, so no earlier mesh's sequence lingers.
    viewer.sequence = mesh->sequences.empty() ? Name() : mesh->sequences.front().name;
    viewer.position = 0.0f;
    viewer.yaw = openingYaw;
    viewer.pitch = openingPitch;
    viewer.zoom = openingZoom;
    viewer.shown = true;
}

void Browsers::drawMeshPreview(ImDrawList* list, ImVec2 origin, ImVec2 size) {
    const auto* mesh = dynamic_cast<const UMesh*>(viewer.mesh);
    if (!mesh)
        return;
    // The triangles come far to near and are drawn in that order, as no depth test sorts them out
    // here.
    for (const PreviewTriangle& triangle : previewTriangles(*mesh, viewer.skins, viewer, origin, size)) {
        const auto& p = triangle.points;
        if (viewer.wireframe) {
            list->AddTriangle(p[0], p[1], p[2], IM_COL32(120, 200, 255, 255), 1.0f);
            continue;
        }
        const int32_t level = triangle.level;
        GLTextureEntry* entry = triangle.texture ? thumbnails_.textureFor(triangle.texture) : nullptr;
        // Texel coordinates become fractions of the texture: texel 64 of a width of 128 gives 0.5.
        // A recorded size of 0 counts as 1 to avoid dividing by zero, and without an entry 256 is
        // used.
        const float width = entry && entry->width != 0 ? static_cast<float>(entry->width) : entry ? 1.0f : 256.0f;
        const float height = entry && entry->height != 0 ? static_cast<float>(entry->height) : entry ? 1.0f : 256.0f;
        // A textured triangle is darkened evenly, while one without a texture gets a warm tint:
        // level 200 gives 200, 150, 100.
        const ImU32 colour = entry ? IM_COL32(level, level, level, 255)
                                   : IM_COL32(level, level * 3 / 4, level / 2, 255);
        // One draw command per triangle, each with its own texture binding.
        list->PushTextureID(textureId(entry ? entry->name : thumbnails_.defaultTexture()));
        // A command that already holds indices belongs to earlier drawing, so a new one is
        // started; an empty one is reused.
        if (list->CmdBuffer.back().ElemCount != 0)
            list->AddDrawCmd();
        // PrimVtx writes one vertex and one index, so the three calls below fill exactly what is
        // reserved.
        list->PrimReserve(3, 3);
        for (size_t i = 0; i < 3; ++i)
            list->PrimVtx(p[i], ImVec2(triangle.texels[i].x / width, triangle.texels[i].y / height), colour);
        list->PopTextureID();
    }
}

void Browsers::meshViewer() {
    auto* mesh = dynamic_cast<UMesh*>(viewer.mesh);
    if (!viewer.shown || !mesh)
        return;
    ImGui::SetNextWindowSize(ImVec2(680, 520), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowPos(ImVec2(360, 120), ImGuiCond_FirstUseEver);
    // ImGui wants End after Begin even when Begin returns false, as it does for a collapsed
    // window.
    if (!ImGui::Begin("Mesh Viewer", &viewer.shown)) {
        ImGui::End();
        return;
    }
    const size_t triangles = mesh->renderTriangles().size();
    ImGui::Text("%s  %s  %d verts  %d frames  %zu triangles", mesh->pathName().c_str(),
                mesh->objectClass ? mesh->objectClass->name.c_str() : "", mesh->frameVerts, mesh->animFrames,
                triangles);

    ImGui::BeginChild("sequences", ImVec2(180, 0), ImGuiChildFlags_Border);
    for (size_t i = 0; i < mesh->sequences.size(); ++i) {
        const MeshSequence& sequence = mesh->sequences[i];
        const std::string label = sequence.name.str() + " (" + std::to_string(sequence.numFrames) + ")";
        // The position serves as id, so sequences with the same label stay apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(label.c_str(), sequence.name == viewer.sequence)) {
            viewer.sequence = sequence.name;
            viewer.position = 0.0f;
        }
        ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("meshCanvas");
    // Looked up after the list is drawn, so a click takes effect in this frame. The result can be
    // null, and then there is neither a frame text nor any playing.
    const MeshSequence* sequence = mesh->findSequence(viewer.sequence);
    if (ImGui::Button(viewer.playing ? "Pause" : "Play"))
        viewer.playing = !viewer.playing;
    ImGui::SameLine();
    ImGui::Checkbox("Wireframe", &viewer.wireframe);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(180);
    // The slider stops short of 1, which the pose would clamp and playing would wrap to the start.
    ImGui::SliderFloat("Position", &viewer.position, 0.0f, 0.999f, "%.3f");
    if (sequence) {
        ImGui::SameLine();
        // The text is made before the step, so while playing the preview below is already one step
        // further.
        ImGui::TextUnformatted(frameText(viewer, *sequence).c_str());
        if (viewer.playing)
            advanceView(viewer, sequence, ImGui::GetIO().DeltaTime);
    }
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 available = ImGui::GetContentRegionAvail();
    // The minimum keeps the size positive in a tiny window; InvisibleButton does not accept a zero
    // size.
    const ImVec2 size(std::max(available.x, 32.0f), std::max(available.y, 32.0f));
    // Reserves the canvas and takes the mouse for it; the preview is then painted over the same
    // rectangle through the draw list.
    ImGui::InvisibleButton("meshView", size);
    registerLastItem("meshview");
    // The item stays active while the button is held, so a drag goes on when the mouse leaves the
    // canvas. The wheel below needs the mouse over it.
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left)) {
        const ImVec2 delta = ImGui::GetIO().MouseDelta;
        dragView(viewer, delta.x, delta.y);
    }
    if (ImGui::IsItemHovered() && ImGui::GetIO().MouseWheel != 0.0f)
        wheelZoom(viewer, ImGui::GetIO().MouseWheel);
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 end(origin.x + size.x, origin.y + size.y);
    // A zoomed mesh can reach past the canvas, so drawing is clipped to it until the matching pop.
    list->PushClipRect(origin, end, true);
    list->AddRectFilled(origin, end, IM_COL32(32, 32, 40, 255));
    drawMeshPreview(list, origin, size);
    list->PopClipRect();
    ImGui::EndChild();
    ImGui::End();
}

} // namespace hv::editor
