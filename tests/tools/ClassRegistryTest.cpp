// The compiler's class registry: the preference between objects of one name, scans, dotted paths.

#include "CompilerFixture.h"

#include "compiler/ObjectPaths.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "package/ObjectSystem.h"
#include "support/PackageBytes.h"

namespace hv::test {
namespace {

class Registry : public CompilerTest {
protected:
    // An opened package without exports; packages get increasing serials in the order they are opened.
    Linker* open(const char* name) {
        auto file = std::make_unique<PackageFile>(decodePackageFile(std::string(name) + ".q", PackageLayout{}.build()));
        // Kept for the process, like the objects that point to them.
        static std::vector<std::unique_ptr<Linker>> linkers;
        linkers.push_back(std::make_unique<Linker>(Name(name), std::move(file)));
        return linkers.back().get();
    }

    // A class named `name` in the package, loaded from it as export `exportIndex` when a linker is given.
    UClass* classIn(const char* name, const char* packageName, Linker* linker, int32_t exportIndex) {
        UClass* cls = ClassBuilder(name, objectClass, test::package(packageName)).build();
        cls->objectClass = metaClass();
        cls->linker = linker;
        cls->exportIndex = exportIndex;
        return cls;
    }
};

TEST_F(Registry, PrefersTheEarlierPackageThenTheLowerExportAndLoadedOverMemory) {
    Linker* first = open("First");
    Linker* second = open("Second");
    UClass* inMemory = classIn("Foo", "Mem", nullptr, 0);
    UClass* fromSecond = classIn("Foo", "Second", second, 1);
    UClass* fromFirst = classIn("Foo", "First", first, 7);
    UClass* lowerExport = classIn("Foo", "First", first, 3);
    UClass* laterInMemory = classIn("Foo", "Mem", nullptr, 0);

    EXPECT_TRUE(compiler::isPreferredObject(fromFirst, fromSecond));
    EXPECT_FALSE(compiler::isPreferredObject(fromSecond, fromFirst));
    EXPECT_TRUE(compiler::isPreferredObject(lowerExport, fromFirst));
    EXPECT_TRUE(compiler::isPreferredObject(fromSecond, inMemory));
    EXPECT_FALSE(compiler::isPreferredObject(inMemory, fromSecond));
    EXPECT_TRUE(compiler::isPreferredObject(inMemory, laterInMemory));
    EXPECT_FALSE(compiler::isPreferredObject(laterInMemory, inMemory));

    compiler::ClassRegistry& registry = package.registry;
    EXPECT_EQ(registry.findClass("Foo"), lowerExport);
    EXPECT_EQ(registry.findClass("foo"), lowerExport);

    // A deleted entry gives way to any live object of the name.
    markObjectDeleted(lowerExport);
    UClass* latecomer = classIn("Foo", "Mem", nullptr, 0);
    registry.classes[Name("Foo")] = lowerExport;
    registry.add(latecomer);
    EXPECT_EQ(registry.classes[Name("Foo")], latecomer);
}

TEST_F(Registry, ScansPickUpLaterObjects) {
    compiler::ClassRegistry& registry = package.registry;
    EXPECT_EQ(registry.findClass("Later"), nullptr);
    UClass* later = classIn("Later", "Test", nullptr, 0);
    EXPECT_EQ(registry.findClass("Later"), later);
    EXPECT_EQ(registry.cursor, allObjects().size());
    EXPECT_EQ(registry.findStruct("Vector"), vectorStruct);
    EXPECT_EQ(registry.findStruct("Thing"), nullptr); // a class is no plain struct
    EXPECT_EQ(registry.findStruct("None"), nullptr);
    EXPECT_EQ(registry.findClass("None"), nullptr);
    EXPECT_EQ(registry.findClass("State"), intrinsicClass(Name("State")));
    EXPECT_EQ(registry.classes[Name("State")], intrinsicClass(Name("State")));
}

TEST_F(Registry, DottedPaths) {
    Linker* engine = open("Engine");
    UClass* elsewhere = classIn("Actor", "Other", nullptr, 0);
    UClass* actor = classIn("Actor", "Engine", engine, 2);
    compiler::ClassRegistry& registry = package.registry;
    EXPECT_EQ(registry.findClass("Engine.Actor"), actor);
    EXPECT_EQ(registry.findClass("Other.Actor"), elsewhere);
    // Known names that spell no package: the first class of the last part's name anywhere.
    Name("Nowhere");
    EXPECT_EQ(registry.findClass("Nowhere.Actor"), elsewhere);
    EXPECT_EQ(registry.findClass("Qq7NeverInterned.Actor"), nullptr);
    EXPECT_EQ(registry.findClass("Engine."), nullptr);
    // A path to an object that is not a class.
    makeObject("Brick", test::package("Engine"), thingClass);
    EXPECT_EQ(registry.findClass("Engine.Brick"), nullptr);
    EXPECT_EQ(compiler::findPackageObject("Engine"), test::package("Engine"));
    EXPECT_EQ(compiler::findPackageObject("Actor"), nullptr);
}

} // namespace
} // namespace hv::test
