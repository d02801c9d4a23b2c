// Making objects in memory and finding objects by path.
#include "PackageFixture.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ExportObjects.h"
#include "package/IntrinsicClasses.h"
#include "package/Linker.h"
#include "package/NativeFactories.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace hv {
namespace {

using test::PackageLayout;

// Adds nothing to UObject; its only use is to be told apart by typeid, which shows whether the
// registered factory made the object.
class NativeTexture : public UObject {};

// 1-based references in the order of the addExport calls in pkgLayout; the two lists must change
// together.
constexpr int32_t kTexture = 1, kSound = 2, kLookupGroup = 3, kTex = 4, kDupSound = 5, kDupTexture = 6,
                  kOther = 7, kHolder = 8;

// Pkg: the classes Texture and Sound; Tex inside Group; two objects named Dup, a Sound first; Other,
// whose outer Holder is created, not loaded, when Other is.
PackageLayout pkgLayout() {
    PackageLayout p;
    p.name("None");
    p.addExport(0, "Texture");
    p.addExport(0, "Sound");
    p.addExport(kSound, "Group");
    p.addExport(kTexture, "Tex", kLookupGroup);
    p.addExport(kSound, "Dup");
    p.addExport(kTexture, "Dup");
    // Points forward: Holder is export 8 and does not exist yet when Other is added, so the
    // reference is given by number.
    p.addExport(kTexture, "Other", kHolder);
    p.addExport(kSound, "Holder");
    return p;
}

class ObjectLookup : public ::testing::Test {
protected:
    void SetUp() override {
        packages.bootstrapCore();
        // Empties the queue of whatever bootstrapping left there, since later tests check that the
        // queue is empty after their own calls.
        flushLoadQueue();
        // Only makes Pkg available. It stays unopened until something asks for it, which the
        // findLinker checks below depend on.
        packages.add("Pkg", pkgLayout());
    }

    // Opens Pkg and flushes, so that whatever a test then finds queued or unloaded comes from its
    // own lookups.
    Linker* openPkg() {
        Linker* linker = loadPackage(Name("Pkg"));
        flushLoadQueue();
        return linker;
    }

