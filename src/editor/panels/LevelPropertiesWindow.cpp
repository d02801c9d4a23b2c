// The Level Properties window: the level's info actors, each under a header with its grouped rows.
#include "editor/panels/PropertyEditor.h"

#include "editor/level/Document.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/resources/ULevel.h"

#include <imgui.h>

namespace hv::editor {

// The first actor is taken without looking at its class or pendingKill. If A and C are
// HalvanLevelInfo actors and B is not, the list A, B, C gives A, A, C.
std::vector<UObject*> levelInfoActors(const ULevel* level) {
    std::vector<UObject*> actors;
    if (!level || level->actors.empty() || !level->actors.front())
        return actors;
    actors.push_back(level->actors.front());
    // If the class cannot be found, the first actor alone is returned.
    const UClass* halvanInfo = findClass("Halvan.HalvanLevelInfo");
    if (!halvanInfo)
        return actors;
    // Level entries can be null, so that is tested before the actor is read.
    for (UObject* actor : level->actors)
        if (actor && !actor->pendingKill && actor->propertyBlock && actor->isA(halvanInfo))
            actors.push_back(actor);
    return actors;
}

// The close box clears the caller's flag through Begin, and the next call then returns at once.
void PropertyEditor::levelPropertiesWindow(bool& open) {
    if (!open)
        return;
    ImGui::SetNextWindowPos(ImVec2(420, 80), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 560), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Level Properties", &open)) {
        const std::vector<UObject*> actors = levelInfoActors(document_.level());
        // The first actor may be listed twice: the list position keeps the two headers apart.
        for (size_t i = 0; i < actors.size(); ++i) {
            UObject* actor = actors[i];
            ImGui::PushID(static_cast<int>(i));
            const std::string header =
                (actor->objectClass ? actor->objectClass->name.str() : "None") + "  " + actor->name.str();
            if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen))
                levelInfoRows(actor);
            ImGui::PopID();
        }
    }
    // End is needed even when Begin returned false for a collapsed window.
    ImGui::End();
}

// An actor without a class gets a header reading "None" from the window, but no rows here. Edits
// are undoable, unlike those of class defaults.
void PropertyEditor::levelInfoRows(UObject* actor) {
    if (!actor || !actor->objectClass)
        return;
    ImGui::PushID(actor);
    propertyGroups(actor, actor->objectClass, true, true, 160.0f, true);
    ImGui::PopID();
}

} // namespace hv::editor
