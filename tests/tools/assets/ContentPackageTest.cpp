// Saving a content package that came from a file and grew by commands, over a root with the seed Core.
#include "SeededRoot.h"

#include "assets/saving/PackageSaving.h"
#include "assets/saving/ScriptPackage.h"
#include "core/UClass.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/PackageRegistry.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <fstream>

namespace hv::compiler {
namespace {

// Reads the names of a saved package back from disk in the order of its export table. The tests
// build small packages in memory, save them and compare these names, so they judge the file itself
// and not the objects still loaded. They also follow the registered file of the package, which a
// successful save moves to the new path.
std::vector<std::string> exportNames(const std::filesystem::path& path) {
    const PackageFile file = readPackageFile(path);
    std::vector<std::string> names;
    for (const PackageFile::ExportEntry& entry : file.exports())
        names.push_back(file.nameAt(entry.objectName).text);
    return names;
}

class ContentPackage : public ::testing::Test {
protected:
    ContentPackage() {
        // The runtime has to be up before the class lookup and the package creation below. The
        // root member is already constructed when this body runs.
        initRuntime(root.path());
        groupClass = intrinsicClass(Name("Package"));
        content = findOrCreatePackage(Name("Content"));
    }

    // Package objects serve as plain named contents, since only names and order matter here.
    UObject* group(const char* name) { return newObject(groupClass, content, Name(name), 0); }

    hv::test::SeededRoot root;
    UClass* groupClass;
    UObject* content;
};

TEST_F(ContentPackage, TheFilesObjectsComeFirstInTheirOrderThenTheNewOnes) {
    UObject* a = group("A");
    UObject* b = group("B");
    const std::filesystem::path stored = root.path() / "Textures" / "Content.qtx";
    std::string error;
    std::filesystem::create_directories(stored.parent_path());
    // The list reverses the order of creation, so a later B, A can only come from the file.
    ASSERT_TRUE(saveScriptPackage(content, {b, a}, stored, &error)) << error;

    // From here on the package's objects are those of its file; one more is made before they load.
    markObjectDeleted(a);
    markObjectDeleted(b);
    setPackageFile(content->name, stored);
    ASSERT_NE(loadPackage(content->name), nullptr);
    group("New");

    // The test does not create these folders; the save has to.
    const std::filesystem::path saved = root.path() / "out" / "deeper" / "Content.qtx";
    ASSERT_TRUE(saveContentPackage(content, saved, &error)) << error;
    // New was made before B and A were loaded again, yet it comes after them.
    EXPECT_EQ(exportNames(saved), (std::vector<std::string>{"B", "A", "New"}));
    EXPECT_EQ(objectSystem().packageFiles.at("content"), saved);
    // Saving elsewhere leaves the source file as it was.
    EXPECT_EQ(exportNames(stored), (std::vector<std::string>{"B", "A"}));

    // A save that fails keeps the registration.
    std::ofstream(root.path() / "blocker") << "a file where a folder should be";
    // The parent of the target is a regular file, so no folder can be made there.
    EXPECT_FALSE(saveContentPackage(content, root.path() / "blocker" / "Content.qtx", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(objectSystem().packageFiles.at("content"), saved);
}

TEST_F(ContentPackage, APackageWithoutAFileIsSavedInCollectionOrder) {
    // Although made first, the object with this flag appears in neither save.
    group("Second")->objectFlags = 0x4000;
    group("First");
    group("Then");
    std::string error;
    const std::filesystem::path saved = root.path() / "Content.qtx";
    ASSERT_TRUE(saveContentPackage(content, saved, &error)) << error;
    EXPECT_EQ(exportNames(saved), (std::vector<std::string>{"First", "Then"}));
    // Saving again over the file just written must not double or reorder the names.
    ASSERT_TRUE(savePackage(content, saved, &error)) << error;
    EXPECT_EQ(exportNames(saved), (std::vector<std::string>{"First", "Then"}));
}

} // namespace
} // namespace hv::compiler
