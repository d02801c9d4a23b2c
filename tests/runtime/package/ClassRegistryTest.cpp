/*
 * Checks how classes come into being and how they are found: read from a package, made in memory
 * on request, or derived from a parent. Small package layouts are built by hand and offered to a
 * fixture, and a package's classes appear only when something loads it. Tests on ClassRegistryTest
 * start with Core bootstrapped, while those on ClassRegistryBootstrap leave that out to see it
 * fail. All of them work on the global object system, and since a lookup may load a package or add
 * a class, the order of calls inside a test matters.
 */
#include "PackageFixture.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/UniqueNames.h"
#include "support/ErrorText.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::errorText;
using test::PackageLayout;

// Exports are numbered from 1 in the order of the names, so objectAt(2) is the second class
// listed. The flags apply to every export of the layout.
PackageLayout classesLayout(std::initializer_list<const char*> classNames, uint32_t flags = 0) {
    PackageLayout p;
    p.name("None");
    for (const char* name : classNames)
        p.addExport(0, name, 0, {}, flags);
    return p;
}

class ClassRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { packages.bootstrapCore(); }

    // Works only after Core has been loaded, because the linker found here is used without a
    // check.
    UObject* corePackage() const { return findLinker(Name("Core"))->packageObject; }
    UClass* intrinsic(const char* name) const { return intrinsicClass(Name(name)); }

    test::PackageFixture packages;
};

TEST_F(ClassRegistryTest, TheBootstrapLoadsCoreObjectAndCompletesWhatWaited) {
    ObjectSystem& system = objectSystem();
    UClass* object = coreObjectClass();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object, system.cachedObjectClass);
    EXPECT_EQ(object->name, Name("Object"));
    EXPECT_EQ(object->linker, findLinker(Name("Core")));
    EXPECT_EQ(object->outer, corePackage());
    EXPECT_EQ(object->loaded, 1);
    EXPECT_NE(object->defaultObject, nullptr);
    // A second call returns the same object instead of loading Core again.
    EXPECT_EQ(coreObjectClass(), object);
    EXPECT_FALSE(system.bootstrapping);

    UClass* meta = system.metaclass;
    ASSERT_NE(meta, nullptr);
    // The class of Object is the in-memory class Class, although Object itself was read from the
    // package.
    EXPECT_EQ(meta, intrinsic("Class"));
    EXPECT_EQ(object->objectClass, meta);
    // Made while Core loaded: the package object and the classes it needed got their blocks afterwards.
    EXPECT_TRUE(system.deferredObjects.empty());
    EXPECT_NE(corePackage()->propertyBlock, nullptr);
    // Every class made on the way must be complete, not only the two looked at above.
    for (auto& [name, cls] : system.classes) {
        EXPECT_EQ(cls->objectClass, meta) << name.str();
        EXPECT_NE(cls->defaultObject, nullptr) << name.str();
        EXPECT_NE(cls->propertyBlock, nullptr) << name.str();
    }
}

// No package fixture is set up here, so there is no Core to find.
TEST(ClassRegistryBootstrap, WithoutCoreTheErrorIsRaisedAndTheBootstrapEnds) {
    EXPECT_EQ(errorText([] { coreObjectClass(); }), "Core package not found");
    // The failure has to leave the system as it was: not marked as bootstrapping and with no class
    // cached.
    EXPECT_FALSE(objectSystem().bootstrapping);
    EXPECT_EQ(objectSystem().cachedObjectClass, nullptr);
}

TEST(ClassRegistryBootstrap, ACoreWithoutTheClassObjectIsAnError) {
    test::PackageFixture packages;
    // Core can be loaded this time but exports only Field, so the error comes from the search for
    // the class and not from the package.
    packages.add("Core", classesLayout({"Field"}));
    EXPECT_EQ(errorText([] { coreObjectClass(); }), "class Object not found in package Core");
}

TEST_F(ClassRegistryTest, TheClassClassIsItsOwnClassInsideCore) {
    UClass* cls = intrinsic("Class");
    // This closes the chain of classes: asking for the class of a class ends here.
    EXPECT_EQ(cls->objectClass, cls);
    EXPECT_EQ(cls->outer, corePackage());
    EXPECT_EQ(cls->objectFlags, 0x4000004u);
    EXPECT_EQ(cls->loaded, 1);
    // A class made in memory was not read from a package and so has no linker, even though its
    // outer is Core's package.
    EXPECT_EQ(cls->linker, nullptr);
    EXPECT_TRUE(cls->isRegistered());
    const char* chain[] = {"State", "Struct", "Field"};
    UClass* c = cls;
    for (const char* parent : chain) {
        // Climbs one step per round, so the full chain is Class, State, Struct, Field and then
        // Object.
        c = c->superClass();
        EXPECT_EQ(c, intrinsic(parent));
    }
    EXPECT_EQ(c->superClass(), coreObjectClass());
}

