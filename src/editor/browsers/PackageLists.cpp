/*
 * Gathers the names and objects the browser tabs show and draws the combo box that picks a
 * package. File names come from scanning one directory under the game data and the same one under
 * the user data. Objects come from two passes: the package's export table, then the objects
 * already in memory whose outermost object is that package, with duplicates dropped before
 * sorting. Failures shorten a list instead of reaching the caller, because directory errors go
 * into an error code and exceptions from reading a package are caught. Nothing is cached here, so
 * each call repeats the work.
 */
#include "editor/browsers/PackageLists.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UserData.h"
#include "editor/panels/ObjectNames.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <imgui.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace hv::editor {

namespace {

// Changes only the bytes A to Z, so the result does not depend on the locale and the bytes of a
// multibyte character stay as they are.
std::string lowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

void addMatchingStems(const std::filesystem::path& directory, const std::string& extension,
                      std::vector<std::string>& names) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error))
        return;
    std::filesystem::directory_iterator it(directory, error);
    // Stepping with increment(error) reports a failure through the error code instead of throwing;
    // the loop then ends and the names found so far are kept.
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        // The last dot splits the name, so "Old.Hall.QMX" gives the stem "Old.Hall" and matches
        // ".qmx".
        const size_t dot = file.rfind('.');
        if (dot != std::string::npos && lowerAscii(file.substr(dot)) == extension)
            names.push_back(file.substr(0, dot));
    }
}

// Compares the object's own class name only, case included; an object of a derived class does not
// match through its base.
bool hasClassNamed(const UObject& object, const std::vector<std::string>& classNames) {
    if (!object.objectClass)
        return false;
    const std::string& name = object.objectClass->name.str();
    return std::find(classNames.begin(), classNames.end(), name) != classNames.end();
}

// The exports whose recorded class name is one of the names. A package file the reader rejects is
// treated like one that cannot be loaded: it adds nothing.
void addExports(Name package, const std::vector<std::string>& classNames, std::vector<UObject*>& objects) {
    try {
        Linker* linker = loadPackage(package);
        if (!linker)
            return;
        const auto count = static_cast<int32_t>(linker->packageFile().exports().size());
        // Export references count from 1, so three exports are references 1, 2 and 3, and 0 is
        // never asked for.
        for (int32_t reference = 1; reference <= count; ++reference) {
            LookupFault fault{};
            // The class name is read from the package file's tables first, so objectAt is called
            // only for exports that match.
            const std::string* className = linker->packageFile().findClassName(reference, fault);
            if (!className || std::find(classNames.begin(), classNames.end(), *className) == classNames.end())
                continue;
            UObject* object = linker->objectAt(reference);
            if (object && !object->pendingKill)
                objects.push_back(object);
        }
    } catch (const std::exception&) {
        // What was found before the failure stays listed.
    }
}

} // namespace

std::vector<std::string> packageFileList(const std::string& directory, const std::string& extension) {
    std::vector<std::string> names;
    addMatchingStems(gameDirectory() / directory, extension, names);
    addMatchingStems(userDataHome() / directory, extension, names);
    // Sorting has to come before unique, which drops only neighbouring duplicates: A, B from one
    // directory and A from the other become A, A, B and then A, B.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<UObject*> packageObjects(const std::string& package, const std::vector<std::string>& classNames) {
    std::vector<UObject*> objects;
    if (package.empty())
        return objects;
    const Name packageName(package);
    // Runs before the walk over allObjects, so objects that loading brings into memory are seen
    // there too and are dropped as duplicates.
    addExports(packageName, classNames, objects);
    const UObject* packageObject = findOrCreatePackage(packageName);
    for (UObject* object : allObjects()) {
        if (!object || object->pendingKill || object == packageObject ||
            object->outermost() != packageObject || !hasClassNamed(*object, classNames))
            continue;
        // Exports found above are usually in memory as well; this check keeps each object in the
        // list once.
        if (std::find(objects.begin(), objects.end(), object) == objects.end())
            objects.push_back(object);
    }
    std::sort(objects.begin(), objects.end(), lessByDisplayName);
    return objects;
}

bool packageCombo(const std::vector<std::string>& names, const std::string& current, std::string& chosen,
                  const std::function<void(const std::string& item)>& drawn) {
    bool picked = false;
    const bool open = ImGui::BeginCombo("Package", current.empty() ? "(choose)" : current.c_str());
    // The box is reported on every draw, its items only while the list is open.
    if (drawn)
        drawn("");
    if (open) {
        for (const std::string& name : names) {
            if (ImGui::Selectable(name.c_str(), name == current)) {
                // Written only on a pick, so the caller's string stays untouched when the result
                // is false.
                chosen = name;
                picked = true;
            }
            if (drawn)
                drawn(name);
        }
        ImGui::EndCombo();
    }
    return picked;
}

} // namespace hv::editor
