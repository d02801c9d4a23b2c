// A compiled script package saved and then loaded by the runtime in a process of its own: the loaded
// classes, fields and code equal the compiled ones, and the functions run.
//
// The parent case compiles and saves, describes what it compiled into a file and starts this test program
// again for the child case, which loads the package from a root holding the seed Core, describes what it
// loaded and runs the functions. Run alone, the child case is skipped.
#include "../CodeFixture.h"
#include "SeededRoot.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UTextBuffer.h"
#include "package/BytecodeSave.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/Writer.h"
#include "vm/calls/ScriptCall.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Compiles and saves a package in one process, loads it in another and compares the two. Object
// indices and pointers mean nothing across processes, so both sides go through describe, which
// turns a package into sorted text with paths and names in place of indices. The parent passes the
// root folder and its own description to the child through two environment variables. It then
// judges the child by its exit status and its captured output.
extern char** environ;

namespace hv {
namespace {

// Must match the suite and test name of the child case below, as it serves both as the filter and
// as the text looked for in the output.
constexpr const char* childCase = "ScriptPackageReloadChild.LoadsWhatTheParentSaved";

// Object operands as paths and names as text, so that code compares across processes.
class PathOperands final : public CodeOperandSink {
public:
    void writeCodeObject(Writer& out, uint32_t objectIndex) override {
        const std::vector<UObject*>& objects = allObjects();
        // An index beyond the object list is written like a null entry. The angle brackets keep
        // objects apart from names, which stand in quotes.
        const UObject* object = objectIndex < objects.size() ? objects[objectIndex] : nullptr;
        out.writeString(object ? "<" + object->pathName() + ">" : "<None>");
    }
    Name writeCodeName(Writer& out, uint32_t nameIndex) override {
        const Name name = Name::fromIndex(nameIndex);
        out.writeString("'" + name.str() + "'");
        return name;
    }
};

std::string path(const UObject* object) {
    return object ? object->pathName() : "None";
}

// Everything the stored forms carry, one object a line, in path order (layouts are worked out on loading).
std::string describe(UObject* package) {
    // The casts below are separate tests and not an else chain, so an object gets the part of each
    // base type it has: a class, for example, also gets the struct part with its children and
    // code.
    std::vector<std::string> lines;
    for (UObject* object : compiler::collectPackageObjects(package)) {
        std::ostringstream line;
        line << path(object);
        if (auto* field = dynamic_cast<UField*>(object))
            line << " super=" << path(field->superField) << " next=" << path(field->next);
        if (auto* node = dynamic_cast<UStruct*>(object)) {
            line << " children=" << path(node->children) << " text=" << path(node->scriptText)
                 << " declared=" << node->declaredName.str() << " line=" << node->line
                 << " pos=" << node->textPos << " codeSize=" << node->code.size() << " code=";
            Writer code;
            PathOperands operands;
            // Writes the code into the buffer, with the object and name operands going through
            // PathOperands, so the bytes hold text where the code in memory holds indices.
            walkBytecode(node->code, operands, code);
            for (uint8_t byte : code.bytes())
                line << std::hex << int(byte) << std::dec << ' ';
        }
        if (auto* function = dynamic_cast<UFunction*>(object))
            line << " native=" << function->nativeIndex << " precedence=" << int(function->operatorPrecedence)
                 << " flags=" << function->functionFlags;
        if (auto* state = dynamic_cast<UState*>(object))
            line << " probes=" << state->probeMask << " ignores=" << state->ignoreMask
                 << " labels=" << state->labelTableOffset << " stateFlags=" << state->stateFlags;
        if (auto* cls = dynamic_cast<UClass*>(object)) {
            line << " classFlags=" << cls->classFlags << " within=" << path(cls->classWithin)
                 << " config=" << cls->configName.str() << " dependencies=" << cls->dependencies.size();
            for (Name import : cls->packageImports)
                line << " import=" << import.str();
        }
        if (auto* property = dynamic_cast<UProperty*>(object))
            line << " kind=" << int(property->kind) << " dim=" << property->arrayDim
                 << " flags=" << property->propertyFlags << " category=" << property->category.str()
                 << " enum=" << path(property->enumType);
        if (auto* enumeration = dynamic_cast<UEnum*>(object))
            for (Name name : enumeration->names)
                line << ' ' << name.str();
        if (auto* constant = dynamic_cast<UConst*>(object))
            line << " value=" << constant->value;
        lines.push_back(line.str());
    }
    // Objects are collected in creation order, which loading need not repeat; sorting makes the
    // text independent of it.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Runs the child case with the root and the parent's description; its exit status, its output in `output`.
int runChild(const std::filesystem::path& root, const std::filesystem::path& described, std::string& output) {
    const std::filesystem::path log = root / "child.log";
    const std::string filter = std::string("--gtest_filter=") + childCase;
    // Set before the spawn, because the child gets this process's environment through environ.
    setenv("HV_RELOAD_ROOT", root.c_str(), 1);
    setenv("HV_RELOAD_DESCRIBED", described.c_str(), 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added: output must already go to the log when
    // standard error is made a copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Names the running test program itself. It is an array and not a literal because argv takes
    // pointers to non-const characters.
    char program[] = "/proc/self/exe";
    std::string filterArgument = filter;
    char* argv[] = {program, filterArgument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // Removed again so that the child case is still skipped if this process comes to it later.
    unsetenv("HV_RELOAD_ROOT");
    unsetenv("HV_RELOAD_DESCRIBED");
    if (spawned != 0)
        return -1;
    int status = 0;
    // Waits for the child to end before the log is read, so its output is complete.
    waitpid(child, &status, 0);
    output = test::readFile(log);
    // A child ended by a signal gives −1, like a failed spawn, so neither can pass for the status
    // 0 of a good run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScriptPackageReload : public test::CodeTest {
protected:
    // Declarations, the operators with their native numbers, then code.
    static std::string source() {
        // The functions cover different kinds of stored code: a call to another function, strings,
        // a constant with short-circuit operators, and a loop with locals.
        return "var int Total;\n"
               "const Limit = 7;\n"
               "enum EMood { MOOD_Calm, MOOD_Cross };\n"
               "var EMood Mood;\n" +
               operatorDeclarations() +
               "static function int Add3(int A, int B, int C) { return A + B + C; }\n"
               "static function int Twice(int A) { return Add3(A, A, 0); }\n"
               "static function string Greet(string S) { return \"Hi \" $ S; }\n"
               "static function bool Between(int A, int B) { return A < B && !(A == B) || B == Limit; }\n"
               "static function int Loop(int N) { local int I, T; for (I = 0; I < N; I++) T += I; return T; "
               "}\n";
    }
};

TEST_F(ScriptPackageReload, ASavedPackageLoadsAsCompiledInAProcessOfItsOwn) {
    test::SeededRoot root;
    // The writer refers to Core.Object through the Core on disk.
    setPackageFile(Name("Core"), root.system() / "Core.q");
    ASSERT_EQ(compileThing(source()), "");
    // Runs the code before it is saved (0 + 1 + 2 + 3 + 4 = 10), so that a failure here points to
    // compiling and not to saving or loading.
    ASSERT_EQ(callInt("Loop", {5}), 10);

    // Classes made in memory before any Core file was open lack what loaded ones have: intrinsic classes
    // their outer, Object its class.
    objectClass->objectClass = metaClass();
    for (auto& [name, cls] : objectSystem().classes)
        if (!cls->outer)
            cls->outer = test::package("Core");

    UObject* package = test::package("Test");
    std::string error;
    ASSERT_TRUE(compiler::savePackage(package, root.system() / "Test.q", &error)) << error;
    const std::string described = describe(package);
    // Guards against two empty descriptions comparing equal. The space ends the path, so the
    // function itself must have a line, not just something inside it.
    EXPECT_NE(described.find("Test.Thing.Loop "), std::string::npos) << described;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the child reads it.
    std::ofstream(root.path() / "described.txt") << described;

    std::string output;
    EXPECT_EQ(runChild(root.path(), root.path() / "described.txt", output), 0) << output;
    // Status 0 alone is not enough, since a skipped case ends with it too; the OK line shows that
    // the child case ran and passed.
    EXPECT_NE(output.find("[       OK ] " + std::string(childCase)), std::string::npos) << output;
}

TEST(ScriptPackageReloadChild, LoadsWhatTheParentSaved) {
    const char* root = std::getenv("HV_RELOAD_ROOT");
    const char* described = std::getenv("HV_RELOAD_DESCRIBED");
    if (!root || !described)
        GTEST_SKIP() << "started by ASavedPackageLoadsAsCompiledInAProcessOfItsOwn";
    initRuntime(root);
    ASSERT_NE(loadPackage(Name("Test")), nullptr);
    UObject* package = findOrCreatePackage(Name("Test"));
    // describe lists only objects that exist in memory, so the package's objects are brought in
    // first.
    compiler::loadPackageObjects(package);
    EXPECT_EQ(describe(package), test::readFile(described));

    UClass* thing = findClass("Test.Thing");
    ASSERT_NE(thing, nullptr);
    auto call = [&](const char* name, auto push) {
        UFunction* function = thing->findFunction(Name(name));
        // Not an ASSERT, which returns without a value and so cannot stand in a lambda that
        // returns one.
        EXPECT_NE(function, nullptr) << name;
        auto prepared = std::make_unique<vm::ScriptCall>();
        if (!function)
            return prepared;
        prepared->prepareFunction(thing->defaultObject.get(), function);
        // Arguments go in after the function is prepared and before it is invoked.
        push(*prepared);
        prepared->invoke();
        // Handing back the call itself keeps it alive while the caller reads through
        // returnValue().
        return prepared;
    };
    auto intOf = [](const std::unique_ptr<vm::ScriptCall>& c) {
        return *static_cast<int32_t*>(c->returnValue());
    };
    // The arguments fill different decimal places, so a lost or repeated one shows in the sum.
    EXPECT_EQ(intOf(call("Add3", [](vm::ScriptCall& c) { c.pushInt(1).pushInt(20).pushInt(300); })), 321);
    EXPECT_EQ(intOf(call("Twice", [](vm::ScriptCall& c) { c.pushInt(21); })), 42);
    EXPECT_EQ(intOf(call("Loop", [](vm::ScriptCall& c) { c.pushInt(5); })), 10);
    // The temporary call lives until the end of the full expression, so the string is compared
    // before it is destroyed.
    EXPECT_EQ(*static_cast<std::string*>(
                  call("Greet", [](vm::ScriptCall& c) { c.pushString("Bo"); })->returnValue()),
              "Hi Bo");
    auto between = [&](int a, int b) {
        // The script bool is read as a 32-bit word, and any value but 0 counts as true.
        return *static_cast<uint32_t*>(
                   call("Between", [&](vm::ScriptCall& c) { c.pushInt(a).pushInt(b); })->returnValue()) != 0;
    };
    // (1, 2) passes through A < B and A != B. (2, 2) fails there, and B is not 7. (9, 7) fails A <
    // B but passes because B equals Limit, so the constant has to survive the reload.
    EXPECT_TRUE(between(1, 2));
    EXPECT_FALSE(between(2, 2));
    EXPECT_TRUE(between(9, 7));
}

} // namespace
} // namespace hv
