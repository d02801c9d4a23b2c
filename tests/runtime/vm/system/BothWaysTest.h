#pragma once

#include "NativeTest.h"
#include "support/StderrCapture.h"
#include "vm/ErrorReporting.h"
#include "vm/fast/PreparedCode.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace hv::test {

// What one call left behind: its value or fault, what it printed and the critical errors it raised.
struct Outcome {
    int32_t value = 0;
    std::string fault;
    std::string printed;
    std::vector<std::string> critical;

    bool operator==(const Outcome&) const = default;
};

// Runs script calls of an int function of one int on the verified way or the checked one, so that a test
// can compare the two.
class BothWaysTest : public NativeTest {
protected:
    BothWaysTest() {
        vm::setCriticalHandler([](const std::string& message) { criticalMessages.push_back(message); });
    }

    Outcome runCall(UFunction* function, int32_t n, bool verified) {
        vm::setPreparedCodeEnabled(verified);
        criticalMessages.clear();
        Outcome outcome;
        StderrCapture capture;
        try {
            outcome.value = eval<int32_t>(functionCall(function, {intArg(n)}));
        } catch (const std::exception& e) {
            outcome.fault = e.what();
        }
        outcome.printed = capture.text();
        outcome.critical = criticalMessages;
        return outcome;
    }

    // The critical errors the current call raised.
    static inline std::vector<std::string> criticalMessages;
};

} // namespace hv::test
