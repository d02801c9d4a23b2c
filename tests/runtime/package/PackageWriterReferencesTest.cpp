// Which objects a written package refers to, and how: exports, imports with their outers, the filter,
// deleted objects, objects in written groups, older copies of the package's classes, and the lines
// left for references that could not be made.
#include "WriterFixture.h"

#include "core/UClass.h"
#include "package/ObjectSystem.h"
#include "package/PackageFile.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace hv {
namespace {

class PackageWriterReferences : public ::testing::Test {
protected:
    PackageWriterReferences() {
        test::ClassBuilder builder("Thing", world.objectClass, world.engine);
        thing = world.finish(builder);
        game = test::package("Game");
        exported = world.object("Exported", game, thing);
        group = world.object("Group", game, world.packageClass);
        inGroup = world.object("InGroup", group, thing);
        engineGroup = world.object("Sub", world.engine, world.packageClass);
        tex = world.object("Tex", engineGroup, thing);
    }

    test::WriterWorld world;
    UClass* thing;
    UObject *game, *exported, *group, *inGroup, *engineGroup, *tex;
};

TEST_F(PackageWriterReferences, ImportsComeWithTheirOutersOutermostFirst) {
    PackageWriter writer(Name("Game"));
    writer.addExport(exported, nullptr);
    EXPECT_EQ(writer.objectRef(nullptr), 0);
    EXPECT_EQ(writer.objectRef(exported), 1);
    EXPECT_EQ(writer.objectRef(tex), -3); // Engine, Sub, then Tex
    EXPECT_EQ(writer.importIndex(engineGroup), -2);
    EXPECT_EQ(writer.objectRef(tex), -3);
    EXPECT_EQ(writer.importIndex(world.engine), -1);
    EXPECT_EQ(writer.nameIndex(Name("none")), 0);

    std::filesystem::path path = world.write(writer);
    PackageFile file = readPackageFile(path);
    auto text = [&](int32_t index) { return file.names().at(static_cast<size_t>(index)).text; };
    std::vector<std::string> imports;
    for (const PackageFile::ImportEntry& entry : file.imports())
        imports.push_back(text(entry.classPackage) + "." + text(entry.className) + " " +
                          std::to_string(entry.package) + " " + text(entry.objectName));
    EXPECT_EQ(imports, (std::vector<std::string>{"Core.Package 0 Engine", "Core.Package -1 Sub",
                                                 "Engine.Thing -2 Tex", "Core.Class -1 Thing"}));
    EXPECT_EQ(test::nameTexts(path), (std::vector<std::string>{"None", "Core", "Package", "Engine", "Sub",
                                                               "Thing", "Tex", "Class", "Exported"}));
    EXPECT_TRUE(writer.warnings().empty());
}

// Each case: the reference to one object, and whether it is reported as lost.
TEST_F(PackageWriterReferences, ReferencesThatCannotBeMade) {
    // The package being written is loaded, as a map being saved again is: its groups could be imported.
    test::PackageLayout empty;
    empty.name("None");
    world.packages.add("Game", empty);
    loadPackage(Name("Game"));
    UObject* deletedExport = world.object("Gone", game, thing);
    UObject* deletedOutside = world.object("GoneToo", engineGroup, thing);
    UObject* loose = world.object("Loose", test::package("Nowhere"), thing);
    UObject* classless = test::makeObject<UObject>("Classless", engineGroup);
    markObjectDeleted(deletedExport);
    markObjectDeleted(deletedOutside);

    PackageWriter writer(Name("Game"));
    writer.addExport(exported, nullptr);
    writer.addExport(group, nullptr);
    writer.addExport(deletedExport, nullptr);
    struct Case {
        const char* what;
        UObject* object;
        bool reported;
    };
    const Case cases[] = {
        {"deleted, even when exported", deletedExport, false},
        {"deleted outside", deletedOutside, false},
        {"inside a written group, not written itself", inGroup, true},
        {"in a package that nothing loads", loose, true},
        {"without class", classless, true},
    };
    for (const Case& c : cases) {
        size_t before = writer.warnings().size();
        EXPECT_EQ(writer.objectRef(c.object), 0) << c.what;
        EXPECT_EQ(writer.warnings().size(), before + (c.reported ? 1 : 0)) << c.what;
    }
    EXPECT_EQ(writer.warnings().at(0), "reference to Game.Group.InGroup from the package written as None");
    EXPECT_EQ(writer.warnings().at(1), "reference to Nowhere.Loose from the package written as None");
    EXPECT_EQ(writer.objectRef(exported), 1);
}

// The map writer's own refusal is its to report: nothing is imported and nothing noted, and a non-class
// export whose class is refused gets class reference 0.
TEST_F(PackageWriterReferences, FilterIsAskedForEveryReferenceButNotForOuters) {
    std::map<std::string, int> asked;
    PackageWriter writer(Name("Game"));
    writer.addExport(exported, nullptr);
    bool allow = true;
    writer.setImportFilter([&](UObject* object) {
        ++asked[object->name.str()];
        return allow;
    });
    EXPECT_EQ(writer.objectRef(exported), 1);
    EXPECT_EQ(writer.objectRef(tex), -3);
    EXPECT_EQ(writer.objectRef(tex), -3);
    EXPECT_EQ(asked, (std::map<std::string, int>{{"Tex", 2}}));

    allow = false;
    EXPECT_EQ(writer.objectRef(tex), 0); // refused although it has an import
    EXPECT_EQ(asked["Tex"], 3);

    PackageWriter refusing(Name("Game"));
    refusing.addExport(exported, nullptr);
    refusing.setImportFilter([](UObject*) { return false; });
    EXPECT_EQ(refusing.objectRef(tex), 0);
    std::filesystem::path path = world.write(refusing);
    PackageFile file = readPackageFile(path);
    EXPECT_TRUE(file.imports().empty());
    ASSERT_EQ(file.exports().size(), 1u);
    EXPECT_EQ(file.exports()[0].classRef, 0);
    EXPECT_TRUE(refusing.warnings().empty());
}

// A class of an older copy of the package being written, still loaded, stands for the new class of
// that name; without one it is imported from the package itself.
TEST_F(PackageWriterReferences, OlderCopyOfAClassOfThePackage) {
    test::ClassBuilder oldBuilder("Widget", world.objectClass, game);
    UClass* oldWidget = world.finish(oldBuilder);
    test::ClassBuilder newBuilder("Widget", world.objectClass, test::package("Fresh"));
    UClass* newWidget = world.finish(newBuilder);
    UObject* widgetObject = world.object("Widget", game, thing); // same name, not a class

    PackageWriter writer(Name("Game"));
    writer.addExport(exported, nullptr);
    writer.addExport(widgetObject, group);
    writer.addExport(newWidget, group); // not directly in the package
    EXPECT_EQ(writer.objectRef(oldWidget), -2);

    PackageWriter rewriting(Name("Game"));
    rewriting.addExport(widgetObject, nullptr);
    rewriting.addExport(newWidget, nullptr);
    EXPECT_EQ(rewriting.objectRef(oldWidget), 2);
    EXPECT_TRUE(rewriting.warnings().empty());

    std::filesystem::path path = world.write(writer);
    PackageFile file = readPackageFile(path);
    ASSERT_GE(file.imports().size(), 2u);
    EXPECT_EQ(file.names()[file.imports()[0].objectName].text, "Game");
    EXPECT_EQ(file.imports()[0].package, 0);
    EXPECT_EQ(file.names()[file.imports()[1].objectName].text, "Widget");
    EXPECT_EQ(file.names()[file.imports()[1].className].text, "Class");
    EXPECT_EQ(file.imports()[1].package, -1);
}

TEST_F(PackageWriterReferences, RegisteredPackageThatFailsToOpenFailsTheWrite) {
    std::filesystem::path broken = world.packages.dir.write("Broken.q", std::string("not a package at all"));
    setPackageFile(Name("Broken"), broken);
    test::ClassBuilder insideBuilder("Inside", world.objectClass, test::package("Broken"));
    UClass* inBroken = world.finish(insideBuilder);
    std::filesystem::path target = world.packages.dir.write("Game.q", std::string("old"));

    PackageWriter writer(Name("Game"));
    writer.addExport(exported, nullptr);
    writer.setSerializer([&](PackageWriter& self, UObject*, Writer& data) { self.writeObjectRef(data, inBroken); });
    std::string error;
    EXPECT_FALSE(writer.write(target, &error));
    EXPECT_EQ(error, "not an quarnel package: " + broken.string());
    EXPECT_EQ(test::readFile(target), "old");
}

} // namespace
} // namespace hv
