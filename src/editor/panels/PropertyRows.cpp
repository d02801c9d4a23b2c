// The rows of one property element and their edits: labels, tree nodes for structs and arrays, the
// "+" and "-" of a dynamic array, and the text imports behind every row.
#include "editor/panels/PropertyEditor.h"
#include "editor/panels/SelectionProperties.h"

#include "editor/level/Document.h"

#include "core/UObject.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <imgui.h>

#include <cstdio>

namespace hv::editor {

// The renderer is kept as a reference to its owner's unique_ptr, so one created or replaced later
// is seen here; that pointer variable must outlive this object.
PropertyEditor::PropertyEditor(Document& document, const std::unique_ptr<SceneRenderer>& sceneRenderer,
                               GLTextureCache& thumbnails, Host host)
    : document_(document), sceneRenderer_(sceneRenderer), thumbnails_(thumbnails), host_(std::move(host)) {}

// This rests on the order of PropertyKind: the kinds declared before Array can be typed as text. A
// new kind has to be placed on the right side of Array.
bool PropertyEditor::isInlineEditable(const UProperty& property) {
    return static_cast<uint8_t>(property.kind) < static_cast<uint8_t>(PropertyKind::Array);
}

void PropertyEditor::objectPropertyRow(UObject* object, const UProperty* property, int32_t index,
                                       bool undoable) {
    // An element outside the object's block gives null and the row is left out, which also covers
    // a null object or property.
    uint8_t* value = object && property ? propertyElement(*object, *property, index) : nullptr;
    if (!value)
        return;
    std::string label = property->name.str();
    if (property->arrayDim > 1)
        label += "[" + std::to_string(index) + "]";
    // The undoable route looks the element's address up again from object, property and index,
    // while the direct route writes to the address captured here. That address is good as long as
    // the block does not move, which holds for an edit applied while the row is drawn.
    const ApplyText apply = [this, object, property, index, value, undoable](const std::string& text) {
        if (undoable)
            return setPropertyCommand(object, property, index, text);
        return importTextIntact(*property, value, text);
    };
    valueRows(object, property, value, label, undoable, apply);
}

void PropertyEditor::selectedActorPropertyRow(const UProperty* property, int32_t index) {
    objectPropertyRow(document_.selection().primary(), property, index, true);
}

// Builds the edit for an element inside a struct or array, which has no index in the object's
// block of its own and so is reached by address. The undo label names the property that directly
// holds the element, not the element itself. The raw address means the function must be used
// before a dynamic array's buffer is resized.
PropertyEditor::ApplyText PropertyEditor::elementEdit(UObject* object, const UProperty* property,
                                                      uint8_t* value, const std::string& label,
                                                      bool undoable) {
    return [this, object, property, value, label, undoable](const std::string& text) {
        return applyObjectEdit(object, label, undoable,
                               [&] { return importTextIntact(*property, value, text); });
    };
}

void PropertyEditor::valueRows(UObject* object, const UProperty* property, uint8_t* value,
                               const std::string& label, bool undoable, const ApplyText& apply) {
    // The label separates siblings that share widget names such as "##node" and "+"; nested rows
    // stack these IDs into a path.
    ImGui::PushID(label.c_str());
    // The identity hashes the address together with the ID path, so it stays the same from frame
    // to frame while the value stays in place. valueWidget compares it with the value being
    // edited.
    const uint64_t identity = ImGui::GetID(value);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const bool container = property->kind == PropertyKind::Struct || property->kind == PropertyKind::Array ||
                           property->kind == PropertyKind::FixedArray;
    bool open = false;
    if (container)
        open = ImGui::TreeNodeEx("##node", ImGuiTreeNodeFlags_SpanAvailWidth, "%s", label.c_str());
    else
        ImGui::TextUnformatted(label.c_str());
    ImGui::TableSetColumnIndex(1);
    const std::string holderLabel = "Set " + property->name.str();

    if (property->kind == PropertyKind::Array && property->inner) {
        const UProperty* inner = property->inner;
        auto* buffer = reinterpret_cast<ScriptArray*>(value);
        const int64_t size = inner->elementSize();
        // The script array's size is in bytes: 24 bytes of 4-byte elements make 6 elements. An
        // element size of zero or less gives 0 and avoids the division.
        const size_t count = size > 0 ? buffer->size() / static_cast<size_t>(size) : 0;
        ImGui::Text("%zu elements", count);
        // The buttons append zero bytes and cut bytes off without running a constructor or
        // destructor, so they are offered just for element types that need no destruction.
        if (!inner->needsDestruction()) {
            const std::string name = property->name.str();
            ImGui::SameLine();
            if (ImGui::SmallButton("+"))
                applyObjectEdit(object, "Add element " + name, undoable, [&] {
                    buffer->insert(buffer->end(), static_cast<size_t>(size), 0);
                    return true;
                });
            ImGui::SameLine();
            // The count is unsigned arithmetic on the buffer's size; without this test, removing
            // from an empty array would wrap round.
            if (ImGui::SmallButton("-") && count != 0)
                applyObjectEdit(object, "Remove element " + name, undoable, [&] {
                    buffer->resize(buffer->size() - static_cast<size_t>(size));
                    return true;
                });
        }
        if (open) {
            // The count was read before the buttons ran, so an element just added gets its row in
            // the next frame.
            for (size_t i = 0; size > 0 && i < count; ++i) {
                // An edit above may have resized the buffer; its start is read again for every element.
                const size_t at = i * static_cast<size_t>(size);
                // After "-" on three 4-byte elements the buffer holds 8 bytes; for i = 2 the end
                // would be 12, so the loop stops before the removed element.
                if (at + static_cast<size_t>(size) > buffer->size())
                    break;
                uint8_t* element = buffer->data() + at;
                valueRows(object, inner, element, "[" + std::to_string(i) + "]", undoable,
                          elementEdit(object, inner, element, holderLabel, undoable));
            }
            ImGui::TreePop();
        }
    } else if (property->kind == PropertyKind::FixedArray && property->inner) {
        ImGui::Text("%d elements", property->count);
        const UProperty* inner = property->fixedArrayInner();
        if (open) {
            // Without an inner property the size is 0 and the open node stays empty, but it is
            // still popped below.
            const int64_t size = inner ? inner->elementSize() : 0;
            for (int32_t i = 0; size > 0 && i < property->count; ++i) {
                uint8_t* element = value + i * size;
                valueRows(object, inner, element, "[" + std::to_string(i) + "]", undoable,
                          elementEdit(object, inner, element, holderLabel, undoable));
            }
            ImGui::TreePop();
        }
    } else {
        // Structs come here as well as plain values: the struct's whole text is shown on its own
        // row and its members follow below when the node is open. An array kind without an inner
        // property also ends here.
        valueWidget(object, property, value, identity, apply);
        if (open) {
            if (property->kind == PropertyKind::Struct && property->structType) {
                for (const UProperty* member : property->structType->properties) {
                    const int64_t size = member->elementSize();
                    for (int32_t j = 0; j < member->arrayDim; ++j) {
                        // Member offsets count from the start of the struct, not of the object.
                        // With offset 4, size 4 and j = 2 the element lies 12 bytes into the
                        // struct.
                        uint8_t* element = value + member->offset + j * size;
                        std::string name = member->name.str();
                        if (member->arrayDim > 1)
                            name += "[" + std::to_string(j) + "]";
                        // Members recurse through the same function, so structs and arrays may
                        // nest to whatever depth the types have.
                        valueRows(object, member, element, name, undoable,
                                  elementEdit(object, member, element, holderLabel, undoable));
                    }
                }
            }
            ImGui::TreePop();
        }
    }
    ImGui::PopID();
}

// The edit of a top-level element as one undo step. Both outcomes are reported in the status line,
// and the step is closed either by commit or by cancel.
bool PropertyEditor::setPropertyCommand(UObject* object, const UProperty* property, int32_t index,
                                        const std::string& text) {
    uint8_t* value = object && property ? propertyElement(*object, *property, index) : nullptr;
    if (!value) {
        document_.setStatus("cannot set " + (property ? property->name.str() : std::string()) + " to " +
                            text);
        return false;
    }
    EditorHistory& history = document_.history();
    // The step is opened before the import, while the object still holds its old value.
    history.begin(document_.level(), {object}, "Set " + property->name.str());
    const bool ok = importTextIntact(*property, value, text);
    if (ok) {
        history.commit();
        host_.forgetBrushOutline(object);
        document_.setStatus("set " + property->name.str());
    } else {
        history.cancel();
        document_.setStatus("cannot set " + property->name.str() + " to " + text);
    }
    return ok;
}

// Wraps a change in an undo step if wanted and returns what the edit returned. The edit must
// report failure with false, since that decides between commit and cancel. Unlike
// setPropertyCommand it sets no status text.
bool PropertyEditor::applyObjectEdit(UObject* object, const std::string& label, bool undoable,
                                     const std::function<bool()>& edit) {
    bool ok = false;
    if (undoable) {
        EditorHistory& history = document_.history();
        history.begin(document_.level(), {object}, label);
        ok = edit();
        if (ok)
            history.commit();
        else
            history.cancel();
    } else {
        ok = edit();
    }
    // The outline is dropped even after a failed edit, and also for edits without undo.
    if (object)
        host_.forgetBrushOutline(object);
    return ok;
}

} // namespace hv::editor
