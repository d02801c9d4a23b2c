// The Classes browser's action bar above the class tree, with the New Class, Load Class and Class Menu
// popups. Buttons that change classes or files leave their command for the next frame.
#include "editor/level/Document.h"
#include "editor/scripts/ScriptEditor.h"

#include "core/ObjectFlags.h"
#include "core/UClass.h"

#include <imgui.h>

#include <cstdio>

namespace hv::editor {

namespace {

// Tests only that a text object is attached, not what it holds.
bool hasScript(const UClass* cls) {
    return cls->scriptText != nullptr;
}

// Built-in and native classes cannot be deleted: they offer no Delete.
bool deletable(const UClass* cls) {
    return hasScript(cls) && !(cls->objectFlags & ObjectFlags::Native);
}

} // namespace

// Draws the bar, then the popups. Buttons and menus only raise request flags; the popups are
// opened here, at the level where BeginPopup looks for them, because ImGui derives a popup's
// identity from the ID stack.
void ScriptEditor::classesWindow() {
    // May be null: then only the export and load buttons and a disabled Save are drawn, and the
    // New Class dialog is skipped.
    UClass* cls = document_.currentClass();
    if (cls) {
        const std::string path = cls->pathName();
        ImGui::Text("%s (%s)", path.c_str(), hasScript(cls) ? "scripted" : "built-in");
        ImGui::BeginDisabled(!hasScript(cls));
        if (ImGui::Button("Edit Code"))
            host_.command("editscript " + path);
        ImGui::EndDisabled();
        ImGui::SameLine();
        if (ImGui::Button("Defaults"))
            host_.command("classdefaults " + path);
        ImGui::SameLine();
        if (ImGui::Button("New..."))
            openNewClassRequest_ = true;
        if (deletable(cls)) {
            ImGui::SameLine();
            // The deletion must wait: cls is still read further down in this frame, for its
            // package and for the suggested names.
            if (ImGui::Button("Delete"))
                host_.defer("deleteclass " + path);
        }
    }
    if (ImGui::Button("Export"))
        host_.defer("exportscripts changed");
    ImGui::SameLine();
    if (ImGui::Button("Export All"))
        host_.defer("exportscripts all");
    ImGui::SameLine();
    if (ImGui::Button("Load..."))
        openLoadClassRequest_ = true;
    ImGui::SameLine();
    // The class's outer object is taken as the package that Save writes and that New Class
    // suggests.
    const UObject* package = cls ? cls->outer : nullptr;
    ImGui::BeginDisabled(!package);
    if (ImGui::Button("Save") && package)
        host_.defer("savepackage " + package->name.str());
    ImGui::EndDisabled();

    // The fields are filled only in the frame that opens the popup, so later typing is not
    // overwritten. For a class Light in package Engine they start as "Engine" and "MyLight";
    // snprintf cuts anything longer than 63 characters.
    if (openNewClassRequest_ && cls) {
        std::snprintf(newClassPackage_, sizeof newClassPackage_, "%s",
                      package ? package->name.str().c_str() : "MyLevel");
        std::snprintf(newClassName_, sizeof newClassName_, "My%s", cls->name.str().c_str());
        ImGui::OpenPopup("New Class");
    }
    // Cleared even without a current class, so such a request is dropped and does not open the
    // dialog later, when a class gets selected.
    openNewClassRequest_ = false;
    if (cls)
        newClassDialog();

    if (openLoadClassRequest_) {
        ImGui::OpenPopup("Load Class");
        openLoadClassRequest_ = false;
    }
    loadClassPopup();

    // The class tree opens the menu from inside its own nodes by this identifier.
    classMenuPopupId_ = ImGui::GetID("Class Menu");
    // Opening by the stored ID works because BeginPopup below hashes the same name in the same
    // window.
    if (openClassMenuRequest_) {
        ImGui::OpenPopup(classMenuPopupId_);
        openClassMenuRequest_ = false;
    }
    if (classMenuClass_ && ImGui::BeginPopup("Class Menu")) {
        classMenu(classMenuClass_);
        ImGui::EndPopup();
    }
}

void ScriptEditor::loadClassPopup() {
    if (!ImGui::BeginPopup("Load Class"))
        return;
    ImGui::TextUnformatted("Load and compile a class from a .qc file");
    ImGui::InputText("File", loadClassPath_, sizeof loadClassPath_);
    if (ImGui::Button("Load") && loadClassPath_[0] != '\0') {
        // The path buffer is not cleared, so the next opening offers the last path again.
        host_.defer(std::string("loadclass ") + loadClassPath_);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void ScriptEditor::newClassDialog() {
    if (!ImGui::BeginPopup("New Class"))
        return;
    // Read anew in each frame: if the current class changes while the popup is open, the parent
    // follows it, but the package and name stay as they were filled in.
    UClass* parent = document_.currentClass();
    const std::string parentPath = parent ? parent->pathName() : std::string();
    ImGui::Text("Parent: %s", parentPath.c_str());
    ImGui::InputText("Package", newClassPackage_, sizeof newClassPackage_);
    ImGui::InputText("Name", newClassName_, sizeof newClassName_);
    // With either field empty the click does nothing and the popup stays open.
    if (ImGui::Button("Create") && newClassPackage_[0] != '\0' && newClassName_[0] != '\0') {
        host_.defer(std::string("newclass ") + newClassPackage_ + " " + newClassName_ + " " + parentPath);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
}

void ScriptEditor::classMenu(UClass* cls) {
    const std::string name = cls->name.str();
    const std::string path = cls->pathName();
    const bool scripted = hasScript(cls);
    if (ImGui::MenuItem(("Edit " + name + " Script").c_str(), nullptr, false, scripted))
        host_.command("editscript " + path);
    if (ImGui::MenuItem(("Default " + name + " Properties...").c_str()))
        host_.command("classdefaults " + path);
    // The dialog takes its parent from the current class, so the clicked class must become current
    // first. When classesWindow draws this menu, it has already handled the flag in this frame, so
    // the dialog opens in the next one.
    if (ImGui::MenuItem(("Create new class below " + name).c_str(), nullptr, false, scripted)) {
        document_.setCurrentClass(cls);
        openNewClassRequest_ = true;
    }
    if (ImGui::MenuItem(("Export " + name + " to .qc").c_str(), nullptr, false, scripted))
        host_.defer("exportclass " + path);
    if (deletable(cls)) {
        ImGui::Separator();
        if (ImGui::MenuItem(("Delete " + name).c_str()))
            host_.defer("deleteclass " + path);
    }
}

} // namespace hv::editor
