// The peer comparison's workloads (bench/peers), compiled into a tree of their own, run chunk by chunk the
// same the checked way and the fast way (support/DifferentialRun.h): each workload in every loop shape, two
// chunks in turn, so that the second runs on what the first prepared and made.
#include "BuildPaths.h"
#include "support/DifferentialRun.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/VmGlobals.h"
#include "vm/calls/ScriptCall.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace hv {
namespace {

namespace fs = std::filesystem;

TEST(PeersBothWays, EveryWorkloadRunsTheSameBothWays) {
    test::FakeHome home;
    test::TempDir dir;
    const fs::path tree = dir.path() / "tree";
    fs::create_directories(tree / "System");
    fs::copy_file(fs::path(HV_GAME_DATA_TREE) / "System" / "Core.q", tree / "System" / "Core.q");
    const std::string log = (dir.path() / "compile.log").string();
    const std::string command = "XDG_DATA_HOME='" + (dir.path() / "data").string() +
                                "' '" HV_GAMEDATA_COMPILE "' '" + tree.string() +
                                "' '" HV_TEST_DATA_DIR "/../bench/peers' Peers > '" + log + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::readFile(log);

    // Each entry with the object of its class and the steps of each of its two chunks. Each game-script
    // workload has a class and object of its own, so that the natives it enters do not weigh the thousands
    // of movers and shapes the others make; the sort, the floats and the sieve, each step of them many
    // natives, run fewer steps.
    struct Entry {
        UObject* object;
        std::string name;
        int32_t steps;
    };
    std::vector<Entry> entries;
    UObject* loops = nullptr;
    UObject* tak = nullptr;
    {
        test::StderrCapture quiet;
        initRuntime(tree);
        ASSERT_NE(loadPackage(Name("Peers")), nullptr);
        const auto objectOf = [](const std::string& className) -> UObject* {
            auto* cls = dynamic_cast<UClass*>(loadObject("Peers." + className, nullptr));
            return cls ? newObject(cls, cls->outer, Name(className + "0"), 0) : nullptr;
        };
        loops = objectOf("PeerLoops");
        tak = objectOf("PeerTak");
        ASSERT_NE(loops, nullptr);
        ASSERT_NE(tak, nullptr);
        for (const char* name : {"Fields", "Virtual", "Arrays", "Strings", "States", "Turns"})
            entries.push_back({loops, name, 40});
        for (const char* loop : {"Bare", "Loop", "Calls"}) {
            entries.push_back({loops, loop, 40});
            for (const char* shape : {"Le", "Down", "Ne", "While", "Until", "Float", "Gt"})
                entries.push_back({loops, std::string(loop) + shape, 40});
        }
        const std::pair<const char*, int32_t> game[] = {{"Chains", 40}, {"Sort", 1},    {"Interp", 40},
                                                        {"Guards", 40}, {"Floats", 10}, {"Sieve", 4}};
        for (const auto& [name, steps] : game) {
            UObject* object = objectOf(std::string("Peer") + name);
            ASSERT_NE(object, nullptr) << name;
            entries.push_back({object, name, steps});
        }
    }
    test::DifferentialRun run;
    const auto callBoth = [&](UObject* object, UFunction* function, std::initializer_list<int32_t> arguments,
                              int32_t* result) {
        vm::resetTickCounters();
        const auto difference = run.call(object, function, [&](vm::ScriptCall& call) {
            for (const int32_t argument : arguments)
                call.pushInt(argument);
        });
        if (difference) {
            ADD_FAILURE() << test::describe(*difference);
            return false;
        }
        // The differential call puts the objects back: one more run moves the workload on to the next chunk
        // and gives its check value.
        vm::ScriptCall call;
        call.prepareFunction(object, function);
        for (const int32_t argument : arguments)
            call.pushInt(argument);
        call.invoke();
        if (result && call.returnValue())
            std::memcpy(result, call.returnValue(), sizeof *result);
        return true;
    };
    for (const Entry& entry : entries) {
        UFunction* function = vm::findFunction(entry.object, Name(entry.name), false);
        ASSERT_NE(function, nullptr) << entry.name;
        int32_t s = 0;
        for (int32_t from = 0; from < 2 * entry.steps; from += entry.steps)
            if (!callBoth(entry.object, function, {from, from + entry.steps, s}, &s))
                break;
    }
    // The recursive workloads run on smaller arguments than their benchmark steps.
    UFunction* fib = vm::findFunction(loops, Name("Fib"), false);
    ASSERT_NE(fib, nullptr);
    callBoth(loops, fib, {12}, nullptr);
    UFunction* takFunction = vm::findFunction(tak, Name("Tak"), false);
    ASSERT_NE(takFunction, nullptr);
    callBoth(tak, takFunction, {12, 8, 4}, nullptr);
    std::printf("%zu workloads, %llu native entries and events\n", entries.size() + 2,
                static_cast<unsigned long long>(run.entriesSeen()));
}

} // namespace
} // namespace hv
