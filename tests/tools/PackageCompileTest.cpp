// The package compile driver: the order of the passes over the class tree, failures and what they stop,
// the reset of a class before each pass and the defaults rebuilt after the second.

#include "DriverFixture.h"

#include "compiler/ClassFlags.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "support/TempDir.h"

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;

// Feeds small class sources to the package driver and checks the lines it logs and the state in
// which it leaves the classes. A test registers sources with add, calls takeLines to drop what has
// been logged so far, runs compileAll and compares the new lines. The driver parses the whole
// tree, parents first, before it compiles any class, and the first error ends the run. Flags 0x12
// on a class show that both passes are done, and such a class is skipped by a later run.
class PackageCompile : public DriverTest {};

TEST_F(PackageCompile, ParentsComeFirstAndBrothersInObjectListOrder) {
    // B is added first: its parent A is a placeholder until A's source arrives.
    UClass* b = add("B.qc", "class B expands A;\n");
    UClass* a = add("A.qc", "class A expands Object;\n");
    UClass* c = add("C.qc", "class C expands A;\n");
    ASSERT_TRUE(a && b && c);
    // A's source has to fill the placeholder that B already points to; a second object for A would
    // leave B with the wrong parent.
    EXPECT_EQ(b->superClass(), a);
    takeLines();

    EXPECT_TRUE(compileAll());
    EXPECT_EQ(takeLines(), (Lines{"Parsing A", "Parsing B", "Parsing C", "Compiling A", "Compiling B",
                                  "Compiling C"}));
    for (UClass* cls : {a, b, c}) {
        EXPECT_EQ(cls->classFlags & 0x12u, 0x12u) << cls->name.str();
        EXPECT_NE(cls->defaultObject, nullptr);
    }

    // Nothing is parsed twice.
    EXPECT_TRUE(compileAll());
    // Flags 0x12 are still set from the first run, so the second has nothing to do and logs
    // nothing.
    EXPECT_EQ(takeLines(), Lines{});
}

TEST_F(PackageCompile, AFailureStopsTheWalkWithOneResultLine) {
    add("A.qc", "class A expands Object;\n");
    UClass* b = add("B.qc", "class B expands A;\n\nvar int;\n");
    add("C.qc", "class C expands A;\n");
    // Stale code from an earlier compile: it must be gone afterwards even though the parse of B
    // fails.
    b->code = {1, 2, 3};
    takeLines();

    EXPECT_FALSE(compileAll());
    Lines log = takeLines();
    ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[0], "Parsing A");
    EXPECT_EQ(log[1], "Parsing B");
    // The bad declaration is on the third line, after the class line and an empty one. rfind with
    // position 0 tests for a prefix, so the wording of the error is left open.
    EXPECT_EQ(log[2].rfind("Test/Classes/B.qc(3) : Error, ", 0), 0u) << log[2];
    EXPECT_EQ(driver->errorCount(), 1);
    EXPECT_EQ(b->classFlags & 0x12u, 0u);
    EXPECT_TRUE(b->code.empty());
}

TEST_F(PackageCompile, ScriptEndsThatLeaveNestsOpen) {
    struct Case {
        const char* source;
        const char* line;
    };
    const Case cases[] = {
        {"/* class Broken expands Object; */\n", "Test/Classes/Broken.qc(2) : Error, Missing 'Class' definition"},
        {"class Broken expands Object;\nfunction F()\n{\n",
         "Test/Classes/Broken.qc(4) : Error, Unexpected end of script in 'Function' block"},
    };
    // Both rows use the same class name, so the second add also shows that a class that failed
    // before is parsed again with its new source. The line reported is where the script ends: one
    // newline gives 2, three give 4.
    for (const Case& row : cases) {
        SCOPED_TRACE(row.source);
        ASSERT_NE(add("Broken.qc", row.source), nullptr);
        takeLines();
        EXPECT_FALSE(compileAll());
        EXPECT_EQ(takeLines(), (Lines{"Parsing Broken", row.line}));
    }
}

