// The Procedural Paint panel of the Textures tab: sparks and drops of the current texture painted with the
// mouse, the texture's simulation restarted and its package marked modified after each change.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/level/Document.h"
#include "editor/panels/ObjectNames.h"

#include "assets/textures/ProceduralPaint.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/resources/UFireTexture.h"
#include "render/gl/GLTextureCache.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hv::editor {

namespace {

// The enumerated type byte of the texture ("SparkType" or "DropType") as a combo box; none without an
// enumeration on the class.
void typeCombo(UTexture& texture, const char* propertyName, const char* label, uint64_t offset) {
    // The property is looked up only for its enumeration, which supplies the names; the value
    // itself is read and written at the given offset.
    const UProperty* property =
        texture.objectClass ? texture.objectClass->findProperty(Name(propertyName)) : nullptr;
    const UEnum* enumeration = property ? property->enumType : nullptr;
    if (!enumeration)
        return;
    const uint8_t value = scriptValueAt<uint8_t>(texture, offset);
    // The stored byte can lie past the names, for example 4 with four names (0 to 3); it is then
    // shown as "?" and left as it is until an entry is picked.
    const char* preview = value < enumeration->names.size() ? enumeration->names[value].c_str() : "?";
    if (ImGui::BeginCombo(label, preview)) {
        // A byte holds 0 to 255, so entries past the 256th are not offered: index 256 would be
        // stored as 0.
        const size_t count = std::min<size_t>(enumeration->names.size(), 256);
        for (size_t i = 0; i < count; ++i) {
            if (ImGui::Selectable(enumeration->names[i].c_str(), i == value))
                setScriptValueAt(texture, offset, static_cast<uint8_t>(i));
        }
        ImGui::EndCombo();
    }
}

// Compares the lists as raw bytes, in order, so any differing byte of a Spark counts as a change.
// The empty case is settled first, because data() of an empty vector may be null.
bool sameSparks(const std::vector<Spark>& a, const std::vector<Spark>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Spark)) == 0);
}

} // namespace

void Browsers::proceduralPaint() {
    // A cast of a null pointer gives null, so having no current texture ends here as well.
    auto* texture = dynamic_cast<UTexture*>(document_.currentTexture());
    if (!texture || !isPaintableTexture(texture))
        return;
    if (!ImGui::CollapsingHeader("Procedural Paint", ImGuiTreeNodeFlags_DefaultOpen))
        return;
    // A paintable texture that is not a fire texture is handled as a water texture from here on,
    // here and in paintAt.
    const bool fire = dynamic_cast<UFireTexture*>(texture) != nullptr;
    if (fire)
        typeCombo(*texture, "SparkType", "Spark", offsets::FireTexture::SparkType);
    else
        typeCombo(*texture, "DropType", "Drop", offsets::WaterTexture::DropType);
    ImGui::Text("%d %s, left paints, right erases",
                scriptValueAt<int32_t>(*texture, fire ? offsets::FireTexture::NumSparks
                                                      : offsets::WaterTexture::NumDrops),
                fire ? "sparks" : "drops");

    // The canvas is at most 256 pixels wide and keeps the texture's proportions: a 128 by 64
    // texture with 400 pixels available is drawn 256 wide and 64 * 256 / 128 = 128 high.
    const float width = std::min(ImGui::GetContentRegionAvail().x, 256.0f);
    // Both dimensions are at least 1, also without mips, so the division for the height cannot be
    // by zero.
    const float textureWidth =
        texture->mips.empty() ? 1.0f : static_cast<float>(std::max<uint32_t>(texture->mips[0].uSize, 1));
    const float textureHeight =
        texture->mips.empty() ? 1.0f : static_cast<float>(std::max<uint32_t>(texture->mips[0].vSize, 1));
    const ImVec2 size(width, textureHeight * width / textureWidth);
    // Read before the image is placed, because placing an item moves the cursor; the mouse
    // position is measured from this corner.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y),
                                              IM_COL32(0, 0, 0, 255));
    // Without a GL texture a dummy of the same size takes the image's place, so the canvas can
    // still be hovered and painted over the black rectangle.
    if (GLTextureEntry* entry = thumbnails_.textureFor(texture))
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(entry->name)), size);
    else
        ImGui::Dummy(size);
    registerLastItem("paintcanvas");
    // The sizes are tested as "not greater than zero" so that a NaN is refused too; both are
    // divisors below.
    if (!ImGui::IsItemHovered() || !(size.x > 0.0f) || !(size.y > 0.0f))
        return;
    const ImVec2 mouse = ImGui::GetMousePos();
    // The quotients lie on the canvas, so the texels fit in 32 bits.
    const auto x = static_cast<int32_t>((mouse.x - origin.x) / size.x * textureWidth);
    // Canvas pixels are scaled to texels: 32 pixels below the corner of a canvas 128 high, on a
    // texture 64 high, is 32 / 128 * 64 = row 16.
    const auto y = static_cast<int32_t>((mouse.y - origin.y) / size.y * textureHeight);
    // Called on every frame the canvas is hovered, even with no button down; paintAt finds out
    // whether anything changed.
    paintAt(x, y, ImGui::IsMouseDown(ImGuiMouseButton_Left), ImGui::IsMouseDown(ImGuiMouseButton_Right));
}

// Passes the mouse state to paintProcedural and returns whether the texture changed, which it
// learns by comparing the count and the sparks before and after. It checks the texture itself, so
// a caller need not have gone through the panel.
bool Browsers::paintAt(int32_t x, int32_t y, bool left, bool right) {
    auto* texture = dynamic_cast<UTexture*>(document_.currentTexture());
    if (!texture || !isPaintableTexture(texture))
        return false;
    auto* fire = dynamic_cast<UFireTexture*>(texture);
    const uint64_t countOffset = fire ? offsets::FireTexture::NumSparks : offsets::WaterTexture::NumDrops;
    const int32_t oldCount = scriptValueAt<int32_t>(*texture, countOffset);
    // A copy, since painting edits the list in place. Drops have no such copy, so for them only
    // the count decides.
    const std::vector<Spark> oldSparks = fire ? fire->sparks : std::vector<Spark>();
    paintProcedural(*texture, paintTool, x, y, left, right);
    // A spark list whose length alone changed, with the same count, is no change.
    bool changed = scriptValueAt<int32_t>(*texture, countOffset) != oldCount;
    // Catches edits that keep the count, such as a spark whose bytes were altered where it stands.
    if (!changed && fire && fire->sparks.size() == oldSparks.size())
        changed = !sameSparks(fire->sparks, oldSparks);
    if (!changed)
        return false;
    // Reached only after a real change. Otherwise merely hovering over the canvas would restart
    // the simulation and mark the package modified on every frame.
    thumbnails_.resetProcedural(texture);
    addUnique(content_.modified, texture->outermost()->name.str());
    return true;
}

} // namespace hv::editor
