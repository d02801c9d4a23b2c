/*
 * Sets up a package and a folder tree for conversation imports, runs import commands in them and
 * looks up the objects that result. A test writes its audio first, then calls import, which stores
 * the bytes and passes a command line to the asset registry.
 */
#include "ConImportFixture.h"

#include "assets/AssetHandler.h"
#include "conversation/ConFileFormat.h"
#include "conversation/ConObjectNames.h"
#include "conversation/ConObjectProperties.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"

#include <fstream>

namespace hv::compiler::test {

void ConImportFixture::SetUp() {
    MapFixture::SetUp();
    package = findOrCreatePackage(Name("HalvanConversations"));
    base = dir.path() / "HalvanConversations";
    // Just the path is set here; the folder is not created.
    system = dir.path() / "System";
    std::filesystem::create_directories(base);
}

bool ConImportFixture::run(const std::string& line) {
    return runAssetCommand(package, base, line, messages);
}

bool ConImportFixture::import(const std::string& bytes, const std::string& name) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the command reads the file.
    std::ofstream(base / name, std::ios::binary) << bytes;
    return run("CONVERSATION IMPORT FILE=\"" + name + "\"");
}

void ConImportFixture::writeAudio(const std::string& relative, const std::string& bytes) const {
    dir.write("HalvanConversations/" + relative, bytes);
}

UObject* ConImportFixture::find(const std::string& packageName, const std::string& name,
                                const std::string& ridAruClassName) {
    // A name with a dot skips the RidAru lookup and goes to findClass, as does a name that lookup
    // does not know.
    UClass* cls = ridAruClassName.find('.') == std::string::npos ? ridAruClass(ridAruClassName.c_str()) : nullptr;
    if (!cls)
        cls = findClass(ridAruClassName);
    return findObjectInOuter(findOrCreatePackage(Name(packageName)), Name(name), cls);
}

std::vector<UObject*> ConImportFixture::objectsOf(const std::string& ridAruClassName) {
    UClass* cls = ridAruClass(ridAruClassName.c_str());
    UObject* text = findOrCreatePackage(Name("HalvanConText"));
    std::vector<UObject*> found;
    // The class must match exactly, so objects of a subclass are left out.
    for (UObject* object : allObjects())
        if (object && !object->pendingKill && object->objectClass == cls && object->outer == text)
            found.push_back(object);
    return found;
}

ConFile conFileOf(const std::string& audioName, std::vector<int32_t> missions) {
    ConFile file;
    file.audioPackageName = audioName;
    file.missions = std::move(missions);
    return file;
}

} // namespace hv::compiler::test