    test::PackageFixture packages;
};

TEST_F(ObjectLookup, NewObjectsGetGeneratedNamesTheClassDefaultsAndTheirNativeType) {
    // Registered for Texture only. ScriptedTexture has no factory of its own, so an object of that
    // class must get its native type from the parent class.
    registerFactory(Name("Texture"), [] { return std::make_unique<NativeTexture>(); });
    test::ClassBuilder textureBuilder("Texture", test::makeObjectClass());
    UClass* texture = textureBuilder.intProperty("USize").build();
    test::ClassBuilder scriptBuilder("ScriptedTexture", texture);
    UClass* scripted = scriptBuilder.build();
    // Changes the default object of the derived class, not of Texture, so the 256 read from the
    // new object below must come from its own class's defaults.
    test::valueOf<int32_t>(scripted->defaultObject.get(), "USize") = 256;
    UClass* light = test::ClassBuilder("Light", test::makeObjectClass()).build();
    UObject* outer = findOrCreatePackage(Name("Transient"));

    // An empty Name asks for a generated one: the class name followed by a running number, counted
    // from 0.
    UObject* first = newObject(light, outer, Name(), 0x4000);
    UObject* second = newObject(light, outer, Name(), 0);
    // An export named Light2 takes that name before it is generated; a given name is not noted.
    objectSystem().usedNames.insert(Name("Light2"));
    UObject* named = newObject(light, nullptr, Name("Light3"), 0);
    // The generator passes over Light2 because it is in usedNames, and takes Light3 although an
    // object already bears it: names given by the caller are not entered there. Two objects named
    // Light3 therefore exist side by side.
    UObject* third = newObject(light, nullptr, Name(), 0);
    UObject* made = newObject(scripted, outer, Name("Screen"), 0);

    EXPECT_EQ(first->name, Name("Light0"));
    EXPECT_EQ(second->name, Name("Light1"));
    EXPECT_EQ(named->name, Name("Light3"));
    EXPECT_EQ(third->name, Name("Light3"));
    EXPECT_EQ(first->outer, outer);
    EXPECT_EQ(first->objectFlags, 0x4000u);
    EXPECT_EQ(first->loaded, 1);
    EXPECT_EQ(allObjects().at(first->objectIndex), first);
    // Name and Outer are read from the property block here, so newObject must have copied the
    // object's own fields into it.
    EXPECT_EQ(test::valueOf<Name>(first, "Name"), Name("Light0"));
    EXPECT_EQ(test::valueOf<UObject*>(first, "Outer"), outer);

    EXPECT_EQ(typeid(*made), typeid(NativeTexture));
    EXPECT_EQ(made->objectClass, scripted);
    EXPECT_EQ(test::valueOf<int32_t>(made, "USize"), 256);
    // Objects made in memory are complete at once (loaded is 1) and never pass through the load
    // queue.
    EXPECT_TRUE(objectSystem().loadQueue.empty());
}

TEST_F(ObjectLookup, APathWithoutDotSearchesEveryObjectByName) {
    UClass* light = test::ClassBuilder("Light", test::makeObjectClass()).build();
    UClass* lamp = test::ClassBuilder("Lamp", test::makeObjectClass()).build();
    UObject* deleted = newObject(light, nullptr, Name("Bulb"), 0);
    markObjectDeleted(deleted);
    UObject* asLamp = newObject(lamp, nullptr, Name("Bulb"), 0);

    // This form does not skip objects marked deleted. The deleted Bulb was made first, so it wins
    // over the later one.
    EXPECT_EQ(findObject("Bulb", nullptr), deleted);
    // Lamp does not derive from Light, so the class filter passes over the first Bulb. With the
    // common base class as filter, below, the first one is accepted again.
    EXPECT_EQ(findObject("bulb", lamp), asLamp);
    EXPECT_EQ(findObject("Bulb", test::makeObjectClass()), deleted);
    EXPECT_EQ(findObject("Nothing", nullptr), nullptr);
}

TEST_F(ObjectLookup, APathIntoALoadedPackageSearchesItsExports) {
    Linker* linker = openPkg();
    auto* texture = dynamic_cast<UClass*>(linker->objectAt(kTexture));
    auto* sound = dynamic_cast<UClass*>(linker->objectAt(kSound));

    // The lookup also loads what it finds: loaded is 1 without a flush in the test.
    UObject* tex = findObject("Pkg.Group.Tex", nullptr);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex, linker->exports[kTex - 1]);
    EXPECT_EQ(tex->loaded, 1);
    // Outside its group, or in a group it is not in, it is found under any outer.
    EXPECT_EQ(findObject("Pkg.Tex", nullptr), tex);
    EXPECT_EQ(findObject("pkg.WrongGroup.tex", nullptr), tex);

    // The first Dup is a Sound; asked for a Texture, the second one of that name and outer is taken.
    EXPECT_EQ(findObject("Pkg.Dup", texture), linker->exports[kDupTexture - 1]);
    EXPECT_EQ(findObject("Pkg.Dup", sound), linker->exports[kDupSound - 1]);
    EXPECT_EQ(findObject("Pkg.Dup", nullptr), linker->exports[kDupSound - 1]);
    // Tex exists but is a Texture. A class that does not fit gives null, not an object of another
    // class.
    EXPECT_EQ(findObject("Pkg.Tex", sound), nullptr);
    EXPECT_EQ(findObject("Pkg.Missing", nullptr), nullptr);
}

