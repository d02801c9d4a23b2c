/*
 * Measures script compilation by two routes, and a recompile that changes the layout of a class
 * with many live instances. All the benchmarks share one runtime, which the first of them to run
 * starts. The direct route does for itself what it needs from the loaded classes: it orders them
 * by inheritance, groups them by package and hands their sources to one compiler per package.
 */
#include "BuildPaths.h"
#include "compiler/DefaultsExport.h"
#include "compiler/PackageCompiler.h"
#include "core/UClass.h"
#include "core/UTextBuffer.h"
#include "editor/scripts/ScriptWorkspace.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/startup/Runtime.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

// Compile All of the game data through the workspace (snapshots, resets, migration checks, the offsets
// bound again) against the bare compiler handed the same sources, and the migration of 100k live objects
// when one class's layout changes.

namespace {

// The static's initialiser runs once per process, so later calls do nothing. Editor mode is set
// before the runtime starts.
void startOnGameData() {
    static const bool started = [] {
        hv::setEditorMode(true);
        hv::startRuntime(HV_GAME_DATA_TREE);
        return true;
    }();
    (void)started;
}

// Lists a class, then its subclasses by name, each followed directly by its own subtree, so a
// superclass precedes its subclasses. If Object has children B and A, and A has child C, the order
// is Object, A, C, B.
std::vector<hv::UClass*> scriptClassesInTreeOrder(hv::UClass* cls, int depth = 0) {
    std::vector<hv::UClass*> order;
    // Bounds the recursion even if superclass links formed a loop; classes more than 64 levels
    // down are left out.
    if (depth > 64)
        return order;
    // A class without script text is not listed itself, but its subclasses are still visited.
    if (cls->scriptText)
        order.push_back(cls);
    std::vector<hv::UClass*> children;
    for (hv::UObject* object : hv::allObjects()) {
        auto* child = dynamic_cast<hv::UClass*>(object);
        if (child && !child->pendingKill && child->superClass() == cls)
            children.push_back(child);
    }
    std::sort(children.begin(), children.end(),
              [](const hv::UClass* a, const hv::UClass* b) { return a->name.str() < b->name.str(); });
    for (hv::UClass* child : children) {
        std::vector<hv::UClass*> below = scriptClassesInTreeOrder(child, depth + 1);
        order.insert(order.end(), below.begin(), below.end());
    }
    return order;
}

void BM_CompileAllWorkspace(benchmark::State& state) {
    startOnGameData();
    hv::editor::ScriptWorkspace workspace;
    for (auto _ : state) {
        if (!workspace.compile({}, true)) {
            state.SkipWithError(workspace.results().back().text.c_str());
            return;
        }
    }
}
BENCHMARK(BM_CompileAllWorkspace)->Unit(benchmark::kMillisecond);

void BM_CompileAllBareCompiler(benchmark::State& state) {
    startOnGameData();
    hv::editor::ScriptWorkspace workspace;
    workspace.loadScriptClasses();
    for (auto _ : state) {
        // Gathered anew in each iteration, so the ordering and the export of the sources count
        // towards the time.
        const std::vector<hv::UClass*> order = scriptClassesInTreeOrder(hv::coreObjectClass());
        std::vector<hv::UObject*> packages;
        for (hv::UClass* cls : order) {
            // Keeps each package once, in the order its first class appears in the tree.
            if (std::find(packages.begin(), packages.end(), cls->outer) == packages.end())
                packages.push_back(cls->outer);
        }
        for (hv::UObject* package : packages) {
            auto driver = hv::compiler::makePackageCompiler(package, [](const std::string&) {});
            for (hv::UClass* cls : order) {
                if (cls->outer == package)
                    driver->addClassSource(cls->name.str() + ".qc", hv::compiler::classSourceWithDefaults(*cls));
            }
            if (!driver->compile()) {
                state.SkipWithError("the bare compile failed");
                return;
            }
        }
    }
}
BENCHMARK(BM_CompileAllBareCompiler)->Unit(benchmark::kMillisecond);

void BM_Migrate100kObjects(benchmark::State& state) {
    startOnGameData();
    hv::editor::ScriptWorkspace workspace;
    // Static, as the benchmark function can be entered several times in one run and the class
    // should be created once.
    static hv::UClass* cls = workspace.newClass("BenchMod", "Migrated", hv::findClass("Object"));
    if (!cls) {
        state.SkipWithError("class not created");
        return;
    }
    // Also done once; otherwise each entry would add another 100000 objects to migrate.
    static const bool made = [] {
        hv::UObject* package = hv::findOrCreatePackage(hv::Name("BenchMod"));
        for (int i = 0; i < 100000; ++i)
            hv::newObject(cls, package, hv::Name(), 0);
        return true;
    }();
    (void)made;
    const std::string head = "class Migrated expands Object;\r\nvar int A;\r\nvar string S;\r\nvar float F[4];\r\n";
    bool grown = false;
    for (auto _ : state) {
        // Alternates between the source with Added and the one without, so each pass after the
        // first changes the layout again. Compiling the same source repeatedly would leave nothing
        // to migrate.
        grown = !grown;
        if (!workspace.compile({{cls, head + (grown ? "var int Added;\r\n" : "")}}, false)) {
            state.SkipWithError(workspace.results().back().text.c_str());
            return;
        }
    }
}
BENCHMARK(BM_Migrate100kObjects)->Unit(benchmark::kMillisecond);

} // namespace
