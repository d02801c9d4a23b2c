// The script side of the peer comparison: the workloads of the .lua files beside this one, written in the
// script language (Peers/Classes), compiled into the benchmark package Peers at build time, run from
// native code and timed.
//
//     hv_peers <workload>[:<shape>] [tenths]
//         prints the workload's CPU time in seconds and its check value; a shape (le, down, ne, while,
//         until, float, gt) runs a loop workload (bare, loop, calls) in another loop shape (PeerLoops);
//         `tenths` (default 10) runs only that share of the work, for profiling under an instruction counter
//
// A single entry into script code stops at 10,000,000 jumps, so each workload is entered in chunks, with
// the tick counters reset between chunks as the world tick does. Every entry point has the form
// `int Entry(int From, int To, int S)`: it runs the steps From to To and returns the check value S.

#include "core/Name.h"
#include "core/UClass.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "vm/VmGlobals.h"
#include "vm/calls/ScriptCall.h"
#include "vm/startup/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>

namespace {

using namespace hv;

struct Workload {
    std::string_view name;
    std::string_view entry;
    int32_t steps; // From runs 0 .. steps
    int32_t chunk; // steps per entry
    // The class whose object runs it: PeerLoops holds its own shapes and PeerWork's workloads; each workload
    // of the shapes game scripts are made of has a class of its own (PeerChains, PeerSort, ...).
    std::string_view className = "PeerLoops";
};

constexpr Workload workloads[] = {
    {"bare", "Bare", 80'000'000, 1'000'000},
    {"loop", "Loop", 10'000'000, 1'000'000},
    {"calls", "Calls", 10'000'000, 1'000'000},
    {"fib", "Fibs", 2, 1},
    {"fields", "Fields", 2'000, 100},
    {"virtual", "Virtual", 10'000, 1'000},
    {"arrays", "Arrays", 10'000, 1'000},
    {"strings", "Strings", 80'000, 10'000},
    {"states", "States", 6'000'000, 1'000'000},
    {"turns", "Turns", 5'000'000, 1'000'000},
    {"chains", "Chains", 20'000, 2'000, "PeerChains"},
    {"sort", "Sort", 250, 50, "PeerSort"},
    {"interp", "Interp", 3'000, 1'000, "PeerInterp"},
    {"guards", "Guards", 200'000, 20'000, "PeerGuards"},
    {"tak", "Taks", 300, 50, "PeerTak"},
    {"floats", "Floats", 6'000, 500, "PeerFloats"},
    {"sieve", "Sieve", 1'500, 20, "PeerSieve"},
};

// The loop shapes of PeerLoops, by the suffix of their entry points; they apply to the first three workloads.
constexpr std::string_view shapes[] = {"le", "down", "ne", "while", "until", "float", "gt"};
constexpr size_t shapedWorkloads = 3;

int32_t run(UObject* object, const Workload& workload, Name entry, int32_t steps) {
    int32_t s = 0;
    for (int32_t from = 0; from < steps; from += workload.chunk) {
        vm::resetTickCounters();
        vm::ScriptCall call;
        call.prepareEvent(object, entry);
        call.pushInt(from).pushInt(std::min(from + workload.chunk, steps)).pushInt(s);
        call.invoke();
        if (const void* value = call.returnValue())
            std::memcpy(&s, value, sizeof s);
    }
    return s;
}

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view argument = argc > 1 ? argv[1] : "";
    const std::string_view name = argument.substr(0, argument.find(':'));
    const std::string_view shape = name.size() < argument.size() ? argument.substr(name.size() + 1) : "";
    const Workload* workload = nullptr;
    for (size_t i = 0; i < std::size(workloads); ++i)
        if (workloads[i].name == name && (shape.empty() || i < shapedWorkloads))
            workload = &workloads[i];
    std::string entry = workload ? std::string(workload->entry) : "";
    if (!shape.empty()) {
        if (std::find(std::begin(shapes), std::end(shapes), shape) == std::end(shapes))
            workload = nullptr;
        entry += static_cast<char>(shape[0] - 'a' + 'A');
        entry += shape.substr(1);
    }
    if (!workload) {
        std::fprintf(stderr,
                     "usage: hv_peers bare|loop|calls|fib|fields|virtual|arrays|strings|states|turns|\n"
                     "                chains|sort|interp|guards|tak|floats|sieve [tenths]\n"
                     "       hv_peers bare|loop|calls:le|down|ne|while|until|float|gt [tenths]\n");
        return 2;
    }
    const int32_t tenths = argc > 2 ? std::clamp(std::atoi(argv[2]), 1, 10) : 10;
    const int32_t steps = std::max(1, static_cast<int32_t>(static_cast<int64_t>(workload->steps) * tenths / 10));
    try {
        initRuntime(HV_PEERS_TREE);
        if (!loadPackage(Name("Peers"))) {
            std::fprintf(stderr, "hv_peers: the package Peers is missing from %s\n", HV_PEERS_TREE);
            return 1;
        }
        const std::string className(workload->className);
        auto* cls = dynamic_cast<UClass*>(loadObject("Peers." + className, nullptr));
        if (!cls) {
            std::fprintf(stderr, "hv_peers: the class %s is missing\n", className.c_str());
            return 1;
        }
        UObject* object = newObject(cls, cls->outer, Name(className + "0"), 0);
        const double start = cpuSeconds();
        const int32_t check = run(object, *workload, Name(entry), steps);
        const double seconds = cpuSeconds() - start;
        std::printf("%.6f %d\n", seconds, check);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "hv_peers: %s\n", e.what());
        return 1;
    }
    return 0;
}
