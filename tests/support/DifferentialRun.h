#pragma once

#include "core/NativeFunction.h"
#include "support/ObjectImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hv {

class UFunction;
class UObject;
class UStruct;

namespace vm {
class ScriptCall;
}

namespace test {

// Where the two ways of running script code first parted: the function (or state code) and the code
// offset the difference shows at, what differed and each way's value.
struct Difference {
    std::string function;
    int64_t offset = -1;
    std::string what;
    std::string checked;
    std::string fast;
};
std::string describe(const Difference& difference);

// How the differential runs end a run at a critical error: std::runtime_error("critical error: <message>").
// Code run beside them outside the mode can install it as its critical handler, to end the same way.
[[noreturn]] void throwCriticalError(const std::string& message);

// The differential mode: runs script code the checked way on a snapshot of every object it can reach,
// puts the snapshot back, runs it again the fast way (prepared and verified code on), and compares
//   - the order of the natives entered (the operators the fast way may compute itself aside) and the
//     events started, each native's place in the code, the objects' values at its entry and its result;
//   - what the code printed and the critical errors it raised;
//   - the values a call gives back (its return value and out parameters) and the objects' values at the end.
// Natives whose results come from outside the object system (random numbers, time, spawning, sounds,
// files) give the second way the results the first way had; the script random sources are put back too.
// A critical error, which ends the program, ends a way's run there (as an exception the call reports).
// One run at a time; the prepared-code switch is as it was afterwards.
class DifferentialRun {
public:
    DifferentialRun();
    ~DifferentialRun();
    DifferentialRun(const DifferentialRun&) = delete;
    DifferentialRun& operator=(const DifferentialRun&) = delete;

    // Calls the function on the context with the parameters `fill` sets, both ways. `extra` adds objects
    // the snapshot keeps beyond those reachable from the context and the arguments (a level's actors).
    std::optional<Difference> call(UObject* context, UFunction* function,
                                   const std::function<void(vm::ScriptCall&)>& fill,
                                   const std::vector<UObject*>& extra = {});

    // Runs `body` both ways over the objects, comparing what it returns (one mark per value) as a call's
    // results. `label` names the run in a difference. Both calls leave the objects as they were before.
    // `outcome` names what `body` returns in a difference.
    std::optional<Difference> run(const std::string& label, const std::vector<UObject*>& objects,
                                  const std::function<Image(uint32_t newFrom)>& body, bool keepFast = false,
                                  const std::string& outcome = "result");

    // From now on every call native code makes while no script runs (a world's events) and every tick's run
    // of an object's state code run both ways, the objects left as the fast way leaves them; `extra` gives
    // the objects beyond those reachable from the call's (or the state code's) object that its snapshot
    // keeps. Each difference is kept.
    // A run of state code is compared at the latent point it stops at, besides its natives and events: the
    // state and the code's position (with the label before it), the latent action, the latent function
    // with the value it keeps (its seconds, say) and the objects' values.
    void watchCalls(std::function<std::vector<UObject*>(const UObject&)> extra);
    const std::vector<Difference>& differences() const { return differences_; }
    uint64_t callsCompared() const { return callsCompared_; }
    uint64_t stateRunsCompared() const { return stateRunsCompared_; }
    // The latent points state code compared reached with a latent action set.
    uint64_t latentWaitsCompared() const { return latentWaitsCompared_; }

    // Off, what the code prints is not compared (nor kept from the test's output): for callers that send
    // warnings elsewhere and run many inputs.
    void comparePrinted(bool on) { comparePrinted_ = on; }

    // Runs of native entries and events so far (for a test's own figures).
    uint64_t entriesSeen() const { return entriesSeen_; }

    struct Entry;
    struct Way;

    // The watch the VM calls (vm/natives/NativeWatch.h).
    void enter(NativeFunction native, UObject* object, Frame& frame, void* result, UFunction* function);
    void event(UObject* object, UFunction* function);
    void invoke(vm::ScriptCall& call);
    void stateCode(UObject* object);

private:
    Way* current_ = nullptr;
    const Way* replay_ = nullptr;
    const std::vector<UObject*>* objects_ = nullptr;
    uint32_t newFrom_ = 0;
    uint64_t entriesSeen_ = 0;
    bool comparePrinted_ = true;
    std::function<std::vector<UObject*>(const UObject&)> extra_;
    std::vector<Difference> differences_;
    uint64_t callsCompared_ = 0;
    uint64_t stateRunsCompared_ = 0;
    uint64_t latentWaitsCompared_ = 0;
    size_t imageAt_ = SIZE_MAX; // the entry whose objects' values are kept whole
};

// The argument tables the differential runs call functions with: each names one value per kind of
// parameter (0, -1, INT_MIN, INT_MAX; 0, -1, NaN, -0 for floats; empty strings; None and default objects).
struct ArgumentTable {
    int32_t intValue = 0;
    float floatValue = 0;
    uint8_t byteValue = 0;
    uint32_t boolValue = 0;
    std::string text;
    bool defaultObjects = false; // object parameters get their class's default object, not None
};
const std::vector<ArgumentTable>& argumentTables();

// Fills every parameter of the call from the table.
void fillArguments(vm::ScriptCall& call, const ArgumentTable& table);

} // namespace test
} // namespace hv
