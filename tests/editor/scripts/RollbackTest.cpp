// A failed compile run puts every class back as it was and leaves nothing it made alive.
#include "WorkspaceFixture.h"

#include "compiler/DefaultsExport.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <functional>
#include <sstream>

namespace hv::editor::test {
namespace {

// What a class is to the object model, as text: flags, layout, code, defaults, and whether its members and
// default object are alive.
std::string dumpClasses() {
    std::ostringstream out;
    for (UObject* object : allObjects()) {
        auto* cls = dynamic_cast<UClass*>(object);
        if (!cls || cls->pendingKill)
            continue;
        out << cls->pathName() << " flags " << cls->objectFlags << "/" << cls->classFlags << " size " << cls->size
            << "/" << cls->alignment << "/" << int(cls->linked) << " code "
            << std::hash<std::string>{}(std::string(cls->code.begin(), cls->code.end())) << " text "
            << cls->scriptText << " deps " << cls->dependencies.size() << " functions " << cls->classFunctions.size()
            << " states " << cls->states.size() << "\n";
        for (const UProperty* property : cls->properties)
            out << "  " << property->name.str() << "@" << property->offset << " kind " << int(property->kind)
                << " dead " << int(property->pendingKill) << "\n";
        for (UField* child : cls->childFields())
            out << "  child " << child->name.str() << " dead " << int(child->pendingKill) << "\n";
        if (cls->defaultObject)
            out << "  defaults " << cls->defaultObject.get() << " dead " << int(cls->defaultObject->pendingKill)
                << "\n"
                << compiler::classSourceWithDefaults(*cls) << "\n";
    }
    return out.str();
}

class Rollback : public WorkspaceTest {
protected:
    // Compiles the edits, which must fail with `error` among the results, and checks that the classes are
    // as before and that everything made since lies dead.
    void expectRollback(const std::map<UClass*, std::string>& edits, const std::string& error) {
        const std::string before = dumpClasses();
        const size_t watermark = allObjects().size();
        EXPECT_FALSE(workspace.compile(edits, false));
        const std::vector<std::string> texts = resultTexts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), error), texts.end()) << ::testing::PrintToString(texts);
        EXPECT_EQ(lastResult(), "Failure: compile errors, all classes restored");
        EXPECT_TRUE(workspace.results().back().isError);
        EXPECT_EQ(dumpClasses(), before);
        for (size_t i = watermark; i < allObjects().size(); ++i) {
            UObject* object = allObjects()[i];
            if (object && object->objectClass && object->objectClass->name != Name("Package")) {
                EXPECT_TRUE(object->pendingKill) << object->fullName();
            }
        }
    }

    static std::string text(const std::vector<std::string>& lines) {
        std::string joined;
        for (const std::string& line : lines)
            joined += line + "\r\n";
        return joined;
    }
};

TEST_F(Rollback, FirstPackageCompiledSecondFailed) {
    UClass* a = makeClass("PkgA", "RbA", "Object");
    UClass* b = makeClass("PkgB", "RbB", "Object");
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(workspace.compile({{a, text({"class RbA expands Object;", "var string Name2;", "function F() {}"})}},
                                  false));
    UObject* instance = newObject(a, findOrCreatePackage(Name("PkgA")), Name("RbA0"), 0);
    *reinterpret_cast<ScriptString*>(instance->propertyValue(Name("Name2"))) = "value";
    const uint8_t* block = instance->propertyBlock;
    expectRollback({{a, text({"class RbA expands Object;", "var int Added;", "var string Name2;"})},
                    {b, text({"class RbB expands Object;", "var int;"})}},
                   "Failure: compile errors, all classes restored");
    EXPECT_EQ(instance->propertyBlock, block);
    EXPECT_EQ(*reinterpret_cast<ScriptString*>(instance->propertyValue(Name("Name2"))), "value");
    EXPECT_TRUE(workspace.results().front().isError);
    EXPECT_EQ(workspace.results().front().sourceClass, b);
}

TEST_F(Rollback, ClassRenamedInItsText) {
    UClass* a = makeClass("PkgA", "RbA", "Object");
    ASSERT_NE(a, nullptr);
    expectRollback({{a, text({"class RbOther expands Object;"})}},
                   "Error, class RbA cannot be renamed or redefined here");
}

// An #exec line that loads a package the reader rejects fails the run like any compile error.
TEST_F(Rollback, CorruptExecPackage) {
    UClass* a = makeClass("PkgA", "RbA", "Object");
    ASSERT_NE(a, nullptr);
    setPackageFile(Name("Corrupt"), home.dir().write("System/Corrupt.q", std::string(64, '\x7f')));
    expectRollback({{a, text({"class RbA expands Object;", "#exec OBJ LOAD FILE=Corrupt.q", "var int Added;"})}},
                   "Failure: compile errors, all classes restored");
    EXPECT_TRUE(std::any_of(workspace.results().begin(), workspace.results().end() - 1,
                            [](const ScriptWorkspace::Message& m) {
                                return m.isError && m.text.find("Corrupt") != std::string::npos;
                            }))
        << ::testing::PrintToString(resultTexts());
}

// Marking stops at a class without script text; a layout change above it would leave its subclasses'
// objects in the old layout.
TEST_F(Rollback, SubclassNotRecompiled) {
    UClass* base = makeClass("PkgA", "RbBase", "Object");
    ASSERT_NE(base, nullptr);
    UClass* mid = makeClass("PkgA", "RbMid", base);
    ASSERT_NE(mid, nullptr);
    ASSERT_NE(makeClass("PkgA", "RbLeaf", mid), nullptr);
    mid->scriptText = nullptr;
    expectRollback({{base, text({"class RbBase expands Object;", "var int Added;"})}},
                   "Error, class RbBase changed layout but its subclass RbMid was not recompiled");
}

// A property that native code reads through its bound offset may move but not change.
TEST_F(Rollback, BoundPropertyRetyped) {
    UClass* pawn = findClass("Pawn");
    ASSERT_NE(pawn, nullptr);
    workspace.loadScriptClasses();
    std::string source = pawn->scriptText->text;
    const size_t at = source.find("var float MoveTimer;");
    ASSERT_NE(at, std::string::npos);
    source.replace(at, 20, "var int MoveTimer;");
    expectRollback({{pawn, source}}, "Error, class Pawn: property MoveTimer is read by native code and was "
                                     "removed or changed");
}

TEST_F(Rollback, BoundPropertyMovesWithANewActorVariable) {
    UClass* actor = findClass("Actor");
    ASSERT_NE(actor, nullptr);
    workspace.loadScriptClasses();
    UObject* pawn = newObject(findClass("Pawn"), findOrCreatePackage(Name("MyMod")), Name("Pawn0"), 0);
    const uint64_t before = offsets::Pawn::MoveTimer;
    *reinterpret_cast<float*>(pawn->propertyBlock + before) = 2.5f;
    // Variables come before the functions: the new one goes after the last of Actor's.
    std::string source = actor->scriptText->text;
    const size_t last = source.find('\n', source.find("var Object RenderInterface;"));
    ASSERT_NE(last, std::string::npos);
    source.insert(last + 1, "var int AddedByTest;\r\n");
    ASSERT_TRUE(workspace.compile({{actor, source}}, false)) << ::testing::PrintToString(resultTexts());
    EXPECT_NE(offsets::Pawn::MoveTimer, before);
    EXPECT_EQ(*reinterpret_cast<float*>(pawn->propertyBlock + offsets::Pawn::MoveTimer), 2.5f);
}

} // namespace
} // namespace hv::editor::test
