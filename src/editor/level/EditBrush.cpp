// The edited brush, the builder brush and the listed selection.
#include "editor/program/Editor.h"

#include "brush/BrushActor.h"
#include "core/UClass.h"
#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

namespace hv::editor {

namespace {

bool isExactlyBrush(const UObject& actor) {
    return actor.objectClass && actor.objectClass->name == Name("Brush");
}

} // namespace

UObject* Editor::editBrush() {
    if (primarySelection && isBrushActor(*primarySelection))
        return primarySelection;
    return builderBrush();
}

// The first plain Brush with no CSG operation; failing that the first plain Brush.
UObject* Editor::builderBrush() {
    UObject* firstBrush = nullptr;
    for (UObject* actor : actors) {
        if (!actor || !isExactlyBrush(*actor))
            continue;
        if (scriptValueAt<uint8_t>(*actor, offsets::Brush::CsgOper) == 0)
            return actor;
        if (!firstBrush)
            firstBrush = actor;
    }
    return firstBrush;
}

bool Editor::isSelected(UObject* actor) const {
    return actor && (actor == primarySelection || selectionSet.count(actor) != 0);
}

std::vector<UObject*> Editor::selectedActors() {
    std::vector<UObject*> selected;
    for (UObject* actor : actors) {
        if (actor && isSelected(actor))
            selected.push_back(actor);
    }
    return selected;
}

} // namespace hv::editor
