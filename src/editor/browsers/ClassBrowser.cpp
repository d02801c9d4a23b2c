// The Classes tab: the Add and Show buttons for the current class, the action bar, and the class tree.
#include "editor/browsers/Browsers.h"

#include "editor/harness/ScriptedInput.h"
#include "editor/level/Document.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"

#include <cstdio>

namespace hv::editor {

namespace {

// Climbs the superclass chain; the class itself counts, and a null cls gives false.
bool isActorClass(const UClass* cls, const UClass* actorClass) {
    for (const UClass* walk = cls; walk; walk = walk->superClass()) {
        if (walk == actorClass)
            return true;
    }
    return false;
}

} // namespace

// The document, content, package list and thumbnail cache are kept as references, so they must
// outlive this object; the host callbacks are moved in.
Browsers::Browsers(Document& document, ContentPackages& content, std::vector<std::string>& texturePackages,
                   GLTextureCache& thumbnails, Host host)
    : document_(document), content_(content), texturePackages_(texturePackages), thumbnails_(thumbnails),
      host_(std::move(host)) {}

// Call this straight after the widget, because ImGui reports the rectangle of the last item.
// Corners become origin and size: (10, 20) and (110, 40) give 10, 20, 100, 20.
void Browsers::registerLastItem(const std::string& key) {
    if (!host_.registerRegion)
        return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    host_.registerRegion(key, PaneRegion{min.x, min.y, max.x - min.x, max.y - min.y});
}

void Browsers::classBrowser() {
    ImGui::Checkbox("All classes", &showAllClasses);
    UClass* cls = document_.currentClass();
    UClass* actorClass = document_.actorClass();
    if (cls && actorClass && isActorClass(cls, actorClass)) {
        const std::string add = "Add " + cls->name.str() + " here";
        if (ImGui::Button(add.c_str()))
            host_.command("add " + cls->pathName());
        registerLastItem("classadd");
        ImGui::SameLine();
        if (ImGui::Button("Show")) {
            // Show works by writing the class name into the Actors tab's filter, cut to 127
            // characters by the buffer.
            std::snprintf(actorFilter, sizeof actorFilter, "%s", cls->name.c_str());
            if (host_.requestActorsTab)
                host_.requestActorsTab();
        }
        registerLastItem("classshow");
    }
    if (host_.classActionBar)
        host_.classActionBar();
    if (ImGui::BeginChild("classes")) {
        UClass* root = showAllClasses ? findClass("Core.Object") : actorClass;
        if (root)
            classTreeNode(root);
    }
    ImGui::EndChild();
}

// Draws one class and recurses into its children. A class without an entry in the tree map is a
// leaf.
void Browsers::classTreeNode(UClass* cls) {
    const auto& tree = document_.classTree();
    const auto children = tree.find(cls);
    const bool inner = children != tree.end();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    // A leaf pushes nothing on ImGui's tree stack, which is why TreePop below runs only for inner
    // nodes.
    if (!inner)
        flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (cls == document_.actorClass())
        flags |= ImGuiTreeNodeFlags_DefaultOpen;
    if (cls == document_.currentClass())
        flags |= ImGuiTreeNodeFlags_Selected;
    const bool open = ImGui::TreeNodeEx(cls, flags, "%s", cls->name.c_str());
    registerLastItem("class:" + cls->name.str());
    // A click on the arrow only folds or unfolds the node and leaves the current class alone.
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left) && !ImGui::IsItemToggledOpen())
        document_.setCurrentClass(cls);
    if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left) && cls->scriptText)
        host_.command("editscript " + cls->pathName());
    if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
        // The right-clicked class becomes current and is handed to the host before the popup is
        // opened.
        document_.setCurrentClass(cls);
        if (host_.setClassMenuClass)
            host_.setClassMenuClass(cls);
        if (host_.classMenuPopupId)
            ImGui::OpenPopup(host_.classMenuPopupId());
    }
    if (inner && open) {
        for (UClass* child : children->second)
            classTreeNode(child);
        ImGui::TreePop();
    }
}

} // namespace hv::editor