TEST_F(PackageCompile, AClassWithoutSourceFileIsNamedByItsClass) {
    UClass* loose = ClassBuilder("Loose", objectClass, testPackage).build();
    loose->objectClass = metaClass();
    auto* text = makeObject<UTextBuffer>("ScriptText", loose);
    text->text = "class Loose expands Object;\r\nvar int;\r\n";
    loose->scriptText = text;

    EXPECT_FALSE(compileAll());
    Lines log = takeLines();
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[1].rfind("Loose.qc(2) : Error, ", 0), 0u) << log[1];
}

TEST_F(PackageCompile, TheFirstPassResetsAndInheritsClassFlags) {
    objectClass->classFlags |= 0x480;
    objectClass->configName = Name("Game");
    UClass* within = ClassBuilder("Holder", objectClass, testPackage).build();
    objectClass->classWithin = within;
    UClass* a = add("A.qc", "class A expands Object;\nvar() config int Speed;\nvar() localized string Title;\n");
    // Bits left over from before: the first pass has to clear them, not add the inherited ones on
    // top.
    a->classFlags |= 0x1 | 0x100;

    ASSERT_TRUE(compileAll()) << ::testing::PrintToString(lines);
    // 0x1 and 0x100 cleared, 0x80 and 0x400 inherited, 0x4 and 0x20 from the properties.
    EXPECT_EQ(a->classFlags & 0xFFFu, 0x400u | 0x80u | 0x20u | 0x12u | 0x4u);
    EXPECT_EQ(a->configName, Name("Game"));
    EXPECT_EQ(a->classWithin, within);
    // Undoes the link set above, so that objectClass does not go on pointing to this test's Holder
    // class.
    objectClass->classWithin = nullptr;
}

TEST_F(PackageCompile, DefaultsAreRebuiltFromTheParentAndTheBlock) {
    add("A.qc", "class A expands Object;\nvar int Speed;\nvar int Size;\n"
                "defaultproperties\n{\n    Speed=5\n    Size=7\n}\n");
    UClass* b = add("B.qc", "class B expands A;\nvar int Extra;\ndefaultproperties\n{\n Size=9\n Extra=1\n}\n");
    ASSERT_TRUE(compileAll()) << ::testing::PrintToString(lines);
    UObject* defaults = b->defaultObject.get();
    // B's block does not mention Speed, so 5 comes from A's defaults, which must be complete
    // before B's are built. Size is in both blocks and B's 9 replaces the 7.
    EXPECT_EQ(valueOf<int32_t>(defaults, "Speed"), 5);
    EXPECT_EQ(valueOf<int32_t>(defaults, "Size"), 9);
    EXPECT_EQ(valueOf<int32_t>(defaults, "Extra"), 1);
}

TEST_F(PackageCompile, ExceptionsOutsideTheClassCompilerAreResultLines) {
    TempDir dir;
    // The directory has to live until compileAll, which is when the file is opened.
    setPackageFile(Name("Broken"), dir.write("Broken.q", "not a package"));

    // A defaults lookup that opens a broken package.
    add("A.qc", "class A expands Object;\nvar Object Ref;\ndefaultproperties\n{\n Ref=Object'Broken.Nowhere'\n}\n");
    takeLines();
    EXPECT_FALSE(compileAll());
    Lines log = takeLines();
    ASSERT_EQ(log.size(), 3u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[2].rfind("Test/Classes/A.qc(0) : Error, ", 0), 0u) << log[2];
    EXPECT_EQ(driver->errorCount(), 1);
}

TEST_F(PackageCompile, AnObjLoadOfABrokenPackageFailsTheCompile) {
    TempDir dir;
    setPackageFile(Name("Broken"), dir.write("Broken.q", "not a package"));
    add("A.qc", "class A expands Object;\n#exec OBJ LOAD FILE=..\\System\\Broken.q\n");
    takeLines();
    EXPECT_FALSE(compileAll());
    Lines log = takeLines();
    // Only "Parsing A" comes before the error: the #exec line is carried out during the first
    // pass, so A is never compiled.
    ASSERT_EQ(log.size(), 2u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[1].rfind("Test/Classes/A.qc(0) : Error, ", 0), 0u) << log[1];
}

} // namespace
} // namespace hv::test
