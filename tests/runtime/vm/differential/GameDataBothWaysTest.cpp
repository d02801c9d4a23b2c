// Every script function of every game-data package, called on its class's default object with each
// argument table, runs the same the checked way and the fast way (support/DifferentialRun.h).
#include "BuildPaths.h"
#include "support/DifferentialRun.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UState.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/calls/ScriptCall.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

// Pairs a function with the class whose default object it is called on. scriptFunctions collects
// the pairs of one loaded package; the test loads the packages in turn, joins their pairs into one
// list, and only then runs each pair through DifferentialRun with the argument tables. A function
// found in a state is paired with the class the search began at, not with the state.
struct Target {
    UClass* cls;
    UFunction* function;
};

// The script functions of the package's classes and of their states, in the order the classes were made.
std::vector<Target> scriptFunctions(const std::string& package) {
    std::vector<UClass*> classes;
    // The object list is not limited to one package, so classes are picked by the name of their
    // outermost object.
    for (UObject* object : allObjects())
        if (auto* cls = dynamic_cast<UClass*>(object); cls && cls->outermost()->name.str() == package)
            classes.push_back(cls);
    std::vector<Target> targets;
    // The lambda takes itself as self to be able to recurse; cls stays the same while node moves
    // down into states.
    const auto gather = [&](UClass* cls, UStruct* node, auto& self) -> void {
        for (UField* field : node->loadChildFields()) {
            if (auto* function = dynamic_cast<UFunction*>(field)) {
                // Natives and functions with an empty body have no bytecode to compare.
                if (!(function->functionFlags & FunctionFlags::Native) && !function->code.empty())
                    targets.push_back({cls, function});
            } else if (auto* state = dynamic_cast<UState*>(field); state && !dynamic_cast<UClass*>(field)) {
                self(cls, state, self);
            }
        }
    };
    for (UClass* cls : classes)
        gather(cls, cls, gather);
    return targets;
}

TEST(GameDataBothWays, EveryFunctionRunsTheSameBothWays) {
    test::FakeHome home;
    std::vector<Target> targets;
    {
        test::StderrCapture quiet;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
        for (const char* package :
             {"Core", "Engine", "Fire", "Extension", "RidAru", "HalvanText", "Halvan", "Editor"}) {
            Linker* linker = loadPackage(Name(package));
            ASSERT_NE(linker, nullptr) << package;
            // Export references count from 1, so the last valid one equals exports.size(). Making
            // every object first lets scriptFunctions find all the classes.
            for (size_t i = 1; i <= linker->exports.size(); ++i)
                linker->objectAt(static_cast<int32_t>(i));
            flushLoadQueue();
            for (const Target& target : scriptFunctions(package))
                targets.push_back(target);
        }
    }
    // Without this, an empty list would pass with nothing compared.
    ASSERT_FALSE(targets.empty());
    test::DifferentialRun run;
    int differences = 0;
    size_t calls = 0;
    for (const Target& target : targets) {
        UObject* context = target.cls->defaultObject.get();
        ASSERT_NE(context, nullptr) << target.cls->pathName();
        for (const test::ArgumentTable& table : test::argumentTables()) {
            ++calls;
            const auto difference = run.call(context, target.function,
                                             [&](vm::ScriptCall& call) { test::fillArguments(call, table); });
            if (difference) {
                ADD_FAILURE() << test::describe(*difference) << " (argument table of " << table.intValue
                              << ")";
                ++differences;
                // Leaves only the table loop: a function is reported once, and the next one still
                // runs.
                break;
            }
        }
    }
    EXPECT_EQ(differences, 0);
    std::printf("%zu functions, %zu calls, %llu native entries and events\n", targets.size(), calls,
                static_cast<unsigned long long>(run.entriesSeen()));
}

} // namespace
} // namespace hv
