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
#include "vm/Runtime.h"
#include "vm/ScriptCall.h"
#include "vm/VmGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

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

    UObject* object = nullptr;
    UClass* cls = nullptr;
    {
        test::StderrCapture quiet;
        initRuntime(tree);
        ASSERT_NE(loadPackage(Name("Peers")), nullptr);
        cls = dynamic_cast<UClass*>(loadObject("Peers.PeerLoops", nullptr));
        ASSERT_NE(cls, nullptr);
        object = newObject(cls, cls->outer, Name("PeerLoops0"), 0);
    }
    std::vector<std::string> entries = {"Fields", "Virtual", "Arrays", "Strings", "States", "Turns"};
    for (const char* loop : {"Bare", "Loop", "Calls"}) {
        entries.push_back(loop);
        for (const char* shape : {"Le", "Down", "Ne", "While", "Until", "Float", "Gt"})
            entries.push_back(std::string(loop) + shape);
    }
    test::DifferentialRun run;
    const auto callBoth = [&](UFunction* function, std::initializer_list<int32_t> arguments,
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
    for (const std::string& entry : entries) {
        UFunction* function = vm::findFunction(object, Name(entry), false);
        ASSERT_NE(function, nullptr) << entry;
        int32_t s = 0;
        for (int32_t from = 0; from < 80; from += 40)
            if (!callBoth(function, {from, from + 40, s}, &s))
                break;
    }
    UFunction* fib = vm::findFunction(object, Name("Fib"), false);
    ASSERT_NE(fib, nullptr);
    callBoth(fib, {12}, nullptr);
    std::printf("%zu workloads, %llu native entries and events\n", entries.size() + 1,
                static_cast<unsigned long long>(run.entriesSeen()));
}

} // namespace
} // namespace hv
