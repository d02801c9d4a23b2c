// The builder panel of the Brush tab.
#include "editor/builders/BuilderPanel.h"
#include "editor/builders/BuilderWidgets.h"

#include "brush/BrushBuilders.h"
#include "core/UClass.h"
#include "core/UProperty.h"

#include <imgui.h>

#include <cmath>

namespace hv::editor {

namespace {

// A parameter's integer field shows the value truncated, held to the int range.
int integerShown(double value) {
    // NaN must be caught first: it fails both range tests below, and converting it to int is
    // undefined, as it is for values out of range. Inside the range the cast drops the fraction,
    // so 3.9 shows as 3 and -3.9 as -3.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

} // namespace

std::string nativeBuildCommand(const NativeBuilderRecord& record) {
    std::string line = "brushbuild " + record.name;
    for (const NativeBuilderParam& parameter : record.parameters)
        line += " " + parameter.name + "=" + fixedText(parameter.value);
    return line;
}

// The document and the preset list are held by reference, so both must outlive the panel.
BuilderPanel::BuilderPanel(Document& document, const std::vector<SpecialPreset>& presets, Host host)
    : document_(document), presets_(presets), host_(std::move(host)) {}

// Each label is also the widget's ImGui ID, so parameter names within one record need to differ.
void BuilderPanel::nativeParameters(NativeBuilderRecord& record) {
    for (NativeBuilderParam& parameter : record.parameters) {
        const char* label = parameter.name.c_str();
        if (parameter.isBoolean) {
            bool ticked = parameter.value != 0;
            if (ImGui::Checkbox(label, &ticked))
                parameter.value = ticked ? 1 : 0;
        } else if (parameter.isInteger) {
            int shown = integerShown(parameter.value);
            // Written back only on an edit. A stored 2.5 is shown as 2 but stays 2.5 until the
            // user changes the field.
            if (ImGui::InputInt(label, &shown, 1, 100))
                parameter.value = shown;
        } else {
            ImGui::InputDouble(label, &parameter.value, 0.0, 0.0, "%.6f");
        }
    }
}

// Rows edit the class's transient parameter object directly. buildScriptBuilder fetches its
// parameters the same way, so the build command for a script builder carries just the name.
void BuilderPanel::scriptParameters(UClass* cls) {
    UObject* parameters = transientObjectOf(cls);
    if (parameters == nullptr || !host_.propertyRow)
        return;
    if (ImGui::BeginTable("builderProperties", 2, ImGuiTableFlags_BordersInnerV)) {
        for (const UProperty* property : cls->properties) {
            if (property != nullptr && (property->propertyFlags & PropertyFlags::Editable) != 0)
                host_.propertyRow(parameters, property, 0);
        }
        ImGui::EndTable();
    }
}

void BuilderPanel::builderSection() {
    const std::vector<UClass*> scriptBuilders = brushBuilderClasses();
    // Filled from the defaults while empty, then kept, so that edits to native parameters survive
    // from frame to frame.
    if (specialBuilders.empty())
        specialBuilders = specialBrushDefaults();
    // One index covers both lists, script builders first. With 3 script builders, selection 1 is
    // scriptBuilders[1] and selection 5 is specialBuilders[2]. If the number of script builders
    // changes, the same index can name another builder.
    const size_t scriptCount = scriptBuilders.size();
    const size_t selected = selectedBuilder;
    UClass* scriptBuilder = selected < scriptCount ? scriptBuilders[selected] : nullptr;
    // The subtraction matters only once the script list has been ruled out, so it does not wrap
    // for a selection past that list. An index beyond both lists leaves this null, and the panel
    // shows "(none)" with no build button.
    NativeBuilderRecord* special =
        scriptBuilder == nullptr && selected - scriptCount < specialBuilders.size()
            ? &specialBuilders[selected - scriptCount]
            : nullptr;
    const std::string preview =
        scriptBuilder ? scriptBuilder->name.str() : special ? special->name : std::string("(none)");
    if (ImGui::BeginCombo("Builder", preview.c_str())) {
        for (size_t i = 0; i < scriptCount + specialBuilders.size(); ++i) {
            const std::string name =
                i < scriptCount ? scriptBuilders[i]->name.str() : specialBuilders[i - scriptCount].name;
            // The text after "##" is not displayed; it keeps the ImGui IDs distinct when two
            // builders share a name. A choice made here takes effect in the next frame, because
            // the pointers above were already resolved.
            if (ImGui::Selectable((name + "##" + std::to_string(i)).c_str(), i == selected))
                selectedBuilder = static_cast<uint32_t>(i);
        }
        ImGui::EndCombo();
    }
    if (special != nullptr) {
        nativeParameters(*special);
        if (ImGui::Button("Build brush"))
            host_.command(nativeBuildCommand(*special));
    } else if (scriptBuilder != nullptr) {
        scriptParameters(scriptBuilder);
        if (ImGui::Button("Build brush"))
            host_.command("brushbuild " + scriptBuilder->name.str());
    }
}

void BuilderPanel::addSection() {
    if (ImGui::Button("Add"))
        host_.command("csgadd");
    ImGui::SameLine();
    if (ImGui::Button("Subtract"))
        host_.command("csgsubtract");
    ImGui::SameLine();
    if (ImGui::Button("Intersect"))
        host_.command("intersect");
    ImGui::SameLine();
    if (ImGui::Button("Deintersect"))
        host_.command("deintersect");

    // The preset list is fixed, so the selection always names a preset.
    const std::string presetName = presets_.at(selectedSpecialPreset_).name;
    // presetName was copied before the combo ran, so a new choice reaches the label and the "Add
    // special" command in the next frame.
    if (ImGui::BeginCombo("Special", presetName.c_str())) {
        for (size_t i = 0; i < presets_.size(); ++i) {
            if (ImGui::Selectable(presets_[i].name.c_str(), i == selectedSpecialPreset_))
                selectedSpecialPreset_ = static_cast<uint32_t>(i);
        }
        ImGui::EndCombo();
    }
    // Sends the preset's name, not its flags, unlike the dialog's own button, which sends a flag
    // value with "csgadd".
    if (ImGui::Button("Add special"))
        host_.command("addspecial " + presetName);
    ImGui::SameLine();
    if (ImGui::Button("Custom..."))
        host_.command("addspecialdialog 1");
    if (ImGui::Button("2D Shape Editor"))
        host_.command("shapeeditor 1");
    ImGui::SameLine();
    if (ImGui::Button("Height Map"))
        host_.command("heightmapdialog 1");
    ImGui::SameLine();
    if (ImGui::Button("Floor Lofter"))
        host_.command("floorlofter 1");
}

void BuilderPanel::moverSection() {
    const std::vector<UClass*> movers = moverList();
    // The list is fetched anew each frame and may be shorter than the stored index. The result is
    // then null, the combo reads "Mover", and the command goes out with no class after it.
    UClass* mover = selectedMoverClass < movers.size() ? movers[selectedMoverClass] : nullptr;
    const std::string moverName = mover ? mover->name.str() : std::string("Mover");
    if (ImGui::BeginCombo("Mover class", moverName.c_str())) {
        for (size_t i = 0; i < movers.size(); ++i) {
            if (ImGui::Selectable((movers[i]->name.str() + "##" + std::to_string(i)).c_str(),
                                  i == selectedMoverClass))
                selectedMoverClass = static_cast<uint32_t>(i);
        }
        ImGui::EndCombo();
    }
    // The combo shows the bare class name, but the command carries the class's full path name.
    if (ImGui::Button("Add mover"))
        host_.command("addmover " + (mover ? mover->pathName() : std::string()));
}

void BuilderPanel::draw() {
    builderSection();
    ImGui::Separator();
    addSection();
    moverSection();
    ImGui::Separator();
    // Opening the panel goes through a host callback, not a command. It is tested first because
    // calling an empty std::function throws.
    if (ImGui::Button("Rebuild...") && host_.openRebuildPanel)
        host_.openRebuildPanel();
}

} // namespace hv::editor
