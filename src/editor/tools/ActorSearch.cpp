// The actor search: "find", find next and the Search for Actors window.
#include "editor/tools/ToolWindows.h"

#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"

#include "core/UClass.h"
#include "core/UObject.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace hv::editor {

namespace {

// The field's text, cut to what the field holds.
void copyIntoField(std::array<char, ToolWindows::searchFieldSize>& field, const std::string& text) {
    // One byte is kept for the terminator: a field of 64 bytes would take at most 63 characters.
    const size_t length = std::min(text.size(), field.size() - 1);
    std::memcpy(field.data(), text.data(), length);
    field[length] = '\0';
}

} // namespace

// Keeps no search position of its own: the primary selected actor is handed to findNextActor along
// with the filter. On failure the selection stays as it was.
bool ToolWindows::findNext() {
    UObject* actor = findNextActor(document_.actors(), searchFilter_, document_.selection().primary());
    if (!actor) {
        document_.setStatus("no matching actor");
        return false;
    }
    document_.selection().select(actor);
    // The callback is optional, so it is tested before the call.
    if (host_.focusSelection)
        host_.focusSelection();
    document_.setStatus("found " + actor->name.str());
    return true;
}

// Fills the window's fields from "key=value" words, then searches at once.
bool ToolWindows::find(const std::string& argument) {
    // A key the argument leaves out ends up empty rather than keeping its earlier text. The first
    // byte is enough, as the fields are read as C strings.
    for (auto& field : searchFields_)
        field[0] = '\0';
    std::istringstream words(argument);
    std::string word;
    // "tag=Door" splits at index 3 into "tag" and "Door"; only the key is lowered. The first '='
    // counts, so "tag=a=b" gives "a=b". A word without '=' is all key and empties its field, an
    // unknown key is skipped, and of a repeated key the last one wins. Values cannot hold spaces,
    // since the words are split at them.
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string key = toLower(word.substr(0, equals));
        const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
        for (size_t i = 0; i < searchKeys.size(); ++i)
            if (key == toLower(searchKeys[i]))
                copyIntoField(searchFields_[i], value);
    }
    // Goes by position, so searchKeys, the fields and the filter's members must keep one order:
    // name, class name, tag, event.
    searchFilter_ = {searchFields_[0].data(), searchFields_[1].data(), searchFields_[2].data(),
                     searchFields_[3].data()};
    // Opened before the search, so the fields can be seen and corrected even when nothing matches.
    host_.setOpen(Window::Search, true);
    return findNext();
}

void ToolWindows::searchActorsWindow() {
    if (!host_.isOpen(Window::Search))
        return;
    ImGui::SetNextWindowPos(ImVec2(400, 160), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(360, 420), ImGuiCond_FirstUseEver);
    if (beginWindow("Search for Actors", Window::Search)) {
        for (size_t i = 0; i < searchKeys.size(); ++i)
            ImGui::InputText(searchKeys[i], searchFields_[i].data(), searchFields_[i].size());
        // The filter follows what is typed, also over the fields a "find" set.
        searchFilter_.name = searchFields_[0].data();
        searchFilter_.className = searchFields_[1].data();
        searchFilter_.tag = searchFields_[2].data();
        searchFilter_.event = searchFields_[3].data();
        // Comes after the filter has been refreshed, so the search uses what the fields hold in
        // this very frame.
        if (ImGui::Button("Find Next"))
            findNext();
        // Searched again in each frame, so no actor pointers are kept from one frame to the next.
        const std::vector<UObject*> matches = findActors(document_.actors(), searchFilter_);
        ImGui::SameLine();
        ImGui::Text("%zu actors", matches.size());
        if (ImGui::BeginChild("found", ImVec2(0, 0), ImGuiChildFlags_Border)) {
            const UObject* primary = document_.selection().primary();
            UObject* clicked = nullptr;
            // Only rows in view build a label, which keeps a long list cheap. The clipper relies
            // on rows of equal height.
            ImGuiListClipper clipper;
            clipper.Begin(static_cast<int>(matches.size()));
            while (clipper.Step()) {
                for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                    UObject* actor = matches[static_cast<size_t>(row)];
                    const std::string label = actor->name.str() + "  (" +
                                              (actor->objectClass ? actor->objectClass->name.str() : "None") +
                                              ")";
                    // The ID comes from the actor's address, so rows with equal labels remain
                    // separate items.
                    ImGui::PushID(actor);
                    if (ImGui::Selectable(label.c_str(), actor == primary))
                        clicked = actor;
                    ImGui::PopID();
                }
            }
            // The click is carried out once the rows are drawn, so selection and focus do not
            // change in the middle of the list.
            if (clicked) {
                document_.selection().select(clicked);
                if (host_.focusSelection)
                    host_.focusSelection();
            }
        }
        // ImGui wants EndChild and End even when the matching begin returned false, so both stand
        // outside their if blocks.
        ImGui::EndChild();
    }
    ImGui::End();
}

} // namespace hv::editor
