// The location text of critical errors, script warnings with their cap, and the call trace. Each test
// runs in a process of its own, so the warning count and the trace switch start fresh.

#include "ScriptTest.h"

#include "support/StderrCapture.h"
#include "support/TempDir.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/startup/RuntimeResetParts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using ErrorReporting = ScriptTest;

TEST_F(ErrorReporting, LocationOfAFrame) {
    // One byte longer than the largest offset used below, 0x12345, so the non-null positions in
    // Run's code stay inside the buffer.
    std::vector<uint8_t> longCode(0x12346, token::Nothing);
    ClassBuilder stateful("Stateful", objectClass, package("Test"));
    stateful.state("Waiting").code({token::Stop, token::Stop});
    UClass* statefulClass = stateful.build();
    UState* waiting = statefulClass->findState(Name("Waiting"));
    ASSERT_NE(waiting, nullptr);

    // Run gets its code before the table is built, because the rows hold pointers into this
    // vector; assigning it later could leave them dangling.
    runFunction->code = longCode;
    struct Case {
        const char* what;
        Frame frame;
        std::string location;
    };
    // A location is the object's class and path, then in brackets the node's kind, path and code
    // offset in hex, padded to four digits: 0x1A gives 001A, while 0x12345 keeps all five. A null
    // code position counts as offset 0, a class is reported as a State, and a null node drops the
    // brackets.
    const Case cases[] = {
        {"function",
         {thing, runFunction, runFunction->code.data() + 0x1A},
         "Thing Test.Thing0 (Function Test.Thing.Run:001A)"},
        {"offset past four digits",
         {thing, runFunction, runFunction->code.data() + 0x12345},
         "Thing Test.Thing0 (Function Test.Thing.Run:12345)"},
        {"ended code", {thing, runFunction, nullptr}, "Thing Test.Thing0 (Function Test.Thing.Run:0000)"},
        {"state",
         {thing, waiting, waiting->code.data() + 1},
         "Thing Test.Thing0 (State Test.Stateful.Waiting:0001)"},
        {"class", {thing, statefulClass, nullptr}, "Thing Test.Thing0 (State Test.Stateful:0000)"},
        {"no node", {thing, nullptr, nullptr}, "Thing Test.Thing0"},
        {"no object", {nullptr, runFunction, nullptr}, "None (Function Test.Thing.Run:0000)"},
    };
    std::string received;
    vm::setCriticalHandler([&](const std::string& message) { received = message; });
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        vm::criticalScriptError(row.frame, "Trouble");
        EXPECT_EQ(received, row.location + " Trouble");
    }
}

TEST_F(ErrorReporting, AWarningNamesTheObjectAndTheNodePath) {
    StderrCapture err;
    // Unlike a critical error, a warning gives the object's bare name and no code offset; a
    // missing object or node shows as a question mark.
    vm::scriptWarning(Frame{thing, runFunction}, "first");
    vm::scriptWarning(Frame{}, "second");
    EXPECT_EQ(err.text(), "script warning: first (Thing0 in Test.Thing.Run)\n"
                          "script warning: second (? in ?)\n");
}

TEST(ScriptWarnings, OnlyTheFirst2001ArePrinted) {
    StderrCapture err;
    Frame frame;
    for (int i = 1; i <= 2003; ++i) {
        // By now 2001 warnings are out and the cap is reached. Resetting the tick counters must
        // not restart the count, or numbers 2002 and 2003 would be printed too.
        if (i == 2002)
            vm::resetTickCounters();
        vm::scriptWarning(frame, "number " + std::to_string(i));
    }
    const std::string text = err.text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2001);
    EXPECT_NE(text.find("script warning: number 2001 (? in ?)\n"), std::string::npos);
    EXPECT_EQ(text.find("number 2002"), std::string::npos);
}

// The sink is a plain function without captures, so what it receives has to live at namespace
// scope.
std::vector<std::string> sunkWarnings;
void sinkWarning(const std::string& line) {
    sunkWarnings.push_back(line);
}

TEST_F(ErrorReporting, ASinkTakesEveryWarningInPlaceOfStandardErrorUntilTheReset) {
    sunkWarnings.clear();
    StderrCapture err;
    EXPECT_EQ(vm::setWarningSink(sinkWarning), nullptr);
    for (int i = 1; i <= 2003; ++i)
        vm::scriptWarning(Frame{thing, runFunction}, "number " + std::to_string(i));
    ASSERT_EQ(sunkWarnings.size(), 2003u); // no cap: nothing is printed
    EXPECT_EQ(sunkWarnings.back(), "script warning: number 2003 (Thing0 in Test.Thing.Run)");
    // Removing the sink hands it back and printing resumes. The 2003 sunk warnings did not count
    // towards the print cap, or the next one would be lost.
    EXPECT_EQ(vm::setWarningSink(nullptr), sinkWarning);
    vm::scriptWarning(Frame{}, "printed");
    // Installed again so that the reset has a sink to remove: the last warning must reach standard
    // error and leave the vector at 2003.
    vm::setWarningSink(sinkWarning);
    vm::resetErrorReporting();
    vm::scriptWarning(Frame{}, "after the reset");
    EXPECT_EQ(err.text(), "script warning: printed (? in ?)\n"
                          "script warning: after the reset (? in ?)\n");
    EXPECT_EQ(sunkWarnings.size(), 2003u);
}

TEST_F(ErrorReporting, TheTraceIndentsTwoBlanksPerRunningCallInOwnProcess) {
    ScopedEnv trace("HV_TRACE", "");
    StderrCapture err;
    // Depth 3 at two blanks per call gives the six blanks expected below. It goes back to 0 before
    // run(), so the native line starts at the margin.
    vmGlobals().callDepth = 3;
    vm::traceCall("call", thing, runFunction);
    vm::traceCall("event", nullptr, runFunction);
    // Without a function there is nothing to name, and no line is expected for this call.
    vm::traceCall("call", thing, nullptr);
    vmGlobals().callDepth = 0;
    registerNative(200, [](UObject*, Frame& f, void*) { f.endParameters(); });
    ClassBuilder holder("Holder", objectClass, package("Test"));
    // This function gives index 200 the name that the trace prints. Index 201 has no such
    // function, and its call leaves no line.
    holder.function("Native200").functionFlags(FunctionFlags::Native).nativeIndex(200).build();
    run(Bytecode().native(200).end().native(201).end());
    EXPECT_EQ(err.text(), "      call Thing0.Test.Thing.Run\n"
                          "      event None.Test.Thing.Run\n"
                          "native Thing0.Test.Holder.Native200\n");
}

TEST_F(ErrorReporting, WithoutTheVariableNothingIsTraced) {
    ScopedEnv trace("HV_TRACE", nullptr);
    StderrCapture err;
    vm::traceCall("call", thing, runFunction);
    ScopedEnv later("HV_TRACE", "1"); // read once, on the first call
    vm::traceCall("call", thing, runFunction);
    EXPECT_EQ(err.text(), "");
}

} // namespace
} // namespace hv::test