TEST_F(ClassRegistryTest, ObjectIsNeverMadeInMemory) {
    EXPECT_EQ(intrinsic("Object"), coreObjectClass());
    // Class names are compared without regard to case.
    EXPECT_EQ(intrinsic("OBJECT"), coreObjectClass());
    // The table holds the classes made in memory; Object must stay out of it because it is always
    // read from Core.
    EXPECT_FALSE(objectSystem().classes.count(Name("Object")));
    EXPECT_FALSE(coreObjectClass()->isRegistered());
}

TEST_F(ClassRegistryTest, EngineAndEditorClassesLiveInTheirOwnPackages) {
    UClass* sound = intrinsic("Sound");
    ASSERT_NE(sound->outer, nullptr);
    EXPECT_EQ(sound->outer, findOrCreatePackage(Name("Engine")));
    EXPECT_EQ(sound->superClass(), coreObjectClass());
    EXPECT_EQ(sound->objectClass, metaClass());
    // The bootstrap is over by now, so a new class gets its default object and property block at
    // once.
    EXPECT_NE(sound->defaultObject, nullptr);
    EXPECT_NE(sound->propertyBlock, nullptr);
    EXPECT_EQ(intrinsic("TransBuffer")->outer, findOrCreatePackage(Name("Editor")));
    // Another spelling must give the same class and not a second one.
    EXPECT_EQ(intrinsic("sound"), sound);
}

TEST_F(ClassRegistryTest, AClassMakesItsParentsOnTheWayOnce) {
    ASSERT_TRUE(objectSystem().classes.count(Name("Field"))); // made for the class Class
    // The count is taken after Field is known to exist, so it measures only what ClassProperty
    // brings in.
    size_t before = objectSystem().classes.size();
    UClass* classProperty = intrinsic("ClassProperty");
    // The three new ones are ClassProperty, ObjectProperty and Property.
    EXPECT_EQ(objectSystem().classes.size(), before + 3);
    EXPECT_EQ(classProperty->superClass(), intrinsic("ObjectProperty"));
    EXPECT_EQ(intrinsic("ObjectProperty")->superClass(), intrinsic("Property"));
    EXPECT_EQ(intrinsic("Property")->superClass(), intrinsic("Field"));
    EXPECT_EQ(intrinsic("ClassProperty"), classProperty);
    // Asking again, for the class or for its parents, adds nothing.
    EXPECT_EQ(objectSystem().classes.size(), before + 3);
    EXPECT_EQ(intrinsic("AISenderEvent")->superClass(), intrinsic("AIEvent"));
}

TEST_F(ClassRegistryTest, ParentsOutsideTheParentsTableComeFromPackagesFirst) {
    // Subsystem exists nowhere: no super.
    EXPECT_EQ(intrinsic("NetDriver")->superClass(), nullptr);
    // Primitive is an engine name: made in memory when no package exports it.
    EXPECT_EQ(intrinsic("Model")->superClass(), intrinsic("Primitive"));
    EXPECT_EQ(intrinsic("Primitive")->superClass(), coreObjectClass());
    // A loaded package's class Player is preferred to the intrinsic one.
    packages.add("Engine", classesLayout({"Player", "Subsystem"}));
    // The package has to be loaded before the lookups below; until now neither Player nor
    // Subsystem existed in it.
    Linker* engine = loadPackage(Name("Engine"));
    // Export 1 is Player and export 2 is Subsystem, in the order of the layout.
    EXPECT_EQ(intrinsic("Viewport")->superClass(), engine->objectAt(1));
    // The same parent that was missing for NetDriver is found now that a package exports it.
    EXPECT_EQ(intrinsic("AudioSubsystem")->superClass(), engine->objectAt(2));
    // The exported Player was used, so none was made in memory.
    EXPECT_FALSE(objectSystem().classes.count(Name("Player")));
}

TEST_F(ClassRegistryTest, DottedNamesLoadThePackageAndItsClass) {
    packages.add("Engine", classesLayout({"Actor", "Pawn"}));
    // Nothing has loaded Engine yet; the lookup does it.
    UClass* actor = findClass("Engine.Actor");
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->name, Name("Actor"));
    EXPECT_EQ(actor->linker, findLinker(Name("Engine")));
    EXPECT_EQ(actor->loaded, 1);
    // Only the first and last parts count: the package and the class. What stands between them is
    // ignored.
    EXPECT_EQ(findClass("Engine.Foo.Actor"), actor);
    EXPECT_EQ(findClass("engine.ACTOR"), actor);
    // An unknown class and an unknown package both give null and raise no error.
    EXPECT_EQ(findClass("Engine.Nothing"), nullptr);
    EXPECT_EQ(findClass("Nowhere.Actor"), nullptr);
}

