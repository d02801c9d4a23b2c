// Script packages: the names the Save Package menu lists and the save of one of them.
#include "editor/scripts/ScriptWorkspace.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "core/UserData.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <algorithm>
#include <system_error>

namespace hv::editor {

// Several classes share a package, so its name is collected once for each live class with script
// text. The sort brings equal names together, which std::unique needs because it drops only
// neighbouring duplicates.
std::vector<std::string> ScriptWorkspace::scriptPackageNames() {
    std::vector<std::string> names;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (cls && !cls->pendingKill && cls->scriptText)
            names.push_back(cls->outermost()->name.str());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool ScriptWorkspace::savePackage(const std::string& package) {
    results_.clear();
    // Only a path value is formed here. Nothing on disk or among the packages is touched until the
    // name has passed the check below.
    const std::filesystem::path path = userDataHome() / "System" / (package + ".q");
    if (!isSafePathName(package)) {
        addMessage("Error, invalid package or class name for " + package, true);
        return false;
    }
    UObject* packageObject = findOrCreatePackage(Name(package));
    // Loading comes before the collection, so objects it brings in are also checked and saved.
    if (findLinker(Name(package)))
        compiler::loadPackageObjects(packageObject);
    // A single object that is neither a field nor a text buffer refuses the whole package. As the
    // loop ends before the directory is made, a refused save leaves the disk as it was.
    for (UObject* object : compiler::collectPackageObjects(packageObject)) {
        if (dynamic_cast<UField*>(object) || dynamic_cast<UTextBuffer*>(object))
            continue;
        const std::string kind = object->objectClass ? object->objectClass->name.str() : "object";
        addMessage("Error, cannot save " + package + ": " + kind + " " + object->name.str() + " is not script content",
                   true);
        return false;
    }
    std::error_code ignored;
    // The error_code overload keeps a failure here from throwing. The outcome is reported by the
    // save itself.
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::string error;
    if (!compiler::savePackage(packageObject, path, &error)) {
        addMessage("Error, failed to save " + path.string() + ": " + error, true);
        return false;
    }
    addMessage("Saved " + path.string(), false);
    return true;
}

} // namespace hv::editor
