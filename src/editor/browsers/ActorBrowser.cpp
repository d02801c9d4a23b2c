// The Actors tab: the level's actors grouped by class under the Filter text.
#include "editor/browsers/Browsers.h"

#include "editor/harness/ScriptedInput.h"
#include "editor/level/Document.h"
#include "editor/selection/ActorFilters.h"

#include "core/UClass.h"
#include "core/UObject.h"

#include <algorithm>
#include <map>

namespace hv::editor {

// Rebuilds the groups from the document on every call. The filter matches either the class name or
// the actor's own name, and the map keeps the groups sorted by class name.
void Browsers::actorBrowser() {
    ImGui::InputText("Filter", actorFilter, sizeof actorFilter);
    const std::string filter = actorFilter;
    std::map<std::string, std::vector<UObject*>> groups;
    for (UObject* actor : document_.actors()) {
        const std::string className = actor->objectClass ? actor->objectClass->name.str() : std::string();
        if (filter.empty() || containsNoCase(className, filter) || containsNoCase(actor->name.str(), filter))
            groups[className].push_back(actor);
    }
    const Selection& selection = document_.selection();
    // Read once before the rows are drawn, so a click handled below cannot change it halfway
    // through the list.
    const bool changed = selection.changed();
    if (ImGui::BeginChild("actors")) {
        for (const auto& [className, actors] : groups) {
            const bool holdsPrimary =
                std::find(actors.begin(), actors.end(), selection.primary()) != actors.end();
            // A closed group draws no rows, so it has to be opened before the primary actor's row
            // can be scrolled to.
            if (holdsPrimary && changed)
                ImGui::SetNextItemOpen(true);
            const bool open =
                ImGui::TreeNode(className.c_str(), "%s (%zu)", className.c_str(), actors.size());
            registerLastItem("actorclass:" + className);
            // TreeNode pushes only when it returns true, so a closed group must skip TreePop.
            if (!open)
                continue;
            for (UObject* actor : actors) {
                // Taken before the click is handled, which may change the primary actor.
                const bool wasPrimary = actor == selection.primary();
                // The pointer serves as the ID, so rows with equal names stay distinct.
                ImGui::PushID(actor);
                if (ImGui::Selectable(actor->name.c_str(), wasPrimary || selection.contains(actor))) {
                    if (ImGui::GetIO().KeyCtrl) {
                        document_.toggleActor(actor);
                    } else {
                        document_.selectOrToggle(actor, false);
                        if (host_.focusSelection)
                            host_.focusSelection();
                    }
                }
                registerLastItem("actor:" + actor->name.str());
                if (wasPrimary && changed)
                    ImGui::SetScrollHereY(0.5f);
                ImGui::PopID();
            }
            ImGui::TreePop();
        }
    }
    ImGui::EndChild();
}

} // namespace hv::editor
