/*
 * Draws the Surface tab and the surface popup, and turns clicks into editor command lines. Apart
 * from the tab's typed pan and scale values nothing is changed here: an edit leaves as text
 * through the MenuCommand callback. Each frame reads the document anew, taking the lowest selected
 * surface as the one whose texture, pan and flags are shown. The line builders keep the command
 * syntax in one place, and the table of "polyselect" entries serves both the tab and the popup.
 */
#include "editor/surfaces/SurfacePanel.h"

#include "editor/level/Document.h"

#include "core/UObject.h"
#include "geometry/BspRecords.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <iterator>

namespace hv::editor {

namespace {

// A null label marks a separator, and the argument is then not read.
struct SelectEntry {
    const char* label;    // none for a separator
    const char* argument; // what follows "polyselect "
};

// The order here is the order in the menu. The arguments have to stay words that applyRule,
// adjacencyKind and memoryOperation in SurfaceSelectVerbs.cpp accept, since any other word makes
// "polyselect" fail with an "unknown surface selection" status.
constexpr SelectEntry surfaceSelectItems[] = {
    {"Matching Groups", "matching groups"},
    {"Matching Items", "matching items"},
    {"Matching Brush", "matching brush"},
    {"Matching Texture", "matching texture"},
    {nullptr, nullptr},
    {"All Adjacents", "adjacent all"},
    {"Adjacent Coplanars", "adjacent coplanars"},
    {"Adjacent Walls", "adjacent walls"},
    {"Adjacent Floors/Ceils", "adjacent floors"},
    {"Adjacent Slants", "adjacent slants"},
    {nullptr, nullptr},
    {"Reverse", "reverse"},
    {nullptr, nullptr},
    {"Memorize Set", "memory set"},
    {"Recall Memory", "memory recall"},
    {"Or with Memory", "memory or"},
    {"And with Memory", "memory and"},
    {"Xor with Memory", "memory xor"},
    {nullptr, nullptr},
    {"Select All Surfaces", "all"},
    {"Select None", "none"},
};

// One polyFlags bit and the text of its check box.
struct FlagName {
    uint32_t bit;
    const char* label;
};

// A bit that is not listed gets no check box. The labels also serve as ImGui IDs within the tab,
// so two entries must not share one.
constexpr FlagName surfaceFlagNames[] = {
    {0x1, "Invisible"},
    {0x2, "Masked"},
    {0x4, "Translucent"},
    {0x8, "Not solid"},
    {0x10, "Environment"},
    {0x20, "Semisolid"},
    {0x40, "Modulated"},
    {0x80, "Fake backdrop"},
    {0x100, "Two sided"},
    {0x200, "U pan"},
    {0x400, "V pan"},
    {0x800, "No smooth"},
    {0x1000, "Big wavy"},
    {0x2000, "Small wavy"},
    {0x4000, "Flat"},
    {0x10000, "No merge"},
    {0x20000, "Cloud wavy"},
    {0x40000, "Dirty shadows"},
    {0x80000, "Bright corners"},
    {0x100000, "Special lit"},
    {0x200000, "Gouraud"},
    {0x400000, "Unlit"},
    {0x4000000, "Zone portal"},
    {0x8000000, "Mirrored"},
};

constexpr const char* noSelectionText = "No surfaces selected (shift+click in the 3D view)";

// 1 / 0 gives infinity, a tiny value such as 1e-39 overflows to it, and 1 / infinity gives 0; a
// typed NaN stays NaN. All of these are refused.
bool usableReciprocal(float r) {
    return std::isfinite(r) && r != 0.0f;
}

// The caller builds the line in every frame, clicked or not, so whatever goes into it must be
// valid even when nobody presses the button.
void button(const char* label, const std::string& line, const MenuCommand& command) {
    if (ImGui::Button(label))
        command(line);
}

} // namespace

// Needs an open ImGui window or menu to draw into. "Adjacent Walls", for example, sends
// "polyselect adjacent walls".
void surfaceSelectMenuItems(const MenuCommand& command) {
    for (const SelectEntry& entry : surfaceSelectItems) {
        if (entry.label == nullptr)
            ImGui::Separator();
        else if (ImGui::MenuItem(entry.label))
            command(std::string("polyselect ") + entry.argument);
    }
}

std::string surfacePanLine(int32_t u, int32_t v) {
    return "surfpan " + std::to_string(u) + " " + std::to_string(v);
}

// Typed scales 2 and 4 become "surfscale 0.500000 0 0 0.250000".
std::optional<std::string> surfaceScaleLine(float u, float v) {
    const float ru = 1.0f / u;
    const float rv = 1.0f / v;
    if (!usableReciprocal(ru) || !usableReciprocal(rv))
        return std::nullopt;
    // %f writes the largest float with 39 digits before the point and 6 after it, so even two of
    // those with signs and the fixed words stay well below 160 characters.
    char text[160];
    std::snprintf(text, sizeof text, "surfscale %f 0 0 %f", static_cast<double>(ru), static_cast<double>(rv));
    return text;
}

// Ticking Masked gives "surfflags 0x2 0x0", unticking it "surfflags 0x0 0x2".
std::string surfaceFlagsLine(uint32_t set, uint32_t clear) {
    char text[64];
    std::snprintf(text, sizeof text, "surfflags 0x%x 0x%x", set, clear);
    return text;
}

// The selection is an ordered set, so its first element is the lowest index. A negative entry
// sorts before the valid ones and therefore gives null even when valid ones follow. Callers have
// to handle null although the selection is not empty.
const BspSurf* firstSelectedSurface(const Document& document) {
    const UModel* model = document.level() ? document.level()->model : nullptr;
    const std::set<int32_t>& selected = document.selection().surfaces();
    if (model == nullptr || selected.empty())
        return nullptr;
    const int32_t first = *selected.begin();
    if (first < 0 || static_cast<size_t>(first) >= model->surfs.size())
        return nullptr;
    return &model->surfs[static_cast<size_t>(first)];
}

// Without a model or a selection only the hint is shown, in the second case with a button that
// selects everything. Otherwise the values shown are those of the first selected surface, while
// the count covers the whole selection.
void SurfacePanel::draw(const Document& document, const MenuCommand& command) {
    if (document.level() == nullptr || document.level()->model == nullptr) {
        ImGui::TextUnformatted(noSelectionText);
        return;
    }
    const std::set<int32_t>& selected = document.selection().surfaces();
    if (selected.empty()) {
        ImGui::TextUnformatted(noSelectionText);
        button("Select all surfaces", "polyselect all", command);
        return;
    }
    const BspSurf* first = firstSelectedSurface(document);
    const UObject* texture = first != nullptr ? first->texture : nullptr;
    // The count includes indices that lie outside the model, because it is simply the size of the
    // set.
    ImGui::Text("%zu surfaces, texture %s", selected.size(), texture ? texture->name.str().c_str() : "None");
    // The null check has to enclose the button, not just the click, because pathName() is called
    // while the line is built.
    if (texture != nullptr) {
        button("Texture properties", "texprops " + texture->pathName(), command);
        ImGui::SameLine();
        button("Find in browser", "findtexture", command);
    }
    if (ImGui::CollapsingHeader("Select surfaces"))
        surfaceSelectMenuItems(command);
    ImGui::Text("Pan U %d V %d", first ? first->panU : 0, first ? first->panV : 0);

    // Without a current texture the button stays silent.
    if (ImGui::Button("Apply current texture") && document.currentTexture() != nullptr)
        command("applytexture");
    ImGui::InputInt2("Pan", pan_);
    // ImGui shows only the text before "##" but makes the ID from the whole label, which keeps
    // this button apart from the "Pan" field above.
    button("Pan##apply", surfacePanLine(pan_[0], pan_[1]), command);
    ImGui::SameLine();
    button("Reset pan", "surfpanabs 0 0", command);

    ImGui::InputFloat2("Scale U V", scale_, "%.3f");
    // When surfaceScaleLine refuses the typed values, the click sends nothing.
    if (ImGui::Button("Scale")) {
        if (const std::optional<std::string> line = surfaceScaleLine(scale_[0], scale_[1]))
            command(*line);
    }
    ImGui::SameLine();
    button("Rotate 90", "surfrotate 90", command);
    ImGui::SameLine();
    button("Rotate 45", "surfrotate 45", command);
    ImGui::SameLine();
    // The flips send "surfscale" with a trailing "relative", which the Scale button's line does
    // not have.
    button("Flip U", "surfscale -1 0 0 1 relative", command);
    ImGui::SameLine();
    button("Flip V", "surfscale 1 0 0 -1 relative", command);

    // Each word is both the end of the label and the command's argument, so changing one here
    // changes what is sent: "Align wall" sends "surfalign wall".
    const char* const alignModes[] = {"default", "floor", "wall", "wallpan", "onetile"};
    for (size_t i = 0; i < std::size(alignModes); ++i) {
        if (i > 0)
            ImGui::SameLine();
        button(("Align " + std::string(alignModes[i])).c_str(), std::string("surfalign ") + alignModes[i],
               command);
    }
    const char* const detailLevels[] = {"high", "normal", "low", "lowest"};
    for (size_t i = 0; i < std::size(detailLevels); ++i) {
        if (i > 0)
            ImGui::SameLine();
        button(("Light map " + std::string(detailLevels[i])).c_str(),
               std::string("surfdetail ") + detailLevels[i], command);
    }

    // With no readable first surface all boxes show as clear.
    const uint32_t flags = first ? first->polyFlags : 0;
    for (const FlagName& flag : surfaceFlagNames) {
        // A copy made anew in each frame: the box shows the surface's flag, and a click lasts only
        // if the command changes that flag. The line names just the clicked bit, so the differing
        // flags of other selected surfaces are not part of it.
        bool on = (flags & flag.bit) != 0;
        if (ImGui::Checkbox(flag.label, &on))
            command(on ? surfaceFlagsLine(flag.bit, 0) : surfaceFlagsLine(0, flag.bit));
    }
}

void surfacePopupItems(const Document& document, const Vector& here, const MenuCommand& command,
                       const std::function<void()>& showPanel) {
    ImGui::TextDisabled("%zu surfaces", document.selection().surfaces().size());
    if (ImGui::MenuItem("Surface Properties"))
        showPanel();
    const BspSurf* first = firstSelectedSurface(document);
    const UObject* texture = first != nullptr ? first->texture : nullptr;
    // ImGui never reports a click on a disabled item, so texture is not null when pathName() is
    // called.
    if (ImGui::MenuItem("Texture Properties", nullptr, false, texture != nullptr))
        command("texprops " + texture->pathName());
    if (ImGui::MenuItem("Find Texture in Browser", nullptr, false, texture != nullptr))
        command("findtexture");
    if (ImGui::MenuItem("Apply Current Texture", nullptr, false, document.currentTexture() != nullptr))
        command("applytexture");
    if (ImGui::BeginMenu("Select Surfaces")) {
        surfaceSelectMenuItems(command);
        ImGui::EndMenu();
    }
    ImGui::Separator();
    addHereItems(here, document.currentClass(), document.actorClass(), command);
}

} // namespace hv::editor
