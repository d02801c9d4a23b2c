#pragma once

#include "editor/browsers/EditorAudio.h"
#include "editor/browsers/ImportFields.h"
#include "editor/browsers/MeshView.h"

#include "assets/textures/ProceduralPaint.h"

#include <imgui.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hv {
class GLTextureCache;
class UClass;
class UObject;
} // namespace hv

namespace hv::editor {

class Document;
class VerbTable;
struct ContentPackages;
struct PaneRegion;

// How many thumbnails of the edge length fit side by side in the width, with their spacing; at least one.
int32_t thumbnailColumns(float availableWidth, int32_t thumbnailSize);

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
        // The editor's surface mode, which the Textures tab's check box sets.
        std::function<bool()> surfaceMode;
        std::function<void(bool on)> setSurfaceMode;
        // Moves the cameras to the selection.
        std::function<void()> focusSelection;
        // Brings a browser tab to the front in the next frame, by keyword.
        std::function<void(const std::string& keyword)> showTab;
        // Leaves a command for the start of the next frame.
        std::function<void(std::string line)> defer;
        // Asks for a popup by name, and opens it where its owner begins it when it is the one asked for.
        std::function<void(const std::string& popup)> requestPopup;
        std::function<void(const std::string& popup)> openRequestedPopup;
        // The audio system's length of a sound, and what its music player is at.
        std::function<float(UObject* sound)> soundDuration;
        std::function<MusicStatus()> musicStatus;
    };

    // The texture package names are the editor's list, which browsing adds to; the thumbnails come from
    // the editor's interface texture cache.
    Browsers(Document& document, ContentPackages& content, std::vector<std::string>& texturePackages,
             GLTextureCache& thumbnails, Host host);

    // ---- Classes (ClassBrowser.cpp) ----

    void classBrowser();
    void classTreeNode(UClass* cls);

    // The tree starts at the root object class instead of the Actor class.
    bool showAllClasses = false;

    // ---- Textures (TextureBrowser.cpp, TextureLists.cpp, TextureBrowserVerbs.cpp) ----

    // Shows the package's exported textures; a package that cannot be loaded (or whose file is rejected)
    // empties the grid and keeps the name and groups.
    void packageTextures(const std::string& package);
    // Adds the package to the list and shows it with its textures made in memory since it was loaded.
    void browseTexturePackage(const std::string& package);
    // "texgroup": "(all)", "(none)" or a group path of the shown package; anything else shows all.
    void chooseTextureGroup(const std::string& argument);
    void textureBrowser();
    // "findtexture" and "texgroup".
    void registerVerbs(VerbTable& verbs);

    // The shown package's textures in name order, their distinct group paths and the chosen one (-1: all).
    std::vector<UObject*> textures;
    std::vector<std::string> textureGroups;
    int32_t textureGroup = -1;
    // Asks the grid to scroll the current texture into view once.
    bool revealCurrentTexture = false;
    int32_t thumbnailSize = 64;

    // ---- Texture import dialogs (TextureImportDialog.cpp, ImportLines.cpp) ----

    // The Import..., New... and Save Package buttons with their popups, then the paint panel.
    void textureImportDialog();

    ImportFields importFields;

    // ---- Procedural paint (ProceduralPaintPanel.cpp) ----

    // The Procedural Paint panel for a current fire or water texture.
    void proceduralPaint();
    // One paint step on the current texture at the texel; true when its sparks or drops changed.
    bool paintAt(int32_t x, int32_t y, bool left, bool right);

    PaintToolState paintTool;

    // ---- Sounds, Music and Meshes (ContentBrowsing.cpp, SoundBrowser.cpp, MusicBrowser.cpp,
    // MeshBrowser.cpp) ----

    // Each makes the package its tab's package (adding it to the tab's list, filled first when empty)
    // and lists its objects; browsing music makes its first music current.
    void browseSoundPackage(const std::string& package);
    void browseMusicPackage(const std::string& package);
    void browseMeshPackage(const std::string& package);
    void soundBrowser();
    void musicBrowser();
    void meshBrowser();

    std::vector<std::string> soundPackages;
    std::vector<std::string> musicPackages;
    std::vector<std::string> meshPackages;
    std::vector<UObject*> sounds;
    std::vector<UObject*> musicList;
    std::vector<UObject*> meshes;
    // The sound the Sounds tab shows and the voice of its running preview (0: none).
    UObject* previewSound = nullptr;
    uint32_t previewVoice = 0;
    UObject* currentMusic = nullptr;

    // ---- Mesh viewer (MeshViewer.cpp, MeshPreview.cpp, MeshViewControls.cpp) ----

    // Loads the object and shows it when it is a mesh, with the skins of the actor class using it; any
    // other object (or none) leaves the viewer without a mesh.
    void openMeshViewer(UObject* object);
    // The "Mesh Viewer" window, while it is open and has a mesh.
    void meshViewer();
    // The posed mesh on the draw list, in the canvas.
    void drawMeshPreview(ImDrawList* list, ImVec2 origin, ImVec2 size);

    MeshView viewer;

    // ---- Actors (ActorBrowser.cpp) ----

    void actorBrowser();

    // The Actors tab's Filter text.
    char actorFilter[128] = {};

private:
    // Registers the last item's rectangle under the key.
    void registerLastItem(const std::string& key);
    // A tab's Save Package button after the row's last item; it leaves "savecontent" for a shown package.
    void savePackageButton(const std::string& package);
    // An open import popup's Import and Cancel buttons and its end: Import leaves the fields' line for
    // the next frame and closes the popup, unless the fields make no line.
    void importPopupEnd(const std::function<std::string()>& line);
    void thumbnailGrid();
    bool findTexture();

    Document& document_;
    ContentPackages& content_;
    std::vector<std::string>& texturePackages_;
    GLTextureCache& thumbnails_;
    Host host_;
};

} // namespace hv::editor