TEST_F(ObjectLookup, APathIntoAPackageNotLoadedSearchesObjectsInMemory) {
    UClass* light = test::ClassBuilder("Light", test::makeObjectClass()).build();
    UObject* transient = findOrCreatePackage(Name("Transient"));
    // The group is an ordinary object whose outer is the package; the lookup compares the name of
    // the outermost object, which for both Lamps is Transient.
    UObject* group = newObject(light, transient, Name("Group"), 0);
    UObject* deleted = newObject(light, group, Name("Lamp"), 0);
    markObjectDeleted(deleted);
    UObject* lamp = newObject(light, group, Name("Lamp"), 0);
    // Has no outer, so it is its own outermost object. Loose.Loose would find it if objects
    // without an outer were not left out.
    newObject(light, nullptr, Name("Loose"), 0);

    // The group part is not compared, objects marked deleted are skipped and the package itself is no match.
    EXPECT_EQ(findObject("Transient.Lamp", light), lamp);
    EXPECT_EQ(findObject("transient.Other.Lamp", nullptr), lamp);
    EXPECT_EQ(findObject("Transient.Transient", nullptr), nullptr);
    EXPECT_EQ(findObject("Loose.Loose", nullptr), nullptr);
    // This lookup never opens a package.
    EXPECT_EQ(findObject("Pkg.Tex", nullptr), nullptr);
    EXPECT_EQ(findLinker(Name("Pkg")), nullptr);
}

TEST_F(ObjectLookup, LoadObjectOpensThePackageAndLoadsWhatTheLookupQueued) {
    // The lookup makes Holder merely because it is the outer of Other. The flush inside loadObject
    // is what brings Holder to loaded 1 as well.
    UObject* other = loadObject("Pkg.Other", nullptr);

    Linker* linker = findLinker(Name("Pkg"));
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(other, linker->exports[kOther - 1]);
    EXPECT_EQ(other->outer, linker->exports[kHolder - 1]);
    EXPECT_EQ(other->outer->loaded, 1);
    EXPECT_TRUE(objectSystem().loadQueue.empty());
}

TEST_F(ObjectLookup, LoadObjectWithTheMetaclassIsTheClassLookup) {
    UObject* texture = loadObject("Pkg.Texture", metaClass());

    Linker* linker = findLinker(Name("Pkg"));
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(texture, linker->exports[kTexture - 1]);
    EXPECT_EQ(texture->loaded, 1);
    // Unlike the plain load above, this route loads the class but leaves other queued objects
    // waiting, so a caller who needs those must flush.
    EXPECT_FALSE(objectSystem().loadQueue.empty());
}

TEST_F(ObjectLookup, TheTextFormOfReferencesFindsObjectsThroughTheObjectSystem) {
    test::ClassBuilder holderBuilder("Holder", test::makeObjectClass());
    UClass* holder = holderBuilder.objectProperty("Ref").classProperty("Kind").build();
    UObject* object = newObject(holder, nullptr, Name(), 0);
    const UProperty* ref = holder->findProperty(Name("Ref"));
    const UProperty* kind = holder->findProperty(Name("Kind"));

    // Pkg is not open at this point: importing the text opens it, and the linker found below is
    // the proof.
    EXPECT_TRUE(ref->importText(object->propertyValue(Name("Ref")), "Pkg.Group.Tex"));
    // The form with a class name and quotes is accepted too; the path between the quotes is what
    // gets looked up.
    EXPECT_TRUE(kind->importText(object->propertyValue(Name("Kind")), "Class'Pkg.Sound'"));

    Linker* linker = findLinker(Name("Pkg"));
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(test::valueOf<UObject*>(object, "Ref"), linker->exports[kTex - 1]);
    EXPECT_EQ(test::valueOf<UObject*>(object, "Kind"), linker->exports[kSound - 1]);
}

TEST_F(ObjectLookup, LoadObjectWithoutDotOpensNoPackage) {
    // Without a dot the path names no package to open, so only objects already in memory can
    // match, and Tex is not among them.
    EXPECT_EQ(loadObject("Tex", nullptr), nullptr);
    EXPECT_EQ(findLinker(Name("Pkg")), nullptr);
}

} // namespace
} // namespace hv
