// The edited brush, the builder brush and the listed selection.
#include "editor/level/Document.h"

#include "brush/BrushActor.h"
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor {

namespace {

bool isExactlyBrush(const UObject& actor) {
    return actor.objectClass && actor.objectClass->name == Name("Brush");
}

} // namespace

UObject* Document::editBrush() const {
    UObject* primary = selection_.primary();
    if (primary && isBrushActor(*primary))
        return primary;
    return builderBrush();
}

// The first plain Brush with no CSG operation; failing that the first plain Brush.
UObject* Document::builderBrush() const {
    UObject* firstBrush = nullptr;
    for (UObject* actor : actors_) {
        if (!actor || !isExactlyBrush(*actor))
            continue;
        if (scriptValueAt<uint8_t>(*actor, offsets::Brush::CsgOper) == 0)
            return actor;
        if (!firstBrush)
            firstBrush = actor;
    }
    return firstBrush;
}

std::vector<UObject*> Document::selectedActors() const {
    std::vector<UObject*> selected;
    for (UObject* actor : actors_) {
        if (actor && selection_.contains(actor))
            selected.push_back(actor);
    }
    return selected;
}

} // namespace hv::editor
