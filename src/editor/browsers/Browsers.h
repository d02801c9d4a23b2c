#pragma once

#include <imgui.h>

#include <functional>
#include <string>

namespace hv {
class UClass;
} // namespace hv

namespace hv::editor {

class Document;
struct PaneRegion;

// The Classes, Textures and Actors tabs of the Browser window. They act only through editor commands
// and the document; what they keep between frames is listed below.
class Browsers {
public:
    struct Host {
        // Runs one editor command now; false when it failed.
        std::function<bool(const std::string& line)> command;
        // The Classes tab's action bar with its popups, drawn above the tree.
        std::function<void()> classActionBar;
        // The "Class Menu" popup: its identifier, and the class it is for.
        std::function<ImGuiID()> classMenuPopupId;
        std::function<void(UClass* cls)> setClassMenuClass;
        // Brings the Actors tab forward in the next frame.
        std::function<void()> requestActorsTab;
        // Gives the harness a widget's screen rectangle under a key for "clickview".
        std::function<void(const std::string& key, const PaneRegion& region)> registerRegion;
    };

    Browsers(Document& document, Host host);

    // ---- Classes (ClassBrowser.cpp) ----

    void classBrowser();
    void classTreeNode(UClass* cls);

    // The tree starts at the root object class instead of the Actor class.
    bool showAllClasses = false;
    // The Actors tab's Filter text.
    char actorFilter[128] = {};

private:
    // Registers the last item's rectangle under the key.
    void registerLastItem(const std::string& key);

    Document& document_;
    Host host_;
};

} // namespace hv::editor
