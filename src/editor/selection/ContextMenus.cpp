/*
 * Draws the actor context menus with ImGui and turns choices into command lines for the caller's
 * callback. The menu code takes the document as const and leaves changes to those commands; the
 * Properties item just moves the window focus. ImGui works in immediate mode, so the menu
 * functions run on each frame the menu is open, and a MenuItem call returns true on the frame it
 * is chosen.
 */
#include "editor/selection/ContextMenus.h"

#include "editor/level/Document.h"
#include "editor/level/LevelObjects.h"

#include "core/UClass.h"
#include "core/UObject.h"

#include <imgui.h>

#include <cstdio>
#include <map>

namespace hv::editor {

// The leading space lets the result be appended straight to a verb: the point (128, -64, 0.5)
// gives " 128 -64 0.5". %g keeps six significant digits, so larger coordinates are rounded,
// 123456.7 to 123457.
std::string hereArguments(const Vector& here) {
    char text[128];
    std::snprintf(text, sizeof text, " %g %g %g", static_cast<double>(here.x), static_cast<double>(here.y),
                  static_cast<double>(here.z));
    return text;
}

std::vector<const UClass*> actorClassesByName(const std::vector<UObject*>& actors) {
    std::map<std::string, const UClass*> byName;
    for (const UObject* actor : actors) {
        if (actor != nullptr && actor->objectClass != nullptr)
            byName[actor->objectClass->name.str()] = actor->objectClass;
    }
    std::vector<const UClass*> classes;
    for (const auto& [name, cls] : byName)
        classes.push_back(cls);
    return classes;
}

std::string contextHeading(const Document& document) {
    const size_t selected = document.selection().actors().size();
    // Up to one selected actor the heading is a name, or empty without a context actor; three
    // selected give "3 actors selected".
    if (selected <= 1) {
        const UObject* actor = document.selection().contextActor();
        return actor != nullptr ? actor->name.str() : std::string();
    }
    char text[64];
    std::snprintf(text, sizeof text, "%zu actors selected", selected);
    return text;
}

void selectAllOfClassItems(const std::vector<UObject*>& actors, const MenuCommand& command) {
    for (const UClass* cls : actorClassesByName(actors)) {
        // ImGui derives an item's ID from its label, so the distinct names from actorClassesByName
        // also keep these items apart.
        if (ImGui::MenuItem(cls->name.str().c_str()))
            command("selectclass " + cls->pathName());
    }
}

void addHereItems(const Vector& here, const UClass* currentClass, const UClass* actorClass,
                  const MenuCommand& command) {
    const std::string at = hereArguments(here);
    // This item alone depends on the chosen class; the items after it are drawn unconditionally.
    if (isPlaceableClass(currentClass, actorClass)) {
        const std::string label = "Add " + currentClass->name.str() + " here";
        if (ImGui::MenuItem(label.c_str()))
            command("addat " + currentClass->pathName() + at);
    }
    if (ImGui::MenuItem("Add Light here"))
        command("addat Engine.Light" + at);
    if (ImGui::MenuItem("Add PlayerStart here"))
        command("addat Engine.PlayerStart" + at);
    if (ImGui::MenuItem("Add PathNode here"))
        command("addat Engine.PathNode" + at);
    if (ImGui::MenuItem("Paste Here"))
        command("paste" + at);
}

void actorContextMenu(const Document& document, const Vector& here, const UClass* currentClass,
                      const MenuCommand& command) {
    const UObject* actor = document.selection().contextActor();
    // The class is tested along with the actor because the labels and commands in this block read
    // it.
    if (isLiveActor(actor) && actor->objectClass != nullptr) {
        const UClass* cls = actor->objectClass;
        const std::string heading = contextHeading(document);
        ImGui::TextUnformatted(heading.c_str());
        if (ImGui::MenuItem((cls->name.str() + " Properties").c_str()))
            ImGui::SetWindowFocus("Properties");
        if (ImGui::MenuItem(("Select All " + cls->name.str()).c_str()))
            command("selectclass " + cls->pathName());
        if (ImGui::MenuItem("Select None"))
            command("selectnone");
        if (ImGui::MenuItem("Invert Selection"))
            command("selectinvert");
        ImGui::Separator();
        // ImGui only displays the shortcut text and binds no key to it, here and in the three
        // items below.
        if (ImGui::MenuItem("Cut", "Ctrl+X"))
            command("cut");
        if (ImGui::MenuItem("Copy", "Ctrl+C"))
            command("copy");
        if (ImGui::MenuItem("Duplicate", "Ctrl+D"))
            command("duplicate");
        if (ImGui::MenuItem("Delete", "Del"))
            command("delete");
        ImGui::Separator();
        if (ImGui::MenuItem("Hide Selected"))
            command("hide selected");
        if (ImGui::MenuItem("Hide Unselected"))
            command("hide unselected");
        // The third argument is the check mark and the fourth enables the item, so a class without
        // script text shows it greyed out.
        if (ImGui::MenuItem("Edit Script", nullptr, false, cls->scriptText != nullptr))
            command("editscript " + cls->pathName());
        ImGui::Separator();
    }
    addHereItems(here, currentClass, document.actorClass(), command);
    if (ImGui::MenuItem("Select All"))
        command("selectall");
    if (ImGui::MenuItem("Show All Actors"))
        command("unhide");
}

} // namespace hv::editor
