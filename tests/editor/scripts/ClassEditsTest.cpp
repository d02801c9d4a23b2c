// Deleting a class and setting one of its defaults.
#include "WorkspaceFixture.h"

#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"

namespace hv::editor::test {
namespace {

// Drives the workspace's class deletion and default setting through tables that pair each call
// with its exact message. The returned bool is derived from the same text, and comparing the whole
// message list shows that each call replaces the messages of the one before. The classes are built
// first, because whether one can go depends on what still refers to it when its row runs.
TEST_F(WorkspaceTest, DeleteRefusalsAndDeletion) {
    UClass* parent = makeClass("MyMod", "DParent", "Object");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(makeClass("MyMod", "DChild", parent), nullptr);
    UClass* used = makeClass("MyMod", "DUsed", "Object");
    UClass* referenced = makeClass("MyMod", "DReferenced", "Object");
    UClass* inCode = makeClass("MyMod", "DInCode", "Object");
    UClass* inValue = makeClass("MyMod", "DInValue", "Object");
    UClass* user = makeClass("MyMod", "DUser", "Object");
    UClass* native = makeClass("MyMod", "DNative", "Object");
    ASSERT_TRUE(used && referenced && inCode && inValue && user && native);
    // With this bit set, deletion is refused with the same message that a null class gets.
    native->objectFlags |= 0x04000000;
    ASSERT_TRUE(compileText(inCode, {"class DInCode expands Object;", "var int Count;"})) << lastResult();
    // The class also refers to itself through Self2, yet the refusal expected below names
    // DUser.Ref, the reference from another class.
    ASSERT_TRUE(compileText(referenced, {"class DReferenced expands Object;", "var DReferenced Self2;"}))
        << lastResult();
    // DUser holds three kinds of link: Ref is typed by DReferenced, F casts to DInCode, and the
    // default of Any points at DInValue. The first two block deletion; a mere default value does
    // not. DInCode is compiled earlier so that its Count exists when F reads it.
    ASSERT_TRUE(compileText(user, {"class DUser expands Object;", "var DReferenced Ref;", "var Object Any;",
                                   "function int F(Object O) { return DInCode(O).Count; }", "defaultproperties",
                                   "{", "    Any=Class'MyMod.DInValue'", "}"}))
        << lastResult();
    newObject(used, findOrCreatePackage(Name("MyMod")), Name("DUsed0"), 0);

    struct Case {
        UClass* cls;
        std::string outcome;
    };
    const std::vector<Case> cases = {
        {nullptr, "Error, cannot delete a built-in or native class"},
        {native, "Error, cannot delete a built-in or native class"},
        {parent, "Error, cannot delete DParent: it has subclass DChild"},
        {used, "Error, cannot delete DUsed: it is used by MyMod.DUsed0"},
        {referenced, "Error, cannot delete DReferenced: it is referenced by MyMod.DUser.Ref"},
        {inCode, "Error, cannot delete DInCode: it is used by the code of MyMod.DUser"},
        {inValue, "Deleted MyMod.DInValue"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(workspace.deleteClass(c.cls), c.outcome.starts_with("Deleted")) << c.outcome;
        EXPECT_EQ(resultTexts(), std::vector<std::string>{c.outcome});
    }
    // Deletion marks the class, its default object and its script text together, and takes the
    // class off the changed set so that no later export picks it up.
    EXPECT_TRUE(inValue->pendingKill);
    EXPECT_TRUE(inValue->defaultObject->pendingKill);
    EXPECT_TRUE(inValue->scriptText->pendingKill);
    EXPECT_FALSE(workspace.changedClasses.contains(inValue));
}

TEST_F(WorkspaceTest, SetDefaultElement) {
    UClass* cls = makeClass("MyMod", "Defaults", "Object");
    ASSERT_NE(cls, nullptr);
    ASSERT_TRUE(compileText(cls, {"class Defaults expands Object;", "var int Skins[2];"})) << lastResult();
    // Emptied after the compile, so that finding the class there at the end proves setDefault put
    // it back.
    workspace.changedClasses.clear();
    struct Case {
        std::string property, value, outcome;
    };
    // Skins has two elements, so index 1 is the last valid one and 2 the first refused. Round and
    // square brackets are both read as an index.
    const std::vector<Case> cases = {
        {"Skins(1)", "5", "Set default Defaults.Skins(1) to 5"},
        {"Skins[2]", "5", "Error, Defaults has no property Skins[2]"},
        // 2^32 + 1 would wrap to 1 in 32 bits; it saturates and stays out of range.
        {"Skins[4294967297]", "5", "Error, Defaults has no property Skins[4294967297]"},
        {"Nothing", "5", "Error, Defaults has no property Nothing"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(workspace.setDefault(cls, c.property, c.value), c.outcome.starts_with("Set default")) << c.property;
        EXPECT_EQ(resultTexts(), std::vector<std::string>{c.outcome});
    }
    EXPECT_EQ(*reinterpret_cast<int32_t*>(cls->defaultObject->propertyValue(Name("Skins"), 1)), 5);
    EXPECT_TRUE(workspace.changedClasses.contains(cls));
    // With no class to name, the message says "class" where the class's name would stand.
    EXPECT_FALSE(workspace.setDefault(nullptr, "Skins", "1"));
    EXPECT_EQ(lastResult(), "Error, class has no property Skins");
}

} // namespace
} // namespace hv::editor::test
