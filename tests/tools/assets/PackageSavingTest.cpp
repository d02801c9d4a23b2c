// Which objects a saved package holds, the flags its exports keep, and where a content package goes.
#include "assets/saving/PackageSaving.h"
#include "assets/saving/ScriptPackage.h"

#include "core/UTextBuffer.h"
#include "core/UserData.h"
#include "package/ObjectSystem.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UFont.h"
#include "package/resources/UMesh.h"
#include "package/resources/UMusic.h"
#include "package/resources/UPalette.h"
#include "package/resources/USound.h"
#include "support/ClassBuilder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv::compiler {
namespace {

// Compares what package saving picks, stores and names with literal expected values. The two table
// tests stand alone, one for flag words and one for file paths. The fixture tests share a package
// that the fixture's constructor fills anew for each of them: one asks which objects would be
// saved, the other marks objects as deleted and then looks for the mark.
std::vector<std::string> names(const std::vector<UObject*>& objects) {
    std::vector<std::string> result;
    for (const UObject* object : objects)
        result.push_back(object->name.str());
    return result;
}

TEST(PackageSaving, ExportFlagsKeepTheMaskAndAddTheUnpairedBits) {
    struct Case {
        uint32_t flags;
        uint32_t stored;
    };
    // The bits 0x10000, 0x20000 and 0x40000 are added unless the bit four places higher is set:
    // 0x400000 | 0x10000 gains only 0x20000 and gives 0x430000.
    const Case cases[] = {
        {0, 0x70000},
        {0x4000 | 0x8 | 0x2, 0x70000},   // bits outside the mask go
        {0x1 | 0x4 | 0x20, 0x70025},     // bits inside it stay
        {0x100000 | 0x200000, 0x340000}, // both pairs kept, only 0x40000 added
        {0x400000 | 0x10000, 0x430000},
        {0xFFFFFFFF, 0x067F0025},
    };
    for (const Case& c : cases)
        EXPECT_EQ(storedExportFlags(c.flags), c.stored) << std::hex << c.flags;
}

class PackageMembers : public ::testing::Test {
protected:
    PackageMembers() {
        UClass* object = hv::test::makeObjectClass();
        pkg = hv::test::package("Pkg");
        hv::test::ClassBuilder builder("A", object, pkg);
        builder.intProperty("Kept");
        builder.function("F").local(PropertyKind::Int, "L").build();
        cls = builder.build();
        cls->scriptText = hv::test::makeObject<UTextBuffer>("ScriptText", cls);
        // Lies inside the class, but scriptText points to the other buffer, so the class does not
        // link to this one.
        hv::test::makeObject<UTextBuffer>("StrayText", cls);
        hv::test::makeProperty(PropertyKind::Int, "Dropped", cls);
        // G is not appended to the class's children. InG is linked to G, yet goes with it, because
        // the chain from the class does not reach G.
        auto* unlinked = hv::test::makeObject<UFunction>("G", cls);
        hv::test::appendChild(unlinked, hv::test::makeProperty(PropertyKind::Int, "InG", unlinked));
        UObject* group = hv::test::makeObject("Group", pkg);
        hv::test::makeObject("InGroup", group);
        // Left out of the saved list, but not expected among the deleted objects either.
        hv::test::makeObject("Hidden", pkg)->objectFlags = 0x4000;
        UObject* dead = hv::test::makeObject("Dead", pkg);
        hv::test::makeObject("UnderDead", dead);
        // Only the outer object is marked here; markUnlinkedObjects is expected to pass the mark
        // on to UnderDead.
        dead->pendingKill = 1;
        auto* intrinsic = hv::test::makeObject<UClass>("Intrinsic", pkg);
        objectSystem().classes[intrinsic->name] = intrinsic;
        hv::test::makeObject("Elsewhere", hv::test::package("Other"));
    }

    UObject* pkg;
    UClass* cls;
};

TEST_F(PackageMembers, OnlyLinkedLiveObjectsOfThePackageAreSavedInCreationOrder) {
    EXPECT_EQ(names(collectPackageObjects(pkg)),
              (std::vector<std::string>{"A", "Kept", "F", "L", "ScriptText", "Group", "InGroup"}));
    EXPECT_NE(cls->defaultObject, nullptr); // the default object is in the package, but not saved
    EXPECT_EQ(cls->defaultObject->outer, pkg);
}

TEST_F(PackageMembers, UnlinkedObjectsAreMarkedDeleted) {
    markUnlinkedObjects(pkg);
    std::vector<std::string> deleted;
    // The search covers allObjects(), not just Pkg, so a mark on Elsewhere would show as well.
    for (UObject* object : allObjects())
        if (object && object->pendingKill)
            deleted.push_back(object->name.str());
    EXPECT_EQ(deleted, (std::vector<std::string>{"StrayText", "Dropped", "G", "InG", "Dead", "UnderDead"}));
}

template <class T> UObject* makeIn(UObject* package) {
    return hv::test::makeObject<T>("X", package);
}

TEST(PackageSaving, AContentPackageIsNamedByWhatItHolds) {
    hv::test::FakeHome home;
    struct Case {
        const char* package;
        std::vector<UObject* (*)(UObject*)> holds;
        const char* relative;
    };
    // Where kinds mix, a class or a sound or music wins over a texture, and a mesh wins over a
    // sound. Palettes alone decide nothing, so they go to System like an empty package.
    const Case cases[] = {
        {"TexAndClass", {makeIn<UTexture>, makeIn<UClass>}, "System/TexAndClass.q"},
        {"SoundsAndTex", {makeIn<UTexture>, makeIn<USound>}, "Sounds/SoundsAndTex.qax"},
        {"MusicAndTex", {makeIn<UTexture>, makeIn<UMusic>}, "Music/MusicAndTex.qmx"},
        {"Fonts", {makeIn<UFont>}, "Textures/Fonts.qtx"},
        {"Fire", {makeIn<UFireTexture>}, "Textures/Fire.qtx"},
        {"Mesh", {makeIn<USound>, makeIn<ULodMesh>}, "System/Mesh.q"},
        {"Palettes", {makeIn<UPalette>}, "System/Palettes.q"},
        {"Empty", {}, "System/Empty.q"},
    };
    for (const Case& c : cases) {
        UObject* package = hv::test::package(c.package);
        for (auto holds : c.holds)
            holds(package);
        EXPECT_EQ(packageFilePath(package), userDataHome() / c.relative) << c.package;
    }
    // The expected paths above start from userDataHome() itself, so a wrong home could go
    // unnoticed there; this pins it to the fake one.
    EXPECT_EQ(userDataHome(), home.dataHome() / "halvan");
}

} // namespace
} // namespace hv::compiler
