// The widget of one value in the value column: the inline text edit, check boxes, enumeration combos,
// colour swatches, the "Use" button of references, and the value's text.
#include "editor/panels/PropertyEditor.h"
#include "editor/panels/PropertyValues.h"

#include "editor/level/Document.h"

#include "core/UEnum.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "vm/interpreter/ScratchValue.h"

#include <imgui.h>

#include <cfloat>
#include <cstring>

namespace hv::editor {

namespace {

const ImVec4 greyText(0.6f, 0.6f, 0.6f, 1.0f);

} // namespace

// Puts one value into text editing. There is a single buffer and a single identity, so starting
// here replaces an edit open elsewhere.
void PropertyEditor::startInlineEdit(uint64_t identity, UObject* object, const std::string& text) {
    editValueId_ = identity;
    editObject_ = object;
    editFocusPending_ = true;
    // Text that does not fit is cut to leave room for the terminating zero.
    const size_t length = std::min(text.size(), sizeof editBuffer_ - 1);
    std::memcpy(editBuffer_, text.data(), length);
    editBuffer_[length] = '\0';
}

// Returns true just in the frame in which Enter is pressed; the caller then applies the buffer.
bool PropertyEditor::inlineEditInput() {
    ImGui::SetNextItemWidth(-FLT_MIN);
    // The focus is requested once, when the field first appears. Asking again in later frames
    // would keep pulling the keyboard back to it.
    if (editFocusPending_) {
        editFocusPending_ = false;
        ImGui::SetKeyboardFocusHere();
    }
    const bool entered =
        ImGui::InputText("##edit", editBuffer_, sizeof editBuffer_, ImGuiInputTextFlags_EnterReturnsTrue);
    // Leaving the field in another way, such as clicking elsewhere, closes the edit without
    // applying the text.
    if (entered || ImGui::IsItemDeactivated())
        editValueId_ = 0;
    return entered;
}

// Every change made here leaves as text through apply, so the caller alone decides about undo and
// how the value is written.
void PropertyEditor::valueWidget(UObject* object, const UProperty* property, uint8_t* value,
                                 uint64_t identity, const ApplyText& apply) {
    ImGui::PushID(static_cast<int>(identity));
    // The object is compared as well as the identity, so an edit begun on one object does not
    // carry over to another.
    if (editValueId_ == identity && editObject_ == object) {
        if (inlineEditInput())
            apply(editBuffer_);
        ImGui::PopID();
        return;
    }
    if (property->kind == PropertyKind::Bool) {
        // A bool occupies a 32-bit word here, and a nonzero word counts as true.
        uint32_t word = 0;
        std::memcpy(&word, value, sizeof word);
        bool on = word != 0;
        if (ImGui::Checkbox("##bool", &on))
            apply(on ? "True" : "False");
        ImGui::PopID();
        return;
    }
    if (property->kind == PropertyKind::Byte && property->enumType) {
        ImGui::SetNextItemWidth(-FLT_MIN);
        if (ImGui::BeginCombo("##enum", property->exportText(value).c_str())) {
            const std::vector<Name>& names = property->enumType->names;
            for (size_t i = 0; i < names.size(); ++i) {
                ImGui::PushID(static_cast<int>(i));
                // The byte is the index into the names; a byte beyond the list marks no entry.
                if (ImGui::Selectable(names[i].str().c_str(), i == *value))
                    apply(names[i].str());
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::PopID();
        return;
    }

    // Taken before the widgets run, so a change applied below shows in the text from the next
    // frame.
    const std::string text = property->exportText(value);
    if (isColorProperty(*property)) {
        std::array<float, 4> rgba = colorPropertyToFloats(*property, value);
        // No numeric inputs and no label: the swatch opens the picker, the text follows on the line.
        if (ImGui::ColorEdit4("##color", rgba.data(),
                              ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoLabel)) {
            // The picker's colour is written into a copy and exported as text; the real value
            // changes through apply like typed input.
            ScratchValue colour(property);
            property->copyValue(colour.data(), value);
            floatsToColorProperty(*property, colour.data(), rgba);
            apply(property->exportText(colour.data()));
        }
        ImGui::SameLine();
    } else if (property->kind == PropertyKind::Object || property->kind == PropertyKind::Class) {
        UObject* currentClass = host_.currentClass ? host_.currentClass() : nullptr;
        // The order sets the preference: current texture, then current class, then primary
        // selected actor. An object property without a class therefore takes the current texture
        // if there is a usable one.
        UObject* candidate = findObjectOfClass(
            *property, {document_.currentTexture(), currentClass, document_.selection().primary()});
        ImGui::BeginDisabled(candidate == nullptr);
        if (ImGui::SmallButton("Use") && candidate) {
            ScratchValue reference(property);
            // A reference value is a plain object pointer, so the candidate's address is copied
            // into the scratch and exported from there.
            std::memcpy(reference.data(), &candidate, sizeof candidate);
            apply(property->exportText(reference.data()));
        }
        ImGui::EndDisabled();
        // This asks about the last item, the "Use" button, and so has to come before the value
        // text is drawn.
        if (candidate && ImGui::IsItemHovered())
            ImGui::SetTooltip("Use %s", candidate->name.str().c_str());
        ImGui::SameLine();
    }
    // Grey marks the kinds declared after Struct, again by the order of PropertyKind.
    const bool grey = static_cast<uint8_t>(property->kind) > static_cast<uint8_t>(PropertyKind::Struct);
    if (grey)
        ImGui::PushStyleColor(ImGuiCol_Text, greyText);
    // An empty label would give the item no ID of its own, so a blank keeps an empty value
    // clickable.
    const bool clicked = ImGui::Selectable(text.empty() ? " " : text.c_str());
    if (grey)
        ImGui::PopStyleColor();
    if (clicked && isInlineEditable(*property))
        startInlineEdit(identity, object, text);
    ImGui::PopID();
}

} // namespace hv::editor
