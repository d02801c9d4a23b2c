// Which package the Sounds, Music and Meshes tabs show, and its objects.
#include "editor/browsers/Browsers.h"

#include "editor/browsers/ContentPackages.h"
#include "editor/browsers/PackageLists.h"
#include "editor/panels/ObjectNames.h"

namespace hv::editor {

namespace {

// Makes the package the tab's, listing the package files of the tab's kind first when none are listed.
void showPackage(std::vector<std::string>& packages, std::string& shown, const std::string& package,
                 const char* directory, const char* extension) {
    if (packages.empty())
        packages = packageFileList(directory, extension);
    addUnique(packages, package);
    shown = package;
}

} // namespace

void Browsers::browseSoundPackage(const std::string& package) {
    showPackage(soundPackages, content_.soundPackage, package, "Sounds", ".qax");
    sounds = packageObjects(package, {"Sound"});
}

void Browsers::browseMusicPackage(const std::string& package) {
    showPackage(musicPackages, content_.musicPackage, package, "Music", ".qmx");
    musicList = packageObjects(package, {"Music"});
    currentMusic = musicList.empty() ? nullptr : musicList.front();
}

void Browsers::browseMeshPackage(const std::string& package) {
    showPackage(meshPackages, content_.meshPackage, package, "System", ".q");
    meshes = packageObjects(package, {"Mesh", "LodMesh"});
}

} // namespace hv::editor
