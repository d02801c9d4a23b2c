// The actor selection: lists, toggles, group moves and the orthographic click.
#include "editor/program/Editor.h"

#include "vm/Offsets.h"
#include "vm/procedural/ScriptValues.h"

#include <imgui.h>

#include <algorithm>

namespace hv::editor {

namespace {

// Rotator sums wrap like the engine's 32-bit integers; done unsigned so the overflow is defined.
int32_t wrappedSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

} // namespace

std::vector<UObject*> Editor::deletableSelection() {
    std::vector<UObject*> selected = selectedActors();
    const UObject* info = levelInfo();
    const UObject* builder = builderBrush();
    std::erase_if(selected, [&](const UObject* actor) { return actor == info || actor == builder; });
    return selected;
}

void Editor::selectActors(const std::vector<UObject*>& list) {
    UObject* primary = nullptr;
    if (primarySelection != nullptr && std::find(list.begin(), list.end(), primarySelection) != list.end())
        primary = primarySelection;
    else if (!list.empty())
        primary = list.front();
    selectActor(primary);
    for (UObject* actor : list)
        if (actor != nullptr)
            selectionSet.insert(actor);
    statusText = "selected " + std::to_string(selectionSet.size()) + " actors";
}

void Editor::toggleActorSelection(UObject* actor) {
    if (actor == nullptr)
        return;
    selectionChanged = true;
    if (isSelected(actor)) {
        selectionSet.erase(actor);
        if (actor == primarySelection) {
            primarySelection = nullptr;
            const std::vector<UObject*> rest = selectedActors();
            primarySelection = rest.empty() ? nullptr : rest.front();
        }
        return;
    }
    selectionSet.insert(actor);
    primarySelection = actor;
}

void Editor::selectOrToggle(UObject* actor, bool add) {
    if (add)
        toggleActorSelection(actor);
    else
        selectActor(actor);
}

void Editor::moveSelection(const Vector& delta) {
    for (UObject* actor : selectedActors()) {
        const Vector at = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
        setScriptValueAt(*actor, offsets::Actor::Location,
                         Vector{at.x + delta.x, at.y + delta.y, at.z + delta.z});
        brushEdgeCache.erase(actor);
    }
}

void Editor::rotateSelection(const Rotator& delta) {
    for (UObject* actor : selectedActors()) {
        const Rotator r = scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation);
        setScriptValueAt(*actor, offsets::Actor::Rotation,
                         Rotator{wrappedSum(r.pitch, delta.pitch), wrappedSum(r.yaw, delta.yaw),
                                 wrappedSum(r.roll, delta.roll)});
        brushEdgeCache.erase(actor);
    }
}

void Editor::beginOrthoClick(OrthoView& view, UObject* actor) {
    const ImGuiIO& io = ImGui::GetIO();
    if (actor != nullptr && io.KeyCtrl) {
        toggleActorSelection(actor);
        return;
    }
    if (actor != nullptr) {
        if (isSelected(actor)) {
            // The rest of the selection stays, so that the group is dragged along.
            primarySelection = actor;
            selectionChanged = true;
        } else {
            selectActor(actor);
        }
        orthoDragActive = true;
        orthoDragStart = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
        orthoDragTarget = orthoDragStart;
        const std::vector<UObject*> moved = selectedActors();
        const std::string label = moved.size() <= 1 ? "Move " + actor->name.str()
                                                    : "Move " + std::to_string(moved.size()) + " actors";
        history.begin(level, moved, label);
        return;
    }
    if (!io.KeyCtrl)
        selectActors({});
    boxSelectActive = true;
    boxSelectView = &view;
    boxSelectStart = {io.MousePos.x, io.MousePos.y};
}

} // namespace hv::editor
