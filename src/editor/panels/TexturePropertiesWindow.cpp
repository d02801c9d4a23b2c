// The Texture Properties window: what the texture is, its flags and preview, and its editable properties
// written straight into it; a change makes the level and the thumbnails load it again.
#include "editor/panels/ObjectNames.h"
#include "editor/panels/PropertyEditor.h"
#include "editor/panels/TextureInfo.h"

#include "editor/level/Document.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "render/gl/GLTextureCache.h"
#include "render/scene/SceneRenderer.h"
#include "vm/offsets/Offsets.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace hv::editor {

namespace {

// Reads an object reference straight from the property block at the given offset, which must be
// that of an object property.
std::string referencePath(const UObject& texture, uint64_t offset) {
    const UObject* target = scriptValueAt<UObject*>(texture, offset);
    return target ? target->pathName() : "None";
}

// Expects a texture that has a property block, since several lines read values from it by offset;
// the caller checks this.
void textureFacts(UTexture& texture, GLTextureCache& thumbnails) {
    ImGui::Text("Size: %u x %u, %zu mips", texture.width(), texture.height(), texture.mips.size());
    ImGui::Text("Format: %s", textureFormatName(texture.format()));
    const UPalette* palette = texture.palette();
    ImGui::Text("Palette: %s (%zu colors)", palette ? palette->name.str().c_str() : "None",
                palette ? palette->colors.size() : size_t{0});
    ImGui::Text("Detail: %s", referencePath(texture, offsets::Texture::DetailTexture).c_str());
    ImGui::Text("Macro: %s", referencePath(texture, offsets::Texture::MacroTexture).c_str());
    ImGui::Text("Scale: %.3f",
                static_cast<double>(scriptValueAt<float>(texture, offsets::Texture::DrawScale)));
    ImGui::TextWrapped("Flags: %s", textureFlagsText(texture).c_str());
    // Without a thumbnail entry the text lines stand alone and no image is drawn.
    if (const GLTextureEntry* entry = thumbnails.textureFor(&texture)) {
        const auto [width, height] =
            texturePreviewSize(static_cast<float>(texture.width()), static_cast<float>(texture.height()));
        // The GL texture name is an integer; it is widened to pointer size before it becomes
        // ImGui's texture ID.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(entry->name)), ImVec2(width, height),
                     ImVec2(0, 0), ImVec2(1, 1));
    }
}

} // namespace

// Drawn anew in each frame. The window's close button clears showTextureProperties_ through the
// pointer given to Begin, and the next call then returns early.
void PropertyEditor::texturePropertiesPanel() {
    if (!showTextureProperties_ || !inspectedTexture_)
        return;
    ImGui::SetNextWindowPos(ImVec2(360, 60), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Texture Properties", &showTextureProperties_)) {
        // ImGui wants End after every Begin, even when Begin returns false for a collapsed window.
        ImGui::End();
        return;
    }
    UObject* inspected = inspectedTexture_;
    ImGui::Text("Name: %s", inspected->pathName().c_str());
    const std::string group = groupPath(*inspected);
    ImGui::Text("Group: %s", group.empty() ? "(none)" : group.c_str());
    // An inspected object that is not a UTexture, or has no block, skips the facts but keeps its
    // name, group and buttons.
    if (auto* texture = dynamic_cast<UTexture*>(inspected); texture && texture->propertyBlock)
        textureFacts(*texture, thumbnails_);
    if (ImGui::Button("Use as current texture"))
        document_.setCurrentTexture(inspected);
    ImGui::SameLine();
    if (ImGui::Button("Select surfaces using it")) {
        // The command text carries no texture name, so the texture is made current before the
        // command runs.
        document_.setCurrentTexture(inspected);
        host_.command("texusers");
    }

    UClass* cls = inspected->objectClass;
    if (inspected->propertyBlock && cls) {
        // Rows write straight into the object; a byte comparison afterwards tells whether anything changed.
        const size_t size =
            static_cast<size_t>(std::clamp<int64_t>(cls->size, 0, inspected->propertyBlockSize));
        // The copy has to be taken before the rows are drawn, because a widget applies its edit
        // while it is being drawn.
        const std::vector<uint8_t> before(inspected->propertyBlock, inspected->propertyBlock + size);
        if (ImGui::BeginChild("textureProperties"))
            propertyGroups(inspected, cls, true, false, 140.0f, false);
        // EndChild is due whatever BeginChild returned, unlike EndTable, which follows only a
        // successful BeginTable.
        ImGui::EndChild();
        if (inspected->propertyBlock && std::memcmp(before.data(), inspected->propertyBlock, size) != 0) {
            // The window also works while there is no scene renderer; the thumbnails are flushed
            // either way.
            if (sceneRenderer_)
                sceneRenderer_->releaseLevel();
            thumbnails_.flush();
            document_.setStatus("edited " + inspected->name.str());
        }
    }
    ImGui::End();
}

} // namespace hv::editor