TEST_F(ClassRegistryTest, UndottedNamesSearchTheLoadedPackagesInTheOrderTheyOpened) {
    // No loaded package has the class, and a name without a dot gives no package to load.
    EXPECT_EQ(findClass("Actor"), nullptr);
    packages.add("First", classesLayout({"Actor"}));
    packages.add("Second", classesLayout({"Actor", "Pawn"}));
    // Second is loaded first although it was added later, so the results show that the order of
    // loading decides.
    Linker* second = loadPackage(Name("Second"));
    Linker* first = loadPackage(Name("First"));
    EXPECT_EQ(findClass("Actor"), second->objectAt(1));
    EXPECT_EQ(findClass("Pawn"), second->objectAt(2));
    // The search stopped at Second, so the export in First was never created.
    EXPECT_EQ(first->exports[0], nullptr);
    // "Function" is a key of the parents table, "Sound" is not.
    EXPECT_EQ(findClass("Function"), intrinsic("Function"));
    // Null here does not mean that the class is unknown: asking for it as an intrinsic class would
    // make it.
    EXPECT_EQ(findClass("Sound"), nullptr);
}

TEST_F(ClassRegistryTest, EditorOnlyClassesAreNotFoundOutsideEditorMode) {
    // The flag is set on the export itself and is what ties the class to editor mode.
    packages.add("Editor", classesLayout({"BrushBuilder"}, 0x00100000));
    EXPECT_EQ(findClass("Editor.BrushBuilder"), nullptr);
    setEditorMode(true);
    // The same lookup succeeds now, so the earlier refusal was not remembered.
    EXPECT_NE(findClass("Editor.BrushBuilder"), nullptr);
}

TEST_F(ClassRegistryTest, AnUnloadablePackageOnlyFindsClassesInMemory) {
    // Puts Function into memory, so that the null below cannot be explained by its absence.
    intrinsic("Function");
    // Function exists but belongs to Core's package, and a package that cannot be loaded finds
    // only classes whose outer has its name.
    EXPECT_EQ(findClass("NoSuchPackage.Function"), nullptr);

    packages.add("Plain", classesLayout({"Actor"}));
    // Plain can be loaded but has no such class, so the lookup falls back to the one in memory.
    EXPECT_EQ(findClass("Plain.Function"), intrinsic("Function"));
    EXPECT_FALSE(objectSystem().classes.count(Name("Enum")));
    // The fallback uses only classes that already exist; it does not make Enum.
    EXPECT_EQ(findClass("Plain.Enum"), nullptr);

    UObject* package = findOrCreatePackage(Name("NoSuchPackage"));
    UClass* inMemory = createSubclass(coreObjectClass(), Name("Function"));
    // A subclass starts in its parent's package, here Core, so it is moved by hand into the one
    // being searched.
    inMemory->outer = package;
    EXPECT_EQ(findClass("NoSuchPackage.Function"), inMemory);
    // An object marked as deleted may still be in the list, so the lookup has to skip it.
    markObjectDeleted(inMemory);
    EXPECT_EQ(findClass("NoSuchPackage.Function"), nullptr);
}

TEST_F(ClassRegistryTest, ASubclassCopiesItsParentsSettings) {
    packages.add("Engine", classesLayout({"Actor"}));
    UClass* actor = findClass("Engine.Actor");
    // These settings are changed before the subclass is made, so finding them on it proves that
    // they were copied from the parent.
    actor->classFlags = 0x4;
    actor->configName = Name("System");
    actor->objectFlags = 0x4001;
    UClass* light = createSubclass(actor, Name("MyLight"));
    EXPECT_EQ(light->name, Name("MyLight"));
    EXPECT_EQ(light->superClass(), actor);
    EXPECT_EQ(light->objectFlags, 0x4001u);
    EXPECT_EQ(light->objectClass, metaClass());
    EXPECT_EQ(light->outer, actor->outer);
    EXPECT_EQ(light->classFlags, 0x4u);
    EXPECT_EQ(light->configName, Name("System"));
    EXPECT_EQ(allObjects().at(light->objectIndex), light);
    EXPECT_NE(light->propertyBlock, nullptr);
    EXPECT_NE(light->defaultObject, nullptr);
    EXPECT_FALSE(light->isRegistered());
    // The name counts as used from the start, so no generated name can repeat it.
    EXPECT_TRUE(objectSystem().usedNames.count(Name("MyLight")));
    // Generated names are the class name with a number, starting at 0.
    EXPECT_EQ(makeUniqueObjectName(light), Name("MyLight0"));
}

TEST_F(ClassRegistryTest, GeneratedNamesSkipNamesOfCreatedExports) {
    PackageLayout map;
    map.name("None");
    int32_t light = map.addExport(0, "Light");
    // Light2 is an object of class Light whose name looks like a generated one.
    map.addExport(light, "Light2");
    packages.add("Map", map);
    Linker* linker = loadPackage(Name("Map"));
    // This creates the class only; Light2 stays an uncreated export for now.
    UObject* lightClass = linker->objectAt(light);
    EXPECT_EQ(makeUniqueObjectName(lightClass), Name("Light0"));
    EXPECT_EQ(makeUniqueObjectName(lightClass), Name("Light1"));
    // Creating export 2 takes the name Light2, so the next generated number is 3 and not 2.
    linker->objectAt(2);
    EXPECT_EQ(makeUniqueObjectName(lightClass), Name("Light3"));
    // Each class has its own numbering, so Object starts again at 0.
    EXPECT_EQ(makeUniqueObjectName(coreObjectClass()), Name("Object0"));
}

} // namespace
} // namespace hv
